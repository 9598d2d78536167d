// Virtual method resolution for interpreted calls: the slow path through the receiver class's
// vtable, and the per-vtable cache the fast path reads without a lock. A cache slot word is 0
// (empty), a record pointer with bit 0 set (one answer for every caller of the slot), or a list
// of {called record, resolved record} pairs. Non-negative offsets are vtable slots, cached in a
// table hung off the vtable's engine word; negative offsets are interface-dispatch slots, cached
// in the words that sit INTERP_IMT_SLOT_BIAS words before the vtable.
#pragma once

#include <cstdint>

#include "vm/objects/object-layout.h"

struct InterpMethod;
struct VornMemManager;
struct GSList;

// An interface call's cache word for IMT slot s is word s - INTERP_IMT_SLOT_BIAS relative to the
// vtable: the interpreter's half of the doubled IMT block, below the words compiled code reads.
constexpr int INTERP_IMT_SLOT_BIAS = 2 * VORN_IMT_SIZE;
static_assert((VORN_IMT_SIZE - 1) - INTERP_IMT_SLOT_BIAS < -VORN_IMT_SIZE,
              "interpreter interface pairs must lie below the IMT words compiled code reads");
static_assert(0 - INTERP_IMT_SLOT_BIAS >= -2 * VORN_IMT_SIZE, "interpreter pairs stay inside the doubled IMT block");

InterpMethod *get_virtual_method(InterpMethod *imethod, VornVtable *vtable);
InterpMethod *get_virtual_method_fast(InterpMethod *imethod, VornVtable *vtable, int offset);
void **get_method_table(VornVtable *vtable, int offset);
void **alloc_method_table(VornVtable *vtable, int offset);
GSList *append_imethod(VornMemManager *mem_manager, GSList *list, InterpMethod *imethod, InterpMethod *target);
