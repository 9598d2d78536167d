// StringBuilder conversions, and new builders made by the class library's constructor through
// runtime invoke. Capacity is the last chunk's offset plus its array's length; a
// chunk is sound when its array exists, 0 <= length <= array length, its offset is below the
// next chunk's and offset + length stays within the capacity. Offsets strictly fall along the
// chain, so every walk ends.
#include "marshal/helpers/marshal-builders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <atomic>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gutf8.h"
#include "marshal/core/marshal-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-desc.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"

namespace {

// Moves text between a StringBuilder's chunk chain and flat native buffers. Outward, the capacity
// sizes a zeroed UTF-16 buffer, the chain is checked and copied into it from the last chunk back,
// and the UTF-8 form is converted from that buffer. Inward, the text is measured, cut to the
// capacity and spread over the arrays the chunks already have, so filling a builder does not
// enlarge it. A builder made for a native text is created first and then filled by that same
// inward path.
constexpr const char *kBadChunk = "A chunk in the StringBuilder had a length longer than expected from the offset.";

uint16_t *chunk_units(VornStringBuilder *chunk) { return reinterpret_cast<uint16_t *>(chunk->chunk_chars->vector); }
int32_t array_length(VornArray *array) { return array ? static_cast<int32_t>(array->max_length) : 0; }

// Capacity of a builder whose last chunk is sb; -1 when the last chunk is not sound.
int64_t capacity_of(VornStringBuilder *sb)
{
    if (!sb->chunk_chars || sb->chunk_offset < 0)
        return -1;
    // The sum is widened first because an offset plus an array length can exceed INT32_MAX. Only
    // the last chunk counts here; gather and scatter check the others as they walk.
    return static_cast<int64_t>(sb->chunk_offset) + array_length(sb->chunk_chars);
}

void raise_bad_chunk(void)
{
    VornError error;
    error_init(&error);
    vorn_error_set_execution_engine(&error, "%s", kBadChunk);
    vorn_marshal_raise_pending(&error);
}

bool chunk_sound(VornStringBuilder *chunk, int64_t next_offset, int64_t capacity)
{
    // The length is bounded twice: by the chunk's own array, which is read, and by the capacity,
    // which limits the write into the flat buffer.
    return chunk->chunk_chars && chunk->chunk_length >= 0 && chunk->chunk_length <= array_length(chunk->chunk_chars) &&
           chunk->chunk_offset >= 0 && chunk->chunk_offset < next_offset &&
           static_cast<int64_t>(chunk->chunk_offset) + chunk->chunk_length <= capacity;
}

// Copies every chunk's text at its offset into units (room for capacity units); false when a
// chunk is not sound.
bool gather(VornStringBuilder *sb, uint16_t *units, int64_t capacity)
{
    // Starting one above the capacity lets the last chunk begin exactly at it: offset 16 with an
    // empty array gives capacity 16, and 16 < 17 passes.
    int64_t next_offset = capacity + 1;
    for (VornStringBuilder *c = sb; c; c = c->chunk_previous) {
        if (!chunk_sound(c, next_offset, capacity))
            return false;
        memcpy(units + c->chunk_offset, chunk_units(c), static_cast<size_t>(c->chunk_length) * sizeof(uint16_t));
        next_offset = c->chunk_offset;
    }
    return true;
}

// Spreads len units of text over the chunks, len already cut to the capacity.
void scatter(VornStringBuilder *sb, const uint16_t *text, int64_t len, int64_t capacity)
{
    int64_t next_offset = capacity + 1;
    for (VornStringBuilder *c = sb; c; c = c->chunk_previous) {
        int32_t room = array_length(c->chunk_chars);
        // Old lengths are not checked, since each is overwritten below; only the offset order
        // matters, as it ends the walk and keeps reads inside the text.
        if (c->chunk_offset < 0 || c->chunk_offset >= next_offset) {
            raise_bad_chunk();
            return;
        }
        next_offset = c->chunk_offset;
        // With 18 units over chunks at offsets 0 (room 16) and 16 (room 4), the last chunk takes 2
        // and the first 16. With 10 units the last takes 0 and the first 10. A chunk without an
        // array has room 0, so its data is not touched.
        int64_t n = room > 0 && c->chunk_offset < len ? std::min<int64_t>(len - c->chunk_offset, room) : 0;
        if (n)
            memcpy(chunk_units(c), text + c->chunk_offset, static_cast<size_t>(n) * sizeof(uint16_t));
        // Set even when nothing was copied, so that a chunk past the end of a shorter text drops
        // its old characters.
        c->chunk_length = static_cast<int32_t>(n);
    }
}

}  // namespace

uint16_t *vorn_string_builder_to_utf16(VornStringBuilder *sb)
{
    if (!sb)
        return nullptr;
    int64_t capacity = capacity_of(sb);
    if (capacity < 0) {
        raise_bad_chunk();
        return nullptr;
    }
    // Offset 16 with an array of 4 gives capacity 20, so 22 units or 44 bytes are allocated,
    // leaving room for a terminator after a full builder.
    size_t bytes = static_cast<size_t>(capacity + 2) * sizeof(uint16_t);
    auto *units = static_cast<uint16_t *>(calloc(1, bytes));
    if (!units) {
        VornError error;
        error_init(&error);
        vorn_error_set_out_of_memory(&error, "Could not allocate %zu bytes", bytes);
        vorn_marshal_raise_pending(&error);
        return nullptr;
    }
    if (!gather(sb, units, capacity)) {
        free(units);
        raise_bad_chunk();
        return nullptr;
    }
    // The last chunk's end is the end of the text. gather has already proved it to be at most the
    // capacity, so this write stays inside the buffer.
    units[sb->chunk_offset + sb->chunk_length] = 0;
    return units;
}

