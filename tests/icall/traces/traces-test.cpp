// Stack walks and the calls built on them, from compiled code (traces.il): the walks of the
// type system seen from an internal call (frame order, IL offsets asked or not, a callback that
// stops the walk), the innermost managed method, the caller lookup from user code and under
// only core-library frames, "internal_from_name" with input it must refuse quietly, the two
// stack-trace queries and a frame's text with file information, FastCopy's refusal of negative
// ranges, FailFast in a child process, the debugger's logging under its stub, the event-pipe calls
// under the stub, and the runtime counters, read through the core library's own declaration.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/child-process.h"
#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/exceptions/exception-trace.h"
#include "eglib/gmem.h"
#include "icall/runtime/icall-event-pipe.h"
#include "icall/runtime/icall-stack-trace.h"
#include "icall/reflection/icall-type-by-name.h"
#include "icall/registry/icall.h"
#include "reflection/reflection-objects.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/image/image.h"
#include "metadata/debug/method-stack-walk.h"
#include "metadata/hooks/component-interfaces.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/icalls/array-icall-entries.h"
#include "vm/icalls/environment-icall-entries.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

namespace {

// One frame as a walk callback received it. A frame whose method pointer was null is kept with an
// empty name, so the list has as many entries, in the same order, as the walker delivered.
struct WalkedFrame {
    std::string name;
    int32_t il_offset;
    bool managed;
};

// What the probe saw of the stack it was called on.
struct ProbeRecord {
    // Default member values matter here: record_icall assigns a fresh ProbeRecord, so a field that
    // an entry leaves alone shows its default and not the result of an earlier test.
    VornMethod *last_managed = nullptr;
    // Three walks of the same stack: with IL offsets asked for, without them, and one that its
    // callback ends early.
    std::vector<WalkedFrame> with_il, without_il, until_stop;
    VornAssembly *caller = nullptr;
    // Answers for the skips 1, 1000 and -1, in that order; only the first query writes its outputs
    // into this record.
    bool frame_found[3] = {};
    VornObject *frame_method = nullptr;
    VornString *frame_file = nullptr;
    // The start value -2 differs from the -1 of a frame without an IL offset and from the 0 the
    // tests expect, so an output that was never written fails the checks.
    int32_t il_offset = -2, native_offset = -2, line = -2, column = -2;
};
// Compiled code calls the internal call without arguments, so its findings reach the test through
// this global. Each test runs a probe method first and reads the record afterwards.
ProbeRecord probe;

// Callback that records every frame and returns false, which lets the walk go on to the outermost
// frame. The third argument is the IL offset; the second one is dropped.
bool collect(VornMethod *method, int32_t, int32_t il_offset, bool managed, void *data)
{
    static_cast<std::vector<WalkedFrame> *>(data)->push_back({method ? method->name : "", il_offset, managed});
    return false;
}

// Forwards both offsets by position, so the third argument lands in il_offset just as it does when
// collect is the callback itself.
bool collect_until_managed(VornMethod *method, int32_t il_offset, int32_t native_offset, bool managed, void *data)
{
    collect(method, il_offset, native_offset, managed, data);
    // True ends the walk. The frame was stored first, so the managed frame that stops the walk is
    // the last entry of the list.
    return managed;
}

// The internal call Probe::Record: everything a walk from native code can see.
void record_icall(void)
{
    // Clears the vectors too. Without this, a second run in the same process would append its
    // frames to those of the first.
    probe = ProbeRecord();
    probe.last_managed = vorn_method_get_last_managed();
    // All the queries run inside this one call, on the same managed stack, so their results can be
    // compared with each other.
    vorn_stack_walk(collect, &probe.with_il);
    vorn_stack_walk_no_il(collect, &probe.without_il);
    vorn_stack_walk_no_il(collect_until_managed, &probe.until_stop);
    probe.caller = vorn_runtime_get_caller_from_stack_mark(nullptr);
    // Counted frames: the probe's managed-to-native wrapper (0), CallRecord (1), Outer (2).
    VornObject *method = nullptr;
    // Separate outputs for the two queries that must fail, so that nothing they write can disturb
    // the values stored from the good one.
    VornString *file = nullptr;
    int32_t il = 0, native = 0, line = 0, column = 0;
    // The skip counts from the wrapper as 0, so 1 selects CallRecord, the method that made the
    // internal call.
    probe.frame_found[0] = ves_icall_System_Diagnostics_StackFrame_GetFrameInfo(
        1, true, &probe.frame_method, &probe.frame_file, &probe.il_offset, &probe.native_offset, &probe.line,
        &probe.column);
    // 1000 lies far deeper than any stack these tests build, and must be answered with false.
    probe.frame_found[1] =
        ves_icall_System_Diagnostics_StackFrame_GetFrameInfo(1000, true, &method, &file, &il, &native, &line, &column);
    probe.frame_found[2] =
        ves_icall_System_Diagnostics_StackFrame_GetFrameInfo(-1, true, &method, &file, &il, &native, &line, &column);
}

// The stand-in for System.Environment::GetProcessorCount: who asked.
VornAssembly *processor_count_caller;
// Needed beside the caller because null is a valid answer of the lookup: only this flag tells
// "asked and found nobody" from "never called".
bool processor_count_asked;
// Runs the lookup at the point where the real internal call would run, with the managed callers
// still on the stack. The result 1 is a fixed value that the test can recognise.
int32_t processor_count_icall(void)
{
    processor_count_asked = true;
    processor_count_caller = vorn_runtime_get_caller_from_stack_mark(nullptr);
    return 1;
}

// Fixture shared by the tests that need the engine. SetUp runs before each test, so the start call
// is repeated, while the registration happens once per process.
struct Traces : ::testing::Test {
    void SetUp() override
    {
        e2e::start();
        eh_e2e::end_unwinding_at_stack_top(eh_e2e::exit_on_unhandled);
        // Registered once the registry exists, before anything calls them.
        static bool registered = [] {
            // A function-local static is initialised only once, so later tests skip the lambda.
            // The names carry no parameter list, and the function pointers must match the managed
            // declarations, since the cast to void pointer drops their types.
            vorn_add_internal_call("Probe::Record", reinterpret_cast<const void *>(record_icall));
            vorn_add_internal_call("System.Environment::GetProcessorCount",
                                   reinterpret_cast<const void *>(processor_count_icall));
            return true;
        }();
        // Besides checking the flag, this uses the static, which otherwise exists only for the
        // effect of its initialiser.
        ASSERT_TRUE(registered);
    }
};

// Compiles a method of the fixture class Probe and returns its entry point. F must match the
// managed signature exactly, because the cast cannot check it; params only selects the method by
// its parameter count.
template <typename F> F probe_code(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Probe", name, params));
}

// Drops wrapper and native frames and keeps the order of the rest, so the result can be compared
// with an expected call chain.
std::vector<std::string> managed_names(const std::vector<WalkedFrame> &frames)
{
    std::vector<std::string> names;
    for (const WalkedFrame &f : frames)
        if (f.managed)
            names.push_back(f.name);
    return names;
}

// The name of the exception the last entry left pending ("" for none); the pending slot is cleared.
std::string take_pending()
{
    // Internal calls called straight from native code leave their exception in this slot, and no
    // managed caller is there to raise it. Clearing it keeps one case from being blamed for the
    // exception of the case before.
    VornThreadInternal *thread = vorn_thread_internal_current();
    VornObject *exc = thread->pending_exception;
    thread->pending_exception = nullptr;
    return exc ? exc->vtable->klass->name : "";
}

// Outer calls CallRecord, which calls the internal call, so the chain of managed frames is known
// in full and the lists can be compared for equality.
TEST_F(Traces, WalksFromAnInternalCallSeeItsCallersInnermostFirst)
{
    auto outer = probe_code<void (*)()>("Outer", 0);
    ASSERT_NE(outer, nullptr);
    outer();
    // Equality with the whole list also proves that no other frame was reported as managed, such
    // as one from the native test code beneath Outer.
    const std::vector<std::string> expected = {"CallRecord", "Outer"};
    EXPECT_EQ(managed_names(probe.with_il), expected);
    EXPECT_EQ(managed_names(probe.without_il), expected);
    // Guards the call of front() below, which is undefined on an empty vector.
    ASSERT_FALSE(probe.without_il.empty());
    // The internal call's own wrapper is walked too, but is not managed code.
    EXPECT_FALSE(probe.without_il.front().managed);
    // The walk that does not ask for IL offsets must report -1 for each frame, the managed ones
    // included.
    for (const WalkedFrame &f : probe.without_il)
        EXPECT_EQ(f.il_offset, -1) << f.name;
    // Only a lower bound: even when offsets are asked for, a frame may have none and then reports
    // -1.
    for (const WalkedFrame &f : probe.with_il)
        EXPECT_GE(f.il_offset, -1) << f.name;
    // The callback stopped the walk at the first managed frame.
    ASSERT_FALSE(probe.until_stop.empty());
    // Outer lies beyond the stopping point, so it must not appear. The list may hold the wrapper
    // before CallRecord, hence the look at the last entry and the count of managed names instead
    // of the size of the list.
    EXPECT_EQ(probe.until_stop.back().name, "CallRecord");
    EXPECT_EQ(managed_names(probe.until_stop).size(), 1u);
}

// Enters at CallRecord and not at Outer, so the innermost managed method is also the only one, and
// both lookups have a single possible answer.
TEST_F(Traces, TheLastManagedMethodOfAnInternalCallIsItsCaller)
{
    auto call = probe_code<void (*)()>("CallRecord", 0);
    ASSERT_NE(call, nullptr);
    call();
    // Compares method pointers, which is stricter than comparing names: another method called
    // CallRecord would not pass.
    EXPECT_EQ(probe.last_managed, e2e::fixture_method("Probe", "CallRecord", 0));
    EXPECT_EQ(probe.caller, e2e::fixture_image()->assembly);
}

TEST_F(Traces, TheCallerLookupPassesOverCoreLibraryFramesOnly)
{
    // From user code the lookup finds the user's assembly.
    auto from_user = probe_code<int32_t (*)()>("ProcessorCount", 0);
    ASSERT_NE(from_user, nullptr);
    // Reset before each call, because the flag is global and a true left by an earlier call would
    // hide a getter that never reached the internal call.
    processor_count_asked = false;
    // The 1 comes from processor_count_icall, so this also shows that the registered function was
    // the one called.
    EXPECT_EQ(from_user(), 1);
    ASSERT_TRUE(processor_count_asked);
    EXPECT_EQ(processor_count_caller, e2e::fixture_image()->assembly);
    // Called through runtime invoke, only the core library's System frames and wrappers remain.
    VornClass *environment = vorn_class_load_from_name(vorn_defaults.corlib, "System", "Environment");
    ASSERT_NE(environment, nullptr);
    VornError error;
    VornMethod *getter = vorn_class_get_method_from_name_checked(environment, "get_ProcessorCount", 0, 0, &error);
    ASSERT_NE(getter, nullptr);
    processor_count_asked = false;
    // Seeded with a non-null assembly, so the null expected below has to be written by the new
    // lookup and cannot be a leftover.
    processor_count_caller = e2e::fixture_image()->assembly;
    VornObject *exc = nullptr;
    // Enters the getter from native code, so no frame of the fixture assembly is on the stack,
    // unlike in the first half of the test.
    vorn_runtime_try_invoke(getter, nullptr, nullptr, &exc, &error);
    ASSERT_EQ(exc, nullptr);
    ASSERT_TRUE(processor_count_asked);
    EXPECT_EQ(processor_count_caller, nullptr);
    // No managed frame at all.
    EXPECT_EQ(vorn_runtime_get_caller_from_stack_mark(nullptr), nullptr);
    // The test body itself is native code and nothing managed is active here, so both lookups must
    // cope with a stack that gives them no frame to choose.
    EXPECT_EQ(vorn_method_get_last_managed(), nullptr);
}

// Finds a core-library method by name and parameter count. A failure is recorded without ending
// the test, since the fatal assertions of the test framework cannot be used in a function that
// returns a value.
VornMethod *core_method(const char *name_space, const char *klass, const char *name, int params)
{
    VornClass *owner = vorn_class_load_from_name(vorn_defaults.corlib, name_space, klass);
    VornError error;
    VornMethod *method = owner ? vorn_class_get_method_from_name_checked(owner, name, params, 0, &error) : nullptr;
    EXPECT_NE(method, nullptr) << name_space << "." << klass << "::" << name;
    return method;
}

// The caller walk's callback over frame sequences: what it keeps and where it stops the walk.
TEST_F(Traces, TheCallerCallbackSkipsPlumbingAndAPreloadedMethod)
{
    // Only method descriptors are needed: the callback is called by hand with made-up frame
    // sequences, so none of these methods has to run or be on a stack.
    VornMethod *outer = e2e::fixture_method("Probe", "Outer", 0);
    VornMethod *record = e2e::fixture_method("Probe", "CallRecord", 0);
    VornMethod *fresh = e2e::fixture_method("Probe", "Fresh", 2);
    VornMethod *system = core_method("System", "Environment", "get_ProcessorCount", 0);
    VornMethod *reflection = core_method("System.Reflection", "MethodBase", "GetCurrentMethod", 0);
    // A core-library method whose namespace is neither System nor System.Reflection, so the
    // callback must keep it. This shows that the rule goes by namespace and not by the assembly as
    // a whole.
    VornMethod *diagnostics = core_method("System.Diagnostics", "StackTrace", ".ctor", 0);
    struct Frame {
        VornMethod *method;
        bool managed;
    };
    const struct {
        const char *what;
        // Value of the slot before the walk. Null means that the nearest suitable frame is wanted;
        // a method means that the search starts outside that method.
        VornMethod *preloaded;
        std::vector<Frame> frames;
        // Value of the slot after the walk; null when no frame qualified.
        VornMethod *kept;
        size_t stopped_at; // frames.size() when the walk was never stopped
    } cases[] = {
        {"a native frame is passed over", nullptr, {{outer, false}, {record, true}}, record, 1},
        {"core-library System and System.Reflection frames are passed over", nullptr,
         {{system, true}, {reflection, true}, {diagnostics, true}}, diagnostics, 2},
        {"only plumbing: nothing", nullptr, {{system, true}, {reflection, true}}, nullptr, 2},
        {"a preloaded method is skipped, with what lies inside it", outer,
         {{record, true}, {outer, true}, {fresh, true}}, fresh, 2},
    };
    for (const auto &c : cases) {
        // The slot is both input and output of the callback, so each case needs its own copy.
        VornMethod *slot = c.preloaded;
        // Stays at the frame count if the callback never returns true: two plumbing frames give 2,
        // with an index of 0 or 1 meaning a stop.
        size_t stopped = c.frames.size();
        for (size_t i = 0; i < c.frames.size(); i++) {
            // Stands in for the stack walker: frames go in from the innermost outwards, and true
            // ends the loop. In the last case CallRecord (0) and the preloaded Outer (1) are
            // passed over, and Fresh (2) is kept and ends the walk.
            if (get_caller_no_system_or_reflection(c.frames[i].method, 0, -1, c.frames[i].managed, &slot)) {
                stopped = i;
                break;
            }
        }
        EXPECT_EQ(slot, c.kept) << c.what;
        EXPECT_EQ(stopped, c.stopped_at) << c.what;
    }
}

TEST_F(Traces, FrameInfoOfAFrameWithoutDebugInformation)
{
    auto outer = probe_code<void (*)()>("Outer", 0);
    ASSERT_NE(outer, nullptr);
    // The queries were made inside record_icall while Outer and CallRecord were active; what
    // follows only reads the stored answers.
    outer();
    ASSERT_TRUE(probe.frame_found[0]);
    ASSERT_NE(probe.frame_method, nullptr);
    // The query returns a reflection object, so the comparison goes through its inner method
    // pointer.
    EXPECT_EQ(reinterpret_cast<VornReflectionMethod *>(probe.frame_method)->method,
              e2e::fixture_method("Probe", "CallRecord", 0));
    // Line, column and IL offset must be 0 and not their start value -2, which shows that the
    // query writes its outputs even when it has no debug information to give.
    EXPECT_EQ(probe.il_offset, 0);
    EXPECT_GE(probe.native_offset, 0);
    EXPECT_EQ(probe.frame_file, nullptr);
    EXPECT_EQ(probe.line, 0);
    EXPECT_EQ(probe.column, 0);
    EXPECT_FALSE(probe.frame_found[1]) << "a frame beyond the stack";
    EXPECT_FALSE(probe.frame_found[2]) << "a negative skip";
}

TEST_F(Traces, GetTraceSkipsFramesOfTheRecordedTrace)
{
    // Returns an exception object that has already been thrown, so it carries a recorded trace of
    // three frames.
    auto thrown = probe_code<VornObject *(*)()>("Thrown", 0);
    ASSERT_NE(thrown, nullptr);
    VornObject *exc = thrown();
    ASSERT_NE(exc, nullptr);
    // The length follows max(0, 3 - max(0, skip)): skip 1 leaves 2 frames, 3 and 100 leave none,
    // and -5 counts as 0 and leaves all 3.
    const struct {
        int32_t skip;
        uintptr_t length;
    } cases[] = {{0, 3}, {1, 2}, {3, 0}, {100, 0}, {-5, 3}};
    for (const auto &c : cases) {
        // Null again for each case, so an entry that wrote no array would be noticed. A skip past
        // the end must still give an empty array and not null.
        VornArray *frames = nullptr;
        ves_icall_System_Diagnostics_StackTrace_GetTrace(&exc, &frames, c.skip, true);
        ASSERT_NE(frames, nullptr) << c.skip;
        EXPECT_EQ(frames->max_length, c.length) << c.skip;
    }
    VornArray *frames = nullptr;
    ves_icall_System_Diagnostics_StackTrace_GetTrace(&exc, &frames, 0, false);
    ASSERT_NE(frames, nullptr);
    // Element 0 exists because the table above has shown that skip 0 yields three frames.
    auto *first = reinterpret_cast<VornStackFrame **>(frames->vector)[0];
    ASSERT_NE(first, nullptr);
    VornObject *method = first->method;
    ASSERT_NE(method, nullptr);
    // Thrower is the method that raised the exception, so the recorded trace begins with the
    // innermost frame.
    EXPECT_EQ(reinterpret_cast<VornReflectionMethod *>(method)->method, e2e::fixture_method("Probe", "Thrower", 0));
    // The handle is valid but holds a null reference. The answer must again be an empty array, so
    // managed callers need no null check.
    VornObject *none = nullptr;
    frames = nullptr;
    ves_icall_System_Diagnostics_StackTrace_GetTrace(&none, &frames, 0, false);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->max_length, 0u) << "an exception never thrown";
}

