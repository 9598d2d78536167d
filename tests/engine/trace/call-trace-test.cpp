// Call tracing: the filter's operations over a few classes (the last matching one decides), the
// parser's refusals, the printers on synthetic call contexts, the SIGUSR2 toggle, dispatch's
// exception line, and `vorn --trace=` on a whole program, whose enter and leave lines must pair
// up and nest.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "jit/front/jit-profiler.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "trace-engine.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

// LeakSanitizer finds this function by its unmangled name, so it needs C linkage and has to stay
// outside the anonymous namespace below.
extern "C" const char *__lsan_default_suppressions() { return VORN_TEST_START_UP_LEAKS; }

namespace {

using trace_test::fixture_class;
using trace_test::fixture_image;
using trace_test::fixture_method;

VornMethod *corlib_method(const char *klass, const char *name, int params)
{
    // Called for its effect alone, ahead of the corlib lookup that follows. A missing class gives
    // null here, which the callers check before use.
    fixture_image();
    VornClass *owner = vorn_class_from_name(vorn_get_corlib(), "System", klass);
    return owner ? vorn_class_get_method_from_name(owner, name, params) : nullptr;
}

// The four answers are in the same order as the methods array of the test below.
struct FilterCase {
    const char *text;
    bool object_to_string, string_length, widget_five, gadget_run;
};

TEST(CallTraceFilter, LastMatchingTermDecides)
{
    VornMethod *methods[] = {corlib_method("Object", "ToString", 0), corlib_method("String", "get_Length", 0),
                             fixture_method("Alpha", "Widget", "Five", 0), fixture_method("Beta", "Gadget", "Run", 1)};
    for (VornMethod *m : methods)
        ASSERT_NE(m, nullptr);
    // In "all,-N:System" a System method matches both terms and the later one excludes it, while
    // Widget.Five matches only all. Swapping the terms lets all win everywhere.
    // "N:Alpha,-M:Alpha.Widget:Five" selects nothing here, because Five is removed again and the
    // other three never matched. An E: term selects no methods.
    const FilterCase cases[] = {
        {"all,-N:System", false, false, true, true},
        {"-N:System,all", true, true, true, true},
        {"T:Alpha.Widget", false, false, true, false},
        {"N:Beta", false, false, false, true},
        {"TraceFixture", false, false, true, true},
        {"M:Alpha.Widget:Five", false, false, true, false},
        {"all,-T:Alpha.Widget,T:Alpha.Widget", true, true, true, true},
        {"N:Alpha,-M:Alpha.Widget:Five", false, false, false, false},
        {"program", false, false, false, false},
        {"E:all", false, false, false, false},
    };
    for (const FilterCase &c : cases) {
        VornCallSpec filter;
        char *bad = nullptr;
        ASSERT_TRUE(vorn_callspec_parse(c.text, &filter, &bad)) << c.text;
        bool expected[] = {c.object_to_string, c.string_length, c.widget_five, c.gadget_run};
        for (size_t i = 0; i < 4; i++)
            EXPECT_EQ(vorn_callspec_eval(methods[i], &filter), expected[i]) << c.text << " method " << i;
        // Each successful parse is paired with a cleanup before the next filter is built.
        vorn_callspec_cleanup(&filter);
    }
}

TEST(CallTraceFilter, ProgramTermMatchesTheSetAssemblyOnly)
{
    VornCallSpec filter;
    char *bad = nullptr;
    ASSERT_TRUE(vorn_callspec_parse("program", &filter, &bad));
    VornMethod *five = fixture_method("Alpha", "Widget", "Five", 0);
    EXPECT_FALSE(vorn_callspec_eval(five, &filter));
    // The assembly is set after parsing and the same filter now matches, so the program term looks
    // at this field when it is evaluated, not when it is parsed.
    filter.assembly = fixture_image()->assembly;
    EXPECT_TRUE(vorn_callspec_eval(five, &filter));
    EXPECT_FALSE(vorn_callspec_eval(corlib_method("Object", "ToString", 0), &filter));
    vorn_callspec_cleanup(&filter);
}

TEST(CallTraceFilter, ExceptionTerms)
{
    fixture_image();
    VornClass *invalid = vorn_class_from_name(vorn_get_corlib(), "System", "InvalidOperationException");
    VornClass *exception = vorn_class_from_name(vorn_get_corlib(), "System", "Exception");
    ASSERT_NE(invalid, nullptr);
    ASSERT_NE(exception, nullptr);
    struct Case {
        const char *text;
        // E: terms compare the class itself, not its bases: InvalidOperationException derives from
        // Exception, yet "-E:System.Exception" leaves it selected. A plain "all" covers methods
        // and selects no exceptions.
        bool invalid, exception;
    } cases[] = {
        {"E:all", true, true},
        {"E:System.InvalidOperationException", true, false},
        {"E:all,-E:System.Exception", true, false},
        {"all", false, false},
    };
    for (const Case &c : cases) {
        VornCallSpec filter;
        char *bad = nullptr;
        ASSERT_TRUE(vorn_callspec_parse(c.text, &filter, &bad)) << c.text;
        EXPECT_EQ(vorn_callspec_eval_exception(invalid, &filter), c.invalid) << c.text;
        EXPECT_EQ(vorn_callspec_eval_exception(exception, &filter), c.exception) << c.text;
        // A null class is refused under each of these filters, even "E:all".
        EXPECT_FALSE(vorn_callspec_eval_exception(nullptr, &filter)) << c.text;
        vorn_callspec_cleanup(&filter);
    }
}

TEST(CallTraceFilter, MalformedTermsAreRefusedByName)
{
    fixture_image();
    struct Case {
        const char *text, *bad;
    } cases[] = {{"", ""}, {"T:", "T:"}, {"all,E:", "E:"}, {"X:y", "X:y"}, {"-", "-"},
                 {"all,,program", ""}, {"M:nocolon", "M:nocolon"}, {"T:Alpha.", "T:Alpha."}};
    for (const Case &c : cases) {
        VornCallSpec filter;
        char *bad = nullptr;
        EXPECT_FALSE(vorn_callspec_parse(c.text, &filter, &bad)) << c.text;
        ASSERT_NE(bad, nullptr) << c.text;
        EXPECT_STREQ(bad, c.bad) << c.text;
        // The operations are dropped on failure, including the all that was read before the bad
        // term, so no cleanup call is needed here.
        EXPECT_EQ(filter.op_count, 0);
        // The caller owns the text of the refused term and releases it with the library's own free
        // function.
        vorneg_g_free(bad);
    }
}

// A call context as compiled code builds it, over values the test owns.
struct SyntheticContext {
    VornProfilerCallContext record{};
    std::vector<void *> args;
    // addresses holds the address of each argument, not its value, and result is the address of
    // the returned value or null.
    SyntheticContext(VornMethod *method, std::vector<void *> addresses, void *result = nullptr)
        : args(std::move(addresses))
    {
        record.method = method;
        // Points into the vector's storage, so the context has to stay in place, and the values it
        // refers to alive, while a printer uses it.
        record.args = args.data();
        record.return_value = result;
    }
};

std::string printed(void (*print)(VornMethod *, VornJitInfo *, void *), VornMethod *method, void *context)
{
    testing::internal::CaptureStdout();
    // No jit info is passed. The lines printed this way carry ":u", while those from compiled code
    // in the later tests carry ":c".
    print(method, nullptr, context);
    return testing::internal::GetCapturedStdout();
}

// The line after its "[thread: seconds level] " prefix.
std::string body(const std::string &line)
{
    // Thread and time change from run to run, so the prefix is checked for shape and then cut off,
    // leaving text that can be compared exactly. The level may be negative.
    static const std::regex prefix(R"(^\[0x[0-9a-f]+: [0-9]+\.[0-9]{5} -?[0-9]+\] )");
    EXPECT_TRUE(std::regex_search(line, prefix)) << line;
    return std::regex_replace(line, prefix, "");
}

TEST(CallTracePrinters, ArgumentsAndResults)
{
    VornMethod *pair = fixture_method("Alpha", "Widget", "Pair", 3);
    VornMethod *five = fixture_method("Alpha", "Widget", "Five", 0);
    VornMethod *wide = fixture_method("Alpha", "Widget", "Long", 0);
    VornMethod *nothing = fixture_method("Alpha", "Widget", "Nothing", 2);
    ASSERT_TRUE(pair && five && wide && nothing);
    int32_t a = 1, b = 2, c = 3;
    // A by-reference argument needs one more step: its slot holds the address of b, and the
    // context holds the address of that slot.
    int32_t *b_address = &b;
    SyntheticContext pair_context(pair, {&a, &b_address, &c});
    char byref[64];
    snprintf(byref, sizeof byref, "[BYREF:%p]", static_cast<void *>(&b));
    EXPECT_EQ(body(printed(vorn_trace_enter_method, pair, &pair_context.record)),
              std::string("ENTER:u Alpha.Widget:Pair (int,int&,int)(1, ") + byref + ")\n");
    // The context has no return address although the method returns a value, so the printer says
    // so instead of reading through null.
    EXPECT_EQ(body(printed(vorn_trace_leave_method, pair, &pair_context.record)),
              "LEAVE:u Alpha.Widget:Pair (int,int&,int)(result unknown\n");

    int32_t five_value = 5;
    SyntheticContext five_context(five, {}, &five_value);
    EXPECT_EQ(body(printed(vorn_trace_leave_method, five, &five_context.record)), "LEAVE:u Alpha.Widget:Five ()(result=5\n");
    // The hexadecimal digits are padded with spaces to 16 places: 1122334455 has ten digits, so
    // six spaces come before it.
    int64_t long_value = 0x1122334455;
    SyntheticContext long_context(wide, {}, &long_value);
    EXPECT_EQ(body(printed(vorn_trace_leave_method, wide, &long_context.record)),
              "LEAVE:u Alpha.Widget:Long ()(lresult=0x      1122334455\n");
}

TEST(CallTracePrinters, ObjectsStringsAndVoid)
{
    VornMethod *nothing = fixture_method("Alpha", "Widget", "Nothing", 2);
    ASSERT_NE(nothing, nullptr);
    VornError error;
    error_init(&error);
    VornString *hi = vorn_string_new_checked("hi", &error);
    int32_t seven = 7;
    VornObject *boxed = vorn_value_box_checked(vorn_defaults.int32_class, &seven, &error);
    // A high surrogate without its partner has no UTF-8 form, which drives the printer to its
    // <INVALID UTF8> text.
    const uint16_t lone_surrogate[] = {0xd800};
    VornString *invalid = vorn_string_new_utf16_checked(lone_surrogate, 1, &error);
    VornString *empty = vorn_string_new_checked("", &error);
    // One error serves all four creations and is checked once, before any of the objects is used.
    ASSERT_TRUE(is_ok(&error));
    ASSERT_TRUE(hi && boxed && invalid && empty);
    struct Case {
        void *string, *object;
        std::string expected;
    };
    char text[256];
    std::vector<Case> cases;
    snprintf(text, sizeof text, "([STRING:%p:hi], [INT32:%p:7])\n", static_cast<void *>(hi), static_cast<void *>(boxed));
    cases.push_back({hi, boxed, text});
    // The null object is printed with %p, whose text for null is up to the C library, so the
    // expected line is built with the same conversion.
    snprintf(text, sizeof text, "([STRING:null], %p)\n", static_cast<void *>(nullptr));
    cases.push_back({nullptr, nullptr, text});
    snprintf(text, sizeof text, "([STRING:%p:<INVALID UTF8>], [STRING:%p:])\n", static_cast<void *>(invalid),
             static_cast<void *>(empty));
    cases.push_back({invalid, empty, text});
    for (Case &c : cases) {
        // The context takes the addresses of the two reference fields, so c must refer to the
        // element itself, which outlives the printing.
        SyntheticContext context(nothing, {&c.string, &c.object});
        EXPECT_EQ(body(printed(vorn_trace_enter_method, nothing, &context.record)),
                  "ENTER:u Alpha.Widget:Nothing (string,object)" + c.expected);
        // The method returns void, so its leave line ends right after the bracket, unlike Pair
        // above, which reports an unknown result.
        EXPECT_EQ(body(printed(vorn_trace_leave_method, nothing, &context.record)),
                  "LEAVE:u Alpha.Widget:Nothing (string,object)(\n");
    }
}

TEST(CallTracePrinters, TailCallLine)
{
    VornMethod *five = fixture_method("Alpha", "Widget", "Five", 0);
    VornMethod *run = fixture_method("Beta", "Gadget", "Run", 1);
    testing::internal::CaptureStdout();
    vorn_trace_tail_method(five, nullptr, run);
    EXPECT_EQ(body(testing::internal::GetCapturedStdout()), "TAILC:u Alpha.Widget:Five ()->Beta.Gadget:Run (int)\n");
}

TEST(CallTracePrinters, Sigusr2TogglesOutput)
{
    VornMethod *five = fixture_method("Alpha", "Widget", "Five", 0);
    int32_t value = 5;
    SyntheticContext context(five, {}, &value);
    // Output has to be on at the start, because the signal flips the state rather than setting it.
    ASSERT_TRUE(vorn_trace_is_enabled());
    // raise returns only after the handler has run, so the new state can be read at once. The
    // second raise turns output on again for the tests that follow.
    raise(SIGUSR2);
    EXPECT_FALSE(vorn_trace_is_enabled());
    EXPECT_EQ(printed(vorn_trace_leave_method, five, &context.record), "");
    raise(SIGUSR2);
    EXPECT_TRUE(vorn_trace_is_enabled());
    EXPECT_NE(printed(vorn_trace_leave_method, five, &context.record), "");
}

TEST(CallTraceCompiled, TracedMethodPrintsEnterAndLeave)
{
    VornMethod *twice = fixture_method("Alpha", "Traced", "Twice", 1);
    ASSERT_NE(twice, nullptr);
    int32_t x = 21;
    void *params[] = {&x};
    VornError error;
    error_init(&error);
    testing::internal::CaptureStdout();
    VornObject *result = vorn_runtime_invoke_checked(twice, nullptr, params, &error);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(result, nullptr);
    // The result is a boxed integer whose value lies directly after the object header; 21 doubled
    // gives 42.
    EXPECT_EQ(*reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(result) + sizeof(VornObject)), 42);
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\] ENTER:c Alpha.Traced:Twice \(int\)\(21\)\n)"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\] LEAVE:c Alpha.Traced:Twice \(int\)\(result=42\n)"))) << out;
    // Untraced methods compiled meanwhile print nothing.
    EXPECT_EQ(out.find("Widget"), std::string::npos) << out;
}

