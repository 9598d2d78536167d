// The argument triple of AppContext.Setup built from the host's strings and the bytes of
// runtimeconfig.bin: a compressed pair count followed by that many (compressed length, UTF-8
// key, compressed length, UTF-8 value) records, with no header. The bytes are untrusted:
// decoding never reads past their length, never sizes an allocation beyond what the bytes can
// hold, and a pair that is truncated or not valid UTF-8 ends the data (earlier pairs stay).
#pragma once

#include <cstddef>
#include <cstdint>

// The argument triple of AppContext.Setup: host pairs first in host order, then the
// configuration's pairs in file order. Every string is a terminated UTF-16 text; only a null
// host entry is null. Host strings are allocated one by one; the configuration's strings share
// one block (config_texts), sized by the configuration's byte length.
struct VornAppContextProperties {
    char16_t **keys;
    char16_t **values;
    int32_t count;
    int32_t host_count;
    char16_t *config_texts;
};

// Builds the properties from host strings (host_count entries) and configuration bytes
// (null or length 0: none).
void vorn_appctx_properties_build(int host_count, char *const *host_keys, char *const *host_values,
                                  const uint8_t *config, size_t config_len, VornAppContextProperties *out);
void vorn_appctx_properties_free(VornAppContextProperties *properties);