TEST_F(Traces, MalformedAndUnknownNamesGiveNullAndNothingPending)
{
    // Mixes text that does not parse, such as an unclosed bracket or a double by-reference mark,
    // with well-formed names whose type or assembly cannot be found. In the quiet mode both kinds
    // give the same result.
    const char *names[] = {"N.T[",
                           "",
                           "A,",
                           "N.T&&",
                           "System.Int32[*,*]",
                           "N.Missing",
                           "N.U, Nope",
                           "N.U, ../x",
                           "System.Int32, /abs/path"};
    for (const char *name : names) {
        // The entry takes a writable buffer, so it gets a copy. Comparing the copy afterwards
        // shows whether any change made while parsing was undone.
        std::string copy = name;
        VornObject *res = nullptr;
        // The fourth argument selects throwing and the fifth ignores case. With both false, a
        // failure may show only as a null result.
        ves_icall_System_RuntimeTypeHandle_internal_from_name_raw(copy.data(), nullptr, &res, false, false);
        EXPECT_EQ(res, nullptr) << name;
        EXPECT_EQ(take_pending(), "") << name;
        EXPECT_EQ(copy, name) << "the caller's text is left whole";
    }
    // The same kinds of input with throwing on: bad syntax gives ArgumentException, a name that
    // cannot be resolved gives TypeLoadException, and a null pointer gives ArgumentNullException.
    const struct {
        const char *name;
        const char *raised;
    } throwing[] = {{"N.T[", "ArgumentException"},
                    {"N.Missing", "TypeLoadException"},
                    {"N.U, ../x", "TypeLoadException"},
                    {nullptr, "ArgumentNullException"}};
    for (const auto &c : throwing) {
        // A std::string must not be built from a null pointer, so the null case gets an empty copy
        // here while the call below passes the null itself.
        std::string copy = c.name ? c.name : "";
        VornObject *res = nullptr;
        ves_icall_System_RuntimeTypeHandle_internal_from_name_raw(c.name ? copy.data() : nullptr, nullptr, &res, true,
                                                                  false);
        EXPECT_EQ(res, nullptr);
        EXPECT_EQ(take_pending(), c.raised) << (c.name ? c.name : "(null)");
    }
    // Differs from the real name only in case, so it can be found only with the last argument
    // true.
    std::string int32 = "system.int32";
    VornObject *res = nullptr;
    ves_icall_System_RuntimeTypeHandle_internal_from_name_raw(int32.data(), nullptr, &res, false, true);
    ASSERT_NE(res, nullptr);
    // Compares type pointers: the result must be the runtime's own by-value type for int32, not
    // merely a type of that name.
    EXPECT_EQ(reinterpret_cast<VornReflectionType *>(res)->type, m_class_get_byval_arg(vorn_defaults.int32_class));
}

