// String helper calls of marshalling bodies. They create strings through the runtime core's
// string services. A helper's failure becomes the thread's pending exception, so the generated wrapper raises it after the call.
#include "marshal/helpers/marshal-strings.h"

#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/core/marshal-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"

namespace {

// Converts between managed strings or Char arrays and native text: UTF-8, UTF-16, BSTR blocks and
// fixed-size buffers inside structures. The exported functions settle null and length questions,
// then pass through a few small helpers that create the string or block and turn a failure into
// the pending exception. The ANSI and T forms of BSTR carry UTF-8 bytes, while the plain form
// carries UTF-16 units. Lengths therefore change meaning along the way: bytes for UTF-8 and BSTR
// prefixes, units for UTF-16.
constexpr size_t kBstrLengthAt = 4;

VornString *from_utf16(const uint16_t *text, int32_t len)
{
    VornError error;
    error_init(&error);
    VornString *s = vorn_string_new_utf16_checked(text, len, &error);
    vorn_marshal_raise_pending(&error);
    return s;
}

VornString *from_utf8(const char *text, size_t len)
{
    VornError error;
    error_init(&error);
    VornString *s = nullptr;
    // The length is narrowed to 32 bits for the call below, so anything larger is reported as out
    // of memory instead of being cut down silently.
    if (len > INT32_MAX)
        vorn_error_set_out_of_memory(&error, "Could not allocate %zu bytes", len);
    else
        s = vorn_string_new_len_checked(text, static_cast<uint32_t>(len), &error);
    vorn_marshal_raise_pending(&error);
    return s;
}

// The caller frees the text with vorneg_g_free; null means that no text was made.
char *to_utf8(VornString *s)
{
    VornError error;
    error_init(&error);
    char *text = vorn_string_to_utf8_checked_internal(s, &error);
    vorn_marshal_raise_pending(&error);
    return text;
}

uint32_t bstr_length(const void *bstr)
{
    uint32_t bytes;
    // The text starts at byte 8 of the block and the length sits at byte 4, so it is found 4 bytes
    // before the text pointer.
    memcpy(&bytes, static_cast<const char *>(bstr) - kBstrLengthAt, sizeof bytes);
    return bytes;
}

// Bytes counts the text alone; the allocator records it in the prefix, and its zeroed block
// already ends the text.
void *bstr_from_bytes(const void *data, size_t bytes)
{
    void *bstr = vorn_marshal_alloc_bstr(bytes);
    if (!bstr) {
        VornError error;
        error_init(&error);
        vorn_error_set_out_of_memory(&error, "Could not allocate %zu bytes", bytes);
        vorn_marshal_raise_pending(&error);
        return nullptr;
    }
    memcpy(bstr, data, bytes);
    return bstr;
}

void *utf8_bstr(VornString *s)
{
    if (!s)
        return nullptr;
    char *text = to_utf8(s);
    if (!text)
        return nullptr;
    // The prefix counts UTF-8 bytes, not characters: a one-unit string holding é gives a prefix of
    // 2.
    void *bstr = bstr_from_bytes(text, strlen(text));
    vorneg_g_free(text);
    return bstr;
}

VornString *from_utf8_bstr(const char *bstr)
{
    return bstr ? from_utf8(bstr, bstr_length(bstr)) : nullptr;
}

}  // namespace

// Hands out the string's own characters without a copy, so the receiver must neither free nor
// change them, and the string must stay alive and in place meanwhile.
uint16_t *vorn_marshal_string_to_utf16(VornString *s) { return s ? s->chars : nullptr; }

uint16_t *vorn_marshal_string_to_utf16_copy(VornString *s)
{
    if (!s)
        return nullptr;
    // Widened before the addition so the terminator cannot overflow the int length. For "abc" this
    // is 8 bytes: 6 are copied and copy[3] becomes the terminator.
    size_t bytes = (static_cast<size_t>(s->length) + 1) * sizeof(uint16_t);
    auto *copy = static_cast<uint16_t *>(malloc(bytes));
    if (!copy) {
        VornError error;
        error_init(&error);
        vorn_error_set_out_of_memory(&error, "Could not allocate %zu bytes", bytes);
        vorn_marshal_raise_pending(&error);
        return nullptr;
    }
    memcpy(copy, s->chars, bytes - sizeof(uint16_t));
    copy[s->length] = 0;
    return copy;
}

