// Set-up of the end-to-end exception tests on top of tests/jit/e2e's: where unwinding ends and
// what an exception that reaches the end does.
#pragma once

#include "engine/runtime/jit-tls.h"
#include "metadata/class/class-internals.h"
#include "vm/objects/object-layout.h"

namespace eh_e2e {

// The engine and the calling thread as e2e::start leaves them.
void start();

// Makes the top of the calling thread's stack the end of unwinding: an exception that reaches
// it goes to abort_func.
void end_unwinding_at_stack_top(VornAbortFunction abort_func);

// An exception's class name on stderr, then the process exits with status 3: where an
// exception no test expected reaches the end of unwinding.
[[noreturn]] void exit_on_unhandled(VornObject *exc);

// The name of the object's class, "(none)" for null: what a test compares a thrown exception by.
inline const char *class_name(VornObject *obj)
{
    return obj ? obj->vtable->klass->name : "(none)";
}

} // namespace eh_e2e
