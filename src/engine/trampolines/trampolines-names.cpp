// The names of the seven trampoline kinds, in kind order. The simple name is the full name
// without its fixed prefix, so both come from one table.
#include "engine/trampolines/trampolines.h"

#include <cstring>

#include "eglib/glib.h"

namespace {

const char *const tramp_names[VORN_TRAMPOLINE_NUM] = {
    "generic_trampoline_jit",      "generic_trampoline_jump", "generic_trampoline_rgctx_lazy_fetch",
    "generic_trampoline_aot",      "generic_trampoline_aot_plt", "generic_trampoline_delegate",
    "generic_trampoline_vcall",
};
constexpr size_t kPrefixLength = sizeof("generic_trampoline_") - 1;
static_assert(kPrefixLength == 19);

} // namespace

const char *vorn_get_generic_trampoline_name(VornTrampolineType tramp_type)
{
    g_assert(tramp_type >= 0 && tramp_type < VORN_TRAMPOLINE_NUM);
    return tramp_names[tramp_type];
}

const char *vorn_get_generic_trampoline_simple_name(VornTrampolineType tramp_type)
{
    return vorn_get_generic_trampoline_name(tramp_type) + kPrefixLength;
}

char *vorn_get_delegate_virtual_invoke_impl_name(bool load_imt_reg, int offset)
{
    int words = offset < 0 ? -offset / 8 : offset / 8;
    return vorneg_g_strdup_printf("delegate_virtual_invoke%s_%s%d", load_imt_reg ? "_imt" : "", offset < 0 ? "m_" : "",
                                  words);
}
