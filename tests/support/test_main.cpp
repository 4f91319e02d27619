/*
 * Selects the headless backend before any test runs.
 */
#include <gtest/gtest.h>

#include "host/backend/backend.h"

int main(int argc, char** argv)
{
    hostSelectBackend(HostBackendKind::Headless);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
