// Measures of Objective-C type encodings (the strings of method_getTypeEncoding, method
// signatures and protocol descriptions, such as v24@0:8@16 or {CGPoint=dd}): the size of a code,
// of a whole type (every structure member counting at least 8 bytes), where a type ends, how many
// characters one type of a method encoding takes with its offset digits, and the stripping of
// qualifiers and structure names. Encodings come from any class and are untrusted: the walkers
// stop at the terminating NUL and never read past it, and nesting is bounded. The checked forms
// report a bad encoding in a QuorvexEncodingError; the plain forms end the process with its text
// (a method whose encoding cannot be measured cannot be called safely).
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// A failure: the fatal message's format (one %s) and the encoding text it names.
struct QuorvexEncodingError {
    const char *format;
    const char *subject;
};

size_t quorvex_get_primitive_size(char code);
size_t quorvex_objc_type_size(const char *type);
const char *objc_skip_type(const char *type);
const char *quorvex_skip_encoding_flags(const char *type);
const char *quorvex_skip_type_name(const char *type);
int get_type_description_length(const char *type);

// The checked forms: false (or null) with *error set instead of ending the process.
bool quorvex_objc_type_size_checked(const char *type, size_t *size, struct QuorvexEncodingError *error);
const char *objc_skip_type_checked(const char *type, struct QuorvexEncodingError *error);
// *missing_end receives the closing character a bracketed type lacked (the length then runs to
// the end of the string), or NUL.
bool get_type_description_length_checked(const char *type, int *length, char *missing_end,
                                         struct QuorvexEncodingError *error);

QUORVEX_END_DECLS
