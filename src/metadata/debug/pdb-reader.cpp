// Portable debug data: the PE debug directory, the embedded compressed copy, the image beside
// the assembly, and the decoding of documents, sequence points and custom debug information.
// Every read goes through a bounded cursor over one blob or the raw image, so malformed data
// ends a walk early (or yields no result) instead of reading past its end; a row index read
// from the data is checked against its table before the row is decoded.
#include "metadata/debug/pdb-reader.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// The directory is an array with this stride: entry i starts at i * 28, and a tail shorter than 28
// bytes is ignored.
constexpr uint32_t kDebugEntrySize = 28;
// The walk in vorn_get_pe_debug_info_full acts on these three entry types and passes over the
// others.
constexpr uint32_t kDebugTypeCodeView = 2;
constexpr uint32_t kDebugTypeEmbeddedPdb = 17;
constexpr uint32_t kDebugTypeChecksum = 19;
// Deflate cannot expand more than about 1032 to 1, so a larger declared size is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Matched byte for byte by compare_guid against entries of the GUID heap, so the bytes must stay
// in heap order.
const uint8_t kAsyncMethodInfoGuid[16] = {0xC5, 0x2A, 0xFD, 0x54, 0x25, 0xE9, 0x1A, 0x40,
                                          0x9C, 0x2A, 0xF9, 0x4F, 0x17, 0x10, 0x72, 0xF8};

// Columns of the debug tables.
constexpr uint32_t kHasCustomDebugInformationBits = 5;

// Assembles the value byte by byte, so it works at unaligned addresses and on hosts of either byte
// order. The top byte is widened to unsigned before the shift because a byte of 0x80 or more
// shifted by 24 would not fit in an int.
uint32_t read_u32(const uint8_t *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t read_u16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Tests the range by subtraction, since offset + size could wrap around for values read from a
// file. A range of size 0 that starts exactly at limit still fits.
bool fits(uint64_t offset, uint64_t size, uint64_t limit)
{
    return offset <= limit && size <= limit - offset;
}

// A bounded reader of compressed integers inside one blob.
struct Cursor {
    // Next unread byte; value and u32 advance it, and document_name also steps it by hand over the
    // separator.
    const char *ptr;
    const char *end;

    bool value(uint32_t *out) { return vorn_metadata_decode_value_bounded(ptr, end, out, &ptr); }

    // The signed form of ECMA-335 II.23.2: the sign rotated into the lowest bit.
    bool signed_value(int32_t *out)
    {
        // The start is kept because the sign correction depends on how many bytes the encoding
        // took, which the decoded number alone does not tell.
        const char *start = ptr;
        uint32_t raw;
        if (!value(&raw))
            return false;
        ptrdiff_t bytes = ptr - start;
        // The lowest bit is the sign and the rest the magnitude in two's complement of the encoded
        // width. A single byte 0x7F gives raw 127, so 63 - 64 = -1; a single byte 0x01 gives 0 -
        // 64 = -64, while raw 1 stored in two bytes gives 0 - 8192.
        int32_t magnitude = static_cast<int32_t>(raw >> 1);
        if (raw & 1)
            magnitude -= bytes == 1 ? 0x40 : bytes == 2 ? 0x2000 : 0x10000000;
        *out = magnitude;
        return true;
    }

    // Reads a fixed four-byte little-endian number, as the async blob uses for its offsets. With
    // fewer than four bytes left it fails and does not move the cursor.
    bool u32(uint32_t *out)
    {
        if (end - ptr < 4)
            return false;
        *out = read_u32(reinterpret_cast<const uint8_t *>(ptr));
        ptr += 4;
        return true;
    }

    bool at_end() const { return ptr >= end; }
};

// Sets a cursor over exactly the content of one blob, with the length prefix already consumed. On
// failure the cursor is not written, so callers must not read from it.
bool blob_cursor(VornImage *image, uint32_t index, Cursor *cursor)
{
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, index, &data, &length))
        return false;
    *cursor = Cursor{data, data + length};
    return true;
}

uint32_t table_rows(VornImage *image, uint32_t table)
{
    return table_info_get_rows(&image->tables[table]);
}

// The fields of a directory entry that the reader uses, already converted to host byte order.
struct DebugDirectoryEntry {
    uint32_t timestamp;
    uint16_t major, minor;
    uint32_t type;
    uint32_t size;
    uint32_t file_offset;
};

// Bytes 0 to 3 and 20 to 23 of the entry are skipped. The data is found through the file offset at
// 24 and not through a mapped address, because entry_data indexes the raw file bytes.
DebugDirectoryEntry read_entry(const uint8_t *p)
{
    return {read_u32(p + 4), read_u16(p + 8), read_u16(p + 10), read_u32(p + 12), read_u32(p + 16), read_u32(p + 24)};
}

// The entry's data inside the raw image, or NULL.
const uint8_t *entry_data(VornImage *image, const DebugDirectoryEntry &entry)
{
    // Offset and size both come from the file, so they are checked together before a pointer is
    // formed. Callers skip an entry that answers NULL and go on with the next.
    if (!fits(entry.file_offset, entry.size, image->raw_data_len))
        return nullptr;
    return reinterpret_cast<const uint8_t *>(image->raw_data) + entry.file_offset;
}

// The identity the debug data must carry to belong to the image: pdb_matches compares the guid and
// timestamp. The path is a heap copy, filled only on request.
struct CodeView {
    uint8_t guid[16];
    int32_t age;
    int32_t timestamp;
    char *path;
};

