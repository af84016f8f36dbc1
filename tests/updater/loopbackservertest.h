#pragma once

#include "testsupport.h"

#include <gtest/gtest.h>

// Base of the suites that talk to the loopback test server: one server for all tests of a suite,
// started before the first and stopped after the last. A parameterised suite adds
// ::testing::WithParamInterface<...> as a second base.
class LoopbackServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new TestServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static inline TestServer *server = nullptr;
};
