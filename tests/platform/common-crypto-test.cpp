// SHA-1 against the FIPS 180 example vectors, split updates, and the random-byte source.
#include "platform/common-crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Checks SHA-1 digests and random bytes through the CommonCrypto-style calls. The digest tests go
// through sha1_in_pieces, which feeds one context in chunks and returns the digest as lowercase
// hex text, so a result compares directly with a known string or with another run. The random test
// also arms a failure for one request and uses it up, so that its remaining checks get ordinary
// answers.
std::string hex(const unsigned char* bytes, size_t count)
{
    std::string text;
    char cell[3];
    for (size_t i = 0; i < count; i++) {
        snprintf(cell, sizeof cell, "%02x", bytes[i]);
        text += cell;
    }
    return text;
}

std::string sha1_in_pieces(const std::string& message, size_t piece)
{
    CC_SHA1_CTX ctx;
    CC_SHA1_Init(&ctx);
    // An empty message makes no update at all, so its digest comes from init and final alone. The
    // piece must be above zero or the loop would not advance; 56 bytes in pieces of 7 make eight
    // updates.
    for (size_t at = 0; at < message.size(); at += piece)
        CC_SHA1_Update(&ctx, message.data() + at, static_cast<CC_LONG>(std::min(piece, message.size() - at)));
    unsigned char digest[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1_Final(digest, &ctx);
    return hex(digest, sizeof digest);
}

struct DigestCase {
    std::string message;
    const char* digest;
};

TEST(CommonCryptoSha1, MatchesStandardVectorsWhateverTheUpdateSizes)
{
    const DigestCase cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const DigestCase& c : cases) {
        // 1000001 is one more than the longest message, so each non-empty message then goes in as
        // one update. 64 is the SHA-1 block size, and 7 does not divide it, so block edges fall
        // inside updates.
        for (size_t piece : {size_t(1), size_t(7), size_t(64), size_t(1000001)})
            EXPECT_EQ(sha1_in_pieces(c.message, piece), c.digest) << "length " << c.message.size() << " piece " << piece;
    }
}

TEST(CommonCryptoSha1, PaddingBoundariesAgreeBetweenOneAndManyUpdates)
{
    // 55, 56 and 64 bytes straddle the length field's place in the last block.
    for (size_t length : {55, 56, 63, 64, 65, 119, 120}) {
        std::string message(length, 'x');
        EXPECT_EQ(sha1_in_pieces(message, 1), sha1_in_pieces(message, length)) << length;
    }
    EXPECT_EQ(sha1_in_pieces(std::string(64, 'a'), 64), "0098ba824b5c16427bd7a1122a5a442a25ec644d");
}

TEST(CommonCryptoRandom, FillsTheWholeBufferAndReportsInjectedFailure)
{
    unsigned char first[256], second[256];
    memset(first, 0, sizeof first);
    memset(second, 0, sizeof second);
    ASSERT_EQ(CCRandomGenerateBytes(first, sizeof first), kCCSuccess);
    ASSERT_EQ(CCRandomGenerateBytes(second, sizeof second), kCCSuccess);
    EXPECT_NE(memcmp(first, second, sizeof first), 0);
    int zero_bytes = 0;
    for (unsigned char b : first)
        zero_bytes += b == 0;
    // A uniform source gives about one zero in 256 bytes, so sixteen or more would suggest that
    // part of the buffer kept its memset value.
    EXPECT_LT(zero_bytes, 16);

    vorn_common_crypto_fail_random(1);
    EXPECT_EQ(CCRandomGenerateBytes(first, 8), kCCRNGFailure);
    // The injected failure covers one request, so the same call succeeds right after it.
    EXPECT_EQ(CCRandomGenerateBytes(first, 8), kCCSuccess);
    EXPECT_EQ(CCRandomGenerateBytes(nullptr, 0), kCCSuccess);
    EXPECT_EQ(CCRandomGenerateBytes(nullptr, 4), kCCRNGFailure);
}

} // namespace