// Every check comes before the first write to cv, so a malformed entry leaves the values of an
// earlier good one intact.
bool read_codeview(const uint8_t *data, const DebugDirectoryEntry &entry, CodeView *cv, bool want_path)
{
    // 25 is the least possible size: 4 signature bytes, 16 of guid, 4 of age and the terminator of
    // an empty path.
    if (entry.size < 25 || memcmp(data, "RSDS", 4) != 0)
        return false;
    const char *path = reinterpret_cast<const char *>(data + 24);
    // The path may use what follows the 24 fixed bytes. An entry of 32 bytes leaves 8, so a path
    // of at most 7 characters plus its terminator is accepted.
    size_t path_len = vorneg_g_strnlen(path, entry.size - 24);
    if (path_len == entry.size - 24)
        return false; // no terminator inside the entry
    memcpy(cv->guid, data + 4, 16);
    cv->age = static_cast<int32_t>(read_u32(data + 20));
    // The timestamp comes from the directory entry itself; the data it points to holds only the
    // guid, the age and the path.
    cv->timestamp = static_cast<int32_t>(entry.timestamp);
    if (want_path) {
        // A later matching entry replaces an earlier one, so the earlier path copy has to be
        // released here or it would leak.
        vorneg_g_free(cv->path);
        cv->path = vorneg_strdup(path);
    }
    return true;
}

// Adds one element to each array, so equal indexes in the two belong together. The elements point
// into the raw image and are not copies: they must not be freed and last only as long as the
// image's data.
void read_checksum(const uint8_t *data, const DebugDirectoryEntry &entry, GPtrArray *algorithms, GPtrArray *sums)
{
    const char *name = reinterpret_cast<const char *>(data);
    size_t name_len = vorneg_g_strnlen(name, entry.size);
    // Without a terminator inside the entry there is no telling where the sum starts, so neither
    // array gets an element.
    if (name_len == entry.size)
        return;
    vorneg_g_ptr_array_add(algorithms, const_cast<char *>(name));
    vorneg_g_ptr_array_add(sums, const_cast<uint8_t *>(data + name_len + 1));
}

// Inflates an embedded copy into a new buffer; NULL unless it inflates to exactly the declared
// size and that size is plausible for the compressed bytes.
uint8_t *inflate_embedded(const uint8_t *data, int32_t uncompressed_size, int32_t compressed_size)
{
    // More than 4 bytes are required because the signature check at the end reads the first four
    // bytes of the output.
    if (uncompressed_size <= 4 || compressed_size <= 0)
        return nullptr;
    uint64_t declared = static_cast<uint32_t>(uncompressed_size);
    // The limits are applied before allocating, so a tiny entry cannot demand a huge buffer. For
    // 100 compressed bytes the ratio allows at most 1032 * 100 + 64 = 103264; the 64 leaves slack
    // for very short streams. The product is computed in 64 bits and cannot overflow.
    if (declared > VORN_PPDB_MAX_EMBEDDED_SIZE || declared > kMaxDeflateRatio * compressed_size + 64)
        return nullptr;
    uint8_t *out = static_cast<uint8_t *>(vorneg_malloc(declared));
    z_stream stream{};
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = static_cast<uInt>(compressed_size);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(declared);
    // Negative window bits tell zlib to expect raw deflate data without a zlib header or checksum;
    // 15 admits the largest window.
    bool ok = inflateInit2(&stream, -15) == Z_OK;
    if (ok) {
        // The buffer holds the whole declared size, so one call with Z_FINISH must reach the end
        // of the stream. Longer content stops short of Z_STREAM_END, and shorter content shows up
        // in total_out; both are refused.
        ok = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == declared;
        inflateEnd(&stream);
    }
    // The inflated bytes must begin with the signature of a metadata root, or the copy is dropped.
    // On success the buffer passes to the caller, who frees it.
    if (!ok || memcmp(out, "BSJB", 4) != 0) {
        vorneg_g_free(out);
        return nullptr;
    }
    return out;
}

// "App.dll" and "App.exe" look for "App.pdb"; any other name gets ".pdb" appended.
char *pdb_path_for(const char *image_name)
{
    size_t len = strlen(image_name);
    // The minimum of 5 demands at least one character before the extension, so a file named just
    // ".dll" becomes ".dll.pdb".
    if (len >= 5 && (vorneg_g_str_has_suffix(image_name, ".exe") || vorneg_g_str_has_suffix(image_name, ".dll"))) {
        char *path = vorneg_g_strdup_printf("%s", image_name);
        // The old and new extensions are both four characters long, so the copy is overwritten in
        // place and its terminator stays where it was.
        memcpy(path + len - 4, ".pdb", 4);
        return path;
    }
    return vorneg_g_strdup_printf("%s.pdb", image_name);
}

// The debug stream opens with a 20-byte id: 16 bytes compared with the guid and 4 with the
// timestamp of the image's directory. A stream too short to hold the id counts as a mismatch.
bool pdb_matches(VornImage *pdb, const uint8_t *guid, int32_t timestamp)
{
    const VornStreamHeader &stream = pdb->heap_pdb;
    if (!stream.data || stream.size < 20)
        return false;
    const uint8_t *id = reinterpret_cast<const uint8_t *>(stream.data);
    return memcmp(id, guid, 16) == 0 && read_u32(id + 16) == static_cast<uint32_t>(timestamp);
}

