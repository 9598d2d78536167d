// Runtime-invoke wrappers: the generated methods through which native code calls managed
// methods. Methods whose normalised signatures look alike to the machine share one wrapper
// (slot 4 of the cache set); virtual and direct invocations get their own (slot 8); class
// constructors share one wrapper and finalizers another.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"

// Key of the per-method cache.
struct VornRuntimeInvokeMethodKey {
    VornMethod *method;
    int32_t virtual_;
    int32_t need_direct_wrapper;
};

// Key of the per-signature cache.
struct VornRuntimeInvokeSignatureKey {
    VornMethodSignature *sig;
    int32_t valuetype;
};

uint32_t vorn_runtime_invoke_method_key_hash(const void *key);
bool vorn_runtime_invoke_method_key_equal(const void *a, const void *b);
uint32_t vorn_runtime_invoke_signature_key_hash(const void *key);
bool vorn_runtime_invoke_signature_key_equal(const void *a, const void *b);

VornMethod *vorn_marshal_get_runtime_invoke(VornMethod *method, bool virtual_);
VornMethod *vorn_marshal_get_runtime_invoke_full(VornMethod *method, bool virtual_, bool need_direct_wrapper);
VornMethod *vorn_marshal_get_runtime_invoke_dynamic(void);
VornMethod *vorn_marshal_get_runtime_invoke_for_sig(VornMethodSignature *sig);
VornMethodSignature *vorn_marshal_get_runtime_invoke_sig(VornMethodSignature *sig);
VornType *get_runtime_invoke_type(VornType *t, bool ret);
VornType *vorn_get_object_type(void);
VornType *vorn_get_int_type(void);
VornMethodSignature *vorn_marshal_get_string_ctor_signature(VornMethod *method);

// The largest parameter count whose wrapper's maximum stack (count + 16) fits the header.
constexpr int VORN_WRAPPER_MAX_PARAMS = 0x7FFF - 16;
