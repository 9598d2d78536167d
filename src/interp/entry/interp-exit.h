// Calls out of interpreter code into native code: helper and internal calls through pointer-only
// signatures, platform invoke and native function pointers through the interpreter-to-native
// trampoline, and the resume state an exception leaves when the engine's dispatcher carries it
// back into the interpreter. Every call out links an interpreter-exit record (kind 3) whose saved
// context is the call's return point: a managed exception raised below it is handed back there
// with the context's resume state set, and the execution loop throws it from the calling
// instruction.
#pragma once

#include <cstdint>

#include "engine/exceptions/exception-dispatch.h"

struct CallInfo;
struct InterpFrame;
struct InterpMethod;
struct ThreadContext;
struct VornError;
struct VornJitTls;
struct VornMethodSignature;
struct VornObject;
struct VornStackFrameInfo;

// Calls func with kind / 2 pointer-sized arguments read from args, storing a pointer-sized result
// in ret for odd kinds; sig (optional) normalises the result slot afterwards. With *gc_transition
// set the call runs GC-safe and the flag is cleared.
void do_icall_wrapper(InterpFrame *frame, VornMethodSignature *sig, int kind, void *ret, void *args, void *func,
                      bool save_last_error, bool *gc_transition);
// Calls the native function addr with the arguments at args under the native calling convention
// of sig; the result lands in ret. cache keeps the signature's call information.
void ves_pinvoke_method(VornMethodSignature *sig, void *addr, InterpFrame *parent, void *ret, void *args,
                        bool save_last_error, void **cache, bool *gc_transition);
// The same with the call information given.
void call_native(VornMethodSignature *sig, CallInfo *cinfo, void *addr, InterpFrame *parent, void *ret, void *args,
                 bool save_last_error, bool *gc_transition);
// Calls target's compiled code (compiling it first) with the arguments at args ('this' first);
// false, with error set, when it cannot be compiled.
bool do_jit_call(InterpFrame *frame, InterpMethod *target, void *ret, void *args, VornError *error);

// The method a native call site of a dynamic method's code goes through: a wrapper that calls
// addr with the call site's platform-invoke signature sig, made in the image of caller's owning
// assembly (its class's image when it records none). Null when no wrapper can be made for sig.
InterpMethod *vorn_interp_get_native_func_wrapper(InterpMethod *caller, VornMethodSignature *sig, void *addr);

// Hands an exception thrown in frame (whose state.ip is one unit past the throwing instruction)
// to the engine's dispatcher, with an interpreter-exit record naming frame linked for the
// dispatcher's walk. Returns, with the context's resume state set, when the handler is in this
// run of the loop or the exception leaves it; a handler further out (compiled code, or an outer
// run) is resumed directly, abandoning this run.
void interp_throw(ThreadContext *context, VornObject *exception, InterpFrame *frame, VornInterpThrowKind kind);

// Callback-table slots: 1 (interpreter to native trampoline), 8 and 9 (resume state), 18 to 26
// (frame access).
void interp_to_native_trampoline(void *addr, void *ccontext, void *, void *, void *, void *);
void interp_set_resume_state(VornJitTls *jit_tls, VornObject *ex, void *clause, void *interp_frame,
                             void *handler_ip);
void interp_get_resume_state(const VornJitTls *jit_tls, bool *has_resume_state, void **interp_frame,
                             void **handler_ip);
void *interp_frame_get_ip(void *frame);
void *interp_frame_get_arg(void *frame, int pos);
void *interp_frame_get_local(void *frame, int pos);
void *interp_frame_get_this(void *frame);
void interp_frame_arg_to_data(void *frame, VornMethodSignature *sig, int index, void *data);
void interp_data_to_frame_arg(void *frame, VornMethodSignature *sig, int index, const void *data);
void *interp_frame_arg_to_storage(void *frame, VornMethodSignature *sig, int index);
void *interp_frame_get_parent(void *frame);
// Slots 13 and 14: the interpreter frames from the one an exit record names up through its
// callers (the iterator is one word).
void interp_frame_iter_init(void *iter, void *interp_exit_data);
bool interp_frame_iter_next(void *iter, VornStackFrameInfo *frame);
