// Fuzz target of the runtimeconfig.bin decoder: any bytes give a bounded number of pairs, each
// a non-null terminated UTF-16 key and value, after the host pair, with no read past the input
// (the sanitizers see to that) and nothing leaked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vm/domain/runtimeconfig-pairs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly size bytes, so a read past the end is caught even for the replayer.
    std::vector<uint8_t> bytes(data, data + size);
    char host_key[] = "host";
    char *host_keys[] = {host_key};
    char *host_values[] = {nullptr};
    VornAppContextProperties properties;
    vorn_appctx_properties_build(1, host_keys, host_values, bytes.empty() ? nullptr : bytes.data(), bytes.size(),
                                 &properties);
    if (properties.count < 1 || static_cast<size_t>(properties.count - 1) > size / 2)
        abort();
    if (!properties.keys[0] || properties.values[0])
        abort();
    for (int32_t i = 1; i < properties.count; i++)
        if (!properties.keys[i] || !properties.values[i])
            abort();
    vorn_appctx_properties_free(&properties);
    return 0;
}
