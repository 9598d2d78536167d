// The member lists of System.RuntimeType: fields, methods, constructors, properties, events and
// nested types matching binding flags (1 ignore case, 2 declared only, 4 instance, 8 static,
// 16 public, 32 non-public, 64 flatten hierarchy) and a name filter by list kind (0 all, 1 exact,
// 2 ignoring ASCII case). Lists are native pointer arrays the caller frees with GPtrArrayFree;
// a method overridden lower in the hierarchy is hidden by a bit set over vtable slots, kept on
// the stack below 256 slots. Names arrive as UTF-8 from StringToUtf8_icall.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct GPtrArray;
struct VornClass;
struct VornObject;
struct VornString;

GPtrArray *ves_icall_RuntimeType_GetFields_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                  VornError *error);
GPtrArray *vorn_class_get_methods_by_name(VornClass *klass, const char *name, uint32_t flags, int32_t kind,
                                          bool allow_ctors, VornError *error);
GPtrArray *ves_icall_RuntimeType_GetMethodsByName_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                         VornError *error);
GPtrArray *ves_icall_RuntimeType_GetConstructors_native(VornObject **type, uint32_t flags, VornError *error);
GPtrArray *ves_icall_RuntimeType_GetPropertiesByName_native(VornObject **type, char *name, uint32_t flags,
                                                            int32_t kind, VornError *error);
GPtrArray *ves_icall_RuntimeType_GetEvents_native(VornObject **type, char *name, int32_t kind, VornError *error);
GPtrArray *ves_icall_RuntimeType_GetNestedTypes_native(VornObject **type, char *name, uint32_t flags, int32_t kind,
                                                       VornError *error);
void ves_icall_Vorn_RuntimeGPtrArrayHandle_GPtrArrayFree(GPtrArray *list);
// A conversion failure becomes the calling thread's pending exception.
char *ves_icall_Vorn_SafeStringMarshal_StringToUtf8(VornString **str);
void ves_icall_Vorn_SafeStringMarshal_GFree(void *text);

GPtrArray *ves_icall_RuntimeType_GetFields_native_raw(VornObject **type, char *name, uint32_t flags, int32_t kind);
GPtrArray *ves_icall_RuntimeType_GetMethodsByName_native_raw(VornObject **type, char *name, uint32_t flags,
                                                             int32_t kind);
GPtrArray *ves_icall_RuntimeType_GetConstructors_native_raw(VornObject **type, uint32_t flags);
GPtrArray *ves_icall_RuntimeType_GetPropertiesByName_native_raw(VornObject **type, char *name, uint32_t flags,
                                                                int32_t kind);
GPtrArray *ves_icall_RuntimeType_GetEvents_native_raw(VornObject **type, char *name, int32_t kind);
GPtrArray *ves_icall_RuntimeType_GetNestedTypes_native_raw(VornObject **type, char *name, uint32_t flags,
                                                           int32_t kind);
