// SHA-1 (FIPS 180-4) and secure random bytes for the crypto-library stand-in.
// The digest works on 64-byte blocks kept in the context, so updates of any length and
// alignment give the same result as one update of the concatenated bytes.
#include "platform/common-crypto.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace {

// Number of coming CCRandomGenerateBytes calls that must fail. The test hook sets it,
// take_injected_failure counts it down, and zero means normal operation.
std::atomic<int> failing_random_calls{0};

// bits must lie in 1 to 31, since 0 would shift a 32-bit value by 32, which is undefined. The
// callers here pass 1, 5 and 30.
uint32_t rotate_left(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

// Reads byte by byte, so neither alignment nor host byte order matters: 61 62 63 80 gives
// 0x61626380.
uint32_t load_be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void store_be32(unsigned char* p, uint32_t value)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

// The round function and constant of step t (FIPS 180-4, 4.1.1 and 4.2.1).
uint32_t round_mix(int t, uint32_t b, uint32_t c, uint32_t d)
{
    if (t < 20)
        return ((b & c) ^ (~b & d)) + 0x5a827999u;
    if (t < 40)
        return (b ^ c ^ d) + 0x6ed9eba1u;
    // Majority: a result bit is 1 when at least two of b, c and d have it set.
    if (t < 60)
        return ((b & c) ^ (b & d) ^ (c & d)) + 0x8f1bbcdcu;
    return (b ^ c ^ d) + 0xca62c1d6u;
}

void process_block(uint32_t state[5], const unsigned char* block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; t++)
        w[t] = load_be32(block + 4 * t);
    // Each word needs those 3, 8, 14 and 16 places back, so the schedule must be filled in
    // ascending order; t = 16 reads w[13], w[8], w[2] and w[0].
    for (int t = 16; t < 80; t++)
        w[t] = rotate_left(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; t++) {
        // Computed before the variables shift along, because it needs the old a to e. The
        // assignments then run from e back to a so that none reads an overwritten value. Sums wrap
        // modulo 2^32 as the algorithm requires.
        uint32_t temp = rotate_left(a, 5) + round_mix(t, b, c, d) + e + w[t];
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = temp;
    }
    // Adding to the previous state instead of replacing it chains each block to the ones before
    // it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

bool take_injected_failure()
{
    int left = failing_random_calls.load(std::memory_order_acquire);
    while (left > 0) {
        // A failed exchange reloads left, so the loop tests the fresh count. Racing threads cannot
        // use up the same failure or push the count below zero.
        if (failing_random_calls.compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

} // namespace

void vorn_common_crypto_fail_random(int times)
{
    failing_random_calls.store(times > 0 ? times : 0, std::memory_order_release);
}

extern "C" {

int CC_SHA1_Init(CC_SHA1_CTX* ctx)
{
    static const uint32_t initial[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};
    memcpy(ctx->state, initial, sizeof initial);
    ctx->total_bytes = 0;
    ctx->buffered = 0;
    return 1;
}

int CC_SHA1_Update(CC_SHA1_CTX* ctx, const void* data, CC_LONG length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    ctx->total_bytes += length;
    while (length > 0) {
        // buffered is below 64 here, so room is at least 1 and every pass makes progress. With 60
        // bytes buffered and 10 arriving, 4 complete the block and 6 start the next.
        uint32_t room = CC_SHA1_BLOCK_BYTES - ctx->buffered;
        uint32_t take = length < room ? length : room;
        memcpy(ctx->block + ctx->buffered, bytes, take);
        ctx->buffered += take;
        bytes += take;
        length -= take;
        if (ctx->buffered == CC_SHA1_BLOCK_BYTES) {
            process_block(ctx->state, ctx->block);
            ctx->buffered = 0;
        }
    }
    return 1;
}

// Pads with 0x80, zeros and the 64-bit big-endian bit length (FIPS 180-4, 5.1.1).
int CC_SHA1_Final(unsigned char* digest, CC_SHA1_CTX* ctx)
{
    uint64_t bit_length = ctx->total_bytes * 8;
    ctx->block[ctx->buffered++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte tail plus the marker makes 56 and still fits; a
    // 56-byte tail makes 57, so this block is zero-filled and the length goes into another.
    if (ctx->buffered > CC_SHA1_BLOCK_BYTES - 8) {
        memset(ctx->block + ctx->buffered, 0, CC_SHA1_BLOCK_BYTES - ctx->buffered);
        process_block(ctx->state, ctx->block);
        ctx->buffered = 0;
    }
    memset(ctx->block + ctx->buffered, 0, CC_SHA1_BLOCK_BYTES - 8 - ctx->buffered);
    store_be32(ctx->block + 56, static_cast<uint32_t>(bit_length >> 32));
    store_be32(ctx->block + 60, static_cast<uint32_t>(bit_length));
    process_block(ctx->state, ctx->block);
    for (int i = 0; i < 5; i++)
        store_be32(digest + 4 * i, ctx->state[i]);
    // Wipes the state and buffered input; the context needs CC_SHA1_Init before it can be used
    // again.
    memset(ctx, 0, sizeof *ctx);
    return 1;
}

CCRNGStatus CCRandomGenerateBytes(void* bytes, size_t count)
{
    // Tested before the arguments, so even a zero-length request uses up one injected failure.
    if (take_injected_failure())
        return kCCRNGFailure;
    if (count > 0 && !bytes)
        return kCCRNGFailure;
    unsigned char* out = static_cast<unsigned char*>(bytes);
    while (count > 0) {
        // getrandom may return fewer bytes than asked, so the loop advances by what arrived. On an
        // error other than EINTR, earlier bytes stay in the buffer.
        ssize_t got = getrandom(out, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return kCCRNGFailure;
        }
        out += got;
        count -= static_cast<size_t>(got);
    }
    return kCCSuccess;
}

} // extern "C"