uint16_t *vorn_string_to_utf16_internal(VornString *s) { return vorn_marshal_string_to_utf16_copy(s); }

VornString *ves_icall_vorn_string_from_utf16(const uint16_t *text)
{
    if (!text)
        return nullptr;
    int32_t len = 0;
    // The limit keeps len from overflowing on text without a terminator in range.
    while (text[len] && len < INT32_MAX)
        len++;
    return from_utf16(text, len);
}

VornString *vorn_string_from_byvalstr(const char *text, int size)
{
    if (!text)
        return nullptr;
    // The last byte of the buffer is reserved for the terminator: size 8 reads at most 7 bytes,
    // and size 1 or less gives an empty string. strnlen keeps the scan inside that limit.
    size_t limit = size > 1 ? static_cast<size_t>(size) - 1 : 0;
    return from_utf8(text, strnlen(text, limit));
}

VornString *vorn_string_from_byvalwstr(const uint16_t *text, int size)
{
    if (!text)
        return nullptr;
    int32_t len = 0;
    // Unlike the byte version, all units may hold text: with size 4 and no zero among them, the
    // string has 4 characters.
    while (len < size && text[len])
        len++;
    return from_utf16(text, len);
}

void vorn_string_to_byvalstr(char *dst, VornString *s, int size)
{
    if (!dst || size <= 0)
        return;
    // Clearing the whole buffer first gives a null string its empty form, guarantees a terminator
    // after a shorter copy and leaves no stale bytes behind the text.
    memset(dst, 0, static_cast<size_t>(size));
    if (!s)
        return;
    char *text = to_utf8(s);
    if (!text)
        return;
    size_t len = strlen(text);
    size_t room = static_cast<size_t>(size) - 1;
    // With size 4 and "hello", room is 3 and "hel" is stored before the zero. The cut is made by
    // bytes, so it can fall inside a multi-byte character.
    memcpy(dst, text, len < room ? len : room);
    vorneg_g_free(text);
}

void vorn_string_to_byvalwstr(uint16_t *dst, VornString *s, int size)
{
    if (!dst || size <= 0)
        return;
    if (!s) {
        memset(dst, 0, static_cast<size_t>(size) * sizeof(uint16_t));
        return;
    }
    int32_t len = s->length < size ? s->length : size;
    memcpy(dst, s->chars, static_cast<size_t>(len) * sizeof(uint16_t));
    // A string that fills the buffer loses its last copied unit to the terminator: size 4 and
    // "abcdef" leave "abc". A shorter one ends right after its text, and the units beyond keep
    // their old content.
    dst[len < size ? len : size - 1] = 0;
}

// Text that is no UTF-8 gives null rather than an exception; running out of memory is fatal.
VornString *vorn_string_new_wrapper_internal(const char *text)
{
    // The implementation returns a handle, so the frame must stay open until the string has been
    // read out of it.
    VornHandleFrame frame;
    VornError error;
    VornString *s = *vorn_string_new_wrapper_internal_impl(text, &error);
    vorn_marshal_raise_pending(&error);
    return s;
}

VornString *ves_icall_string_new_wrapper(const char *text) { return vorn_string_new_wrapper_internal(text); }

VornString *vorn_string_new_len_wrapper(const char *text, int length)
{
    if (!text)
        return nullptr;
    // A negative length counts as zero and gives an empty string, not null.
    return from_utf8(text, length > 0 ? static_cast<size_t>(length) : 0);
}

char *ves_icall_vorn_string_to_utf8(VornString *s) { return s ? to_utf8(s) : nullptr; }

char *vorn_string_to_utf8str(VornString *s) { return ves_icall_vorn_string_to_utf8(s); }

