// Debugger support of interpreted code (see the header). The trampolines are process-wide and
// published after a full barrier; racing first uses fetch the same engine trampoline.
#include "interp/entry/interp-debugger.h"

#include <atomic>
#include <cstring>

#include "eglib/goutput.h"
#include "engine/runtime/jit-tls.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/trampolines/trampolines.h"
#include "interp/core/interp-records.h"
#include "interp/opcodes/mintops.h"

// Patches sequence points in finished code, keeps the stepping flag, and runs debugger routines
// under a linked frame record. Patched units, the flag and the trampoline slots are shared between
// threads through acquire loads and release stores, without a lock. Setting and clearing must
// alternate for a given address, because each patch first checks which opcode it replaces.
uint8_t ss_enabled;

namespace {

using Trampoline = void (*)(void);

// Replaces the unit at ip, which must hold from, by to.
void patch_unit(void *ip, uint16_t from, uint16_t to, const char *condition)
{
    auto *code = static_cast<uint16_t *>(ip);
    // Setting a breakpoint twice, or passing an address that is not a sequence point, ends in the
    // assertion instead of overwriting another instruction's unit.
    if (__atomic_load_n(code, __ATOMIC_ACQUIRE) != from)
        vorn_assertion_message(__FILE__, __LINE__, condition);
    __atomic_store_n(code, to, __ATOMIC_RELEASE);
}

// A null slot means not fetched yet. Threads that race here may each call fetch and store, which
// is harmless as long as fetch hands them the same trampoline.
Trampoline published(Trampoline *slot, void *(*fetch)(void))
{
    if (Trampoline tramp = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return tramp;
    auto tramp = reinterpret_cast<Trampoline>(fetch());
    std::atomic_thread_fence(std::memory_order_seq_cst);
    __atomic_store_n(slot, tramp, __ATOMIC_RELEASE);
    return tramp;
}

} // namespace

void interp_set_breakpoint(VornJitInfo *, void *ip)
{
    patch_unit(ip, MINT_SDB_SEQ_POINT, MINT_SDB_BREAKPOINT, "*code == MINT_SDB_SEQ_POINT");
}

void interp_clear_breakpoint(VornJitInfo *, void *ip)
{
    patch_unit(ip, MINT_SDB_BREAKPOINT, MINT_SDB_SEQ_POINT, "*code == MINT_SDB_BREAKPOINT");
}

void interp_start_single_stepping(void) { __atomic_store_n(&ss_enabled, 1, __ATOMIC_RELEASE); }

void interp_stop_single_stepping(void) { __atomic_store_n(&ss_enabled, 0, __ATOMIC_RELEASE); }

VornJitInfo *interp_frame_get_jit_info(void *frame)
{
    auto *iframe = static_cast<InterpFrame *>(frame);
    if (!iframe->imethod)
        vorn_assertion_message(__FILE__, __LINE__, "iframe->imethod");
    return iframe->imethod->jinfo;
}

void do_debugger_tramp(void (*func)(void), InterpFrame *frame)
{
    VornLmfExt ext;
    memset(&ext, 0, sizeof ext);
    // The kind and the frame are filled in before the push, since a stack walk may read the record
    // as soon as it is linked.
    ext.kind = VORN_LMFEXT_INTERP_EXIT;
    ext.interp_exit_data = frame;
    vorn_push_lmf(&ext);
    func();
    // The record lives on this function's stack, so it has to be unlinked before returning.
    vorn_pop_lmf(&ext.lmf);
}

Trampoline interp_breakpoint_trampoline(void)
{
    // Static storage starts out null, the state published takes as unfetched; each trampoline kind
    // needs its own slot.
    static Trampoline tramp;
    return published(&tramp, mini_get_breakpoint_trampoline);
}

Trampoline interp_single_step_trampoline(void)
{
    static Trampoline tramp;
    return published(&tramp, mini_get_single_step_trampoline);
}
