// Profiler instrumentation of compiled code: the call-context record a method builds on its own
// stack for enter and leave events, the emitters that insert the event calls into a method's
// IR, and the flags that say which events a method raises.
//
// The record is zero-filled stack memory of the frame that raises the event: it and the values
// its `args` and `return_value` point at live only during the call that receives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/threads/vorn-context.h"

struct VornCfg;
struct VornExceptionClause;
struct VornInst;
struct VornMethod;
struct VornMethodHeader;

constexpr uint32_t VORN_PROFILER_CALL_ENTER = 0x2;
constexpr uint32_t VORN_PROFILER_CALL_ENTER_CONTEXT = 0x4;
constexpr uint32_t VORN_PROFILER_CALL_LEAVE = 0x8;
constexpr uint32_t VORN_PROFILER_CALL_LEAVE_CONTEXT = 0x10;
constexpr uint32_t VORN_PROFILER_CALL_TAIL = 0x20;
// What call tracing asks of a traced method: every event, with contexts.
constexpr uint32_t VORN_PROFILER_CALL_TRACED = 0x1e;

struct VornProfilerCallContext {
    VornContext context;   // rbp and rsp of the raising frame; other registers stay 0
    void *interp_frame;    // null in compiled code
    VornMethod *method;
    void *return_value;    // address of a copy of the return value, or null
    void **args;           // one address per argument, `this` first
};
static_assert(offsetof(VornProfilerCallContext, interp_frame) == sizeof(VornContext));
static_assert(offsetof(VornProfilerCallContext, args) == sizeof(VornContext) + 3 * sizeof(void *));

// Whether the unit's method is traced (call tracing on and its filter selecting the method).
bool mini_profiler_method_traced(VornCfg *cfg);
void mini_profiler_emit_enter(VornCfg *cfg);
void mini_profiler_emit_leave(VornCfg *cfg, VornInst *ret);
void mini_profiler_emit_tail_call(VornCfg *cfg, VornMethod *target);
VornInst *emit_fill_call_ctx(VornCfg *cfg, VornInst *method, VornInst *ret);
// Whether any profiler listens for exception-clause events (checked when a leave is compiled; the
// code then checks the listener count again each time it runs).
bool mini_profiler_clause_events_wanted(void);
// The clause event a leave at ip raises before it calls the finally handler of clause_index.
void mini_profiler_emit_call_finally(VornCfg *cfg, VornMethodHeader *header, const uint8_t *ip, uint32_t clause_index,
                                     VornExceptionClause *clause);
