// Every test of this binary runs with the thread layer's suspend policy read, as the engine
// does at start-up: cooperative locks and waits consult it.
#include <gtest/gtest.h>

#include "utils/vorn-threads-coop.h"

namespace {

class SuspendPolicyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { vorn_threads_suspend_policy_init(); }
};

const ::testing::Environment *const suspend_policy_environment =
    ::testing::AddGlobalTestEnvironment(new SuspendPolicyEnvironment);

} // namespace
