// Turning an instruction address into a one-line description of the code that holds it, for
// diagnostics: a method, a registered trampoline or a JIT trampoline.
#pragma once

// A new string the caller frees, or null when the address lies in no known code.
char *vorn_get_method_from_ip(void *ip);

// Prints what vorn_get_method_from_ip finds, in a longer form, to standard output: a diagnostic
// entry for a debugger to call.
void vorn_print_method_from_ip(void *ip);
