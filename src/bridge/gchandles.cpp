// The bridge's GC handles on the engine's public handle functions.
#include "bridge/gchandles.h"

#include "vm/gc-handles-public.h"

GCHandle quorvex_gchandle_new(VornObject *object, bool pinned) { return vorn_gchandle_new(object, pinned); }

VornObject *quorvex_gchandle_get_target(GCHandle handle) { return handle ? vorn_gchandle_get_target(handle) : nullptr; }

void quorvex_gchandle_free(GCHandle handle)
{
    if (handle)
        vorn_gchandle_free(handle);
}
