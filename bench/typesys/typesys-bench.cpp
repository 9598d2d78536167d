// Loading throughput of the type system: each iteration opens a fresh copy of a generated
// assembly of 10,000 classes (fields of reference, value and generic-instance types, methods,
// and 5,000 parents that are generic instances over the class itself), creates every class and
// lays it out. Reports classes per second and the heap bytes the type system and the image
// kept per class (glibc's count of allocated bytes before and after).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "support/host-start.h"
#include "support/load-image.h"

namespace {

// The engine, started as the host starts it with the benchmark assembly as the entry assembly.
bool start_engine()
{
    test_host_start::start_engine_as_host(VORN_CORELIB_DIR, TYPESYS_BENCH_DLL, "major=marksweep");
    return true;
}

void BM_LoadAllClasses(benchmark::State &state)
{
    static bool ready = start_engine();
    std::ifstream in(TYPESYS_BENCH_DLL, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ready || bytes.empty()) {
        state.SkipWithError("core library or benchmark assembly missing");
        return;
    }
    static int copies;
    int64_t classes = 0, bytes_kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every name is new: images stay open.
        VornImage *image = test_host_start::load_image_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                      "typesys-bench-" + std::to_string(copies++));
        size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        if (!image) {
            state.SkipWithError("benchmark assembly did not load");
            return;
        }
        uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
        for (uint32_t row = 1; row <= rows; row++) {
            VornError error;
            error_init(&error);
            VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | row, &error);
            vorn_error_cleanup(&error);
            if (klass)
                vorn_class_setup_fields(klass);
            benchmark::DoNotOptimize(klass);
        }
        state.PauseTiming();
        bytes_kept += static_cast<int64_t>(mallinfo2().uordblks - before);
        classes += rows;
        state.ResumeTiming();
    }
    state.counters["classes_per_second"] = benchmark::Counter(static_cast<double>(classes), benchmark::Counter::kIsRate);
    state.counters["bytes_per_class"] = classes ? static_cast<double>(bytes_kept) / static_cast<double>(classes) : 0.0;
}
BENCHMARK(BM_LoadAllClasses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
