// String creation, conversion, interning and literals. See string.h.
#include "vm/objects/string.h"
#include "vm/icalls/string-icall-entries.h"
#include "vm/threads/threads.h"

#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "eglib/gutf8.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-tables.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-hash-table.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-services.h"
#include "vm/domain/root-domain.h"
#include "vm/types/vtable.h"
#include "metadata/errors/exception-errors.h"

// Creates managed strings, converts them back to native text and keeps the pool of interned
// strings. Creation from text ends in one checked allocator, followed by a copy of the code units;
// 8-bit text is first converted to a temporary UTF-16 buffer. Literals are read from the image's
// user-string heap and then interned like other strings, by a lookup and, if needed, the insertion
// of a pinned copy under ldstr_section. Handle forms wrap the raw results, and the raw internal
// calls at the end turn a set error into a pending exception.
constexpr size_t VORN_STRING_TERMINATOR_SIZE = 2;

static size_t string_alloc_size(int32_t length)
{
    // The length is widened before it is doubled, so a large int32_t length cannot overflow. With
    // 20 bytes ahead of the characters, 5 code units take 20 + 10 + 2 = 32 bytes.
    return VORN_SIZEOF_VORN_STRING + 2 * (size_t)length + VORN_STRING_TERMINATOR_SIZE;
}

// Each step multiplies by 31 and adds the next code unit, wrapping modulo 2^32: "ab" gives 97 * 31
// + 98 = 3105, and an empty string gives 0. It reads the same units that the equality test
// compares, so equal strings hash alike, which the pool's table needs.
uint32_t vorn_string_hash_internal(VornString *s)
{
    uint32_t h = 0;
    for (int32_t i = 0; i < s->length; i++)
        h = h * 31 + s->chars[i];
    return h;
}

bool vorn_string_equal_internal(VornString *s1, VornString *s2)
{
    if (s1 == s2)
        return true;
    // The lengths are compared first, so memcmp does not read past the shorter string. The
    // comparison is by code unit, with no regard to culture or case.
    return s1->length == s2->length && memcmp(s1->chars, s2->chars, 2 * (size_t)s1->length) == 0;
}

VornString *vorn_string_new_size_checked(int32_t length, VornError *error)
{
    error_init(error);
    // A negative length must stop here: converted to size_t it would become a huge number. It is
    // reported as out of memory, like a failed allocation.
    if (length < 0) {
        vorn_error_set_out_of_memory(error, "Could not allocate %i bytes", -1);
        return nullptr;
    }
    VornVtable *vt = vorn_class_vtable_checked(vorn_defaults.string_class, error);
    if (!vt)
        return nullptr;
    size_t size = string_alloc_size(length);
    // The allocator receives the length as well as the byte size, so the characters are the only
    // thing left for callers to fill in.
    VornString *s = vorn_gc_alloc_string(vt, size, length);
    if (!s)
        vorn_error_set_out_of_memory(error, "Could not allocate %zu bytes", size);
    return s;
}

static VornString **push(VornString *s)
{
    return reinterpret_cast<VornString **>(vorn_handle_new(reinterpret_cast<VornObject *>(s), nullptr));
}

VornString *vorn_string_empty_internal(VornDomain *domain)
{
    g_assert(domain);
    g_assert(domain->empty_string);
    return domain->empty_string;
}

VornObject **vorn_string_empty_handle(void)
{
    return vorn_handle_new(reinterpret_cast<VornObject *>(vorn_string_empty_internal(vorn_get_root_domain())), nullptr);
}

VornString **vorn_string_new_size_handle(int32_t length, VornError *error)
{
    return push(vorn_string_new_size_checked(length, error));
}

VornString *vorn_string_new_utf16_checked(const uint16_t *text, int32_t len, VornError *error)
{
    VornString *s = vorn_string_new_size_checked(len, error);
    // The length test lets an empty string come with a null text pointer, which memcpy must not be
    // given. A negative length has already made s null.
    if (s && len > 0)
        memcpy(s->chars, text, 2 * (size_t)len);
    return s;
}

