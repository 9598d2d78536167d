// vorn_jit_thread_attach (jit-mem-manager.h): a foreign thread joins the runtime. Apart from the
// memory-manager records so that code publishing compiled methods does not pull in the managed
// thread layer.
#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/domain/root-domain.h"
#include "vm/threads/threads.h"

VornDomain *vorn_jit_thread_attach(VornDomain *domain)
{
    if (!domain)
        domain = vorn_get_root_domain();
    g_assert(domain);
    if (vorn_tls_get_jit_tls())
        return nullptr;
    vorn_thread_attach_external_native_thread(domain, true);
    // The attached thread runs native code: it starts GC-safe, so it never holds up a collection.
    void *stackdata = nullptr;
    vorn_threads_enter_gc_safe_region_unbalanced(&stackdata);
    return nullptr;
}