TEST_F(Traces, FastCopyRefusesNegativeIndexesAndLengths)
{
    VornError error;
    VornArray *src = vorn_array_new_checked(vorn_defaults.int32_class, 4, &error);
    VornArray *dst = vorn_array_new_checked(vorn_defaults.int32_class, 4, &error);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    auto *from = reinterpret_cast<int32_t *>(src->vector);
    auto *to = reinterpret_cast<int32_t *>(dst->vector);
    // The source holds 1, 2, 3, 4, none of them zero, so any element copied by mistake shows
    // against the cleared destination.
    for (int i = 0; i < 4; i++)
        from[i] = i + 1;
    // Each refused row breaks one rule: a negative index, a negative length or a length beyond the
    // array. INT32_MIN and INT32_MAX cover the ends of the range, where adding index and length
    // could wrap. Row {1, 0, 3} is accepted because 1 + 3 just reaches the source length 4, and a
    // zero length counts as a success.
    const struct {
        int32_t src_index, dst_index, length;
        bool copied;
    } cases[] = {
        {-1, 0, 2, false},        {0, -1, 2, false},        {2, 0, -1, false}, {0, 2, -1, false},
        {INT32_MIN, 0, 4, false}, {0, 0, INT32_MAX, false}, {1, 0, 3, true},   {0, 0, 0, true},
    };
    for (const auto &c : cases) {
        // Cleared before every case, so the check for untouched elements does not depend on the
        // order of the rows.
        memset(to, 0, 4 * sizeof(int32_t));
        EXPECT_EQ(ves_icall_System_Array_FastCopy(&src, c.src_index, &dst, c.dst_index, c.length), c.copied)
            << c.src_index << "," << c.dst_index << "," << c.length;
        if (!c.copied) {
            EXPECT_TRUE(to[0] == 0 && to[1] == 0 && to[2] == 0 && to[3] == 0) << "nothing copied";
        }
    }
}

