#pragma once

#include <cstddef>
#include <cstdint>

// The program's error classes. Their names appear in the failure report, so
// each class tells its own. Messages are kept in the object itself: raising an
// error never needs more memory than the exception object.
class Exception {
public:
    static constexpr std::size_t kMaxMessage = 47;

    explicit Exception(const char* message) noexcept;
    virtual ~Exception() = default;

    virtual const char* ClassName() const noexcept;
    const char* MessageText() const noexcept { return message_; }

    // The code address at which the error arose; null until it is raised.
    const void* Origin() const noexcept { return origin_; }
    void SetOrigin(const void* origin) noexcept { origin_ = origin; }

private:
    char message_[kMaxMessage + 1];
    const void* origin_ = nullptr;
};

class EInOutError : public Exception {
public:
    explicit EInOutError(std::int32_t code) noexcept;
    const char* ClassName() const noexcept override;
    std::int32_t IoErrorCode() const noexcept { return code_; }

private:
    std::int32_t code_;
};

// Faults of the kind that the processor or the system reports.
class EExternal : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override;
};

class EIntError : public EExternal {
public:
    using EExternal::EExternal;
    const char* ClassName() const noexcept override;
};

class EDivByZero : public EIntError {
public:
    EDivByZero() noexcept;
    const char* ClassName() const noexcept override;
};

// Raise an EDivByZero whose origin is the caller's code position.
[[noreturn]] void RaiseDivByZero();
