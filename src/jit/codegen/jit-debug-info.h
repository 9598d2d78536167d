// Debug information of compiled methods: while debugging is on, each compilation collects where
// its code starts, its prologue end and epilogue begin, a line table (IL offset -> native offset,
// in emission order) and where every argument and local lives, and hands the finished record to
// the debug registry (metadata/debug/debug-info.h), which keeps its own encoded copy. Precompiled
// methods bring the same facts as a compact blob, decoded here against its length. A unit whose
// debug_info is null (debugging off) makes every per-compilation entry a no-op.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/debug/debug-info.h"

struct GArray;
struct VornBasicBlock;
struct VornCfg;
struct VornInst;
struct VornMethod;
struct VornMethodDesc;

// The per-compilation state behind VornCfg::debug_info.
struct VornJitDebugState {
    VornDebugMethodJitInfo *record; // null until the method is opened
    GArray *lines;                  // VornDebugLineNumberEntry, in emission order
    int32_t has_lines;
    int32_t breakpoint_id;
};

// Address modes of a variable location: bits 28-31 of its index.
enum VornDebugLocMode : uint32_t {
    VORN_DEBUG_LOC_REGISTER = 0x0,
    VORN_DEBUG_LOC_REGOFFSET = 0x1,
    VORN_DEBUG_LOC_TWO_REGISTERS = 0x2,
    VORN_DEBUG_LOC_DEAD = 0x3,
    VORN_DEBUG_LOC_REGOFFSET_INDIR = 0x4,
    VORN_DEBUG_LOC_GSHAREDVT_LOCAL = 0x5,
    VORN_DEBUG_LOC_VTADDR = 0x6,
};
constexpr uint32_t VORN_DEBUG_LOC_MODE_SHIFT = 28;

void vorn_debug_init_method(VornCfg *cfg, VornBasicBlock *start_block, int32_t breakpoint_id);
void vorn_debug_open_method(VornCfg *cfg);
void vorn_debug_open_block(VornCfg *cfg, VornBasicBlock *bb, int native_offset);
void vorn_debug_record_line_number(VornCfg *cfg, VornInst *ins, int native_offset);
void vorn_debug_close_method(VornCfg *cfg);
void vorn_debug_free_method(VornCfg *cfg);

// Registers a precompiled method's debug blob (the bytes after its length prefix). A blob that is
// truncated, has counts beyond its bytes or names an unknown location mode registers nothing.
void vorn_debug_add_aot_method(VornMethod *method, const uint8_t *code_start, const uint8_t *blob,
                               uint32_t blob_length);

// The id of the first registered breakpoint matching the method, or 0.
int32_t vorn_debugger_method_has_breakpoint(VornMethod *method);

// The location of a variable instruction once its storage is decided.
void write_variable(VornInst *var, VornDebugVarInfo *location);

// A bounded reader of the blob's compact integers: every read checks the bytes left and a failed
// read marks the cursor bad, after which every read fails.
struct VornDebugBlobCursor {
    const uint8_t *p;
    const uint8_t *end;
    bool bad;
};
bool vorn_debug_decode_value(VornDebugBlobCursor *cursor, int32_t *value);
// One location (index, then an offset for the modes with one); false on a bad mode or truncation.
bool deserialize_variable(VornDebugVarInfo *location, VornDebugBlobCursor *cursor);
// Decodes a whole blob into a zeroed record whose code_start is set; false (record half-filled,
// still freeable) on any fault.
bool vorn_debug_decode_aot_blob(VornMethod *method, VornDebugMethodJitInfo *record, const uint8_t *blob,
                                uint32_t blob_length);
