// VORN_DEBUG options and optimisation flags: every accepted name sets its own word, deprecated
// names print their notice without a line end, rejected elements end the process (in a child)
// with both diagnostics, and optimisation lists combine with the processor's answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/runtime/debug-options.h"
#include "engine/compile/optimization-flags.h"
#include "engine/startup/startup-test-support.h"
#include "metadata/class/class-services.h"
#include "vm/threads/threads.h"

namespace {

// A death-test pattern matching exactly text.
std::string exactly(const std::string &text)
{
    // The anchors at both ends make the match cover the whole of the child's stderr, so extra
    // output before or after the text fails the test.
    std::string pattern = "^";
    for (char c : text) {
        if (strchr(".[]()*+?{}|^$\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Drops the leading ^ and keeps the $, so other output may come before the text but none after it.
std::string ending_with(const std::string &text) { return exactly(text).substr(1); }

// Reads the record as a plain array of 32-bit words, which lets tests name an option by position.
// The index must be below VORN_DEBUG_OPTIONS_WORDS.
int32_t word(size_t index) { return reinterpret_cast<const int32_t *>(&mini_debug_options)[index]; }

class DebugOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options act on process-wide state: the record itself and the settings that
        // startup_test::reset restores. Both are renewed so that no test sees what an earlier one
        // set.
        mini_debug_options = VornDebugOptions{};
        startup_test::reset();
    }
    // Checks the whole record, so an option that also touches a neighbouring word is caught.
    // Passing VORN_DEBUG_OPTIONS_WORDS matches no index and therefore asserts that all words are
    // zero.
    void expect_only_word_set(size_t index)
    {
        for (size_t i = 0; i < VORN_DEBUG_OPTIONS_WORDS; i++)
            EXPECT_EQ(word(i), i == index ? 1 : 0) << "word " << i;
    }
};

struct NamedWord {
    const char *name;
    size_t word;
};

// Word numbers follow the layout of the record, so moving a field means changing this table. Two
// names share word 8, and words 30 and 31 belong to aot-skip, which has its own test.
const NamedWord accepted_names[] = {
    {"handle-sigint", 0}, {"keep-delegates", 1}, {"reverse-pinvoke-exceptions", 2},
    {"collect-pagefault-stats", 3}, {"break-on-unverified", 4}, {"casts", 5}, {"no-gdb-backtrace", 7},
    {"suspend-on-native-crash", 8}, {"suspend-on-sigsegv", 8}, {"suspend-on-exception", 9},
    {"suspend-on-unhandled", 10}, {"dyn-runtime-invoke", 11}, {"lldb", 12}, {"llvm-disable-inlining", 13},
    {"llvm-disable-implicit-null-checks", 14}, {"use-fallback-tls", 15}, {"gen-seq-points", 16},
    {"no-compact-seq-points", 17}, {"single-imm-size", 18}, {"explicit-null-checks", 19},
    {"init-stacks", 20}, {"soft-breakpoints", 21}, {"check-pinvoke-callconv", 24},
    {"native-debugger-break", 25}, {"disable_omit_fp", 26}, {"verbose-gdb", 27},
    {"test-tailcall-require", 28}, {"weak-memory-model", 29}, {"top-runtime-invoke-unhandled", 32},
};

TEST_F(DebugOptions, EachNameSetsOnlyItsWord)
{
    for (const NamedWord &entry : accepted_names) {
        SCOPED_TRACE(entry.name);
        // Clears the record for each name; otherwise the words set by earlier names would still be
        // 1 and the check would fail.
        mini_debug_options = VornDebugOptions{};
        ASSERT_TRUE(mini_parse_debug_option(entry.name));
        expect_only_word_set(entry.word);
    }
}

TEST_F(DebugOptions, WholeTextIsCompared)
{
    // Covers a shortened name, a lengthened one, other letter case, a leading space, and names
    // that need an "=value" part but come without it.
    const char *rejected[] = {"cast", "castsx", "CASTS", " casts", "bogus", "no-verbose-gdb",
                              "llvm_disable_inlining", "thread-dump-dir", "aot-skip", "partial-sharing2"};
    for (const char *option : rejected) {
        SCOPED_TRACE(option);
        EXPECT_FALSE(mini_parse_debug_option(option));
        expect_only_word_set(VORN_DEBUG_OPTIONS_WORDS);
    }
}

TEST_F(DebugOptions, DeprecatedNamesPrintWithoutLineEnd)
{
    // These names are accepted, so the parser returns true, yet they leave the record as it was.
    const char *deprecated[] = {"dont-free-domains", "gdb", "gen-compact-seq-points", "debug-domain-unload"};
    for (const char *option : deprecated) {
        SCOPED_TRACE(option);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(mini_parse_debug_option(option));
        // The expected text stops at the full stop with no newline, so a following message
        // continues on the same line.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("VORN_DEBUG=") + option + " is deprecated.");
        expect_only_word_set(VORN_DEBUG_OPTIONS_WORDS);
    }
}

TEST_F(DebugOptions, EmptyElementsAreAccepted)
{
    EXPECT_TRUE(mini_parse_debug_option(""));
    mini_parse_debug_env(",,");
    // The empty elements around casts are skipped, and casts alone takes effect, setting word 5.
    mini_parse_debug_env(",casts,,");
    expect_only_word_set(5);
}

TEST_F(DebugOptions, MemoryModelFollowsTheLastOption)
{
    // The first list sets the word to 1 and then back to 0. The second runs without a reset and
    // ends at 1, so the order within a list decides, not the state before it.
    mini_parse_debug_env("weak-memory-model,qzr-memory-model");
    EXPECT_EQ(mini_debug_options.weak_memory_model, 0);
    mini_parse_debug_env("qzr-memory-model,weak-memory-model");
    EXPECT_EQ(mini_debug_options.weak_memory_model, 1);
}

struct AotSkipCase {
    const char *option;
    int32_t index;
};

TEST_F(DebugOptions, AotSkipReadsADecimalNumber)
{
    // Word 30 records that the option was given and word 31 its number. Digits are read up to the
    // first other character, so "7abc" gives 7 and "x" gives 0. 4294967297 is 2 to the power 32
    // plus 1: cutting it to 32 bits would give 1, but the result is held at INT32_MAX.
    const AotSkipCase cases[] = {
        {"aot-skip=", 0}, {"aot-skip=x", 0}, {"aot-skip=12", 12}, {"aot-skip=7abc", 7}, {"aot-skip=-3", -3},
        {"aot-skip=99999999999999999999999", INT32_MAX}, {"aot-skip=-99999999999999999999", INT32_MIN},
        {"aot-skip=4294967297", INT32_MAX},
    };
    for (const AotSkipCase &c : cases) {
        SCOPED_TRACE(c.option);
        mini_debug_options = VornDebugOptions{};
        ASSERT_TRUE(mini_parse_debug_option(c.option));
        EXPECT_EQ(word(30), 1);
        EXPECT_EQ(word(31), c.index);
    }
}

TEST_F(DebugOptions, OptionsOutsideTheRecord)
{
    EXPECT_TRUE(mini_parse_debug_option("partial-sharing"));
    EXPECT_TRUE(startup_test::partial_sharing());
    EXPECT_TRUE(mini_parse_debug_option("align-small-structs"));
    EXPECT_EQ(vorn_align_small_structs, 1);
    EXPECT_TRUE(mini_parse_debug_option("thread-dump-dir="));
    // An option with nothing after the equals sign stores an empty directory name, which differs
    // from the null that reset leaves.
    ASSERT_NE(vorn_threads_get_thread_dump_dir(), nullptr);
    EXPECT_STREQ(vorn_threads_get_thread_dump_dir(), "");
    EXPECT_TRUE(mini_parse_debug_option("thread-dump-dir=/tmp/dumps"));
    EXPECT_STREQ(vorn_threads_get_thread_dump_dir(), "/tmp/dumps");
    // The options above changed settings kept elsewhere, so the record must still be all zero.
    expect_only_word_set(VORN_DEBUG_OPTIONS_WORDS);
}

TEST_F(DebugOptions, AccessorsReturnTheRecord)
{
    EXPECT_EQ(mini_get_debug_options(), &mini_debug_options);
    EXPECT_EQ(get_mini_debug_options(), &mini_debug_options);
}

// Compared character for character through exactly, so a change to the program's option list, its
// order or its punctuation has to be repeated here.
const char available_options[] =
    "Available options: 'handle-sigint', 'keep-delegates', 'reverse-pinvoke-exceptions', 'collect-pagefault-stats', "
    "'break-on-unverified', 'no-gdb-backtrace', 'suspend-on-native-crash', 'suspend-on-sigsegv', "
    "'suspend-on-exception', 'suspend-on-unhandled', 'dont-free-domains', 'dyn-runtime-invoke', 'gdb', "
    "'explicit-null-checks', 'gen-seq-points', 'no-compact-seq-points', 'single-imm-size', 'init-stacks', 'casts', "
    "'soft-breakpoints', 'check-pinvoke-callconv', 'use-fallback-tls', 'debug-domain-unload', 'partial-sharing', "
    "'align-small-structs', 'native-debugger-break', 'thread-dump-dir=DIR', 'no-verbose-gdb', "
    "'llvm_disable_inlining', 'llvm-disable-self-init', 'llvm-disable-implicit-null-checks', 'weak-memory-model'.\n";

// In the child: applies the list, then reports on stderr whether "casts" was applied before
// the rejected element ended it (it never reaches the report when the list is rejected).
void parse_then_report(const char *list)
{
    mini_parse_debug_env(list);
    // Written without a newline, as exactly ends its pattern right after the text.
    fprintf(stderr, "survived casts=%d", mini_debug_options.casts);
    exit(0);
}

TEST_F(DebugOptions, RejectedElementEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both diagnostics are expected in this order: the line naming the rejected element, then the
    // list of options. The pattern is anchored, so a "survived" report would fail it too.
    std::string expected = std::string("Invalid option for the VORN_DEBUG env variable: bogus\n") + available_options;
    EXPECT_EXIT(parse_then_report("casts,bogus"), ::testing::ExitedWithCode(1),
                exactly(expected));
    // The accepted list goes through casts, an empty element and the deprecated gdb. The notice
    // has no line end, so the report follows it directly.
    EXPECT_EXIT(parse_then_report("casts,,gdb"), ::testing::ExitedWithCode(0),
                exactly("VORN_DEBUG=gdb is deprecated.survived casts=1"));
}

TEST_F(DebugOptions, RejectedElementLeavesEarlierOptionsApplied)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        // A rejected element exits; watch the record from an exit handler.
        atexit([] { fprintf(stderr, "casts=%d weak=%d", mini_debug_options.casts,
                            mini_debug_options.weak_memory_model); });
        // The handler is registered first because the parser exits from inside this call. It can
        // still read the record, since exit runs handlers before the process ends.
        mini_parse_debug_env("casts,weak-memory-model,nope,handle-sigint");
    };
    // The parser's own diagnostics are already on stderr when the handler runs, so only the end of
    // the output is compared.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(1), ending_with("casts=1 weak=1"));
}

class OptFlags : public ::testing::Test {
protected:
    void SetUp() override { startup_test::reset(); }
};

TEST_F(OptFlags, NameTableInBitOrder)
{
    // The position in this array is the bit number: "cmov" at index 8 stands for 1 << 8.
    // Reordering it without the flag definitions breaks the checks below.
    const char *names[] = {"peephole", "branch", "inline", "cfold", "consprop", "copyprop", "deadce", "linears",
                           "cmov", "shared", "sched", "intrins", "tailc", "loop", "fcmov", "leaf", "aot",
                           "precomp", "abcrem", "ssapre", "exception", "ssa", "float32", "sse2", "gsharedvt",
                           "gshared", "simd", "unsafe", "alias-analysis", "aggressive-inlining"};
    static_assert(sizeof(names) / sizeof(names[0]) == VORN_OPT_COUNT);
    for (int bit = 0; bit < VORN_OPT_COUNT; bit++) {
        SCOPED_TRACE(names[bit]);
        EXPECT_STREQ(vorn_opt_name(bit), names[bit]);
        // Starting from zero, a name yields just its own bit; starting from all ones, the name
        // with a minus clears just that bit.
        EXPECT_EQ(parse_optimizations(0, names[bit], false), 1u << bit);
        EXPECT_EQ(parse_optimizations(~0u, (std::string("-") + names[bit]).c_str(), false), ~(1u << bit));
    }
    EXPECT_STREQ(vorn_opt_description(0), "Peephole postpass");
    EXPECT_STREQ(vorn_opt_description(29), "Aggressive Inlining");
    EXPECT_EQ(vorn_opt_name(VORN_OPT_COUNT), nullptr);
}

TEST_F(OptFlags, DefaultAddsTheProcessorsMoves)
{
    // No processor is chosen for the first two checks, so they use what detection reports and need
    // a machine with both conditional moves.
    EXPECT_EQ(vorn_parse_default_optimizations(nullptr), VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_CMOV | VORN_OPT_FCMOV);
    // In the name table cmov is bit 8 and fcmov bit 14, together 0x4100, so without them this
    // value would be 0x165128FF.
    EXPECT_EQ(vorn_parse_default_optimizations(nullptr), 0x165169FFu);
    startup_test::set_cpu(true, false);
    EXPECT_EQ(vorn_parse_default_optimizations(nullptr), VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_FCMOV);
    startup_test::set_cpu(false, false);
    EXPECT_EQ(vorn_parse_default_optimizations(nullptr), VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_CMOV & ~VORN_OPT_FCMOV);
}

struct ListCase {
    const char *list;
    bool has_cmov;
    uint32_t expected;
};

TEST_F(OptFlags, ListsCombineInOrder)
{
    // A term starting with "all" counts as all, so "allx" and "-allfoo" work. Terms apply from
    // left to right: "-all,inline" clears the defaults and then adds one bit. Naming cmov outright
    // keeps it even on a processor without it, while "all" leaves it out there.
    const ListCase cases[] = {
        {"-all,inline", true, VORN_OPT_INLINE},
        {"all", true, VORN_OPT_ALL_MASK},
        {"allx", true, VORN_OPT_ALL_MASK},
        {"all,precomp", true, VORN_OPT_ALL_MASK | VORN_OPT_PRECOMP},
        {"all", false, VORN_OPT_ALL_MASK & ~VORN_OPT_CMOV & ~VORN_OPT_FCMOV},
        {"cmov,fcmov", false, VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_CMOV | VORN_OPT_FCMOV},
        {"-inline,-cmov", true, (VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_FCMOV) & ~VORN_OPT_INLINE & ~VORN_OPT_CMOV},
        {"-allfoo,aot", true, VORN_OPT_AOT},
    };
    // The clear bits are 17, 24 and 27, which the name table gives as precomp, gsharedvt and
    // unsafe. That is why "all,precomp" differs from "all".
    EXPECT_EQ(VORN_OPT_ALL_MASK, 0xF6FDFFFFu);
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.list);
        // The second flag stays true even when has_cmov is false, yet the "all" row expects both
        // bits gone: fcmov is not used without cmov.
        startup_test::set_cpu(c.has_cmov, true);
        EXPECT_EQ(vorn_parse_default_optimizations(c.list), c.expected);
    }
}

TEST_F(OptFlags, UnknownNameEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The valid name before foo prints nothing, so the single message is the whole output.
    EXPECT_EXIT(vorn_parse_default_optimizations("inline,foo"), ::testing::ExitedWithCode(1),
                exactly("Invalid optimization name `foo'\n"));
    // "-al" is too short to count as all, and the message names it without its minus sign.
    EXPECT_EXIT(vorn_parse_default_optimizations("-al"), ::testing::ExitedWithCode(1),
                exactly("Invalid optimization name `al'\n"));
}

}  // namespace
