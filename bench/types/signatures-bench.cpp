// Cost of reading common signatures: a builtin element type and a plain class resolve to
// shared records without allocating; List<int> parses its arguments, finds the interned
// instance and the interned generic class; the generic-class lookup alone is lock-free. The
// blobs are read over the image of the IL fixture TypesFix (tests/metadata/types/il), loaded
// with our core library through the engine's own assembly loader: TypeDef row 2 is the class
// Tests.Widget, row 4 the generic class Tests.List`1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/generic-inst.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "metadata/metadata-types.h"
#include "metadata/method-signature.h"
#include "metadata/type-signature.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"

namespace {

struct World {
    VornImage *image;
    VornClass *list;
};

VornAssembly *open_path(const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, vorn_alc_get_default());
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornAssembly *assembly = vorn_assembly_request_open(path.c_str(), &req, &status);
    if (!assembly) {
        fprintf(stderr, "bench_types: cannot load %s\n", path.c_str());
        abort();
    }
    return assembly;
}

void join_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

// The fixture's only reference is the core library, loaded before it.
VornAssembly *search_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                             void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

const World &world()
{
    static World w = [] {
        vorn_trace_init();
        vorn_threads_suspend_policy_init();
        vorn_metadata_init();
        vorn_images_init();
        vorn_alcs_init();
        vorn_assemblies_init();
        vorn_loader_init();
        vorn_install_assembly_load_hook_v2(join_context, nullptr, false);
        vorn_install_assembly_search_hook_v2(search_context, nullptr, false, false);
        VornAssembly *corlib = open_path(std::string(VORN_CORELIB_DIR) + "/System.Private.CoreLib.dll");
        runtime_double::fill_defaults(vorn_assembly_get_image_internal(corlib));
        World made{};
        made.image = vorn_assembly_get_image_internal(open_path(std::string(BENCH_FIXTURE_DIR) + "/TypesFix.dll"));
        made.list = vorn_class_from_name(made.image, "Tests", "List`1");
        if (!made.list) {
            fprintf(stderr, "bench_types: Tests.List`1 missing\n");
            abort();
        }
        return made;
    }();
    return w;
}

void parse_loop(benchmark::State &state, const char *bytes, size_t size)
{
    const World &w = world();
    VornError error;
    error_init(&error);
    for (auto _ : state) {
        VornType *t = vorn_metadata_parse_type_bounded(w.image, nullptr, 0, false, bytes, bytes + size, nullptr, &error);
        benchmark::DoNotOptimize(t);
    }
    if (!is_ok(&error))
        state.SkipWithError(vorn_error_get_message(&error));
}

void BM_ParseBuiltin(benchmark::State &state) { parse_loop(state, "\x08", 1); }
BENCHMARK(BM_ParseBuiltin);

void BM_ParseClass(benchmark::State &state) { parse_loop(state, "\x12\x08", 2); }
BENCHMARK(BM_ParseClass);

void BM_ParseListOfInt(benchmark::State &state) { parse_loop(state, "\x15\x12\x10\x01\x08", 5); }
BENCHMARK(BM_ParseListOfInt);

void BM_ParseMethodSignature(benchmark::State &state)
{
    const World &w = world();
    static const char sig[] = "\x20\x02\x01\x08\x12\x08";
    VornError error;
    error_init(&error);
    for (auto _ : state) {
        VornMethodSignature *s = vorn_metadata_parse_method_signature_bounded(w.image, nullptr, 0, sig, sig + 6, nullptr, &error);
        benchmark::DoNotOptimize(s);
    }
    if (!is_ok(&error))
        state.SkipWithError(vorn_error_get_message(&error));
}
BENCHMARK(BM_ParseMethodSignature);

void BM_LookupGenericClass(benchmark::State &state)
{
    const World &w = world();
    VornType *args[] = {const_cast<VornType *>(&builtin_types[13])};
    VornGenericInst *inst = vorn_metadata_get_generic_inst(1, args);
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_metadata_lookup_generic_class(w.list, inst, false));
}
BENCHMARK(BM_LookupGenericClass)->ThreadRange(1, 4);

} // namespace
