// Trampolines from the blocks of the core library's module (see aot-trampolines.h).
//
// A block's next free index lives in the module and moves only under the module's mutex. The
// module's numbers are checked where they are used: a trampoline whose GOT slots would lie past
// the end of the GOT counts as beyond the block's end, so a malformed module runs out of
// trampolines instead of writing outside its GOT.
#include "engine/aot-trampolines.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/aot-module.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "utils/vorn-os-mutex.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

constexpr char CORLIB_NAME[] = "System.Private.CoreLib";

struct HandedOut {
    uint8_t *code;
    void **slots;
};

// How many trampolines of the kind fit both the block and the GOT.
uint32_t usable_trampolines(const VornAotModule *amodule, int kind, uint32_t slots_per)
{
    const VornAotFileInfo &info = amodule->info;
    uint32_t limit = info.num_trampolines[kind];
    uint32_t base = info.trampoline_got_offset_base[kind];
    if (!amodule->got || base > info.got_size)
        return 0;
    uint32_t fit = (info.got_size - base) / slots_per;
    return limit < fit ? limit : fit;
}

HandedOut get_numerous_trampoline(int kind, uint32_t slots_per)
{
    VornAotModule *amodule = vorn_aot_core_module();
    vorn_os_mutex_lock(&amodule->mutex);
    uint32_t index = amodule->trampoline_index[kind];
    if (index >= usable_trampolines(amodule, kind, slots_per) || !amodule->info.trampolines[kind]) {
        const char *name = vorn_defaults.corlib && vorn_defaults.corlib->assembly_name
                               ? vorn_defaults.corlib->assembly_name
                               : CORLIB_NAME;
        g_error("Ran out of trampolines of type %d in '%s' (limit %d)\n", kind, name,
                (int)amodule->info.num_trampolines[kind]);
    }
    amodule->trampoline_index[kind] = index + 1;
    vorn_os_mutex_unlock(&amodule->mutex);
    const VornAotFileInfo &info = amodule->info;
    return {static_cast<uint8_t *>(info.trampolines[kind]) + (size_t)index * info.trampoline_size[kind],
            amodule->got + info.trampoline_got_offset_base[kind] + (size_t)index * slots_per};
}

void *two_slot_trampoline(int kind, void *first, void *second)
{
    HandedOut t = get_numerous_trampoline(kind, 2);
    t.slots[0] = first;
    t.slots[1] = second;
    return t.code;
}

// The (key, pointer to code pointer) pairs of the equality items, then (null, fail_tramp).
void **build_imt_table(VornVtable *vtable, VornImtCheckItem **imt_entries, int count, uint8_t *fail_tramp)
{
    VornMemManager *mm = m_class_get_mem_manager(vtable->klass);
    int nequals = 0;
    for (int i = 0; i < count; i++)
        nequals += imt_entries[i]->is_equals ? 1 : 0;
    auto **table = static_cast<void **>(vorn_mem_manager_alloc0(mm, (uint32_t)((nequals + 1) * 2 * sizeof(void *))));
    int n = 0;
    for (int i = 0; i < count; i++) {
        VornImtCheckItem *item = imt_entries[i];
        if (!item->is_equals)
            continue;
        table[n * 2] = item->key;
        if (item->has_target_code) {
            auto **cell = static_cast<void **>(vorn_mem_manager_alloc0(mm, sizeof(void *)));
            *cell = item->value.target_code;
            table[n * 2 + 1] = cell;
        } else {
            table[n * 2 + 1] = &vtable->vtable[item->value.vtable_slot];
        }
        n++;
    }
    table[n * 2] = nullptr;
    table[n * 2 + 1] = fail_tramp;
    return table;
}

} // namespace

void *vorn_aot_get_static_rgctx_trampoline(void *ctx, void *addr)
{
    return two_slot_trampoline(VORN_AOT_TRAMP_STATIC_RGCTX, ctx, addr);
}

void *vorn_aot_get_gsharedvt_arg_trampoline(void *arg, void *addr)
{
    return two_slot_trampoline(VORN_AOT_TRAMP_GSHAREDVT_ARG, arg, addr);
}

void *vorn_aot_get_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count, uint8_t *fail_tramp)
{
    void **table = build_imt_table(vtable, imt_entries, count, fail_tramp);
    HandedOut t = get_numerous_trampoline(VORN_AOT_TRAMP_IMT, 1);
    t.slots[0] = table;
    return t.code;
}
