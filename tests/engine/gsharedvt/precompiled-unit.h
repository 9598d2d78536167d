// Running a precompilation unit's code from a test, as a precompiled image would run it: the code
// placed with its patched values, and the thunk an ordinary caller of a shared instantiation
// goes through, which passes the instantiation's context.
#pragma once

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>

#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"

namespace gsharedvt_test {

// Places a precompiled unit's code where it can run, as a precompiled image would: a copy of the
// code followed by a GOT slot for each patched load and a jump slot for each patched call, each
// holding what the resolver gives for the patch. Test tool only: nothing registers the copy, so
// it must not throw or be walked.
inline uint8_t *link_unit(VornCfg *cfg)
{
    size_t code_len = (size_t(cfg->code_length) + 15) & ~size_t(15);
    size_t patches = 0;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
        patches++;
    size_t size = code_len + patches * 16 + 16;
    void *mem = mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        return nullptr;
    auto *code = static_cast<uint8_t *>(mem);
    memcpy(code, cfg->native_code, cfg->code_length);
    uint8_t *slot = code + code_len;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_NONE || ji->type == VORN_PATCH_INFO_BB || ji->type == VORN_PATCH_INFO_LABEL)
            continue;
        VornError error;
        error_init(&error);
        // The method's shared-info record is what an image loader rebuilds from its encoding; the
        // unit's own record lives as long as the method.
        void *target = ji->type == VORN_PATCH_INFO_GSHARED_METHOD_INFO
                           ? ji->data.target
                           : vorn_resolve_patch_target_ext(m_method_get_mem_manager(cfg->method), cfg->method, code,
                                                           ji, true, &error);
        if (!is_ok(&error)) {
            ADD_FAILURE() << "patch kind " << ji->type << ": " << vorn_error_get_message(&error);
            vorn_error_cleanup(&error);
            return nullptr;
        }
        uint8_t *site = code + ji->ip.i;
        if (site[0] == 0xE8) {
            // jmp [rip + 0] with the target after it.
            const uint8_t jump[6] = {0xFF, 0x25, 0, 0, 0, 0};
            memcpy(slot, jump, sizeof jump);
            memcpy(slot + 6, &target, sizeof target);
            int32_t rel = int32_t(slot - (site + 5));
            memcpy(site + 1, &rel, sizeof rel);
        } else {
            EXPECT_TRUE((site[0] == 0x48 || site[0] == 0x4C) && site[1] == 0x8B && (site[2] & 0xC7) == 0x05)
                << "patch kind " << ji->type;
            memcpy(slot, &target, sizeof target);
            int32_t rel = int32_t(slot - (site + 7));
            memcpy(site + 3, &rel, sizeof rel);
        }
        slot += 16;
    }
    return code;
}

// mov r10, context; jmp [rip + 0]; target: what an ordinary caller of the instantiation does,
// the context being the instantiation's method context.
inline uint8_t *context_thunk(void *context, void *target)
{
    void *mem = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        return nullptr;
    auto *p = static_cast<uint8_t *>(mem);
    p[0] = 0x49;
    p[1] = 0xBA;
    memcpy(p + 2, &context, 8);
    const uint8_t jump[6] = {0xFF, 0x25, 0, 0, 0, 0};
    memcpy(p + 10, jump, sizeof jump);
    memcpy(p + 16, &target, 8);
    return p;
}

} // namespace gsharedvt_test
