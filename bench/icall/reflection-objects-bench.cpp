// Cost of reaching reflection objects once they exist: a class's type object (from the slot of
// the class's vtable, without a lock), a method's cached object reflected through its own class
// (the class's own array of method objects, without a lock; raw and in a handle), and, beside it
// in the same run, a std::unordered_map lookup of the same two-pointer key (method, class) as the
// reference the cache is measured against. The binary runs on the whole engine started as the
// host starts it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <utility>

#include "icall/registry/icall.h"
#include "reflection/reflection-cache.h"
#include "reflection/reflection-method-cache.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

struct Subject {
    VornType *type;
    VornMethod *method;
    VornClass *klass;
};

const Subject &subject()
{
    static Subject s = [] {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
        test_host_start::enter_managed_thread();
        VornImage *corlib = vorn_defaults.corlib;
        if (!corlib) {
            fprintf(stderr, "bench_icall_objects: the engine has no core library\n");
            abort();
        }
        VornClass *klass = vorn_class_from_name(corlib, "System", "String");
        VornError error;
        error_init(&error);
        VornMethod *method = vorn_class_get_method_from_name_checked(klass, "get_Length", 0, 0, &error);
        VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
        if (!method || !vtable || !vorn_type_get_object(m_class_get_byval_arg(klass)) ||
            !vorn_method_get_object(method, klass) || !vtable->type) {
            fprintf(stderr, "bench_icall_objects: no reflection objects for String\n");
            abort();
        }
        if (vorn_method_object_cache_get(method, klass) != vorn_method_get_object(method, klass)) {
            fprintf(stderr, "bench_icall_objects: String's own cache does not hold get_Length's object\n");
            abort();
        }
        return Subject{m_class_get_byval_arg(klass), method, klass};
    }();
    return s;
}

void BM_TypeObjectOfAClassWithAVtable(benchmark::State &state)
{
    VornType *type = subject().type;
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_type_get_object(type));
}
BENCHMARK(BM_TypeObjectOfAClassWithAVtable);

// The public form answers a cached object without a handle (the subject checked that the
// per-class cache holds it, so no iteration leaves a handle behind).
void BM_CachedMethodObject(benchmark::State &state)
{
    const Subject &s = subject();
    for (auto _ : state)
        benchmark::DoNotOptimize(vorn_method_get_object(s.method, s.klass));
}
BENCHMARK(BM_CachedMethodObject);

// The handle form internal-call bodies use: each lookup answers in a new handle, and a frame per
// lookup releases it, as a caller's does.
void BM_CachedMethodObjectInAHandle(benchmark::State &state)
{
    const Subject &s = subject();
    for (auto _ : state) {
        VornHandleFrame frame;
        VornError error;
        benchmark::DoNotOptimize(vorn_method_get_object_handle(s.method, s.klass, &error));
    }
}
BENCHMARK(BM_CachedMethodObjectInAHandle);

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