char *vorn_string_builder_to_utf8(VornStringBuilder *sb)
{
    uint16_t *units = vorn_string_builder_to_utf16(sb);
    if (!units)
        return nullptr;
    // Needs no test for -1, because the UTF-16 conversion above has already refused such a
    // builder.
    int64_t capacity = capacity_of(sb);
    ptrdiff_t written = 0;
    char *text = vorneg_g_utf16_to_utf8(reinterpret_cast<const char16_t *>(units), sb->chunk_offset + sb->chunk_length,
                                        nullptr, &written, nullptr);
    free(units);
    if (!text) {
        VornError error;
        error_init(&error);
        vorn_error_set_execution_engine(&error, "Failed to convert StringBuilder from utf16 to utf8");
        vorn_marshal_raise_pending(&error);
        return nullptr;
    }
    // UTF-8 can need more bytes than the builder has characters: three U+00E9 at capacity 4 take 6
    // bytes, so 7 are allocated rather than 5. The zeroed extra byte is the terminator.
    size_t size = static_cast<size_t>(std::max<int64_t>(capacity + 1, written + 1));
    auto *result = static_cast<char *>(calloc(1, size));
    if (result)
        memcpy(result, text, static_cast<size_t>(written));
    vorneg_g_free(text);
    return result;
}

void vorn_string_utf16_to_builder(VornStringBuilder *sb, const uint16_t *text)
{
    if (!sb || !text)
        return;
    int64_t capacity = capacity_of(sb);
    if (capacity < 0) {
        raise_bad_chunk();
        return;
    }
    int64_t len = 0;
    // The capacity is tested before the unit is read, so text without a terminator is not read
    // past the capacity.
    while (len < capacity && text[len])
        len++;
    scatter(sb, text, len, capacity);
}

void vorn_string_utf8_to_builder(VornStringBuilder *sb, const char *text)
{
    if (!sb || !text)
        return;
    ptrdiff_t written = 0;
    char16_t *units = vorneg_g_utf8_to_utf16(text, -1, nullptr, &written, nullptr);
    // Text that cannot be converted leaves the builder as it was, with no exception raised here.
    if (!units)
        return;
    int64_t len = 0;
    while (len < written && units[len])
        len++;
    int64_t capacity = capacity_of(sb);
    if (capacity < 0)
        raise_bad_chunk();
    else
        scatter(sb, reinterpret_cast<const uint16_t *>(units), std::min(len, capacity), capacity);
    vorneg_g_free(units);
}

namespace {

// StringBuilder's .ctor(int), found once and published after its class.
std::atomic<VornMethod *> string_builder_ctor{nullptr};

VornMethod *builder_ctor()
{
    // The acquire load pairs with the release store below. Threads that arrive together may each
    // search, but they find and store the same method.
    if (VornMethod *m = string_builder_ctor.load(std::memory_order_acquire))
        return m;
    VornClass *string_builder_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Text", "StringBuilder");
    g_assert(string_builder_class);
    VornMethodDesc *desc = vorn_method_desc_new(":.ctor(int)", false);
    VornMethod *m = vorn_method_desc_search_in_class(desc, string_builder_class);
    vorn_method_desc_free(desc);
    g_assert(m);
    string_builder_ctor.store(m, std::memory_order_release);
    return m;
}

// A builder whose first chunk holds capacity characters; null with the failure pending.
VornStringBuilder *builder_new(int32_t capacity)
{
    VornMethod *ctor = builder_ctor();
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(ctor->klass, &error);
    if (obj) {
        VornHandleFrame frame;
        // Runtime invoke takes a value-type argument by address, hence the pointer to the local
        // capacity.
        void *params[] = {&capacity};
        vorn_runtime_try_invoke_handle(ctor, vorn_handle_new(obj, nullptr), params, &error);
    }
    auto *sb = reinterpret_cast<VornStringBuilder *>(obj);
    if (!is_ok(&error)) {
        vorn_marshal_raise_pending(&error);
        return nullptr;
    }
    // The constructor may provide more room than asked for, but less would silently cut the text
    // that callers copy in next.
    if (!sb->chunk_chars || array_length(sb->chunk_chars) < capacity) {
        raise_bad_chunk();
        return nullptr;
    }
    return sb;
}

}  // namespace

VornStringBuilder *vorn_string_builder_new(int32_t capacity) { return builder_new(std::max(capacity, 0)); }

VornStringBuilder *vorn_string_utf16_to_builder2(const uint16_t *text)
{
    if (!text)
        return nullptr;
    int32_t len = 0;
    while (len < INT32_MAX && text[len])
        len++;
    VornStringBuilder *sb = vorn_string_builder_new(len);
    // A null builder, with its exception already pending, is ignored by this call and returned as
    // null.
    vorn_string_utf16_to_builder(sb, text);
    return sb;
}

VornStringBuilder *vorn_string_utf8_to_builder2(const char *text)
{
    if (!text)
        return nullptr;
    ptrdiff_t written = 0;
    // This first conversion only counts UTF-16 units, because bytes would overstate the size: "a"
    // followed by U+00E9 is 3 bytes but 2 units. The filling call converts the text again.
    char16_t *units = vorneg_g_utf8_to_utf16(text, -1, nullptr, &written, nullptr);
    vorneg_g_free(units);
    VornStringBuilder *sb = vorn_string_builder_new(static_cast<int32_t>(std::min<ptrdiff_t>(written, INT32_MAX)));
    vorn_string_utf8_to_builder(sb, text);
    return sb;
}