// Takes over one image reference from the caller, which vorn_ppdb_close gives back. The two hash
// tables are still NULL here; vorn_ppdb_load_file makes them before handing the object out.
VornPPDBFile *ppdb_new(VornImage *image, bool embedded)
{
    VornPPDBFile *ppdb = g_new0(VornPPDBFile, 1);
    ppdb->image = image;
    ppdb->is_embedded = embedded;
    return ppdb;
}

// Value destructor of the document caches. The hash field is left alone because it points into the
// image's blob heap and was never allocated here.
void doc_free(void *value)
{
    VornDebugSourceInfo *info = static_cast<VornDebugSourceInfo *>(value);
    vorneg_g_free(info->source_file);
    vorneg_g_free(info->guid);
    vorneg_g_free(info);
}

// The joined name of a Document row: parts separated by the separator byte (none when 0).
char *document_name(VornImage *image, uint32_t name_blob)
{
    Cursor cursor;
    if (!blob_cursor(image, name_blob, &cursor) || cursor.at_end())
        return vorneg_strdup("");
    // The first byte is the separator itself. What follows is a list of compressed blob indexes,
    // one for each part of the name, and not text.
    char separator = *cursor.ptr++;
    GString *name = vorneg_g_string_new("");
    bool first = true;
    uint32_t part;
    while (!cursor.at_end() && cursor.value(&part)) {
        if (!first && separator)
            vorneg_g_string_append_c(name, separator);
        first = false;
        const char *data;
        uint32_t length;
        // Index 0 stands for an empty part, which still earns its separator. With '/' and the
        // parts 0, "src" and "a.cs" the result is "/src/a.cs": nothing, then "/src", then "/a.cs".
        if (part && vorn_metadata_blob_get(image, part, &data, &length))
            vorneg_g_string_append_len(name, data, length);
    }
    return vorneg_g_string_free(name, false);
}

// Answers the one shared record of a document. The cache owns it, and as long as the cache lives
// the same row yields the same pointer, which index_of_document relies on. docidx must have passed
// valid_document, since the row is decoded without another check.
VornDebugSourceInfo *get_docinfo(GHashTable *cache, VornImage *image, uint32_t docidx)
{
    vorn_debugger_lock();
    void *cached = vorneg_g_hash_table_lookup(cache, reinterpret_cast<void *>(uintptr_t{docidx}));
    vorn_debugger_unlock();
    if (cached)
        return static_cast<VornDebugSourceInfo *>(cached);
    // Decoding runs without the lock, so two threads may build the same record at once; the second
    // lookup below settles which one stays.
    uint32_t cols[VORN_DOCUMENT_SIZE] = {};
    // Document indexes count from 1, with 0 meaning none, while the row decoder counts from 0.
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_DOCUMENT], static_cast<int>(docidx - 1), cols, VORN_DOCUMENT_SIZE);
    VornDebugSourceInfo *info = g_new0(VornDebugSourceInfo, 1);
    info->source_file = document_name(image, cols[VORN_DOCUMENT_NAME]);
    info->hash = reinterpret_cast<const uint8_t *>(vorn_metadata_blob_heap_null_ok(image, cols[VORN_DOCUMENT_HASH]));
    vorn_debugger_lock();
    // If another thread stored its record meanwhile, that one wins and this copy is freed.
    // Replacing it would free a record whose pointer has already been given out.
    void *raced = vorneg_g_hash_table_lookup(cache, reinterpret_cast<void *>(uintptr_t{docidx}));
    if (raced) {
        doc_free(info);
        info = static_cast<VornDebugSourceInfo *>(raced);
    } else {
        vorneg_g_hash_table_insert_replace(cache, reinterpret_cast<void *>(uintptr_t{docidx}), info, false);
    }
    vorn_debugger_unlock();
    return info;
}

// Must hold before a docidx reaches get_docinfo or source_of, both of which subtract 1 and decode
// the row.
bool valid_document(VornImage *image, uint32_t docidx)
{
    return docidx >= 1 && docidx <= table_rows(image, VORN_TABLE_DOCUMENT);
}

// MethodDebugInformation rows run parallel to the method definition rows, so the row part of the
// method's token serves directly as the row there.
uint32_t method_row(VornMethod *method)
{
    return vorn_metadata_token_index(method->token);
}

// The sequence-point blob of the method's MethodDebugInformation row, positioned after the
// local signature, with the document in force at the start; false without a usable blob.
bool open_seq_points(VornImage *image, uint32_t row, Cursor *cursor, uint32_t *docidx)
{
    // The caller must have checked that row lies between 1 and the table's row count.
    uint32_t cols[VORN_METHODBODY_SIZE] = {};
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_METHODBODY], static_cast<int>(row - 1), cols, VORN_METHODBODY_SIZE);
    if (!cols[VORN_METHODBODY_SEQUENCE_POINTS] || !blob_cursor(image, cols[VORN_METHODBODY_SEQUENCE_POINTS], cursor))
        return false;
    // The local signature is not used here, but it has to be read to move the cursor to what
    // follows it.
    uint32_t local_signature;
    if (!cursor->value(&local_signature))
        return false;
    *docidx = cols[VORN_METHODBODY_DOCUMENT];
    // A Document column of 0 means the method spans several documents, and the blob then names its
    // first one right after the local signature. Reading it only in that case matters: otherwise
    // the first point's IL delta would be taken for a document.
    if (!*docidx && !cursor->value(docidx))
        return false;
    return valid_document(image, *docidx);
}

// One decoded record of a sequence-point blob.
struct SeqRecord {
    // When set, only docidx has a meaning; the record is a switch of document and not a point.
    bool is_document;
    // A hidden point has an IL offset but no source position, so its line and column fields stay
    // 0.
    bool hidden;
    uint32_t docidx;
    int32_t il_offset;
    int32_t start_line, start_col, end_line, end_col;
};

