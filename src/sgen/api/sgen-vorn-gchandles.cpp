// The runtime's GC-handle entry points over the collector's handle tables. See the header.
#include "sgen/api/sgen-vorn-gchandles.h"

// Translates between runtime and collector handle values and passes each request on to the
// collector's tables. The value is widened before the shift, so the top bit is kept.
static VornGCHandle from_sgen(SgenGCHandle handle) { return (VornGCHandle)handle << 1; }

// The holder's low bit is dropped, so 18 and 19 both give 9. A half above 32 bits, such as that of
// 0x200000000, becomes 0 instead of being cut down to another handle's number.
SgenGCHandle vorn_gchandle_to_sgen(VornGCHandle gchandle)
{
    VornGCHandle half = gchandle >> 1;
    return half > UINT32_MAX ? 0 : (SgenGCHandle)half;
}

VornGCHandle vorn_gchandle_new_internal(VornObject *obj, bool pinned)
{
    return from_sgen(sgen_gchandle_new((GCObject *)obj, pinned));
}

VornGCHandle vorn_gchandle_new_weakref_internal(VornObject *obj, bool track_resurrection)
{
    return from_sgen(sgen_gchandle_new_weakref((GCObject *)obj, track_resurrection));
}

VornObject *vorn_gchandle_get_target_internal(VornGCHandle gchandle)
{
    return (VornObject *)sgen_gchandle_get_target(vorn_gchandle_to_sgen(gchandle));
}

void vorn_gchandle_set_target(VornGCHandle gchandle, VornObject *obj)
{
    sgen_gchandle_set_target(vorn_gchandle_to_sgen(gchandle), (GCObject *)obj);
}

void vorn_gchandle_free_internal(VornGCHandle gchandle) { sgen_gchandle_free(vorn_gchandle_to_sgen(gchandle)); }
