// The profiler's call instrumentation in compiled code, seen by a test profiler whose filter asks
// for enter and leave events with contexts on the fixture's Alpha.Widget methods: `this` comes
// first in the context, arguments past the last read as null, the result is captured, an
// inlined callee raises nothing of its own, the record carries the frame registers, and a method
// compiled for contexts records its variable locations. The location decoding of locals is
// checked on a synthetic record. A runtime invoke is bracketed by the begin- and end-invoke
// events around the method's own enter and leave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jit/driver/jit-init.h"
#include "jit/front/jit-profiler.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/debug/debug-info.h"
#include "metadata/types/method-signature.h"
#include "metadata/profiler/profiler.h"
#include "trace-engine.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"

namespace {

struct Event {
    std::string method;
    bool leave;
    bool has_this;
    uintptr_t this_value;
    int32_t arg0;
    bool arg_past_end_null;
    int32_t result;
    uint64_t rbp, rsp;
    uintptr_t handler_frame;
    bool local0_read = false; // whether local 0 gave a value at a leave event
};
std::vector<Event> events;

// Small is left out: the JIT inlines only callees no profiler instruments.
uint32_t widget_filter(void *, VornMethod *method)
{
    return strcmp(m_class_get_name(method->klass), "Widget") == 0 && strcmp(method->name, "Small") != 0
               ? VORN_PROFILER_CALL_ENTER | VORN_PROFILER_CALL_ENTER_CONTEXT | VORN_PROFILER_CALL_LEAVE |
                     VORN_PROFILER_CALL_LEAVE_CONTEXT
               : 0;
}

template <typename T>
T read_copy(void *copy)
{
    T value{};
    if (copy)
        memcpy(&value, copy, sizeof value);
    mini_profiler_context_free_buffer(copy);
    return value;
}

void record(VornMethod *method, void *context, bool leave)
{
    auto *record = static_cast<VornProfilerCallContext *>(context);
    Event e{method->name, leave, false, 0, 0, false, 0, 0, 0, reinterpret_cast<uintptr_t>(__builtin_frame_address(0))};
    if (!record) {
        events.push_back(e);
        return;
    }
    void *self = mini_profiler_context_get_this(context);
    e.has_this = self != nullptr;
    e.this_value = read_copy<uintptr_t>(self);
    e.arg0 = read_copy<int32_t>(mini_profiler_context_get_argument(context, 0));
    uint32_t count = vorn_method_signature(method)->param_count;
    void *past = mini_profiler_context_get_argument(context, count);
    e.arg_past_end_null = past == nullptr;
    mini_profiler_context_free_buffer(past);
    if (leave) {
        e.result = read_copy<int32_t>(mini_profiler_context_get_result(context));
        void *local0 = mini_profiler_context_get_local(context, 0);
        e.local0_read = local0 != nullptr;
        mini_profiler_context_free_buffer(local0);
    }
    e.rbp = record->context.gregs[VORN_AMD64_RBP];
    e.rsp = record->context.gregs[VORN_AMD64_RSP];
    events.push_back(e);
}

// The order of every event the test profiler saw: "begin", "enter", "leave" or "end", then the
// method's name.
std::vector<std::string> order;

void on_enter(void *, VornMethod *method, void *context)
{
    order.push_back(std::string("enter ") + method->name);
    record(method, context, false);
}
void on_leave(void *, VornMethod *method, void *context)
{
    order.push_back(std::string("leave ") + method->name);
    record(method, context, true);
}
void on_begin_invoke(void *, VornMethod *method) { order.push_back(std::string("begin ") + method->name); }
void on_end_invoke(void *, VornMethod *method) { order.push_back(std::string("end ") + method->name); }

void install_test_profiler()
{
    static bool installed = [] {
        trace_test::fixture_image();
        VornProfilerRecord *profiler = vorn_profiler_create(nullptr);
        profiler->call_instrumentation_filter = widget_filter;
        profiler->callbacks.method_enter = on_enter;
        profiler->callbacks.method_leave = on_leave;
        profiler->callbacks.method_begin_invoke = on_begin_invoke;
        profiler->callbacks.method_end_invoke = on_end_invoke;
        __atomic_fetch_add(&vorn_profiler_counters.method_begin_invoke_count, 1, __ATOMIC_ACQ_REL);
        __atomic_fetch_add(&vorn_profiler_counters.method_end_invoke_count, 1, __ATOMIC_ACQ_REL);
        return true;
    }();
    (void)installed;
    events.clear();
    order.clear();
}

int32_t invoke_int(VornMethod *method, void *self, int32_t argument)
{
    void *params[] = {&argument};
    VornError error;
    error_init(&error);
    VornObject *boxed = vorn_runtime_invoke_checked(method, self, params, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return boxed ? *reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(boxed) + sizeof(VornObject)) : -1;
}

TEST(ProfilerInstrumentation, ThisComesFirstAndTheResultIsCaptured)
{
    install_test_profiler();
    VornClass *widget = trace_test::fixture_class("Alpha", "Widget");
    VornMethod *scaled = trace_test::fixture_method("Alpha", "Widget", "Scaled", 1);
    VornMethod *ctor = trace_test::fixture_method("Alpha", "Widget", ".ctor", 0);
    ASSERT_TRUE(widget && scaled && ctor);
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(widget, &error);
    ASSERT_TRUE(is_ok(&error));
    vorn_runtime_invoke_checked(ctor, obj, nullptr, &error);
    ASSERT_TRUE(is_ok(&error));
    events.clear();
    EXPECT_EQ(invoke_int(scaled, obj, 4), 12);
    ASSERT_EQ(events.size(), 2u);
    for (const Event &e : events) {
        EXPECT_EQ(e.method, "Scaled");
        EXPECT_TRUE(e.has_this);
        EXPECT_EQ(e.this_value, reinterpret_cast<uintptr_t>(obj));
        EXPECT_EQ(e.arg0, 4);
        EXPECT_TRUE(e.arg_past_end_null);
        // The frame registers of the raising frame: its frame lies above the callback's.
        EXPECT_NE(e.rbp, 0u);
        EXPECT_NE(e.rsp, 0u);
        EXPECT_LE(e.rsp, e.rbp);
        EXPECT_GT(e.rsp, e.handler_frame);
    }
    EXPECT_FALSE(events[0].leave);
    EXPECT_TRUE(events[1].leave);
    EXPECT_EQ(events[1].result, 12);
}

// A method compiled for a profiler that asks for call contexts is compiled debugger-friendly and
// records where its arguments and locals live, without the debug option: the local keeps a home
// of its own, and the profiler reads it at the leave event.
TEST(ProfilerInstrumentation, ContextsKeepVariableLocations)
{
    install_test_profiler();
    ASSERT_TRUE(mini_profiler_context_enable()); // as a profiler that reads locals does first
    VornMethod *with_local = trace_test::fixture_method("Alpha", "Widget", "WithLocal", 1);
    ASSERT_NE(with_local, nullptr);
    EXPECT_EQ(invoke_int(with_local, nullptr, 6), 42);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].leave);
    EXPECT_EQ(events[1].result, 42);
    VornDebugMethodJitInfo *info = vorn_debug_find_method(with_local, vorn_domain_get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->has_var_info, 1u);
    EXPECT_EQ(info->num_params, 1u);
    ASSERT_EQ(info->num_locals, 1u);
    EXPECT_NE(info->params[0].index, 0u) << "the argument has a recorded home";
    EXPECT_NE(info->locals[0].index, 0x30000000u) << "the local keeps a home";
    EXPECT_TRUE(events[1].local0_read);
    vorn_debug_free_method_jit_info(info);
}