// Offsets, lines and columns of a well-formed blob fit in 32 signed bits; a record that
// would leave that range is malformed and ends the walk.
bool add_checked(int32_t base, int64_t delta, int32_t *out)
{
    // The sum is formed in 64 bits so that it cannot overflow before the test. For example
    // 0x7FFFFFF0 + 0x20 is refused, and out then keeps its old value.
    int64_t sum = static_cast<int64_t>(base) + delta;
    if (sum < INT32_MIN || sum > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(sum);
    return true;
}

// Turns the delta-coded blob into absolute records, one for each call of next. The fields hold
// running totals, so records can only be read in order from the start, and after a false answer
// neither the walker nor the record may be used further.
struct SeqWalker {
    Cursor cursor;
    // True until the first point has been read; it tells a first point at IL offset 0 from a
    // document record.
    bool first = true;
    // Stays false across leading hidden points, because the first visible point is the one that
    // stores its line and column in absolute form.
    bool seen_visible = false;
    int32_t il_offset = 0;
    // Start of the last visible point, the base for the next one's deltas; hidden points leave it
    // unchanged.
    int32_t start_line = 0;
    int32_t start_col = 0;

    // False at the end of the blob or at a malformed record.
    bool next(SeqRecord *r)
    {
        if (cursor.at_end())
            return false;
        uint32_t delta_il;
        if (!cursor.value(&delta_il))
            return false;
        *r = SeqRecord{};
        // After the first point an IL delta of 0 cannot be another point, so the format uses it to
        // mark a change of document. On the very first record it simply means IL offset 0.
        if (!first && delta_il == 0) {
            r->is_document = true;
            return cursor.value(&r->docidx);
        }
        first = false;
        if (!add_checked(il_offset, delta_il, &il_offset))
            return false;
        r->il_offset = il_offset;
        uint32_t delta_lines;
        if (!cursor.value(&delta_lines))
            return false;
        int32_t delta_cols;
        // The column delta is unsigned when start and end share a line, since the end cannot come
        // before the start there. Across lines it may be negative and uses the signed form.
        if (delta_lines == 0) {
            uint32_t unsigned_cols;
            if (!cursor.value(&unsigned_cols))
                return false;
            delta_cols = static_cast<int32_t>(unsigned_cols);
        } else if (!cursor.signed_value(&delta_cols)) {
            return false;
        }
        // An empty span marks a hidden point. No start position follows it in the blob, so the
        // record must end here or the next record's bytes would be misread.
        if (delta_lines == 0 && delta_cols == 0) {
            r->hidden = true;
            return true;
        }
        if (!seen_visible) {
            uint32_t line, col;
            if (!cursor.value(&line) || !cursor.value(&col))
                return false;
            // For example, a first record of 0, 0, 5, 10, 9 is IL offset 0 from 10:9 to 10:14. If
            // the next one holds an IL delta of 3, a line delta of 1, a column delta of -4 and
            // start deltas of +2 and 0, it is IL offset 3 from 12:9 to 13:5.
            if (!add_checked(0, line, &start_line) || !add_checked(0, col, &start_col))
                return false;
        } else {
            int32_t dline, dcol;
            if (!cursor.signed_value(&dline) || !cursor.signed_value(&dcol))
                return false;
            if (!add_checked(start_line, dline, &start_line) || !add_checked(start_col, dcol, &start_col))
                return false;
        }
        seen_visible = true;
        r->start_line = start_line;
        r->start_col = start_col;
        // The end is relative to this point's own start, so it can only be worked out once the
        // start has been updated.
        return add_checked(start_line, delta_lines, &r->end_line) && add_checked(start_col, delta_cols, &r->end_col);
    }
};

// A copy of the source file name of a Document row: from the cache when there is one, else
// decoded for this answer alone.
char *source_of(GHashTable *cache, VornImage *image, uint32_t docidx)
{
    // The cached record keeps its own string, so a copy is made. Either way the caller frees the
    // result.
    if (cache)
        return vorneg_strdup(get_docinfo(cache, image, docidx)->source_file);
    uint32_t name = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_DOCUMENT], static_cast<int>(docidx - 1),
                                                 VORN_DOCUMENT_NAME);
    return document_name(image, name);
}

// Value destructor of delta_doc_hashes: destroying the outer table destroys each inner cache, and
// with it that cache's documents.
void destroy_doc_cache(void *table)
{
    vorneg_g_hash_table_destroy(static_cast<GHashTable *>(table));
}

// The document cache of a handle for the given debug tables: the debug data's own for the
// image's debug data, else one per debug image of metadata updates, kept with the handle.
GHashTable *doc_cache(VornDebugHandle *handle, VornImage *image)
{
    // Each debug image numbers its documents from 1, so a cache shared between images would mix up
    // different files that have the same row number.
    if (handle->ppdb && handle->ppdb->image == image)
        return handle->ppdb->doc_hash;
    vorn_debugger_lock();
    // Creating the outer table, looking up and inserting all happen under one lock, so two threads
    // cannot end up with different caches for the same image.
    if (!handle->delta_doc_hashes)
        handle->delta_doc_hashes = vorneg_g_hash_table_new_full(nullptr, nullptr, nullptr, destroy_doc_cache);
    auto *cache = static_cast<GHashTable *>(vorneg_g_hash_table_lookup(handle->delta_doc_hashes, image));
    if (!cache) {
        cache = vorneg_g_hash_table_new_full(nullptr, nullptr, nullptr, doc_free);
        vorneg_g_hash_table_insert_replace(handle->delta_doc_hashes, image, cache, false);
    }
    vorn_debugger_unlock();
    return cache;
}

