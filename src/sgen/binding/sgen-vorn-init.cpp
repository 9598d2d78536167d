// Client initialisation and the runtime's collector options, the bridge's among them.
#include "sgen/binding/sgen-vorn-init.h"

#include <cstdio>
#include <cstring>

#include "sgen/binding/gc-init.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/binding/sgen-bridge.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-gc-init.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/collection/sgen-stw.h"
#include "sgen/collection/sgen-toggleref.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "vm/threads/threads.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/threads/vorn-thread-create.h"
#include "utils/threads/vorn-threads.h"

bool do_not_finalize;
std::vector<std::string> do_not_finalize_class_names;
bool log_finalizers;
bool vorn_gc_managed_allocator_enabled = true;

void sgen_set_use_managed_allocator(bool flag) { vorn_gc_managed_allocator_enabled = flag; }

void sgen_client_init(void)
{
    // The runtime's thread callbacks reach the collector's thread hooks; they must be in place
    // before the thread layer is initialised and the first thread attaches.
    vorn_thread_callbacks_init();
    // The table has static storage, so the pointer given to the installer stays valid after this
    // function returns.
    static const VornThreadCreateCallbacks thread_create = {vorn_gc_pthread_create};
    vorn_thread_create_install_callbacks(&thread_create);
    vorn_thread_info_init(sizeof(SgenClientThreadInfo));
    // The assignment overwrites any earlier value, so a `stack-mark` option takes effect only if
    // it is handled after this function has run.
    conservative_stack_mark = true;
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_EPHEMERON_LINK, 16);
    vorn_sgen_init_stw();
    // The calling thread attaches last, once the callbacks, the per-thread record size and the
    // stop-the-world set-up are in place.
    vorn_thread_info_attach();
}

// The value must match exactly. Anything else leaves the current setting alone and names it as the
// fallback in the error.
static void handle_stack_mark(const char *value)
{
    if (!strcmp(value, "precise"))
        conservative_stack_mark = false;
    else if (!strcmp(value, "conservative"))
        conservative_stack_mark = true;
    else
        sgen_env_var_error("VORN_GC_PARAMS", conservative_stack_mark ? "Using `conservative`." : "Using `precise`.",
                           "Invalid value `%s` for `stack-mark` option, possible values are: `precise`, "
                           "`conservative`.",
                           value);
}

// True means the option name was recognised, even if its value was then rejected. Names not
// handled here go to the bridge, whose answer is returned.
bool sgen_client_handle_gc_param(const char *opt)
{
    // Each length equals that of its literal, so `opt + 11` is the text after the equals sign:
    // "stack-mark=precise" passes on "precise".
    if (!strncmp(opt, "stack-mark=", 11))
        handle_stack_mark(opt + 11);
    else if (!strncmp(opt, "bridge-implementation=", 22))
        sgen_set_bridge_implementation(opt + 22);
    else if (!strncmp(opt, "toggleref-test", 14))
        sgen_register_test_toggleref_callback();
    else
        return sgen_bridge_handle_gc_param(opt);
    return true;
}

void sgen_client_print_gc_params_usage(void)
{
    fprintf(stderr, "  stack-mark=MARK-METHOD (where MARK-METHOD is 'precise' or 'conservative')\n");
}

bool sgen_client_handle_gc_debug(const char *opt)
{
    if (!strcmp(opt, "do-not-finalize")) {
        do_not_finalize = true;
    } else if (!strncmp(opt, "do-not-finalize=", 16)) {
        do_not_finalize = true;
        // The text after the equals sign is stored whole as one name, so several classes need the
        // option several times.
        do_not_finalize_class_names.emplace_back(opt + 16);
    } else if (!strcmp(opt, "log-finalizers")) {
        log_finalizers = true;
    } else if (!strcmp(opt, "no-managed-allocator")) {
        sgen_set_use_managed_allocator(false);
    } else if (!strcmp(opt, "managed-allocator")) {
        sgen_set_use_managed_allocator(true);
    } else {
        return sgen_bridge_handle_gc_debug(opt);
    }
    return true;
}

void sgen_client_print_gc_debug_usage(void)
{
    fprintf(stderr, "  do-not-finalize\n"
                    "  log-finalizers\n"
                    "  no-managed-allocator\n");
    sgen_bridge_print_gc_debug_usage();
}

// Later calls return at once. The flag has no lock, so the first call must finish before another
// thread makes one.
void vorn_gc_base_init(void)
{
    static bool inited;
    if (inited)
        return;
    vorn_counters_init();
    // The hooks go in before sgen_gc_init, so the collector already has its client while it
    // initialises.
    sgen_install_client_hooks(sgen_vorn_client_hooks());
    sgen_gc_init();
    inited = true;
}
