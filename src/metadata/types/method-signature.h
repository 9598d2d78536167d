// VornMethodSignature, a method's calling shape, read from MethodDefSig, MethodRefSig,
// StandAloneMethodSig and function-pointer blobs; parameter attributes from the Param table;
// copies between allocators; interning of inflated signatures per memory manager; equality and
// hashing. Parsed signatures live in their image's pool; copies share parameter types with
// their source. A blob pointer is bounded by the end of the heap or buffer it lies in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericContainer;
struct VornGenericContext;
struct VornGenericInst;
struct VornImage;
struct VornMemManager;
struct VornMemPool;
struct VornType;

enum VornCallConvention : uint8_t {
    VORN_CALL_DEFAULT = 0,
    VORN_CALL_C = 1,
    VORN_CALL_STDCALL = 2,
    VORN_CALL_THISCALL = 3,
    VORN_CALL_FASTCALL = 4,
    VORN_CALL_VARARG = 5,
    VORN_CALL_UNMANAGED = 9,
};

enum : uint8_t {
    VORN_SIG_FLAG_GENERIC = 0x10,
    VORN_SIG_FLAG_HASTHIS = 0x20,
    VORN_SIG_FLAG_EXPLICIT_THIS = 0x40,
    VORN_SIG_GENERICINST = 0x0a,
};

struct VornMethodSignature {
    VornType *ret;
    uint16_t param_count;
    int16_t sentinelpos;
    uint16_t generic_param_count;
    uint16_t call_convention : 6;
    uint16_t hasthis : 1;
    uint16_t explicit_this : 1;
    uint16_t pinvoke : 1;
    uint16_t is_inflated : 1;
    uint16_t has_type_parameters : 1;
    uint16_t suppress_gc_transition : 1;
    // A native call signature of an assembly that turned runtime marshalling off: its value
    // types cross in their managed layout.
    uint16_t marshalling_disabled : 1;
    VornType *params[1]; // param_count entries
};
static_assert(offsetof(VornMethodSignature, ret) == 0);
static_assert(offsetof(VornMethodSignature, param_count) == 8);
static_assert(offsetof(VornMethodSignature, params) == 16);

// Whether the value types of a call through the signature cross in their native (marshalled)
// layout: a native call signature whose runtime marshalling is on.
inline bool vorn_signature_has_native_layout(const VornMethodSignature *sig)
{
    return sig->pinvoke && !sig->marshalling_disabled;
}

// An entry of a memory manager's inflated-signature table.
struct VornInflatedMethodSignature {
    VornMethodSignature *sig;
    VornGenericInst *class_inst;
    VornGenericInst *method_inst;
};

VornMethodSignature *vorn_metadata_parse_method_signature_full(VornImage *image, VornGenericContainer *container,
                                                               int def, const char *ptr, const char **rptr,
                                                               VornError *error);
// The same with an explicit end of the blob: no byte at or after end is read.
VornMethodSignature *vorn_metadata_parse_method_signature_bounded(VornImage *image, VornGenericContainer *container,
                                                                  int def, const char *ptr, const char *end,
                                                                  const char **rptr, VornError *error);
VornMethodSignature *vorn_metadata_parse_signature_checked(VornImage *image, uint32_t token, VornError *error);

uint32_t *vorn_metadata_get_param_attrs(VornImage *image, int def, int param_count);
bool vorn_metadata_method_has_param_attrs(VornImage *image, int def);
uint32_t vorn_metadata_get_method_params(VornImage *image, uint32_t index, uint32_t *end_idx);

// Parses a signature of something callable (a method, a member reference or a function
// pointer): as vorn_metadata_parse_method_signature_bounded, but a generic-instantiation blob
// (calling convention 0x0a), which has no return type, is a bad image.
VornMethodSignature *vorn_metadata_parse_callable_signature_bounded(VornImage *image, VornGenericContainer *container,
                                                                   int def, const char *ptr, const char *end,
                                                                   const char **rptr, VornError *error);
VornMethodSignature *vorn_metadata_signature_alloc(VornImage *image, uint32_t nparams);
VornMethodSignature *vorn_metadata_signature_dup_full(VornImage *image, VornMethodSignature *sig);
VornMethodSignature *vorn_metadata_signature_dup_mempool(VornMemPool *mp, VornMethodSignature *sig);
VornMethodSignature *vorn_metadata_signature_dup_mem_manager(VornMemManager *mem_manager, VornMethodSignature *sig);
VornMethodSignature *vorn_metadata_signature_dup(VornMethodSignature *sig);
VornMethodSignature *vorn_metadata_signature_dup_add_this(VornImage *image, VornMethodSignature *sig,
                                                          VornClass *klass);
VornMethodSignature *vorn_metadata_signature_dup_delegate_invoke_to_target(VornMethodSignature *sig);
VornMethodSignature *vorn_metadata_signature_deep_dup(VornImage *image, VornMethodSignature *sig);
uint32_t vorn_metadata_signature_size(VornMethodSignature *sig);
void vorn_metadata_free_method_signature(VornMethodSignature *sig);
void vorn_metadata_free_inflated_signature(VornMethodSignature *sig);
VornMethodSignature *vorn_metadata_get_inflated_signature(VornMethodSignature *sig, VornGenericContext *context);

bool vorn_metadata_signature_equal(VornMethodSignature *sig1, VornMethodSignature *sig2);
bool vorn_metadata_signature_equal_no_ret(VornMethodSignature *sig1, VornMethodSignature *sig2);
bool vorn_metadata_signature_equal_ignore_custom_modifier(VornMethodSignature *sig1, VornMethodSignature *sig2);
bool vorn_metadata_signature_equal_vararg(VornMethodSignature *sig1, VornMethodSignature *sig2);
bool vorn_metadata_signature_equal_vararg_ignore_custom_modifier(VornMethodSignature *sig1,
                                                                 VornMethodSignature *sig2);
uint32_t vorn_signature_hash(VornMethodSignature *sig);

VornType *vorn_signature_get_return_type(VornMethodSignature *sig);
VornType *vorn_signature_get_params(VornMethodSignature *sig, void **iter);
bool vorn_signature_param_is_out(VornMethodSignature *sig, int param_num);