void *vorn_string_to_ansibstr(VornString *s) { return utf8_bstr(s); }

void *vorn_string_to_tbstr(VornString *s) { return utf8_bstr(s); }

void *vorn_string_to_bstr(VornString *s)
{
    // Uses the stored length, so zero characters inside the string are kept; "ab" gets a prefix of
    // 4.
    return s ? bstr_from_bytes(s->chars, static_cast<size_t>(s->length) * sizeof(uint16_t)) : nullptr;
}

VornString *vorn_string_from_ansibstr(const char *bstr) { return from_utf8_bstr(bstr); }

VornString *vorn_string_from_tbstr(const char *bstr) { return from_utf8_bstr(bstr); }

VornString *vorn_string_from_bstr_icall(const uint16_t *bstr)
{
    if (!bstr)
        return nullptr;
    // An odd trailing byte is dropped, so a prefix of 5 gives 2 units. Even the largest prefix,
    // 4294967295, gives 2147483647 units, which fits the signed length.
    uint32_t units = bstr_length(bstr) / sizeof(uint16_t);
    return from_utf16(bstr, static_cast<int32_t>(units > INT32_MAX ? INT32_MAX : units));
}

namespace {

// The wrapper's by-value char arrays are Char arrays it made itself (newarr Char): anything else
// is a generator fault.
void assert_char_array(VornArray *arr)
{
    g_assert(arr->object.vtable->klass->element_class == vorn_defaults.char_class);
}

}  // namespace

// Decodes count bytes of UTF-8 into the Char array. Text that cannot be decoded leaves the array
// as it was and raises nothing, unlike the opposite direction.
void vorn_byvalarray_to_byte_array(VornArray *arr, const char *native_arr, int count)
{
    if (!arr || !native_arr || count <= 0)
        return;
    assert_char_array(arr);
    GError *gerror = nullptr;
    ptrdiff_t units = 0;
    char16_t *text = vorneg_g_utf8_to_utf16(native_arr, count, nullptr, &units, &gerror);
    if (!gerror && text) {
        // Copies whichever is smaller, the decoded text or the array; elements past the text keep
        // their values.
        size_t n = static_cast<size_t>(units) < arr->max_length ? static_cast<size_t>(units) : arr->max_length;
        memcpy(arr->vector, text, n * sizeof(uint16_t));
    }
    if (gerror)
        vorneg_g_error_free(gerror);
    vorneg_g_free(text);
}

void vorn_array_to_byte_byvalarray(char *native_arr, VornArray *arr, int count)
{
    if (!arr || !native_arr || count <= 0)
        return;
    assert_char_array(arr);
    GError *gerror = nullptr;
    ptrdiff_t bytes = 0;
    // The whole array is converted, whatever count says; count limits just the copy into the
    // native buffer.
    char *text = vorneg_g_utf16_to_utf8(reinterpret_cast<const char16_t *>(arr->vector), arr->max_length, nullptr,
                                        &bytes, &gerror);
    if (gerror) {
        VornError error;
        error_init(&error);
        // The message belongs to gerror, so it has to be read before gerror is freed.
        vorn_error_set_argument(&error, "string", gerror->message);
        vorneg_g_error_free(gerror);
        vorn_marshal_raise_pending(&error);
    } else if (text) {
        // No terminator is added: 6 converted bytes with a count of 4 store the first 4, and
        // shorter text leaves the rest of the buffer untouched.
        memcpy(native_arr, text, bytes < count ? static_cast<size_t>(bytes) : static_cast<size_t>(count));
    }
    vorneg_g_free(text);
}

// A null array marshals to null without an exception; any other array makes the not-supported
// error pending.
void *vorn_array_to_savearray(VornArray *array)
{
    if (!array)
        return nullptr;
    VornError error;
    error_init(&error);
    vorn_error_set_not_supported(&error, "SAFEARRAY marshalling is not supported.");
    vorn_marshal_raise_pending(&error);
    return nullptr;
}
