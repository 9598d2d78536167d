// Values of the runtime generic context kinds that derive more than a class or a type: box types,
// the core library's block copy and clear helpers, overrides found through a class's vtable,
// constrained-call records and the runtime-info blocks of value-type shared methods. The callers
// (generic-sharing-context.cpp) inflate the template data first; every function here takes the
// inflated class, method or type and reports failures through error, never by ending the process.
#pragma once

#include <cstdint>

#include "engine/generic-sharing/generic-sharing.h"

struct VornClass;
struct VornError;
struct VornGenericContext;
struct VornMemManager;
struct VornMethod;
struct VornType;

// CLASS_BOX_TYPE of a class: reference, Nullable instance or other value type.
intptr_t rgctx_class_box_type(VornClass *klass);
// NULLABLE_CLASS_BOX or NULLABLE_CLASS_UNBOX: for a Nullable instance, callable code of its Box or
// Unbox routine taking and returning the Nullable as code shared over value types does (through an
// out adapter unless the routine's code is itself shared so); null for any other class.
void *rgctx_nullable_class_value(uint32_t kind, VornClass *klass, VornError *error);
// MEMCPY or BZERO: callable code of the copy or clear helper suited to the type's size and
// alignment (the aligned form for sizes 1, 2, 4 and 8 aligned at least to their size).
void *rgctx_block_helper_code(uint32_t kind, VornType *type, VornError *error);
// VIRT_METHOD, VIRT_METHOD_CODE and VIRT_METHOD_BOX_TYPE: the override of method in klass's
// vtable, its callable code, or the box type of its class.
void *rgctx_virt_method_value(uint32_t kind, VornClass *klass, VornMethod *method, VornError *error);
// GSHAREDVT_CONSTRAINED_CALL_INFO: the record below, from mem_manager.
void *rgctx_constrained_call_info(VornMemManager *mem_manager, VornClass *klass, VornMethod *method,
                                  VornError *error);
// METHOD_GSHAREDVT_INFO: 32-bit locals size in word 0, then one word per entry of info (the
// offset of a LOCAL_OFFSET local in the locals area, else the instantiated value).
void *rgctx_gsharedvt_info_value(VornMemManager *mem_manager, VornGSharedVtMethodInfo *info,
                                 VornGenericContext *context, VornClass *klass, VornError *error);
// METHOD_GSHAREDVT_OUT_TRAMPOLINE(_VIRT): the out adapter through which gsharedvt code calls the
// inflated method with the call signature; SIG_GSHAREDVT_OUT/IN_TRAMPOLINE_CALLI: the adapter of an
// indirect call between the inflated and the shared signature. Null with the error set when the
// adapter cannot be made.
void *rgctx_gsharedvt_call_value(uint32_t kind, VornMethodSignature *call_sig, VornMethod *method, VornError *error);
void *rgctx_gsharedvt_calli_value(uint32_t kind, VornMethodSignature *inflated_sig, VornMethodSignature *shared_sig,
                                  VornError *error);

// How a constrained call over a type shared by value is made.
enum VornConstrainedCallType : int32_t {
    VORN_CONSTRAINED_CALL_VTYPE_OWN = 1,       // a value type's own override, called without boxing
    VORN_CONSTRAINED_CALL_SEALED_REF = 2,      // a sealed reference type's override
    VORN_CONSTRAINED_CALL_VTYPE_BOXED = 3,     // a value type's override from Object, ValueType or Enum
    VORN_CONSTRAINED_CALL_UNRESOLVED = 4,      // not resolvable ahead of the call
};

// The constrained-call record compiled code reads: four words, zero-filled.
struct VornGSharedVtConstrainedCallInfo {
    int32_t call_type;
    VornClass *klass;
    VornMethod *method;  // the resolved override, or null
    void *code;          // its callable code, or null
};
static_assert(sizeof(VornGSharedVtConstrainedCallInfo) == 4 * 8);