VornString **vorn_string_new_utf16_handle(const uint16_t *text, int32_t len, VornError *error)
{
    return push(vorn_string_new_utf16_checked(text, len, error));
}

VornString *vorn_string_from_utf16_checked(const uint16_t *text, VornError *error)
{
    error_init(error);
    // Null text is not a failure: the result is null and the error stays clear.
    if (!text)
        return nullptr;
    int32_t len = 0;
    while (text[len])
        len++;
    return vorn_string_new_utf16_checked(text, len, error);
}

// Converts UTF-8 (or WTF-8) to a temporary UTF-16 buffer and makes the string; null with the
// converter's message in message_out when the text is rejected.
static VornString *from_8bit(const char *text, ptrdiff_t length, bool wtf8, char **message_out, VornError *error)
{
    GError *conversion = nullptr;
    ptrdiff_t written = 0;
    char16_t *utf16 = wtf8 ? eg_wtf8_to_utf16(text, length, nullptr, &written, &conversion)
                           : vorneg_g_utf8_to_utf16(text, length, nullptr, &written, &conversion);
    // Rejected text leaves the error record untouched; the message is how callers learn of it, and
    // they choose the kind of error. The message is copied because the GError that owns it is
    // freed next.
    if (conversion) {
        *message_out = vorneg_strdup(conversion->message);
        vorneg_g_error_free(conversion);
        vorneg_g_free(utf16);
        return nullptr;
    }
    // The count is in UTF-16 code units, not input bytes: a two-byte UTF-8 "é" gives a length of
    // 1.
    VornString *s = vorn_string_new_utf16_checked(reinterpret_cast<uint16_t *>(utf16), (int32_t)written, error);
    vorneg_g_free(utf16);
    return s;
}

VornString *vorn_string_new_len_checked(const char *text, uint32_t length, VornError *error)
{
    error_init(error);
    char *message = nullptr;
    VornString *s = from_8bit(text, (ptrdiff_t)length, false, &message, error);
    // Rejected text is an argument error in this form, while vorn_string_new_checked reports it as
    // an execution-engine error. A failed allocation leaves message null and keeps the error it
    // set.
    if (message) {
        vorn_error_set_argument(error, "string", message);
        vorneg_g_free(message);
    }
    return s;
}

VornString **vorn_string_new_utf8_len(const char *text, uint32_t length, VornError *error)
{
    return push(vorn_string_new_len_checked(text, length, error));
}

VornString *vorn_string_new_checked(const char *text, VornError *error)
{
    error_init(error);
    char *message = nullptr;
    VornString *s = from_8bit(text, (ptrdiff_t)strlen(text), false, &message, error);
    if (message) {
        vorn_error_set_execution_engine(error, "String conversion error: %s", message);
        vorneg_g_free(message);
    }
    return s;
}

VornString *vorn_string_new_wtf8_len_checked(const char *text, uint32_t length, VornError *error)
{
    error_init(error);
    char *message = nullptr;
    VornString *s = from_8bit(text, (ptrdiff_t)length, true, &message, error);
    // The converter's message is dropped, so rejected text gives null with a clear error; callers
    // have to test the result as well as the error.
    vorneg_g_free(message);
    return s;
}

static VornString *new_or_null(const char *text);

VornString *vorn_string_new(VornDomain *, const char *text)
{
    VORN_STACKDATA(stackdata);
    // Conversion and allocation touch managed memory, so they run inside a GC-unsafe region. The
    // exit needs the same cookie and stack marker as the entry.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornString *s = new_or_null(text);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return s;
}

// Out of memory is fatal; any other error (text that is not UTF-8) gives null.
static VornString *new_or_null(const char *text)
{
    VornError error;
    VornString *s = vorn_string_new_checked(text, &error);
    if (!is_ok(&error)) {
        // The code has to be tested before the cleanup below, which releases the record's
        // contents.
        g_assert(error.error_code != VORN_ERROR_OUT_OF_MEMORY && "is_ok (error)");
        vorn_error_cleanup(&error);
        s = nullptr;
    }
    return s;
}

