// Call tracing: which methods and exception classes are traced (an ordered list of include and
// exclude operations, the last matching one deciding), the enter, leave and tail-call printers
// compiled code calls for a traced method, and the SIGUSR2 output toggle.
//
// The process has one trace filter, set before any code is compiled and never changed after;
// only its output switch flips at run time.
#pragma once

#include <signal.h>

#include <cstdint>

struct VornAssembly;
struct VornClass;
struct VornJitInfo;
struct VornMethod;

enum VornTraceOpKind : int32_t {
    VORN_TRACEOP_ALL = 0,
    VORN_TRACEOP_PROGRAM = 1,
    VORN_TRACEOP_METHOD = 2,
    VORN_TRACEOP_ASSEMBLY = 3,
    VORN_TRACEOP_CLASS = 4,
    VORN_TRACEOP_NAMESPACE = 5,
    VORN_TRACEOP_EXCEPTION = 6,
    VORN_TRACEOP_WRAPPER = 7,
};

struct VornTraceOperation {
    int32_t kind;
    int32_t exclude;
    void *first_arg;
    void *second_arg;
};

struct VornCallSpec {
    int32_t op_count;
    int32_t enabled;
    VornTraceOperation *operations;
    // The image the "program" operation matches (null: it matches nothing).
    VornAssembly *assembly;
};

// Set when a trace filter is configured: compiled code then asks vorn_trace_eval per method.
extern bool vorn_jit_trace_calls;

bool vorn_callspec_eval(VornMethod *method, const VornCallSpec *filter);
bool vorn_callspec_eval_exception(VornClass *klass, const VornCallSpec *filter);

// Parses the text form: comma-separated terms, each optionally preceded by "-" (exclude):
// "all", "program", "wrapper", "N:namespace", "T:namespace.Class", "M:method description",
// "E:namespace.Class" or "E:all", anything else an assembly name. On a malformed term returns
// false and points *bad_term at a copy of it (the caller frees it with vorneg_g_free).
bool vorn_callspec_parse(const char *text, VornCallSpec *filter, char **bad_term);
void vorn_callspec_cleanup(VornCallSpec *filter);

// The process's trace filter: vorn_trace_set_options parses the text into it and turns
// vorn_jit_trace_calls on; the assembly of the "program" operation is given separately.
bool vorn_trace_set_options(const char *text, char **bad_term);
void vorn_trace_set_assembly(VornAssembly *assembly);
VornCallSpec *vorn_trace_get_callspec(void);
bool vorn_trace_eval(VornMethod *method);
bool vorn_trace_eval_exception(VornClass *klass);

void vorn_trace_enable(bool enable);
bool vorn_trace_is_enabled(void);

// The printers; compiled code calls them with (method, null, call context) and (method, null,
// target). They print nothing while the output switch is off.
void vorn_trace_enter_method(VornMethod *method, VornJitInfo *ji, void *context);
void vorn_trace_leave_method(VornMethod *method, VornJitInfo *ji, void *context);
void vorn_trace_tail_method(VornMethod *method, VornJitInfo *ji, VornMethod *target);

// SIGUSR2: flips the output switch, then chains.
void sigusr2_signal_handler(int signo, siginfo_t *info, void *context);

struct VornObject;
// What exception dispatch prints while tracing: the exception being handled, with its message
// from the exception's own getter, and each clause it runs ("catch found at", "finally", "fault").
void vorn_trace_print_exception(VornObject *obj);
void vorn_trace_print_clause(const char *what, int clause, VornMethod *method);
