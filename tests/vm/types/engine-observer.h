// What the runtime core asks of the engine's callbacks, as the object-model tests on the whole
// engine see it: the engine's own trampoline for a vtable slot and for an IMT slot, and every plan
// the runtime core hands the engine's interface thunk builder (recorded, then built by the engine).
#pragma once

#include <vector>

#include "vm/types/vtable.h"

namespace engine_observer {

// Once, after start-up installed the engine's callbacks.
void install();

// The engine's trampoline for the vtable slot and for the IMT slot of vt.
void *vtable_code(VornVtable *vt, int slot);
void *imt_trampoline(VornVtable *vt, int imt_slot);

struct ThunkRequest {
    VornVtable *vtable;
    std::vector<VornImtCheckItem> items;
    void *fail_tramp;
    void *code; // what the engine built
};
std::vector<ThunkRequest> thunk_requests();
void clear_thunk_requests();

} // namespace engine_observer
