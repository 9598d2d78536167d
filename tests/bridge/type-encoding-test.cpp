// Type-encoding measures: sizes (every structure member counting at least 8 bytes), one type's
// length in a method encoding with its offset digits, the skips, and bad encodings: the checked
// forms report them (never reading past the NUL), the plain forms end the process with the
// message, and a missing closing bracket is reported on standard error while the length runs
// to the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/type-encoding.h"
#include "support/child-process.h"

namespace {

// Pairs an encoding with the byte count expected from quorvex_objc_type_size.
struct SizeCase {
    const char *type;
    size_t size;
};

TEST(BridgeTypeEncoding, SizesOfWholeTypes)
{
    // The minimum of 8 applies inside aggregates, array elements included: {?=ii} is 8 + 8 = 16
    // and [4c] is 4 * 8 = 32, while a bare c stays 1 and rnNi, once its qualifiers are skipped,
    // stays 4. Bit fields round up to whole bytes, so b7 takes 1 and b9 takes 2.
    const SizeCase cases[] = {
        {"{CGRect={CGPoint=dd}{CGSize=dd}}", 32}, {"{?=ii}", 16}, {"(U=ci)", 8}, {"b7", 1}, {"b9", 2}, {"r*", 8},
        {"v", 0}, {"c", 1}, {"S", 2}, {"f", 4}, {"Q", 8}, {"^{Opaque=}", 8}, {"[4c]", 32}, {"[3d]", 24},
        {"{Two=cc}", 16}, {"rnNi", 4}, {"{A={B={C=q}}}", 8},
    };
    for (const SizeCase &c : cases)
        EXPECT_EQ(c.size, quorvex_objc_type_size(c.type)) << c.type;
}

struct LengthCase {
    const char *type;
    int length;
};

TEST(BridgeTypeEncoding, LengthsOfTheFirstTypeWithItsOffset)
{
    // Only the first type and the digits right after it count. @"NSString"16 is 11 characters of
    // type plus 2 of offset, 13 in all, and v24@0:8@16 stops after v24. In b9 the digit is the
    // field width and belongs to the type. In ^16 no pointee follows, so the digits are the
    // offset.
    const LengthCase cases[] = {
        {"@\"NSString\"16", 13}, {"@?<v@?>8", 8}, {"^{_NSZone=}24", 13}, {"^16", 3},
        {"v24@0:8@16", 3}, {"{CGRect={CGPoint=dd}{CGSize=dd}}16", 34}, {"r*8", 3}, {"@?16", 4},
        {"[4{P=ii}]8", 10}, {"b9", 2}, {"^^i", 3},
    };
    for (const LengthCase &c : cases)
        EXPECT_EQ(c.length, get_type_description_length(c.type)) << c.type;
}

TEST(BridgeTypeEncoding, SkipsQualifiersNamesAndWholeTypes)
{
    EXPECT_STREQ("^@", quorvex_skip_encoding_flags("rn^@"));
    EXPECT_STREQ("i", quorvex_skip_type_name("i"));
    EXPECT_STREQ("dd}", quorvex_skip_type_name("{CGPoint=dd}"));
    EXPECT_STREQ("i", objc_skip_type("{CGRect={CGPoint=dd}{CGSize=dd}}i"));
    EXPECT_STREQ("q", objc_skip_type("@\"NSString\"q"));
    EXPECT_STREQ("c", objc_skip_type("[4{P=ii}]c"));
    // The angle brackets hold the block's own signature, which belongs to the type, so nothing but
    // the terminating NUL is left.
    EXPECT_STREQ("", objc_skip_type("@?<v@?>"));
    EXPECT_STREQ("x", objc_skip_type("b12x"));
    EXPECT_EQ(8u, quorvex_get_primitive_size('@'));
    // An aggregate has no size that its first character alone could give, so the answer is 0.
    EXPECT_EQ(0u, quorvex_get_primitive_size('{'));
}

struct BadCase {
    const char *type;
    const char *format;
};

TEST(BridgeTypeEncoding, CheckedFormsReportBadEncodings)
{
    // The error keeps the format and its argument apart, so the expected text still holds %s. {A=i
    // lacks its closing brace and {Ai} its equals sign; the last row has an element count too
    // large for 32 bits.
    const BadCase sizes[] = {
        {"{A=i", "Unsupported struct type: %s"}, {"{Ai}", "Unsupported struct type: %s"},
        {"(U=ci", "Unsupported union type: %s"}, {"?", "Unhandled type encoding: %s"}, {"!", "Unhandled type encoding: %s"},
        {"%", "Unhandled type encoding: %s"}, {"x", "Unsupported type encoding: %s"}, {"", "Unsupported type encoding: %s"},
        {"[4", "Unsupported type encoding: %s"}, {"[99999999999c]", "Unsupported type encoding: %s"},
    };
    for (const BadCase &c : sizes) {
        // A fresh error for each row keeps a format left by the previous row from satisfying this
        // one.
        QuorvexEncodingError error = {};
        size_t size;
        EXPECT_FALSE(quorvex_objc_type_size_checked(c.type, &size, &error)) << c.type;
        EXPECT_STREQ(c.format, error.format) << c.type;
    }
    const BadCase skips[] = {{"}", "Unhandled type encoding: %s"}, {"r", "Unhandled type encoding: %s"},
                             {"x", "Unsupported type encoding: %s"}, {"^", "Unsupported type encoding: %s"}};
    for (const BadCase &c : skips) {
        QuorvexEncodingError error = {};
        EXPECT_EQ(nullptr, objc_skip_type_checked(c.type, &error)) << c.type;
        EXPECT_STREQ(c.format, error.format) << c.type;
    }
    QuorvexEncodingError error = {};
    int length;
    char missing;
    EXPECT_FALSE(get_type_description_length_checked("!", &length, &missing, &error));
    EXPECT_STREQ("Unhandled type encoding: %s", error.format);
}

TEST(BridgeTypeEncoding, DeepNestingIsRefusedNotRecursedInto)
{
    std::string deep(100000, '{');
    QuorvexEncodingError error = {};
    size_t size;
    EXPECT_FALSE(quorvex_objc_type_size_checked(("{A=" + deep).c_str(), &size, &error));
    std::string blocks;
    // Nested block signatures take the length measure down its own recursive path, here 5000
    // levels deep.
    for (int i = 0; i < 5000; i++)
        blocks += "@?<";
    int length;
    char missing;
    EXPECT_FALSE(get_type_description_length_checked(blocks.c_str(), &length, &missing, &error));
}

TEST(BridgeTypeEncoding, UnterminatedBracketRunsToTheEndAndSaysSo)
{
    // The message goes to standard error, so the call runs in a child whose output is captured;
    // the lambda's result, the length 4, comes back as the exit code.
    child::End end = child::run([] { return get_type_description_length("{A=i"); });
    EXPECT_EQ(4, child::exit_code(end));
    EXPECT_TRUE(child::has(end.output, "Halvergen.MacCatalyst: Unexpected type encoding, did not find end character '}' in '{A=i'."))
        << end.output;
    int length;
    char missing;
    QuorvexEncodingError error = {};
    // A missing bracket counts as success in the checked form: the length covers all 3 characters
    // and the bracket that was expected comes back in missing.
    ASSERT_TRUE(get_type_description_length_checked("[4i", &length, &missing, &error));
    EXPECT_EQ(3, length);
    EXPECT_EQ(']', missing);
}

TEST(BridgeTypeEncoding, PlainFormsEndTheProcessWithTheMessage)
{
    // The cast only gives the lambda an int result; the abort comes before any value is returned.
    child::End end = child::run([] { return static_cast<int>(quorvex_objc_type_size("{A=i")); });
    EXPECT_TRUE(child::died_by(end, SIGABRT));
    EXPECT_TRUE(child::has(end.output, "Halvergen.MacCatalyst: Unsupported struct type: {A=i")) << end.output;
}

}  // namespace
