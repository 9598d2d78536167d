// The parts of the interpreter's test support that belong to the test binary alone: the
// environment that makes death tests start afresh, and the golden files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "interp-test-support.h"

namespace interp_test {

namespace {

class InterpEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The engine runs threads of its own: a death test's child starts afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

const ::testing::Environment *const interp_engine_environment =
    ::testing::AddGlobalTestEnvironment(new InterpEngineEnvironment);

} // namespace

void compare_with_golden(const std::string &name, const std::string &text)
{
    std::string path = std::string(INTERP_GOLDEN_DIR) + "/" + name + ".txt";
    if (getenv("VORN_INTERP_GOLDEN_REGEN")) {
        std::ofstream(path) << text;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "no golden " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(expected.str(), text) << "golden " << name;
}

} // namespace interp_test
