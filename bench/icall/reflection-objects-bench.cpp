// Cost of reaching reflection objects once they exist: a class's type object, a method's cached
// object reflected through its own class, and, beside it in the same run, a std::unordered_map
// lookup of the same two-pointer key (method, class) as the reference the cache is measured
// against. The binary runs on the runtime-core stand-in, which makes no vtables: the type object
// comes from the memory manager's table under the loader lock, not from the vtable's slot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <utility>

#include "icall/icall.h"
#include "icall/reflection-cache.h"
#include "icall/reflection-objects.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-methods-slots.h"
#include "support/test-host.h"
#include "utils/vorn-error.h"

namespace {

struct Subject {
    VornType *type;
    VornMethod *method;
    VornClass *klass;
};

const Subject &subject()
{
    static Subject s = [] {
        VornImage *corlib = test_host::load_corlib(VORN_CORELIB_DIR "/System.Private.CoreLib.dll");
        if (!corlib) {
            fprintf(stderr, "bench_icall: cannot load the core library\n");
            abort();
        }
        vorn_icall_init();
        vorn_reflection_init();
        VornClass *klass = vorn_defaults.string_class;
        VornError error;
        error_init(&error);
        VornMethod *method = vorn_class_get_method_from_name_checked(klass, "get_Length", 0, 0, &error);
        if (!method || !vorn_type_get_object(m_class_get_byval_arg(klass)) || !vorn_method_get_object(method, klass)) {
            fprintf(stderr, "bench_icall: no reflection objects for String\n");
            abort();
        }
        return Subject{m_class_get_byval_arg(klass), method, klass};
    }();
    return s;
}

void BM_TypeObjectThroughTheTable(benchmark::State &state)
{
    VornType *type = subject().type;
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_type_get_object(type));
}
BENCHMARK(BM_TypeObjectThroughTheTable);

void BM_CachedMethodObject(benchmark::State &state)
{
    const Subject &s = subject();
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_method_get_object(s.method, s.klass));
}
BENCHMARK(BM_CachedMethodObject);

struct PairHash {
    size_t operator()(const std::pair<void *, void *> &k) const
    {
        return std::hash<void *>()(k.first) * 31 + std::hash<void *>()(k.second);
    }
};

void BM_UnorderedMapTwoPointerKey(benchmark::State &state)
{
    const Subject &s = subject();
    std::unordered_map<std::pair<void *, void *>, void *, PairHash> map;
    // As many entries as a small program's reflection cache holds, the measured key among them.
    for (uintptr_t i = 1; i <= 256; i++)
        map[{reinterpret_cast<void *>(i * 64), reinterpret_cast<void *>(i * 128)}] = reinterpret_cast<void *>(i);
    map[{s.method, s.klass}] = s.method;
    const std::pair<void *, void *> key{s.method, s.klass};
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(key)->second);
}
BENCHMARK(BM_UnorderedMapTwoPointerKey);

} // namespace