// Makes a managed string from UTF-8 text. The test with the accented provider name relies on this
// encoding, as it expects the same bytes back.
VornString *managed_text(const char *text)
{
    VornError error;
    return vorn_string_new_checked(text, &error);
}

// FailFast in a child: what it logged, and that it aborted.
child::End fail_fast(const char *message, const char *source)
{
    // The call ends its process, so it runs in a child, and the strings are made there as well.
    // The final return is reached only if FailFast came back, in which case the child does not die
    // by SIGABRT and the caller's check fails.
    return child::run([&] {
        VornObject *text = message ? &managed_text(message)->object : nullptr;
        VornObject *from = source ? &managed_text(source)->object : nullptr;
        // An absent text is passed as a null handle, not as a handle to a null reference.
        ves_icall_System_Environment_FailFast_raw(message ? &text : nullptr, nullptr, source ? &from : nullptr);
        return 0;
    });
}

TEST_F(Traces, FailFastLogsItsTextsLiterallyAndAborts)
{
    // The text holds format directives. If it were used as a format string, the output would
    // differ from the literal text, and %s or %n would read arguments that do not exist.
    child::End end = fail_fast("100%s done %d %n", nullptr);
    EXPECT_TRUE(child::died_by(end, SIGABRT)) << end.output;
    EXPECT_TRUE(child::has(end.output, "Process terminated.")) << end.output;
    EXPECT_TRUE(child::has(end.output, "100%s done %d %n")) << end.output;
    end = fail_fast(nullptr, nullptr);
    EXPECT_TRUE(child::died_by(end, SIGABRT)) << end.output;
    EXPECT_TRUE(child::has(end.output, "Process terminated.")) << end.output;
    // With a source, its text follows the heading on the same line, while the message is looked
    // for separately.
    end = fail_fast("message", "the %s source");
    EXPECT_TRUE(child::died_by(end, SIGABRT)) << end.output;
    EXPECT_TRUE(child::has(end.output, "Process terminated. the %s source")) << end.output;
    EXPECT_TRUE(child::has(end.output, "message")) << end.output;
}