// The source location of an IL offset in the sequence points of one MethodDebugInformation
// row; document names come from the cache when one is given.
VornDebugSourceLocation *location_in(VornImage *image, GHashTable *cache, uint32_t row, uint32_t offset)
{
    // Row 0 stands for no method, and a row past the table has no debug information; both answer
    // NULL. A row whose points open but hold no record still yields a location, with zeros for its
    // numbers.
    if (!row || row > table_rows(image, VORN_TABLE_METHODBODY))
        return nullptr;
    SeqWalker walker;
    uint32_t docidx;
    if (!open_seq_points(image, row, &walker.cursor, &docidx))
        return nullptr;
    char *source = source_of(cache, image, docidx);
    // A document record applies to the points after it, so the switch is taken together
    // with the next point and not when a later point ends the walk.
    char *pending = nullptr;
    // The last point accepted so far, hidden or not; only its IL offset goes into the answer.
    SeqRecord taken{};
    SeqRecord r;
    int32_t line = 0, column = 0;
    bool first = true;
    while (walker.next(&r)) {
        if (r.is_document) {
            // A bad document index ends the walk, and the answer is built from the points accepted
            // before it.
            if (!valid_document(image, r.docidx))
                break;
            // Of two document records in a row only the later one counts, so the name waiting from
            // the earlier one is released.
            vorneg_g_free(pending);
            pending = source_of(cache, image, r.docidx);
            continue;
        }
        // Points come in ascending IL order, so the first one beyond the offset ends the search.
        // The very first point is accepted even when it lies beyond, so an offset before it still
        // gets a position.
        if (!first && r.il_offset > static_cast<int32_t>(offset))
            break;
        first = false;
        if (pending) {
            vorneg_g_free(source);
            source = pending;
            pending = nullptr;
        }
        taken = r;
        if (!r.hidden) {
            line = r.start_line;
            column = r.start_col;
        }
    }
    vorneg_g_free(pending);
    VornDebugSourceLocation *location = g_new0(VornDebugSourceLocation, 1);
    // Ownership of the name moves into the location. An empty name is freed instead, so callers
    // see NULL for an unknown file and never an empty string.
    if (*source)
        location->source_file = source;
    else
        vorneg_g_free(source);
    location->row = static_cast<uint32_t>(line);
    location->column = static_cast<uint32_t>(column);
    location->il_offset = static_cast<uint32_t>(taken.il_offset);
    return location;
}

// The Parent column is a coded index: the row sits above five tag bits that name the parent's
// table. Token 0x06000003 gives 3 << 5 = 96, and the caller then adds the tag.
uint32_t custom_debug_parent(uint32_t token)
{
    return vorn_metadata_token_index(token) << kHasCustomDebugInformationBits;
}

// Rows count from 0 here, unlike document and method rows. value_blob is written only when the
// kind matches.
bool row_has_kind(VornImage *image, uint32_t row, const uint8_t *guid, uint32_t *value_blob)
{
    uint32_t cols[VORN_CUSTOMDEBUGINFORMATION_SIZE] = {};
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_CUSTOMDEBUGINFORMATION], static_cast<int>(row), cols,
                             VORN_CUSTOMDEBUGINFORMATION_SIZE);
    const char *kind = vorn_metadata_guid_heap(image, cols[VORN_CUSTOMDEBUGINFORMATION_KIND]);
    if (!kind || !compare_guid(reinterpret_cast<const uint8_t *>(kind), guid))
        return false;
    *value_blob = cols[VORN_CUSTOMDEBUGINFORMATION_VALUE];
    return true;
}

uint32_t custom_debug_parent_of_row(VornImage *image, uint32_t row)
{
    return vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_CUSTOMDEBUGINFORMATION], static_cast<int>(row),
                                        VORN_CUSTOMDEBUGINFORMATION_PARENT);
}

} // namespace

bool compare_guid(const uint8_t *guid1, const uint8_t *guid2)
{
    return memcmp(guid1, guid2, 16) == 0;
}

