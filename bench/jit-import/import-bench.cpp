// Import throughput ("JIT/method_to_ir"): set-up plus import of every core-library method, of
// 20,000 generated bodies of 10 to 2,000 IL bytes (locals, arithmetic, conversions, branches and
// switches), and of 10,000 call-dense bodies (calls, virtual calls, newobj), counted in IL bytes
// per second on one thread; and the whole pipeline's pass shares over the generated bodies. Runs
// on the end-to-end set-up: the engine, the runtime core and the JIT as start-up makes them, the
// importer fixture's classes loaded beside the end-to-end fixture.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "jit/e2e/e2e-support.h"
#include "jit/import/synthetic-method.h"
#include "jit/jit-driver.h"
#include "jit/jit-import.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-methods-slots.h"
#include "metadata/class-services.h"
#include "metadata/method-header.h"
#include "metadata/method-sig-body.h"
#include "support/test-host.h"
#include "utils/vorn-error.h"

using import_test::Synthetic;

namespace {

// The engine started and the importer fixture (namespace Imp) loaded, once; null when absent.
VornImage *fixture_image()
{
    static VornImage *image = [] {
        e2e::start();
        VornAssembly *a = test_host::open_assembly(vorn_alc_get_default(), std::string(JIT_IMPORT_FIXTURE_DIR) + "/JitImport.dll");
        return a ? vorn_assembly_get_image_internal(a) : nullptr;
    }();
    return image;
}

bool load_fixture() { return fixture_image() != nullptr; }

VornMethod *fixture_method(const char *klass, const char *name)
{
    VornClass *c = vorn_class_from_name(fixture_image(), "Imp", klass);
    return c ? vorn_class_get_method_from_name(c, name, -1) : nullptr;
}

// One statement of a generated body: stack-neutral, the locals are int32, int64 and float64.
void emit_statement(std::vector<uint8_t> &code, std::mt19937 &rng)
{
    auto push = [&](std::initializer_list<uint8_t> bytes) { code.insert(code.end(), bytes); };
    uint8_t k = static_cast<uint8_t>(rng() & 0x7f);
    switch (rng() % 6) {
    case 0: push({0x02, 0x1F, k, 0x58, 0x0A}); break;                                  // a + k -> l0
    case 1: push({0x06, 0x6A, 0x21, k, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x0B}); break;       // (long)l0 * k -> l1
    case 2: push({0x07, 0x6C, 0x08, 0x58, 0x0C}); break;                                // (double)l1 + l2 -> l2
    case 3: push({0x06, 0x1F, k, 0x32, 0x05, 0x06, 0x17, 0x62, 0x0A, 0x00}); break;     // if (l0 < k) l0 <<= 1
    case 4: push({0x06, 0x45, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x00}); break;  // switch (l0) over nops
    default: push({0x08, 0xC3, 0x6E, 0x0B, 0x06, 0x66, 0x0A}); break;                   // ckfinite, conv.u8, not
    }
}

struct Generated {
    std::vector<std::unique_ptr<Synthetic>> bodies;
    std::vector<VornMethod *> methods;
    size_t bytes = 0;
};

const Generated &generated()
{
    static Generated g = [] {
        Generated r;
        VornMethod *model = fixture_method("Golden", "Switch0"); // static void (int32)
        std::mt19937 rng(25);
        VornType *locals[] = {m_class_get_byval_arg(vorn_defaults.int32_class),
                              m_class_get_byval_arg(vorn_defaults.int64_class),
                              m_class_get_byval_arg(vorn_defaults.double_class)};
        for (int i = 0; i < 20000; ++i) {
            auto s = std::make_unique<Synthetic>();
            s->locals.assign(locals, locals + 3);
            size_t target = 10 + rng() % 1991;
            while (s->code.size() + 1 < target)
                emit_statement(s->code, rng);
            s->code.push_back(0x2A);
            r.bytes += s->code.size();
            r.methods.push_back(s->build(model));
            r.bodies.push_back(std::move(s));
        }
        return r;
    }();
    return g;
}

void import_all(benchmark::State &state, const std::vector<VornMethod *> &methods, size_t bytes)
{
    int failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (VornMethod *m : methods) {
            VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
            if (!cfg->exception_type)
                failed += vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false) < 0;
            vorn_destroy_compile(cfg);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["methods"] = static_cast<double>(methods.size());
    state.counters["failed"] = failed;
}

void BM_ImportCoreLibrary(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const e2e::CoreLibrary &c = e2e::core_library();
    import_all(state, c.methods, static_cast<size_t>(c.il_bytes));
}
BENCHMARK(BM_ImportCoreLibrary)->Unit(benchmark::kMillisecond);

void BM_ImportGenerated(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const Generated &g = generated();
    import_all(state, g.methods, g.bytes);
}
BENCHMARK(BM_ImportGenerated)->Unit(benchmark::kMillisecond);

// The whole pipeline as far as it is built, with each pass's share of the time.
void BM_PipelineShares(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const Generated &g = generated();
    std::vector<int64_t> before(vorn_jit_pass_count);
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        before[i] = vorn_jit_pass_time(i);
    for (auto _ : state)
        for (VornMethod *m : g.methods)
            vorn_destroy_compile(mini_method_compile(m, VORN_OPT_BUILTIN_DEFAULT, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1));
    int64_t total = 0;
    for (int i = 0; i < vorn_jit_pass_count; ++i)
        total += vorn_jit_pass_time(i) - before[i];
    for (int i = 0; i < vorn_jit_pass_count; ++i) {
        int64_t spent = vorn_jit_pass_time(i) - before[i];
        if (spent && vorn_jit_passes[i].counter)
            state.counters[vorn_jit_passes[i].counter] = total ? 100.0 * static_cast<double>(spent) / static_cast<double>(total) : 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
}
BENCHMARK(BM_PipelineShares)->Unit(benchmark::kMillisecond);

// 10,000 call-dense bodies: 20 sites each, rotating a static call with two arguments, a
// virtual call through a vtable slot and a newobj of a class with a constructor call.
const Generated &call_dense()
{
    static Generated g = [] {
        Generated r;
        VornMethod *model = fixture_method("Golden", "Switch0"); // static void (int32)
        uint32_t add = fixture_method("Callee", "Add")->token;
        uint32_t virt = fixture_method("Base", "V")->token;
        uint32_t ctor = fixture_method("Leaf", ".ctor")->token;
        auto token = [](std::vector<uint8_t> &code, uint32_t t) {
            for (int i = 0; i < 4; ++i)
                code.push_back(static_cast<uint8_t>(t >> (8 * i)));
        };
        for (int i = 0; i < 10000; ++i) {
            auto s = std::make_unique<Synthetic>();
            for (int site = 0; site < 20; ++site) {
                switch ((i + site) % 3) {
                case 0: s->code.insert(s->code.end(), {0x17, 0x18, 0x28}); token(s->code, add); break; // call
                case 1: s->code.insert(s->code.end(), {0x14, 0x6F}); token(s->code, virt); break;      // callvirt
                default: s->code.push_back(0x73); token(s->code, ctor); break;                        // newobj
                }
                s->code.push_back(0x26); // pop
            }
            s->code.push_back(0x2A);
            r.bytes += s->code.size();
            r.methods.push_back(s->build(model));
            r.bodies.push_back(std::move(s));
        }
        return r;
    }();
    return g;
}

// Call-dense import next to the arithmetic corpus of BM_ImportGenerated in the same run.
void BM_ImportCallDense(benchmark::State &state)
{
    if (!load_fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    const Generated &g = call_dense();
    import_all(state, g.methods, g.bytes);
}
BENCHMARK(BM_ImportCallDense)->Unit(benchmark::kMillisecond);

} // namespace
