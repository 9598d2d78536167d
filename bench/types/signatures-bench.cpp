// Cost of reading common signatures: a builtin element type and a plain class resolve to
// shared records without allocating; List<int> parses its arguments, finds the interned
// instance and the interned generic class; the generic-class lookup alone is lock-free.
#include <benchmark/benchmark.h>

#include "metadata/generic-inst.h"
#include "metadata/metadata-types.h"
#include "metadata/method-signature.h"
#include "metadata/type-signature.h"
#include "metadata/types/type-system-double.h"
#include "utils/vorn-logger.h"

namespace {

struct World {
    VornImage *image;
    types_double::FakeClass *list;
};

const World &world()
{
    static World w = [] {
        vorn_trace_init();
        vorn_metadata_init();
        World made{};
        types_double::set_corlib(types_double::new_image("corlib", types_double::default_alc()));
        made.image = types_double::new_image("bench", types_double::default_alc());
        types_double::add_class(made.image, 0x02000001, "Bench", "Widget", VORN_TYPE_CLASS);
        made.list = types_double::add_generic_definition(made.image, 0x02000002, "List`1", 1);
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
}

void BM_ParseBuiltin(benchmark::State &state) { parse_loop(state, "\x08", 1); }
BENCHMARK(BM_ParseBuiltin);

void BM_ParseClass(benchmark::State &state) { parse_loop(state, "\x12\x04", 2); }
BENCHMARK(BM_ParseClass);

void BM_ParseListOfInt(benchmark::State &state) { parse_loop(state, "\x15\x12\x08\x01\x08", 5); }
BENCHMARK(BM_ParseListOfInt);

void BM_ParseMethodSignature(benchmark::State &state)
{
    const World &w = world();
    static const char sig[] = "\x20\x02\x01\x08\x12\x04";
    VornError error;
    error_init(&error);
    for (auto _ : state) {
        VornMethodSignature *s = vorn_metadata_parse_method_signature_bounded(w.image, nullptr, 0, sig, sig + 6, nullptr, &error);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ParseMethodSignature);

void BM_LookupGenericClass(benchmark::State &state)
{
    const World &w = world();
    VornType *args[] = {const_cast<VornType *>(&builtin_types[13])};
    VornGenericInst *inst = vorn_metadata_get_generic_inst(1, args);
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_metadata_lookup_generic_class(types_double::as_class(w.list), inst, false));
}
BENCHMARK(BM_LookupGenericClass)->ThreadRange(1, 4);

} // namespace
