// A 1 MB runtimeconfig.bin of 20,000 pairs handed to AppContext.Setup (our core library's, run
// by the engine started as the host starts it: it makes a managed string of every text), against
// the foundation's UTF-8 to UTF-16 conversion of the same 40,000 texts, each into a new string
// that is then freed. Bytes processed are configuration bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/domain/runtimeconfig.h"

namespace {

constexpr int PAIRS = 20000;
constexpr size_t TARGET_BYTES = 1 << 20;

struct Config {
    std::vector<uint8_t> bytes;
    std::vector<std::string> texts;
};

void put_length(std::vector<uint8_t> &out, size_t n)
{
    if (n < 0x80) {
        out.push_back(uint8_t(n));
    } else if (n < 0x4000) {
        out.push_back(uint8_t(0x80 | (n >> 8)));
        out.push_back(uint8_t(n));
    } else {
        out.push_back(uint8_t(0xC0 | (n >> 24)));
        out.push_back(uint8_t(n >> 16));
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(n));
    }
}

void put_text(std::vector<uint8_t> &out, const std::string &text)
{
    put_length(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// Keys like "System.Feature.Switch.00042" and values of mixed text, sized so the file is 1 MB.
const Config &config()
{
    static Config made;
    if (!made.bytes.empty())
        return made;
    put_length(made.bytes, PAIRS);
    const size_t per_pair = TARGET_BYTES / PAIRS;
    for (int i = 0; i < PAIRS; i++) {
        std::string key = "System.Feature.Switch." + std::to_string(i);
        std::string value = "valeur-\xC3\xA9t\xC3\xA9-";
        while (key.size() + value.size() + 2 < per_pair)
            value += char('a' + (value.size() % 26));
        put_text(made.bytes, key);
        put_text(made.bytes, value);
        made.texts.push_back(key);
        made.texts.push_back(value);
    }
    return made;
}

// Managed code runs on the main thread as the host runs it: in a GC-unsafe region.
struct GcUnsafeRegion {
    void *stackdata = nullptr;
    void *cookie;
    GcUnsafeRegion() { cookie = vorn_threads_enter_gc_unsafe_region_unbalanced(&stackdata); }
    ~GcUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_unbalanced(cookie, &stackdata); }
};

void BM_RuntimeConfigToSetup(benchmark::State &state)
{
    static bool started = [] {
        test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep");
        return true;
    }();
    benchmark::DoNotOptimize(started);
    const Config &cfg = config();
    GcUnsafeRegion managed;
    for (auto _ : state) {
        VornvmRuntimeConfigArguments args{};
        args.kind = VORNVM_RUNTIMECONFIG_DATA;
        args.runtimeconfig.data = reinterpret_cast<const char *>(cfg.bytes.data());
        args.data_len = uint32_t(cfg.bytes.size());
        vorn_runtime_register_runtimeconfig_json_properties(&args, nullptr, nullptr);
        vorn_runtime_install_appctx_properties();
    }
    state.counters["pairs"] = PAIRS;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cfg.bytes.size()));
}
BENCHMARK(BM_RuntimeConfigToSetup)->Unit(benchmark::kMillisecond);

void BM_Utf8ToUtf16SameTexts(benchmark::State &state)
{
    const Config &cfg = config();
    for (auto _ : state) {
        for (const std::string &text : cfg.texts) {
            char16_t *converted = vorneg_g_utf8_to_utf16(text.data(), ptrdiff_t(text.size()), nullptr, nullptr,
                                                         nullptr);
            benchmark::DoNotOptimize(converted);
            vorneg_g_free(converted);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cfg.bytes.size()));
}
BENCHMARK(BM_Utf8ToUtf16SameTexts)->Unit(benchmark::kMillisecond);

}  // namespace