// A method of class klass with the given parameter count whose first parameter is of class
// first_param (any when null).
VornMethod *method_of(VornClass *klass, const char *name, int params, VornClass *first_param)
{
    // The iterator starts as null and is advanced by each call, which returns null after the last
    // method.
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        VornMethodSignature *sig = vorn_method_signature(m);
        if (strcmp(m->name, name) || !sig || sig->param_count != params)
            continue;
        // The count is tested before params[0] is read, as a method without parameters has no
        // first entry. If first_param is null, the first overload with the right name and count
        // wins, so pass a class wherever several overloads share a count.
        if (!first_param || (params > 0 && vorn_class_from_vorn_type(sig->params[0]) == first_param))
            return m;
    }
    return nullptr;
}

// Invokes a managed method and reports an exception or error as a test failure under the method's
// name. A value-type result comes back boxed, so the caller has to read it from behind the object
// header.
VornObject *invoke(VornMethod *method, VornObject *target, void **params)
{
    VornError error;
    VornObject *exc = nullptr;
    VornObject *result = vorn_runtime_try_invoke(method, target, params, &exc, &error);
    EXPECT_EQ(exc, nullptr) << method->name;
    EXPECT_TRUE(is_ok(&error)) << method->name;
    return result;
}

std::string text_of(VornObject *str)
{
    // Gives null a visible text of its own, so a null string cannot pass for an empty one in a
    // comparison.
    if (!str)
        return "(null)";
    char *utf8 = vorn_string_to_utf8(reinterpret_cast<VornString *>(str));
    std::string text = utf8 ? utf8 : "";
    // The UTF-8 buffer belongs to the caller; it is freed once its content has been copied.
    vorneg_g_free(utf8);
    return text;
}

// A trace frame with file information, as the runtime fills one, turned into a StackFrame and
// its line of text.
TEST_F(Traces, FrameTextNamesTheFileAndLineWhenKnown)
{
    VornError error;
    VornClass *recorded_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Diagnostics", "VornStackFrame");
    VornClass *frame_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Diagnostics", "StackFrame");
    VornClass *builder_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Text", "StringBuilder");
    ASSERT_TRUE(recorded_class && frame_class && builder_class);
    // Allocation runs no constructor, so the fields are filled in by hand below, in place of the
    // runtime's trace code.
    auto *recorded = reinterpret_cast<VornStackFrame *>(vorn_object_new_checked(recorded_class, &error));
    ASSERT_NE(recorded, nullptr);
    recorded->method = vorn_method_get_object_checked(e2e::fixture_method("Probe", "Thrower", 0), nullptr, &error);
    recorded->file_name = managed_text("src/probe.il");
    recorded->line_number = 42;
    recorded->column_number = 7;
    recorded->il_offset = 3;
    VornObject *frame = vorn_object_new_checked(frame_class, &error);
    VornObject *builder = vorn_object_new_checked(builder_class, &error);
    ASSERT_TRUE(recorded->method && frame && builder);
    // Asks for the constructor that takes a recorded frame first, because the name and a count of
    // two alone might match another overload.
    VornMethod *from_recorded = method_of(frame_class, ".ctor", 2, recorded_class);
    ASSERT_NE(from_recorded, nullptr);
    uint8_t need_file_info = 1;
    // Runtime invoke takes an object argument as the reference itself but a value argument by
    // address. Hence recorded goes in directly and the one-byte boolean through a pointer.
    void *ctor_params[2] = {recorded, &need_file_info};
    invoke(from_recorded, frame, ctor_params);
    // The builder was only allocated above, so its constructor has to run before AppendText can
    // write to it.
    invoke(method_of(builder_class, ".ctor", 0, nullptr), builder, nullptr);
    void *text_params[1] = {builder};
    invoke(method_of(frame_class, "AppendText", 1, nullptr), frame, text_params);
    EXPECT_EQ(text_of(invoke(method_of(builder_class, "ToString", 0, nullptr), builder, nullptr)),
              "   at Probe.Thrower() in src/probe.il:line 42\n");
    EXPECT_EQ(text_of(invoke(method_of(frame_class, "GetFileName", 0, nullptr), frame, nullptr)), "src/probe.il");
    VornObject *line = invoke(method_of(frame_class, "GetFileLineNumber", 0, nullptr), frame, nullptr);
    ASSERT_NE(line, nullptr);
    // The int32 is boxed, and its value starts right after the object header.
    EXPECT_EQ(*reinterpret_cast<int32_t *>(reinterpret_cast<char *>(line) + sizeof(VornObject)), 42);
}

