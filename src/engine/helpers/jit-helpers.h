// The engine's JIT helper calls: what compiled code calls by helper id for work it does not
// emit inline. A helper reports failure by leaving a managed exception pending on the thread
// and returning null or 0; the helper's wrapper then throws it. Every conversion goes through
// the SSE truncating instructions, whose results for NaN and out-of-range values are defined
// (the integer indefinite value), never through a C++ cast (ckfinite returns its argument).
#pragma once

#include <cstdint>

#include "vm/objects/object-layout.h"

struct VornClass;
struct VornClassField;
struct VornGSharedVtConstrainedCallInfo;
struct VornGenericContext;
struct VornImage;
struct VornMethod;
struct VornMethodSignature;

uint64_t vorn_fconv_u8(double v);
uint64_t vorn_rconv_u8(float v);
uint32_t vorn_fconv_u4(double v);
uint32_t vorn_rconv_u4(float v);
int64_t vorn_fconv_ovf_i8(double v);
int64_t vorn_rconv_ovf_i8(float v);
uint64_t vorn_fconv_ovf_u8(double v);
uint64_t vorn_rconv_ovf_u8(float v);
double vorn_conv_to_r8_un(uint32_t v);
double vorn_fmod(double a, double b);
double vorn_ckfinite(double d);

// Arrays through the array class's constructor method cm: 1 to 4 lengths, or pcount argument
// words (lengths; lower bounds first when there are twice the rank; one length per level of a
// jagged type).
VornArray *vorn_array_new_1(VornMethod *cm, int32_t length);
VornArray *vorn_array_new_2(VornMethod *cm, int32_t l1, int32_t l2);
VornArray *vorn_array_new_3(VornMethod *cm, int32_t l1, int32_t l2, int32_t l3);
VornArray *vorn_array_new_4(VornMethod *cm, int32_t l1, int32_t l2, int32_t l3, int32_t l4);
VornArray *vorn_array_new_n_icall(VornMethod *cm, int32_t pcount, intptr_t *params);

// Interned user strings by row index, core-library objects by type-definition row.
VornString *vorn_helper_ldstr(VornImage *image, int32_t index);
VornString *vorn_helper_ldstr_mscorlib(int32_t index);
VornObject *vorn_helper_newobj_mscorlib(int32_t index);

// Class constructors, static field addresses, stelem.ref checks, token handles.
void ves_icall_runtime_class_init(VornVtable *vtable);
void vorn_generic_class_init(VornVtable *vtable);
void *vorn_class_static_field_address(VornClassField *field);
void vorn_helper_stelem_ref_check(VornArray *array, VornObject *value);
void *vorn_ldtoken_wrapper(VornImage *image, int32_t token, VornGenericContext *context);
void *vorn_ldtoken_wrapper_generic_shared(VornImage *image, int32_t token, VornMethod *method);

// Casts. A cache word holds a vtable that passed; for isinst a vtable with bit 0 set failed.
VornObject *vorn_object_castclass_unbox(VornObject *obj, VornClass *klass);
VornObject *vorn_object_castclass_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache);
VornObject *vorn_object_isinst_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache);

// Core-library exceptions by type token (created, not thrown) and the throw helpers.
VornObject *vorn_create_corlib_exception_0(uint32_t token);
VornObject *vorn_create_corlib_exception_1(uint32_t token, VornObject *arg);
VornObject *vorn_create_corlib_exception_2(uint32_t token, VornObject *arg1, VornObject *arg2);
void vorn_throw_method_access(VornMethod *caller, VornMethod *callee);
void vorn_throw_ambiguous_implementation(void);
void vorn_throw_bad_image(void);
void vorn_throw_not_supported(void);
void vorn_throw_platform_not_supported(void);
void vorn_throw_invalid_program(const char *text);
void vorn_break(void);
void vorn_dummy_jit_icall(void);
// Reaching these ends the process: nothing this program emits calls them.
void vorn_dummy_runtime_init_callback(void);
void *vorn_fill_class_rgctx(void *vtable, int32_t index);
void *vorn_fill_method_rgctx(void *rgctx, int32_t index);

// Method pointers, generic virtual calls, delegates, reflection objects.
void *vorn_ldftn(VornMethod *method);
// The compiled native-function wrapper that calls func with the native signature sig (a dynamic
// method's indirect native call); null with the compile's exception pending.
void *vorn_get_native_calli_wrapper(VornImage *image, VornMethodSignature *sig, void *func);
void *vorn_ldvirtfn(VornObject *obj, VornMethod *method);
void *vorn_ldvirtfn_gshared(VornObject *obj, VornMethod *method);
void *vorn_helper_compile_generic_method(VornObject *obj, VornMethod *method, void **this_arg);
void ves_icall_vorn_delegate_ctor(VornObject *delegate, VornObject *target, void *addr);
// The same through the interpreter's delegate constructor (for delegates built by interpreted code).
void ves_icall_vorn_delegate_ctor_interp(VornObject *delegate, VornObject *target, void *addr);
VornObject *vorn_get_assembly_object(VornImage *image);
VornObject *vorn_get_method_object(VornMethod *method);
void vorn_gsharedvt_value_copy(void *dest, void *src, VornClass *klass);
// Constrained calls of code shared over value types (mp: the receiver's address). The slow form
// makes the call the record describes, resolving an unresolved one from the receiver's class,
// with args[i] the address of parameter i's value (its variable's address; through it once more
// where deref_args[i] marks a reference), and returns the result boxed; at most 15 parameters.
// The fast form prepares the receiver into *receiver_out and returns the code to call, or null
// when the slow form must make the call.
VornObject *vorn_gsharedvt_constrained_call(void *mp, VornMethod *cmethod, VornClass *klass,
                                            VornGSharedVtConstrainedCallInfo *info, uint8_t *deref_args,
                                            void **args);
void *vorn_gsharedvt_constrained_call_fast(void *mp, VornGSharedVtConstrainedCallInfo *info, void **receiver_out);
