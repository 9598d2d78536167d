/*
 * Builds small x86-64 methods at run time and registers them so that the engine unwinds through
 * them and dispatches exceptions to them as it does for compiled code. A body emitter writes the
 * instructions of the try range, emit_method_with_handler wraps them in prologue, epilogue and
 * handler, and register_prologue_unwind attaches the unwind program before the record enters the
 * JIT info table. start_thread comes first on a thread, because the class lookups and the throw
 * helper need a running engine. Tests and emitted code communicate through globals: thrown is read
 * while code is emitted, caught and the transition registers are written while it runs.
 */
#include "eh-fixture.h"

#include <unistd.h>

#include <mutex>

#include "eglib/glib.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-tls.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "support/host-start.h"
#include "vm/tables/jit-info.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace eh_fixture {

VornObject *caught;
VornObject *thrown;

namespace {

[[noreturn]] void exit_on_unhandled(VornObject *)
{
    _exit(3);
}

} // namespace

void register_prologue_unwind(VornJitInfo *ji)
{
    // The last number of each row is the code offset from which it holds. At entry the CFA is
    // rsp+8, with the return address at CFA-8. The one-byte push makes it rsp+16, with the old rbp
    // at CFA-16. The three-byte mov ends at offset 4, and from there the CFA is rbp+16, so the
    // later change of rsp needs no row.
    VornUnwindOp ops[] = {{DW_CFA_def_cfa, RSP, 8, 0},
                          {DW_CFA_offset, RIP, -8, 0},
                          {DW_CFA_def_cfa_offset, 0, 16, 1},
                          {DW_CFA_offset, RBP, -16, 1},
                          {DW_CFA_def_cfa_register, RBP, 0, 4}};
    GSList *list = nullptr;
    // Iterates by reference because the list keeps the address of each element; ops must stay
    // alive until the encoding below is done.
    for (VornUnwindOp &op : ops)
        list = vorneg_g_slist_append(list, &op);
    uint32_t len = 0;
    uint8_t *encoded = vorn_unwind_ops_encode(list, &len);
    vorneg_g_slist_free(list);
    ji->unwind_info = vorn_cache_unwind_info(encoded, len);
    vorneg_g_free(encoded);
}

AsmMethod emit_method(VornMethod *method, const BodyEmitter &body, VornClass *catch_class)
{
    return emit_method_with_handler(method, body, catch_class, [](uint8_t *&code) {
        // The exception is still in rax here, so the address goes through r11; rax becomes the
        // return value 1 only after the store.
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&caught);
        amd64_mov_membase_reg(code, R11, 0, RAX, 8);
        amd64_mov_reg_imm(code, RAX, 1);
        amd64_leave(code);
        amd64_ret(code);
    });
}

AsmMethod emit_method_with_handler(VornMethod *method, const BodyEmitter &body, VornClass *catch_class,
                                   const BodyEmitter &handler_code)
{
    // Prologue, body, epilogue and handler together have to fit in these 512 bytes.
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(512));
    uint8_t *code = start;
    amd64_push_reg(code, RBP);
    amd64_mov_reg_reg(code, RBP, RSP, 8);
    // The call and push leave rsp 16-byte aligned, and subtracting 16 keeps it so. The space also
    // holds the exception variable at rbp-8.
    amd64_alu_reg_imm(code, X86_SUB, RSP, 16, 8);
    uint8_t *try_start = code;
    body(code);
    uint8_t *try_end = code;
    amd64_mov_reg_imm(code, RAX, 0);
    amd64_leave(code);
    amd64_ret(code);
    uint8_t *handler = code;
    handler_code(code);

    int clauses = catch_class ? 1 : 0;
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, clauses, 0)));
    vorn_jit_info_init(ji, method, start, (int)(code - start), 0, clauses, 0);
    if (catch_class) {
        VornJitExceptionClause *ei = &ji->clauses[0];
        ei->flags = CATCH;
        ei->exvar_offset = -8;
        ei->try_start = try_start;
        ei->try_end = try_end;
        ei->handler_start = handler;
        ei->data.catch_class = catch_class;
    }
    register_prologue_unwind(ji);
    // Added last, so that a lookup finds a record whose clauses and unwind info are complete.
    vorn_jit_info_table_add(ji);
    return {start, ji};
}

BodyEmitter call_body(void *target)
{
    return [target](uint8_t *&code) {
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target);
        amd64_call_reg(code, R11);
    };
}

BodyEmitter throw_body()
{
    return [](uint8_t *&code) {
        // The object's address becomes part of the code, so thrown must be set before the method
        // is emitted, not merely before it runs.
        amd64_mov_reg_imm64(code, RDI, (uint64_t)(uintptr_t)thrown);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)vorn_get_throw_exception());
        amd64_call_reg(code, R11);
    };
}

uint64_t transition_rsp, transition_rbp;

BodyEmitter transition_body(void *target)
{
    return [target](uint8_t *&code) {
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&transition_rsp);
        amd64_mov_membase_reg(code, R11, 0, RSP, 8);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&transition_rbp);
        amd64_mov_membase_reg(code, R11, 0, RBP, 8);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target);
        amd64_call_reg(code, R11);
    };
}

VornLmf transition_lmf(void)
{
    VornLmf lmf {};
    lmf.previous_lmf = (uintptr_t)vorn_get_lmf();
    lmf.rbp = transition_rbp;
    lmf.rsp = transition_rsp;
    return lmf;
}

VornJitTls *start_thread(void *end_of_stack)
{
    static std::once_flag once;
    std::call_once(once, [] { test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL); });
    test_host_start::enter_managed_thread();
    VornJitTls *jit_tls = setup_jit_tls_data(end_of_stack, exit_on_unhandled);
    jit_tls->end_of_stack = end_of_stack;
    jit_tls->abort_func = exit_on_unhandled;
    // Clears the result of an earlier run, which could otherwise pass for a new catch.
    caught = nullptr;
    return jit_tls;
}

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_load_from_name(vorn_get_corlib(), name_space, name);
}

VornMethod *corlib_method(const char *name_space, const char *klass, const char *name, int params)
{
    return vorn_class_get_method_from_name(corlib_class(name_space, klass), name, params);
}

} // namespace eh_fixture