TEST_F(Traces, DebuggerLoggingIsOffUnderTheStub)
{
    EXPECT_FALSE(ves_icall_System_Diagnostics_Debugger_IsLogging());
    VornObject *category = &managed_text("category")->object;
    // The percent directive has no matching argument, so the text has to be handled as plain text.
    VornObject *message = &managed_text("%s message")->object;
    ves_icall_System_Diagnostics_Debugger_Log(1, &category, &message);
    EXPECT_EQ(take_pending(), "");
}

TEST_F(Traces, EventPipeEnableRefusesWhatNoSessionCanUse)
{
    const char16_t path[] = u"trace.nettrace";
    uint8_t providers[64] = {};
    // The refused rows change one thing each: format 3 or -1, size 0, null providers or count 0.
    // The last row has no path and is still accepted, so a path is not required for a session.
    const struct {
        const char16_t *path;
        int32_t format;
        uint32_t size;
        const void *providers;
        uint32_t count;
        bool session;
    } cases[] = {
        {path, 3, 1, providers, 1, false},     {path, 1, 0, providers, 1, false},  {path, 1, 1, nullptr, 1, false},
        {path, 1, 1, providers, 0, false},     {path, -1, 1, providers, 1, false}, {path, 2, 1, providers, 1, true},
        {nullptr, 0, 256, providers, 2, true},
    };
    for (const auto &c : cases) {
        uint64_t session = ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Enable(c.path, c.format, c.size,
                                                                                         c.providers, c.count);
        EXPECT_EQ(session != 0, c.session) << "format " << c.format << " size " << c.size << " count " << c.count;
        // Accepted sessions are closed at once, so none stays open for the next row or the next
        // test.
        if (session)
            ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Disable(session);
    }
}

TEST_F(Traces, EventPipeCallsAnswerTheStubsResults)
{
    // A valid handle to a null reference, which must be refused with an exception that names the
    // parameter.
    VornObject *no_name = nullptr;
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider_raw(&no_name, nullptr, nullptr), 0);
    // Read directly and not through take_pending, because the exception object itself is needed to
    // look at its parameter name.
    VornObject *pending = vorn_thread_internal_current()->pending_exception;
    ASSERT_NE(pending, nullptr);
    EXPECT_STREQ(pending->vtable->klass->name, "ArgumentNullException");
    VornClass *argument = vorn_class_load_from_name(vorn_defaults.corlib, "System", "ArgumentException");
    ASSERT_NE(argument, nullptr);
    VornClassField *param = vorn_class_get_field_from_name_full(argument, "param_name", nullptr);
    ASSERT_NE(param, nullptr);
    // The field offset counts from the start of the object, header included, so it is added to the
    // object's own address.
    auto *param_name = *reinterpret_cast<VornString **>(reinterpret_cast<char *>(pending) + param->offset);
    ASSERT_NE(param_name, nullptr);
    char *param_text = vorn_string_to_utf8(param_name);
    EXPECT_STREQ(param_text, "providerName");
    vorneg_g_free(param_text);
    // Called only to empty the slot, so the next check sees just what the following call leaves
    // behind.
    take_pending();

    VornObject *name = &managed_text("Vorn-Test-Provider")->object;
    intptr_t provider =
        ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider_raw(&name, nullptr, nullptr);
    EXPECT_NE(provider, 0);
    EXPECT_EQ(take_pending(), "");
    const uint8_t metadata[4] = {1, 2, 3, 4};
    intptr_t event = ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DefineEvent(provider, 1, 0xff, 1, 4,
                                                                                        metadata, sizeof metadata);
    EXPECT_NE(event, 0);
    uint8_t payload[8] = {};
    ves_icall_System_Diagnostics_Tracing_EventPipeInternal_WriteEventData(event, payload, 0, nullptr, nullptr);
    ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DeleteProvider(provider);
    // Zero is what CreateProvider returns when it fails, so deleting it has to be harmless.
    ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DeleteProvider(0);
    uint8_t activity[16] = {};
    // 1 is the answer for failure: the test with the recording component shows the entry turning
    // true into 0 and false into 1.
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_EventActivityIdControl(1, activity), 1);
    EXPECT_FALSE(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetNextEvent(1, payload));
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetProvider(nullptr), 0);
    // The name was used for a provider above, yet the lookup still answers 0 under the stub.
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetProvider(u"Vorn-Test-Provider"), 0);
    EXPECT_FALSE(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetSessionInfo(1, payload));
    EXPECT_TRUE(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_SignalSession(1));
    EXPECT_TRUE(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_WaitForSessionSignal(1, 10));
}

