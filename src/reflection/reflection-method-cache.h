// The per-class cache of method objects: in front of the memory manager's object table, a class
// keeps in its property bag an array with one slot per method of its own, at the method's
// position among the class's MethodDef rows, holding that method's object reflected through the
// class itself. Invariants a reader needs:
// - A slot holds only an object the object table has published for (method, class), so the table
//   keeps it alive, and method objects are allocated pinned, so the raw pointer stays valid across
//   collections. A slot is filled at most once (null to object, release) and never cleared.
// - Readers take no lock: one acquire load of the bag head chain, one of the slot; the object's
//   method field is compared with the method asked for, so a slot can never answer for another
//   method (an instance of a generic method shares its definition's token and position).
// - Once any metadata update has been applied, entries of the table may go stale and be dropped;
//   from then on the slots are neither read nor written, and every request takes the table.
#pragma once

#include <cstdint>

#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"

// The property-bag item: slots for rows first_row .. first_row + count - 1 (1-based MethodDef
// row numbers), the slots themselves following the record.
struct VornClassMethodObjects {
    VornPropertyBagItem head;
    uint32_t first_row;
    uint32_t count;

    VornObject **slots() { return reinterpret_cast<VornObject **>(this + 1); }
};

// The cached object of method reflected through refclass; null sends the caller to the table.
inline VornObject *vorn_method_object_cache_get(VornMethod *method, VornClass *refclass)
{
    if (method->klass != refclass || vorn_metadata_has_updates() || (method->token >> 24) != VORN_TABLE_METHOD)
        return nullptr;
    auto *cache = static_cast<VornClassMethodObjects *>(
        vorn_property_bag_get(&refclass->infrequent_data, PROP_METHOD_OBJECTS));
    if (!cache)
        return nullptr;
    uint32_t position = vorn_metadata_token_index(method->token) - cache->first_row;
    if (position >= cache->count)
        return nullptr;
    VornObject *obj = __atomic_load_n(&cache->slots()[position], __ATOMIC_ACQUIRE);
    return obj && reinterpret_cast<VornReflectionMethod *>(obj)->method == method ? obj : nullptr;
}

// Enters obj, the object the table published for (method, its own class), in the class's slot
// for the method, making the class's array on first use. Does nothing for a method the array
// cannot hold: one without a row among the class's own (generic-method instances, wrappers,
// dynamic methods), one of a class without static metadata, a collectible memory manager, or
// once metadata updates exist.
void vorn_method_object_cache_put(VornMethod *method, VornObject *obj);