TEST(ProfilerInstrumentation, InlinedCalleeRaisesNothing)
{
    install_test_profiler();
    VornMethod *calls_small = trace_test::fixture_method("Alpha", "Widget", "CallsSmall", 1);
    ASSERT_NE(calls_small, nullptr);
    EXPECT_EQ(invoke_int(calls_small, nullptr, 1), 2);
    std::vector<std::string> names;
    for (const Event &e : events)
        names.push_back(e.method + (e.leave ? " leave" : " enter"));
    EXPECT_EQ(names, (std::vector<std::string>{"CallsSmall enter", "CallsSmall leave"}));
    EXPECT_FALSE(events.empty() || events[0].has_this);
}

struct ClauseEvent {
    std::string method;
    uint32_t clause, kind;
    bool with_exception;
    bool operator==(const ClauseEvent &o) const
    {
        return method == o.method && clause == o.clause && kind == o.kind && with_exception == o.with_exception;
    }
};
std::vector<ClauseEvent> clause_events;
int throw_events;

void on_clause(void *, VornMethod *method, uint32_t clause, uint32_t kind, VornObject *exception)
{
    if (strcmp(m_class_get_name(method->klass), "Clauses") == 0)
        clause_events.push_back({method->name, clause, kind, exception != nullptr});
}

void on_throw(void *, VornObject *) { throw_events++; }

void install_clause_profiler()
{
    static bool installed = [] {
        trace_test::fixture_image();
        VornProfilerRecord *profiler = vorn_profiler_create(nullptr);
        // A profiler subscribes by setting its callbacks and counting itself in each event's counter.
        profiler->callbacks.exception_clause = on_clause;
        profiler->callbacks.exception_throw = on_throw;
        __atomic_fetch_add(&vorn_profiler_counters.exception_clause_count, 1, __ATOMIC_ACQ_REL);
        __atomic_fetch_add(&vorn_profiler_counters.exception_throw_count, 1, __ATOMIC_ACQ_REL);
        return true;
    }();
    (void)installed;
    clause_events.clear();
    throw_events = 0;
}

