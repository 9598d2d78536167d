// Running an assembly's entry point and the unhandled-exception path out of it.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornMethod;
struct VornObject;

// The entry point's result (0 for a void Main); a managed exception comes back through error.
int vorn_runtime_run_main_checked(VornMethod *method, int argc, char **argv, VornError *error);
int vorn_runtime_try_run_main(VornMethod *method, int argc, char **argv, VornObject **exc);
// Raises AppContext.UnhandledException (or prints the exception when nobody listens); the
// process exit code becomes 1.
void vorn_unhandled_exception_internal(VornObject *exc);
// The public form: the same in a GC-unsafe region.
void vorn_unhandled_exception(VornObject *exc);
void vorn_unhandled_exception_checked(VornObject *exc, VornError *error);
// Raises AppContext.FirstChanceException for a thrown exception when somebody listens; a failing
// handler is a warning, never a second exception.
void vorn_first_chance_exception_internal(VornObject *exc);
void vorn_first_chance_exception_checked(VornObject *exc, VornError *error);
// Writes "\nUnhandled Exception:\n<text>\n" to standard error.
void vorn_print_unhandled_exception_internal(VornObject *exc);
// Never returns.
[[noreturn]] void vorn_invoke_unhandled_exception_hook(VornObject *exc);
struct VornArray;
struct VornThreadInternal;
// The thread that ran Main (null before).
VornThreadInternal *vorn_thread_get_main(void);
int vorn_runtime_exec_main_checked(VornMethod *method, VornArray *args, VornError *error);
// A new string[] of the stored main arguments (element 0: the program path), in the caller's frame.
VornObject **vorn_runtime_get_main_args_handle(VornError *error);

// The dashed GUID text of the entry assembly's precompiled-code id, or NULL.
char *vorn_runtime_get_aotid(void);
