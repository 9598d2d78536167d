// The soft-debugger trampolines handed to the back end: made on first request (or, when the engine
// takes its trampolines from the core library's module, loaded from it by name), then kept for the
// life of the process. A file of its own, so that a binary needing only these addresses does not
// link the trampoline handlers.
#include "engine/trampolines/mini-trampolines.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "engine/trampolines/trampolines.h"

namespace {

// Breakpoint, then single step.
uint8_t *sdb_trampolines[2];

void *get_sdb_trampoline(bool single_step)
{
    uint8_t *&slot = sdb_trampolines[single_step ? 1 : 0];
    if (uint8_t *tramp = __atomic_load_n(&slot, __ATOMIC_ACQUIRE))
        return tramp;
    // Two threads may both create one; the later store wins and both trampolines stay valid.
    uint8_t *tramp;
    if (vorn_ee_features.use_aot_trampolines) {
        tramp = static_cast<uint8_t *>(
            vorn_aot_get_trampoline(single_step ? "sdb_single_step_trampoline" : "sdb_breakpoint_trampoline"));
    } else {
        VornTrampInfo *info = nullptr;
        tramp = vorn_arch_create_sdb_trampoline(single_step, &info, false);
        vorn_tramp_info_register(info, nullptr);
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&slot, tramp, __ATOMIC_RELEASE);
    return tramp;
}

} // namespace

void *mini_get_breakpoint_trampoline(void) { return get_sdb_trampoline(false); }

void *mini_get_single_step_trampoline(void) { return get_sdb_trampoline(true); }
