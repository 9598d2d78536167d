// Sequence-point data: the compact byte form (VornSeqPointInfo) in which the engine keeps the
// (IL offset, native offset) pairs of a compiled method, with flags and successor lists when
// debugger support asks for them. Values are varints of at most four bytes (below 2^28),
// signed deltas zigzag-encoded. Blobs read from precompiled data are untrusted: decoding stops
// at the end of the entries and refuses a varint that needs a fifth byte.
#pragma once

#include <cstdint>

#include "eglib/garray.h"
#include "eglib/gslist.h"

// Opaque: a header varint, then the entries or a pointer to them.
struct VornSeqPointInfo {
    uint8_t data[1];
};

// Points with these IL offsets are the method's entry and exit points.
constexpr int32_t VORN_METHOD_ENTRY_IL_OFFSET = -1;
constexpr int32_t VORN_METHOD_EXIT_IL_OFFSET = 0xffffff;
constexpr int32_t VORN_SEQ_POINT_FLAG_EXIT_IL = 2;

struct SeqPoint {
    int32_t il_offset;
    int32_t native_offset;
    int32_t flags;
    int32_t next_offset; // byte offset of the successor list from the start of the entries
    int32_t next_len;    // successor count
};

struct SeqPointIterator {
    SeqPoint seq_point;
    const uint8_t *ptr;
    const uint8_t *begin;
    const uint8_t *end;
    bool has_debug_data;
};

VornSeqPointInfo *vorn_seq_point_info_new(int len, bool alloc_data, const uint8_t *data, bool has_debug_data,
                                          int *out_size);
void vorn_seq_point_info_free(VornSeqPointInfo *info);
bool vorn_seq_point_info_add_seq_point(GByteArray *array, SeqPoint *sp, SeqPoint *last_seq_point, GSList *next,
                                       bool has_debug_data);
void vorn_seq_point_iterator_init(SeqPointIterator *it, VornSeqPointInfo *info);
bool vorn_seq_point_iterator_next(SeqPointIterator *it);
bool vorn_seq_point_find_prev_by_native_offset(VornSeqPointInfo *info, int32_t native_offset, SeqPoint *seq_point);
bool vorn_seq_point_find_by_il_offset(VornSeqPointInfo *info, int32_t il_offset, SeqPoint *seq_point);
// Builds a blob from the serialized form (has-debug-data varint, entries-length varint,
// entries) of at most size bytes; answers the bytes read, or -1 (and no blob) for a form that
// is cut short or malformed.
int vorn_seq_point_info_read(VornSeqPointInfo **info, const uint8_t *ptr, uint32_t size, bool copy);
