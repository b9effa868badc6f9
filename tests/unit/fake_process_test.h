#pragma once

#include <gtest/gtest.h>

#include "testing/reset_process.h"

// Each test starts as a new process: a table's rows each start one of their
// own with fake::ResetProcess.
class FakeProcessTest : public ::testing::Test {
protected:
    FakeProcessTest() { fake::ResetProcess(); }

    static fake::Process& process() { return fake::State(); }
};