TEST_F(Traces, RuntimeEventSourceCallsForwardAndAnswerTrue)
{
    // The initialisers of a braced list run from left to right, so the index printed on failure is
    // the position of the call, counted from 0: entry 3 is the MinMaxThreads call.
    const bool answers[] = {
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadStart(1, 2, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadStop(1, 2, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadWait(1, 2, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolMinMaxThreads(1, 2, 3, 4, 5),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentSample(0.5, 1),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentAdjustment(
            0.5, 4, 2, 1),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkerThreadAdjustmentStats(
            1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOEnqueue(1, 2, true, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIODequeue(1, 2, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolWorkingThreadCount(7, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOPack(1, 2, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionLockCreated(1, 2, 3),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStart(1, 2, 3, 4, 5),
        ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStop(1, 2, 1.5),
    };
    for (size_t i = 0; i < std::size(answers); i++)
        EXPECT_TRUE(answers[i]) << "entry " << i;
}

// What the event-pipe component was handed by the last calls.
struct PipeSeen {
    // The text is a copy, so it stays valid whatever the calling entry does with its converted
    // buffer afterwards.
    std::string text;
    // Tells a null pointer from an empty string, which look the same in the text field.
    bool had_text;
    uint32_t size, count, format, event_id, activity_len;
    int session_type;
    // The last of these, answer, runs the other way: the test sets it and the recording entry
    // returns it.
    bool rundown, need_stack, multi_dequeues, answer;
    const void *providers, *callback, *context;
    VornEventPipeSession streamed;
    uint64_t owner;
    double duration;
};
// Global because the recording entries are plain function pointers and cannot carry any state of
// their own.
PipeSeen pipe_seen;

// Made-up handles that are compared and never dereferenced. They differ from each other, so a
// mix-up of session, provider and event would be noticed.
const auto kFakeSession = reinterpret_cast<VornEventPipeSession>(uintptr_t{0x5e55});
const auto kFakeProvider = reinterpret_cast<VornEventPipeProvider>(uintptr_t{0x9a0});
const auto kFakeEvent = reinterpret_cast<VornEventPipeEvent>(uintptr_t{0xe7});

void see_text(const char *text)
{
    pipe_seen.had_text = text != nullptr;
    pipe_seen.text = text ? text : "";
}

// Puts a copy of the installed component, its entries recording, in place for the scope.
struct RecordingPipe {
    // Must be declared before fake: members are initialised in declaration order, and fake is
    // copied from what this pointer refers to.
    VornComponentEventPipe *installed = vorn_component_event_pipe();
    // Starting from a copy keeps the installed behaviour for each entry that the constructor does
    // not replace.
    VornComponentEventPipe fake = *installed;

    RecordingPipe()
    {
        // Resets every field to zero, so a value seen later was written while this object was in
        // place.
        pipe_seen = PipeSeen{};
        // Lambdas without captures convert to the function pointers of the component table, which
        // is why they record into the global.
        fake.enable = [](const char *path, uint32_t size, const void *providers, uint32_t count, int type,
                         uint32_t format, bool rundown, void *, void *) {
            see_text(path);
            pipe_seen.size = size;
            pipe_seen.providers = providers;
            pipe_seen.count = count;
            pipe_seen.session_type = type;
            pipe_seen.format = format;
            pipe_seen.rundown = rundown;
            return kFakeSession;
        };
        fake.start_streaming = [](VornEventPipeSession session) { pipe_seen.streamed = session; };
        fake.create_provider = [](const char *name, void *callback, void *context) {
            see_text(name);
            pipe_seen.callback = callback;
            pipe_seen.context = context;
            return kFakeProvider;
        };
        fake.get_provider = [](const char *name) {
            see_text(name);
            return kFakeProvider;
        };
        fake.provider_add_event = [](VornEventPipeProvider provider, uint32_t id, uint64_t, uint32_t, uint32_t,
                                     bool need_stack, const uint8_t *, uint32_t) {
            pipe_seen.event_id = id;
            pipe_seen.need_stack = need_stack;
            // Gives the event only for the fake provider, so a correct event also proves that the
            // provider handle arrived unchanged.
            return provider == kFakeProvider ? kFakeEvent : nullptr;
        };
        fake.thread_ctrl_activity_id = [](int, uint8_t *, uint32_t len) {
            pipe_seen.activity_len = len;
            return pipe_seen.answer;
        };
        fake.write_event_threadpool_io_enqueue = [](intptr_t, intptr_t, bool multi, uint16_t) {
            pipe_seen.multi_dequeues = multi;
            // False is the opposite of what the stub's entries answer, so the test can tell a
            // forwarded result from a fixed true.
            return false;
        };
        fake.write_event_contention_start = [](uint8_t, uint16_t, intptr_t, intptr_t, uint64_t owner) {
            pipe_seen.owner = owner;
            return false;
        };
        fake.write_event_contention_stop = [](uint8_t, uint16_t, double duration) {
            pipe_seen.duration = duration;
            return false;
        };
        // Done last, when the table is complete. The pointer refers to a member of this object, so
        // the object must stay where it is while it is installed.
        vorn_component_event_pipe_private_ptr = &fake;
    }
    // Restoring in the destructor also covers a test that ends early, which would otherwise leave
    // the runtime with a pointer to a dead object.
    ~RecordingPipe() { vorn_component_event_pipe_private_ptr = installed; }
};

TEST_F(Traces, EventPipeCallsHandTheComponentWhatTheyWereGiven)
{
    // Has to live until the end of the test, since every call below is meant to reach the
    // recording entries.
    RecordingPipe recording;
    uint8_t providers[32] = {};
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Enable(u"tr\u00e9ce.nettrace", 1, 64, providers, 2),
              reinterpret_cast<uint64_t>(kFakeSession));
    // The UTF-16 path arrives as UTF-8, with U+00E9 as the two bytes C3 A9. The literal is split
    // because the letters c and e are hexadecimal digits and would otherwise become part of the
    // escape before them.
    EXPECT_EQ(pipe_seen.text, "tr\xc3\xa9" "ce.nettrace");
    EXPECT_EQ(pipe_seen.session_type, 0) << "a file session";
    EXPECT_EQ(pipe_seen.size, 64u);
    EXPECT_EQ(pipe_seen.providers, providers);
    EXPECT_EQ(pipe_seen.count, 2u);
    EXPECT_EQ(pipe_seen.format, 1u);
    // The caller passes no rundown argument; the entry asks for it by itself.
    EXPECT_TRUE(pipe_seen.rundown);
    EXPECT_EQ(pipe_seen.streamed, kFakeSession) << "the new session streams";
    ves_icall_System_Diagnostics_Tracing_EventPipeInternal_Enable(nullptr, 2, 1, providers, 1);
    EXPECT_FALSE(pipe_seen.had_text);
    EXPECT_EQ(pipe_seen.session_type, 1) << "a listener session without a path";

    VornObject *name = &managed_text("Vorn-\u00c9vents")->object;
    // Only the addresses matter: they are two distinct pointers that must come through unchanged
    // and in the right order.
    int callback = 0, context = 0;
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_CreateProvider_raw(&name, &callback, &context),
              reinterpret_cast<intptr_t>(kFakeProvider));
    EXPECT_EQ(pipe_seen.text, "Vorn-\u00c9vents");
    EXPECT_EQ(pipe_seen.callback, &callback);
    EXPECT_EQ(pipe_seen.context, &context);
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_GetProvider(u"Vorn-\u00c9vents"),
              reinterpret_cast<intptr_t>(kFakeProvider));
    EXPECT_EQ(pipe_seen.text, "Vorn-\u00c9vents");
    EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_DefineEvent(
                  reinterpret_cast<intptr_t>(kFakeProvider), 42, 0, 1, 4, nullptr, 0),
              reinterpret_cast<intptr_t>(kFakeEvent));
    EXPECT_EQ(pipe_seen.event_id, 42u);
    // Another value the entry supplies by itself, as DefineEvent has no such parameter.
    EXPECT_TRUE(pipe_seen.need_stack);

    uint8_t activity[16] = {};
    // Covers both mappings of the component's boolean to the returned code: true becomes 0 and
    // false becomes 1.
    for (bool answer : {true, false}) {
        pipe_seen.answer = answer;
        EXPECT_EQ(ves_icall_System_Diagnostics_Tracing_EventPipeInternal_EventActivityIdControl(2, activity),
                  answer ? 0 : 1);
        EXPECT_EQ(pipe_seen.activity_len, 16u);
    }

    EXPECT_FALSE(ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogThreadPoolIOEnqueue(1, 2, true, 3))
        << "the component's answer";
    EXPECT_TRUE(pipe_seen.multi_dequeues);
    // The owner has bits set above the lower 32, so a conversion to a narrower type on the way
    // would change it.
    EXPECT_FALSE(ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStart(
        1, 2, 3, 4, 0x123456789abcdefull));
    EXPECT_EQ(pipe_seen.owner, 0x123456789abcdefull);
    EXPECT_FALSE(ves_icall_System_Diagnostics_Tracing_NativeRuntimeEventSource_LogContentionStop(1, 2, 2.5));
    // 2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(pipe_seen.duration, 2.5);
}

// A counter through the core library's own declaration (its uint64 result boxed by runtime invoke).
uint64_t counter(int32_t id)
{
    // Looked up once and kept for later calls. If the lookup fails, the pointer stays null and the
    // next call tries again.
    static VornMethod *method;
    VornError error;
    if (!method) {
        VornClass *klass =
            vorn_class_load_from_name(vorn_defaults.corlib, "System.Diagnostics.Tracing", "EventPipeInternal");
        method =
            klass ? vorn_class_get_method_from_name_checked(klass, "GetRuntimeCounterValue", 1, 0, &error) : nullptr;
    }
    EXPECT_NE(method, nullptr);
    if (!method)
        return 0;
    // The id is a value argument, so its address is passed.
    void *params[1] = {&id};
    VornObject *exc = nullptr;
    VornObject *box = vorn_runtime_try_invoke(method, nullptr, params, &exc, &error);
    EXPECT_EQ(exc, nullptr);
    return box ? *reinterpret_cast<uint64_t *>(reinterpret_cast<char *>(box) + sizeof(VornObject)) : 0;
}

// Uses no fixture, because the function works on its two arguments alone and needs no started
// engine.
TEST(TracesCounters, TheCollectorTimePercentageStaysWithin0And100)
{
    // The result is last * 100 / since, rounded down and capped at 100: 1/3 gives 33, and
    // 30000000000/2 gives 100. A since of 0 gives 0 instead of a division by zero, and the last
    // row, just under the whole, gives 99.
    const struct {
        uint64_t last, since;
        uint64_t percent;
    } cases[] = {{0, 0, 0}, {7, 0, 0}, {5, 10, 50}, {1, 3, 33}, {10, 10, 100}, {30000000000, 2, 100},
                 {uint64_t(1) << 40, (uint64_t(1) << 40) + 1, 99}};
    for (const auto &c : cases)
        EXPECT_EQ(vorn_gc_time_percentage(c.last, c.since), c.percent) << c.last << "/" << c.since;
}

TEST_F(Traces, RuntimeCountersReportTheEngine)
{
    // A lower bound, as other assemblies may be loaded too.
    EXPECT_GE(counter(VORN_COUNTER_ASSEMBLY_COUNT), 2u) << "the core library and the fixture";
    auto throw_three = probe_code<int32_t (*)()>("ThrowThree", 0);
    ASSERT_NE(throw_three, nullptr);
    // The counter covers the whole process, so earlier tests may have raised it. Only the
    // difference across the call is checked.
    uint64_t thrown = counter(VORN_COUNTER_EXCEPTION_COUNT);
    EXPECT_EQ(throw_three(), 3);
    EXPECT_EQ(counter(VORN_COUNTER_EXCEPTION_COUNT), thrown + 3);
    // Read after ThrowThree has been compiled and counter() has been used, so neither of them adds
    // to the difference measured below.
    uint64_t methods = counter(VORN_COUNTER_JIT_METHODS), il_bytes = counter(VORN_COUNTER_JIT_IL_BYTES);
    uint64_t jit_time = counter(VORN_COUNTER_JIT_TIME);
    // Compiling Fresh is the event being measured, and it is never called. The other test that
    // uses it only looks up its descriptor and does not compile it, which keeps this compilation a
    // new one.
    ASSERT_NE(probe_code<int32_t (*)(int32_t, int32_t)>("Fresh", 2), nullptr);
    EXPECT_GT(counter(VORN_COUNTER_JIT_METHODS), methods);
    EXPECT_GT(counter(VORN_COUNTER_JIT_IL_BYTES), il_bytes);
    // Not strictly greater, since a short compilation may take less time than the counter can
    // resolve.
    EXPECT_GE(counter(VORN_COUNTER_JIT_TIME), jit_time);
    // Collections are run first, so the percentage and the nursery size are read after the
    // collector has been at work.
    vorn_gc_collect(1);
    vorn_gc_collect(0);
    vorn_gc_collect(1);
    EXPECT_LE(counter(VORN_COUNTER_GC_TIME_PERCENTAGE), 100u);
    EXPECT_GT(counter(VORN_COUNTER_GC_NURSERY_SIZE), 0u);
    // Ids the runtime does not know must answer 0, the negative one included, and must not raise
    // an exception, which counter() would report.
    for (int32_t unknown : {9, 10, -1, 1000})
        EXPECT_EQ(counter(unknown), 0u) << unknown;
}

} // namespace
