// Running an assembly's entry point and the unhandled-exception path out of it.
#pragma once

#include "utils/vorn-error.h"

struct VornMethod;
struct VornObject;

// The entry point's result (0 for a void Main); a managed exception comes back through error.
int vorn_runtime_run_main_checked(VornMethod *method, int argc, char **argv, VornError *error);
int vorn_runtime_try_run_main(VornMethod *method, int argc, char **argv, VornObject **exc);
void vorn_unhandled_exception_internal(VornObject *exc);
// Never returns.
[[noreturn]] void vorn_invoke_unhandled_exception_hook(VornObject *exc);
