// Public key tokens from the SHA-1 of the crypto-library stand-in.
#include "utils/data/vorn-digest.h"

#include "eglib/glib.h"
#include "platform/common-crypto.h"

void vorn_digest_get_public_token(unsigned char* token, const unsigned char* pubkey, uint32_t len)
{
    g_return_if_fail(token != NULL);
    unsigned char digest[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1_CTX ctx;
    CC_SHA1_Init(&ctx);
    CC_SHA1_Update(&ctx, pubkey, len);
    CC_SHA1_Final(digest, &ctx);
    // The digest is 20 bytes, so token[0] takes digest[19] and token[7] takes digest[12]; the
    // first twelve digest bytes do not reach the token.
    for (int i = 0; i < VORN_PUBLIC_KEY_TOKEN_LENGTH; i++)
        token[i] = digest[CC_SHA1_DIGEST_LENGTH - 1 - i];
}
