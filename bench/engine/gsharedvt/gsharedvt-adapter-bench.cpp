// A call through a gsharedvt adapter against the direct unshared call, in the same run: int
// (int, double) called directly, through an in adapter into code that takes and returns its
// values by reference, and from such code through an out adapter into the ordinary function.
// The ratio adapter / direct is the figure to watch (aim: at most 3x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/gsharedvt-adapters.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

using DirectFn = int32_t (*)(int32_t, double);
using GsharedvtFn = void (*)(int32_t *, int32_t *, double);

__attribute__((noinline)) int32_t add_direct(int32_t a, double d) { return a + (int32_t)d; }
__attribute__((noinline)) void add_gsharedvt(int32_t *ret, int32_t *a, double d) { *ret = *a + (int32_t)d; }

VornType *byval(VornClass *k) { return m_class_get_byval_arg(k); }

VornMethodSignature *sig(VornType *ret, std::initializer_list<VornType *> params)
{
    VornMethodSignature *s = vorn_metadata_signature_alloc(vorn_defaults.corlib, (uint32_t)params.size());
    s->ret = ret;
    s->param_count = (uint16_t)params.size();
    int i = 0;
    for (VornType *p : params)
        s->params[i++] = p;
    return s;
}

struct Adapters {
    DirectFn in;
    GsharedvtFn out;
};

Adapters make_adapters(void)
{
    static Adapters adapters;
    if (adapters.in)
        return adapters;
    test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
    test_host_start::enter_managed_thread();
    VornClass *nullable = vorn_class_from_name(vorn_defaults.corlib, "System", "Nullable`1");
    VornType *t = vorn_class_get_generic_container(nullable)->context.class_inst->type_argv[0];
    VornType *gt = mini_get_shared_gparam(t, byval(vorn_defaults.typehandle_class));
    VornType *i4 = byval(vorn_defaults.int32_class);
    VornType *r8 = byval(vorn_defaults.double_class);
    VornMethodSignature *normal = sig(i4, {i4, r8});
    VornMethodSignature *gs = sig(gt, {gt, r8});
    VornError error;
    adapters.in = (DirectFn)mini_get_gsharedvt_wrapper(true, (void *)add_gsharedvt, normal, gs, -1, false, &error);
    adapters.out = (GsharedvtFn)mini_get_gsharedvt_wrapper(false, (void *)add_direct, normal, gs, -1, false, &error);
    return adapters;
}

void BM_DirectCall(benchmark::State &state)
{
    make_adapters();
    DirectFn fn = add_direct;
    benchmark::DoNotOptimize(fn);
    int32_t acc = 0;
    for (auto _ : state)
        acc = fn(acc, 1.0);
    benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_DirectCall);

void BM_InAdapterCall(benchmark::State &state)
{
    DirectFn fn = make_adapters().in;
    int32_t acc = 0;
    for (auto _ : state)
        acc = fn(acc, 1.0);
    benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_InAdapterCall);

void BM_OutAdapterCall(benchmark::State &state)
{
    GsharedvtFn fn = make_adapters().out;
    int32_t acc = 0;
    for (auto _ : state) {
        int32_t in = acc;
        fn(&acc, &in, 1.0);
    }
    benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_OutAdapterCall);

} // namespace
