// SHA-1 digests and secure random bytes with the calling convention of the platform's
// crypto library. SHA-1 is our own (FIPS 180-4, section 6.1); random bytes come from the
// kernel's getrandom. Tests may make the next random request fail to reach callers'
// failure paths.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t CC_LONG;
typedef int32_t CCRNGStatus;

constexpr int CC_SHA1_DIGEST_LENGTH = 20;
constexpr int CC_SHA1_BLOCK_BYTES = 64;

constexpr CCRNGStatus kCCSuccess = 0;
constexpr CCRNGStatus kCCRNGFailure = -4306;

struct CC_SHA1_CTX {
    uint32_t state[5];
    uint64_t total_bytes;
    uint32_t buffered;
    unsigned char block[CC_SHA1_BLOCK_BYTES];
};

extern "C" {
// Each returns 1, as the platform's functions do.
int CC_SHA1_Init(CC_SHA1_CTX* ctx);
int CC_SHA1_Update(CC_SHA1_CTX* ctx, const void* data, CC_LONG length);
int CC_SHA1_Final(unsigned char* digest, CC_SHA1_CTX* ctx);

// Fills `count` bytes from the kernel's secure generator; kCCRNGFailure when it cannot.
CCRNGStatus CCRandomGenerateBytes(void* bytes, size_t count);
}

// Test hook: the next `times` calls of CCRandomGenerateBytes fail.
void vorn_common_crypto_fail_random(int times);
