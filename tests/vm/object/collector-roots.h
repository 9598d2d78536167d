// What the collector holds of the write-barrier roots the runtime core registers: the size and
// name of the root at an address, and how many there are.
#pragma once

#include <cstddef>
#include <string>

#include "sgen/collection/sgen-roots.h"

namespace collector_roots {

// The size of the write-barrier root registered at start; 0 when none is.
inline size_t root_size(const void *start)
{
    RootRecord *root = sgen_roots_lookup(ROOT_TYPE_WBARRIER, static_cast<char *>(const_cast<void *>(start)));
    return root ? (size_t)(root->end_root - static_cast<const char *>(start)) : 0;
}

// The name the write-barrier root at start was registered under; "" when none is.
inline std::string root_name(const void *start)
{
    RootRecord *root = sgen_roots_lookup(ROOT_TYPE_WBARRIER, static_cast<char *>(const_cast<void *>(start)));
    return root && root->msg ? root->msg : "";
}

// The number of write-barrier roots registered.
inline int live_roots()
{
    int count = 0;
    sgen_roots_foreach(ROOT_TYPE_WBARRIER, [&](char *, RootRecord *) { count++; });
    return count;
}

} // namespace collector_roots
