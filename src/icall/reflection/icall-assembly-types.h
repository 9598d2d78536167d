// Internal calls of Assembly and RuntimeAssembly that find types and methods of an assembly:
// a type by name, the exported and the forwarded types, the entry point, and the executing and
// calling assemblies found by walking the caller's stack. Handle-style bodies (error record last)
// and the `_raw` wrappers the static table holds. Type lists never drop a failure silently: a
// type that does not load leaves its slot null and its exception goes into the
// ReflectionTypeLoadException raised with the partial list.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornObject;

// The assembly of the first method on the calling thread's stack that is neither a wrapper nor a
// method of the core library's System and System.Reflection namespaces; null when there is none.
VornAssembly *vorn_reflection_calling_assembly(void);

VornObject **ves_icall_System_Reflection_Assembly_InternalGetType(VornObject **assembly, VornObject **module,
                                                                  VornObject **name, bool throw_on_error,
                                                                  bool ignore_case, VornError *error);
void ves_icall_System_Reflection_RuntimeAssembly_GetExportedTypes(VornObject **assembly, VornObject **res,
                                                                 VornError *error);
void ves_icall_System_Reflection_RuntimeAssembly_GetTopLevelForwardedTypes(VornObject **assembly, VornObject **res,
                                                                          VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeAssembly_GetEntryPoint(VornObject **assembly, VornError *error);
// The assembly of the first method on the stack outside the core library's System and
// System.Reflection namespaces (the stack mark is not needed by the walk).
VornObject **ves_icall_System_Reflection_Assembly_GetExecutingAssembly(void *stack_mark, VornError *error);
// The assembly of the caller of the method that asks.
VornObject **ves_icall_System_Reflection_Assembly_GetCallingAssembly(VornError *error);

VornObject *ves_icall_System_Reflection_Assembly_InternalGetType_raw(VornObject **assembly, VornObject **module,
                                                                     VornObject **name, bool throw_on_error,
                                                                     bool ignore_case);
void ves_icall_System_Reflection_RuntimeAssembly_GetExportedTypes_raw(VornObject **assembly, VornObject **res);
void ves_icall_System_Reflection_RuntimeAssembly_GetTopLevelForwardedTypes_raw(VornObject **assembly,
                                                                              VornObject **res);
VornObject *ves_icall_System_Reflection_RuntimeAssembly_GetEntryPoint_raw(VornObject **assembly);
VornObject *ves_icall_System_Reflection_Assembly_GetExecutingAssembly_raw(void *stack_mark);
VornObject *ves_icall_System_Reflection_Assembly_GetCallingAssembly_raw(void);
