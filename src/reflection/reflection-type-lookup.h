// Lookup of parsed type names: in an image (class, nested names, generic arguments, modifiers),
// in the assembly an assembly part names, with the core-library retry for names without one and
// the managed type-resolve event as the last resort; the binding of generic arguments to a
// definition; and the metadata token of a reflection object. A name that simply does not
// resolve gives NULL without error; loads and binds that fail give NULL with their error.
#pragma once

#include <cstdint>

#include "reflection/reflection-type-name.h"
#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornClass;
struct VornImage;
struct VornObject;
struct VornType;

VornType *vorn_reflection_type_from_name_checked(char *name, VornAssemblyLoadContext *alc, VornImage *image,
                                                 VornError *error);
VornType *_vorn_reflection_get_type_from_info(VornAssemblyLoadContext *alc, VornTypeNameParse *info,
                                              VornImage *image, bool ignorecase, bool search_mscorlib,
                                              VornError *error);
VornType *vorn_reflection_get_type_checked(VornAssemblyLoadContext *alc, VornImage *rootimage, VornImage *image,
                                           VornTypeNameParse *info, bool ignorecase, bool search_mscorlib,
                                           bool *type_resolve, VornError *error);
VornType *vorn_reflection_get_type_with_rootimage(VornAssemblyLoadContext *alc, VornImage *rootimage,
                                                  VornImage *image, VornTypeNameParse *info, bool ignorecase,
                                                  bool search_mscorlib, bool *type_resolve, VornError *error);
VornType *vorn_reflection_get_type_internal(VornAssemblyLoadContext *alc, VornImage *rootimage, VornImage *image,
                                            VornTypeNameParse *info, bool ignorecase, bool search_mscorlib,
                                            VornError *error);
// The lookup in an assembly made by reflection emit: the images of its modules in the order
// they were defined; the first hit wins and an error stops the search.
VornType *vorn_reflection_get_type_internal_dynamic(VornAssemblyLoadContext *alc, VornImage *rootimage,
                                                    VornAssembly *assembly, VornTypeNameParse *info, bool ignorecase,
                                                    bool search_mscorlib, VornError *error);

// The instance of a generic type definition over types (the definition's parameter count).
VornClass *vorn_class_bind_generic_parameters(VornClass *klass, int type_argc, VornType **types, bool is_dynamic);
// The same from a type object, checked: a non-generic type or a wrong count is an error.
VornType *vorn_reflection_bind_generic_parameters(VornObject **reftype, int type_argc, VornType **types,
                                                  VornError *error);

// The metadata token of a reflection object; 0 with the error set when it has none.
uint32_t vorn_reflection_get_token_checked(VornObject **obj, VornError *error);
