// The runtimeconfig.bin decoder over byte tables: compressed lengths at each encoding border,
// counts larger than the data, truncation and bad UTF-8 ending the data, empty and null texts,
// and host pairs ahead of file pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "vm/domain/runtimeconfig-pairs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a length big-endian in one, two or four bytes, with the form marked in the top bits of
// the first byte. For example, 300 is 0x12C and becomes 0x81 0x2C. Lengths must stay below
// 0x40000000, or they would run into the marker bits.
void put_length(Bytes &out, uint32_t length)
{
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
    } else if (length < 0x4000) {
        out.push_back(static_cast<uint8_t>(0x80 | (length >> 8)));
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(static_cast<uint8_t>(0xC0 | (length >> 24)));
        out.push_back(static_cast<uint8_t>(length >> 16));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    }
}

void put_text(Bytes &out, const std::string &text)
{
    // The length counts bytes, not characters, and no terminator is written.
    put_length(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

using Pair = std::pair<std::string, std::string>;

// The count is written as given and not compared with the number of pairs, which lets tests claim
// more or fewer pairs than the data holds.
Bytes config_of(uint32_t count, const std::vector<Pair> &pairs)
{
    Bytes out;
    put_length(out, count);
    for (const Pair &pair : pairs) {
        put_text(out, pair.first);
        put_text(out, pair.second);
    }
    return out;
}

std::string utf8_of(const char16_t *text)
{
    // Null gets a visible marker so that a comparison can tell it from an empty string.
    if (!text)
        return "<null>";
    char *utf8 = vorneg_g_utf16_to_utf8(text, -1, nullptr, nullptr, nullptr);
    std::string result = utf8 ? utf8 : "";
    vorneg_g_free(utf8);
    return result;
}

// Host keys and values are matched by index and the count comes from the keys, so both lists must
// have the same length.
std::vector<Pair> decode(const Bytes &bytes, std::vector<const char *> host_keys = {},
                         std::vector<const char *> host_values = {})
{
    VornAppContextProperties properties;
    vorn_appctx_properties_build(static_cast<int>(host_keys.size()), const_cast<char **>(host_keys.data()),
                                 const_cast<char **>(host_values.data()), bytes.empty() ? nullptr : bytes.data(),
                                 bytes.size(), &properties);
    std::vector<Pair> result;
    for (int32_t i = 0; i < properties.count; i++)
        result.emplace_back(utf8_of(properties.keys[i]), utf8_of(properties.values[i]));
    // The result already holds copies of every text, so the properties can be freed here.
    vorn_appctx_properties_free(&properties);
    return result;
}

TEST(RuntimeConfigDecode, OnePairFromTheExampleBytes)
{
    // One pair: a key of length 3, "abc", then a value of length 1, "x".
    Bytes bytes = {0x01, 0x03, 0x61, 0x62, 0x63, 0x01, 0x78};
    EXPECT_EQ(decode(bytes), (std::vector<Pair>{{"abc", "x"}}));
}

TEST(RuntimeConfigDecode, CountZeroAndNoData)
{
    EXPECT_TRUE(decode(Bytes{0x00}).empty());
    // A count of zero wins over the bytes after it: the complete pair that follows is not read.
    EXPECT_TRUE(decode(Bytes{0x00, 0x01, 0x61, 0x01, 0x62}).empty());
    EXPECT_TRUE(decode(Bytes{}).empty());
}

TEST(RuntimeConfigDecode, LengthsAtEachEncodingBorder)
{
    // 127 and 128 straddle the step from one to two length bytes, 16383 and 16384 the step from
    // two to four.
    for (uint32_t length : {0u, 1u, 127u, 128u, 16383u, 16384u, 70000u}) {
        SCOPED_TRACE(length);
        std::string key(length, 'k');
        // One longer than the key, so at 127 and 16383 the key and value of one pair use different
        // length forms.
        std::string value(length + 1, 'v');
        Bytes bytes = config_of(1, {{key, value}});
        EXPECT_EQ(decode(bytes), (std::vector<Pair>{{key, value}}));
    }
}

TEST(RuntimeConfigDecode, CountBeyondThePairsStopsAtTheEnd)
{
    std::vector<Pair> pairs = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    // The last count claims over 500 million pairs, yet only the three present may come back.
    for (uint32_t count : {3u, 4u, 1000u, 0x1FFFFFFFu}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(decode(config_of(count, pairs)), pairs);
    }
    // A count that is too small is obeyed: the third pair is left out.
    EXPECT_EQ(decode(config_of(2, pairs)), (std::vector<Pair>{{"a", "1"}, {"b", "2"}}));
}

TEST(RuntimeConfigDecode, TruncatedPairEndsTheData)
{
    Bytes full = config_of(2, {{"first", "one"}, {"second", "two"}});
    // One byte for the count, 1 + 5 for "first" and 1 + 3 for "one": 11 bytes, the shortest prefix
    // that holds a whole pair.
    const size_t first_pair_end = 1 + 6 + 4;
    for (size_t cut = first_pair_end; cut < full.size(); cut++) {
        SCOPED_TRACE(cut);
        Bytes truncated(full.begin(), full.begin() + cut);
        EXPECT_EQ(decode(truncated), (std::vector<Pair>{{"first", "one"}}));
    }
    // Every shorter prefix cuts into the first pair, so nothing may be returned, not even a key
    // without its value.
    for (size_t cut = 1; cut < first_pair_end; cut++)
        EXPECT_TRUE(decode(Bytes(full.begin(), full.begin() + cut)).empty()) << cut;
    // A length in the four-byte form that is cut inside its own bytes.
    EXPECT_TRUE(decode(Bytes{0x01, 0xC0, 0x01}).empty());
    // Here the count itself is cut, after the first of its four bytes.
    EXPECT_TRUE(decode(Bytes{0xC0}).empty());
}

TEST(RuntimeConfigDecode, BadUtf8EndsTheData)
{
    // Each entry is ill-formed UTF-8: some sequences are cut short, others are complete but
    // forbidden by the encoding.
    const std::string bad[] = {"\xC3", "ab\xC3", "\xE2\x82", "a\xFF", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"};
    for (const std::string &text : bad) {
        SCOPED_TRACE(testing::PrintToString(text));
        // A bad key and a bad value act alike: their pair is dropped, and so is the valid one
        // after it, while the earlier pair stays.
        EXPECT_EQ(decode(config_of(3, {{"ok", "1"}, {text, "v"}, {"later", "2"}})), (std::vector<Pair>{{"ok", "1"}}));
        EXPECT_EQ(decode(config_of(3, {{"ok", "1"}, {"k", text}, {"later", "2"}})), (std::vector<Pair>{{"ok", "1"}}));
    }
    // Well-formed multi-byte text must survive the trip to UTF-16 and back, so the decoder cannot
    // simply reject non-ASCII bytes.
    EXPECT_EQ(decode(config_of(1, {{"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"}})),
              (std::vector<Pair>{{"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"}}));
}

TEST(RuntimeConfigDecode, EmptyValueIsAnEmptyString)
{
    VornAppContextProperties properties;
    Bytes bytes = config_of(1, {{"k", ""}});
    vorn_appctx_properties_build(0, nullptr, nullptr, bytes.data(), bytes.size(), &properties);
    ASSERT_EQ(properties.count, 1);
    // An empty value must be a real pointer to a terminator, because null is what a missing host
    // value looks like.
    ASSERT_NE(properties.values[0], nullptr);
    EXPECT_EQ(properties.values[0][0], u'\0');
    vorn_appctx_properties_free(&properties);
}

TEST(RuntimeConfigDecode, HostPairsComeFirstAndNullStaysNull)
{
    Bytes bytes = config_of(2, {{"dup", "file"}, {"other", "f2"}});
    std::vector<Pair> got = decode(bytes, {"dup", "nullvalue", ""}, {"host", nullptr, "empty-key"});
    // Duplicates are not merged: "dup" appears twice, the host's value first. A null value and an
    // empty key each keep their place.
    EXPECT_EQ(got, (std::vector<Pair>{{"dup", "host"}, {"nullvalue", "<null>"}, {"", "empty-key"},
                                      {"dup", "file"}, {"other", "f2"}}));
}

}  // namespace
