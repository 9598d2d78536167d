// Byte-string helpers of the foundation library: duplication and formatting, string vectors,
// ASCII comparisons, in-place trimming, case mapping and cached error texts. Results are new
// strings freed with vorneg_g_free unless said otherwise; vorneg_g_strerror's texts are cached
// for the life of the process.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

// A copy with its terminator. Strings whose size does not fit the 32-bit copy count are
// copied in full through the general allocator rather than cut short without a terminator.
inline char *vorneg_strdup(const char *str)
{
    if (!str)
        return nullptr;
    size_t size = strlen(str) + 1;
    if (size <= UINT32_MAX)
        return static_cast<char *>(vorneg_g_memdup(str, static_cast<uint32_t>(size)));
    return static_cast<char *>(memcpy(vorneg_malloc(size), str, size));
}

char *vorneg_g_strndup(const char *str, size_t n);
int vorneg_g_vasprintf(char **out, const char *format, va_list args) G_GNUC_PRINTF(2, 0);
char *vorneg_g_strdup_printf(const char *format, ...) G_GNUC_PRINTF(1, 2);
char *vorneg_g_strdup_vprintf(const char *format, va_list args) G_GNUC_PRINTF(1, 0);
// Concatenates first and every following string up to a null argument.
char *vorneg_g_strconcat(const char *first, ...) __attribute__((sentinel));
int vorneg_g_fprintf(FILE *file, const char *format, ...) G_GNUC_PRINTF(2, 3);
int vorneg_g_snprintf(char *buffer, size_t size, const char *format, ...) G_GNUC_PRINTF(3, 4);
// Copies at most size - 1 bytes and terminates (when size > 0); returns strlen (src).
size_t vorneg_g_strlcpy(char *dest, const char *src, size_t size);

// Vectors: owned strings followed by a null entry.
char **vorneg_g_strsplit(const char *string, const char *delimiter, int max_tokens);
void vorneg_g_strfreev(char **vector);
char **vorneg_g_strdupv(char **vector);

bool vorneg_g_str_has_prefix(const char *str, const char *prefix);
bool vorneg_g_str_has_suffix(const char *str, const char *suffix);
int vorneg_ascii_strcasecmp(const char *s1, const char *s2);
int vorneg_g_ascii_strncasecmp(const char *s1, const char *s2, size_t n);
size_t vorneg_g_strnlen(const char *str, size_t n);
int vorneg_g_ascii_xdigit_value(int ch);

// In-place edits; each returns its argument.
char *vorneg_g_strreverse(char *str);
char *vorneg_g_strchug(char *str);
char *vorneg_g_strchomp(char *str);
#define vorneg_g_strstrip(str) vorneg_g_strchomp(vorneg_g_strchug(str))

// A new buffer of len + 1 bytes with A-Z lowered; len -1 means the whole string.
char *vorneg_g_ascii_strdown(const char *str, ptrdiff_t len);

// Error numbers at or above this have no cached text.
constexpr int VORN_ERRNO_MAX = 200;
const char *vorneg_g_strerror(int errnum);
