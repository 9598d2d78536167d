// Output: quorvex_log writes a message of up to 2048 UTF-16 units as one log entry and cuts a
// longer one into pieces of at most 4096 bytes, before line feeds where it can, which together
// are the whole text; lone surrogates and format characters are logged as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge-objc-fixtures.h"
#include "bridge-test-support.h"
#include "bridge/output.h"
#include "support/child-process.h"

namespace {

// Widens each character by value, which gives valid UTF-16 just for ASCII text, and appends the
// zero unit: quorvex_log gets a bare pointer, so the terminator is what tells it the length.
std::vector<uint16_t> utf16_of(const std::string &ascii)
{
    std::vector<uint16_t> units(ascii.begin(), ascii.end());
    units.push_back(0);
    return units;
}

std::vector<std::string> logged(const std::string &message)
{
    bridge_test::start();
    // The capture has to start before the message is logged; the entries are then copied into
    // strings, so a later capture can't change what a test compares.
    bridge_log_capture();
    quorvex_log(utf16_of(message).data());
    std::vector<std::string> entries;
    for (int i = 0; i < bridge_log_count(); i++)
        entries.emplace_back(bridge_log_entry(i));
    return entries;
}

TEST(BridgeOutput, UpTo2048UnitsIsOneEntry)
{
    std::string message(2048, 'x');
    std::vector<std::string> entries = logged(message);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(message, entries[0]);
}

TEST(BridgeOutput, LongerMessagesAreCutBeforeLineFeeds)
{
    std::string message;
    // The loop stops at 2100 characters and the resize cuts to 2049, so the last line feed left is
    // at index 1999. With the 3000 b's the text has 5049 bytes, and a cut before that feed gives
    // pieces of 1999 and 3050 bytes.
    while (message.size() < 2049)
        message += std::string(99, 'a') + "\n";
    message.resize(2049);
    message += std::string(3000, 'b');
    std::vector<std::string> entries = logged(message);
    ASSERT_GE(entries.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < entries.size(); i++) {
        EXPECT_LE(entries[i].size(), 4096u);
        EXPECT_FALSE(entries[i].empty());
        if (i > 0) {
            EXPECT_EQ('\n', entries[i][0]) << "piece " << i << " starts at the line feed it was cut before";
        }
        joined += entries[i];
    }
    EXPECT_EQ(message, joined);
}

TEST(BridgeOutput, PiecesWithoutLineFeedsAreExactly4096Bytes)
{
    std::string text(10000, 'z');
    EXPECT_EQ(4096u, quorvex_log_piece_length(text.data(), text.size()));
    EXPECT_EQ(100u, quorvex_log_piece_length(text.data(), 100));
    // Index 4096 is the first byte after a full piece, so cutting before a feed there still gives
    // 4096 bytes.
    text[4096] = '\n';
    EXPECT_EQ(4096u, quorvex_log_piece_length(text.data(), text.size()));
    text[10] = '\n';
    EXPECT_EQ(4096u, quorvex_log_piece_length(text.data(), text.size())) << "the last line feed among bytes 1 to 4096";
    text[4096] = 'z';
    EXPECT_EQ(10u, quorvex_log_piece_length(text.data(), text.size()));
    // With its one feed at index 0 the text has no usable cut, since a piece of length 0 would
    // never advance through it.
    text[0] = '\n';
    text[10] = 'z';
    EXPECT_EQ(4096u, quorvex_log_piece_length(text.data(), text.size())) << "byte 0 never ends an empty piece";
}

TEST(BridgeOutput, FormatCharactersAndLoneSurrogatesAreLoggedAsTheyAre)
{
    std::vector<std::string> entries = logged("%@%s%n");
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("%@%s%n", entries[0]);
    bridge_log_capture();
    const uint16_t lone[] = {'a', 0xD800, 'b', 0xDC00, 0};
    quorvex_log(lone);
    EXPECT_EQ(1, bridge_log_count());
    // 3000 units pass the 2048 limit, so here unpaired high surrogates take the path that cuts;
    // the test asks just that the call returns.
    std::vector<uint16_t> long_lone(3000, 0xDBFF);
    long_lone.push_back(0);
    quorvex_log(long_lone.data());
}

TEST(BridgeOutput, PrintfTakesObjectsAndAssertionMessagesAbort)
{
    bridge_test::start();
    bridge_log_capture();
    quorvex_printf("%s and %@", "text", bridge_test::nsstring("object"));
    ASSERT_EQ(1, bridge_log_count());
    EXPECT_STREQ("text and object", bridge_log_entry(0));
    // The capture ends first because the child's message is looked for in the child's output. A
    // child process makes the call since it is expected to end in SIGABRT.
    bridge_log_release();
    child::End end = child::run([] {
        quorvex_assertion_message("%s %d", "failed", 7);
        return 0;
    });
    EXPECT_TRUE(child::died_by(end, SIGABRT));
    EXPECT_TRUE(child::has(end.output, "Halvergen.MacCatalyst: failed 7")) << end.output;
}

}  // namespace
