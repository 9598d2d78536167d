// What custom attribute objects and reflection's attribute requests use of later subsystems that
// no header of theirs declares: the collector's fixed roots; the runtime core's property stores;
// reflection's objects for types, methods, fields, properties and assemblies, its tests of which
// reflection class an object has, and the native entities behind reflection objects and
// attribute builders. Those subsystems define these functions; nothing here is defined in this
// directory. The runtime core's handles, objects, strings, arrays, boxing, invocation and field
// stores and the collector's write barriers are reached through their defining headers, included
// by each caller. A handle is the address of a slot of the current thread's handle stack
// (VornObject **), released when the enclosing handle frame (VornHandleStackMark) is popped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"

struct VornArray;
struct VornAssembly;
struct VornClass;
struct VornClassField;
struct VornDynamicImage;
struct VornEvent;
struct VornImage;
struct VornMethod;
struct VornProperty;
struct VornType;

// Collector: the descriptor word of a root area (0: scanned conservatively) and fixed root blocks
// (zeroed, never moved, scanned as roots). The source code under which a root is filed is the
// collector's; attribute argument blocks use the reflection source.
typedef uintptr_t SgenRootDescriptor;
typedef int VornGCRootSource;
constexpr VornGCRootSource VORN_ROOT_SOURCE_REFLECTION = 8;
void *vorn_gc_alloc_fixed(size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key,
                          const char *msg);
void vorn_gc_free_fixed(void *addr);

// Runtime core: property stores.
void vorn_property_set_value_handle(VornProperty *prop, VornObject **obj, void **params, VornError *error);

// Reflection: objects of native entities.
VornObject *vorn_type_get_object_checked(VornType *type, VornError *error);
VornObject **vorn_method_get_object_handle(VornMethod *method, VornClass *refclass, VornError *error);
VornObject **vorn_assembly_get_object_handle(VornAssembly *assembly, VornError *error);
VornObject *vorn_property_get_object_checked(VornClass *klass, VornProperty *property, VornError *error);
VornObject *vorn_field_get_object_checked(VornClass *klass, VornClassField *field, VornError *error);

// Reflection: which reflection class an object's class is.
bool vorn_class_is_reflection_method_or_constructor(VornClass *klass);
bool vorn_is_sr_vorn_property(VornClass *klass);
bool vorn_is_sre_assembly_builder(VornClass *klass);
bool vorn_is_sre_type_builder(VornClass *klass);
bool vorn_is_sre_module_builder(VornClass *klass);
bool vorn_is_sre_ctor_builder(VornClass *klass);
bool vorn_is_sre_method_builder(VornClass *klass);
bool vorn_is_sre_field_builder(VornClass *klass);
bool vorn_is_sr_vorn_field(VornClass *klass);
bool vorn_is_sre_dynamic_method(VornClass *klass);

// Reflection: the native entities behind reflection objects; member objects give the member and
// the class it was reflected through.
VornAssembly *vorn_reflection_assembly_get_assembly(VornObject **assembly_object);
VornImage *vorn_reflection_module_get_image(VornObject **module_object);
VornMethod *vorn_reflection_method_get_method(VornObject **method_object);
VornClassField *vorn_reflection_field_get_field(VornObject **field_object, VornClass **klass);
VornProperty *vorn_reflection_property_get_property(VornObject **property_object, VornClass **klass);
VornEvent *vorn_reflection_event_get_event(VornObject **event_object, VornClass **klass);
void vorn_reflection_get_param_info_member_and_pos(VornObject **param, VornObject **member_out, int *position_out);


// A handle frame for the extent of a scope: every handle made inside is released on exit.
struct VornCattrHandleFrame {
    VornHandleStackMark mark;
    VornCattrHandleFrame() { vorn_stack_mark_record(nullptr, &mark); }
    ~VornCattrHandleFrame() { vorn_stack_mark_pop(nullptr, &mark); }
    VornCattrHandleFrame(const VornCattrHandleFrame &) = delete;
    VornCattrHandleFrame &operator=(const VornCattrHandleFrame &) = delete;
};
