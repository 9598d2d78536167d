// The ECMA-335 public key token of an assembly's public key: the last eight bytes of the
// key's SHA-1 hash in reverse order.
#pragma once

#include <cstdint>

constexpr int VORN_PUBLIC_KEY_TOKEN_LENGTH = 8;

// Writes the token into `token` (8 bytes). A null token is a logged precondition failure.
void vorn_digest_get_public_token(unsigned char* token, const unsigned char* pubkey, uint32_t len);
