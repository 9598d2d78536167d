// Trampolines from the blocks of the core library's module (see aot-trampolines.h).
//
// A block's next free index lives in the module and moves only under the module's mutex. The
// module's numbers are checked where they are used: a trampoline whose GOT slots would lie past
// the end of the GOT counts as beyond the block's end, so a malformed module runs out of
// trampolines instead of writing outside its GOT.
#include "engine/aot/aot-trampolines.h"

#include <dlfcn.h>

#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-module.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-logger.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "utils/locks/vorn-os-mutex.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

constexpr char CORLIB_NAME[] = "System.Private.CoreLib";
constexpr int kCounterCategoryJit = 256;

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
void **build_imt_table(VornVtable *vtable, VornImtCheckItem **imt_entries, int count, void *fail_tramp)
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

// A named function's record ("NAME_p"): where its patch list is, its size, where its unwind
// description is.
struct FunctionRecord {
    uint32_t patches_offset;
    uint32_t code_size;
    uint32_t unwind_offset;
};

// One generic trampoline per kind, loaded by name on first use.
void *generic_trampolines[VORN_TRAMPOLINE_NUM];
int32_t specific_trampoline_count;
bool specific_counter_registered;

// The function's description: its code and size and the unwind program stored in the module's
// unwind table (a compressed length, then the bytes); an entry that does not fit gives none.
VornTrampInfo *function_tramp_info(VornAotModule *amodule, const char *name, uint8_t *code,
                                   const FunctionRecord *rec)
{
    VornTrampInfo *info = vorn_tramp_info_create(name, code, rec->code_size, nullptr, nullptr);
    VornAotCursor c = vorn_aot_cursor(amodule->unwind_table, amodule->unwind_len, rec->unwind_offset);
    uint32_t len = decode_value(&c);
    if (!c.failed && len <= (size_t)(c.end - c.p)) {
        info->uw_info = const_cast<uint8_t *>(c.p);
        info->uw_info_len = len;
    }
    return info;
}

void *load_function_full(VornAotModule *amodule, const char *name, VornTrampInfo **out_tinfo)
{
    g_assert(!(amodule->info.flags & VORN_AOT_FILE_FLAG_LLVM_ONLY));
    auto *code = static_cast<uint8_t *>(amodule->library ? dlsym(amodule->library, name) : nullptr);
    g_assertf(code, "Symbol '%s' not found in AOT file '%s'.\n", name, amodule->aot_name);
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_AOT, "AOT: FOUND function '%s' in AOT file '%s'.", name,
               amodule->aot_name);
    char *record_name = vorneg_g_strdup_printf("%s_p", name);
    auto *rec = static_cast<const FunctionRecord *>(dlsym(amodule->library, record_name));
    vorneg_g_free(record_name);
    if (out_tinfo)
        *out_tinfo = nullptr;
    if (!rec)
        return code;
    if (out_tinfo)
        *out_tinfo = function_tramp_info(amodule, name, code, rec);
    VornError error;
    error_init(&error);
    bool patches = vorn_aot_init_function_got(amodule, rec->patches_offset, &error);
    g_assertf(patches, "%s", vorn_error_get_message(&error));
    return code;
}

void count_specific_trampoline(VornAotModule *amodule)
{
    vorn_os_mutex_lock(&amodule->mutex);
    if (!specific_counter_registered) {
        vorn_counters_register("Specific trampolines", kCounterCategoryJit, &specific_trampoline_count);
        specific_counter_registered = true;
    }
    vorn_os_mutex_unlock(&amodule->mutex);
    __atomic_fetch_add(&specific_trampoline_count, 1, __ATOMIC_RELAXED);
}

void *generic_trampoline(VornTrampolineType tramp_type)
{
    void *code = __atomic_load_n(&generic_trampolines[tramp_type], __ATOMIC_ACQUIRE);
    if (code)
        return code;
    VornTrampInfo *info = nullptr;
    void *tramp = vorn_aot_get_trampoline_full(vorn_get_generic_trampoline_name(tramp_type), &info);
    vorn_tramp_info_register(info, nullptr);
    g_assert(tramp);
    __atomic_store_n(&generic_trampolines[tramp_type], tramp, __ATOMIC_RELEASE);
    return tramp;
}

constexpr uint8_t X86_CALL_REL32 = 0xE8;
constexpr size_t UNBOX_ADDRESS_ENTRY = 5;

