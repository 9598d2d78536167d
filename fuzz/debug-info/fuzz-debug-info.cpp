// Fuzz target of the debug-information readers. The first byte picks the reader:
//   0: a serialized sequence-point blob, iterated and searched;
//   1: portable debug data opened as a metadata-only image that is its own debug data;
//   2: an assembly image whose PE debug directory is read and followed (embedded copies are
//      inflated under the declared-size bound);
//   3: debug data handed in for a fixed assembly whose CodeView entry names GUID 01..10 and
//      stamp 0x12345678.
// For loaded debug data the sequence points, locations and async data of every method of the
// fixed assembly are read. Those methods are real ones, made by the type system from the
// assembly's "<Module>" class with kMethods global methods; for debug data of another image
// (modes 1 and 2) they stand for the methods of the same MethodDef rows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image/image-storage.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/debug/pdb-reader.h"
#include "metadata/pdb-test-support.h"
#include "metadata/debug/seq-points.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"
#include "../engine-start.h"

namespace {

using pe_builder::Bytes;

constexpr uint32_t kMethods = 16;

VornImage *fixed_assembly;
std::vector<VornMethod *> fixed_methods;

void quiet_log(const char *, uint32_t, const char *, void *) {}

// The body of the fixed assembly: its debug directory (one CodeView entry) with the entry's data.
Bytes debug_directory_body(const pdb_test::DebugEntry &entry)
{
    // The body starts right after the 72-byte CLI header at the start of the one section.
    const uint32_t data_at = 28;
    Bytes body;
    pe_builder::put32(body, 0);
    pe_builder::put32(body, entry.timestamp);
    pe_builder::put16(body, entry.major);
    pe_builder::put16(body, entry.minor);
    pe_builder::put32(body, entry.type);
    pe_builder::put32(body, uint32_t(entry.data.size()));
    pe_builder::put32(body, pe_builder::kBodyRva + data_at);
    pe_builder::put32(body, 0x200 + 72 + data_at);
    body.insert(body.end(), entry.data.begin(), entry.data.end());
    return body;
}

// "App.dll": a Module row, the "<Module>" TypeDef owning kMethods static methods "void M()",
// and a PE debug directory whose CodeView entry names GUID 01..10 and stamp 0x12345678.
Bytes fixed_assembly_bytes()
{
    uint8_t guid[16];
    for (int i = 0; i < 16; ++i)
        guid[i] = uint8_t(i + 1);
    pe_builder::Heaps heaps;
    uint16_t module_name = uint16_t(heaps.add_string("App.dll"));
    uint16_t type_name = uint16_t(heaps.add_string("<Module>"));
    uint16_t method_name = uint16_t(heaps.add_string("M"));
    uint16_t void_sig = uint16_t(heaps.add_blob({0x00, 0x00, 0x01}));
    uint8_t mvid[16] = {0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    heaps.add_guid(Bytes(mvid, mvid + 16));
    pe_builder::TablesSpec tables;
    tables.rows[VORN_TABLE_MODULE] = 1;
    tables.rows[VORN_TABLE_TYPEDEF] = 1;
    tables.rows[VORN_TABLE_METHOD] = kMethods;
    Bytes &module = tables.row_data[VORN_TABLE_MODULE];
    for (uint16_t column : {uint16_t(0), module_name, uint16_t(1), uint16_t(0), uint16_t(0)})
        pe_builder::put16(module, column);
    Bytes &type = tables.row_data[VORN_TABLE_TYPEDEF];
    pe_builder::put32(type, 0);
    for (uint16_t column : {type_name, uint16_t(0), uint16_t(0), uint16_t(1), uint16_t(1)})
        pe_builder::put16(type, column);
    Bytes &methods = tables.row_data[VORN_TABLE_METHOD];
    for (uint32_t row = 0; row < kMethods; ++row) {
        pe_builder::put32(methods, 0); // no body: the readers never look at IL
        for (uint16_t column : {uint16_t(0), uint16_t(0x0016), method_name, void_sig, uint16_t(1)})
            pe_builder::put16(methods, column); // ImplFlags, Public|Static, name, signature, params
    }
    pe_builder::ImageSpec blueprint;
    blueprint.body = debug_directory_body(pdb_test::codeview_entry(guid, 0x12345678, "App.pdb"));
    blueprint.metadata = pe_builder::build_metadata(pe_builder::standard_metadata(tables, heaps));
    pe_builder::Layout layout;
    Bytes image = pe_builder::build_image(blueprint, &layout);
    uint32_t debug_directory_entry = layout.pe_offset + 120 + 6 * 8;
    pe_builder::set32(image, debug_directory_entry, pe_builder::kBodyRva);
    pe_builder::set32(image, debug_directory_entry + 4, 28);
    return image;
}

// The methods the type system makes for the fixed assembly's "<Module>" class.
void collect_fixed_methods()
{
    VornError error;
    error_init(&error);
    VornClass *module_class = vorn_class_get_checked(fixed_assembly, (VORN_TABLE_TYPEDEF << 24) | 1, &error);
    vorn_error_cleanup(&error);
    g_assert(module_class); // the fixed assembly is built above; failing to load it is a broken invariant
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(module_class, &iter))
        fixed_methods.push_back(method);
    g_assert(fixed_methods.size() == kMethods);
}

void setup()
{
    // The core library stands as the entry assembly: inputs are opened from memory.
    fuzz_engine::start(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
    vorneg_log_set_default_handler(quiet_log, nullptr); // start-up set its own handler first
    vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
    Bytes bytes = fixed_assembly_bytes();
    VornImageOpenStatus status;
    // need_copy: the image keeps its own copy of the bytes built here.
    fixed_assembly = vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(bytes.data()),
                                                        uint32_t(bytes.size()), true, &status, false, nullptr,
                                                        nullptr);
    g_assert(fixed_assembly);
    collect_fixed_methods();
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

// Everything the debugger asks of the debug data about one method.
void query_method(VornDebugMethodInfo *minfo)
{
    char *source = nullptr;
    GPtrArray *docs = nullptr;
    int *indexes = nullptr;
    VornSymSeqPoint *points = nullptr;
    int count = 0;
    vorn_ppdb_get_seq_points(minfo, &source, &docs, &indexes, &points, &count);
    vorneg_g_free(source);
    vorneg_g_free(indexes);
    vorneg_g_free(points);
    if (docs)
        vorneg_g_ptr_array_free(docs, true);
    for (uint32_t offset : {0u, 3u, 100u})
        vorn_debug_free_source_location(vorn_ppdb_lookup_location(minfo, offset));
    vorn_debug_free_method_async_debug_info(vorn_ppdb_lookup_method_async_debug_info(minfo));
}

// Reads the debug data method row by method row. The fixed assembly's own debug data is
// reached the way the registry reaches it; other debug data through the methods of the same rows.
void query_all(VornPPDBFile *ppdb, VornImage *owner)
{
    VornDebugHandle handle{};
    handle.image = owner;
    handle.ppdb = ppdb;
    for (VornMethod *method : fixed_methods) {
        if (owner == fixed_assembly) {
            if (VornDebugMethodInfo *minfo = vorn_ppdb_lookup_method(&handle, method))
                query_method(minfo);
        } else {
            VornDebugMethodInfo minfo{method, &handle, 0};
            query_method(&minfo);
        }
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

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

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
