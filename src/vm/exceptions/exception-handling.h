// The engine's exception-handling callbacks (11 slots, copied by value at installation), the
// raise functions built on them, textual backtraces of an exception, ToString invocation, and
// the last-resort handler of an unhandled exception: the host's hook, or a description on
// standard error and exit with the process exit code.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornContext;
struct VornMethod;

// One frame of an exception's captured trace: false continues the walk.
typedef bool (*VornExceptionFrameWalk)(VornMethod *method, void *ip, size_t native_offset, bool managed,
                                       void *user_data);

struct VornRuntimeExceptionHandlingCallbacks {
    void (*walk_stack_with_ctx)(void *func, VornContext *ctx, int flags, void *user_data);
    void (*walk_stack_with_state)(void *func, void *state, int flags, void *user_data);
    void (*raise_exception)(VornException *ex);
    void (*raise_exception_with_ctx)(VornException *ex, VornContext *ctx);
    bool (*exception_walk_trace)(VornException *ex, VornExceptionFrameWalk func, void *user_data);
    bool (*install_handler_block_guard)(void *state);
    void (*uninstall_current_handler_block_guard)(void);
    bool (*current_thread_has_handle_block_guard)(void);
    bool (*above_abort_threshold)(void);
    void (*clear_abort_threshold)(void);
    void (*reraise_exception)(VornException *ex);
};
static_assert(sizeof(VornRuntimeExceptionHandlingCallbacks) == 11 * sizeof(void *));

void vorn_install_eh_callbacks(const VornRuntimeExceptionHandlingCallbacks *cbs);
VornRuntimeExceptionHandlingCallbacks *vorn_get_eh_callbacks(void);
void vorn_raise_exception_deprecated(VornException *ex);
// The public form: raises ex on the calling thread, which becomes GC-unsafe first (a native
// caller may be in a GC-safe region); the handler found resumes, this never returns.
[[noreturn]] void vorn_raise_exception(VornException *ex);
// Raises ex as if thrown at the register state ctx.
[[noreturn]] void vorn_raise_exception_with_context(VornException *ex, VornContext *ctx);

char *vorn_exception_get_managed_backtrace(VornException *exc);
// The text of the exception's native trace: one line per address, the managed method whose code
// holds it (with the offset) or else the platform's symbol text; empty without a native trace.
char *vorn_exception_handle_get_native_backtrace(VornException **exc);
VornMethod *vorn_class_get_virtual_method(VornClass *klass, VornMethod *method, VornError *error);
VornString *vorn_object_try_to_string(VornObject *obj, VornObject **exc, VornError *error);

typedef void (*VornUnhandledExceptionFunc)(VornObject *exc, void *user_data);
void vorn_install_unhandled_exception_hook(VornUnhandledExceptionFunc func, void *user_data);
[[noreturn]] void vorn_invoke_unhandled_exception_hook(VornObject *exc);
// Records that the current thread's unhandled exception is already printed on standard error (by
// the unhandled-exception path), so the hook that ends the process does not print it again.
void vorn_unhandled_exception_mark_printed(void);
// The text of an exception whose ToString threw `nested`: both managed backtraces.
char *vorn_nested_exception_text(VornObject *exc, VornObject *nested);
// The description the last-resort handler prints after "[ERROR] FATAL UNHANDLED EXCEPTION: ".
char *vorn_unhandled_exception_description(VornObject *exc);
