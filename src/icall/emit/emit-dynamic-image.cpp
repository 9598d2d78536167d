// Dynamic images (see emit-dynamic-image.h). Streams grow geometrically from 4096 bytes and
// tables from 16 rows; every string and blob is stored once. The token table's values are
// collector roots, so every registered object lives as long as its image.
#include "icall/emit/emit-dynamic-image.h"

#include <cstring>

#include "icall/emit/emit-tokens.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-aux.h"
#include "metadata/image/image.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/type-equality.h"
#include "utils/locks/vorn-coop-sync.h"
#include "vm/tables/gc-hash-table.h"

// Holds the metadata of a module while it is being emitted. vorn_dynamic_image_create sets up the
// streams, tables and caches and lists the image globally; emitting code then appends to streams,
// takes table rows and registers objects under tokens, which vorn_reflection_lookup_dynamic_token
// later resolves. Positions are handed out as offsets or row numbers, because growth can move the
// storage beneath them. Teardown has two steps: vorn_dynamic_image_free releases the contents and
// vorn_dynamic_image_free_image then releases the structure. The array below gives the number of
// columns for the table at the same index.
const uint8_t vorn_dynamic_table_sizes[VORN_DYN_TABLE_COUNT] = {
    5, 3, 6, 0, 3, 0, 6, 0, 3, 2, 3, 4, 3, 2, 3, 3, 2, 1, 2, 0, 3, 2, 0, 3, 3, 3, 1, 1,
    4, 2, 0, 0, 9, 1, 3, 9, 2, 4, 3, 5, 4, 2, 4, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

namespace {

constexpr uint32_t STREAM_INITIAL_CAPACITY = 4096;
constexpr uint32_t TABLE_INITIAL_ROWS = 16;

// Guards the list of images, including its creation on first use. The list holds plain pointers
// and does not own the images.
vorn_mutex_t dynamic_images_mutex;
GPtrArray *dynamic_images;

// Grows the stream so that size more bytes fit. Sizes past 2 GiB are beyond any module.
void make_room(VornDynamicStream *stream, uint32_t size)
{
    // Added in 64 bits, so a length and size near the 32-bit limit cannot wrap round and pass the
    // checks.
    uint64_t needed = static_cast<uint64_t>(stream->length) + size;
    if (needed > INT32_MAX)
        g_error("%s", "An emitted module's stream has grown past 2 GiB");
    if (needed <= stream->capacity)
        return;
    uint64_t capacity = stream->capacity;
    // Starts from 4096 for a stream without storage and doubles after that: length 4090 plus 10
    // bytes needs 4100, so 4096 becomes 8192. As needed stays below 2^31, the result is at most
    // 2^31 and fits the 32-bit field.
    while (capacity <= needed)
        capacity = capacity < STREAM_INITIAL_CAPACITY ? STREAM_INITIAL_CAPACITY : capacity * 2;
    stream->capacity = static_cast<uint32_t>(capacity);
    stream->data = static_cast<uint8_t *>(vorneg_realloc(stream->data, stream->capacity));
}

void stream_reset(VornDynamicStream *stream)
{
    // Only a stream set up by vorn_dynstream_init has this table; the table frees its own copies
    // of the strings.
    if (stream->interned)
        vorneg_g_hash_table_destroy(stream->interned);
    vorneg_g_free(stream->data);
    *stream = VornDynamicStream{};
}

void free_blob_cache_entry(void *key) { vorneg_g_free(key); }

// The PE import pieces laid down at the start of the code stream.
void add_pe_pieces(VornDynamicImage *image)
{
    static const uint8_t entrycode[16] = {0xFF, 0x25};
    VornDynamicStream *code = &image->streams[VORN_DYN_STREAM_CODE];
    vorn_dynstream_add_data(code, entrycode, sizeof entrycode);
    image->import_address_table_pos = vorn_dynstream_add_zero(code, 8);
    image->import_directory_pos = vorn_dynstream_add_zero(code, 40);
    // Two zero bytes go directly before the function name, since an import name entry begins with
    // a 16-bit hint.
    image->import_name_pos = vorn_dynstream_add_zero(code, 2);
    // The length 12 includes the terminating zero of the eleven characters, here and in the next
    // line.
    vorn_dynstream_add_data(code, "_CorExeMain", 12);
    vorn_dynstream_add_data(code, "mscoree.dll", 12);
    image->import_lookup_table_pos = vorn_dynstream_add_zero(code, 8);
    vorn_dynstream_data_align(code);
    image->cli_header_pos = vorn_dynstream_add_zero(code, 136);
}

uint32_t type_hash(const void *type) { return vorn_metadata_type_hash(static_cast<VornType *>(const_cast<void *>(type))); }
bool type_equal(const void *a, const void *b)
{
    return vorn_metadata_type_equal(static_cast<VornType *>(const_cast<void *>(a)),
                                    static_cast<VornType *>(const_cast<void *>(b)));
}

void create_tables(VornDynamicImage *image)
{
    // Without hash and equality functions the tables compare keys by pointer or number, as these
    // keys are handles, methods and tokens.
    image->handle_to_token = vorneg_g_hash_table_new(nullptr, nullptr);
    image->method_aux_table = vorneg_g_hash_table_new(nullptr, nullptr);
    image->vararg_signatures = vorneg_g_hash_table_new(nullptr, nullptr);
    vorn_coop_mutex_init(&image->tokens_lock);
    // The values are managed objects, so the table must be one the collector knows; a plain table
    // would neither keep them alive nor follow them when they move.
    image->tokens = vorn_g_hash_table_new_type_internal(nullptr, nullptr, VORN_HASH_VALUE_GC,
                                                        VORN_ROOT_SOURCE_REFLECTION_TYPE, image,
                                                        "Reflection Dynamic Image Token Table");
    image->generic_definitions = vorn_g_hash_table_new_type_internal(
        nullptr, nullptr, VORN_HASH_VALUE_GC, VORN_ROOT_SOURCE_REFLECTION_TYPE, image,
        "Reflection Dynamic Image Generic Definition Table");
    // Keyed by type equality and not by address, so two separate descriptions of one type share an
    // entry.
    image->typespec_cache = vorneg_g_hash_table_new(type_hash, type_equal);
    image->typeref_cache = vorneg_g_hash_table_new(type_hash, type_equal);
    // Created without a function to free keys, though the keys are heap copies;
    // vorn_dynamic_image_free therefore walks the table itself.
    image->blob_cache = vorneg_g_hash_table_new(vorn_blob_entry_hash, vorn_blob_entry_equal);
}

// The compressed length at the start of a cache key and where its content starts.
uint32_t blob_key_length(const void *key, const char **content)
{
    return vorn_metadata_decode_blob_size(static_cast<const char *>(key), content);
}

// Holds the token lock for a scope, so each way out of the function, early returns included,
// releases it.
struct TokensLock {
    explicit TokensLock(VornDynamicImage *image) : image(image) { vorn_coop_mutex_lock(&image->tokens_lock); }
    ~TokensLock() { vorn_coop_mutex_unlock(&image->tokens_lock); }
    VornDynamicImage *image;
};

} // namespace

// Must run before the first image is created or freed, as both take this mutex.
void vorn_dynamic_images_init(void) { vorn_os_mutex_init(&dynamic_images_mutex); }

void vorn_dynstream_init(VornDynamicStream *stream)
{
    stream->capacity = STREAM_INITIAL_CAPACITY;
    stream->data = static_cast<uint8_t *>(vorneg_malloc0(stream->capacity));
    stream->length = 0;
    // The table owns its keys and frees them when it is destroyed; the values are offsets and need
    // no freeing.
    stream->interned = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, nullptr);
    // Puts a single zero byte at offset 0, so offset 0 stands for the empty string from the start.
    vorn_dynstream_insert_string(stream, "");
}

