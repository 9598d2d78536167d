// Logging core, print handlers, assertion helpers, GError and the signal-safe output.
#include <gtest/gtest.h>

#include <cstdio>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "log-capture.h"
#include "support/bounded-wait.h"

namespace {

// A format the C library refuses (its width does not fit an int), so formatting reports -1.
const char *volatile kRejectedFormat = "%2147483648d";

// Restores the default log and print handlers after each test.
class OutputTest : public ::testing::Test {
protected:
    // Handlers and the enabled entry types are global to the process. A test that leaves a type
    // switched off would otherwise silence the tests that run after it in the same process.
    void TearDown() override
    {
        vorneg_log_set_default_handler(nullptr, nullptr);
        vorneg_set_print_handler(nullptr);
        vorneg_set_printerr_handler(nullptr);
        vorn_os_log_set_type_enabled(OS_LOG_TYPE_DEFAULT, true);
        vorn_os_log_set_type_enabled(OS_LOG_TYPE_ERROR, true);
    }
};

// Holds copies of the strings, so that the records stay readable after the handler has returned
// and the message has been freed.
struct RecordedLog {
    std::string domain;
    uint32_t level;
    std::string message;
};

void record_log(const char *domain, uint32_t level, const char *message, void *user_data)
{
    // A std::string must not be built from a null pointer, so a missing domain is recorded as a
    // visible marker.
    static_cast<std::vector<RecordedLog> *>(user_data)->push_back({domain ? domain : "<null>", level, message});
}

// Both print recorders write here with different prefixes, so one vector shows the order of the
// calls as well as the handler that received them.
std::vector<std::string> printed;
void record_print(const char *text)
{
    printed.push_back(std::string("out:") + text);
}
void record_printerr(const char *text)
{
    printed.push_back(std::string("err:") + text);
}

TEST(LogLevelName, NamesIgnoreTheFlagBits)
{
    // The low two bits are ignored: 17 is still a warning and 11 still critical. Two level bits
    // together, as in 4 | 16, match no single level and give unknown.
    struct Case {
        uint32_t level;
        const char *name;
    } cases[] = {
        {4, "error"}, {8, "critical"}, {16, "warning"}, {32, "message"}, {64, "info"},
        {128, "debug"}, {16 | 1, "warning"}, {8 | 3, "critical"}, {4 | 16, "unknown"},
        {256, "unknown"}, {0, "unknown"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(vorneg_log_level_name(c.level), c.name) << c.level;
}

TEST_F(OutputTest, DefaultHandlerChoosesEntryTypeAndFormatsTheLine)
{
    struct Case {
        const char *domain;
        uint32_t level;
        os_log_type_t type;
        const char *line;
    } cases[] = {
        {nullptr, G_LOG_LEVEL_WARNING, OS_LOG_TYPE_DEFAULT, "warning: text 7"},
        {nullptr, G_LOG_LEVEL_CRITICAL, OS_LOG_TYPE_ERROR, "critical: text 7"},
        {nullptr, G_LOG_LEVEL_MESSAGE, OS_LOG_TYPE_DEFAULT, "message: text 7"},
        {nullptr, G_LOG_LEVEL_INFO, OS_LOG_TYPE_DEFAULT, "info: text 7"},
        {nullptr, G_LOG_LEVEL_DEBUG, OS_LOG_TYPE_DEFAULT, "debug: text 7"},
        {"D", G_LOG_LEVEL_WARNING, OS_LOG_TYPE_DEFAULT, "D: warning: text 7"},
        // The type follows the level value as a whole: a flag bit makes an error entry.
        {nullptr, G_LOG_LEVEL_WARNING | G_LOG_FLAG_RECURSION, OS_LOG_TYPE_ERROR, "warning: text 7"},
        {"Vorn", 512, OS_LOG_TYPE_ERROR, "Vorn: unknown: text 7"},
    };
    for (const Case &c : cases) {
        // A new capture for each row keeps the count at one. The domain passed to the log call
        // shows up as a prefix of the line, while the captured entry's own domain stays "default".
        UnifiedLogCapture log;
        vorneg_g_log(c.domain, c.level, "text %d", 7);
        ASSERT_EQ(log.entries().size(), 1u) << c.line;
        EXPECT_EQ(log.entries()[0].domain, "default");
        EXPECT_EQ(log.entries()[0].type, c.type) << c.line;
        EXPECT_EQ(log.entries()[0].message, c.line);
    }
}

TEST_F(OutputTest, DisabledEntryTypeWritesNothingAndNonFatalLevelsReturn)
{
    UnifiedLogCapture log;
    // Critical messages use the error type and the other three the default type, so each switch is
    // turned off just before the calls it affects. Reaching the end of the test shows that these
    // levels return to the caller.
    vorn_os_log_set_type_enabled(OS_LOG_TYPE_ERROR, false);
    g_critical("dropped %s", "quietly");
    vorn_os_log_set_type_enabled(OS_LOG_TYPE_DEFAULT, false);
    g_warning("dropped");
    g_message("dropped");
    g_debug("dropped");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(OutputTest, InstalledHandlerReceivesEveryMessage)
{
    std::vector<RecordedLog> seen;
    // Setting a handler returns the one installed before: null here, and record_log when it is
    // taken out at the end.
    EXPECT_EQ(vorneg_log_set_default_handler(record_log, &seen), nullptr);
    vorneg_g_log("dom", G_LOG_LEVEL_INFO, "a=%d", 1);
    g_warning("b=%s", "two");
    vorneg_g_log(nullptr, G_LOG_LEVEL_WARNING, kRejectedFormat, 1);  // dropped silently
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].domain, "dom");
    EXPECT_EQ(seen[0].level, uint32_t{G_LOG_LEVEL_INFO});
    EXPECT_EQ(seen[0].message, "a=1");
    EXPECT_EQ(seen[1].domain, "<null>");
    EXPECT_EQ(seen[1].message, "b=two");
    EXPECT_EQ(vorneg_log_set_default_handler(nullptr, nullptr), &record_log);
}

// The tested function takes a va_list, so this variadic wrapper is needed to build one. It also
// installs the recording handler on each call.
void log_nofree(std::vector<RecordedLog> *seen, char **result, const char *format, ...)
{
    vorneg_log_set_default_handler(record_log, seen);
    va_list args;
    va_start(args, format);
    *result = vorneg_g_logv_nofree("x", G_LOG_LEVEL_MESSAGE, format, args);
    va_end(args);
}

TEST_F(OutputTest, LogvNofreeHandsTheMessageBack)
{
    std::vector<RecordedLog> seen;
    char *message = nullptr;
    log_nofree(&seen, &message, "v%d", 42);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "v42");
    ASSERT_EQ(seen.size(), 1u);
    // The caller owns the returned message and must free it before the next call overwrites the
    // pointer. When formatting fails the result is null and the handler is not called, so the
    // count stays at 1.
    vorneg_g_free(message);
    log_nofree(&seen, &message, kRejectedFormat, 1);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(OutputTest, PreconditionFailureLogsCriticalAndReturnsTheDefault)
{
    // The macros return from the function around them, so they are placed in lambdas; used
    // directly they would leave the test body. The value -5 can only come from the failed check,
    // and reached stays false if the void form returns early.
    auto checked = [](int *p) -> int {
        g_return_val_if_fail(p != nullptr, -5);
        return *p;
    };
    auto checked_void = [](int *p, bool *reached) {
        g_return_if_fail(p != nullptr);
        *reached = true;
    };
    UnifiedLogCapture log;
    EXPECT_EQ(checked(nullptr), -5);
    bool reached = false;
    checked_void(nullptr, &reached);
    EXPECT_FALSE(reached);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].type, OS_LOG_TYPE_ERROR);
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        log.entries()[0].message, "critical: .*goutput-test\\.cpp:[0-9]+: assertion 'p != nullptr' failed\n"))
        << log.entries()[0].message;
}

