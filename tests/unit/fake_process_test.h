#pragma once

#include <gtest/gtest.h>

#include "console/pending_io_error.h"
#include "fake_platform/fake_platform.h"

// Each test starts with a fresh fake process and nothing pending.
class FakeProcessTest : public ::testing::Test {
protected:
    FakeProcessTest() {
        fake::State() = {};
        PendingIoError = 0;
    }

    fake::Process& process() { return fake::State(); }
};
