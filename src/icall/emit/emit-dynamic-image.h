// The image record behind each emitted module: growable byte streams, metadata tables held as
// rows of 32-bit values, a blob cache that stores each blob once, and the token table that maps
// tokens to the managed objects they stand for. Invariant: VornDynamicImage starts with its
// VornImage, so a dynamic image goes wherever an image does, and the image's dynamic flag tells
// the rest of the engine to resolve its tokens through the token table.
#pragma once

#include <cstdint>

#include "eglib/glib.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/diagnostics/vorn-error.h"

struct VornGHashTable;
struct VornMethodSignature;
struct VornType;
struct VornObject;
struct VornGenericContext;

struct VornDynamicStream {
    GHashTable *interned; // string to offset; only the string heap has one
    uint8_t *data;
    uint32_t capacity;
    uint32_t length; // bytes used; the offset of the next item
};

// The streams in their order.
enum VornDynamicStreamIndex : uint32_t {
    VORN_DYN_STREAM_STRINGS = 0,
    VORN_DYN_STREAM_CODE = 1,
    VORN_DYN_STREAM_US = 3,
    VORN_DYN_STREAM_BLOB = 4,
    VORN_DYN_STREAM_COUNT = 7,
};

constexpr uint32_t VORN_DYN_TABLE_COUNT = 56;
// Columns per table, indexed by the table number.
extern const uint8_t vorn_dynamic_table_sizes[VORN_DYN_TABLE_COUNT];

struct VornDynamicImage {
    VornImage image;
    uint32_t cli_header_pos;
    uint32_t import_address_table_pos;
    uint32_t import_directory_pos;
    uint32_t import_lookup_table_pos;
    uint32_t import_name_pos;
    GHashTable *typespec_cache;
    GHashTable *typeref_cache;
    GHashTable *handle_to_token;
    // The objects emitted tokens stand for. Its own lock, never the image's: a store may take the
    // collector's lock (the table is a root), and a thread blocked on the image's lock cannot
    // be stopped for that collection.
    VornGHashTable *tokens;
    VornCoopMutex tokens_lock;
    VornGHashTable *generic_definitions;
    GHashTable *blob_cache;
    GList *array_methods;
    GHashTable *method_aux_table;
    GHashTable *vararg_signatures;
    uint32_t initial_image;
    uint32_t pe_kind;
    uint32_t machine;
    VornDynamicStream streams[VORN_DYN_STREAM_COUNT];
    VornDynamicTable tables[VORN_DYN_TABLE_COUNT];
    VornClass *wrappers_type;
};
static_assert(offsetof(VornDynamicImage, image) == 0, "a dynamic image is used wherever an image is");

// A method of an array class that emitted IL names (GetArrayMethod), kept in the image's
// array_methods list, most recent first; the record owns its heap signature and name.
struct VornDynArrayMethod {
    VornType *parent;
    VornMethodSignature *sig;
    char *name;
    uint32_t token;
};

// Frees a record with its signature and name.
void vorn_sre_array_method_free(VornDynArrayMethod *record);

// What registration does with an entry already held for the token.
enum VornDynamicImageTokenMode : int32_t {
    VORN_DYN_IMAGE_TOK_NEW = 0,
    VORN_DYN_IMAGE_TOK_SAME_OK = 1,
    VORN_DYN_IMAGE_TOK_REPLACE = 2,
};

void vorn_dynamic_images_init(void);
// The new registered image of the assembly; both names are taken over.
VornDynamicImage *vorn_dynamic_image_create(VornAssembly *assembly, char *assembly_name, char *module_name);

void vorn_dynstream_init(VornDynamicStream *stream);
uint32_t vorn_dynstream_insert_string(VornDynamicStream *stream, const char *str);
uint32_t vorn_dynstream_add_data(VornDynamicStream *stream, const void *data, uint32_t len);
uint32_t vorn_dynstream_add_zero(VornDynamicStream *stream, uint32_t len);
void vorn_dynstream_data_align(VornDynamicStream *stream);

// The blob-stream offset of b1 followed by b2 (a compressed length and its content), stored once.
uint32_t vorn_dynamic_image_add_to_blob_cached(VornDynamicImage *image, const void *b1, uint32_t s1,
                                               const void *b2, uint32_t s2);
uint32_t vorn_blob_entry_hash(const void *key);
bool vorn_blob_entry_equal(const void *a, const void *b);

void vorn_dynimage_alloc_table(VornDynamicTable *table, uint32_t nrows);
// Takes the table's next row and returns its index; its columns are the values from there on.
uint32_t vorn_dynimage_take_row(VornDynamicTable *table);
uint32_t *vorn_dynimage_row(VornDynamicTable *table, uint32_t index);

void vorn_dynamic_image_register_token(VornDynamicImage *image, uint32_t token, VornObject **obj,
                                       VornDynamicImageTokenMode how_collide);
VornObject *vorn_dynamic_image_get_registered_token(VornDynamicImage *image, uint32_t token);

// The type system's calls into dynamic images: frees the dynamic parts of an image built here
// (first close step), then the record itself (second step); resolves a token of a dynamic image
// (a missing token with valid_token set is fatal).
struct VornDynamicImage;
struct VornGenericContext;
void vorn_dynamic_image_free(VornDynamicImage *image);
void vorn_dynamic_image_free_image(VornDynamicImage *image);
// The auxiliary record of a method built into the dynamic image, or null (also for any other
// image); records are written under the loader lock, which the lookup takes.
struct VornMethod;
struct VornMethodAuxInfo;
VornMethodAuxInfo *vorn_dynamic_image_method_aux(VornImage *image, VornMethod *method);
void *vorn_reflection_lookup_dynamic_token(VornImage *image, uint32_t token, bool valid_token,
                                           VornClass **handle_class, VornGenericContext *context, VornError *error);