uint32_t vorn_dynstream_insert_string(VornDynamicStream *stream, const char *str)
{
    void *found = nullptr;
    // The extended lookup reports presence separately from the value. That matters because the
    // empty string has offset 0, which a plain lookup could not tell from a missing entry.
    if (stream->interned && vorneg_g_hash_table_lookup_extended(stream->interned, str, nullptr, &found))
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(found));
    uint32_t len = static_cast<uint32_t>(strlen(str)) + 1;
    make_room(stream, len);
    uint32_t offset = stream->length;
    // The key is a copy, because the caller's string may not last and the stream's own bytes can
    // move. After the empty string, Foo is stored at offset 1 and the length becomes 5; a second
    // Foo returns 1 again.
    if (stream->interned)
        vorneg_g_hash_table_insert_replace(stream->interned, vorneg_strdup(str),
                                           reinterpret_cast<void *>(static_cast<uintptr_t>(offset)), false);
    memcpy(stream->data + offset, str, len);
    stream->length += len;
    return offset;
}

uint32_t vorn_dynstream_add_data(VornDynamicStream *stream, const void *data, uint32_t len)
{
    make_room(stream, len);
    uint32_t offset = stream->length;
    // With a length of 0 the data pointer may be null, and the call just returns the current end
    // of the stream.
    if (len)
        memcpy(stream->data + offset, data, len);
    stream->length += len;
    return offset;
}

