// Inflate of a 64 MB stream through the exported wrappers against zlib's inflate called directly
// on the same compressed bytes with the same buffer sizes; the two figures should stay within
// 10% of each other (the wrappers only copy four fields in and five out per call).
#include "native/libs/System.IO.Compression.Native/compression-stream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t kPlainSize = 64u << 20;
constexpr size_t kOutChunk = 64u << 10;

// Mixed data: runs of words with random noise, so inflate does real work on both literals
// and matches.
const std::vector<uint8_t> &compressed_stream()
{
    static const std::vector<uint8_t> packed = [] {
        static const char words[] = "alpha beta gamma delta epsilon zeta eta theta iota kappa ";
        std::mt19937 gen(7);
        std::vector<uint8_t> plain(kPlainSize);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = (gen() % 8 == 0) ? static_cast<uint8_t>(gen()) : static_cast<uint8_t>(words[i % (sizeof(words) - 1)]);
        uLongf bound = compressBound(plain.size());
        std::vector<uint8_t> out(bound);
        compress2(out.data(), &bound, plain.data(), plain.size(), 6);
        out.resize(bound);
        return out;
    }();
    return packed;
}

void BM_InflateThroughWrappers(benchmark::State &state)
{
    const std::vector<uint8_t> &packed = compressed_stream();
    std::vector<uint8_t> out(kOutChunk);
    for (auto _ : state) {
        CompressionStream s{};
        s.nextIn = const_cast<uint8_t *>(packed.data());
        s.availIn = static_cast<uint32_t>(packed.size());
        CompressionNative_InflateInit2_(&s, 15);
        size_t total = 0;
        int rc;
        do {
            s.nextOut = out.data();
            s.availOut = kOutChunk;
            rc = CompressionNative_Inflate(&s, Z_NO_FLUSH);
            total += kOutChunk - s.availOut;
        } while (rc == Z_OK);
        CompressionNative_InflateEnd(&s);
        if (rc != Z_STREAM_END || total != kPlainSize)
            state.SkipWithError("inflate did not finish");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}

void BM_InflateZlibDirect(benchmark::State &state)
{
    const std::vector<uint8_t> &packed = compressed_stream();
    std::vector<uint8_t> out(kOutChunk);
    for (auto _ : state) {
        z_stream zs{};
        zs.next_in = const_cast<uint8_t *>(packed.data());
        zs.avail_in = static_cast<uInt>(packed.size());
        inflateInit2(&zs, 15);
        size_t total = 0;
        int rc;
        do {
            zs.next_out = out.data();
            zs.avail_out = kOutChunk;
            rc = inflate(&zs, Z_NO_FLUSH);
            total += kOutChunk - zs.avail_out;
        } while (rc == Z_OK);
        inflateEnd(&zs);
        if (rc != Z_STREAM_END || total != kPlainSize)
            state.SkipWithError("inflate did not finish");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlainSize);
}

BENCHMARK(BM_InflateZlibDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InflateThroughWrappers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
