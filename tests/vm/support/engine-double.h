// The engine's callbacks as the runtime-core tests see them: a vtable slot's code is
// vtable_code(slot), an IMT slot's initial trampoline imt_trampoline(slot), and the interface
// thunk builder records each plan it is given (copied) and answers thunk_code(n) for the n-th.
// Runtime invoke runs C++ stand-ins registered per method; an unregistered method answers null.
// Everything here is process-wide.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "utils/vorn-error.h"
#include "vm/vtable.h"

namespace engine_double {

inline void *vtable_code(int slot) { return reinterpret_cast<void *>(0x70000000 + (uintptr_t)slot * 16); }
inline void *imt_trampoline(int slot) { return reinterpret_cast<void *>(0x78000000 + (uintptr_t)slot * 16); }
inline void *thunk_code(int n) { return reinterpret_cast<void *>(0x7C000000 + (uintptr_t)n * 16); }

struct ThunkRequest {
    VornVtable *vtable;
    std::vector<VornImtCheckItem> items;
    void *fail_tramp;
};
std::vector<ThunkRequest> thunk_requests();
void clear_thunk_requests();

// A stand-in body: (this or null, arguments, exception out or null, error) -> result.
using MethodBody = std::function<VornObject *(void *self, void **params, VornObject **exc, VornError *error)>;
void register_method(VornMethod *method, MethodBody body);
int invocations(VornMethod *method);

} // namespace engine_double
