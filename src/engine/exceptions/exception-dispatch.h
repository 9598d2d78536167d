// Exception dispatch: two passes over the frames of the throwing thread, the first to find the
// handler (running filters), the second to run finally and fault blocks and resume in it.
#pragma once

#include <cstdint>

#include "utils/threads/vorn-context.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/exception.h"
#include "vm/domain/runtime-main.h"

struct VornImage;
struct VornMethod;
struct VornObject;

// Dispatches exc from ctx; on return ctx is the context to resume at (the catch handler).
bool vorn_handle_exception(VornContext *ctx, VornObject *exc);
// Continues a second pass that was left to run a finally block in separately compiled code.
void vorn_resume_unwind(VornContext *ctx);

// Exceptions raised by interpreted code. A new throw
// starts a new trace; a rethrow keeps the trace of the first throw but its last frame (the
// rethrowing frame is recorded again); an exception continuing from a callee (compiled code, a
// nested entry, a clause that threw) keeps its whole trace.
enum VornInterpThrowKind { VORN_INTERP_THROW_NEW, VORN_INTERP_THROW_RETHROW, VORN_INTERP_THROW_CONTINUE };
// Counts and reports a new throw or a rethrow as any throw is (call tracing, profiler, the
// first-chance event) before the handler search runs filters. For a throw the interpreter
// searches itself: one inside a clause's own invocation, which ends with that invocation.
void vorn_interp_exception_raised(VornObject *obj, VornInterpThrowKind kind);
// Dispatches an exception thrown by interpreted code from ctx, whose chain starts at the
// interpreter-exit record naming the throwing frame: as vorn_handle_exception, with a new throw
// starting a new trace, and an exception continuing from a callee neither counted nor reported
// again.
bool vorn_interp_handle_exception(VornContext *ctx, VornObject *obj, VornInterpThrowKind kind);
// Records in obj's trace the interpreter frames from `first` outwards through `last` (the frame
// whose clause catches it when `caught`, else the frame it leaves the interpreter from).
void vorn_interp_exception_add_frames(VornObject *obj, VornInterpThrowKind kind, void *first, void *last, bool caught);

void vorn_exceptions_init(void);
// Whether obj is an instance of System.Exception.
bool vorn_object_is_exception(VornObject *obj);
// Dispatches exc from ctx and resumes at its handler; never returns.
[[noreturn]] void vorn_raise_exception_with_ctx(VornObject *exc, VornContext *ctx);
[[noreturn]] void vorn_restore_context(VornContext *ctx);
uint8_t *vorn_get_throw_exception(void);
uint8_t *vorn_get_rethrow_exception(void);
uint8_t **vorn_get_throw_exception_addr(void);
uint8_t **vorn_get_rethrow_preserve_exception_addr(void);
// The host's native-frame callback: an exception reaching a frame of a native-to-managed wrapper
// is handed to it (a GC handle to the exception) instead of unwinding into native code. It must
// not return.
typedef void (*VornFtnPtrEHCallback)(uint32_t gchandle);
void vorn_install_ftnptr_eh_callback(VornFtnPtrEHCallback callback);
// How a trace finds the managed object of a dynamic method it passes through (the trace keeps it
// alive): the emit layer's method-to-object map, installed by start-up. Without it, no object is kept.
typedef uintptr_t (*VornDynMethodLookup)(VornMethod *method);
void vorn_exception_install_dyn_method_lookup(VornDynMethodLookup lookup);
// The managed object of a dynamic method while it lives, through the installed lookup; null for
// any other method, a dead object or no lookup.
VornObject *vorn_dyn_method_object(VornMethod *method);
// Made on first request.
uint8_t *vorn_get_throw_corlib_exception(void);
int32_t vorn_get_exception_count(void);
