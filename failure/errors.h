#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The program's error classes: the data of a failure report. Their names
// appear in the report, so each class tells its own. Messages are kept in the
// object itself, so making an error never needs memory of its own, and an
// error needs no clean-up: the process ends while it still stands.
class Exception {
public:
    static constexpr std::size_t kMaxMessage = 47;

    explicit Exception(const char* message) noexcept;

    [[nodiscard]] virtual const char* ClassName() const noexcept;
    [[nodiscard]] const char* MessageText() const noexcept { return message_; }

    /// The code address at which the error arose; null until it is set.
    [[nodiscard]] const void* Origin() const noexcept { return origin_; }
    void SetOrigin(const void* origin) noexcept { origin_ = origin; }

private:
    char message_[kMaxMessage + 1];
    const void* origin_ = nullptr;
};

class EInOutError : public Exception {
public:
    explicit EInOutError(std::int32_t code) noexcept;
    [[nodiscard]] const char* ClassName() const noexcept override;
};

// Faults of the kind that the processor or the system reports.
class EExternal : public Exception {
public:
    using Exception::Exception;
    [[nodiscard]] const char* ClassName() const noexcept override;
};

class EIntError : public EExternal {
public:
    using EExternal::EExternal;
    [[nodiscard]] const char* ClassName() const noexcept override;
};

class EDivByZero : public EIntError {
public:
    EDivByZero() noexcept;
    [[nodiscard]] const char* ClassName() const noexcept override;
};

static_assert(std::is_trivially_destructible_v<EInOutError> &&
              std::is_trivially_destructible_v<EDivByZero>);

/// Reports an EDivByZero whose origin is the caller's code position, and ends
/// the process.
[[noreturn]] void RaiseDivByZero();
