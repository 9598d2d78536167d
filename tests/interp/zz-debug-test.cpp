/*
 * Replays one fuzz input by hand: the hex bytes in the CASE environment variable, with or without
 * spaces between pairs, become a synthetic method over ten fixed types, which is then transformed.
 * The trace, error text and check result are printed for reading; only the loading of the fixture
 * is asserted.
 */
#include <gtest/gtest.h>
#include "interp-test-support.h"
#include "metadata/class-internals.h"
#include "synthetic-method.h"
using namespace interp_test;
TEST(ZzDebug, Case)
{
    ASSERT_TRUE(load_fixture());
    const char *hex = getenv("CASE");
    std::vector<uint8_t> bytes;
    for (const char *p = hex; *p;) { while (*p == ' ') ++p; if (!*p) break; bytes.push_back((uint8_t)strtol(std::string(p, 2).c_str(), nullptr, 16)); p += 2; }
    VornClass *classes[] = {vorn_defaults.int32_class, vorn_defaults.int64_class, vorn_defaults.single_class,
                            vorn_defaults.double_class, vorn_defaults.object_class, vorn_defaults.byte_class,
                            vorn_defaults.int_class, vorn_defaults.string_class, vorn_defaults.int16_class,
                            fixture_class("Triple")};
    VornType *types[10];
    for (int i = 0; i < 10; ++i) types[i] = m_class_get_byval_arg(classes[i]);
    import_test::Synthetic s;
    uint8_t flags = import_test::read_fuzz_input(bytes.data(), bytes.size(), types, 10, &s);
    const char *names[][2] = {{"Emit", "LeaveToNext"}, {"Golden", "CltMixed"}, {"Golden", "ConstrainedToString"}, {"Layout", "ThisDouble"}, {"Golden", "VolatileCpblk"}, {"Golden", "LoadElementWide"}};
    // Bits 4 to 6 choose the base method; 6 and 7 wrap round, so flags 0x70 gives 7 % 6 = 1,
    // CltMixed.
    int m = ((flags >> 4) & 7) % 6;
    VornMethod *method = s.build(fixture_method(names[m][0], names[m][1]));
    Transformed t = transform(method, !(flags & 4), true);
    printf("%s\nok=%d %s %s\ncheck=%s\n", t.trace.c_str(), t.ok, t.error_name.c_str(), t.message.c_str(), t.ok ? check_code(t.record).c_str() : "");
}
