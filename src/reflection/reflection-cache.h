// The key of the reflection object cache and the type normalisation that the type-object cache
// applies before it looks a type up: one object per (entity, reflecting class) per memory
// manager, and a generic instance over its definition's own parameters shares the
// definition's object.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornObject;
struct VornType;

struct VornReflectedEntry {
    void *item;          // the native entity (a method's signature field for parameter arrays)
    VornClass *refclass; // the class it is reflected through; NULL for assemblies, modules, bodies
    uint32_t generation; // metadata-update generation at insertion; not part of identity
};

struct VornMemManager;

// Start-up of the reflection layer: registers its counter (reflection emit, when it lands,
// starts here too).
// The reflection tables of a memory manager. Non-collectible managers hold a
// concurrent table keyed by VornReflectedEntry in refobject_hash; collectible ones get weak
// tables (weak_refobject_hash) on first use through vorn_mem_manager_init_reflection_hashes.
// The tables' own operations are declared by vm/conc-gc-hash-table.h and vm/weak-hash-table.h.
void vorn_mem_manager_init_reflection_hashes(VornMemManager *memory_manager);

void vorn_reflection_init(void);
// Reflection-info handles stored in classes under construction.
extern int32_t vorn_class_ref_info_handle_count;

// Makes the object of (item, refclass) when the cache has none; an error leaves nothing cached.
using VornReflectionConstruct = VornObject **(*)(VornClass *refclass, void *item, void *user_data,
                                                 VornError *error);

// The one object of (item, refclass) in the memory manager's cache, made with construct on a
// miss; two racing threads may both construct, the first to publish wins. A generation-exempt
// kind (assemblies, modules, parameter arrays, method bodies) never goes stale; other entries
// older than the thread's metadata-update generation are rebuilt. NULL on error; an empty
// handle when construct made no object.
VornObject **check_or_construct_handle(VornMemManager *mem_manager, bool generation_exempt, VornClass *refclass,
                                       void *item, void *user_data, VornError *error,
                                       VornReflectionConstruct construct);

uint32_t vorn_reflected_hash(const void *a);
bool vorn_reflected_equal(const void *a, const void *b);

// The type whose object stands for type: a generic instance over an open instantiation is
// rebuilt from its normalised arguments, and one over its definition's own parameters in order
// becomes the definition's type; anything else is type itself. The by-reference flag is kept.
VornType *vorn_type_normalize(VornType *type);

// Whether a type object is a user type: its class does not come from the core library, or it
// is named "TypeDelegator".
bool vorn_reflection_is_usertype(VornObject **type_object);
