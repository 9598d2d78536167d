// Start-up of the marshalling layer and the one installed copy of the emitter table. Front ends
// read the table without a lock: it is copied before the flag is published and never changes.
#include "marshal/marshal-init.h"

#include <atomic>

#include "eglib/goutput.h"
#include "marshal/marshal-lightweight.h"
#include "marshal/wrapper-caches.h"

namespace {

VornMarshalLightweightCallbacks marshal_lightweight_cb;
std::atomic<bool> lightweight_cb_inited{false};

} // namespace

void vorn_marshal_init(void) { vorn_marshal_mutex_init(); }

void vorn_install_marshal_callbacks(VornMarshalLightweightCallbacks *cb)
{
    g_assert(!lightweight_cb_inited);
    g_assert(cb->version == VORN_MARSHAL_CALLBACKS_VERSION);
    marshal_lightweight_cb = *cb;
    lightweight_cb_inited.store(true, std::memory_order_release);
}

VornMarshalLightweightCallbacks *vorn_marshal_get_lightweight_callbacks(void)
{
    g_assert(lightweight_cb_inited.load(std::memory_order_acquire));
    return &marshal_lightweight_cb;
}
