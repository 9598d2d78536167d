// Logging: the managed format is never interpreted, long unified-log messages are split at line
// feeds, and the Foundation calls go through the stand-in (a recording double here).
#include "native/libs/System.Native/foundation-calls.h"
#include "native/libs/System.Native/logging.h"

#include "foundation-double.h"
#include "platform/foundation.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests logging at three levels: the format renderer and the splitter are called directly, syslog
// output is caught from a child process through a pipe, and the Foundation-backed calls run
// against the recording double. This helper supplies their UTF-16 input by widening ASCII. The
// double's record is cleared before each fixture test and inspected after the calls. The last test
// swaps the process-wide call table for an empty one and must put it back for later users.
std::vector<uint8_t> utf16le(const std::string &ascii)
{
    std::vector<uint8_t> bytes;
    for (char c : ascii) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

struct RenderCase {
    const char *format;
    const char *argument;
    const char *expected;
};

TEST(SysLogFormat, OnlyPercentSAndPercentPercentAreReplaced)
{
    // The one argument fills each %s, so "%s and %s" with "x" gives "x and x". Other directives,
    // and a percent sign at the very end, stay as they are, and a null argument is spelled out.
    const RenderCase cases[] = {
        {"%s", "message", "message"},
        {"pid %s: done", "12", "pid 12: done"},
        {"%s and %s", "x", "x and x"},
        {"%n%x%d%p %s", "arg", "%n%x%d%p arg"},
        {"100%% sure", "unused", "100% sure"},
        {"%", "a", "%"},
        {"trailing %", "a", "trailing %"},
        {"%s", nullptr, "(null)"},
        {"plain", "a", "plain"},
        {"", "a", ""},
    };
    for (const RenderCase &c : cases)
        EXPECT_EQ(sysnative_render_log_format(c.format, c.argument), c.expected) << c.format;
    EXPECT_EQ(sysnative_render_log_format(nullptr, "a"), "");
}

TEST(SysLogFormat, SyslogGetsTheRenderedTextNotTheFormat)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // LOG_PERROR copies each message to standard error, so pointing that at the pipe lets the
        // parent read what syslog was given.
        dup2(fds[1], STDERR_FILENO);
        openlog("sysnative-test", LOG_PERROR | LOG_NDELAY, LOG_USER);
        SystemNative_SysLog(LOG_WARNING, "%n%n%n %x value=%s", "ok");
        _exit(0);
    }
    // The parent's copy of the write end must go, or the pipe would never report end of file once
    // the child has exited.
    close(fds[1]);
    std::string output;
    char chunk[256];
    struct pollfd p = {fds[0], POLLIN, 0};
    // Each wait is limited to 10 seconds, so a child that hangs without writing cannot block the
    // loop for good.
    while (poll(&p, 1, 10000) > 0) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        output.append(chunk, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed on the format";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Searched for rather than compared whole, because syslog puts its own prefix in front.
    EXPECT_NE(output.find("%n%n%n %x value=ok"), std::string::npos) << output;
}

// The expected sizes assume a limit of 8 bytes.
struct SplitCase {
    const char *name;
    std::string text;
    std::vector<size_t> pieces;
};

std::vector<size_t> split(const std::string &text, size_t limit)
{
    std::vector<size_t> pieces;
    size_t offset = 0;
    sysnative_split_log_text(text.data(), text.size(), limit, [&](const char *piece, size_t size) {
        // Comparing addresses also proves that pieces point into the original text and are not
        // copies.
        EXPECT_EQ(piece, text.data() + offset); // pieces follow each other without gaps
        offset += size;
        pieces.push_back(size);
    });
    return pieces;
}