TEST_F(OutputTest, PrintHandlersReceiveFormattedTextAndReturnPrevious)
{
    printed.clear();
    vorneg_set_print_handler(record_print);
    EXPECT_EQ(vorneg_set_printerr_handler(record_printerr), nullptr);
    vorneg_g_print("p%d", 1);
    // The result is the number of characters written, 6 for "hello!". A rejected format gives -1
    // and does not reach the handler, so three records remain from four calls.
    EXPECT_EQ(vorneg_g_printf("%s!", "hello"), 6);
    EXPECT_EQ(vorneg_g_printf(kRejectedFormat, 1), -1);
    vorneg_g_printerr("e%c\n", 'x');
    EXPECT_EQ(printed, (std::vector<std::string>{"out:p1", "out:hello!", "err:ex\n"}));
    EXPECT_EQ(vorneg_set_print_handler(nullptr), &record_print);
    EXPECT_EQ(vorneg_set_printerr_handler(nullptr), &record_printerr);
}

TEST_F(OutputTest, DefaultPrintHandlersWriteOneEntryPerCall)
{
    UnifiedLogCapture log;
    // Ordinary prints become entries of the default type and error prints of the error type, with
    // the text passed on unchanged, newline included. The third print comes after the default type
    // is switched off and leaves no entry.
    vorneg_g_print("to %s\n", "out");
    vorneg_g_printerr("to %s", "err");
    vorn_os_log_set_type_enabled(OS_LOG_TYPE_DEFAULT, false);
    vorneg_g_print("dropped");
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].type, OS_LOG_TYPE_DEFAULT);
    EXPECT_EQ(log.entries()[0].message, "to out\n");
    EXPECT_EQ(log.entries()[1].type, OS_LOG_TYPE_ERROR);
    EXPECT_EQ(log.entries()[1].message, "to err");
}