TEST(CallTraceCompiled, DispatchPrintsTheExceptionItHandles)
{
    VornMethod *throws = fixture_method("Alpha", "Widget", "Throws", 1);
    ASSERT_NE(throws, nullptr);
    int32_t x = 1;
    void *params[] = {&x};
    VornError error;
    error_init(&error);
    VornObject *thrown = nullptr;
    testing::internal::CaptureStdout();
    // The thrown object comes back through thrown, separate from error, so the test goes on and
    // can inspect the output.
    vorn_runtime_try_invoke(throws, nullptr, params, &thrown, &error);
    std::string out = testing::internal::GetCapturedStdout();
    vorn_error_cleanup(&error);
    EXPECT_NE(thrown, nullptr);
    // This line's prefix holds the thread alone, with no time or level, so body cannot be used on
    // it.
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\[0x[0-9a-f]+:\] EXCEPTION handling: System.InvalidOperationException: boom\n)")))
        << out;
}

#ifdef VORN_EXE
// The status is -1 when the command could not be started or did not exit normally; otherwise it is
// the exit code.
struct VornRun {
    int status;
    std::string out;
};

VornRun run_vorn(const std::string &arguments)
{
    // The time limit keeps a hanging program from blocking the tests. Standard error is dropped,
    // so out holds standard output alone. The arguments reach a shell unquoted.
    std::string command = std::string("timeout 60 ") + VORN_EXE + " " + arguments + " 2>/dev/null";
    VornRun run{-1, ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads to the end of the output before closing, so the program is never left waiting on a
    // full pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.out.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Checks that enter and leave lines pair up by method and nest: a leave closes the innermost open
// call, after a tail call (which closes its caller) or an exception (which may unwind callees
// without a leave line) the open calls above the leaving one are dropped; a leave's level is its
// enter's level less the frames an exception unwound before it.
void expect_nested_pairs(const std::string &out, int *pairs)
{
    // The groups are level, kind, name with parameter types, and the rest. The name stops at the
    // first closing bracket, so a tail-call line gives the caller's name.
    static const std::regex line_re(R"(^\[0x[0-9a-f]+: [0-9]+\.[0-9]{5} (-?[0-9]+)\] (ENTER|LEAVE|TAILC):c ([^(]+\([^)]*\))(.*)$)");
    struct Open {
        std::string name;
        int level;
        int unwound_before;
    };
    std::vector<Open> open;
    int unwound = 0;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        std::smatch m;
        // Other output, such as the exception lines and the program's own text, is skipped.
        if (!std::regex_match(line, m, line_re))
            continue;
        int level = std::stoi(m[1]);
        std::string name = m[3];
        if (m[2] == "ENTER") {
            // The level counts the open calls plus the frames an exception has removed so far:
            // with two calls open and one unwound earlier, the next enter is at level 3.
            EXPECT_EQ(level, static_cast<int>(open.size()) + unwound) << line;
            open.push_back({name, level, unwound});
            continue;
        }
        if (m[2] == "TAILC") {
            ASSERT_FALSE(open.empty()) << line;
            EXPECT_EQ(open.back().name, name.substr(0, name.find("->"))) << line;
            // The caller prints no leave line after a tail call, so it is closed here and not
            // counted as a pair.
            open.pop_back();
            continue;
        }
        // Calls above the leaving one ended without a leave line; each is dropped and counted,
        // since later levels still include it.
        while (!open.empty() && open.back().name != name) {
            open.pop_back();
            unwound++;
        }
        ASSERT_FALSE(open.empty()) << "leave without enter: " << line;
        // For example, A enters at 0, B enters at 1 and throws, and A catches and leaves: one
        // frame was unwound since A entered, so its leave is at level 1.
        EXPECT_EQ(level, open.back().level + unwound - open.back().unwound_before) << line;
        open.pop_back();
        (*pairs)++;
    }
    // Whatever is still open at the end had neither a leave line nor a tail call nor an outer
    // leave to close it.
    EXPECT_TRUE(open.empty());
}

TEST(CallTraceEndToEnd, TracedProgramPairsItsLinesAndStillReturns100)
{
    VornRun run = run_vorn(std::string("--trace=T:Program ") + TRACED_PROGRAM);
    // 100 is the program's own result, so this shows that tracing did not change how it ran.
    EXPECT_EQ(run.status, 100) << run.out;
    int pairs = 0;
    expect_nested_pairs(run.out, &pairs);
    // Traced methods are compiled without inlining: the constructor Main calls has its own lines.
    EXPECT_EQ(pairs, 12) << run.out;
    // These lines cover plain, string, null, boxed, by-reference and this arguments, a 64-bit
    // result, a tail call, and an exception with the clause that catches it. They are searched for
    // separately, so their order is not checked.
    for (const char *expected :
         {R"(ENTER:c Program:Add \(int,int\)\(5, 7\))",
          R"(ENTER:c Program:\.ctor \(\)\(this:0x[0-9a-f]+\[\.Program [^\]]*\]\))", R"(LEAVE:c Program:Big \(\)\(lresult=0x       123456789)",
          R"(ENTER:c Program:Length \(string\)\(\[STRING:0x[0-9a-f]+:hi\]\))",
          R"(ENTER:c Program:Length \(string\)\(\[STRING:null\]\))",
          R"(ENTER:c Program:Unbox \(object\)\(\[INT32:0x[0-9a-f]+:7\]\))",
          R"(ENTER:c Program:Store \(int,int&\)\(9, \[BYREF:0x[0-9a-f]+\]\))",
          R"(ENTER:c Program:Scaled \(int\)\(this:0x[0-9a-f]+\[\.Program [^\]]*\], 4\))",
          R"(TAILC:c Program:Forward \(int\)->Program:Add \(int,int\))",
          R"(EXCEPTION handling: System.InvalidOperationException: boom)",
          R"(EXCEPTION: catch found at clause 0 of Program:Catch \(\))"})
        EXPECT_TRUE(std::regex_search(run.out, std::regex(expected))) << expected << "\n" << run.out;
}

// An exception whose class an E: term names gets a dump of the throwing thread's stack and the
// lines of the filters pass 1 runs; other exceptions get neither.
TEST(CallTraceEndToEnd, ExceptionTermsDumpTheThreadAndTraceFilters)
{
    VornRun run = run_vorn(std::string("--trace=E:System.InvalidOperationException ") + TRACED_PROGRAM);
    EXPECT_EQ(run.status, 100) << run.out;
    // The patterns look for the thread's heading, two frames of its stack, and the filter clause
    // being run.
    for (const char *expected : {R"(\n"<unnamed thread>" tid=0x[0-9a-f]+ this=0x[0-9a-f]+ )",
                                 R"(\n  at Program\.Throw \(\))", R"(\n  at Program\.Filtered \(\))",
                                 R"(EXCEPTION running filter clause 0 in 'Program:Filtered \(\)'\.)"})
        EXPECT_TRUE(std::regex_search(run.out, std::regex(expected))) << expected << "\n" << run.out;
    // The same program throws a class this term does not name, so the dump and the filter line
    // must be missing. The line announcing the handled exception is printed all the same.
    VornRun other = run_vorn(std::string("--trace=E:System.ArgumentException ") + TRACED_PROGRAM);
    EXPECT_EQ(other.status, 100);
    EXPECT_EQ(other.out.find(" tid="), std::string::npos) << other.out;
    EXPECT_EQ(other.out.find("running filter clause"), std::string::npos) << other.out;
    EXPECT_NE(other.out.find("EXCEPTION handling: System.InvalidOperationException: boom"), std::string::npos);
}

TEST(CallTraceEndToEnd, MalformedTermIsAUsageError)
{
    for (const char *option : {"--trace=T:", "--trace=X:y", "--trace=all,,program"}) {
        VornRun run = run_vorn(std::string(option) + " " + TRACED_PROGRAM);
        // The bad term stops the run with exit code 2 instead of the program's 100, and nothing
        // reaches standard output.
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_EQ(run.out, "") << option;
    }
}
#endif

}  // namespace
