// Error setters of managed exceptions' texts. See exception-errors.h.
#include "metadata/errors/exception-errors.h"

#include <cstdarg>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/method-desc.h"

// Composes the texts of missing-member, bad-image, file-not-found and argument errors and stores
// them in an error record. The missing-member setters grow a string piece by piece: type, member,
// signature for methods, then an optional reason. The others format the caller's text and pass
// through set_with_argument, which also records the name the error is about. Each variadic setter
// opens and closes its own va_list around the helper that consumes it.
static void append_type(GString *str, VornType *type)
{
    vorn_type_get_desc(str, type, true);
}

// "N." when the class has a namespace text (even an empty one), then "C.member".
static void append_member(GString *str, VornClass *klass, const char *member, const char *unknown_member)
{
    if (klass && klass->name_space)
        vorneg_g_string_append_printf(str, "%s.", klass->name_space);
    // Missing parts get a placeholder, so a null class with member Run reads "<unknown type>.Run".
    vorneg_g_string_append_printf(str, "%s.%s", klass ? klass->name : "<unknown type>", member ? member : unknown_member);
}

// A null or empty format means no reason was given, and the text then ends after the member or
// signature.
static void append_due_to(GString *str, const char *format, va_list args)
{
    if (!format || !*format)
        return;
    vorneg_g_string_append(str, " Due to: ");
    vorneg_g_string_append_vprintf(str, format, args);
}

// Without sig the type is left out: class B in namespace A, field c and reason "gone" give "Field
// not found: A.B.c Due to: gone".
void vorn_error_set_field_missing(VornError *error, VornClass *klass, const char *field_name, VornType *sig,
                                  const char *format, ...)
{
    GString *str = vorneg_g_string_new("Field not found: ");
    if (sig) {
        append_type(str, sig);
        vorneg_g_string_append_c(str, ' ');
    }
    append_member(str, klass, field_name, "<unknown field>");
    va_list args;
    va_start(args, format);
    append_due_to(str, format, args);
    va_end(args);
    // Passing false releases only the string's wrapper and yields its character buffer, which goes
    // to the setter and is not freed here.
    vorn_error_set_specific(error, VORN_ERROR_MISSING_FIELD, vorneg_g_string_free(str, false));
}

// Generic parameters appear by position, so two of them and no arguments give "<!0,!1>()". The
// return type is missing here because the caller has to write it before the member name.
static void append_signature(GString *str, VornMethodSignature *sig)
{
    if (sig->generic_param_count) {
        vorneg_g_string_append_c(str, '<');
        for (int i = 0; i < sig->generic_param_count; i++)
            vorneg_g_string_append_printf(str, "%s!%d", i ? "," : "", i);
        vorneg_g_string_append_c(str, '>');
    }
    vorneg_g_string_append_c(str, '(');
    for (int i = 0; i < sig->param_count; i++) {
        if (i)
            vorneg_g_string_append_c(str, ',');
        append_type(str, sig->params[i]);
    }
    vorneg_g_string_append_c(str, ')');
}

void vorn_error_set_method_missing(VornError *error, VornClass *klass, const char *method_name,
                                   VornMethodSignature *sig, const char *format, ...)
{
    GString *str = vorneg_g_string_new("Method not found: ");
    if (sig) {
        append_type(str, sig->ret);
        vorneg_g_string_append_c(str, ' ');
    }
    append_member(str, klass, method_name, "<unknown method>");
    if (sig)
        append_signature(str, sig);
    va_list args;
    va_start(args, format);
    append_due_to(str, format, args);
    va_end(args);
    vorn_error_set_specific(error, VORN_ERROR_MISSING_METHOD, vorneg_g_string_free(str, false));
}

static void set_with_argument(VornError *error, int code, const char *argument, const char *format, va_list args)
{
    char *message = vorneg_g_strdup_vprintf(format, args);
    // The finished text goes through "%s" so that a percent sign in it is not read as a format
    // again.
    vorn_error_set_error(error, code, "%s", message);
    vorneg_g_free(message);
    if (argument)
        vorn_error_set_first_argument(error, argument);
}

// A null image is allowed: the message is still set, but no image name is recorded as the
// argument.
void vorn_error_set_bad_image(VornError *error, VornImage *image, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    set_with_argument(error, VORN_ERROR_BAD_IMAGE, image ? vorn_image_get_name(image) : nullptr, format, args);
    va_end(args);
}

void vorn_error_set_bad_image_by_name(VornError *error, const char *image_name, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    set_with_argument(error, VORN_ERROR_BAD_IMAGE, image_name, format, args);
    va_end(args);
}

void vorn_error_set_file_not_found(VornError *error, const char *file_name, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    set_with_argument(error, VORN_ERROR_FILE_NOT_FOUND, file_name, format, args);
    va_end(args);
}

// The name is used twice, inside the message and as the error's first argument.
void vorn_error_set_simple_file_not_found(VornError *error, const char *assembly_name)
{
    vorn_error_set_file_not_found(error, assembly_name, "Could not load file or assembly '%s' or one of its dependencies.",
                                  assembly_name);
}

// The parameter name is recorded as the argument only; it shows in the message just when the
// caller's format includes it.
void vorn_error_set_argument_out_of_range(VornError *error, const char *param, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    set_with_argument(error, VORN_ERROR_ARGUMENT_OUT_OF_RANGE, param, format, args);
    va_end(args);
}
