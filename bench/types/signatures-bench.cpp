// Cost of reading common signatures: a builtin element type and a plain class resolve to
// shared records without allocating; List<int> parses its arguments, finds the interned
// instance and the interned generic class; the generic-class lookup alone is lock-free. The
// blobs are read over the image of the IL fixture TypesFix (tests/metadata/types/il), loaded
// with our core library through the engine started as the host starts it: TypeDef
// row 2 is the class Tests.Widget, row 4 the generic class Tests.List`1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-signature.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

namespace {

struct World {
    VornImage *image;
    VornClass *list;
};

[[noreturn]] void give_up(const char *what)
{
    fprintf(stderr, "bench_types: %s\n", what);
    abort();
}

const World &world()
{
    static World w = [] {
        // The whole engine, started as the host starts it, with the fixture as the entry assembly.
        test_host_start::start_engine_as_host(BENCH_FIXTURE_DIR, BENCH_FIXTURE_DIR "/TypesFix.dll", "major=marksweep");
        World made{};
        made.image = test_host_start::open_assembly_image(BENCH_FIXTURE_DIR "/TypesFix.dll");
        if (!made.image)
            give_up("cannot load " BENCH_FIXTURE_DIR "/TypesFix.dll");
        made.list = vorn_class_from_name(made.image, "Tests", "List`1");
        if (!made.list)
            give_up("Tests.List`1 missing");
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

// A benchmark thread the runtime does not know yet is attached for its run, as the collector
// requires of every thread that touches the runtime's records.
struct AttachedThread {
    bool attached_here = !vorn_thread_internal_current();
    AttachedThread()
    {
        if (attached_here)
            vorn_thread_internal_attach(nullptr);
    }
    ~AttachedThread()
    {
        if (attached_here) {
            vorn_thread_detach_internal(vorn_thread_internal_current());
            vorn_thread_info_detach();
        }
    }
};

void BM_LookupGenericClass(benchmark::State &state)
{
    const World &w = world();
    AttachedThread attached;
    VornType *args[] = {const_cast<VornType *>(&builtin_types[13])};
    VornGenericInst *inst = vorn_metadata_get_generic_inst(1, args);
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_metadata_lookup_generic_class(w.list, inst, false));
}
BENCHMARK(BM_LookupGenericClass)->ThreadRange(1, 4);

} // namespace