// Kinds are the clause flags: 0 catch, 1 filter, 2 finally. A finally a leave calls raises its
// event from compiled code (with the exception when the leave lies in a catch handler); blocks
// dispatch runs raise theirs from the dispatcher, with the exception.
TEST(ProfilerInstrumentation, ClauseEventsComeFromLeavesAndDispatch)
{
    install_clause_profiler();
    struct Case {
        const char *method;
        int32_t result;
        std::vector<ClauseEvent> expected;
        int throws;
    } cases[] = {
        {"LeaveTry", 8, {{"LeaveTry", 0, 2, false}}, 0},
        {"LeaveCatch", 111, {{"LeaveCatch", 0, 2, true}, {"LeaveCatch", 1, 0, true}, {"LeaveCatch", 2, 2, true}}, 1},
        {"Filtered", 7, {{"Filtered", 0, 1, true}, {"Filtered", 0, 0, true}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        VornMethod *method = trace_test::fixture_method("Gamma", "Clauses", c.method, 1);
        ASSERT_NE(method, nullptr);
        clause_events.clear();
        throw_events = 0;
        EXPECT_EQ(invoke_int(method, nullptr, 7), c.result);
        EXPECT_EQ(clause_events, c.expected);
        EXPECT_EQ(throw_events, c.throws);
    }
}

// A local's location word: kind in the top 4 bits, register (or entry) number in the low 28.
TEST(ProfilerInstrumentation, LocalsAreReadThroughTheFrameRegisters)
{
    install_test_profiler();
    VornMethod *five = trace_test::fixture_method("Alpha", "Widget", "Five", 0);
    ASSERT_NE(five, nullptr);
    ASSERT_TRUE(mini_profiler_context_enable());
    int64_t frame[4] = {11, 22, 33, 44};
    int64_t *indirect = &frame[3];
    frame[2] = reinterpret_cast<int64_t>(indirect);
    VornType *long_type = m_class_get_byval_arg(vorn_defaults.int64_class);
    VornDebugVarInfo locals[4] = {
        {(1u << 28) | VORN_AMD64_RBP, 8, 8, 0, 0, long_type},      // at rbp + 8
        {(4u << 28) | VORN_AMD64_RBP, 16, 8, 0, 0, long_type},     // address stored at rbp + 16
        {(1u << 28) | VORN_AMD64_RBX, 0, 8, 0, 0, long_type},      // rbx: not in the record
        {(0u << 28) | VORN_AMD64_RSP, 0, 8, 0, 0, long_type},      // the register's own value
    };
    VornDebugMethodJitInfo info{};
    info.has_var_info = 1;
    info.num_locals = 4;
    info.locals = locals;
    vorn_debug_add_method(five, &info, nullptr);
    VornProfilerCallContext context{};
    context.method = five;
    context.context.gregs[VORN_AMD64_RBP] = reinterpret_cast<uint64_t>(frame);
    context.context.gregs[VORN_AMD64_RSP] = 0x1234;
    void *copies[5];
    for (uint32_t i = 0; i < 5; i++)
        copies[i] = mini_profiler_context_get_local(&context, i);
    EXPECT_EQ(read_copy<int64_t>(copies[0]), 22);
    EXPECT_EQ(read_copy<int64_t>(copies[1]), 44);
    EXPECT_EQ(copies[2], nullptr);
    EXPECT_EQ(read_copy<int64_t>(copies[3]), 0x1234);
    EXPECT_EQ(copies[4], nullptr);
    vorn_debug_remove_method(five, nullptr);
}

TEST(ProfilerInstrumentation, RuntimeInvokeIsBracketedByInvokeEvents)
{
    install_test_profiler();
    VornClass *widget = trace_test::fixture_class("Alpha", "Widget");
    VornMethod *scaled = trace_test::fixture_method("Alpha", "Widget", "Scaled", 1);
    VornMethod *ctor = trace_test::fixture_method("Alpha", "Widget", ".ctor", 0);
    ASSERT_TRUE(widget && scaled && ctor);
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(widget, &error);
    ASSERT_TRUE(is_ok(&error));
    vorn_runtime_invoke_checked(ctor, obj, nullptr, &error);
    ASSERT_TRUE(is_ok(&error));
    order.clear();
    EXPECT_EQ(invoke_int(scaled, obj, 4), 12);
    int32_t argument = 5;
    void *params[] = {&argument};
    VornObject *exc = nullptr;
    vorn_runtime_try_invoke(scaled, obj, params, &exc, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(exc, nullptr);
    const std::vector<std::string> once = {"begin Scaled", "enter Scaled", "leave Scaled", "end Scaled"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(order, twice);
}

}  // namespace