// Answers true only when a usable CodeView entry was found, and only then are the guid, age,
// timestamp and path written. The embedded copy and the checksums are reported as they are met,
// whatever the final answer, so a caller must test the result before relying on any of them.
bool vorn_get_pe_debug_info_full(VornImage *image, uint8_t *out_guid, int32_t *out_age, int32_t *out_timestamp,
                                 uint8_t **ppdb_data, int32_t *ppdb_uncompressed_size, int32_t *ppdb_compressed_size,
                                 char **pdb_path, GPtrArray *pdb_checksum_hash_type, GPtrArray *pdb_checksum)
{
    if (!image || !image->image_info)
        return false;
    *ppdb_data = nullptr;
    const VornPEDirEntry &dir = image->image_info->cli_header.pe.pe_directories[VORN_PE_DIR_DEBUG];
    if (dir.size < kDebugEntrySize)
        return false;
    uint32_t offset = vorn_cli_rva_image_map(image, dir.rva);
    // The whole directory must lie inside the raw image; after this test the loop can read its
    // entries without checking each one.
    if (offset == 0xFFFFFFFFu || !fits(offset, dir.size, image->raw_data_len))
        return false;
    const uint8_t *entries = reinterpret_cast<const uint8_t *>(image->raw_data) + offset;
    bool found = false;
    CodeView cv{};
    for (uint32_t i = 0; i < dir.size / kDebugEntrySize; ++i) {
        DebugDirectoryEntry entry = read_entry(entries + i * kDebugEntrySize);
        const uint8_t *data = entry_data(image, entry);
        // An entry whose data lies outside the image is passed over, and the remaining entries are
        // still considered.
        if (!data)
            continue;
        if (entry.type == kDebugTypeChecksum && pdb_checksum_hash_type && pdb_checksum) {
            read_checksum(data, entry, pdb_checksum_hash_type, pdb_checksum);
        } else if (entry.type == kDebugTypeCodeView && entry.major == 0x100 && entry.minor == 0x504d) {
            if (read_codeview(data, entry, &cv, pdb_path != nullptr))
                found = true;
        } else if (entry.type == kDebugTypeEmbeddedPdb && static_cast<int16_t>(entry.major) >= 0x100 &&
                   entry.minor == 0x100) {
            // Four signature bytes and four of uncompressed size come before the deflate data, so
            // an entry of 108 bytes holds 100 compressed ones. The pointer handed out refers to
            // the raw image and must not be freed.
            if (entry.size >= 8 && memcmp(data, "MPDB", 4) == 0) {
                *ppdb_data = const_cast<uint8_t *>(data + 8);
                *ppdb_uncompressed_size = static_cast<int32_t>(read_u32(data + 4));
                *ppdb_compressed_size = static_cast<int32_t>(entry.size - 8);
            }
        }
    }
    if (found) {
        memcpy(out_guid, cv.guid, 16);
        *out_age = cv.age;
        *out_timestamp = cv.timestamp;
        // The path copy now belongs to the caller. When no path was asked for, read_codeview made
        // no copy.
        if (pdb_path)
            *pdb_path = cv.path;
    } else {
        vorneg_g_free(cv.path);
    }
    return found;
}

// Tries its sources in a fixed order: debug tables in the image itself, an embedded copy, the
// caller's raw contents, then the file beside the assembly. The first one present decides, and if
// it turns out unusable the answer is NULL without trying the next. The caller ends the result
// with vorn_ppdb_close.
VornPPDBFile *vorn_ppdb_load_file(VornImage *image, const uint8_t *raw_contents, int32_t size)
{
    VornPPDBFile *ppdb = nullptr;
    if (table_rows(image, VORN_TABLE_DOCUMENT)) {
        // Here the image serves as its own debug data. The extra reference balances the
        // vorn_image_close in vorn_ppdb_close, which would otherwise take away a reference owned
        // by someone else.
        vorn_image_addref(image);
        ppdb = ppdb_new(image, true);
    } else {
        uint8_t guid[16];
        int32_t age, timestamp, uncompressed = 0, compressed = 0;
        uint8_t *embedded = nullptr;
        // The directory is needed even when the caller supplies raw contents, because it holds the
        // guid and timestamp the debug data is checked against.
        if (!vorn_get_pe_debug_info_full(image, guid, &age, &timestamp, &embedded, &uncompressed, &compressed, nullptr,
                                         nullptr, nullptr)) {
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "Image '%s' has no debug directory.", image->name);
            return nullptr;
        }
        uint8_t *inflated = nullptr;
        bool is_embedded = false;
        if (embedded) {
            inflated = inflate_embedded(embedded, uncompressed, compressed);
            if (!inflated)
                return nullptr;
            // The embedded copy takes the place of whatever the caller passed in.
            raw_contents = inflated;
            size = uncompressed;
            is_embedded = true;
        }
        VornImage *pdb = nullptr;
        VornImageOpenStatus status;
        if (raw_contents) {
            // Contents without the metadata signature leave pdb NULL; the file beside the assembly
            // is not tried in that case.
            if (size >= 5 && memcmp(raw_contents, "BSJB", 4) == 0)
                pdb = vorn_image_open_from_data_internal(image->alc, reinterpret_cast<char *>(const_cast<uint8_t *>(raw_contents)),
                                                         static_cast<uint32_t>(size), true, &status, true, nullptr,
                                                         nullptr);
        } else {
            char *path = pdb_path_for(image->name ? image->name : "");
            pdb = vorn_image_open_metadata_only(image->alc, path, &status);
            vorneg_g_free(path);
        }
        // The inflated buffer goes away as soon as the image is open, so the open call has to give
        // the image bytes of its own.
        vorneg_g_free(inflated);
        if (!pdb)
            return nullptr;
        // Debug data from another build would map IL offsets to wrong lines, so the id is compared
        // for every source that was opened here, the embedded copy included.
        if (!pdb_matches(pdb, guid, timestamp)) {
            g_warning("Symbol file %s doesn't match image %s", pdb->name, image->name);
            vorn_image_close(pdb);
            return nullptr;
        }
        ppdb = ppdb_new(pdb, is_embedded);
    }
    // Both tables own their values: documents go through doc_free, method records through a plain
    // free. Keys are row numbers and method pointers and are not owned.
    ppdb->doc_hash = vorneg_g_hash_table_new_full(nullptr, nullptr, nullptr, doc_free);
    ppdb->method_hash = vorneg_g_hash_table_new_full(nullptr, nullptr, nullptr, vorneg_g_free);
    return ppdb;
}

// Destroying the tables also frees every method and document record that was handed out, so no
// such pointer may be used afterwards. The image can be closed first because the destructors do
// not touch its heaps.
void vorn_ppdb_close(VornPPDBFile *ppdb)
{
    vorn_image_close(ppdb->image);
    vorneg_g_hash_table_destroy(ppdb->doc_hash);
    vorneg_g_hash_table_destroy(ppdb->method_hash);
    vorneg_g_free(ppdb);
}

