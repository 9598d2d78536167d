// Throughput of the UTF-8 -> UTF-16 transcoder: plain ASCII text (the fast path, target at
// least 1 GB/s of input), mixed European text, and the length pass alone. Bytes processed
// are input bytes.
#include "native/minipal/utf8.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Measures UTF-8 and UTF-16 transcoding in both directions, plus the pass that only computes the
// output length. Each benchmark prepares its text and output buffer before the timed loop, so only
// the converter calls are timed. The ASCII benchmarks share one cached string, while the mixed one
// builds its own.
std::string repeat_to(const std::string &unit, size_t size) {
    std::string text;
    while (text.size() < size)
        text += unit;
    // The cut counts bytes, not characters: for size 64 the 57-byte ASCII unit is appended twice
    // to 114, then trimmed to 64.
    text.resize(size);
    return text;
}

const std::string &ascii_text(size_t size) {
    static std::string text;
    // One string serves all callers, so asking for another size rewrites the text behind
    // references returned earlier.
    if (text.size() != size)
        text = repeat_to("The quick brown fox jumps over the lazy dog; 0123456789. ", size);
    return text;
}

void BM_Utf8ToUtf16Ascii(benchmark::State &state) {
    const std::string &text = ascii_text(size_t(state.range(0)));
    std::vector<char16_t> out(text.size());
    for (auto _ : state) {
        size_t units = minipal_convert_utf8_to_utf16(text.data(), text.size(), out.data(), out.size(), 0);
        benchmark::DoNotOptimize(units);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16Ascii)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_Utf8ToUtf16LengthAscii(benchmark::State &state) {
    const std::string &text = ascii_text(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(minipal_get_length_utf8_to_utf16(text.data(), text.size(), 0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16LengthAscii)->Arg(1 << 20);

void BM_Utf8ToUtf16Mixed(benchmark::State &state) {
    std::string text = repeat_to("Grüße aus Köln, très bien — ça va? \xF0\x9F\x98\x80 ", size_t(state.range(0)));
    // One unit per input byte is enough: sequences of one to three bytes give one unit, four bytes
    // give two.
    std::vector<char16_t> out(text.size());
    for (auto _ : state) {
        size_t units = minipal_convert_utf8_to_utf16(text.data(), text.size(), out.data(), out.size(), 0);
        benchmark::DoNotOptimize(units);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16Mixed)->Arg(1 << 20);

void BM_Utf16ToUtf8Ascii(benchmark::State &state) {
    const std::string &text = ascii_text(size_t(state.range(0)));
    // Widening byte by byte is valid UTF-16 only because the text is ASCII.
    std::u16string wide(text.begin(), text.end());
    std::vector<char> out(text.size());
    for (auto _ : state) {
        size_t bytes = minipal_convert_utf16_to_utf8(wide.data(), wide.size(), out.data(), out.size(), 0);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    // Input units are two bytes wide, so 1 << 20 units count as 2 MiB per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wide.size() * 2));
}
BENCHMARK(BM_Utf16ToUtf8Ascii)->Arg(1 << 20);

}  // namespace
