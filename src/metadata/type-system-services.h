// What the signature, generic-instance and type-identity layer uses of the type system, the
// runtime core and the load contexts. The runtime core defines its own (core-library class
// table, the no-exec flag) outside this directory; the type system (class-*.cpp,
// loader.cpp, inflate.cpp, method-sig-body.cpp, interface-offsets.cpp) and the load contexts
// (assembly-load-context.cpp) are later layers of this directory. Classes are opaque to this
// layer: every field of a class is read through the accessors below, so the layer never
// depends on the class record's layout.
#pragma once

#include <cstdint>

#include "metadata/metadata-services.h"
#include "utils/vorn-error.h"

struct GPtrArray;
struct VornAssemblyLoadContext;
struct VornClass;
struct VornGenericClass;
struct VornGenericContainer;
struct VornGenericContext;
struct VornGenericParam;
struct VornImage;
struct VornMemManager;
struct VornMethod;
struct VornMethodSignature;
struct VornType;

// Type system: the fields of a class.
VornType *m_class_get_byval_arg(VornClass *klass);
VornType *m_class_get_this_arg(VornClass *klass);
VornImage *m_class_get_image(VornClass *klass);
const char *m_class_get_name(VornClass *klass);
const char *m_class_get_name_space(VornClass *klass);
VornClass *m_class_get_element_class(VornClass *klass);
bool m_class_is_valuetype(VornClass *klass);
bool m_class_is_enumtype(VornClass *klass);
bool m_class_is_wastypebuilder(VornClass *klass);
uint32_t m_class_get_interface_id(VornClass *klass);
VornMemManager *m_class_get_mem_manager(VornClass *klass);

// Type system: kind-dependent accessors of a class.
bool vorn_class_is_gtd(VornClass *klass);
bool vorn_class_is_ginst(VornClass *klass);
VornGenericContainer *vorn_class_get_generic_container(VornClass *klass);
VornGenericClass *vorn_class_try_get_generic_class(VornClass *klass);
// The definition's canonical instance type: the definition over its own parameters.
VornType *vorn_class_gtd_get_canonical_inst(VornClass *klass);

// Type system: lookups by token, classes of types, and inflation facts.
VornType *vorn_type_get_checked(VornImage *image, uint32_t type_token, VornGenericContext *context,
                                VornError *error);
VornClass *vorn_class_from_vorn_type_internal(VornType *type);
bool vorn_class_is_open_constructed_type(VornType *type);
// The byval_arg of an enum's underlying type, or NULL when the class has none.
VornType *vorn_class_enum_basetype_internal(VornClass *klass);
VornImage *vorn_get_image_for_generic_param(VornGenericParam *param);
// Methods of a dynamic image resolve stand-alone signature tokens through reflection emit.
void *vorn_lookup_dynamic_token(VornImage *image, uint32_t token, VornGenericContext *context, VornError *error);
// The signature of a method, loaded on first request.
VornMethodSignature *vorn_method_signature(VornMethod *m);
// Releases the interface id a class holds.
void vorn_unload_interface_id(VornClass *klass);
// The recursive loader lock.
void vorn_loader_lock(void);
void vorn_loader_unlock(void);

// Runtime core: the core library's image and the TypedReference class of the table of core
// classes; type system: the value size of a class (instance size less the object header,
// alignment through the out-parameter).
VornImage *vorn_get_corlib(void);
int32_t vorn_class_value_size(VornClass *klass, uint32_t *align);
VornClass *vorn_get_typed_reference_class(void);
bool vorn_runtime_get_no_exec(void);

// Load contexts: the context's own memory manager, whether it can be unloaded, and the array
// of shared memory managers that involve it (guarded by its memory-managers lock).
VornMemManager *vorn_alc_get_memory_manager(VornAssemblyLoadContext *alc);
bool vorn_alc_is_collectible(VornAssemblyLoadContext *alc);
GPtrArray *vorn_alc_get_generic_memory_managers(VornAssemblyLoadContext *alc);
void vorn_alc_memory_managers_lock(VornAssemblyLoadContext *alc);
void vorn_alc_memory_managers_unlock(VornAssemblyLoadContext *alc);
