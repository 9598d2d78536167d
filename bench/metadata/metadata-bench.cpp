// Opening a large generated image (methods, types, fields, params, member references and
// custom attributes in proportion to a method count, 50,000 by default) and decoding every row
// of every table. Opening must not depend on the table sizes: the open benchmarks take the
// method count as their argument so the two sizes can be compared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "support/host-start.h"
#include "support/pe-image-builder.h"

using namespace pe_builder;

namespace {

// Pairs a table number with its row count. One list of these drives both the width computation and
// the final layout, so the two cannot disagree about a table's size.
struct TableSpec {
    uint32_t table;
    uint32_t rows;
};

// Appends one column value in 1, 2 or, for any other width, 4 bytes. Narrow widths drop the high
// bits without notice: 0x12345 at width 2 is written as 0x2345, so callers must choose values that
// fit.
void put_width(Bytes &out, uint32_t width, uint32_t value)
{
    if (width == 1)
        out.push_back(uint8_t(value));
    else if (width == 2)
        put16(out, uint16_t(value));
    else
        put32(out, value);
}

// Rows whose every column holds a value valid for its kind, with widths as the reader
// computes them for these row counts.
Bytes generate_rows(VornImage *shape, uint32_t table, uint32_t rows, uint32_t name_base, uint32_t names)
{
    uint32_t bitfield;
    // The widths depend on the row counts and heap flag already stored in shape, so those must be
    // complete before the first call. The bitfield packs the width of every column and is unpacked
    // again per column below.
    vorn_metadata_compute_size(shape, table, &bitfield);
    const uint8_t *kinds = vorn_metadata_table_schema(table);
    Bytes out;
    for (uint32_t r = 0; r < rows; r++) {
        // A zero kind ends the schema, so the column count need not be known here.
        for (uint32_t c = 0; kinds[c]; c++) {
            uint32_t width = vorn_metadata_table_size(bitfield, c);
            uint32_t value = 0;
            switch (kinds[c]) {
            case VORN_COL_STRING_IDX:
                // Names lie exactly 8 bytes apart in the heap and are reused once they run out:
                // with 4096 names, row 4097 takes name 1, at name_base + 8.
                value = name_base + (r % names) * 8;
                break;
            case VORN_COL_BLOB_IDX:
                value = 1;
                break;
            case VORN_COL_GUID_IDX:
                value = 1;
                break;
            case VORN_COL_TABLE_IDX:
                // Row indexes count from 1, as 0 means no row. Ten successive rows share a target,
                // so rows 0 to 9 give 1 and row 25 gives 3. The values never decrease, which
                // columns that mark the start of a run of rows rely on.
                value = r / 10 + 1;
                break;
            case VORN_COL_UINT8:
            case VORN_COL_UINT16:
            case VORN_COL_UINT32:
                // Keeping just the low byte makes the value fit even a one-byte column: row 300
                // stores 44.
                value = r & 0xFF;
                break;
            default:
                // The remaining kinds get a value whose low two bits are zero, with a number
                // counting from 1 above them. Rows 8 to 11 all give 3 << 2, which is 12.
                value = (r / 4 + 1) << 2;
                break;
            }
            put_width(out, width, value);
        }
    }
    return out;
}

// Builds the image in dependency order: the heaps first, then a scratch VornImage holding only
// sizes, then row bytes encoded with the widths those sizes imply, and finally the metadata
// wrapped in an image. The scratch image is never opened or closed; it exists to feed the width
// computation.
Bytes generate_image(uint32_t methods)
{
    // Integer division sets the sizes: 50,000 methods give 1000 rows for methods / 50 and 500 for
    // methods / 100. Three tables keep a fixed row count whatever the argument. The order of
    // entries is free, since results are stored by table number.
    const TableSpec tables[] = {{0x00, 1},           {0x01, methods / 50},      {0x02, methods / 10},
                                {0x04, methods / 2}, {0x06, methods},           {0x08, methods},
                                {0x0A, methods / 5}, {0x0C, methods / 5},       {0x11, methods / 10},
                                {0x20, 1},           {0x23, 2},                 {0x1B, methods / 100}};
    Heaps heaps;
    uint32_t names = 4096;
    // Taken before any name is added, so it is the heap offset of the first one.
    uint32_t name_base = uint32_t(heaps.strings.size());
    for (uint32_t i = 0; i < names; i++) {
        // One letter, six digits and the terminator fill the 8 bytes exactly. The stride of 8 in
        // generate_rows depends on this length, so changing the format means changing both.
        char name[8];
        snprintf(name, sizeof name, "N%06u", i);
        heaps.add_string(name);
    }
    heaps.add_blob({0x00, 0x00, 0x01});
    VornImage shape{};
    // String indexes need 4 bytes once the heap reaches 65,536 bytes. The 4096 names take 32,768
    // of them. The same decision goes into heap_sizes below, because a reader that assumed another
    // width would misplace every later column.
    shape.idx_string_wide = heaps.strings.size() >= 65536;
    // All counts are set before any rows are generated, since a column's width depends on the size
    // of the table it points to, which may come later in the list.
    for (const TableSpec &t : tables)
        shape.tables[t.table].rows_ = t.rows;
    TablesSpec layout;
    layout.heap_sizes = shape.idx_string_wide ? 1 : 0;
    for (const TableSpec &t : tables) {
        layout.rows[t.table] = t.rows;
        layout.row_data[t.table] = generate_rows(&shape, t.table, t.rows, name_base, names);
    }
    ImageSpec image;
    image.metadata = build_metadata(standard_metadata(layout, heaps));
    return build_image(image);
}

void setup_once()
{
    // The engine, started as the host starts it; closing an image forgets it in its load
    // context, the default one here.
    static bool done = [] {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
        return true;
    }();
    (void)done;
}

void BM_OpenFromMemory(benchmark::State &state)
{
    setup_once();
    // The image is generated before the loop, so only opening and closing are timed.
    Bytes bytes = generate_image(uint32_t(state.range(0)));
    for (auto _ : state) {
        VornImage *image = vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(bytes.data()),
                                                              uint32_t(bytes.size()), false, nullptr, false, nullptr,
                                                              nullptr);
        if (!image) {
            state.SkipWithError("image refused");
            // Leaving the loop after SkipWithError is required by the benchmark library. The break
            // still reaches the counter below.
            break;
        }
        benchmark::DoNotOptimize(image->tables_base);
        vorn_image_close(image);
    }
    state.counters["image_bytes"] = double(bytes.size());
}
BENCHMARK(BM_OpenFromMemory)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_OpenMappedFile(benchmark::State &state)
{
    setup_once();
    Bytes bytes = generate_image(uint32_t(state.range(0)));
    // The process id keeps two runs at the same time from overwriting each other's file.
    std::string path = "/tmp/vorn-bench-image-" + std::to_string(getpid()) + ".dll";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first open reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    for (auto _ : state) {
        VornImage *image = vorn_image_open_a_lot(nullptr, path.c_str(), nullptr, nullptr);
        if (!image) {
            state.SkipWithError("image refused");
            break;
        }
        benchmark::DoNotOptimize(image->tables_base);
        vorn_image_close(image);
    }
    // Both the normal end and the break arrive here, so the file is removed even when the image
    // was refused.
    unlink(path.c_str());
}
BENCHMARK(BM_OpenMappedFile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_DecodeEveryRow(benchmark::State &state)
{
    setup_once();
    Bytes bytes = generate_image(50000);
    VornImage *image = vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(bytes.data()),
                                                          uint32_t(bytes.size()), false, nullptr, false, nullptr, nullptr);
    if (!image) {
        state.SkipWithError("image refused");
        return;
    }
    uint64_t rows = 0;
    // One buffer serves all tables, so it needs room for the widest one's columns.
    uint32_t values[16];
    for (auto _ : state) {
        // Tables absent from the image report zero rows and cost only this outer step.
        for (uint32_t t = 0; t < VORN_TABLE_NUM; t++) {
            const VornTableInfo *info = &image->tables[t];
            uint32_t count = table_info_get_rows(info);
            int cols = int(vorn_metadata_table_count(info->size_bitfield));
            for (uint32_t r = 0; r < count; r++) {
                vorn_metadata_decode_row(info, int(r), values, cols);
                benchmark::DoNotOptimize(values[0]);
            }
            rows += count;
        }
    }
    // rows adds up over all iterations, and kIsRate divides that total by the elapsed time.
    state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    vorn_image_close(image);
}
BENCHMARK(BM_DecodeEveryRow)->Unit(benchmark::kMillisecond);

void BM_DecodeRowsAndStrings(benchmark::State &state)
{
    setup_once();
    Bytes bytes = generate_image(50000);
    VornImage *image = vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(bytes.data()),
                                                          uint32_t(bytes.size()), false, nullptr, false, nullptr, nullptr);
    if (!image) {
        state.SkipWithError("image refused");
        return;
    }
    uint64_t rows = 0;
    // This points into the image, so the image is closed only after the loop.
    const VornTableInfo *methods = &image->tables[VORN_TABLE_METHOD];
    for (auto _ : state) {
        uint32_t count = table_info_get_rows(methods);
        for (uint32_t r = 0; r < count; r++) {
            // Decodes a single column instead of the whole row, then turns the index into a
            // pointer into the string heap. The loop itself never reads the characters.
            uint32_t name = vorn_metadata_decode_row_col(methods, int(r), VORN_METHOD_NAME);
            benchmark::DoNotOptimize(vorn_metadata_string_heap(image, name));
        }
        rows += count;
    }
    state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    vorn_image_close(image);
}
BENCHMARK(BM_DecodeRowsAndStrings)->Unit(benchmark::kMillisecond);

} // namespace
