// The JIT helper-call registry's storage, its accessors and the registration of one entry. Each
// entry is written on the start-up thread before any reader; later completions of wrapper and
// trampoline are the engine's.
#include "icall/registry/jit-icall-reg.h"

#include "eglib/glib.h"

VornJitICallInfo vorn_jit_icall_info[VORN_JIT_ICALL_count + 1];

#define VORN_JIT_ICALL_NAME_NAMED(name, number) #name,
#define VORN_JIT_ICALL_NAME_RESERVED(number) nullptr,
// Indexed by position, while the enum takes the number written in each row, so the two agree only
// while the list stays in number order without gaps: slots 0 to 7 are null and slot 8 is
// "vorn_tls_get_domain_extern". The size check below catches a missing or extra row, but not two
// swapped ones.
static const char *const jit_icall_id_names[] = {
    VORN_JIT_ICALL_LIST(VORN_JIT_ICALL_NAME_NAMED, VORN_JIT_ICALL_NAME_RESERVED)};
#undef VORN_JIT_ICALL_NAME_NAMED
#undef VORN_JIT_ICALL_NAME_RESERVED
static_assert(G_N_ELEMENTS(jit_icall_id_names) == VORN_JIT_ICALL_count);

VornJitICallInfo *vorn_find_jit_icall_info(uint32_t id)
{
    const uint32_t index = id;
    g_assert(index < VORN_JIT_ICALL_count);
    return &vorn_jit_icall_info[index];
}

VornJitICallId vorn_jit_icall_info_id(const VornJitICallInfo *info)
{
    const ptrdiff_t index = info - vorn_jit_icall_info;
    // The array has 304 entries for 303 ids, so a pointer to the spare last entry gives index 303
    // and aborts. The pointer must come from this array, or the subtraction means nothing.
    g_assert(index >= 0 && index < VORN_JIT_ICALL_count);
    return static_cast<VornJitICallId>(index);
}

const char *vorn_jit_icall_id_name(uint32_t id)
{
    return id < VORN_JIT_ICALL_count ? jit_icall_id_names[id] : nullptr;
}

void vorn_register_jit_icall_info(VornJitICallInfo *info, void *func, const char *name, VornMethodSignature *sig,
                                  bool no_wrapper, const char *c_symbol)
{
    info->name = name;
    info->func = func;
    info->sig = sig;
    info->c_symbol = c_symbol;
    // Without the flag the wrapper word keeps its old value, which is null on a first
    // registration.
    if (no_wrapper)
        info->wrapper = func;
}

void vorn_register_jit_icall_table(const VornJitICallRegistration *table, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const VornJitICallRegistration &row = table[i];
        const char *name = vorn_jit_icall_id_name(row.id);
        // row.sig is dereferenced here, so the signatures must exist before this runs.
        vorn_register_jit_icall_info(vorn_find_jit_icall_info(row.id), row.func, name, *row.sig, row.no_wrapper, name);
    }
}
