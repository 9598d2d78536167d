// Two-level map from (property id, object) to a value, kept per image for rarely used
// attributes of its members: an outer table from property id to an inner table from object
// to value, both by pointer identity. No locking: the image lock guards it.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"

struct VornPropertyHash {
    GHashTable *hash; // property id -> GHashTable of object -> value
};

VornPropertyHash *vorn_property_hash_new(void);
// Destroys every inner table, then the outer table and the record.
void vorn_property_hash_destroy(VornPropertyHash *hash);
// Stores object -> value under property (an existing entry keeps its key, gets the value).
void vorn_property_hash_insert(VornPropertyHash *hash, void *object, uint32_t property, void *value);
// The value, or null when the property has no table or the object no entry.
void *vorn_property_hash_lookup(VornPropertyHash *hash, void *object, uint32_t property);
// Removes the object's entry from every property's table.
void vorn_property_hash_remove_object(VornPropertyHash *hash, void *object);
