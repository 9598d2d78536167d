// Set-up of the end-to-end exception tests (see eh-e2e-support.h).
#include "eh-e2e-support.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "e2e-support.h"
#include "engine/runtime/jit-tls.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"

namespace {

// The highest address of the calling thread's stack: every frame lies below it.
void *stack_top()
{
    pthread_attr_t attr;
    void *base = nullptr;
    size_t size = 0;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    return static_cast<uint8_t *>(base) + size;
}

} // namespace

namespace eh_e2e {

void start() { e2e::start(); }

void end_unwinding_at_stack_top(VornAbortFunction abort_func)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    jit_tls->end_of_stack = stack_top();
    jit_tls->abort_func = abort_func;
}

void exit_on_unhandled(VornObject *exc)
{
    fprintf(stderr, "unhandled %s reached the top\n", exc ? exc->vtable->klass->name : "(null)");
    fflush(stderr);
    _exit(3);
}

} // namespace eh_e2e
