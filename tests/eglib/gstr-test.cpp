// Byte-string helpers: splitting, vectors, comparisons, trimming, case, formatting and the
// cached error texts.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "log-capture.h"
#include "support/bounded-wait.h"

namespace {

using Tokens = std::vector<std::string>;

Tokens split(const char *text, const char *delimiter, int max_tokens = 0)
{
    char **vector = vorneg_g_strsplit(text, delimiter, max_tokens);
    Tokens tokens;
    for (char **p = vector; *p; p++)
        tokens.push_back(*p);
    vorneg_g_strfreev(vector);
    return tokens;
}

TEST(StrSplit, TokensFollowTheDelimiterRules)
{
    struct Case {
        const char *text;
        const char *delimiter;
        int max_tokens;
        Tokens expected;
    } cases[] = {
        {"a,b", ",", 0, {"a", "b"}},
        {"a,b,", ",", 0, {"a", "b", ""}},
        {",a", ",", 0, {"", "a"}},
        {"a,,b", ",", 0, {"a", "", "b"}},
        {"a,,", ",", 0, {"a", ""}},
        {",,", ",", 0, {"", ""}},
        {",", ",", 0, {""}},
        {"", ",", 0, {}},
        {"abc", ",", 0, {"abc"}},
        {"a,b,c", ",", 2, {"a", "b,c"}},
        {"a,b,c", ",", 1, {"a,b,c"}},
        {",a", ",", 1, {"", "a"}},
        {"a,,", ",", 2, {"a", ""}},
        {"a,b,c", ",", -1, {"a", "b", "c"}},
        // A delimiter of several bytes matches as a whole.
        {"a::b:c::", "::", 0, {"a", "b:c", ""}},
        {"x:y", "::", 0, {"x:y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split(c.text, c.delimiter, c.max_tokens), c.expected)
            << "'" << c.text << "' by '" << c.delimiter << "' max " << c.max_tokens;
}

TEST(StrSplit, PreconditionsInOrder)
{
    UnifiedLogCapture log;
    EXPECT_EQ(vorneg_g_strsplit(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(vorneg_g_strsplit("a", nullptr, 0), nullptr);
    EXPECT_EQ(vorneg_g_strsplit("a", "", 0), nullptr);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_NE(log.entries()[0].message.find("'string != NULL'"), std::string::npos);
    EXPECT_NE(log.entries()[1].message.find("'delimiter != NULL'"), std::string::npos);
    EXPECT_NE(log.entries()[2].message.find("'delimiter[0] != 0'"), std::string::npos);
}

TEST(StrVectors, DupAndFree)
{
    char **vector = vorneg_g_strsplit("one two three", " ", 0);
    char **copy = vorneg_g_strdupv(vector);
    ASSERT_NE(copy, vector);
    for (int i = 0; i < 3; i++) {
        EXPECT_NE(copy[i], vector[i]);
        EXPECT_STREQ(copy[i], vector[i]);
    }
    EXPECT_EQ(copy[3], nullptr);
    vorneg_g_strfreev(copy);
    vorneg_g_strfreev(vector);
    vorneg_g_strfreev(nullptr);
    EXPECT_EQ(vorneg_g_strdupv(nullptr), nullptr);
}

TEST(StrFormat, DuplicateConcatAndFormat)
{
    EXPECT_EQ(vorneg_strdup(nullptr), nullptr);
    char *copy = vorneg_strdup("text");
    EXPECT_STREQ(copy, "text");
    vorneg_g_free(copy);

    char *cut = vorneg_g_strndup("abcdef", 3);
    EXPECT_STREQ(cut, "abc");
    vorneg_g_free(cut);

    char *joined = vorneg_g_strconcat("a", "", "bc", "d", nullptr);
    EXPECT_STREQ(joined, "abcd");
    vorneg_g_free(joined);
    {
        UnifiedLogCapture log;
        EXPECT_EQ(vorneg_g_strconcat(nullptr, nullptr), nullptr);
        EXPECT_EQ(log.entries().size(), 1u);
    }

    char *formatted = vorneg_g_strdup_printf("%s-%04d", "id", 42);
    EXPECT_STREQ(formatted, "id-0042");
    vorneg_g_free(formatted);

    char buffer[8];
    EXPECT_EQ(vorneg_g_snprintf(buffer, sizeof(buffer), "%d", 123456789), 9);
    EXPECT_STREQ(buffer, "1234567");
}

TEST(StrLcpy, CopiesBoundedAndReportsSourceLength)
{
    char buffer[5] = "zzzz";
    EXPECT_EQ(vorneg_g_strlcpy(buffer, "hello world", sizeof(buffer)), 11u);
    EXPECT_STREQ(buffer, "hell");
    EXPECT_EQ(vorneg_g_strlcpy(buffer, "hi", sizeof(buffer)), 2u);
    EXPECT_STREQ(buffer, "hi");
    EXPECT_EQ(vorneg_g_strlcpy(buffer, "untouched", 0), 9u);
    EXPECT_STREQ(buffer, "hi");
    EXPECT_DEATH(vorneg_g_strlcpy(buffer, nullptr, 5), "condition `src' not met");
    EXPECT_DEATH(vorneg_g_strlcpy(nullptr, "x", 5), "condition `dest' not met");
}

TEST(StrCompare, PrefixSuffixAndCaseInsensitive)
{
    EXPECT_TRUE(vorneg_g_str_has_prefix("System.Int32", "System."));
    EXPECT_TRUE(vorneg_g_str_has_prefix("abc", ""));
    EXPECT_FALSE(vorneg_g_str_has_prefix("ab", "abc"));
    EXPECT_TRUE(vorneg_g_str_has_suffix("lib.dll", ".dll"));
    EXPECT_FALSE(vorneg_g_str_has_suffix("dll", ".dll"));
    EXPECT_FALSE(vorneg_g_str_has_suffix("lib.dlx", ".dll"));

    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"ABC", "abc", 0}, {"abc", "abd", -1}, {"abd", "ABC", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1}, {"", "", 0}, {"\x80", "\x7f", 1}, {"[", "a", -1},  // '[' is above 'A'..'Z' but below 'a'
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorneg_ascii_strcasecmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    const char *same = "x";
    EXPECT_EQ(vorneg_ascii_strcasecmp(same, same), 0);

    EXPECT_EQ(vorneg_g_ascii_strncasecmp("HELLOx", "helloy", 5), 0);
    EXPECT_EQ(vorneg_g_ascii_strncasecmp("HELLOx", "helloy", 6), -1);
    EXPECT_EQ(vorneg_g_ascii_strncasecmp("ab", "AB", 10), 0) << "equal where both end";
    EXPECT_EQ(vorneg_g_ascii_strncasecmp("ab", "abc", 10), -1);
    EXPECT_EQ(vorneg_g_ascii_strncasecmp("x", "y", 0), 0);

    EXPECT_EQ(vorneg_g_strnlen("abcdef", 3), 3u);
    EXPECT_EQ(vorneg_g_strnlen("ab", 10), 2u);
}

TEST(StrChars, HexDigitValues)
{
    for (int ch = 0; ch < 256; ch++) {
        int expected = ch >= '0' && ch <= '9' ? ch - '0'
                       : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                       : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                : -1;
        ASSERT_EQ(vorneg_g_ascii_xdigit_value(ch), expected) << ch;
    }
    EXPECT_EQ(vorneg_g_ascii_xdigit_value(static_cast<char>(0xc1)), -1);
}

TEST(StrEdit, ReverseChugChomp)
{
    struct Case {
        const char *input;
        const char *reversed, *chugged, *chomped;
    } cases[] = {
        {"abc", "cba", "abc", "abc"},
        {"", "", "", ""},
        {"  a b\t\n", "\n\tb a  ", "a b\t\n", "  a b"},
        {" \t\r\n\v\f", "\f\v\n\r\t ", "", ""},
    };
    for (const Case &c : cases) {
        std::string a = c.input, b = c.input, d = c.input;
        EXPECT_STREQ(vorneg_g_strreverse(a.data()), c.reversed);
        EXPECT_STREQ(vorneg_g_strchug(b.data()), c.chugged);
        EXPECT_STREQ(vorneg_g_strchomp(d.data()), c.chomped);
    }
    EXPECT_EQ(vorneg_g_strreverse(nullptr), nullptr);
    EXPECT_EQ(vorneg_g_strchug(nullptr), nullptr);
    EXPECT_EQ(vorneg_g_strchomp(nullptr), nullptr);
}

TEST(StrDown, LowersOnlyAsciiLettersOfTheGivenLength)
{
    char *three = vorneg_g_ascii_strdown("HeLLO", 3);
    EXPECT_STREQ(three, "hel");
    vorneg_g_free(three);

    // Long enough for the word-at-a-time path, with every byte value around the letters.
    std::string input;
    for (int ch = 1; ch < 256; ch++)
        input += static_cast<char>(ch);
    input += "MiXeD CaSe @[`{ \xc3\x89";
    char *lowered = vorneg_g_ascii_strdown(input.c_str(), -1);
    ASSERT_EQ(strlen(lowered), input.size());
    for (size_t i = 0; i < input.size(); i++) {
        auto ch = static_cast<unsigned char>(input[i]);
        auto expected = ch >= 'A' && ch <= 'Z' ? ch + 32 : ch;
        ASSERT_EQ(static_cast<unsigned char>(lowered[i]), expected) << "byte " << i;
    }
    vorneg_g_free(lowered);

    const char with_nul[] = "AB\0CD";
    char *through = vorneg_g_ascii_strdown(with_nul, 5);
    EXPECT_EQ(std::string(through, 5), std::string("ab\0cd", 5));
    vorneg_g_free(through);
}

TEST(StrError, TextsAreCachedPerNumber)
{
    const char *text = vorneg_g_strerror(ENOENT);
    EXPECT_STREQ(text, strerror(ENOENT));
    EXPECT_EQ(vorneg_g_strerror(-ENOENT), text);
    EXPECT_EQ(vorneg_g_strerror(ENOENT), text);
    EXPECT_STREQ(vorneg_g_strerror(200), "Error number higher than VORN_ERRNO_MAX");
    EXPECT_STREQ(vorneg_g_strerror(-5000), "Error number higher than VORN_ERRNO_MAX");
    EXPECT_STREQ(vorneg_g_strerror(INT32_MIN), "Error number higher than VORN_ERRNO_MAX");
    EXPECT_STREQ(vorneg_g_strerror(199), "Invalid Error code '199'") << "the C library refuses unknown numbers";
}

TEST(StrError, ConcurrentFirstCallsAgreeOnOneText)
{
    constexpr int kThreads = 8;
    std::vector<const char *> seen(kThreads);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&seen, &started, t] {
            test_wait::arrive_and_wait(started, kThreads);
            seen[t] = vorneg_g_strerror(EACCES);
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const char *text : seen)
        EXPECT_EQ(text, seen[0]);
    EXPECT_STREQ(seen[0], strerror(EACCES));
}

}  // namespace
