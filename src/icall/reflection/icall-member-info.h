// Internal calls of RuntimePropertyInfo, RuntimeEventInfo, RuntimeParameterInfo and
// RuntimeFieldInfo that describe members rather than read their values: the event record, a
// property's default value, and the custom modifiers of field, parameter and property types
// (shared with the function-pointer modifiers of RuntimeType). Handle-style bodies (error record
// last) and the `_raw` wrappers the static table holds. Members that a metadata update added
// carry the runtime flag 0x10000, which managed code never sees.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornObject;
struct VornType;

// The runtime flag of property and event attributes: the member came with a metadata update.
constexpr uint32_t VORN_MEMBER_ADDED_BY_UPDATE = 0x10000;

// The record RuntimeEventInfo fills: declaring type, reflected type, name, add, remove and raise
// methods, attributes, other methods.
struct VornEventInfoRecord {
    VornObject *declaring_type;
    VornObject *reflected_type;
    VornObject *name;
    VornObject *add_method;
    VornObject *remove_method;
    VornObject *raise_method;
    int32_t attrs;
    VornObject *other_methods;
};

// A System.Type array of the type's optional (or required) modifier types in modifier order;
// null when it has none of that kind.
VornObject **type_array_from_modifiers(VornType *type, bool optional, VornError *error);

void ves_icall_RuntimeEventInfo_get_event_info(VornObject **event, VornEventInfoRecord *info, VornError *error);
VornObject **ves_icall_property_info_get_default_value(VornObject **property, VornError *error);
VornObject **ves_icall_RuntimePropertyInfo_GetTypeModifiers(VornObject **property, bool optional,
                                                           int32_t generic_argument_position, VornError *error);
VornObject **ves_icall_RuntimeParameterInfo_GetTypeModifiers(VornObject **type, VornObject **member, int32_t position,
                                                            bool optional, int32_t generic_argument_position,
                                                            VornError *error);
VornObject **ves_icall_RuntimeFieldInfo_GetTypeModifiers(VornObject **field, bool optional,
                                                        int32_t generic_argument_position, VornError *error);

void ves_icall_RuntimeEventInfo_get_event_info_raw(VornObject **event, VornEventInfoRecord *info);
VornObject *ves_icall_property_info_get_default_value_raw(VornObject **property);
VornObject *ves_icall_RuntimePropertyInfo_GetTypeModifiers_raw(VornObject **property, bool optional,
                                                              int32_t generic_argument_position);
VornObject *ves_icall_RuntimeParameterInfo_GetTypeModifiers_raw(VornObject **type, VornObject **member,
                                                               int32_t position, bool optional,
                                                               int32_t generic_argument_position);
VornObject *ves_icall_RuntimeFieldInfo_GetTypeModifiers_raw(VornObject **field, bool optional,
                                                           int32_t generic_argument_position);
