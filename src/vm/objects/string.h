// Managed strings: creation from UTF-16, UTF-8 and WTF-8, conversion back, the process-wide
// pool of interned strings and string literals. A string of n code units takes 22 + 2n bytes
// (the zero unit after the characters comes from the collector's zeroed memory). Interned
// strings are pinned copies, so the pool's keys never move; the pool is guarded by
// ldstr_section, always locked cooperatively.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornImage;

uint32_t vorn_string_hash_internal(VornString *s);
bool vorn_string_equal_internal(VornString *s1, VornString *s2);

VornString *vorn_string_new_size_checked(int32_t length, VornError *error);
VornString **vorn_string_new_size_handle(int32_t length, VornError *error);
VornString *vorn_string_new_utf16_checked(const uint16_t *text, int32_t len, VornError *error);
VornString **vorn_string_new_utf16_handle(const uint16_t *text, int32_t len, VornError *error);
VornString *vorn_string_from_utf16_checked(const uint16_t *text, VornError *error);
VornString **vorn_string_new_utf8_len(const char *text, uint32_t length, VornError *error);
VornString *vorn_string_new_len_checked(const char *text, uint32_t length, VornError *error);
VornString *vorn_string_new_checked(const char *text, VornError *error);
VornString *vorn_string_new_wtf8_len_checked(const char *text, uint32_t length, VornError *error);
VornString *vorn_string_new(VornDomain *domain, const char *text);
// The domain's empty string, which runtime initialisation creates and interns (a fatal assertion
// before that). vorn_string_empty_handle (utils/diagnostics/vorn-error-services.h) answers the root domain's
// in a handle of the calling thread.
VornString *vorn_string_empty_internal(VornDomain *domain);
VornObject **vorn_string_new_handle(const char *text, VornError *error);
// A string of the UTF-8 text in a handle, null for null text; as vorn_string_new, running out of
// memory is fatal and any other failure gives null (the error stays clear).
VornString **vorn_string_new_wrapper_internal_impl(const char *text, VornError *error);

char *vorn_utf16_to_utf8len(const uint16_t *s, intptr_t slength, intptr_t *utf8_length, VornError *error);
char *vorn_utf16_to_utf8(const uint16_t *s, intptr_t slength, VornError *error);
char *vorn_string_to_utf8_checked_internal(VornString *s, VornError *error);
char *vorn_string_handle_to_utf8(VornString **s, VornError *error);
// As vorn_string_handle_to_utf8; with an image the text is kept in the image's memory instead.
char *vorn_string_to_utf8_image(VornImage *image, VornString **s, VornError *error);
char *vorn_string_to_utf8(VornString *s);
uint16_t *vorn_string_to_utf16_internal_impl(VornString *s);

VornString **vorn_string_is_interned_lookup(VornString **str, bool insert, VornError *error);
VornString *vorn_ldstr_checked(VornImage *image, uint32_t idx, VornError *error);
VornString **vorn_ldstr_handle(VornImage *image, uint32_t idx, VornError *error);
char *vorn_ldstr_utf8(VornImage *image, uint32_t idx, VornError *error);

VornString **ves_icall_System_String_FastAllocateString(int32_t length, VornError *error);
VornString **ves_icall_System_String_InternalIntern(VornString **str, VornError *error);
VornString **ves_icall_System_String_InternalIsInterned(VornString **str, VornError *error);