TEST(LogSplitting, PiecesEndBeforeTheLastLineFeed)
{
    // In "abc\ndefghijk" the first 8 bytes hold a line feed at 3, so the piece is 3 long. The
    // remaining 9 bytes start with that line feed; cutting there would give an empty piece and no
    // progress, so it is ignored and 8 and then 1 follow.
    const SplitCase cases[] = {
        {"short", "abc", {3}},
        {"exact", "abcdefgh", {8}},
        {"no_line_feed", "abcdefghijkl", {8, 4}},
        {"cut_at_line_feed", "abc\ndefghijk", {3, 8, 1}},
        {"last_line_feed_wins", "a\nb\ncdefghij", {3, 8, 1}},
        {"line_feed_just_after", "abcdefgh\nijk", {8, 4}},
        {"line_feed_at_start_ignored", "\nabcdefghijk", {8, 4}},
        {"empty", "", {}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(split(c.text, 8), c.pieces) << c.name;
}

class FoundationCalls : public ::testing::Test {
protected:
    void SetUp() override { foundation_double_reset(); }
};

TEST_F(FoundationCalls, ShortMessagesAreLoggedWhole)
{
    std::string message(2048, 'm'); // 4096 bytes of UTF-16
    // A line feed in a message of this size must not cause a split.
    message[100] = '\n';
    std::vector<uint8_t> bytes = utf16le(message);
    SystemNative_Log(bytes.data(), static_cast<int32_t>(bytes.size()));
    FoundationDouble &d = foundation_double();
    ASSERT_EQ(d.whole_lines.size(), 1u);
    EXPECT_EQ(d.whole_lines[0], message);
    EXPECT_TRUE(d.piece_lines.empty());
    // As many objects released as strings made means the call keeps none of its temporary strings.
    EXPECT_EQ(d.objects_released, d.strings_made);
}

TEST_F(FoundationCalls, LongMessagesAreLoggedInPiecesSplitAtLineFeeds)
{
    std::string message;
    // Lines are 44 bytes or slightly more, so each 4096-byte stretch offers many places to cut. At
    // least 9000 bytes cannot fit into two pieces, hence the minimum of three below.
    for (int line = 0; message.size() < 9000; ++line)
        message += "line " + std::to_string(line) + std::string(37, '.') + "\n";
    std::vector<uint8_t> bytes = utf16le(message);
    SystemNative_Log(bytes.data(), static_cast<int32_t>(bytes.size()));
    FoundationDouble &d = foundation_double();
    EXPECT_TRUE(d.whole_lines.empty());
    ASSERT_GE(d.piece_lines.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < d.piece_lines.size(); ++i) {
        EXPECT_LE(d.piece_lines[i].size(), 4096u);
        if (i > 0) {
            EXPECT_EQ(d.piece_lines[i][0], '\n') << i; // each later piece starts at a line feed
        }
        joined += d.piece_lines[i];
    }
    // Joining the pieces must restore the message exactly, so no line feed may be swallowed at a
    // cut.
    EXPECT_EQ(joined, message);
    EXPECT_EQ(d.objects_released, d.strings_made);
}

TEST_F(FoundationCalls, UnconvertibleOrBadMessagesLogNothing)
{
    // The bytes 00 D8 form the unit 0xD800, a high surrogate with nothing after it, which the
    // double refuses to convert.
    uint8_t lone_surrogate[] = {0x00, 0xD8};
    SystemNative_Log(lone_surrogate, 2);
    uint8_t odd[] = {'a', 0, 'b'};
    SystemNative_Log(odd, 3);
    SystemNative_Log(nullptr, 10);
    SystemNative_Log(odd, -2);
    EXPECT_TRUE(foundation_double().whole_lines.empty());
    EXPECT_TRUE(foundation_double().piece_lines.empty());
}

TEST_F(FoundationCalls, FirstPoolSwitchesFoundationToMultiThreadedMode)
{
    FoundationDouble &d = foundation_double();
    void *pool = SystemNative_CreateAutoreleasePool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(d.detached_threads, 1);
    // Switching modes needs a string for the new thread to work on; it is released again before
    // the pool is handed back.
    EXPECT_EQ(d.objects_released, 1); // the string the thread appended to
    EXPECT_EQ(d.pools_made, 1);
    SystemNative_DrainAutoreleasePool(pool);
    EXPECT_EQ(d.pools_drained, 1);

    void *second = SystemNative_CreateAutoreleasePool();
    EXPECT_EQ(d.detached_threads, 1); // already multi-threaded
    SystemNative_DrainAutoreleasePool(second);
    SystemNative_DrainAutoreleasePool(nullptr);
    // Two and not three: draining null must not reach Foundation.
    EXPECT_EQ(d.pools_drained, 2);
}

TEST_F(FoundationCalls, TemporaryDirectoryAndSupportVersion)
{
    FoundationDouble &d = foundation_double();
    EXPECT_EQ(SystemNative_SearchPath_TempDirectory(), nullptr);
    d.temporary_directory = "/private/tmp/";
    char *dir = SystemNative_SearchPath_TempDirectory();
    ASSERT_NE(dir, nullptr);
    EXPECT_STREQ(dir, "/private/tmp/");
    // The result has to be a copy of the caller's own, since it is freed here and the double's
    // value is a literal.
    EXPECT_NE(dir, d.temporary_directory);
    free(dir);

    EXPECT_EQ(SystemNative_iOSSupportVersion(), nullptr); // missing key: null, no crash
    EXPECT_EQ(d.plist_path_asked, "/System/Library/CoreServices/SystemVersion.plist");
    EXPECT_EQ(d.plist_key_asked, "iOSSupportVersion");
    d.plist_value = "17.2";
    char *version = SystemNative_iOSSupportVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version, "17.2");
    free(version);
}

// Without a stand-in the table is empty: no entry is called, a pool cannot be made, a message is
// dropped and both strings are absent.
TEST_F(FoundationCalls, WithoutAStandInEveryAnswerIsAbsent)
{
    // Kept so that the same table can be put back further down.
    const VornFoundationCalls *stand_in = vorn_foundation_calls();
    vorn_foundation_install_calls(nullptr);
    std::vector<uint8_t> bytes = utf16le("dropped");
    SystemNative_Log(bytes.data(), static_cast<int32_t>(bytes.size()));
    void *pool = SystemNative_CreateAutoreleasePool();
    // A non-null pointer that refers to no object: it gets past any null check, so the call is
    // harmless only if no entry is reached.
    SystemNative_DrainAutoreleasePool(reinterpret_cast<void *>(1));
    char *dir = SystemNative_SearchPath_TempDirectory();
    char *version = SystemNative_iOSSupportVersion();
    // Restored before the checks, so that failures among them are reported with the table in place
    // again.
    vorn_foundation_install_calls(stand_in);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(dir, nullptr);
    EXPECT_EQ(version, nullptr);
    FoundationDouble &d = foundation_double();
    EXPECT_TRUE(d.whole_lines.empty());
    EXPECT_EQ(d.strings_made + d.pools_made + d.pools_drained, 0);
    EXPECT_TRUE(d.plist_key_asked.empty());
}

} // namespace
