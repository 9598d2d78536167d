// Sequence-point blobs: building, iterating and searching. The decoder trusts nothing about
// the entries: every varint is read against the end of the entries and a fifth byte ends the
// walk, so a damaged blob yields fewer points, never a read past its end. Encoding a value of
// 2^28 or more is a programming error of the caller.
#include "metadata/debug/seq-points.h"

#include <cstring>

#include "eglib/glib.h"

namespace {

// Turns a method's sequence points into a compact blob and reads them back. Entries are built one
// point at a time by vorn_seq_point_info_add_seq_point, each as deltas against the point before
// it; vorn_seq_point_info_new puts a header in front of finished entries, and
// vorn_seq_point_info_read does so for serialized ones. Both searches walk the iterator from the
// first entry, because a delta becomes an offset only once the earlier deltas have been summed.
constexpr int kMaxVarintBytes = 4;

// Low seven bits go first, and the high bit marks that more bytes follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte, which is why the loop tests at its end.
int encode_var_int(uint8_t *buf, uint32_t value)
{
    int size = 0;
    do {
        g_assert(size < 4 && "value has more than 28 bits");
        uint8_t b = value & 0x7f;
        value >>= 7;
        if (value)
            b |= 0x80;
        buf[size++] = b;
    } while (value);
    return size;
}

// Both outputs are written only on success, so a failed read leaves the caller's cursor alone.
bool decode_var_int(const uint8_t *p, const uint8_t *end, uint32_t *value, const uint8_t **next)
{
    uint32_t result = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        if (p >= end)
            return false;
        uint8_t b = *p++;
        result |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) {
            *value = result;
            *next = p;
            return true;
        }
    }
    return false;
}

// Maps 0, -1, 1, -2 to 0, 1, 2, 3, so that small negative deltas stay short instead of setting the
// high bits.
uint32_t encode_zig_zag(int32_t value)
{
    return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}

int32_t decode_zig_zag(uint32_t value)
{
    return static_cast<int32_t>((value >> 1) ^ (0u - (value & 1)));
}

void append_var_int(GByteArray *array, uint32_t value)
{
    uint8_t buf[kMaxVarintBytes];
    int size = encode_var_int(buf, value);
    vorneg_g_byte_array_append(array, buf, size);
}

struct SeqPointHeader {
    uint32_t len;
    bool has_debug_data;
    const uint8_t *entries;
};

// Blobs are built by vorn_seq_point_info_new, so their header is well formed.
SeqPointHeader decode_header(const VornSeqPointInfo *info)
{
    const uint8_t *p = info->data;
    uint32_t value = 0;
    bool ok = decode_var_int(p, p + kMaxVarintBytes, &value, &p);
    g_assert(ok);
    // Bit 0 tells of debug data, bit 1 that the entries follow inline, and the rest is their
    // length: 42 means ten inline bytes without debug data.
    SeqPointHeader header{value >> 2, (value & 1) != 0, p};
    if (!(value & 2))
        memcpy(&header.entries, p, sizeof(header.entries));
    return header;
}

} // namespace

// With alloc_data false only the pointer is stored, so the bytes behind data must outlive the
// blob.
VornSeqPointInfo *vorn_seq_point_info_new(int len, bool alloc_data, const uint8_t *data, bool has_debug_data,
                                          int *out_size)
{
    g_assert(len >= 0);
    uint8_t header[kMaxVarintBytes];
    uint32_t value = (static_cast<uint32_t>(len) << 2) | (alloc_data ? 2u : 0u) | (has_debug_data ? 1u : 0u);
    // Two flag bits share the varint's 28 bits, which leaves 26 for the length.
    g_assert((static_cast<uint32_t>(len) >> 26) == 0 && "value has more than 28 bits");
    int header_size = encode_var_int(header, value);
    int data_size = alloc_data ? len : static_cast<int>(sizeof(data));
    int size = header_size + data_size;
    uint8_t *info = static_cast<uint8_t *>(vorneg_malloc0(size));
    memcpy(info, header, header_size);
    if (alloc_data) {
        if (len)
            memcpy(info + header_size, data, len);
    } else {
        memcpy(info + header_size, &data, sizeof(data));
    }
    if (out_size)
        *out_size = size;
    return reinterpret_cast<VornSeqPointInfo *>(info);
}

void vorn_seq_point_info_free(VornSeqPointInfo *info)
{
    vorneg_g_free(info);
}

