// Reflection bodies that need only the reflection cache's services and the metadata library;
// each `_raw` wrapper is the handle-style rule of icall-wrappers.h around its body.
#include "icall/reflection/icall-reflection-bodies.h"

#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-type-lookup.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "reflection/custom-attrs-managed-decode.h"
#include "reflection/custom-attrs-objects.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-update.h"
#include "vm/tables/handle-stack.h"

#include "vm/objects/string.h"
#include "icall/emit/emit-type-builder.h"
// Answers metadata-token and custom-attribute queries on reflection objects and hands out the
// hot-reload capability string. Each body leaves the lookup to the reflection services and reports
// failure through its trailing error record. The queries that take an attribute type first turn it
// into an initialised class through one shared helper, so a type that fails to load ends the query
// before any attribute is looked up. The raw wrappers take the same arguments without the error
// record.
uint32_t ves_icall_reflection_get_token(VornObject **obj, VornError *error)
{
    return vorn_reflection_get_token_checked(obj, error);
}

// The class of an attribute type object, initialised; NULL with the error set when it fails.
static VornClass *initialised_attribute_class(VornObject **attr_type, VornError *error)
{
    VornType *type = vorn_reflection_type_handle_vorn_type(attr_type, error);
    if (!type)
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    // A class that fails to initialise is withheld, so callers test only the pointer and find the
    // cause in the error.
    return vorn_class_init_checked(klass, error) ? klass : nullptr;
}

VornObject **ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesDataInternal(VornObject **obj,
                                                                                         VornError *error)
{
    VornArray *res = vorn_reflection_get_custom_attrs_data_checked(obj, error);
    // The result is wrapped without looking at the error, so callers must judge failure by the
    // error record and not by the handle.
    return vorn_handle_new(reinterpret_cast<VornObject *>(res), nullptr);
}

VornObject **ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesInternal(VornObject **obj,
                                                                                     VornObject **attr_type, bool,
                                                                                     VornError *error)
{
    VornClass *klass = nullptr;
    // The filter is optional: a null handle, or a handle to a null object, leaves klass null and
    // the lookup runs with no class. Only a type that was given but failed to load returns early,
    // with the helper's error set.
    if (attr_type && *attr_type && !(klass = initialised_attribute_class(attr_type, error)))
        return vorn_handle_new(nullptr, nullptr);
    VornArray *res = vorn_reflection_get_custom_attrs_by_type_handle(obj, klass, error);
    return vorn_handle_new(reinterpret_cast<VornObject *>(res), nullptr);
}

// Unlike the array query, this one resolves attr_type unconditionally, so a type must be supplied.
// False is returned for failures too, and only the error record tells them from a plain no.
bool ves_icall_System_Reflection_CustomAttribute_IsDefinedInternal(VornObject **obj, VornObject **attr_type,
                                                                   VornError *error)
{
    VornClass *klass = initialised_attribute_class(attr_type, error);
    if (!klass)
        return false;
    VornCustomAttrInfo *info = vorn_reflection_get_custom_attrs_info_checked(obj, error, false);
    if (!info)
        return false;
    const bool found = vorn_custom_attrs_has_attr(info, klass);
    // The info is owned here, and the search reads it, so the answer is kept in a local before the
    // release.
    vorn_custom_attrs_free(info);
    return found;
}

VornObject **ves_icall_System_Reflection_Metadata_MetadataUpdater_GetApplyUpdateCapabilities(VornError *error)
{
    return vorn_string_new_handle(vorn_enc_capabilities(), error);
}

uint32_t ves_icall_reflection_get_token_raw(VornObject **obj)
{
    // The body is a template argument, so each wrapper is bound to its target at compile time.
    return VornIcallRaw<ves_icall_reflection_get_token>::call(obj);
}

VornObject *ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesDataInternal_raw(VornObject **obj)
{
    return VornIcallRaw<ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesDataInternal>::call(obj);
}

VornObject *ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesInternal_raw(VornObject **obj,
                                                                                        VornObject **attr_type,
                                                                                        bool pseudo_attrs)
{
    return VornIcallRaw<ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesInternal>::call(
        obj, attr_type, pseudo_attrs);
}

bool ves_icall_System_Reflection_CustomAttribute_IsDefinedInternal_raw(VornObject **obj, VornObject **attr_type)
{
    return VornIcallRaw<ves_icall_System_Reflection_CustomAttribute_IsDefinedInternal>::call(obj, attr_type);
}

VornObject *ves_icall_System_Reflection_Metadata_MetadataUpdater_GetApplyUpdateCapabilities_raw(void)
{
    return VornIcallRaw<ves_icall_System_Reflection_Metadata_MetadataUpdater_GetApplyUpdateCapabilities>::call();
}

void ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal_raw(
    VornObject **ctor, VornObject **assembly, const char *data, uint32_t len, VornArray **ctor_args,
    VornArray **named_args)
{
    // Attribute data is binary and may hold zero bytes (its prolog is stored as 01 00), so the
    // length has to travel with the pointer.
    VornIcallRaw<ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal>::call(
        ctor, assembly, data, len, ctor_args, named_args);
}
