// The 22-slot wrapper cache set kept by every image and memory manager, the marshalling mutex
// that guards them, and the publish protocol: a wrapper is built with no lock held, then
// inserted under the mutex unless another thread inserted one first, in which case the new
// method is freed and the winner returned. Tables are published after a full barrier so a
// reader that sees a slot pointer without the mutex sees an initialised table.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "metadata/class/class-internals.h"

struct VornMethodBuilder;
struct VornWrapperInfo;

enum VornWrapperCacheSlot : int {
    VORN_CACHE_DELEGATE_INVOKE = 0,
    VORN_CACHE_DELEGATE_INVOKE_VIRTUAL_GENERIC = 1,
    VORN_CACHE_DELEGATE_BEGIN_INVOKE = 2,
    VORN_CACHE_DELEGATE_END_INVOKE = 3,
    VORN_CACHE_RUNTIME_INVOKE_SIGNATURE = 4,
    VORN_CACHE_RUNTIME_INVOKE_SIG = 5,
    VORN_CACHE_DELEGATE_ABSTRACT_INVOKE = 6,
    VORN_CACHE_DELEGATE_BOUND_STATIC_INVOKE = 7,
    VORN_CACHE_RUNTIME_INVOKE_METHOD = 8,
    VORN_CACHE_NATIVE_TO_MANAGED = 9,
    VORN_CACHE_MANAGED_WRAPPER = 10,
    VORN_CACHE_NATIVE_WRAPPER_AOT = 11,
    VORN_CACHE_NATIVE_WRAPPER_CHECK = 12,
    VORN_CACHE_NATIVE_WRAPPER_AOT_CHECK = 13,
    VORN_CACHE_NATIVE_FUNC_WRAPPER_AOT = 14,
    VORN_CACHE_NATIVE_FUNC_WRAPPER_INDIRECT = 15,
    VORN_CACHE_SYNCHRONIZED = 16,
    VORN_CACHE_UNBOX = 17,
    VORN_CACHE_UNSAFE_ACCESSOR = 21,
    VORN_WRAPPER_CACHE_SLOTS = 22,
};

struct VornWrapperCaches {
    GHashTable *tables[VORN_WRAPPER_CACHE_SLOTS];
};

// The marshalling mutex: recursive, created by vorn_marshal_init.
void vorn_marshal_lock(void);
void vorn_marshal_unlock(void);
bool vorn_marshal_mutex_inited(void);
void vorn_marshal_mutex_init(void);

// The cache set of an image or a memory manager, created on first use.
VornWrapperCaches *vorn_image_get_wrapper_caches(VornImage *image);
VornWrapperCaches *vorn_mem_manager_get_wrapper_caches(VornMemManager *mem_manager);
// A method's set: its owner's for an inflated method, else its class's image's.
VornWrapperCaches *vorn_method_get_wrapper_cache(VornMethod *method);
// One slot's table, created under the mutex on first use.
GHashTable *vorn_marshal_get_cache(GHashTable **slot, GHashFunc hash, GEqualFunc equal);
// Destroys every table of the set that exists (the body of the image-close hook).
void vorn_wrapper_caches_free_tables(VornWrapperCaches *cache);

// The class wrappers built for an image belong to: its module type (token 0x02000001).
VornClass *vorn_wrapper_target_class(VornImage *image);

VornMethod *vorn_mb_create(VornMethodBuilder *mb, VornMethodSignature *sig, int max_stack, VornWrapperInfo *info);
// *out_found is set when the key was already present (at the first or the second lookup) and
// so was not inserted.
VornMethod *vorn_mb_create_and_cache_full(GHashTable *cache, void *key, VornMethodBuilder *mb,
                                          VornMethodSignature *sig, int max_stack, VornWrapperInfo *info,
                                          bool *out_found);
// Uncached wrappers of the precompiled-code modes: an initialisation entry of kind 0 to 3 and a
// function wrapper of a given kind, both with a body of a single ret.
VornMethod *vorn_marshal_get_aot_init_wrapper(int subtype);
VornMethod *vorn_marshal_get_llvm_func_wrapper(int subtype);
// The helper through which an array implements a generic collection interface method. Not
// defined here while the metadata tests' double of the marshalling layer defines it; the body
// is vorn_marshal_build_generic_array_helper.
VornMethod *vorn_marshal_build_generic_array_helper(VornClass *klass, const char *name, VornMethod *method);
// Removes a dynamic method's per-method runtime-invoke and bound-invoke entries.
void vorn_marshal_free_dynamic_wrappers(VornMethod *method);
