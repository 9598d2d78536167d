// IL building blocks shared by the per-parameter emitters, the structure-copy wrappers and the
// runtime: structure conversion between the managed and the native layout, one field by its
// conversion code, fixed-size buffers, the helper call of each conversion code, the custom
// marshaler instance, the SafeHandle reference-count methods and small predicates.
// Structure conversion reads and advances two native-int locals: local 0 the source and local 1
// the destination; local 2 is the Boolean delete-old flag. Every caller allocates them first.
#pragma once

#include <cstdint>

#include "icall/registry/jit-icall-reg.h"

struct VornClass;
struct VornClassField;
struct VornMarshalSpec;
struct VornMethod;
struct VornMethodBuilder;
struct VornType;

// The helper call of a conversion code; *ind_store_type receives the store that follows it
// (VORN_CEE_STIND_I or VORN_CEE_STIND_REF). A code without helper is fatal.
VornJitICallId vorn_marshal_shared_conv_to_icall(int conv, int *ind_store_type);

void vorn_marshal_shared_emit_struct_conv(VornMethodBuilder *mb, VornClass *klass, bool to_object);
void vorn_marshal_shared_emit_struct_conv_full(VornMethodBuilder *mb, VornClass *klass, bool to_object,
                                               int offset_of_first_child_field, int native_string_encoding);
void vorn_marshal_shared_emit_ptr_to_object_conv(VornMethodBuilder *mb, VornType *type, int conv,
                                                 VornMarshalSpec *mspec);
void vorn_marshal_shared_emit_object_to_ptr_conv(VornMethodBuilder *mb, VornType *type, int conv,
                                                 VornMarshalSpec *mspec);
void vorn_marshal_shared_emit_fixed_buf_conv(VornMethodBuilder *mb, VornType *type, VornType *etype, int len,
                                             bool to_object, int *out_usize);
bool vorn_marshal_shared_get_fixed_buffer_attr(VornClassField *field, VornType **out_etype, int *out_len);
// The number of elements of a fixed-size buffer that its structure `type` holds: the attribute's
// length, but never more than fit in the structure (the attribute is untrusted metadata).
int vorn_marshal_shared_fixed_buffer_length(VornType *type, VornType *etype, int len);
int vorn_marshal_shared_offset_of_first_nonstatic_field(VornClass *klass);

void vorn_marshal_shared_emit_marshal_custom_get_instance(VornMethodBuilder *mb, VornClass *klass,
                                                          VornMarshalSpec *spec);
void vorn_marshal_shared_init_safe_handle(void);
VornMethod **vorn_marshal_shared_get_sh_dangerous_add_ref(void);
VornMethod **vorn_marshal_shared_get_sh_dangerous_release(void);
VornMethod *vorn_marshal_shared_get_method_nofail(VornClass *klass, const char *method_name, int num_params,
                                                  int flags);
// False only for a parameter marked out and not in (is_in) / in and not out (is_out).
bool vorn_marshal_shared_is_in(const VornType *t);
bool vorn_marshal_shared_is_out(const VornType *t);

// A throw of MarshalDirectiveException "The type `NS.Name' layout needs to be Sequential or
// Explicit".
void vorn_mb_emit_auto_layout_exception(VornMethodBuilder *mb, VornClass *klass);
// A throw of MarshalDirectiveException with msg, which the call takes over (copied into the
// builder's memory and freed).
void vorn_marshal_shared_mb_emit_exception_marshal_directive(VornMethodBuilder *mb, char *msg);