// Answers false, with nothing appended, for entry and exit points when there is no debug data. For
// the first point last_seq_point needs zero offsets, since the iterator sums from zero.
bool vorn_seq_point_info_add_seq_point(GByteArray *array, SeqPoint *sp, SeqPoint *last_seq_point, GSList *next,
                                       bool has_debug_data)
{
    bool is_exit = sp->il_offset == VORN_METHOD_EXIT_IL_OFFSET;
    if (!has_debug_data && (sp->il_offset == VORN_METHOD_ENTRY_IL_OFFSET || is_exit))
        return false;
    // A flag carries the exit point's IL offset, so its delta is written as 0; the iterator
    // restores 0xffffff, and the next delta counts from there.
    int32_t il_delta = has_debug_data && is_exit ? 0 : sp->il_offset - last_seq_point->il_offset;
    append_var_int(array, encode_zig_zag(il_delta));
    append_var_int(array, encode_zig_zag(sp->native_offset - last_seq_point->native_offset));
    if (!has_debug_data)
        return true;
    sp->next_offset = static_cast<int32_t>(array->len);
    sp->next_len = static_cast<int32_t>(vorneg_g_slist_length(next));
    int32_t flags = sp->flags | (is_exit ? VORN_SEQ_POINT_FLAG_EXIT_IL : 0);
    append_var_int(array, static_cast<uint32_t>(flags));
    append_var_int(array, static_cast<uint32_t>(sp->next_len));
    for (GSList *l = next; l; l = l->next)
        append_var_int(array, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(l->data)));
    return true;
}

void vorn_seq_point_iterator_init(SeqPointIterator *it, VornSeqPointInfo *info)
{
    SeqPointHeader header = decode_header(info);
    memset(it, 0, sizeof(*it));
    it->begin = header.entries;
    it->ptr = header.entries;
    it->end = header.entries + header.len;
    it->has_debug_data = header.has_debug_data;
}

bool vorn_seq_point_iterator_next(SeqPointIterator *it)
{
    if (it->ptr >= it->end)
        return false;
    const uint8_t *p = it->ptr;
    uint32_t il_delta, native_delta;
    if (!decode_var_int(p, it->end, &il_delta, &p) || !decode_var_int(p, it->end, &native_delta, &p)) {
        // Moving to the end makes later calls answer false too.
        it->ptr = it->end;
        return false;
    }
    SeqPoint &sp = it->seq_point;
    sp.il_offset += decode_zig_zag(il_delta);
    sp.native_offset += decode_zig_zag(native_delta);
    if (it->has_debug_data) {
        uint32_t flags, count;
        if (!decode_var_int(p, it->end, &flags, &p) || !decode_var_int(p, it->end, &count, &p)) {
            it->ptr = it->end;
            return false;
        }
        sp.flags = static_cast<int32_t>(flags);
        if (flags & VORN_SEQ_POINT_FLAG_EXIT_IL)
            sp.il_offset = VORN_METHOD_EXIT_IL_OFFSET;
        sp.next_len = static_cast<int32_t>(count);
        // A point without successors keeps the next_offset of an earlier point, so that field
        // means something only when next_len is not 0.
        if (count)
            sp.next_offset = static_cast<int32_t>(p - it->begin);
        // Successors have no fixed width, so they must be decoded to find the next entry.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t ignored;
            if (!decode_var_int(p, it->end, &ignored, &p)) {
                it->ptr = it->end;
                return false;
            }
        }
    }
    it->ptr = p;
    return true;
}

bool vorn_seq_point_find_prev_by_native_offset(VornSeqPointInfo *info, int32_t native_offset, SeqPoint *seq_point)
{
    SeqPointIterator it;
    vorn_seq_point_iterator_init(&it, info);
    bool found = false;
    while (vorn_seq_point_iterator_next(&it)) {
        // Relies on native offsets that never decrease: with points at 0, 8 and 20, a search for
        // 12 stops at 20 and answers 8.
        if (it.seq_point.native_offset > native_offset)
            break;
        *seq_point = it.seq_point;
        found = true;
    }
    return found;
}

bool vorn_seq_point_find_by_il_offset(VornSeqPointInfo *info, int32_t il_offset, SeqPoint *seq_point)
{
    SeqPointIterator it;
    vorn_seq_point_iterator_init(&it, info);
    while (vorn_seq_point_iterator_next(&it)) {
        if (it.seq_point.il_offset == il_offset) {
            *seq_point = it.seq_point;
            return true;
        }
    }
    return false;
}

int vorn_seq_point_info_read(VornSeqPointInfo **info, const uint8_t *ptr, uint32_t size, bool copy)
{
    *info = nullptr;
    const uint8_t *end = ptr + size;
    const uint8_t *p = ptr;
    uint32_t has_debug_data, len;
    if (!decode_var_int(p, end, &has_debug_data, &p) || !decode_var_int(p, end, &len, &p))
        return -1;
    // The 26-bit test keeps bad input from reaching the length assertion in
    // vorn_seq_point_info_new.
    if (len > static_cast<uint32_t>(end - p) || (len >> 26) != 0)
        return -1;
    *info = vorn_seq_point_info_new(static_cast<int>(len), copy, p, has_debug_data != 0, nullptr);
    return static_cast<int>(p - ptr) + static_cast<int>(len);
}
