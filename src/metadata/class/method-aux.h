// The auxiliary record reflection emit keeps for each method it builds, as the type system reads
// it: per position (0 the return value, then one per parameter) names, marshalling, attributes
// and default values, and a platform-invoke method's entry point and library. Invariant: each
// array is null until a position needs it and then has parameter count + 1 entries; the record
// and its arrays live in the method's image.
#pragma once

#include <cstdint>

struct VornCustomAttrInfo;
struct VornMarshalSpec;

struct VornMethodAuxInfo {
    char **param_names;
    VornMarshalSpec **param_marshall;
    VornCustomAttrInfo **param_cattr;
    uint8_t **param_defaults;
    uint32_t *param_default_types;
    char *dllentry;
    char *dll;
};
