// Handle-style bodies of reflection internal calls that belong to no other family: the
// metadata-token getters of every reflection class, the custom-attribute queries and the
// hot-reload capabilities; and their `_raw` wrappers, which the static table holds, with the
// wrapper of the type system's decoding of custom-attribute arguments.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornArray;
struct VornObject;

uint32_t ves_icall_reflection_get_token(VornObject **obj, VornError *error);
VornObject **ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesDataInternal(VornObject **obj,
                                                                                         VornError *error);
VornObject **ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesInternal(VornObject **obj,
                                                                                     VornObject **attr_type,
                                                                                     bool pseudo_attrs,
                                                                                     VornError *error);
bool ves_icall_System_Reflection_CustomAttribute_IsDefinedInternal(VornObject **obj, VornObject **attr_type,
                                                                   VornError *error);
VornObject **ves_icall_System_Reflection_Metadata_MetadataUpdater_GetApplyUpdateCapabilities(VornError *error);

uint32_t ves_icall_reflection_get_token_raw(VornObject **obj);
VornObject *ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesDataInternal_raw(VornObject **obj);
VornObject *ves_icall_System_Reflection_CustomAttribute_GetCustomAttributesInternal_raw(VornObject **obj,
                                                                                        VornObject **attr_type,
                                                                                        bool pseudo_attrs);
bool ves_icall_System_Reflection_CustomAttribute_IsDefinedInternal_raw(VornObject **obj, VornObject **attr_type);
VornObject *ves_icall_System_Reflection_Metadata_MetadataUpdater_GetApplyUpdateCapabilities_raw(void);
// The wrapper of the type system's custom-attribute argument decoding.
void ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal_raw(
    VornObject **ctor, VornObject **assembly, const char *data, uint32_t len, VornArray **ctor_args,
    VornArray **named_args);
