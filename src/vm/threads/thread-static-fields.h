// Thread-static fields: which static fields are thread-static, and the encoded offset reserved
// for each when its class's vtable is built. The offsets are recorded per field in one table
// guarded by its own lock (the per-memory-manager tables come with the memory managers).
#pragma once

#include <cstdint>

struct VornClassField;
struct VornVtable;

bool vorn_class_field_is_special_static(VornClassField *field);
// Reserves thread-static storage for the vtable's thread-static fields (offset set to -1); false
// when a field fits in no thread-static chunk (the class then fails to load).
bool vorn_vtable_reserve_special_statics(VornVtable *vt);
// The encoded offset recorded for a thread-static field; false when none was reserved.
bool vorn_special_static_field_offset(VornClassField *field, uint32_t *offset);
