// The portable debug-information reader: finds an assembly's debug data through its PE debug
// directory (embedded and deflate-compressed, beside the image, or handed in as bytes), opens
// it as a metadata-only image, checks that it belongs to the assembly, and answers the debug
// registry's questions: source locations, sequence points with their documents and async
// stepping data. All of it is untrusted input: directory entries, their data, the embedded
// stream's declared size (bounded before anything is allocated) and every blob are checked,
// and malformed data yields no answer, never a fatal error.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "eglib/gptrarray.h"

struct VornDebugHandle;
struct VornDebugMethodInfo;
struct VornDebugSourceLocation;
struct VornImage;
struct VornMethod;

struct VornPPDBFile {
    VornImage *image;     // the image holding the debug tables; one reference held
    GHashTable *doc_hash; // Document row -> VornDebugSourceInfo
    GHashTable *method_hash; // VornMethod -> VornDebugMethodInfo
    bool is_embedded;
};

struct VornDebugSourceInfo {
    char *source_file;
    uint8_t *guid;
    const uint8_t *hash; // the Document row's Hash blob, at its compressed length
};

struct VornSymSeqPoint {
    int32_t il_offset;
    int32_t line;
    int32_t column;
    int32_t end_line;
    int32_t end_column;
};

struct VornDebugMethodAsyncInfo {
    int32_t catch_handler_offset; // as stored: 0 for none, else offset + 1
    int32_t num_awaits;
    int32_t *yield_offsets;
    int32_t *resume_offsets;
    int32_t *move_next_method_token;
};

// The largest uncompressed size an embedded debug blob may declare; larger ones are refused
// before anything is allocated.
constexpr uint32_t VORN_PPDB_MAX_EMBEDDED_SIZE = 256u * 1024 * 1024;

// Reads the PE debug directory: true when a CodeView "RSDS" entry was found. Checksum entries
// add their algorithm name and checksum bytes (pointers into the image) to the two lists when
// both are given; an embedded entry sets the data pointer (into the image) and both sizes.
bool vorn_get_pe_debug_info_full(VornImage *image, uint8_t *out_guid, int32_t *out_age, int32_t *out_timestamp,
                                 uint8_t **ppdb_data, int32_t *ppdb_uncompressed_size, int32_t *ppdb_compressed_size,
                                 char **pdb_path, GPtrArray *pdb_checksum_hash_type, GPtrArray *pdb_checksum);
VornPPDBFile *vorn_ppdb_load_file(VornImage *image, const uint8_t *raw_contents, int32_t size);
void vorn_ppdb_close(VornPPDBFile *ppdb);
VornDebugMethodInfo *vorn_ppdb_lookup_method(VornDebugHandle *handle, VornMethod *method);
VornDebugSourceLocation *vorn_ppdb_lookup_location(VornDebugMethodInfo *minfo, uint32_t offset);
int vorn_ppdb_get_seq_points(VornDebugMethodInfo *minfo, char **source_file, GPtrArray **source_file_list,
                             int **source_files, VornSymSeqPoint **seq_points, int *n_seq_points);
// The forms for a method changed by a metadata update: the update's debug information of the
// method (what the hot-reload component answers for it) is the metadata image of the update's
// debug tables, and idx is the method's row in them. The sequence-point form answers true when
// that information yielded a count of 0 or more.
VornDebugSourceLocation *vorn_ppdb_lookup_location_enc(void *updated_debug_info, uint32_t idx, uint32_t offset);
bool vorn_ppdb_get_seq_points_enc(VornDebugMethodInfo *minfo, void *updated_debug_info, uint32_t idx,
                                  char **source_file, GPtrArray **source_file_list, int **source_files,
                                  VornSymSeqPoint **seq_points, int *n_seq_points);
VornDebugMethodAsyncInfo *vorn_ppdb_lookup_method_async_debug_info(VornDebugMethodInfo *minfo);
// The Value blob of the method's CustomDebugInformation row of the given kind, or NULL.
const char *lookup_custom_debug_information(VornImage *image, uint32_t token, uint32_t parent_type,
                                            const uint8_t *guid);
bool compare_guid(const uint8_t *guid1, const uint8_t *guid2);
