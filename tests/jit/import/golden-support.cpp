// The golden-file comparison of the importer tests (see import-test-support.h); apart from the
// rest of the support so that benchmarks and fuzz targets need no test framework.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "import-test-support.h"

namespace import_test {

void compare_with_golden(const std::string &name, const std::string &actual)
{
    std::string path = std::string(JIT_GOLDEN_DIR) + "/" + name + ".txt";
    if (const char *regen = std::getenv("VORN_JIT_GOLDEN_REGEN"); regen && *regen == '1') {
        std::ofstream(path) << actual;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "missing " << path << " (set VORN_JIT_GOLDEN_REGEN=1 to create it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << name;
}

} // namespace import_test
