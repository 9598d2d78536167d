// Opens each input as a PE/CLI image and as a metadata-only root, then walks every row of every
// table, every heap entry a column names, every #US entry, every GUID, and every method header
// that a MethodDef RVA maps to. The whole engine runs it.
// Method headers reach the type system (exception clause classes, local variable types); classes
// made from an image may leave generic instances over its parameters in its load context's
// shared memory manager, which outlives the image, so an image the type system reached stays
// open for the life of the process, as an assembly's image would. Every other image is closed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/types/metadata-types.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/il/method-header.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"
#include "../engine-start.h"

namespace {

uint32_t sink;

void silent_log(const char *, uint32_t, const char *, void *) {}

void touch(const char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        sink += static_cast<unsigned char>(p[i]);
}

void walk_column(VornImage *image, uint8_t kind, uint32_t value)
{
    VornError error;
    error_init(&error);
    switch (kind) {
    case VORN_COL_STRING_IDX:
        if (const char *s = vorn_metadata_string_heap_checked(image, value, &error))
            touch(s, strlen(s));
        break;
    case VORN_COL_BLOB_IDX: {
        const char *data;
        uint32_t length;
        if (vorn_metadata_blob_get(image, value, &data, &length))
            touch(data, length);
        const char *blob = vorn_metadata_blob_heap_checked(image, value, &error);
        if (blob)
            sink += vorn_metadata_blob_heap(image, value)[0];
        break;
    }
    case VORN_COL_GUID_IDX:
        if (value >= 1 && (uint64_t(value) - 1) * 16 + 16 <= image->heap_guid.size)
            touch(vorn_metadata_guid_heap(image, value), 16);
        break;
    default:
        break;
    }
    vorn_error_cleanup(&error);
}

void walk_tables(VornImage *image)
{
    for (uint32_t t = 0; t < VORN_TABLE_NUM; t++) {
        const VornTableInfo *info = &image->tables[t];
        uint32_t rows = table_info_get_rows(info);
        uint32_t cols = vorn_metadata_table_count(info->size_bitfield);
        const uint8_t *kinds = vorn_metadata_table_schema(t);
        uint32_t values[16];
        for (uint32_t r = 0; r < rows && cols; r++) {
            VornError error;
            error_init(&error);
            if (!vorn_metadata_decode_row_checked(image, info, int(r), values, int(cols), &error)) {
                vorn_error_cleanup(&error);
                continue;
            }
            for (uint32_t c = 0; c < cols; c++) {
                walk_column(image, kinds[c], values[c]);
                sink += vorn_metadata_decode_row_col(info, int(r), c);
            }
            vorn_metadata_decode_table_row(image, int(t), int(r), values, int(cols));
        }
    }
}

void walk_user_strings(VornImage *image)
{
    uint32_t index = 1;
    while (index < image->heap_us.size) {
        const char *entry = vorn_metadata_user_string(image, index);
        const char *data;
        uint32_t length;
        if (!vorn_metadata_decode_value_bounded(entry, image->heap_us.data + image->heap_us.size, &length, &data))
            break;
        touch(data, length);
        index = uint32_t(data - image->heap_us.data) + length;
        if (length == 0)
            index++;
    }
}

void walk_method_headers(VornImage *image)
{
    const VornTableInfo *methods = &image->tables[VORN_TABLE_METHOD];
    for (uint32_t r = 0; r < table_info_get_rows(methods); r++) {
        uint32_t rva = vorn_metadata_decode_row_col(methods, int(r), VORN_METHOD_RVA);
        const char *body = rva ? vorn_image_rva_map(image, rva) : nullptr;
        if (!body)
            continue;
        VornError error;
        VornMethodHeader *mh = vorn_metadata_parse_mh_full(image, nullptr, body, &error);
        if (mh) {
            touch(reinterpret_cast<const char *>(mh->code), mh->code_size);
            for (uint32_t i = 0; i < mh->num_clauses; i++)
                sink += mh->clauses[i].try_offset;
            vorn_metadata_free_mh(mh);
        }
        vorn_error_cleanup(&error);
    }
}

void walk(VornImage *image)
{
    walk_tables(image);
    walk_user_strings(image);
    walk_method_headers(image);
    vorn_image_check_for_module_cctor(image);
    uint32_t size;
    if (const char *key = vorn_image_get_public_key(image, &size))
        touch(key, size);
    if (const char *resource = vorn_image_get_resource(image, 0, &size))
        touch(resource, size);
}

bool type_system_reached(VornImage *image)
{
    return vorn_image_get_class_caches(image)->class_cache.num_entries > 0;
}

} // namespace

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool initialised = [] {
        // The core library stands as the entry assembly: inputs are opened from memory.
        fuzz_engine::start(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
        vorneg_log_set_default_handler(silent_log, nullptr); // start-up set its own handler first
        return true;
    }();
    (void)initialised;
    if (size > 4 * 1024 * 1024)
        return 0;
    for (bool metadata_only : {false, true}) {
        VornImageOpenStatus status;
        VornImage *image = vorn_image_open_from_data_internal(
            nullptr, reinterpret_cast<char *>(const_cast<uint8_t *>(data)), uint32_t(size), true, &status,
            metadata_only, nullptr, nullptr);
        if (image) {
            walk(image);
            if (!type_system_reached(image))
                vorn_image_close(image);
        }
    }
    return 0;
}
