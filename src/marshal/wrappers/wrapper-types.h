// Wrapper subtypes and the wrapper information record kept in data item 1 of every generated
// method; the wrapper kinds, their count and names are the type system's
// (metadata/types/method-desc.h). Subtype numbers are also written into precompiled images, so
// they never change.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"
#include "metadata/types/method-desc.h"

struct VornMethodBuilder;

enum WrapperSubtype : int32_t {
    WRAPPER_SUBTYPE_NONE = 0,
    WRAPPER_SUBTYPE_ELEMENT_ADDR = 1,
    WRAPPER_SUBTYPE_STRING_CTOR = 2,
    WRAPPER_SUBTYPE_VIRTUAL_STELEMREF = 3,
    WRAPPER_SUBTYPE_PTR_TO_STRUCT = 7,
    WRAPPER_SUBTYPE_STRUCT_TO_PTR = 8,
    WRAPPER_SUBTYPE_CASTCLASS_WITH_CACHE = 9,
    WRAPPER_SUBTYPE_ISINST_WITH_CACHE = 10,
    WRAPPER_SUBTYPE_RUNTIME_INVOKE_NORMAL = 11,
    WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC = 12,
    WRAPPER_SUBTYPE_RUNTIME_INVOKE_DIRECT = 13,
    WRAPPER_SUBTYPE_RUNTIME_INVOKE_VIRTUAL = 14,
    WRAPPER_SUBTYPE_ICALL_WRAPPER = 15,
    WRAPPER_SUBTYPE_NATIVE_FUNC = 16,
    WRAPPER_SUBTYPE_NATIVE_FUNC_AOT = 17,
    WRAPPER_SUBTYPE_NATIVE_FUNC_INDIRECT = 18,
    WRAPPER_SUBTYPE_PINVOKE = 19,
    WRAPPER_SUBTYPE_SYNCHRONIZED_INNER = 20,
    WRAPPER_SUBTYPE_GSHAREDVT_IN = 21,
    WRAPPER_SUBTYPE_GSHAREDVT_OUT = 22,
    WRAPPER_SUBTYPE_ARRAY_ACCESSOR = 23,
    WRAPPER_SUBTYPE_GENERIC_ARRAY_HELPER = 24,
    WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL = 25,
    WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND = 26,
    WRAPPER_SUBTYPE_GSHAREDVT_IN_SIG = 27,
    WRAPPER_SUBTYPE_GSHAREDVT_OUT_SIG = 28,
    WRAPPER_SUBTYPE_INTERP_IN = 29,
    WRAPPER_SUBTYPE_INTERP_LMF = 30,
    WRAPPER_SUBTYPE_AOT_INIT = 31,
    WRAPPER_SUBTYPE_LLVM_FUNC = 32,
    WRAPPER_SUBTYPE_UNSAFE_ACCESSOR = 33,
};

// Subtype, then up to three payload words whose meaning the subtype decides.
struct VornWrapperInfo {
    int32_t subtype;
    union {
        struct {
            VornMethod *method;
            VornClass *delegate_klass;
        } method; // subtype none: the wrapped method, and the delegate type it was made for or null
        struct {
            int32_t rank, elem_size;
        } element_addr;
        struct {
            VornMethod *method;
        } string_ctor;
        struct {
            int32_t kind;
        } virtual_stelemref;
        struct {
            VornMethod *method;
            VornMethodSignature *sig;
        } runtime_invoke;
        struct {
            int32_t jit_icall_id;
        } icall;
        struct {
            VornClass *klass;
            VornMethodSignature *sig;
        } managed_to_native;
        struct {
            VornMethod *method;
        } synchronized_inner;
        struct {
            VornMethod *method;
        } array_accessor;
        struct {
            VornClass *klass;
            const char *name;
            VornMethod *method;
        } generic_array_helper;
        struct {
            VornMethod *method;
        } delegate_invoke;
        struct {
            VornMethodSignature *sig;
        } gsharedvt;
        struct {
            int32_t subtype;
        } aot_init;
        struct {
            int32_t subtype;
        } llvm_func;
        struct {
            VornMethod *method;
            int32_t kind;
            const char *member_name;
        } unsafe_accessor;
        struct { const char *gc_name; int32_t alloc_type; } alloc; // the collector's allocators
        void *words[3];
    } d;
};
static_assert(sizeof(VornWrapperInfo) == 32);


VornWrapperInfo *vorn_wrapper_info_create(VornMethodBuilder *mb, int32_t subtype);
void vorn_marshal_set_wrapper_info(VornMethod *method, VornWrapperInfo *info);
// The item an IL operand of a generated method names. A dynamic method's IL is untrusted: its
// operand must be an odd index of its data array (item, then handle class) whose handle class is
// handle_class when one is given; anything else, and an item still empty (a dynamic method not
// created yet), answers null, which the JIT reports as invalid IL. Other wrappers' operands are
// the runtime's own and read as they are.
void *vorn_wrapper_operand(VornMethod *method, uint32_t token, VornClass *handle_class);
VornWrapperInfo *vorn_marshal_get_wrapper_info(VornMethod *method);
// The method a wrapper stands for, or null.
VornMethod *vorn_marshal_method_from_wrapper(VornMethod *method);
// Whether a method's IL may use the runtime's internal (0xF0-prefixed) opcodes: only wrappers the
// runtime builds may. IL of any other method, dynamic methods included (their IL comes from
// managed code, with wrapper kind none or dynamic-method), may not; a wrapper the runtime builds
// as a dynamic method (a reverse wrapper tied to one delegate target) keeps its own kind and may.
inline bool vorn_method_may_use_internal_opcodes(VornMethod *method)
{
    return method->wrapper_type != VORN_WRAPPER_NONE && method->wrapper_type != VORN_WRAPPER_DYNAMIC_METHOD;
}
// New heap string: [prefix "_"] return "__this__"? ("_" param)*.
char *vorn_signature_to_name(VornMethodSignature *sig, const char *prefix);
