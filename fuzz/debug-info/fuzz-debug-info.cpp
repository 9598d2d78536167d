// Fuzz target of the debug-information readers. The first byte picks the reader:
//   0: a serialized sequence-point blob, iterated and searched;
//   1: portable debug data opened as a metadata-only image that is its own debug data;
//   2: an assembly image whose PE debug directory is read and followed (embedded copies are
//      inflated under the declared-size bound);
//   3: debug data handed in for a fixed assembly whose CodeView entry names GUID 01..10 and
//      stamp 0x12345678.
// For loaded debug data every method row's sequence points, locations and async data are read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/debug-info.h"
#include "metadata/image-storage.h"
#include "metadata/pdb-test-support.h"
#include "metadata/pdb-reader.h"
#include "metadata/seq-points.h"
#include "utils/vorn-logger.h"

// What the readers and error records use of the type system and the runtime, answered from the
// hand-made records of this target; the resource bundle of this system holds nothing.
VornImage *m_class_get_image(VornClass *klass) { return klass->image; }
VornMemManager *m_class_get_mem_manager(VornClass *) { return nullptr; }
VornImage *vorn_class_get_image(VornClass *klass) { return klass->image; }
const char *vorn_class_get_name(VornClass *klass) { return klass->name; }
VornClass *vorn_method_get_class(VornMethod *method) { return method->klass; }
char *vorn_runtime_get_aotid(void) { return nullptr; }
bool vorn_bundled_resources_get_assembly_resource_symbol_values(const char *, const uint8_t **, uint32_t *)
{
    return false;
}

namespace {

VornImage *fixed_assembly;

void quiet_log(const char *, uint32_t, const char *, void *) {}

void setup()
{
    vorneg_log_set_default_handler(quiet_log, nullptr);
    vorn_trace_init();
    vorn_images_init();
    vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
    uint8_t guid[16];
    for (int i = 0; i < 16; ++i)
        guid[i] = uint8_t(i + 1);
    std::vector<uint8_t> bytes =
        pdb_test::image_with_debug_directory({pdb_test::codeview_entry(guid, 0x12345678, "App.pdb")});
    VornImageOpenStatus status;
    fixed_assembly = vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(bytes.data()),
                                                        uint32_t(bytes.size()), true, &status, false, nullptr,
                                                        nullptr);
}

void read_seq_points(const uint8_t *data, size_t size)
{
    VornSeqPointInfo *info = nullptr;
    if (vorn_seq_point_info_read(&info, data, uint32_t(size), true) < 0)
        return;
    SeqPointIterator it;
    vorn_seq_point_iterator_init(&it, info);
    int count = 0;
    while (vorn_seq_point_iterator_next(&it) && count < 100000)
        ++count;
    SeqPoint sp;
    vorn_seq_point_find_prev_by_native_offset(info, 100, &sp);
    vorn_seq_point_find_by_il_offset(info, 4, &sp);
    vorn_seq_point_info_free(info);
}

// Reads everything the registry would ask of the debug data, method row by method row.
void query_all(VornPPDBFile *ppdb, VornImage *owner)
{
    VornDebugHandle handle{};
    handle.image = owner;
    handle.ppdb = ppdb;
    VornClassDef klass{};
    klass.klass.image = owner;
    uint32_t rows = table_info_get_rows(&ppdb->image->tables[VORN_TABLE_METHODBODY]);
    for (uint32_t row = 0; row <= rows + 1 && row < 64; ++row) {
        VornMethod method{};
        method.klass = &klass.klass;
        method.token = row ? 0x06000000 | row : 0;
        VornDebugMethodInfo minfo{&method, &handle, 0};
        char *source = nullptr;
        GPtrArray *docs = nullptr;
        int *indexes = nullptr;
        VornSymSeqPoint *points = nullptr;
        int count = 0;
        vorn_ppdb_get_seq_points(&minfo, &source, &docs, &indexes, &points, &count);
        vorneg_g_free(source);
        vorneg_g_free(indexes);
        vorneg_g_free(points);
        if (docs)
            vorneg_g_ptr_array_free(docs, true);
        for (uint32_t offset : {0u, 3u, 100u})
            vorn_debug_free_source_location(vorn_ppdb_lookup_location(&minfo, offset));
        vorn_debug_free_method_async_debug_info(vorn_ppdb_lookup_method_async_debug_info(&minfo));
    }
}

VornImage *open_bytes(const uint8_t *data, size_t size, bool metadata_only)
{
    VornImageOpenStatus status;
    return vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(const_cast<uint8_t *>(data)),
                                              uint32_t(size), true, &status, metadata_only, nullptr, nullptr);
}

void load_and_query(VornImage *image, const uint8_t *data, size_t size)
{
    if (!image)
        return;
    VornPPDBFile *ppdb = vorn_ppdb_load_file(image, data, int32_t(size));
    if (ppdb) {
        query_all(ppdb, image);
        vorn_ppdb_close(ppdb);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = (setup(), true);
    (void)ready;
    if (size < 1 || size > 1024 * 1024)
        return 0;
    uint8_t mode = data[0] & 3;
    data++;
    size--;
    if (mode == 0) {
        read_seq_points(data, size);
    } else if (mode == 1 || mode == 2) {
        VornImage *image = open_bytes(data, size, mode == 1);
        if (image) {
            if (mode == 2) {
                uint8_t guid[16];
                int32_t age, stamp, uncompressed, compressed;
                uint8_t *embedded;
                char *path = nullptr;
                GPtrArray *algorithms = vorneg_g_ptr_array_new();
                GPtrArray *sums = vorneg_g_ptr_array_new();
                vorn_get_pe_debug_info_full(image, guid, &age, &stamp, &embedded, &uncompressed, &compressed, &path,
                                            algorithms, sums);
                vorneg_g_free(path);
                vorneg_g_ptr_array_free(algorithms, true);
                vorneg_g_ptr_array_free(sums, true);
            }
            load_and_query(image, nullptr, 0);
            vorn_image_close(image);
        }
    } else if (fixed_assembly) {
        load_and_query(fixed_assembly, data, size);
    }
    return 0;
}
