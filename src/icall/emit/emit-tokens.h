// Resolution of the managed objects that emitted IL refers to (through a module's token table or
// a dynamic method's references) into runtime items, each with the handle class ldtoken needs.
// Invariant: an object of a kind that cannot stand for a runtime item answers null with an
// error, never a guess, since IL and its references come from user code.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericContext;
struct VornImage;
struct VornMethod;
struct VornMethodSignature;
struct VornObject;

// The runtime item (class, method, field, interned string) of a registered object, or null
// with the error set.
void *vorn_reflection_resolve_object(VornImage *image, VornObject *obj, VornClass **handle_class,
                                     VornGenericContext *context, VornError *error);

struct VornDynamicImage;

// The token of a managed object in an emitted module, registered for it when asked; 0 with the
// error set for an object no token can stand for.
uint32_t vorn_image_create_token(VornDynamicImage *image, VornObject **obj, bool open_instance, bool register_token,
                                 VornError *error);

// The method a MethodOnTypeBuilderInstantiation stands for: its definition's method (which must
// be created) inflated with the instance's arguments, which need not be created yet, so a type may
// name it while it is itself being created. Null without an error for any other object, null with
// the error set when the object names nothing usable.
VornMethod *vorn_emit_method_on_instance(VornObject **obj, VornError *error);

// The MemberRef token of a VornArrayMethod object (a method of an array class), shared by equal
// requests (name, array type and signature) and written, low 24 bits, into the object's token
// field; 0 with the error set when a type or the name does not convert.
uint32_t vorn_image_get_array_token(VornDynamicImage *image, VornObject **array_method, VornError *error);

// The signature the call site of a token calls the method with: the one a variable-argument call
// site was given, else the method's own; null with the error set.
VornMethodSignature *vorn_reflection_lookup_signature(VornImage *image, VornMethod *method, uint32_t token,
                                                      VornError *error);

// A new MemberRef token for a call of a variable-argument method passing values of the optional
// types after its own parameters; the call site keeps that signature. 0 with the error set for a
// null method, an object that is no runtime method or a method without variable arguments.
int32_t vorn_image_get_vararg_token(VornObject **module_builder, VornObject **method, VornObject **optional_types,
                                    VornError *error);
int32_t ves_icall_ModuleBuilder_getMethodToken_raw(VornObject **module_builder, VornObject **method,
                                                   VornObject **optional_types);
int32_t ves_icall_ModuleBuilder_getToken_raw(VornObject **module_builder, VornObject **obj, bool open_instance);
int32_t ves_icall_ModuleBuilder_getUSIndex_raw(VornObject **module_builder, VornObject **str);
void ves_icall_ModuleBuilder_RegisterToken_raw(VornObject **module_builder, VornObject **obj, int32_t token);
VornObject *ves_icall_ModuleBuilder_GetRegisteredToken_raw(VornObject **module_builder, int32_t token);
// The class a module's runtime wrappers are bound to; the type must have its runtime type, else
// an argument error.
void ves_icall_ModuleBuilder_set_wrappers_type(VornObject **module_builder, VornObject **type, VornError *error);
void ves_icall_ModuleBuilder_set_wrappers_type_raw(VornObject **module_builder, VornObject **type);
