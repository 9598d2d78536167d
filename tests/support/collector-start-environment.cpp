// Every test of a binary that links this file runs with the real collector started, as the host
// starts it before loading anything.
#include <gtest/gtest.h>

#include "support/collector-start.h"

namespace {

class CollectorEnvironment : public ::testing::Environment {
public:
    void SetUp() override { collector_test::start(); }
};

const ::testing::Environment *const collector_environment =
    ::testing::AddGlobalTestEnvironment(new CollectorEnvironment);

} // namespace
