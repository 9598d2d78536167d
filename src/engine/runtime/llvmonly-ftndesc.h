// Function descriptors of llvm-only calls: code is called with the descriptor's argument as an
// extra last argument. A descriptor lives as long as its method's memory manager; its fourth word
// may carry the method's interpreter record, written before the descriptor is published.
#pragma once

#include <cstddef>

struct VornMethod;

struct VornFtnDesc {
    void *addr;
    void *arg;
    VornMethod *method;
    void *interp_method;
};
static_assert(sizeof(VornFtnDesc) == 4 * sizeof(void *) && offsetof(VornFtnDesc, arg) == sizeof(void *));

// A descriptor {addr, arg} for method, allocated in the method's memory manager.
VornFtnDesc *mini_llvmonly_create_ftndesc(VornMethod *method, void *addr, void *arg);
