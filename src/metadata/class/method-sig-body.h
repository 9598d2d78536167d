// Signatures, bodies and parameters of methods: a method's signature is loaded on first use
// and published once (double-checked under the image lock); identical signature blobs of
// non-generic methods share one parsed signature per image; inflated methods get their
// declaring method's signature and header inflated with their context.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornGenericContext;
struct VornMarshalSpec;
struct VornMethod;
struct VornMethodHeader;
struct VornMethodSignature;

VornMethodSignature *vorn_method_signature_checked_slow(VornMethod *m, VornError *error);
VornMethodSignature *vorn_method_signature_internal_slow(VornMethod *m);
VornMethodSignature *vorn_method_signature(VornMethod *m);
VornMethodSignature *inflate_generic_signature_checked(VornMethodSignature *sig, VornGenericContext *context,
                                                       VornError *error);
VornMethodSignature *vorn_inflate_generic_signature(VornMethodSignature *sig, VornGenericContext *context,
                                                    VornError *error);
VornMethodHeader *vorn_method_get_header_internal(VornMethod *method, VornError *error);
VornMethodHeader *vorn_method_get_header_checked(VornMethod *method, VornError *error);
bool vorn_method_metadata_has_header(VornMethod *method);
bool vorn_method_has_no_body(VornMethod *method);
void vorn_method_get_param_names_internal(VornMethod *method, const char **names);
uint32_t vorn_method_get_index(VornMethod *method);
uint32_t vorn_method_get_param_token(VornMethod *method, int index);
// Marshalling descriptors: entry 0 is the return value, then one per parameter (param count + 1
// entries); the caller frees each with vorn_metadata_free_marshal_spec.
void vorn_method_get_marshal_info(VornMethod *method, VornMarshalSpec **mspecs);
bool vorn_method_has_marshal_info(VornMethod *method);
void *vorn_method_get_wrapper_data(VornMethod *method, uint32_t id);
const char *vorn_method_get_name(VornMethod *method);
struct VornClass *vorn_method_get_class(VornMethod *method);