// Answers a record owned by the debug data, made on first request and the same for each later one.
// A non-NULL answer does not mean the method has sequence points, only that its image has debug
// data.
VornDebugMethodInfo *vorn_ppdb_lookup_method(VornDebugHandle *handle, VornMethod *method)
{
    if (!handle->ppdb || m_class_get_image(method->klass) != handle->image)
        return nullptr;
    VornPPDBFile *ppdb = handle->ppdb;
    // Lookup and insertion share one lock, so two threads asking for the same method get the same
    // record.
    vorn_debugger_lock();
    VornDebugMethodInfo *minfo = static_cast<VornDebugMethodInfo *>(vorneg_g_hash_table_lookup(ppdb->method_hash, method));
    if (!minfo) {
        minfo = g_new0(VornDebugMethodInfo, 1);
        minfo->method = method;
        minfo->handle = handle;
        vorneg_g_hash_table_insert_replace(ppdb->method_hash, method, minfo, false);
    }
    vorn_debugger_unlock();
    return minfo;
}

// The handle must have debug data, which holds for records that came from vorn_ppdb_lookup_method.
// The caller frees the location.
VornDebugSourceLocation *vorn_ppdb_lookup_location(VornDebugMethodInfo *minfo, uint32_t offset)
{
    VornPPDBFile *ppdb = minfo->handle->ppdb;
    return location_in(ppdb->image, ppdb->doc_hash, method_row(minfo->method), offset);
}

// For a metadata update: idx is a row in the update's own debug tables, not one taken from a
// method token. No handle is at hand to keep a cache, so names are decoded on each call.
VornDebugSourceLocation *vorn_ppdb_lookup_location_enc(void *updated_debug_info, uint32_t idx, uint32_t offset)
{
    return location_in(static_cast<VornImage *>(updated_debug_info), nullptr, idx, offset);
}

// Finds a document by pointer identity and appends it if new, so the list holds each document
// once, in order of first appearance.
static int index_of_document(GPtrArray *list, VornDebugSourceInfo *info)
{
    for (uint32_t i = 0; i < list->len; ++i) {
        if (list->pdata[i] == info)
            return static_cast<int>(i);
    }
    vorneg_g_ptr_array_add(list, info);
    return static_cast<int>(list->len - 1);
}

namespace {

// The visible sequence points of one MethodDebugInformation row with their documents; the
// count, 0 without points, or -1 when the row is 0 or the debug tables have no such rows.
int seq_points_in(VornImage *image, GHashTable *cache, uint32_t row, char **source_file,
                  GPtrArray **source_file_list, int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points)
{
    // The outputs are reset before any early return, so the caller finds defined values on failure
    // too. The file list is allocated even then and has to be freed by the caller.
    if (source_file)
        *source_file = nullptr;
    if (source_file_list)
        *source_file_list = vorneg_g_ptr_array_new();
    if (source_files)
        *source_files = nullptr;
    if (seq_points)
        *seq_points = nullptr;
    if (n_seq_points)
        *n_seq_points = 0;
    uint32_t rows = table_rows(image, VORN_TABLE_METHODBODY);
    // The -1 lets a caller tell that there are no debug tables to consult from a method that
    // merely has no points, which answers 0.
    if (!row || !rows)
        return -1;
    if (row > rows) // malformed debug data: no points rather than a fatal error
        return 0;
    SeqWalker walker;
    uint32_t docidx;
    if (!open_seq_points(image, row, &walker.cursor, &docidx))
        return 0;
    GPtrArray *documents = vorneg_g_ptr_array_new();
    VornDebugSourceInfo *doc = get_docinfo(cache, image, docidx);
    // The starting document always takes index 0, even if no visible point turns out to lie in it.
    int current = index_of_document(documents, doc);
    if (source_file)
        *source_file = vorneg_strdup(doc->source_file);
    GArray *points = vorneg_g_array_new(false, false, sizeof(VornSymSeqPoint));
    GArray *indexes = vorneg_g_array_new(false, false, sizeof(int));
    SeqRecord r;
    while (walker.next(&r)) {
        if (r.is_document) {
            if (!valid_document(image, r.docidx))
                break;
            current = index_of_document(documents, get_docinfo(cache, image, r.docidx));
            continue;
        }
        // Hidden points are left out of the arrays and the count, but the walker has still added
        // their IL delta to its running offset.
        if (r.hidden)
            continue;
        VornSymSeqPoint sp{r.il_offset, r.start_line, r.start_col, r.end_line, r.end_col};
        g_array_append_val(points, sp);
        // One index for each point, kept parallel to points. With points in A, A, B and A again,
        // starting from document A, the indexes are 0, 0, 1, 0.
        g_array_append_val(indexes, current);
    }
    int count = static_cast<int>(points->len);
    if (n_seq_points) {
        // A count without the array it describes is a caller's mistake, so n_seq_points may be
        // asked for only together with seq_points.
        g_assert(seq_points);
        *n_seq_points = count;
    }
    if (seq_points)
        *seq_points = static_cast<VornSymSeqPoint *>(vorneg_g_memdup(points->data, points->len * sizeof(VornSymSeqPoint)));
    if (source_files)
        *source_files = static_cast<int *>(vorneg_g_memdup(indexes->data, indexes->len * sizeof(int)));
    if (source_file_list) {
        // The list receives the cached records themselves. The caller frees only the array; the
        // records stay with the document cache.
        for (uint32_t i = 0; i < documents->len; ++i)
            vorneg_g_ptr_array_add(*source_file_list, documents->pdata[i]);
    }
    vorneg_g_ptr_array_free(documents, true);
    vorneg_g_array_free(points, true);
    vorneg_g_array_free(indexes, true);
    return count;
}

} // namespace