VornString **vorn_string_new_wrapper_internal_impl(const char *text, VornError *error)
{
    error_init(error);
    return push(text ? new_or_null(text) : nullptr);
}

VornObject **vorn_string_new_handle(const char *text, VornError *error)
{
    return vorn_handle_new(reinterpret_cast<VornObject *>(vorn_string_new_checked(text, error)), nullptr);
}

char *vorn_utf16_to_utf8len(const uint16_t *s, intptr_t slength, intptr_t *utf8_length, VornError *error)
{
    error_init(error);
    // Zeroed before the early returns, so the caller reads 0 for null, empty or rejected text.
    if (utf8_length)
        *utf8_length = 0;
    if (!s)
        return nullptr;
    // Empty text gets a heap copy too, so the caller frees a non-null result the same way in each
    // case.
    if (slength == 0)
        return vorneg_strdup("");
    GError *conversion = nullptr;
    ptrdiff_t written = 0;
    char *as = vorneg_g_utf16_to_utf8(reinterpret_cast<const char16_t *>(s), slength, nullptr, &written, &conversion);
    if (conversion) {
        vorn_error_set_argument(error, "string", conversion->message);
        vorneg_g_error_free(conversion);
        vorneg_g_free(as);
        return nullptr;
    }
    if (utf8_length)
        *utf8_length = written;
    // The converter stops at an embedded zero unit: keep the prefix in a zero-filled buffer of
    // at least as many bytes as the string has code units.
    if (written < slength) {
        // For the four units 'a', 0, 'b', 'c' the converter writes 1 byte. The buffer then has 5
        // bytes, 'a' and four zeros, while utf8_length still reports 1.
        char *padded = static_cast<char *>(vorneg_malloc0((size_t)slength + 1));
        memcpy(padded, as, (size_t)written);
        vorneg_g_free(as);
        as = padded;
    }
    return as;
}

char *vorn_utf16_to_utf8(const uint16_t *s, intptr_t slength, VornError *error)
{
    return vorn_utf16_to_utf8len(s, slength, nullptr, error);
}

char *vorn_string_to_utf8_checked_internal(VornString *s, VornError *error)
{
    error_init(error);
    if (!s)
        return nullptr;
    if (!s->length)
        return vorneg_strdup("");
    return vorn_utf16_to_utf8(s->chars, s->length, error);
}

char *vorn_string_handle_to_utf8(VornString **s, VornError *error)
{
    return vorn_string_to_utf8_checked_internal(*s, error);
}

char *vorn_string_to_utf8_image(VornImage *image, VornString **s, VornError *error)
{
    char *text = vorn_string_handle_to_utf8(s, error);
    // Without an image the caller owns the heap text and frees it. Null, from a null string or a
    // failed conversion, is passed back as it is.
    if (!text || !image)
        return text;
    char *kept = vorn_image_strdup(image, text);
    // The image now holds its own copy, so the heap text is released here and the caller must not
    // free the result.
    vorneg_g_free(text);
    return kept;
}

// Drops the error, so null stands both for a null string and for a failed conversion; callers who
// must tell them apart use the checked form.
char *vorn_string_to_utf8(VornString *s)
{
    VornError error;
    char *result = vorn_string_to_utf8_checked_internal(s, &error);
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        return nullptr;
    }
    return result;
}

uint16_t *vorn_string_to_utf16_internal_impl(VornString *s)
{
    if (!s)
        return nullptr;
    // The extra unit is for the terminator: 3 code units take 8 bytes, and an empty string still
    // gets a buffer holding just the zero. Running out of memory gives null instead of ending the
    // process.
    auto *as = static_cast<uint16_t *>(vorneg_try_malloc(2 * ((size_t)s->length + 1)));
    if (!as)
        return nullptr;
    memcpy(as, s->chars, 2 * (size_t)s->length);
    as[s->length] = 0;
    return as;
}