// Reserves space for later patching: the caller keeps the returned offset and fills in the zeros
// once the values are known.
uint32_t vorn_dynstream_add_zero(VornDynamicStream *stream, uint32_t len)
{
    make_room(stream, len);
    uint32_t offset = stream->length;
    if (len) // an empty stream has no data yet
        memset(stream->data + offset, 0, len);
    stream->length += len;
    return offset;
}

void vorn_dynstream_data_align(VornDynamicStream *stream)
{
    // From a length of 98 two zero bytes bring it to 100; a length already divisible by 4 stays as
    // it is.
    if (stream->length % 4)
        vorn_dynstream_add_zero(stream, 4 - stream->length % 4);
}

uint32_t vorn_blob_entry_hash(const void *key)
{
    const char *content;
    uint32_t len = blob_key_length(key, &content);
    // An empty blob has no first byte to start the hash from.
    if (len == 0)
        return 0;
    uint32_t h = static_cast<uint32_t>(static_cast<int8_t>(content[0]));
    // Runs over the decoded length, so zero bytes inside a blob count like others. The length
    // prefix itself is left out, and the 32-bit arithmetic is meant to wrap.
    for (uint32_t i = 1; i < len; i++)
        h = h * 31 + static_cast<uint32_t>(static_cast<int8_t>(content[i]));
    return h;
}

bool vorn_blob_entry_equal(const void *a, const void *b)
{
    const char *content_a;
    const char *content_b;
    uint32_t len_a = blob_key_length(a, &content_a);
    uint32_t len_b = blob_key_length(b, &content_b);
    // The lengths are compared first, so memcmp stays within both contents.
    return len_a == len_b && memcmp(content_a, content_b, len_a) == 0;
}

uint32_t vorn_dynamic_image_add_to_blob_cached(VornDynamicImage *image, const void *b1, uint32_t s1,
                                               const void *b2, uint32_t s2)
{
    // The key must be one piece, but the blob may come in two, such as a length prefix and its
    // content. Joined, they must begin with a compressed length that matches the bytes behind it,
    // because the hash and equality functions read the key by that length.
    auto *copy = static_cast<uint8_t *>(vorneg_malloc(s1 + s2 ? s1 + s2 : 1));
    memcpy(copy, b1, s1);
    if (s2)
        memcpy(copy + s1, b2, s2);
    void *found = nullptr;
    if (vorneg_g_hash_table_lookup_extended(image->blob_cache, copy, nullptr, &found)) {
        // On a hit the joined copy is surplus; on a miss the cache takes it over as its key.
        vorneg_g_free(copy);
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(found));
    }
    VornDynamicStream *blob = &image->streams[VORN_DYN_STREAM_BLOB];
    // The second piece must follow at once, so that the offset of the first addresses the whole
    // blob.
    uint32_t offset = vorn_dynstream_add_data(blob, b1, s1);
    vorn_dynstream_add_data(blob, b2, s2);
    vorneg_g_hash_table_insert_replace(image->blob_cache, copy, reinterpret_cast<void *>(static_cast<uintptr_t>(offset)),
                                       false);
    return offset;
}

// Sets the row count to nrows and makes room for it. Rows gained by growth hold arbitrary values
// until written; vorn_dynimage_take_row clears the one it returns.
void vorn_dynimage_alloc_table(VornDynamicTable *table, uint32_t nrows)
{
    g_assert(table->columns);
    table->rows = nrows;
    // Rows are numbered from 1 and slot 0 stays unused, hence the extra one. The test is strict,
    // so one more slot remains: with 16 slots, 14 rows fit, and 15 rows double the capacity to 32.
    if (nrows + 1 < table->capacity_rows)
        return;
    uint64_t capacity = table->capacity_rows;
    while (nrows + 1 >= capacity)
        capacity = capacity ? capacity * 2 : TABLE_INITIAL_ROWS;
    // Keeps the size of the table in bytes within 32 bits; the product is taken in 64 bits so that
    // it cannot wrap first.
    if (capacity * table->columns > UINT32_MAX / sizeof(uint32_t))
        g_error("%s", "An emitted module's table has grown past its limit");
    table->capacity_rows = static_cast<uint32_t>(capacity);
    table->values = g_renew(uint32_t, table->values, static_cast<size_t>(capacity) * table->columns);
}

