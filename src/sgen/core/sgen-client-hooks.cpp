// The collector's table of runtime hooks: installed once by the runtime binding, before the
// collector starts, and read by every core call into the runtime.
// Invariant: an installed table has every entry set.
#include "sgen/core/sgen-client.h"

#include "eglib/glib.h"

static const SgenClientHooks *installed_hooks;

static bool every_entry_set(const SgenClientHooks *hooks)
{
    auto entries = reinterpret_cast<void *const *>(hooks);
    for (size_t i = 0; i < sizeof(SgenClientHooks) / sizeof(void *); i++)
        if (!entries[i])
            return false;
    return true;
}

void sgen_install_client_hooks(const SgenClientHooks *hooks)
{
    static_assert(sizeof(SgenClientHooks) % sizeof(void *) == 0, "the hook table holds only pointers");
    if (!hooks || !every_entry_set(hooks))
        g_error("The collector's runtime hooks are incomplete");
    installed_hooks = hooks;
}

const SgenClientHooks &sgen_client(void)
{
    if (G_UNLIKELY(!installed_hooks))
        g_error("The collector was used before its runtime hooks were installed");
    return *installed_hooks;
}
