// Tests of the trace facility. Level, mask and sink are set up once per process from the
// environment, so every case that depends on set-up runs in a fresh child process (the
// threadsafe death-test style re-executes the binary) with the variables set inside the
// child; the child checks its results itself and exits 0 when they hold.
#include "utils/diagnostics/vorn-logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/os-log.h"
#include "support/bounded-wait.h"

namespace vorn_logger_test {

// Checks inside a child: on failure, say which and leave with status 1.
#define CHILD_CHECK(cond)                                                           \
    do {                                                                            \
        if (!(cond)) {                                                              \
            fprintf(stderr, "child check failed at line %d: %s\n", __LINE__, #cond); \
            _exit(1);                                                               \
        }                                                                           \
    } while (0)

// Holds its own copy of the message, so an entry stays valid after the sink call returns.
struct SinkEntry {
    os_log_type_t type;
    std::string message;
};

// Plain globals are enough because each child starts with empty ones. A test that runs in the
// parent process has to clear the text itself.
std::string printed;
std::vector<SinkEntry> sink_entries;

// Appends rather than overwrites, so a report printed twice shows up as doubled text.
void capture_print(const char *text) { printed += text; }
// Adds to a vector without a lock, so it suits only cases that trace from one thread. The racing
// test installs a sink with an atomic counter instead.
void capture_sink(const char *, os_log_type_t type, const char *message, void *) {
    sink_entries.push_back({type, message});
}

// Child set-up: the environment as given (null unsets), print and unified-log capture.
void prepare_child(const char *mask, const char *level, const char *header = nullptr) {
    // Null and empty differ: null removes the variable, while an empty string sets it to an empty
    // value. The mask cases rely on this, because an unset mask enables everything and an empty
    // one nothing.
    auto apply = [](const char *name, const char *value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    // The variables have to be in place before the first trace or explicit initialisation in the
    // child, since later changes are not read.
    apply("VORN_LOG_MASK", mask);
    apply("VORN_LOG_LEVEL", level);
    apply("VORN_LOG_HEADER", header);
    // Removes a destination inherited from the shell that runs the tests, which could otherwise
    // influence where messages go.
    unsetenv("VORN_LOG_DEST");
    vorneg_set_print_handler(capture_print);
    vorn_os_log_set_sink(capture_sink, nullptr);
}

class TraceChild : public ::testing::Test {
protected:
    // The style has to be chosen before EXPECT_EXIT starts its child, hence in the set-up. The
    // re-executed child passes through here too before it reaches its statement.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Until set-up the level is 0x7fffffff, so everything counts as traced; asking does not start
// set-up, but the first trace does. That trace then meets the default level, error (4), and debug
// (128) is dropped. Larger numbers are less severe, so even critical (8) is now off. The
// ++evaluated argument shows that a disabled trace does not evaluate its arguments.
TEST_F(TraceChild, FirstTraceSetsUpDefaults) {
    EXPECT_EXIT(
        {
            prepare_child(nullptr, nullptr);
            CHILD_CHECK(vorn_trace_is_traced(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM));
            CHILD_CHECK(vorn_trace_is_traced(G_LOG_LEVEL_DEBUG, VORN_TRACE_DIAGNOSTICS));
            CHILD_CHECK(vorn_internal_current_level == 0x7fffffff);
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "hidden %d", 1);
            CHILD_CHECK(sink_entries.empty());
            CHILD_CHECK(vorn_internal_current_level == G_LOG_LEVEL_ERROR);
            CHILD_CHECK(vorn_internal_current_mask == 0xffffffffu);
            CHILD_CHECK(!vorn_trace_is_traced(G_LOG_LEVEL_CRITICAL, VORN_TRACE_ASM));
            CHILD_CHECK(vorn_trace_is_traced(G_LOG_LEVEL_ERROR, VORN_TRACE_GC));
            int evaluated = 0;
            vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_ASM, "%d", ++evaluated);
            CHILD_CHECK(evaluated == 0); // a disabled trace formats nothing
            CHILD_CHECK(printed.empty());
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The unknown word in the mask makes set-up leave a trace of itself: one run prints the report
// once, two would print it twice. All 8 * 50 = 400 messages must arrive, so a thread that loses
// the race may not drop its first message while another is still setting up.
TEST_F(TraceChild, RacingFirstTracesSetUpOnce) {
    EXPECT_EXIT(
        {
            setenv("VORN_LOG_MASK", "gc,bogus", 1);
            setenv("VORN_LOG_LEVEL", "info", 1);
            vorneg_set_print_handler(capture_print);
            std::atomic<int> delivered{0};
            vorn_os_log_set_sink([](const char *, os_log_type_t, const char *, void *count) {
                // The eight threads deliver at the same time, so the count must be atomic.
                static_cast<std::atomic<int> *>(count)->fetch_add(1);
            }, &delivered);
            std::atomic<int> started{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; i++)
                threads.emplace_back([&started] {
                    // Holds each thread until all eight have started; without it the first could
                    // finish set-up before the others exist and there would be no race.
                    test_wait::arrive_and_wait(started, 8);
                    for (int round = 0; round < 50; round++)
                        vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_GC, "round %d", round);
                });
            for (std::thread &thread : threads)
                thread.join();
            CHILD_CHECK(delivered.load() == 8 * 50);
            CHILD_CHECK(printed == "Unknown trace flag: bogus\n"); // set-up ran exactly once
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The mask and the level must both allow a message: the first trace passes the level but its
// category is not in the mask. Of the two that get through, debug reaches the unified log as the
// default type and critical as an error, and the text carries the domain and level name in front.
TEST_F(TraceChild, LevelAndMaskFromEnvironment) {
    EXPECT_EXIT(
        {
            prepare_child("asm,type", "debug");
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "not wanted");
            CHILD_CHECK(sink_entries.empty());
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE, "loading %s", "X");
            CHILD_CHECK(sink_entries.size() == 1);
            CHILD_CHECK(sink_entries[0].type == OS_LOG_TYPE_DEFAULT);
            CHILD_CHECK(sink_entries[0].message == "Vorn: debug: loading X");
            vorn_trace(G_LOG_LEVEL_CRITICAL, VORN_TRACE_ASM, "bad %d", 7);
            CHILD_CHECK(sink_entries.size() == 2);
            CHILD_CHECK(sink_entries[1].type == OS_LOG_TYPE_ERROR);
            CHILD_CHECK(sink_entries[1].message == "Vorn: critical: bad 7");
            CHILD_CHECK(vorn_internal_current_mask == (VORN_TRACE_ASM | VORN_TRACE_TYPE));
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Parsing stops at the first unknown word and reports the rest of the text from there. The valid
// name after it is therefore not applied, and the type trace below is dropped, while the bit for
// asm, read earlier, stays.
TEST_F(TraceChild, UnknownFlagKeepsEarlierWords) {
    EXPECT_EXIT(
        {
            prepare_child("asm,bogus,type", "debug");
            vorn_trace_init();
            CHILD_CHECK(printed == "Unknown trace flag: bogus,type\n");
            CHILD_CHECK(vorn_internal_current_mask == VORN_TRACE_ASM);
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_TYPE, "type");
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "asm");
            CHILD_CHECK(sink_entries.size() == 1 && sink_entries[0].message == "Vorn: debug: asm");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no mask bits even an error trace is dropped, and it does not abort the process either, so
// the child reaches exit(0).
TEST_F(TraceChild, EmptyMaskDisablesEverything) {
    EXPECT_EXIT(
        {
            prepare_child("", "debug");
            vorn_trace_init();
            CHILD_CHECK(vorn_internal_current_mask == 0);
            CHILD_CHECK(printed.empty());
            vorn_trace(G_LOG_LEVEL_ERROR, VORN_TRACE_ALL, "never");
            CHILD_CHECK(sink_entries.empty());
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The name becomes part of the test name, where only letters, digits and underscores are allowed
// and duplicates are refused. It is kept apart from the value because the value may be empty.
struct LevelCase {
    const char *name;
    const char *value;
    int32_t level;
    const char *printed;
};

class TraceLevel : public ::testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Set-up happens once per process, so each value needs its own child. A value that is not
// recognised leaves the level at error (4) and is reported in full; an empty one does the same
// silently.
TEST_P(TraceLevel, ParsedExactlyOrReported) {
    const LevelCase &c = GetParam();
    EXPECT_EXIT(
        {
            prepare_child(nullptr, c.value);
            vorn_trace_init();
            CHILD_CHECK(vorn_internal_current_level == c.level);
            CHILD_CHECK(printed == c.printed);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The upper-case row shows that matching is case-sensitive, and the debugx row that the whole word
// must match, not just its beginning.
INSTANTIATE_TEST_SUITE_P(Table, TraceLevel,
                         ::testing::Values(LevelCase{"error", "error", 4, ""}, LevelCase{"critical", "critical", 8, ""},
                                           LevelCase{"warning", "warning", 16, ""}, LevelCase{"message", "message", 32, ""},
                                           LevelCase{"info", "info", 64, ""}, LevelCase{"debug", "debug", 128, ""},
                                           LevelCase{"verbose", "verbose", 4, "Unknown trace loglevel: verbose\n"},
                                           LevelCase{"upper_case", "DEBUG", 4, "Unknown trace loglevel: DEBUG\n"},
                                           LevelCase{"prefix", "debugx", 4, "Unknown trace loglevel: debugx\n"},
                                           LevelCase{"empty", "", 4, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// The mask is 20000 * 5 = 100000 characters of repeated names and empty words, ended by one
// unknown word. Repeats set the same bit again and empty words are skipped. The level is reported
// at its full length, so the message must not be cut to a fixed buffer, and the mask report comes
// before the level report.
TEST_F(TraceChild, HugeMalformedValuesAreReportedNotFatal) {
    EXPECT_EXIT(
        {
            std::string mask;
            for (int i = 0; i < 20000; i++)
                mask += "asm,,";
            mask += "x";
            std::string level(100000, 'z');
            prepare_child(mask.c_str(), level.c_str());
            vorn_trace_init();
            CHILD_CHECK(vorn_internal_current_mask == VORN_TRACE_ASM);
            CHILD_CHECK(printed == "Unknown trace flag: x\nUnknown trace loglevel: " + level + "\n");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// No capture is installed, because EXPECT_EXIT matches the pattern against the child's standard
// error. The exit(0) is reached only if the trace fails to abort, and then the signal check fails.
TEST_F(TraceChild, ErrorTraceIsWrittenThenAborts) {
    EXPECT_EXIT(
        {
            unsetenv("VORN_LOG_MASK");
            unsetenv("VORN_LOG_LEVEL");
            vorn_trace(G_LOG_LEVEL_ERROR, VORN_TRACE_ASM, "fatal %s", "thing");
            exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "Vorn: error: fatal thing");
}

// Foundation messages are not filtered by the trace level: it is at its default of error, yet a
// warning and a message both arrive. A null domain drops the prefix together with its colon.
TEST_F(TraceChild, FoundationLogReachesTheSink) {
    EXPECT_EXIT(
        {
            prepare_child(nullptr, nullptr);
            vorn_trace_init();
            vorneg_g_log("Dom", G_LOG_LEVEL_WARNING, "careful %d", 3);
            vorneg_g_log(nullptr, G_LOG_LEVEL_MESSAGE, "plain");
            CHILD_CHECK(sink_entries.size() == 2);
            CHILD_CHECK(sink_entries[0].message == "Dom: warning: careful 3");
            CHILD_CHECK(sink_entries[1].message == "message: plain");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The texts are copied because the handler's pointers are not kept. The user data stays a bare
// pointer, as the tests compare only its identity.
struct HostCall {
    std::string domain, level, message;
    int32_t fatal;
    void *user_data;
};
// Two lists, one per handler, so a message that still reaches a replaced handler can be told from
// one that reaches the new one.
std::vector<HostCall> host_calls;
std::vector<HostCall> other_calls;

// A string cannot be built from a null pointer, so a missing domain is recorded as a visible
// marker instead.
void host_log(const char *domain, const char *level, const char *message, int32_t fatal, void *user_data) {
    host_calls.push_back({domain ? domain : "<null>", level, message, fatal, user_data});
}
void other_log(const char *domain, const char *level, const char *message, int32_t fatal, void *user_data) {
    other_calls.push_back({domain ? domain : "<null>", level, message, fatal, user_data});
}

// The parameter is the value of the header variable, with null meaning unset.
class TraceHost : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// With a handler installed, the sink gets nothing and an error no longer ends the process: the
// handler is told through the fatal flag and the code goes on, which is why a fourth call can
// follow the third. The header setting must not alter the message the handler receives, so the
// same checks run for each of its values.
TEST_P(TraceHost, HandlerGetsTraceAndFoundationMessages) {
    const char *header = GetParam();
    EXPECT_EXIT(
        {
            prepare_child("all", "debug", header);
            int marker = 0;
            vorn_trace_set_log_handler(host_log, &marker);
            vorneg_g_log(nullptr, G_LOG_LEVEL_WARNING, "careful");
            vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_GC, "info %d", 5);
            vorn_trace(G_LOG_LEVEL_ERROR, VORN_TRACE_GC, "trace error");
            vorneg_g_log("Dom", G_LOG_LEVEL_ERROR, "foundation error");
            CHILD_CHECK(sink_entries.empty());
            CHILD_CHECK(host_calls.size() == 4);
            const HostCall &warning = host_calls[0];
            CHILD_CHECK(warning.domain == "<null>" && warning.level == "warning" && warning.message == "careful");
            CHILD_CHECK(warning.fatal == 0 && warning.user_data == &marker);
            CHILD_CHECK(host_calls[1].domain == "Vorn" && host_calls[1].level == "info" && host_calls[1].fatal == 0);
            CHILD_CHECK(host_calls[1].message == "info 5");
            CHILD_CHECK(host_calls[2].domain == "Vorn" && host_calls[2].level == "error" && host_calls[2].fatal != 0);
            CHILD_CHECK(host_calls[3].domain == "Dom" && host_calls[3].level == "error" && host_calls[3].fatal != 0);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Tests the pointer before reading through it, since the unset case is null; the names come out as
// unset, empty and set.
INSTANTIATE_TEST_SUITE_P(Header, TraceHost, ::testing::Values(nullptr, "", "1"),
                         [](const auto &info) { return std::string(info.param ? (*info.param ? "set" : "empty") : "unset"); });

// There is one handler slot shared by both sources: the second registration takes over trace and
// foundation messages alike, and the first handler gets neither.
TEST_F(TraceChild, NewHandlerReplacesPreviousOne) {
    EXPECT_EXIT(
        {
            prepare_child("all", "debug");
            vorn_trace_set_log_handler(host_log, nullptr);
            vorn_trace_set_log_handler(other_log, nullptr);
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "to the second");
            vorneg_g_log(nullptr, G_LOG_LEVEL_DEBUG, "also second");
            CHILD_CHECK(host_calls.empty());
            CHILD_CHECK(other_calls.size() == 2);
            CHILD_CHECK(other_calls[0].message == "to the second" && other_calls[1].message == "also second");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

std::vector<std::pair<std::string, bool>> print_calls;
// One function serves both registrations, so the flag alone tells standard output from standard
// error.
void host_print(const char *text, bool is_stdout) { print_calls.emplace_back(text, is_stdout); }

// The handlers receive the text already formatted and with no line break added: "out %d" with 1
// arrives as exactly "out 1".
TEST_F(TraceChild, PrintHandlersTellStandardFromError) {
    EXPECT_EXIT(
        {
            prepare_child(nullptr, nullptr);
            vorn_trace_set_print_handler(host_print);
            vorn_trace_set_printerr_handler(host_print);
            vorneg_g_print("out %d", 1);
            vorneg_g_printerr("err %d", 2);
            CHILD_CHECK(print_calls.size() == 2);
            CHILD_CHECK(print_calls[0] == std::make_pair(std::string("out 1"), true));
            CHILD_CHECK(print_calls[1] == std::make_pair(std::string("err 2"), false));
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A null callback must stop at the registration, and the pattern only asks that the failure text
// name the argument.
TEST(TraceDeathTest, NullCallbacksAreFatal) {
    EXPECT_DEATH(vorn_trace_set_log_handler(nullptr, nullptr), "callback");
    EXPECT_DEATH(vorn_trace_set_print_handler(nullptr), "callback");
    EXPECT_DEATH(vorn_trace_set_printerr_handler(nullptr), "callback");
}

// The mask parser itself needs no set-up; the current mask is restored afterwards.
TEST(TraceMask, ParsesNamesInTableOrder) {
    struct Case {
        const char *text;
        uint32_t mask;
        const char *printed;
    };
    // The longer io-layer-process must not be taken for its prefix io-layer: it gives the single
    // bit 0x200, while io-layer gives 0xfe00, a group of seven bits that includes it. In the row
    // with io-layer-processX, type keeps its 0x2 but the asm after the unknown word adds nothing.
    const Case cases[] = {
        {"asm", 0x1, ""},
        {"asm,type", 0x3, ""},
        {",,gc,,", 0x8, ""},
        {"io-layer-process", 0x200, ""},
        {"io-layer", 0xfe00, ""},
        {"io-selector,io-threadpool", 0x100, ""},
        {"w32handle,io-layer-handle", 0x8000, ""},
        {"metadata-update,diagnostics,qcall,tiered,profiler,tailcall", 0x3f0000, ""},
        {"all", 0xffffffff, ""},
        {"", 0, ""},
        {"asmx", 0, "Unknown trace flag: asmx\n"},
        {"type,io-layer-processX,asm", 0x2, "Unknown trace flag: io-layer-processX,asm\n"},
        {"ASM", 0, "Unknown trace flag: ASM\n"},
    };
    uint32_t saved_mask = vorn_internal_current_mask;
    // This test runs in the main process, so the previous handler is kept here and put back at the
    // end for the tests that follow.
    GPrintFunc saved_print = vorneg_set_print_handler(capture_print);
    for (const Case &c : cases) {
        printed.clear();
        // Starting from a mask that matches no expected result shows that parsing replaces the old
        // bits instead of adding to them.
        vorn_internal_current_mask = 0x12345;
        vorn_trace_set_mask_string(c.text);
        EXPECT_EQ(vorn_internal_current_mask, c.mask) << c.text;
        EXPECT_EQ(printed, c.printed) << c.text;
    }
    vorn_internal_current_mask = 0x12345;
    // Null leaves the mask as it is, in contrast to the empty string in the table, which sets it
    // to 0.
    vorn_trace_set_mask_string(nullptr);
    EXPECT_EQ(vorn_internal_current_mask, 0x12345u);
    vorneg_set_print_handler(saved_print);
    vorn_internal_current_mask = saved_mask;
}

}  // namespace

// Batched builds compile the next file in the same scope.
#undef CHILD_CHECK
