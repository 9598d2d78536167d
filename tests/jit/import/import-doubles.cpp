// Doubles of the engine services the importer calls before the engine defines them: the patch
// resolver, which answers a distinct fake address per patch kind and fails for the kinds a test
// marks as broken; a literal resolves to a stable address per token.
#include "import-test-support.h"

#include "engine/jit-compile-services.h"
#include "engine/jump-info.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "utils/vorn-error.h"

namespace import_test {
int failing_patch_kind = -1;
}

void *vorn_resolve_patch_target_ext(VornMemManager *, VornMethod *, uint8_t *, VornJumpInfo *patch_info, bool,
                                    VornError *error)
{
    if (patch_info->type == import_test::failing_patch_kind) {
        vorn_error_set_generic_error(error, "System", "TypeLoadException", "broken class behind patch %d", patch_info->type);
        return nullptr;
    }
    // A literal stands for one interned object per (image, token): a distinct stable address.
    if (patch_info->type == VORN_PATCH_INFO_LDSTR) {
        auto *t = static_cast<VornJumpInfoToken *>(patch_info->data.target);
        return reinterpret_cast<void *>(static_cast<uintptr_t>(0x100000 + 16 * (t->token & 0xffffff)));
    }
    return reinterpret_cast<void *>(static_cast<uintptr_t>(0x1000 + patch_info->type));
}
