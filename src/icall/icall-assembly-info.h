// Internal calls of RuntimeAssembly and RuntimeModule: the manifest module of an assembly and the
// types a module defines. Handle-style bodies (error record last) and their `_raw` wrappers.
#pragma once

#include "utils/vorn-error.h"

struct VornImage;
struct VornObject;

// The type objects of every type definition of image but the module type, in row order; a type
// that fails to load raises its load exception after the list is built.
VornObject **ves_icall_System_Reflection_RuntimeModule_InternalGetTypes(VornImage *image, VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal(VornObject **assembly,
                                                                                  VornError *error);

VornObject *ves_icall_System_Reflection_RuntimeModule_InternalGetTypes_raw(VornImage *image);
VornObject *ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal_raw(VornObject **assembly);
