// The named functions the module writer puts into the core library's precompiled-only module, read
// back from that module: each one's bytes are those its emitter gives in its precompiled form,
// except the displacements of its GOT loads, which the writer points at the module's GOT, and its
// "_p" record gives that code size.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/generic-sharing/gsharedvt-trampolines-amd64.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"

#ifdef PRECOMPILED_CORELIB_MODULE

namespace {

constexpr uint32_t GOT_LOAD_DISP = 3;  // mov r11, [rip + disp32]: the displacement after 3 bytes

// The code with the displacement of every recorded GOT load zeroed.
std::vector<uint8_t> without_got_displacements(const uint8_t *code, uint32_t size, const VornTrampInfo *info)
{
    std::vector<uint8_t> out(code, code + size);
    for (GSList *l = info->ji; l; l = l->next) {
        uint32_t at = uint32_t(static_cast<VornJumpInfo *>(l->data)->ip.i) + GOT_LOAD_DISP;
        for (uint32_t i = at; i < at + 4 && i < size; i++)
            out[i] = 0;
    }
    return out;
}

VornTrampInfo *sdb(bool single_step)
{
    VornTrampInfo *info = nullptr;
    vorn_arch_create_sdb_trampoline(single_step, &info, true);
    return info;
}

VornTrampInfo *gsharedvt()
{
    VornTrampInfo *info = nullptr;
    vorn_arch_get_gsharedvt_trampoline(&info, true);
    return info;
}

TEST(AotModuleFunctions, ReadBackTheyAreTheEmittersPrecompiledForms)
{
    void *library = dlopen(PRECOMPILED_CORELIB_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const struct {
        const char *symbol;
        VornTrampInfo *info;
        bool heap_code;  // the thunk descriptions own their code buffers
    } cases[] = {
        {"sdb_breakpoint_trampoline", sdb(false), false},
        {"sdb_single_step_trampoline", sdb(true), false},
        {"gsharedvt_trampoline", gsharedvt(), false},
        {"gsharedvt_out_trampoline", gsharedvt(), false},
        {"delegate_invoke_impl_has_target", vorn_amd64_delegate_invoke_thunk_info(true, 0), true},
        {"delegate_invoke_impl_target_3", vorn_amd64_delegate_invoke_thunk_info(false, 3), true},
        {"delegate_virtual_invoke_imt_m_19", vorn_amd64_delegate_virtual_invoke_thunk_info(-152, true), true},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.info, nullptr) << c.symbol;
        auto *code = static_cast<const uint8_t *>(dlsym(library, c.symbol));
        auto *record = static_cast<const uint32_t *>(dlsym(library, (std::string(c.symbol) + "_p").c_str()));
        ASSERT_NE(code, nullptr) << c.symbol;
        ASSERT_NE(record, nullptr) << c.symbol;
        EXPECT_EQ(record[1], c.info->code_size) << c.symbol;
        EXPECT_EQ(without_got_displacements(code, c.info->code_size, c.info),
                  without_got_displacements(c.info->code, c.info->code_size, c.info))
            << c.symbol;
        if (c.heap_code)
            vorneg_g_free(c.info->code);
        vorn_tramp_info_free(c.info);
    }
    dlclose(library);
}

} // namespace

#endif
