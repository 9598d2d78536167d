// Caller stubs for the trampoline tests (see tramp-support.h).
#include "engine/tramp/tramp-support.h"

#include <mutex>

#include "engine/runtime/global-codeman.h"
#include "arch/amd64/amd64-encoder.h"
#include "support/amd64-registers.h"
#include "support/host-start.h"

// LeakSanitizer calls this hook by name to get its suppression list, so the name and C linkage
// must stay as they are.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace tramp_test {

namespace {

using namespace amd64_regs;

uint8_t *reserve(int size)
{
    return static_cast<uint8_t *>(vorn_global_codeman_reserve(size));
}

} // namespace

CallerStub emit_near_caller(void *target)
{
    uint8_t *start = reserve(64);
    uint8_t *code = start;
    // On entry the return address leaves rsp 8 bytes off a 16-byte boundary; taking 8 more
    // restores the alignment the target expects at its call.
    amd64_alu_reg_imm(code, X86_SUB, RSP, 8, 8);
    // Pads until the byte after the one-byte opcode is 4-aligned. If `code` is at a multiple of 4,
    // three nops follow and the displacement starts at the next multiple.
    while ((uintptr_t)(code + 1) % 4 != 0)
        amd64_nop(code);
    // The displacement counts from the end of the 5-byte call. The cast drops the high bits, so
    // `target` must lie within 2 GB of the stub.
    amd64_call32(code, (int32_t)((uint8_t *)target - (code + 5)));
    uint8_t *ret = code;
    amd64_alu_reg_imm(code, X86_ADD, RSP, 8, 8);
    amd64_ret(code);
    return {start, ret};
}

CallerStub emit_absolute_caller(void *target)
{
    uint8_t *start = reserve(64);
    uint8_t *code = start;
    amd64_alu_reg_imm(code, X86_SUB, RSP, 8, 8);
    // The immediate follows two bytes of prefix and opcode, so the padding aligns code + 2 and not
    // `code` itself.
    while ((uintptr_t)(code + 2) % 8 != 0)
        amd64_nop(code);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target);
    amd64_call_reg(code, R11);
    uint8_t *ret = code;
    amd64_alu_reg_imm(code, X86_ADD, RSP, 8, 8);
    amd64_ret(code);
    return {start, ret};
}

CallerStub emit_slot_caller(int32_t offset, void *r10_value)
{
    uint8_t *start = reserve(64);
    uint8_t *code = start;
    amd64_alu_reg_imm(code, X86_SUB, RSP, 8, 8);
    amd64_mov_reg_imm64(code, R10, (uint64_t)(uintptr_t)r10_value);
    // The first argument must be an object whose first word is its vtable pointer. `offset` is
    // signed, so the call can also use slots that lie before that pointer.
    amd64_mov_reg_membase(code, RAX, RDI, 0, 8);
    amd64_call_rm(code, amd64_mem(RAX, offset));
    uint8_t *ret = code;
    amd64_alu_reg_imm(code, X86_ADD, RSP, 8, 8);
    amd64_ret(code);
    return {start, ret};
}

// `record` must have room for two words: rdi goes to the first and the return address to the
// second. Only r11 and rax are overwritten.
uint8_t *emit_rethrow_recorder(uint64_t *record)
{
    uint8_t *start = reserve(64);
    uint8_t *code = start;
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)record);
    amd64_mov_membase_reg(code, R11, 0, RDI, 8);
    amd64_mov_reg_membase(code, RAX, RSP, 0, 8);
    amd64_mov_membase_reg(code, R11, 8, RAX, 8);
    amd64_mov_reg_reg(code, RAX, RDI, 8);
    amd64_ret(code);
    return start;
}

uint8_t *emit_return_r10(void)
{
    uint8_t *start = reserve(16);
    uint8_t *code = start;
    amd64_mov_reg_reg(code, RAX, R10, 8);
    amd64_ret(code);
    return start;
}

uint8_t *emit_load_r10_and_jump(void *record, void *target)
{
    uint8_t *start = reserve(32);
    uint8_t *code = start;
    amd64_mov_reg_imm64(code, R10, (uint64_t)(uintptr_t)record);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target);
    amd64_jump_reg(code, R11);
    return start;
}

void start_runtime()
{
    static std::once_flag once;
    std::call_once(once, [] { test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL); });
    // Stays outside the call_once because attaching is per thread: later callers skip the start
    // but still need it.
    test_host_start::enter_managed_thread();
}

// Each argument has its own weight within its group, so a lost or swapped register normally
// changes the result. With a0 = 1, x0 = 1.0 and the rest 0 it is 3 ^ 1000 = 1003.
uint64_t mix(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, double x0, double x1,
             double x2, double x3, double x4, double x5, double x6, double x7)
{
    uint64_t h = a0 * 3 + a1 * 5 + a2 * 7 + a3 * 11 + a4 * 13 + a5 * 17;
    double d = x0 * 1 + x1 * 2 + x2 * 3 + x3 * 4 + x4 * 5 + x5 * 6 + x6 * 7 + x7 * 8;
    // The step through int64_t keeps negative sums defined, since converting a negative double
    // straight to an unsigned type is not.
    return h ^ (uint64_t)(int64_t)(d * 1000.0);
}

uint64_t target_fn(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, double x0,
                   double x1, double x2, double x3, double x4, double x5, double x6, double x7)
{
    return mix(a0, a1, a2, a3, a4, a5, x0, x1, x2, x3, x4, x5, x6, x7);
}

} // namespace tramp_test