static VornCoopMutex ldstr_section;
// Maps each interned string to itself, so a lookup with an equal string yields the pooled object.
// It is null until ldstr_init has run.
static VornGHashTable *ldstr_table;

static uint32_t ldstr_hash(const void *key)
{
    return vorn_string_hash_internal(static_cast<VornString *>(const_cast<void *>(key)));
}

static bool ldstr_equal(const void *a, const void *b)
{
    return vorn_string_equal_internal(static_cast<VornString *>(const_cast<void *>(a)),
                                      static_cast<VornString *>(const_cast<void *>(b)));
}

// Creates the section and the pool once, before any thread can look them up.
static void ldstr_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_coop_mutex_init(&ldstr_section);
        VornGHashTable *table = vorn_g_hash_table_new_type_internal(ldstr_hash, ldstr_equal, VORN_HASH_KEY_VALUE_GC,
                                                                    VORN_ROOT_SOURCE_DOMAIN, vorn_get_root_domain(),
                                                                    "Domain String Pool Table");
        // The fence orders the table's construction before the store of its pointer, so a thread
        // that sees the pointer also sees a finished table.
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        ldstr_table = table;
    });
}

// The lock covers only the lookup, so a miss may be out of date by the time the caller acts on it.
static VornString *pool_lookup(VornString *s)
{
    vorn_coop_mutex_lock(&ldstr_section);
    auto *found = static_cast<VornString *>(vorn_g_hash_table_lookup(ldstr_table, s));
    vorn_coop_mutex_unlock(&ldstr_section);
    return found;
}

// A pinned copy of the string: the pool's keys must never move.
static VornString *pinned_copy(VornString *s, VornError *error)
{
    size_t size = string_alloc_size(s->length);
    auto *copy = reinterpret_cast<VornString *>(vorn_gc_alloc_pinned_obj(s->object.vtable, size));
    if (!copy) {
        vorn_error_set_out_of_memory(error, "Could not allocate %zu bytes", size);
        return nullptr;
    }
    // This allocator is given only a byte size, so the length has to be stored by hand, unlike
    // with vorn_gc_alloc_string.
    copy->length = s->length;
    memcpy(copy->chars, s->chars, 2 * (size_t)s->length);
    return copy;
}

VornString **vorn_string_is_interned_lookup(VornString **str, bool insert, VornError *error)
{
    error_init(error);
    ldstr_init();
    // The common case, a string already in the pool, ends here without allocating.
    if (VornString *found = pool_lookup(*str))
        return push(found);
    if (!insert)
        return push(nullptr);
    // The copy is made outside the lock, so the pool is not held up by an allocation that may
    // start a collection.
    VornString *copy = pinned_copy(*str, error);
    if (!copy)
        return push(nullptr);
    vorn_coop_mutex_lock(&ldstr_section);
    // Another thread may have inserted an equal string since the first lookup, so the pool is
    // asked again under the lock that also covers the insertion. The first one in wins, and all
    // callers get that same object; a losing copy is left to the collector.
    auto *raced = static_cast<VornString *>(vorn_g_hash_table_lookup(ldstr_table, copy));
    if (!raced)
        vorn_g_hash_table_insert_internal(ldstr_table, copy, copy);
    vorn_coop_mutex_unlock(&ldstr_section);
    return push(raced ? raced : copy);
}

// The UTF-16 text of #US entry idx; false (bad image) for an index outside the heap.
static bool user_string(VornImage *image, uint32_t idx, const uint16_t **text, uint32_t *length, VornError *error)
{
    // Index 0 is the heap's empty entry and is refused. With a heap of 16 bytes, indexes 1 to 15
    // pass.
    if (idx == 0 || idx >= image->heap_us.size) {
        vorn_error_set_bad_image(error, image, "Invalid user string index 0x%08x", idx);
        return false;
    }
    const char *entry = vorn_metadata_user_string(image, idx);
    const char *data = nullptr;
    // The blob size is in bytes and includes one trailing flag byte, which the integer division
    // drops: "ab" is stored with size 5 and gives length 2.
    uint32_t size = vorn_metadata_decode_blob_size(entry, &data);
    *text = reinterpret_cast<const uint16_t *>(data);
    *length = size / 2;
    return true;
}

