// Deflate/inflate round trips through the managed stream record, the record's copy-back of
// pointers and counters, the allocation-failure path and CRC-32.
#include "native/libs/System.IO.Compression.Native/compression-stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// The library's calloc goes through here (linked with --wrap=calloc), so one call can be failed.
static std::atomic<bool> fail_next_calloc{false};
// The linker binds this name to the C library's calloc. Calling plain calloc inside the wrapper
// would lead straight back to the wrapper.
extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void *__wrap_calloc(size_t count, size_t size)
{
    // The exchange reads and clears the flag in one step, so setting it fails a single call and
    // the allocations after that get real memory again.
    if (fail_next_calloc.exchange(false))
        return nullptr;
    return __real_calloc(count, size);
}

namespace {

// In zlib's convention the sign and an added 16 choose the wrapping: -15 is raw deflate, 15 the
// zlib format and 31 = 15 + 16 gzip. All three keep the same 2^15-byte window.
constexpr int kRawBits = -15;
constexpr int kZlibBits = 15;
constexpr int kGzipBits = 31;

std::vector<uint8_t> text_data(size_t size)
{
    static const char words[] = "the quick brown fox jumps over the lazy dog 0123456789\n";
    std::vector<uint8_t> data(size);
    // The step of 7 walks through all 55 characters before repeating, and i / 97 shifts the
    // pattern by one every 97 bytes. At i = 97 the index is (679 + 1) % 55 = 20 instead of 19. The
    // data stays very repetitive without being one fixed period. The - 1 leaves out the
    // terminating NUL.
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(words[(i * 7 + i / 97) % (sizeof(words) - 1)]);
    return data;
}

std::vector<uint8_t> random_data(size_t size)
{
    // The fixed seed yields the same bytes on each run, so a failing case can be repeated.
    std::mt19937 gen(12345);
    std::vector<uint8_t> data(size);
    for (auto &b : data)
        b = static_cast<uint8_t>(gen());
    return data;
}

// Compresses in chunks of at most `chunk` output bytes, as a managed stream would.
std::vector<uint8_t> deflate_all(const std::vector<uint8_t> &input, int windowBits, size_t chunk)
{
    CompressionStream s{};
    s.nextIn = const_cast<uint8_t *>(input.data());
    s.availIn = static_cast<uint32_t>(input.size());
    // EXPECT rather than ASSERT, because the fatal gtest macros can only be used in functions
    // returning void.
    EXPECT_EQ(CompressionNative_DeflateInit2_(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(chunk);
    int rc;
    // The whole input is attached up front, so Z_FINISH is right from the first call and each
    // round only has to supply fresh output space. Z_OK here means that the buffer filled up with
    // more output still to come.
    do {
        s.nextOut = buf.data();
        s.availOut = static_cast<uint32_t>(buf.size());
        rc = CompressionNative_Deflate(&s, Z_FINISH);
        EXPECT_TRUE(rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) << rc;
        // The call has moved nextOut past the last byte written, so the range from the start of
        // buf to nextOut is this round's output, even when the last round fills only part of it.
        out.insert(out.end(), buf.data(), s.nextOut);
    } while (rc != Z_STREAM_END && out.size() < input.size() * 2 + 1024);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(CompressionNative_DeflateEnd(&s), Z_OK);
    return out;
}

// Inflates, feeding input `in_chunk` bytes at a time; returns the zlib result of the last call.
int inflate_all(const std::vector<uint8_t> &input, int windowBits, size_t in_chunk, size_t out_chunk,
                std::vector<uint8_t> &out)
{
    CompressionStream s{};
    EXPECT_EQ(CompressionNative_InflateInit2_(&s, windowBits), Z_OK);
    std::vector<uint8_t> buf(out_chunk);
    size_t fed = 0;
    int rc = Z_OK;
    // The guard bounds the number of calls, so a decoder that stops making progress fails the test
    // instead of hanging it. One-byte chunks over 5000 bytes stay far below it.
    for (int guard = 0; guard < 1000000 && rc != Z_STREAM_END; ++guard) {
        // New input is attached only when the last piece is used up. A full output buffer can
        // leave availIn above zero, and replacing nextIn then would lose those bytes.
        if (s.availIn == 0 && fed < input.size()) {
            size_t n = std::min(in_chunk, input.size() - fed);
            s.nextIn = const_cast<uint8_t *>(input.data()) + fed;
            s.availIn = static_cast<uint32_t>(n);
            fed += n;
        }
        s.nextOut = buf.data();
        s.availOut = static_cast<uint32_t>(buf.size());
        rc = CompressionNative_Inflate(&s, Z_NO_FLUSH);
        out.insert(out.end(), buf.data(), s.nextOut);
        // Z_BUF_ERROR is negative but not fatal: it says the call could make no progress, and the
        // next round may bring more input or output space. Other negative codes end the loop.
        if (rc < 0 && rc != Z_BUF_ERROR)
            break;
        // With all input fed and consumed, another round could change nothing. Truncated data
        // therefore comes back as Z_BUF_ERROR.
        if (rc == Z_BUF_ERROR && fed == input.size() && s.availIn == 0)
            break;
    }
    // Also reached after a data error, so the end call has to succeed and clear the state for a
    // failed stream too.
    EXPECT_EQ(CompressionNative_InflateEnd(&s), Z_OK);
    EXPECT_EQ(s.internalState, nullptr);
    return rc;
}

// The compressible flag picks both the generator and the size check. The chunk serves as output
// size when packing and as input and output size when unpacking.
struct RoundTripCase {
    const char *name;
    int windowBits;
    bool compressible;
    size_t size;
    size_t chunk;
};

class CompressionRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CompressionRoundTrip, InflateGivesBackTheInput)
{
    const RoundTripCase &c = GetParam();
    std::vector<uint8_t> input = c.compressible ? text_data(c.size) : random_data(c.size);
    std::vector<uint8_t> packed = deflate_all(input, c.windowBits, c.chunk);
    // Tiny inputs are left out, since for an empty one the limit would be 0 bytes and even an
    // empty stream takes some. For 300000 bytes the packed form must stay below 75000.
    if (c.compressible && c.size > 1000) {
        EXPECT_LT(packed.size(), input.size() / 4);
    }
    if (!c.compressible) {
        EXPECT_GE(packed.size(), input.size()); // stored blocks: no gain, small overhead
    }
    std::vector<uint8_t> unpacked;
    EXPECT_EQ(inflate_all(packed, c.windowBits, c.chunk, c.chunk, unpacked), Z_STREAM_END);
    EXPECT_EQ(unpacked, input);
}

// The last two cases cover the edges: an empty input that must still give a complete stream, and
// one-byte chunks that split header, data and trailer across calls. The lambda's names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, CompressionRoundTrip,
    ::testing::Values(RoundTripCase{"raw_text", kRawBits, true, 300000, 4096},
                      RoundTripCase{"zlib_text", kZlibBits, true, 300000, 4096},
                      RoundTripCase{"gzip_text", kGzipBits, true, 300000, 4096},
                      RoundTripCase{"raw_random", kRawBits, false, 200000, 1000},
                      RoundTripCase{"zlib_random", kZlibBits, false, 200000, 65536},
                      RoundTripCase{"gzip_random", kGzipBits, false, 200000, 777},
                      RoundTripCase{"raw_empty", kRawBits, true, 0, 64},
                      RoundTripCase{"zlib_tiny_chunks", kZlibBits, true, 5000, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CompressionStream, WrappedFormatsAreWhatZlibDecodes)
{
    std::vector<uint8_t> input = text_data(10000);
    std::vector<uint8_t> packed = deflate_all(input, kZlibBits, 4096);
    std::vector<uint8_t> out(input.size());
    // In and out: uncompress takes the capacity here and replaces it with the decoded length.
    // Decoding with zlib's own function keeps this check independent of the inflate wrapper.
    uLongf out_len = out.size();
    ASSERT_EQ(uncompress(out.data(), &out_len, packed.data(), packed.size()), Z_OK);
    out.resize(out_len);
    EXPECT_EQ(out, input);

    std::vector<uint8_t> gz = deflate_all(input, kGzipBits, 4096);
    // A gzip stream has at least a 10-byte header and an 8-byte trailer. ASSERT stops the test
    // before the two index reads if the output is too short.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    // Raw data carries neither header: a wrapped decoder rejects it, a raw one takes it.
    std::vector<uint8_t> raw = deflate_all(input, kRawBits, 4096);
    std::vector<uint8_t> unpacked;
    EXPECT_EQ(inflate_all(raw, kZlibBits, 4096, 4096, unpacked), Z_DATA_ERROR);
    // inflate_all appends to its output, so anything left from the previous call would spoil the
    // comparison.
    unpacked.clear();
    EXPECT_EQ(inflate_all(raw, kRawBits, 4096, 4096, unpacked), Z_STREAM_END);
    EXPECT_EQ(unpacked, input);
    // Window bits 47 (32 + 15) detect either wrapping.
    unpacked.clear();
    EXPECT_EQ(inflate_all(gz, 47, 4096, 4096, unpacked), Z_STREAM_END);
    EXPECT_EQ(unpacked, input);
}

TEST(CompressionStream, DeflateCopiesBackPointersAndCounters)
{
    std::vector<uint8_t> input = text_data(1000);
    std::vector<uint8_t> out(64);
    CompressionStream s{};
    s.nextIn = input.data();
    s.availIn = 1000;
    ASSERT_EQ(CompressionNative_DeflateInit2_(&s, 9, Z_DEFLATED, kRawBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    ASSERT_NE(s.internalState, nullptr);
    // The first buffer attached at init is kept.
    EXPECT_EQ(s.nextIn, input.data());
    EXPECT_EQ(s.availIn, 1000u);
    s.nextOut = out.data();
    s.availOut = 64;
    EXPECT_EQ(CompressionNative_Deflate(&s, Z_FINISH), Z_OK); // output space runs out first
    // Pointer and counter must agree: the input pointer has advanced by exactly the bytes that
    // availIn has lost.
    EXPECT_EQ(s.nextIn, input.data() + (1000 - s.availIn));
    EXPECT_LT(s.availIn, 1000u);
    EXPECT_EQ(s.availOut, 0u);
    EXPECT_EQ(s.nextOut, out.data() + 64);
    EXPECT_EQ(CompressionNative_DeflateEnd(&s), Z_OK);
    EXPECT_EQ(s.internalState, nullptr);
}

TEST(CompressionStream, CorruptInputGivesDataErrorAndMessage)
{
    std::vector<uint8_t> junk = {0x78, 0x9c, 0xff, 0xff, 0xff, 0xff, 0x00, 0x01};
    CompressionStream s{};
    ASSERT_EQ(CompressionNative_InflateInit2_(&s, kZlibBits), Z_OK);
    // No message is set after a good init, so the one seen below must come from the inflate call.
    EXPECT_EQ(s.msg, nullptr);
    std::vector<uint8_t> out(100);
    s.nextIn = junk.data();
    s.availIn = static_cast<uint32_t>(junk.size());
    s.nextOut = out.data();
    s.availOut = 100;
    EXPECT_EQ(CompressionNative_Inflate(&s, Z_NO_FLUSH), Z_DATA_ERROR);
    ASSERT_NE(s.msg, nullptr);
    EXPECT_GT(strlen(s.msg), 0u);
    EXPECT_EQ(CompressionNative_InflateEnd(&s), Z_OK);
}

TEST(CompressionStream, ZlibErrorsPassThrough)
{
    CompressionStream s{};
    // A window size zlib does not accept: the stream stays attached until the end call.
    EXPECT_EQ(CompressionNative_DeflateInit2_(&s, 6, Z_DEFLATED, 3, 8, Z_DEFAULT_STRATEGY), Z_STREAM_ERROR);
    EXPECT_NE(s.internalState, nullptr);
    // The result is not checked after the failed init; what counts is that the state is released
    // and cleared, so that the same record can be initialised again below.
    CompressionNative_DeflateEnd(&s);
    EXPECT_EQ(s.internalState, nullptr);

    ASSERT_EQ(CompressionNative_InflateInit2_(&s, kRawBits), Z_OK);
    uint8_t out[8];
    s.nextIn = nullptr;
    s.availIn = 0;
    s.nextOut = out;
    s.availOut = sizeof out;
    // Neither input nor pending output means no progress. The stream remains usable, as the
    // successful end call shows.
    EXPECT_EQ(CompressionNative_Inflate(&s, Z_NO_FLUSH), Z_BUF_ERROR);
    EXPECT_EQ(CompressionNative_InflateEnd(&s), Z_OK);
}

TEST(CompressionStream, MissingStreamIsRefusedNotDereferenced)
{
    // A zeroed record has a null internalState, which stands for a stream that was never
    // initialised. The later calls pass no record at all.
    CompressionStream s{};
    EXPECT_EQ(CompressionNative_Deflate(&s, Z_NO_FLUSH), Z_STREAM_ERROR);
    EXPECT_EQ(CompressionNative_Inflate(&s, Z_NO_FLUSH), Z_STREAM_ERROR);
    EXPECT_EQ(CompressionNative_DeflateEnd(&s), Z_STREAM_ERROR);
    EXPECT_EQ(CompressionNative_InflateEnd(&s), Z_STREAM_ERROR);
    EXPECT_EQ(CompressionNative_Deflate(nullptr, Z_FINISH), Z_STREAM_ERROR);
    EXPECT_EQ(CompressionNative_InflateInit2_(nullptr, kRawBits), Z_STREAM_ERROR);
    EXPECT_EQ(CompressionNative_DeflateInit2_(nullptr, 6, Z_DEFLATED, kRawBits, 8, 0), Z_STREAM_ERROR);
}

TEST(CompressionStream, FailedAllocationGivesMemErrorAndNoState)
{
    CompressionStream s{};
    s.internalState = reinterpret_cast<void *>(0x1); // must be overwritten
    fail_next_calloc = true;
    EXPECT_EQ(CompressionNative_DeflateInit2_(&s, 6, Z_DEFLATED, kRawBits, 8, Z_DEFAULT_STRATEGY), Z_MEM_ERROR);
    EXPECT_EQ(s.internalState, nullptr);
    // Armed again because the first failed init consumed the flag.
    fail_next_calloc = true;
    EXPECT_EQ(CompressionNative_InflateInit2_(&s, kZlibBits), Z_MEM_ERROR);
    EXPECT_EQ(s.internalState, nullptr);
    // A cleared flag shows that the second init really reached calloc, and that no failure is left
    // over for a later allocation.
    EXPECT_FALSE(fail_next_calloc.load());
}

TEST(CompressionCrc32, StandardCheckValueAndContinuation)
{
    uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(CompressionNative_Crc32(0, digits, 9), 0xCBF43926u);
    // The first result is the seed for the rest: 4 digits and then 5 must equal one pass over all
    // 9.
    uint32_t part = CompressionNative_Crc32(0, digits, 4);
    EXPECT_EQ(CompressionNative_Crc32(part, digits + 4, 5), 0xCBF43926u);
    // With nothing to add, the seed comes back unchanged, also for a negative length or a null
    // buffer. zlib's own crc32 returns 0 for a null buffer, so the last case pins down a different
    // rule.
    EXPECT_EQ(CompressionNative_Crc32(0x12345678u, digits, 0), 0x12345678u);
    EXPECT_EQ(CompressionNative_Crc32(0x12345678u, digits, -5), 0x12345678u);
    EXPECT_EQ(CompressionNative_Crc32(0x12345678u, nullptr, 9), 0x12345678u);
}

} // namespace
