// GString (see gstring.h). Appending k bytes that do not fit sets the capacity to
// (k + old capacity) × 2 + 32. When vorneg_g_string_printf cannot format, the string becomes
// empty (with a fresh terminated buffer) so the invariant still holds for later appends.
#include "eglib/gstring.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/gstr.h"

namespace {

// Builds byte strings in a heap buffer held by a small record. The constructors pick the first
// capacity; the append functions, plain or formatted, end in append_bytes, which gets space from
// make_room, copies the bytes and restores the terminator. Formatted replacement takes another
// path: it drops the old buffer and adopts the one the formatter made.
constexpr uint64_t kMinimumCapacity = 16;

void make_room(GString *string, uint64_t count)
{
    // The strict comparison keeps one byte for the terminator. With len 10 and capacity 16, 5 more
    // bytes fit (15 < 16), but 6 do not, and the capacity becomes (6 + 16) * 2 + 32 = 76.
    if (string->len + count < string->allocated_len)
        return;
    string->allocated_len = (count + string->allocated_len) * 2 + 32;
    string->str = static_cast<char *>(vorneg_realloc(string->str, string->allocated_len));
}

// bytes may point into the string itself; the offset survives a reallocation.
void append_bytes(GString *string, const char *bytes, uint64_t count)
{
    bool inside = bytes >= string->str && bytes < string->str + string->allocated_len;
    size_t offset = inside ? static_cast<size_t>(bytes - string->str) : 0;
    make_room(string, count);
    if (inside)
        bytes = string->str + offset;
    // memmove, because a source inside the string may overlap the place where it is appended.
    if (count > 0)
        memmove(string->str + string->len, bytes, count);
    string->len += count;
    string->str[string->len] = '\0';
}

}  // namespace

GString *vorneg_g_string_new_len(const char *init, ptrdiff_t n)
{
    // A null init gives length 0 whatever n says, so the copy below is skipped. With n given, zero
    // bytes inside init are kept and n bytes must be readable.
    uint64_t length = (!init || n < 0) ? (init ? strlen(init) : 0) : static_cast<uint64_t>(n);
    GString *string = g_new0(GString, 1);
    // The extra byte is for the terminator: 5 bytes get the minimum of 16, 20 bytes get 21.
    string->allocated_len = length + 1 > kMinimumCapacity ? length + 1 : kMinimumCapacity;
    string->str = g_new(char, string->allocated_len);
    if (length > 0)
        memcpy(string->str, init, length);
    string->len = length;
    string->str[length] = '\0';
    return string;
}

GString *vorneg_g_string_new(const char *init)
{
    return vorneg_g_string_new_len(init, -1);
}

GString *vorneg_g_string_sized_new(size_t size)
{
    // The size counts the terminator, so 1 is the least that can hold even the empty string.
    g_return_val_if_fail(size >= 1, nullptr);
    GString *string = g_new0(GString, 1);
    string->allocated_len = size;
    string->str = g_new(char, size);
    string->str[0] = '\0';
    return string;
}

char *vorneg_g_string_free(GString *string, bool free_segment)
{
    g_return_val_if_fail(string != NULL, nullptr);
    char *data = string->str;
    if (free_segment) {
        vorneg_g_free(data);
        data = nullptr;
    }
    vorneg_g_free(string);
    return data;
}

GString *vorneg_g_string_append_len(GString *string, const char *val, ptrdiff_t n)
{
    g_return_val_if_fail(string != NULL, string);
    g_return_val_if_fail(val != NULL, string);
    append_bytes(string, val, n < 0 ? strlen(val) : static_cast<uint64_t>(n));
    return string;
}

GString *vorneg_g_string_append(GString *string, const char *val)
{
    g_return_val_if_fail(string != NULL, string);
    g_return_val_if_fail(val != NULL, string);
    append_bytes(string, val, strlen(val));
    return string;
}

GString *vorneg_g_string_append_c(GString *string, char ch)
{
    g_return_val_if_fail(string != NULL, string);
    append_bytes(string, &ch, 1);
    return string;
}

GString *vorneg_g_string_append_vprintf(GString *string, const char *format, va_list args)
{
    g_return_val_if_fail(string != NULL, string);
    g_return_val_if_fail(format != NULL, string);
    // The text is formatted into its own buffer first, so an argument may point into the string
    // being extended.
    char *val = vorneg_g_strdup_vprintf(format, args);
    g_return_val_if_fail(val != NULL, string);
    append_bytes(string, val, strlen(val));
    vorneg_g_free(val);
    return string;
}

GString *vorneg_g_string_append_printf(GString *string, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vorneg_g_string_append_vprintf(string, format, args);
    va_end(args);
    return string;
}

void vorneg_g_string_printf(GString *string, const char *format, ...)
{
    g_return_if_fail(string != NULL);
    g_return_if_fail(format != NULL);
    // The old buffer goes before formatting, so no argument may point into it.
    vorneg_g_free(string->str);
    va_list args;
    va_start(args, format);
    int count = vorneg_g_vasprintf(&string->str, format, args);
    va_end(args);
    if (count < 0) {
        string->str = static_cast<char *>(vorneg_malloc0(1));
        count = 0;
    }
    // With no spare room left, the next non-empty append reallocates: after "abc" (len 3, capacity
    // 4), one more byte gives (1 + 4) * 2 + 32 = 42.
    string->len = static_cast<uint64_t>(count);
    string->allocated_len = string->len + 1;
}
