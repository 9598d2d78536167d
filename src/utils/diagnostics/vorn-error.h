// VornError, the error record every fallible runtime function takes by pointer. The caller
// owns the storage (usually on its stack) and initialises it with error_init; a callee that
// fails stores a code, names and a message. The caller then passes it on, converts it into a
// managed exception (the runtime core's vm/error-exception.h), or cleans it up; a cleaned
// record carries VORN_ERROR_CLEANUP_CALLED_SENTINEL, so any later use is caught. A record can
// be boxed into an image's memory pool to be stored with a class and restored later. Misuse
// is fatal.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "eglib/goutput.h"

struct VornClass;
struct VornImage;
struct VornMethod;
struct VornObject;

enum VornErrorCode : uint16_t {
    VORN_ERROR_NONE = 0,
    VORN_ERROR_MISSING_METHOD = 1,
    VORN_ERROR_MISSING_FIELD = 2,
    VORN_ERROR_TYPE_LOAD = 3,
    VORN_ERROR_FILE_NOT_FOUND = 4,
    VORN_ERROR_BAD_IMAGE = 5,
    VORN_ERROR_OUT_OF_MEMORY = 6,
    VORN_ERROR_ARGUMENT = 7,
    VORN_ERROR_NOT_VERIFIABLE = 8,
    VORN_ERROR_GENERIC = 9,
    VORN_ERROR_EXCEPTION_INSTANCE = 10,
    VORN_ERROR_ARGUMENT_NULL = 11,
    VORN_ERROR_INVALID_PROGRAM = 12,
    VORN_ERROR_MEMBER_ACCESS = 13,
    VORN_ERROR_ARGUMENT_OUT_OF_RANGE = 14,
    VORN_ERROR_CLEANUP_CALLED_SENTINEL = 0xffff,
};

enum VornErrorFlags : uint16_t {
    VORN_ERROR_FREE_STRINGS = 0x0001,   // the five names and first_argument are owned
    VORN_ERROR_INCOMPLETE = 0x0002,     // a message or copy could not be built
    VORN_ERROR_MEMPOOL_BOXED = 0x0004,  // a boxed copy living in an image's pool
};

// The layout behind VornError.
struct VornErrorInternal {
    uint16_t error_code;
    uint16_t flags;
    const char *type_name;
    const char *assembly_name;
    const char *member_name;
    const char *exception_name_space;
    const char *exception_name;
    union {
        VornClass *klass;          // type-load and verification errors
        uintptr_t instance_handle; // code 10: GC handle of the exception object
    } exn;
    char *full_message;             // always owned
    char *full_message_with_fields; // always owned; cache of vorn_error_get_message
    const char *first_argument;     // argument, file or image name, by code
};

// A copy in an image's memory pool; the image owns it and all its strings.
struct VornErrorBoxed {
    VornErrorInternal error;
    VornImage *image;
};

// What callers see: opaque storage of at least the size of VornErrorInternal.
struct VornError {
    uint16_t error_code;
    uint16_t hidden_0;
    void *hidden_1[12];
};
static_assert(sizeof(VornError) >= sizeof(VornErrorInternal));
static_assert(offsetof(VornError, error_code) == offsetof(VornErrorInternal, error_code));
static_assert(offsetof(VornError, hidden_0) == offsetof(VornErrorInternal, flags));

inline void error_init(VornError *error) {
    error->error_code = VORN_ERROR_NONE;
    error->hidden_0 = 0;
}

inline bool is_ok(const VornError *error) { return error->error_code == VORN_ERROR_NONE; }

// Setters. Each starts from a clear record when the code is 0 and is fatal on a cleaned one.
// Formats are printf-style; a null format stores no message, and a message that cannot be
// formatted marks the record VORN_ERROR_INCOMPLETE. None of them fails.
void vorn_error_set_error(VornError *error, int error_code, const char *format, ...) G_GNUC_PRINTF(3, 4);
// message is taken over, not copied.
void vorn_error_set_specific(VornError *error, int error_code, char *message);
void vorn_error_set_type_load_class(VornError *error, VornClass *klass, const char *format, ...) G_GNUC_PRINTF(3, 4);
void vorn_error_vset_type_load_class(VornError *error, VornClass *klass, const char *format, va_list args)
    G_GNUC_PRINTF(3, 0);
// type_name and assembly_name are taken over (freed with the record).
void vorn_error_set_type_load_name(VornError *error, char *type_name, char *assembly_name, const char *format, ...)
    G_GNUC_PRINTF(4, 5);
// name_space and name must outlive the record (they are not copied).
void vorn_error_set_generic_error(VornError *error, const char *name_space, const char *name, const char *format, ...)
    G_GNUC_PRINTF(4, 5);
void vorn_error_set_not_implemented(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_execution_engine(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_not_supported(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_ambiguous_implementation(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_invalid_operation(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_invalid_cast(VornError *error);
void vorn_error_set_out_of_memory(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_invalid_program(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
void vorn_error_set_member_access(VornError *error, const char *format, ...) G_GNUC_PRINTF(2, 3);
// argument must outlive the record (it is not copied).
void vorn_error_set_argument_format(VornError *error, const char *argument, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
// message is copied verbatim (not a format); a null or empty message stores none.
void vorn_error_set_argument(VornError *error, const char *argument, const char *message);
void vorn_error_set_argument_null(VornError *error, const char *argument, const char *format, ...)
    G_GNUC_PRINTF(3, 4);
// With a method: its class and its full name with signature are recorded.
void vorn_error_set_not_verifiable(VornError *error, VornMethod *method, const char *format, ...) G_GNUC_PRINTF(3, 4);
// Code 10: a strong, unpinned GC handle to the exception object (or to the handle's object),
// made through the table the runtime core registers (vorn-error-services.h); none without it.
void vorn_error_set_exception_instance(VornError *error, VornObject *exc);
void vorn_error_set_exception_handle(VornError *error, VornObject **exc);
// An owned copy of text as first argument; used right after vorn_error_set_specific.
void vorn_error_set_first_argument(VornError *error, const char *text);

// Getters.
uint16_t vorn_error_get_error_code(VornError *error);
const char *vorn_error_get_exception_name(VornError *error);
const char *vorn_error_get_exception_name_space(VornError *error);
// Null for code 0; the plain message for codes 1, 2, 4 and 5; otherwise the message with the
// assembly, type and member fields, built once and cached in the record.
const char *vorn_error_get_message(VornError *error);

// Releases what the record owns and marks it with the sentinel.
void vorn_error_cleanup(VornError *error);
// Moves everything to dest; src is left clear (code 0) and owns nothing.
void vorn_error_move(VornError *dest, VornError *src);
// A copy of the record and its strings in the image's pool (not for code 10).
VornErrorBoxed *vorn_error_box(const VornError *error, VornImage *image);
// Sets error from a boxed copy with heap copies of its strings; true when all were copied.
bool vorn_error_set_from_boxed(VornError *error, const VornErrorBoxed *from);
