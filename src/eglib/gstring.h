// GString: the growable byte-string builder. Invariant after every operation: len is below
// allocated_len and str[len] is 0; the contents may hold any byte values. Growth at least
// doubles the capacity, so appending is amortised constant time.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "eglib/goutput.h"

struct GString {
    char *str;
    uint64_t len;
    uint64_t allocated_len;
};

GString *vorneg_g_string_new(const char *init);
// The first n bytes of init; a null init or a negative n takes the whole of init.
GString *vorneg_g_string_new_len(const char *init, ptrdiff_t n);
GString *vorneg_g_string_sized_new(size_t size);
// Frees the record; hands str to the caller when free_segment is false, else frees it too.
char *vorneg_g_string_free(GString *string, bool free_segment);
GString *vorneg_g_string_append_len(GString *string, const char *val, ptrdiff_t n);
GString *vorneg_g_string_append(GString *string, const char *val);
GString *vorneg_g_string_append_c(GString *string, char ch);
GString *vorneg_g_string_append_printf(GString *string, const char *format, ...) G_GNUC_PRINTF(2, 3);
GString *vorneg_g_string_append_vprintf(GString *string, const char *format, va_list args) G_GNUC_PRINTF(2, 0);
// Replaces the contents with the formatted text; the capacity is exactly its length plus one.
void vorneg_g_string_printf(GString *string, const char *format, ...) G_GNUC_PRINTF(2, 3);