// Runs in a fresh process: the print handler globals have never been touched there.
TEST(OutputDeathTest, FirstPrintInstallsTheDefaultHandler)
{
    // The threadsafe style starts the test binary again for the child instead of only forking, so
    // handlers set by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Setting a null handler serves as a way to read the current one. It returns null before the
    // first print and default_stdout_handler after it; printing an empty string is enough to
    // install that. Exit code 3 marks a failure of either check.
    EXPECT_EXIT(
        {
            bool fresh = vorneg_set_print_handler(nullptr) == nullptr;
            vorneg_g_print("%s", "");
            bool installed = vorneg_set_print_handler(nullptr) == &default_stdout_handler;
            fprintf(stderr, "fresh=%d installed=%d\n", fresh, installed);
            exit(fresh && installed ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "fresh=1 installed=1");
}

TEST(OutputDeathTest, ErrorLevelIsFatalUnderTheDefaultHandler)
{
    // The default handler writes the line with its level prefix before the process dies. The child
    // process takes the failure, so the test itself goes on.
    EXPECT_DEATH(vorneg_g_log(nullptr, G_LOG_LEVEL_ERROR, "boom %d", 3), "default Error: error: boom 3");
    EXPECT_DEATH(g_error("fatal %s", "thing"), "error: fatal thing");
}

TEST(OutputDeathTest, AssertionsNameFileLineAndCondition)
{
    int one = 1;
    EXPECT_DEATH(g_assert(one == 2),
                 "error: \\* Assertion at .*goutput-test\\.cpp:[0-9]+, condition `one == 2' not met");
    // The function name in the message is TestBody because the TEST macro turns the body into a
    // method of that name.
    EXPECT_DEATH(g_assertf(one == 2, "value was %d", one),
                 "\\* Assertion at .*goutput-test\\.cpp:[0-9]+, condition `one == 2' not met, "
                 "function:TestBody, value was 1");
    EXPECT_DEATH(g_assert_not_reached(), "\\* Assertion: should not be reached at .*goutput-test\\.cpp:[0-9]+");
    // A condition that holds must let execution continue, so this runs in the test process itself.
    g_assert(one == 1);
}

// Returns on purpose instead of ending the process, which leaves it to the caller to stop. It
// receives the bare text without the "error: " prefix that the default handler adds.
void returning_handler(const char *, uint32_t, const char *message, void *)
{
    fprintf(stderr, "handler saw: %s", message);
}

// A handler that returns from the error level must not turn a failure into success.
TEST(OutputDeathTest, ReturningHandlerStillEndsWithFailureStatus)
{
    // Assertion, error macro and unreachable marker are checked separately, and all three must end
    // with status 1 once the handler has returned.
    EXPECT_EXIT(
        {
            vorneg_log_set_default_handler(returning_handler, nullptr);
            g_assert(1 + 1 == 3);
        },
        ::testing::ExitedWithCode(1), "handler saw: \\* Assertion at .*condition `1 \\+ 1 == 3' not met");
    EXPECT_EXIT(
        {
            vorneg_log_set_default_handler(returning_handler, nullptr);
            g_error("no way back");
        },
        ::testing::ExitedWithCode(1), "handler saw: no way back");
    EXPECT_EXIT(
        {
            vorneg_log_set_default_handler(returning_handler, nullptr);
            g_assert_not_reached();
        },
        ::testing::ExitedWithCode(1), "handler saw: \\* Assertion: should not be reached");
}

TEST(OutputDeathTest, AssertionTextIsKeptForCrashReports)
{
    // The exit callback runs while the process is ending, so it can show that failure_assertion
    // still holds the text by then. It also requires the process to end through a normal exit,
    // because an abort would skip the callback.
    EXPECT_EXIT(
        {
            vorneg_log_set_default_handler(returning_handler, nullptr);
            atexit([] { fprintf(stderr, "kept: %s", failure_assertion ? failure_assertion : "(null)"); });
            g_assert(false && "kept");
        },
        ::testing::ExitedWithCode(1), "kept: \\* Assertion at .*condition `false && \"kept\"' not met\n");
}

// Its output would break the anchored stderr pattern in the next test, so a call to it cannot go
// unnoticed.
void mark_abort_func_called()
{
    fprintf(stderr, "abort func called\n");
}

// During a crash report every log call writes the bare text to file descriptor 1.
TEST(OutputDeathTest, CrashReportModeWritesDirectlyAndNeverAborts)
{
    // The mode is switched on in the child process only, so later tests keep the usual logging.
    EXPECT_EXIT(
        {
            vorneg_assertion_disable_global(mark_abort_func_called);
            std::string long_text(2000, 'z');
            std::string out = capture_fd1([&] {
                // The error level normally ends the process; here the call must return or the
                // second one would not run. Neither the domain nor the level appears in the
                // output, and the 2000 characters of the second call are cut to 1023.
                vorneg_g_log("dom", G_LOG_LEVEL_ERROR, "first %d|", 1);
                vorneg_g_log(nullptr, G_LOG_LEVEL_ERROR, "%s", long_text.c_str());
            });
            bool ok = out == "first 1|" + std::string(1023, 'z');
            fprintf(stderr, "direct output ok=%d\n", ok);
            g_assert(!"stop here");
        },
        ::testing::ExitedWithCode(1), "^direct output ok=1\n$");
}

// Atomic because the sink is called from several threads at once. Relaxed order is enough, since
// the total is read after all threads have been joined.
std::atomic<int> counted_entries{0};
void count_entry(const char *, os_log_type_t, const char *message, void *)
{
    // Counts the two texts of this test and ignores other entries. The lengths 21 and 8 are those
    // of the prefixes, so they must change along with the message texts.
    if (strncmp(message, "warning: from thread ", 21) == 0 || strncmp(message, "printed ", 8) == 0)
        counted_entries.fetch_add(1, std::memory_order_relaxed);
}

// Threads race to install the default handlers lazily; every message still arrives once.
TEST_F(OutputTest, ConcurrentLoggingAndPrintingThroughLazyDefaults)
{
    constexpr int kThreads = 8;
    constexpr int kMessages = 500;
    counted_entries = 0;
    // Both handlers are reset before the threads start, so the first calls find none installed and
    // have to install the defaults themselves.
    vorneg_log_set_default_handler(nullptr, nullptr);
    vorneg_set_print_handler(nullptr);
    VornOsLogSink previous = vorn_os_log_set_sink(count_entry, nullptr);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        // The thread number is captured by value because the loop variable moves on. The counter
        // is shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([t, &started] {
            test_wait::arrive_and_wait(started, kThreads);
            for (int i = 0; i < kMessages; i++) {
                g_warning("from thread %d message %d", t, i);
                vorneg_g_print("printed %d", i);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    vorn_os_log_set_sink(previous, nullptr);
    // Eight threads with 500 rounds of one warning and one print make 8000 entries. A lost message
    // lowers the total and a doubled one raises it.
    EXPECT_EQ(counted_entries.load(), 2 * kThreads * kMessages);
}

TEST_F(OutputTest, ErrorRecords)
{
    static const char domain[] = "TestDomain";
    GError *error = vorneg_g_error_new(domain, 6, "failed %s at %d", "step", 3);
    // Compares addresses: the error keeps the domain pointer itself, so the domain must live at
    // least as long as the error. A static array does.
    EXPECT_EQ(error->domain, domain);
    EXPECT_EQ(error->code, 6);
    EXPECT_STREQ(error->message, "failed step at 3");
    vorneg_g_error_free(error);

    error = vorneg_g_error_new(nullptr, 1, kRejectedFormat, 1);
    // When formatting fails the message falls back to a fixed text followed by the raw format, so
    // the caller still gets a readable error.
    EXPECT_STREQ(error->message, "internal: invalid format string %2147483648d");
    vorneg_g_error_free(error);

    // A null slot means the caller does not want the error, and the call must simply return. With
    // a real slot, a new error is stored there that the caller has to free.
    vorneg_g_set_error(nullptr, domain, 1, "nothing %d", 1);
    GError *slot = nullptr;
    vorneg_g_set_error(&slot, domain, 2, "set %d", 2);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->code, 2);
    EXPECT_STREQ(slot->message, "set 2");
    vorneg_g_error_free(slot);
    vorneg_g_error_free(nullptr);
}

TEST(AsyncSafeOutput, WritesToFd1AndCutsLongText)
{
    std::string long_text(1500, 'q');
    std::string out = capture_fd1([&] {
        // The two calls show that the limit of 1023 characters applies to each call: the first
        // text does not shorten the second.
        vorneg_g_async_safe_printf("n=%d ", 5);
        vorneg_g_async_safe_printf("%s", long_text.c_str());
    });
    EXPECT_EQ(out, "n=5 " + std::string(1023, 'q'));
}

TEST(AsyncSafeOutput, DumpMemShowsHexAndPrintableBytes)
{
    unsigned char data[20];
    // The first 16 bytes, A to P, fill one row. The other four sit at the edges of the printable
    // range: 0x7f and 0x80 are shown as dots, while the space and the tilde appear as themselves.
    for (int i = 0; i < 20; i++)
        data[i] = static_cast<unsigned char>(i < 16 ? 'A' + i : i == 16 ? 0x7f : i == 17 ? ' ' : i == 18 ? 0x80 : '~');
    std::string out = capture_fd1([&] { vorn_dump_mem(data, 20); });

    // Rows start with the address of their first byte, known only at run time, so the expected
    // text is built here with the same %p format.
    char address[2][32];
    snprintf(address[0], sizeof(address[0]), "%p  ", static_cast<void *>(data));
    snprintf(address[1], sizeof(address[1]), "%p  ", static_cast<void *>(data + 16));
    std::string expected = address[0];
    for (int i = 0; i < 16; i++) {
        char cell[8];
        snprintf(cell, sizeof(cell), "%02x ", data[i]);
        expected += cell;
    }
    expected += " ABCDEFGHIJKLMNOP\n";
    expected += address[1];
    // The second row holds 4 bytes. The 12 missing hex cells of three characters each are filled
    // with 36 spaces and the text column with 12, so both rows have the same width.
    expected += "7f 20 80 7e " + std::string(12 * 3, ' ') + " . .~" + std::string(12, ' ') + "\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(capture_fd1([&] { vorn_dump_mem(data, 0); }), "");
}

}  // namespace