// Passes on the result of seq_points_in, including the -1 for missing debug tables.
int vorn_ppdb_get_seq_points(VornDebugMethodInfo *minfo, char **source_file, GPtrArray **source_file_list,
                             int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points)
{
    VornPPDBFile *ppdb = minfo->handle->ppdb;
    return seq_points_in(ppdb->image, ppdb->doc_hash, method_row(minfo->method), source_file, source_file_list,
                         source_files, seq_points, n_seq_points);
}

bool vorn_ppdb_get_seq_points_enc(VornDebugMethodInfo *minfo, void *updated_debug_info, uint32_t idx,
                                  char **source_file, GPtrArray **source_file_list, int **source_files,
                                  VornSymSeqPoint **seq_points, int *n_seq_points)
{
    // The handle's cache is used here, unlike in the location query, because the file list handed
    // out points to document records that must outlive the call.
    auto *image = static_cast<VornImage *>(updated_debug_info);
    return seq_points_in(image, doc_cache(minfo->handle, image), idx, source_file, source_file_list, source_files,
                         seq_points, n_seq_points) >= 0;
}

// Answers the blob with its length prefix still in front, or NULL if no row of that parent has the
// kind. parent_type is the tag that goes into the low five bits of the key.
const char *lookup_custom_debug_information(VornImage *image, uint32_t token, uint32_t parent_type,
                                            const uint8_t *guid)
{
    uint32_t rows = table_rows(image, VORN_TABLE_CUSTOMDEBUGINFORMATION);
    if (!rows)
        return nullptr;
    uint32_t key = custom_debug_parent(token) | parent_type;
    // Rows are sorted by parent: find the first of the run, then walk it.
    uint32_t lo = 0, hi = rows;
    // Finds the first row whose parent is not below the key. For parents 32, 96, 96, 128 and key
    // 96 the bounds go 0..4, 0..2, 0..1 and end at 1, so rows 1 and 2 are then tested. It depends
    // on the table being sorted.
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (custom_debug_parent_of_row(image, mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // One parent may have several rows, one for each kind of information, so the whole run is
    // searched for the guid.
    for (uint32_t row = lo; row < rows && custom_debug_parent_of_row(image, row) == key; ++row) {
        uint32_t value;
        if (row_has_kind(image, row, guid, &value))
            return vorn_metadata_blob_heap_null_ok(image, value);
    }
    return nullptr;
}

// Decodes one fixed header number and then entries up to the end of the blob. The caller owns the
// result and its arrays; NULL means the method has no such record or a malformed one.
VornDebugMethodAsyncInfo *vorn_ppdb_lookup_method_async_debug_info(VornDebugMethodInfo *minfo)
{
    VornImage *image = minfo->handle->ppdb->image;
    const char *blob = lookup_custom_debug_information(image, minfo->method->token, 0, kAsyncMethodInfoGuid);
    if (!blob)
        return nullptr;
    const char *data;
    uint32_t length = vorn_metadata_decode_blob_size(blob, &data);
    // The blob came from the checked heap accessor, so its extent lies inside the heap.
    Cursor cursor{data, data + length};
    uint32_t catch_handler;
    if (!cursor.u32(&catch_handler))
        return nullptr;
    // The last field of an entry has a variable width, so the number of awaits is unknown until
    // the blob has been read; triples are collected here first. A blob of 22 bytes holds 4 for the
    // header and, with one-byte last fields, two entries of 9.
    GArray *entries = vorneg_g_array_new(false, false, sizeof(int32_t) * 3);
    while (!cursor.at_end()) {
        uint32_t yield_offset, resume_offset, move_next;
        if (!cursor.u32(&yield_offset) || !cursor.u32(&resume_offset) || !cursor.value(&move_next)) {
            vorneg_g_array_free(entries, true);
            return nullptr; // entries must fill the blob exactly
        }
        int32_t entry[3] = {static_cast<int32_t>(yield_offset), static_cast<int32_t>(resume_offset),
                            static_cast<int32_t>(move_next)};
        vorneg_g_array_append_vals(entries, entry, 1);
    }
    VornDebugMethodAsyncInfo *info = g_new0(VornDebugMethodAsyncInfo, 1);
    info->catch_handler_offset = static_cast<int32_t>(catch_handler);
    info->num_awaits = static_cast<int32_t>(entries->len);
    // Without awaits the three arrays stay NULL, so readers must go by num_awaits.
    if (info->num_awaits) {
        info->yield_offsets = g_new0(int32_t, info->num_awaits);
        info->resume_offsets = g_new0(int32_t, info->num_awaits);
        info->move_next_method_token = g_new0(int32_t, info->num_awaits);
        for (int32_t i = 0; i < info->num_awaits; ++i) {
            // Each element is three consecutive integers, so await i begins at 3 * i; the triples
            // are split into three parallel arrays.
            const int32_t *entry = reinterpret_cast<const int32_t *>(entries->data) + 3 * i;
            info->yield_offsets[i] = entry[0];
            info->resume_offsets[i] = entry[1];
            info->move_next_method_token[i] = entry[2];
        }
    }
    vorneg_g_array_free(entries, true);
    return info;
}
