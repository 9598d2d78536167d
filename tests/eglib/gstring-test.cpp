// GString: creation, the exact growth rule, appends of every kind, printf and ownership.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "log-capture.h"

namespace {

void expect_invariant(const GString *string)
{
    EXPECT_LT(string->len, string->allocated_len);
    EXPECT_EQ(string->str[string->len], '\0');
}

TEST(GString, CreationCapacity)
{
    struct Case {
        const char *init;
        ptrdiff_t n;
        const char *text;
        uint64_t capacity;
    } cases[] = {
        {"", -1, "", 16},
        {nullptr, -1, "", 16},
        {nullptr, 5, "", 16},
        {"abc", -1, "abc", 16},
        {"abcdef", 2, "ab", 16},
        {"0123456789abcdefXYZ", -1, "0123456789abcdefXYZ", 20},
    };
    for (const Case &c : cases) {
        GString *string = vorneg_g_string_new_len(c.init, c.n);
        EXPECT_STREQ(string->str, c.text);
        EXPECT_EQ(string->len, strlen(c.text));
        EXPECT_EQ(string->allocated_len, c.capacity) << c.text;
        expect_invariant(string);
        vorneg_g_string_free(string, true);
    }
    GString *sized = vorneg_g_string_sized_new(3);
    EXPECT_EQ(sized->allocated_len, 3u);
    EXPECT_EQ(sized->len, 0u);
    expect_invariant(sized);
    vorneg_g_string_free(sized, true);
}

TEST(GString, GrowthRule)
{
    GString *string = vorneg_g_string_new("");
    vorneg_g_string_append(string, "01234567890123456789");
    EXPECT_EQ(string->allocated_len, 104u);  // (20 + 16) × 2 + 32
    vorneg_g_string_free(string, true);

    string = vorneg_g_string_new("0123456789abcde");  // 15 bytes: full at capacity 16
    EXPECT_EQ(string->allocated_len, 16u);
    vorneg_g_string_append_c(string, 'f');
    EXPECT_EQ(string->allocated_len, 66u);
    EXPECT_STREQ(string->str, "0123456789abcdef");
    expect_invariant(string);

    // A fit leaves the capacity alone.
    vorneg_g_string_append_len(string, "xyz", 2);
    EXPECT_EQ(string->allocated_len, 66u);
    EXPECT_STREQ(string->str, "0123456789abcdefxy");
    vorneg_g_string_free(string, true);
}

TEST(GString, AppendsKeepArbitraryBytes)
{
    GString *string = vorneg_g_string_new(nullptr);
    vorneg_g_string_append_len(string, "a\0b", 3);
    vorneg_g_string_append_c(string, '\0');
    vorneg_g_string_append_len(string, "cd", -1);
    vorneg_g_string_append_printf(string, "[%d]", 7);
    EXPECT_EQ(std::string(string->str, string->len), std::string("a\0b\0cd[7]", 9));
    expect_invariant(string);
    for (int i = 0; i < 1000; i++)
        vorneg_g_string_append_c(string, static_cast<char>('a' + i % 26));
    EXPECT_EQ(string->len, 1009u);
    expect_invariant(string);
    vorneg_g_string_free(string, true);
}

TEST(GString, AppendingItsOwnTextAcrossAGrowth)
{
    GString *string = vorneg_g_string_new("0123456789");
    vorneg_g_string_append_len(string, string->str, static_cast<ptrdiff_t>(string->len));
    EXPECT_STREQ(string->str, "01234567890123456789");
    vorneg_g_string_free(string, true);
}

TEST(GString, PrintfReplacesWithoutSlack)
{
    GString *string = vorneg_g_string_new("old contents");
    vorneg_g_string_printf(string, "%s=%d", "x", 12345);
    EXPECT_STREQ(string->str, "x=12345");
    EXPECT_EQ(string->len, 7u);
    EXPECT_EQ(string->allocated_len, 8u);
    vorneg_g_string_append_c(string, '!');
    EXPECT_EQ(string->allocated_len, 50u);  // 8 × 2 + 34
    EXPECT_STREQ(string->str, "x=12345!");

    const char *volatile rejected = "%2147483648d";
    vorneg_g_string_printf(string, rejected, 1);
    EXPECT_EQ(string->len, 0u);
    expect_invariant(string);
    vorneg_g_string_append(string, "usable");
    EXPECT_STREQ(string->str, "usable");
    vorneg_g_string_free(string, true);
}

TEST(GString, FreeHandsOverTheBuffer)
{
    GString *string = vorneg_g_string_new("kept");
    char *kept = vorneg_g_string_free(string, false);
    EXPECT_STREQ(kept, "kept");
    vorneg_g_free(kept);
}

TEST(GString, PreconditionsLeaveTheStringAlone)
{
    GString *string = vorneg_g_string_new("s");
    const char *volatile rejected = "%2147483648d";
    UnifiedLogCapture log;
    EXPECT_EQ(vorneg_g_string_append(string, nullptr), string);
    EXPECT_EQ(vorneg_g_string_append_printf(string, rejected, 1), string);
    EXPECT_EQ(vorneg_g_string_free(nullptr, true), nullptr);
    EXPECT_EQ(vorneg_g_string_sized_new(0), nullptr);
    ASSERT_EQ(log.entries().size(), 4u);
    EXPECT_NE(log.entries()[0].message.find("'val != NULL'"), std::string::npos);
    EXPECT_NE(log.entries()[1].message.find("'val != NULL'"), std::string::npos);
    EXPECT_NE(log.entries()[2].message.find("'string != NULL'"), std::string::npos);
    EXPECT_STREQ(string->str, "s");
    vorneg_g_string_free(string, true);
}

}  // namespace
