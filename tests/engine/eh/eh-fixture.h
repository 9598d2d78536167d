// Hand-assembled managed frames for these tests: x86-64 methods emitted with the encoder into
// the code manager's region (frame-pointer prologue, a body, handler blocks), registered with a
// JIT info carrying clauses and the prologue's unwind program. A catch block stores the
// exception (rax) in eh_fixture::caught and makes its method return 1; a plain run returns 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/runtime/jit-tls.h"
#include "support/amd64-registers.h"

struct VornClass;
struct VornJitInfo;
struct VornJitTls;
struct VornMethod;
struct VornObject;

namespace eh_fixture {

using namespace amd64_regs;
enum ClauseKind : uint32_t { CATCH = 0, FILTER = 1, FINALLY = 2, FAULT = 4 };

extern VornObject *caught;
// The exception a test's throwing bodies throw; the test sets it before it runs them.
extern VornObject *thrown;

struct AsmMethod {
    uint8_t *code;
    VornJitInfo *ji;
};

// Code inside the try range; it runs with rsp 16-byte aligned.
typedef std::function<void(uint8_t *&code)> BodyEmitter;

// A method: prologue, body, return 0; with catch_class a typed catch clause over the body.
AsmMethod emit_method(VornMethod *method, const BodyEmitter &body, VornClass *catch_class);
// Gives ji the unwind program of the prologue emit_method writes (push rbp; mov rbp, rsp).
void register_prologue_unwind(VornJitInfo *ji);
// As emit_method, with the catch handler's code given (it starts with the exception in rax and
// rbp of the method's frame; the default stores it in `caught` and returns 1).
AsmMethod emit_method_with_handler(VornMethod *method, const BodyEmitter &body, VornClass *catch_class,
                                   const BodyEmitter &handler);
// A body calling `target` (no arguments).
BodyEmitter call_body(void *target);
// A body throwing `thrown` through the throw trampoline.
BodyEmitter throw_body();

// A body recording rsp and rbp at its call to `target`: a managed-to-native transition.
BodyEmitter transition_body(void *target);
extern uint64_t transition_rsp, transition_rbp;

// Starts the whole engine as the host starts it (once per process), attaches the calling thread,
// leaves it GC-unsafe and makes the end of stack of its JIT record the caller's frame. A thread
// other than the first ends with test_host_start::leave_managed_thread().
VornJitTls *start_thread(void *end_of_stack);
VornClass *corlib_class(const char *name_space, const char *name);
VornMethod *corlib_method(const char *name_space, const char *klass, const char *name, int params);

// The LMF record of the last transition_body call; the native target puts it on the chain
// (vorn_set_lmf) and takes it off before returning.
VornLmf transition_lmf(void);

} // namespace eh_fixture
