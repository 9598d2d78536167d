// Managed exceptions the runtime makes: by name or token with their constructors run, the
// well-known ones, type-initialisation and argument exceptions, and the last-resort handler of
// an unhandled exception. A missing constructor or a failing parameterless constructor can come
// only from a broken core library and is fatal; a constructor that throws gives a null result
// with its exception in the error record.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include <cstdint>

#include "vm/objects/object-layout.h"

struct VornClass;
struct VornImage;

VornObject **vorn_exception_new_by_name(VornImage *image, const char *name_space, const char *name, VornError *error);
VornObject **vorn_exception_new_by_name_msg(VornImage *image, const char *name_space, const char *name,
                                            const char *msg, VornError *error);
VornObject *vorn_exception_from_name(VornImage *image, const char *name_space, const char *name);
// The same; exceptions are not kept per domain, so the domain is not used.
VornObject *vorn_exception_from_name_domain(VornDomain *domain, VornImage *image, const char *name_space,
                                            const char *name);
VornObject *vorn_exception_from_name_msg(VornImage *image, const char *name_space, const char *name, const char *msg);
VornObject **create_exception_two_strings(VornClass *klass, VornObject **a1, VornObject **a2, VornError *error);
VornObject **vorn_exception_from_name_two_strings_checked(VornImage *image, const char *name_space, const char *name,
                                                          VornObject **a1, VornObject **a2, VornError *error);
VornObject **vorn_corlib_exception_new_with_args(const char *name_space, const char *name, const char *arg_0,
                                                 const char *arg_1, VornError *error);

VornObject **vorn_exception_new_argument_internal(const char *type, const char *arg, const char *msg, VornError *error);
VornObject **vorn_exception_new_argument(const char *arg, const char *msg, VornError *error);
VornObject **vorn_exception_new_argument_null(const char *arg, VornError *error);
VornObject **vorn_exception_new_argument_out_of_range(const char *arg, const char *msg, VornError *error);

VornObject **vorn_get_exception_type_initialization_handle(const char *type_name, VornObject **inner, VornError *error);
VornObject *vorn_get_exception_type_initialization_checked(const char *type_name, VornObject *inner, VornError *error);

VornObject *vorn_get_exception_divide_by_zero(void);
VornObject *vorn_get_exception_thread_abort(void);
// Errors are swallowed: null when the exception could not be made.
VornObject *vorn_get_exception_argument_out_of_range(const char *arg);
VornObject *vorn_get_exception_arithmetic(void);
VornObject *vorn_get_exception_overflow(void);
VornObject *vorn_get_exception_null_reference(void);
VornObject *vorn_get_exception_invalid_cast(void);
VornObject *vorn_get_exception_index_out_of_range(void);
VornObject *vorn_get_exception_array_type_mismatch(void);
VornObject *vorn_get_exception_out_of_memory(void);
VornObject **vorn_get_exception_out_of_memory_handle(void);

VornObject *vorn_exception_from_token(VornImage *image, uint32_t token);
VornObject **vorn_exception_from_token_two_strings_checked(VornImage *image, uint32_t token, VornObject **a1,
                                                           VornObject **a2, VornError *error);
VornObject **vorn_exception_new_thread_abort(VornError *error);
VornObject *vorn_get_exception_execution_engine(const char *msg);
VornObject *vorn_get_exception_bad_image_format(const char *msg);
VornObject *vorn_get_exception_type_load(VornString *class_name, const char *assembly_name);
VornObject **vorn_get_exception_reflection_type_load_checked(VornArray **types, VornArray **exceptions,
                                                            VornError *error);
VornObject **vorn_get_exception_runtime_wrapped_handle(VornObject **o, VornError *error);

// Raises a set error as a managed exception in the calling managed frame (nothing when clear).
void vorn_error_raise_exception_deprecated(VornError *error);
