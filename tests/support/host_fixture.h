// Base of tests that use the host layer: every test starts from a fresh host,
// and a message box that the test queued no answer for fails it, as does an
// answer that no box took.
#pragma once

#include <gtest/gtest.h>

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
