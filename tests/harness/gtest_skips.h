#pragma once

// The GoogleTest programs' side of the harness's skips (tests/harness/case.py):
// a test that does not apply to the target is skipped for one of the declared
// reasons, its message starting with the reason and ": ",
//     GTEST_SKIP() << skips::kPosixOnly << ": a Windows build writes no UTF-8";
// and every skip is printed as the Python suites' runner prints it, so that
// the skip summary shows it with its reason.

namespace skips {

// The reasons, as case.py declares them for the Python suites: facts about the
// target.
inline constexpr const char* kWineCannot = "wine cannot";
inline constexpr const char* kQemuCannot = "qemu-user cannot";
inline constexpr const char* kPosixOnly = "a POSIX program's case";
inline constexpr const char* kWindowsOnly = "a Windows program's case";
inline constexpr const char* kDeclaredReasons[] = {kWineCannot, kQemuCannot, kPosixOnly,
                                                   kWindowsOnly};

/// Prints "skipped Suite.Test: REASON" for every test skipped from now on,
/// "skipped (undeclared) ..." when the reason is none of the declared ones;
/// with CI=true, which must run every test that the target allows, such a
/// test fails instead. Called once, after testing::InitGoogleTest.
void PrintSkips();

}  // namespace skips