uint32_t vorn_dynimage_take_row(VornDynamicTable *table)
{
    uint32_t index = table->next_index++;
    // Room must be made before the row is addressed, as the growth may move the values.
    vorn_dynimage_alloc_table(table, table->rows + 1);
    memset(vorn_dynimage_row(table, index), 0, table->columns * sizeof(uint32_t));
    return index;
}

// The pointer is good only until the table next grows, so callers should keep the index instead.
uint32_t *vorn_dynimage_row(VornDynamicTable *table, uint32_t index)
{
    g_assert(index > 0 && index < table->capacity_rows);
    // In a table of 6 columns, row 2 begins at value 12; slot 0 takes up the first six.
    return table->values + static_cast<size_t>(index) * table->columns;
}

VornDynamicImage *vorn_dynamic_image_create(VornAssembly *assembly, char *assembly_name, char *module_name)
{
    auto *image = g_new0(VornDynamicImage, 1);
    VornImage *base = &image->image;
    vorn_profiler_raise_image_loading(base);
    // Both name fields point to the caller's string and the module name is stored likewise,
    // without copies, so the strings must stay valid as long as the image uses them.
    base->name = assembly_name;
    base->assembly_name = assembly_name;
    base->module_name = module_name;
    base->version = vorneg_strdup("v4.0.30319");
    base->md_version_major = 1;
    base->md_version_minor = 1;
    base->dynamic = 1;
    base->references = g_new0(VornAssembly *, 1);
    vorn_image_init(base);
    create_tables(image);
    vorn_dynstream_init(&image->streams[VORN_DYN_STREAM_STRINGS]);
    // Takes up offset 0 of this stream, so that real entries start at 1.
    vorn_dynstream_add_zero(&image->streams[VORN_DYN_STREAM_US], 1);
    static const uint8_t empty_blob = 0;
    // A single zero byte is a blob of length 0. Being the first entry, it sits at offset 0, and
    // later empty blobs are found in the cache and share it.
    vorn_dynamic_image_add_to_blob_cached(image, &empty_blob, 1, nullptr, 0);
    add_pe_pieces(image);
    for (uint32_t i = 0; i < VORN_DYN_TABLE_COUNT; i++) {
        // The first row taken gets number 1, which leaves 0 free to mean no row.
        image->tables[i].next_index = 1;
        image->tables[i].columns = vorn_dynamic_table_sizes[i];
    }
    base->assembly = assembly;
    image->pe_kind = 1;
    image->machine = 0x14C;
    vorn_profiler_raise_image_loaded(base);
    // The image is listed only now, when its streams and tables are set up, so a reader of the
    // list does not meet a half-built one.
    vorn_os_mutex_lock(&dynamic_images_mutex);
    if (!dynamic_images)
        dynamic_images = vorneg_g_ptr_array_new();
    vorneg_g_ptr_array_add(dynamic_images, image);
    vorn_os_mutex_unlock(&dynamic_images_mutex);
    return image;
}

// Stores obj under the token in every mode: the mode decides only whether an earlier entry causes
// a warning, not whether it is replaced. Lookup and insertion happen under one lock, so no other
// registration can come between them. A null object ends in the assertion.
void vorn_dynamic_image_register_token(VornDynamicImage *image, uint32_t token, VornObject **obj,
                                       VornDynamicImageTokenMode how_collide)
{
    g_assert(obj && *obj);
    TokensLock lock(image);
    void *key = reinterpret_cast<void *>(static_cast<uintptr_t>(token));
    void *prev = vorn_g_hash_table_lookup(image->tokens, key);
    if (prev) {
        switch (how_collide) {
        case VORN_DYN_IMAGE_TOK_NEW:
            g_warning("%s: Unexpected previous object when called with VORN_DYN_IMAGE_TOK_NEW",
                      "vorn_dynamic_image_register_token");
            break;
        case VORN_DYN_IMAGE_TOK_SAME_OK:
            // Registering the same object again is silent; a different one is reported and still
            // takes the place of the old.
            if (prev != *obj)
                g_warning("%s: condition `prev == VORN_HANDLE_RAW (obj)' not met", "vorn_dynamic_image_register_token");
            break;
        case VORN_DYN_IMAGE_TOK_REPLACE:
            break;
        default:
            g_assert_not_reached();
        }
    }
    vorn_g_hash_table_insert_replace(image->tokens, key, *obj, true);
}