// The per-method cache of a module's unbox trampolines, created once and published by
// compare-and-swap (a losing creator frees its copy).
void **unbox_cache(VornAotModule *amodule)
{
    void **cache = __atomic_load_n(&amodule->unbox_trampolines, __ATOMIC_ACQUIRE);
    if (cache)
        return cache;
    void **fresh = g_new0(void *, amodule->info.nmethods ? amodule->info.nmethods : 1);
    if (__atomic_compare_exchange_n(&amodule->unbox_trampolines, &cache, fresh, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return fresh;
    vorneg_g_free(fresh);
    return cache;
}

// Position of method_index among the module's sorted unbox trampoline indexes, or -1.
int64_t find_unbox_index(const VornAotModule *amodule, uint32_t method_index)
{
    auto *begin = static_cast<const uint32_t *>(amodule->info.unbox_trampoline_indexes);
    auto *end = static_cast<const uint32_t *>(amodule->info.unbox_trampoline_indexes_end);
    if (!begin || !end || end < begin)
        return -1;
    size_t lo = 0, hi = (size_t)(end - begin);
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (begin[mid] == method_index)
            return (int64_t)mid;
        if (begin[mid] < method_index)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

// The target of the call instruction at entry `pos` of the address table.
uint8_t *unbox_code_at(const VornAotModule *amodule, int64_t pos)
{
    auto *entry = static_cast<uint8_t *>(amodule->info.unbox_trampoline_addresses) + pos * UNBOX_ADDRESS_ENTRY;
    bool code = entry[0] == X86_CALL_REL32;
    g_assert(code);
    int32_t disp;
    memcpy(&disp, entry + 1, sizeof disp);
    return entry + UNBOX_ADDRESS_ENTRY + disp;
}

// The description of an unbox trampoline, from the module's "unbox_trampoline_p" record; null
// without one.
VornTrampInfo *unbox_tramp_info(VornAotModule *amodule, VornMethod *method, uint8_t *code)
{
    g_assert(!(amodule->info.flags & VORN_AOT_FILE_FLAG_LLVM_ONLY));
    auto *rec = static_cast<const FunctionRecord *>(amodule->library ? dlsym(amodule->library, "unbox_trampoline_p")
                                                                     : nullptr);
    if (!rec)
        return nullptr;
    VornTrampInfo *info = function_tramp_info(amodule, nullptr, code, rec);
    info->method = method;
    return info;
}

// Whether the method's module may be asked: a statically linked core library module made for the
// interpreter only carries no unbox trampolines.
bool module_has_unbox_trampolines(const VornAotModule *amodule)
{
    if (!amodule)
        return false;
    uint32_t flags = amodule->info.flags;
    bool interp_only = (flags & VORN_AOT_FILE_FLAG_INTERP) && !(flags & VORN_AOT_FILE_FLAG_FULL_AOT);
    return !(amodule->aot_name && strcmp(amodule->aot_name, CORLIB_NAME) == 0 && interp_only);
}

void *arbitrary_unbox_trampoline(void *target)
{
    g_assert(vorn_use_interpreter);
    HandedOut t = get_numerous_trampoline(VORN_AOT_TRAMP_UNBOX_ARBITRARY, 1);
    t.slots[0] = target;
    return t.code;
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

void *vorn_aot_get_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count, void *fail_tramp)
{
    void **table = build_imt_table(vtable, imt_entries, count, fail_tramp);
    HandedOut t = get_numerous_trampoline(VORN_AOT_TRAMP_IMT, 1);
    t.slots[0] = table;
    return t.code;
}

void *vorn_aot_get_trampoline_full(const char *name, VornTrampInfo **out_tinfo)
{
    return load_function_full(vorn_aot_core_module(), name, out_tinfo);
}

void *vorn_aot_get_trampoline(const char *name)
{
    VornTrampInfo *info = nullptr;
    void *code = vorn_aot_get_trampoline_full(name, &info);
    vorn_aot_tramp_info_register(info, nullptr);
    return code;
}

void *vorn_aot_create_specific_trampoline(void *arg, VornTrampolineType tramp_type, uint32_t *code_len)
{
    VornAotModule *amodule = vorn_aot_core_module();
    count_specific_trampoline(amodule);
    void *tramp = generic_trampoline(tramp_type);
    HandedOut t = get_numerous_trampoline(VORN_AOT_TRAMP_SPECIFIC, 2);
    t.slots[0] = tramp;
    t.slots[1] = arg;
    if (code_len)
        *code_len = amodule->info.trampoline_size[VORN_AOT_TRAMP_SPECIFIC];
    return t.code;
}

void *vorn_aot_get_unbox_trampoline(VornMethod *method, void *target)
{
    // Generic instances are found through the extra-method tables, in whichever module has them.
    uint32_t method_index = 0;
    VornAotModule *amodule = vorn_aot_find_method_module(method, &method_index);
    if (!module_has_unbox_trampolines(amodule) || method_index >= amodule->info.nmethods)
        return arbitrary_unbox_trampoline(target);
    void **cache = unbox_cache(amodule);
    if (void *code = __atomic_load_n(&cache[method_index], __ATOMIC_ACQUIRE))
        return code;
    int64_t pos = find_unbox_index(amodule, method_index);
    if (pos < 0)
        return nullptr;
    uint8_t *code = unbox_code_at(amodule, pos);
    VornTrampInfo *info = unbox_tramp_info(amodule, method, code);
    if (!info)
        return nullptr;
    vorn_tramp_info_register(info, nullptr);
    __atomic_store_n(&cache[method_index], code, __ATOMIC_RELEASE);
    return code;
}
