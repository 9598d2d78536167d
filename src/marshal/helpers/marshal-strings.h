// String helper calls of marshalling bodies: managed strings to and from native UTF-16, UTF-8,
// by-value buffers and BSTR blocks. Each answers null for a null input; a failure (out of
// memory, text that does not convert) becomes the calling thread's pending exception and the
// helper answers null or leaves its buffer zeroed. Native lengths and sizes come from metadata
// or native code and are never trusted: a non-positive size converts nothing.
#pragma once

#include <cstdint>

struct VornString;
struct VornArray;

// The address of the string's characters (no copy).
uint16_t *vorn_marshal_string_to_utf16(VornString *s);
// Heap copies of the characters with a 16-bit terminator.
uint16_t *vorn_marshal_string_to_utf16_copy(VornString *s);
uint16_t *vorn_string_to_utf16_internal(VornString *s);
VornString *ves_icall_vorn_string_from_utf16(const uint16_t *text);

// Strings from a by-value native buffer: UTF-8 bytes before the first zero, at most size - 1
// of them; UTF-16 units before the first zero, at most size of them.
VornString *vorn_string_from_byvalstr(const char *text, int size);
VornString *vorn_string_from_byvalwstr(const uint16_t *text, int size);
// Fill a by-value buffer of size bytes (units): zeroed, then the text cut to leave room for
// the terminator.
void vorn_string_to_byvalstr(char *dst, VornString *s, int size);
void vorn_string_to_byvalwstr(uint16_t *dst, VornString *s, int size);

// Strings from terminated UTF-8 and from length bytes of UTF-8.
VornString *vorn_string_new_wrapper_internal(const char *text);
VornString *ves_icall_string_new_wrapper(const char *text);
VornString *vorn_string_new_len_wrapper(const char *text, int length);
// Heap UTF-8 copies.
char *ves_icall_vorn_string_to_utf8(VornString *s);
char *vorn_string_to_utf8str(VornString *s);

// BSTR blocks: ANSI and T BSTRs hold UTF-8 bytes, BSTRs UTF-16 units; the length prefix is in bytes.
void *vorn_string_to_ansibstr(VornString *s);
void *vorn_string_to_tbstr(VornString *s);
void *vorn_string_to_bstr(VornString *s);
VornString *vorn_string_from_ansibstr(const char *bstr);
VornString *vorn_string_from_tbstr(const char *bstr);
VornString *vorn_string_from_bstr_icall(const uint16_t *bstr);

// By-value character arrays of structures (ANSI): count native UTF-8 bytes converted into the
// characters of a Char array (at most its length; unchanged when the bytes do not convert), and
// a Char array's text as UTF-8 copied into count native bytes without terminator.
void vorn_byvalarray_to_byte_array(VornArray *arr, const char *native_arr, int count);
void vorn_array_to_byte_byvalarray(char *native_arr, VornArray *arr, int count);

// SAFEARRAY marshalling is not supported: null for null, else NotSupportedException.
void *vorn_array_to_savearray(VornArray *array);
