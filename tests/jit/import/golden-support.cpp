// The golden-file comparison of the importer tests (see import-test-support.h), with run-dependent
// addresses masked; apart from the
// rest of the support so that benchmarks and fuzz targets need no test framework.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "import-test-support.h"

namespace import_test {

namespace {

// The dump with run-dependent addresses (constants of twelve digits and more, which no literal of these fixtures has) shown as [addr].
std::string without_addresses(std::string text)
{
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
        size_t end = at + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end < text.size() && text[end] == ']' && end - at - 1 >= 12)
            text.replace(at + 1, end - at - 1, "addr");
    }
    return text;
}

} // namespace

void compare_with_golden(const std::string &name, const std::string &dump)
{
    const std::string actual = without_addresses(dump);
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
