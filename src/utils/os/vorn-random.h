// Random bytes for the class library's native half: a fast non-cryptographic source and the
// platform's secure generator. Exported by symbol name.
#pragma once

#include <cstddef>

extern "C" {
void minipal_get_non_cryptographically_secure_random_bytes(unsigned char* buffer, size_t count);
// 0 on success, -1 when the secure generator fails.
int minipal_get_cryptographically_secure_random_bytes(unsigned char* buffer, size_t count);
}
