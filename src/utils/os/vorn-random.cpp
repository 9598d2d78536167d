// Random bytes: arc4random_buf for the fast source, the crypto-library stand-in's secure
// generator for the other.
#include "utils/os/vorn-random.h"

#include "platform/common-crypto.h"

#include <cstdlib>

extern "C" {

void minipal_get_non_cryptographically_secure_random_bytes(unsigned char* buffer, size_t count)
{
    arc4random_buf(buffer, count);
}

int minipal_get_cryptographically_secure_random_bytes(unsigned char* buffer, size_t count)
{
    return CCRandomGenerateBytes(buffer, count) == kCCSuccess ? 0 : -1;
}

} // extern "C"
