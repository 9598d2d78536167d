// A 1 MB runtimeconfig.bin of 20,000 pairs handed to AppContext.Setup (through a double of the
// runtime-invoke entry that only touches the arrays), against the foundation's UTF-8 to UTF-16
// conversion of the same 40,000 texts, each into a new string that is then freed. Bytes
// processed are configuration bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "support/test-host.h"
#include "vm/class-init.h"
#include "vm/runtime-invoke.h"
#include "vm/runtimeconfig.h"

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

int64_t setup_units;
int32_t setup_count;

void BM_RuntimeConfigToSetup(benchmark::State &state)
{
    if (!test_host::load_corlib(VORN_CORELIB_DLL)) {
        state.SkipWithError("core library did not load");
        return;
    }
    const Config &cfg = config();
    for (auto _ : state) {
        VornvmRuntimeConfigArguments args{};
        args.kind = VORNVM_RUNTIMECONFIG_DATA;
        args.runtimeconfig.data = reinterpret_cast<const char *>(cfg.bytes.data());
        args.data_len = uint32_t(cfg.bytes.size());
        vorn_runtime_register_runtimeconfig_json_properties(&args, nullptr, nullptr);
        vorn_runtime_install_appctx_properties();
    }
    benchmark::DoNotOptimize(setup_units);
    state.counters["pairs"] = setup_count;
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

// The double of Setup's invoke: reads the count and the first unit of each string.
VornObject *vorn_runtime_invoke_checked(VornMethod *, void *, void **params, VornError *)
{
    auto **keys = static_cast<char16_t **>(params[0]);
    int32_t count = *static_cast<int32_t *>(params[2]);
    setup_count = count;
    for (int32_t i = 0; i < count; i++)
        setup_units += keys[i][0];
    return nullptr;
}
