// Loading throughput of the type system: each iteration opens a fresh copy of a generated
// assembly of 10,000 classes (fields of reference, value and generic-instance types, methods,
// and 5,000 parents that are generic instances over the class itself), creates every class and
// lays it out. Reports classes per second and the heap bytes the type system and the image
// kept per class (glibc's count of allocated bytes before and after).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "metadata/metadata-tables.h"
#include "metadata/metadata-types.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"

namespace {

std::string corlib_dir;

void add_to_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

VornAssembly *find_in_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                              void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

VornAssembly *open_path(VornAssemblyLoadContext *alc, const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    return vorn_assembly_request_open(path.c_str(), &req, nullptr);
}

VornAssembly *probe(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    std::string path = corlib_dir + "/" + aname->name + ".dll";
    return access(path.c_str(), R_OK) == 0 ? open_path(alc, path) : nullptr;
}

bool start(void)
{
    vorn_trace_init();
    vorn_metadata_init();
    vorn_threads_suspend_policy_init();
    vorn_images_init();
    vorn_alcs_init();
    vorn_assemblies_init();
    vorn_loader_init();
    vorn_install_assembly_load_hook_v2(add_to_context, nullptr, false);
    vorn_install_assembly_search_hook_v2(find_in_context, nullptr, false, false);
    vorn_install_assembly_preload_hook_v2(probe, nullptr, true);
    std::string corlib_path = VORN_CORELIB_DLL;
    corlib_dir = corlib_path.substr(0, corlib_path.rfind('/'));
    VornAssembly *corlib = open_path(vorn_alc_get_default(), corlib_path);
    if (!corlib)
        return false;
    runtime_double::fill_defaults(vorn_assembly_get_image_internal(corlib));
    return true;
}

VornImage *fresh_copy(const std::vector<char> &bytes, int n)
{
    std::string name = "typesys-bench-" + std::to_string(n);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = vorn_image_open_from_data_internal(vorn_alc_get_default(), const_cast<char *>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size()), true, &status, false,
                                                          name.c_str(), name.c_str());
    if (!image)
        return nullptr;
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, vorn_alc_get_default());
    return vorn_assembly_request_load_from(image, name.c_str(), &req, &status) ? image : nullptr;
}

void BM_LoadAllClasses(benchmark::State &state)
{
    static bool ready = start();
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
        VornImage *image = fresh_copy(bytes, copies++);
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
