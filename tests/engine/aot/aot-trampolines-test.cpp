// Trampolines from the blocks of the core library's module, over a module record made here and
// installed as the core library's: each handed-out trampoline is the next of its block with its
// GOT slots filled, the one past the block's last (or past the GOT's end) ends the process with
// its message, and the interface dispatch table lists the equality items and the fail trampoline.
// Each case runs in a child process on the engine started as the host starts it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "eglib/glib.h"
#include "engine/aot-module.h"
#include "engine/aot-trampolines.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "utils/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

constexpr uint32_t TRAMP_SIZE = 16;
alignas(16) uint8_t block_code[VORN_AOT_TRAMP_BLOCKS][8 * TRAMP_SIZE];

std::string fixture_dir()
{
    std::string fixture = AOT_FIXTURE;
    return fixture.substr(0, fixture.rfind('/'));
}

// A module whose block of the kind holds `count` trampolines, with GOT slots from `base` on in a
// GOT of `got_size` slots, installed as the core library's.
VornAotModule *install_core_module(int kind, uint32_t count, uint32_t base, uint32_t got_size)
{
    auto *amodule = g_new0(VornAotModule, 1);
    vorn_os_mutex_init(&amodule->mutex);
    amodule->info.trampolines[kind] = block_code[kind];
    amodule->info.num_trampolines[kind] = count;
    amodule->info.trampoline_got_offset_base[kind] = base;
    amodule->info.trampoline_size[kind] = TRAMP_SIZE;
    amodule->info.got_size = got_size;
    amodule->got = g_new0(void *, got_size);
    __atomic_store_n(&vorn_defaults.corlib->aot_module, amodule, __ATOMIC_RELEASE);
    return amodule;
}

void *word(uintptr_t v) { return reinterpret_cast<void *>(v); }

TEST(AotTrampolineBlocks, TwoSlotTrampolinesUntilTheBlockOrTheGotEnds)
{
    struct Case {
        const char *what;
        int kind;
        uint32_t count, base, got_size;
        uint32_t handed_out;
    } cases[] = {
        {"static generic-context block", VORN_AOT_TRAMP_STATIC_RGCTX, 3, 4, 10, 3},
        {"gsharedvt argument block", VORN_AOT_TRAMP_GSHAREDVT_ARG, 2, 0, 4, 2},
        {"GOT shorter than the block", VORN_AOT_TRAMP_STATIC_RGCTX, 3, 4, 8, 2},
        {"GOT base past its end", VORN_AOT_TRAMP_GSHAREDVT_ARG, 3, 12, 8, 0},
    };
    for (const Case &c : cases) {
        child::End end = child::run([&] {
            test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
            VornAotModule *amodule = install_core_module(c.kind, c.count, c.base, c.got_size);
            for (uint32_t i = 0;; i++) {
                void *first = word(0x1000 + i), *second = word(0x2000 + i);
                void *code = c.kind == VORN_AOT_TRAMP_STATIC_RGCTX ? vorn_aot_get_static_rgctx_trampoline(first, second)
                                                                   : vorn_aot_get_gsharedvt_arg_trampoline(first, second);
                if (code != block_code[c.kind] + i * TRAMP_SIZE)
                    return 10;
                void **slots = amodule->got + c.base + 2 * i;
                if (slots[0] != first || slots[1] != second)
                    return 11;
                fprintf(stderr, "handed out %u\n", i + 1);
            }
        }, 60);
        std::string last = "handed out " + std::to_string(c.handed_out) + "\n";
        if (c.handed_out) {
            EXPECT_TRUE(child::has(end.output, last.c_str())) << c.what << "\n" << end.output;
        }
        std::string beyond = "handed out " + std::to_string(c.handed_out + 1) + "\n";
        EXPECT_FALSE(child::has(end.output, beyond.c_str())) << c.what;
        std::string message = "Ran out of trampolines of type " + std::to_string(c.kind) +
                              " in 'System.Private.CoreLib' (limit " + std::to_string(c.count) + ")";
        EXPECT_TRUE(child::has(end.output, message.c_str())) << c.what << "\n" << end.output;
        EXPECT_NE(child::exit_code(end), 0) << c.what;
        EXPECT_NE(child::exit_code(end), 10) << c.what;
        EXPECT_NE(child::exit_code(end), 11) << c.what;
    }
}

TEST(AotTrampolineBlocks, InterfaceDispatchTableListsTheEqualityItems)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        VornAotModule *amodule = install_core_module(VORN_AOT_TRAMP_IMT, 2, 1, 3);
        VornError error;
        error_init(&error);
        VornVtable *vtable = vorn_class_vtable_checked(vorn_defaults.string_class, &error);
        if (!vtable)
            return 20;
        auto *k1 = static_cast<VornMethod *>(word(0x100)), *k2 = static_cast<VornMethod *>(word(0x200));
        auto *k3 = static_cast<VornMethod *>(word(0x300));
        VornImtCheckItem items[4] = {};
        items[0].key = k1, items[0].is_equals = 1, items[0].value.vtable_slot = 2;
        items[1].key = k2, items[1].is_equals = 0;  // a compare node: not in the table
        items[2].key = k2, items[2].is_equals = 1, items[2].has_target_code = 1, items[2].value.target_code = word(0xc0de);
        items[3].key = k3, items[3].is_equals = 1, items[3].value.vtable_slot = 0;
        VornImtCheckItem *entries[4] = {&items[0], &items[1], &items[2], &items[3]};
        auto *fail = static_cast<uint8_t *>(word(0xfa11));
        void *code = vorn_aot_get_imt_trampoline(vtable, entries, 4, fail);
        if (code != block_code[VORN_AOT_TRAMP_IMT])
            return 21;
        auto **table = static_cast<void **>(amodule->got[1]);
        if (table[0] != k1 || table[1] != &vtable->vtable[2])
            return 22;
        if (table[2] != k2 || *static_cast<void **>(table[3]) != word(0xc0de))
            return 23;
        if (table[4] != k3 || table[5] != &vtable->vtable[0])
            return 24;
        if (table[6] != nullptr || table[7] != fail)
            return 25;
        // The next one takes the block's second trampoline and slot.
        if (vorn_aot_get_imt_trampoline(vtable, entries, 1, fail) != block_code[VORN_AOT_TRAMP_IMT] + TRAMP_SIZE ||
            !amodule->got[2])
            return 26;
        return 0;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

} // namespace