// Returns null for a token that was not registered, which callers have to check.
VornObject *vorn_dynamic_image_get_registered_token(VornDynamicImage *image, uint32_t token)
{
    TokensLock lock(image);
    return static_cast<VornObject *>(
        vorn_g_hash_table_lookup(image->tokens, reinterpret_cast<void *>(static_cast<uintptr_t>(token))));
}

// Releases what the image holds but not the structure, which stays allocated until
// vorn_dynamic_image_free_image.
void vorn_dynamic_image_free(VornDynamicImage *image)
{
    vorneg_g_hash_table_destroy(image->typespec_cache);
    vorneg_g_hash_table_destroy(image->typeref_cache);
    vorneg_g_hash_table_destroy(image->handle_to_token);
    // The table goes before its lock, which must not be held by anyone at this point.
    vorn_g_hash_table_destroy(image->tokens);
    vorn_coop_mutex_destroy(&image->tokens_lock);
    vorn_g_hash_table_destroy(image->generic_definitions);
    // Frees the key copies made by vorn_dynamic_image_add_to_blob_cached; the values are offsets.
    // The table must be destroyed right after, since its keys now dangle.
    vorneg_g_hash_table_foreach(image->blob_cache, [](void *key, void *, void *) { free_blob_cache_entry(key); }, nullptr);
    vorneg_g_hash_table_destroy(image->blob_cache);
    // The records are freed first and the list nodes afterwards, because the nodes lead to the
    // records.
    for (GList *l = image->array_methods; l; l = l->next)
        vorn_sre_array_method_free(static_cast<VornDynArrayMethod *>(l->data));
    vorneg_g_list_free(image->array_methods);
    vorneg_g_hash_table_destroy(image->method_aux_table);
    vorneg_g_hash_table_destroy(image->vararg_signatures);
    for (VornDynamicStream &stream : image->streams)
        stream_reset(&stream);
    for (VornDynamicTable &table : image->tables) {
        vorneg_g_free(table.values);
        table.values = nullptr;
    }
    vorn_os_mutex_lock(&dynamic_images_mutex);
    if (dynamic_images)
        vorneg_g_ptr_array_remove(dynamic_images, image);
    vorn_os_mutex_unlock(&dynamic_images_mutex);
}

void vorn_sre_array_method_free(VornDynArrayMethod *record)
{
    vorneg_g_free(record->sig);
    vorneg_g_free(record->name);
    vorneg_g_free(record);
}

// Comes after vorn_dynamic_image_free; called alone, it would lose the pointers to the streams,
// tables and caches.
void vorn_dynamic_image_free_image(VornDynamicImage *image) { vorneg_g_free(image); }

// An unregistered token reached from emitted IL is that IL's fault, so it makes the method an
// invalid program rather than ending the process.
VornMethodAuxInfo *vorn_dynamic_image_method_aux(VornImage *image, VornMethod *method)
{
    // Null stands both for an image that is not dynamic and for a method without an entry. The
    // test must precede the cast, which is valid for dynamic images alone.
    if (!image || !vorn_image_is_dynamic(image))
        return nullptr;
    auto *dynamic_image = reinterpret_cast<VornDynamicImage *>(image);
    // The table is read under the loader lock; the record is returned after the lock is released.
    vorn_loader_lock();
    auto *aux = static_cast<VornMethodAuxInfo *>(vorneg_g_hash_table_lookup(dynamic_image->method_aux_table, method));
    vorn_loader_unlock();
    return aux;
}

// Turns a token into the runtime item behind its registered object. The image must be a dynamic
// one, as it is cast without a check, and the error is reset here, so callers need not prepare it.
void *vorn_reflection_lookup_dynamic_token(VornImage *image, uint32_t token, bool valid_token,
                                           VornClass **handle_class, VornGenericContext *context, VornError *error)
{
    error_init(error);
    auto *dynamic_image = reinterpret_cast<VornDynamicImage *>(image);
    VornObject *obj = vorn_dynamic_image_get_registered_token(dynamic_image, token);
    if (!obj) {
        // The flag selects the kind of error: a token required to exist makes the program invalid,
        // while other misses are reported as an execution engine error. handle_class is left
        // untouched on this path.
        if (valid_token)
            vorn_error_set_invalid_program(error, "Could not find required dynamic token 0x%08x", token);
        else
            vorn_error_set_execution_engine(error, "Could not find dynamic token 0x%08x", token);
        return nullptr;
    }
    VornClass *klass = nullptr;
    void *result = vorn_reflection_resolve_object(image, obj, &klass, context, error);
    // Written whenever the object was found, even if resolving it failed, so callers should check
    // the error before using the class.
    if (handle_class)
        *handle_class = klass;
    return result;
}
