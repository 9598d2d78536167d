// Doubles of the engine services the importer calls before the engine defines them: the patch
// resolver, which resolves blocks, labels and code offsets inside the code as the engine does and
// otherwise answers a distinct address per patch kind (0x1000 + kind for constants resolved while
// importing, a byte of this binary within rel32 reach for patches of emitted code) and fails for the
// kinds a test marks as broken; a literal resolves to a stable address per token.
#include "import-test-support.h"

#include "engine/jit-compile-services.h"
#include "engine/jump-info.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "utils/vorn-error.h"

namespace import_test {
int failing_patch_kind = -1;
}

void *vorn_resolve_patch_target_ext(VornMemManager *, VornMethod *, uint8_t *code, VornJumpInfo *patch_info, bool,
                                    VornError *error)
{
    if (patch_info->type == import_test::failing_patch_kind) {
        vorn_error_set_generic_error(error, "System", "TypeLoadException", "broken class behind patch %d", patch_info->type);
        return nullptr;
    }
    // Targets inside the code itself resolve as the engine resolves them.
    switch (patch_info->type) {
    case VORN_PATCH_INFO_BB:
        return code + patch_info->data.bb->native_offset;
    case VORN_PATCH_INFO_LABEL:
        return code + static_cast<VornInst *>(patch_info->data.target)->inst_c0;
    case VORN_PATCH_INFO_IP:
        return code + patch_info->ip.i;
    default:
        break;
    }
    // A literal stands for one interned object per (image, token): a distinct stable address.
    if (patch_info->type == VORN_PATCH_INFO_LDSTR) {
        auto *t = static_cast<VornJumpInfoToken *>(patch_info->data.target);
        return reinterpret_cast<void *>(static_cast<uintptr_t>(0x100000 + 16 * (t->token & 0xffffff)));
    }
    // A constant resolved while importing (no code yet) shows its kind in golden IR: 0x1000 + kind.
    if (!code)
        return reinterpret_cast<void *>(static_cast<uintptr_t>(0x1000 + patch_info->type));
    // A patch of emitted code: a distinct byte of this binary per kind, so a rel32 call or jump to it
    // from the code manager's memory is in reach, as engine targets are.
    static uint8_t stand_ins[VORN_PATCH_INFO_NUM];
    return &stand_ins[patch_info->type];
}
