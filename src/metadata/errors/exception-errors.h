// The formatted error setters for missing members, bad images, missing files and arguments
// out of range. Missing-member texts name what is known and stand in "<unknown type>",
// "<unknown field>" or "<unknown method>" for what is not; a non-empty format adds " Due to: ".
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornImage;
struct VornMethodSignature;
struct VornType;

void vorn_error_set_field_missing(VornError *error, VornClass *klass, const char *field_name, VornType *sig,
                                  const char *format, ...) G_GNUC_PRINTF(5, 6);
void vorn_error_set_method_missing(VornError *error, VornClass *klass, const char *method_name,
                                   VornMethodSignature *sig, const char *format, ...) G_GNUC_PRINTF(5, 6);
void vorn_error_set_bad_image(VornError *error, VornImage *image, const char *format, ...) G_GNUC_PRINTF(3, 4);
void vorn_error_set_bad_image_by_name(VornError *error, const char *image_name, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
void vorn_error_set_file_not_found(VornError *error, const char *file_name, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
void vorn_error_set_simple_file_not_found(VornError *error, const char *assembly_name);
void vorn_error_set_argument_out_of_range(VornError *error, const char *param, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