VornString *vorn_ldstr_checked(VornImage *image, uint32_t idx, VornError *error)
{
    error_init(error);
    const uint16_t *text;
    uint32_t length;
    if (!user_string(image, idx, &text, &length, error))
        return nullptr;
    // Releases the handles made below when the function returns, so literal loading leaves none
    // behind in the caller's frame.
    VornHandleFrame frame;
    VornString *s = vorn_string_new_utf16_checked(text, (int32_t)length, error);
    if (!s)
        return nullptr;
    // The new string needs a handle because interning may allocate, and a collection could then
    // move or reclaim it.
    VornString **h = push(s);
    // The raw pointer is read out of the handle before the frame is destroyed.
    return *vorn_string_is_interned_lookup(h, true, error);
}

VornString **vorn_ldstr_handle(VornImage *image, uint32_t idx, VornError *error)
{
    return push(vorn_ldstr_checked(image, idx, error));
}

char *vorn_ldstr_utf8(VornImage *image, uint32_t idx, VornError *error)
{
    error_init(error);
    const uint16_t *text;
    uint32_t length;
    if (!user_string(image, idx, &text, &length, error))
        return nullptr;
    // Converts straight from the image's heap, without making or interning a managed string. The
    // caller frees the result.
    return vorn_utf16_to_utf8(text, length, error);
}

VornString **ves_icall_System_String_FastAllocateString(int32_t length, VornError *error)
{
    return vorn_string_new_size_handle(length, error);
}

VornString **ves_icall_System_String_InternalIntern(VornString **str, VornError *error)
{
    return vorn_string_is_interned_lookup(str, true, error);
}

VornString **ves_icall_System_String_InternalIsInterned(VornString **str, VornError *error)
{
    return vorn_string_is_interned_lookup(str, false, error);
}

// --- handle-style internal calls ---

namespace {

// A set error becomes the calling thread's pending exception once the call's handles are gone.
struct StringIcallFrame {
    VornError error;
    StringIcallFrame() { error_init(&error); }
    ~StringIcallFrame()
    {
        // Runs on each way out of the call; a clear error leaves the thread without a new pending
        // exception.
        if (!is_ok(&error))
            vorn_error_set_pending_exception(&error);
    }
    // A copy would have a destructor of its own and could raise the same error twice.
    StringIcallFrame(const StringIcallFrame &) = delete;
    StringIcallFrame &operator=(const StringIcallFrame &) = delete;
};

VornString *object_of(VornString **handle) { return handle ? *handle : nullptr; }

} // namespace

VornString *ves_icall_System_String_FastAllocateString_raw(int32_t length)
{
    // Declared before the handle frame because destructors run in reverse order: the handles are
    // released first, and then the error is raised. The returned pointer is read before either
    // happens.
    StringIcallFrame frame;
    VornHandleFrame handles;
    return object_of(ves_icall_System_String_FastAllocateString(length, &frame.error));
}

VornString *ves_icall_System_String_InternalIntern_raw(VornString **str)
{
    StringIcallFrame frame;
    VornHandleFrame handles;
    // A string not yet in the pool is added, so a successful call returns the pooled object, which
    // may differ from the argument.
    return object_of(ves_icall_System_String_InternalIntern(str, &frame.error));
}

VornString *ves_icall_System_String_InternalIsInterned_raw(VornString **str)
{
    StringIcallFrame frame;
    VornHandleFrame handles;
    // Only looks: a string that is not in the pool gives null with no error, and the pool is left
    // unchanged.
    return object_of(ves_icall_System_String_InternalIsInterned(str, &frame.error));
}
