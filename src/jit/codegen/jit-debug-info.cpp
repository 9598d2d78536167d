// Debug information of compiled methods (jit-debug-info.h): the per-compilation state from the
// importer's init to code generation's close, variable locations, the breakpoint table and the
// decoder of precompiled methods' blobs. The blob is image data: every read is checked against
// the bytes left and every count against what those bytes could hold, so a bad blob is dropped.
#include "jit/codegen/jit-debug-info.h"

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "jit/front/jit-profiler.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-signature.h"

namespace {

// A registered breakpoint; the table stays absent until something registers one.
struct BreakpointEntry {
    // Zero is what vorn_debugger_method_has_breakpoint returns for no match, so an entry with id 0
    // could not be told from an absent one.
    int32_t id;
    VornMethodDesc *desc;
};
GPtrArray *breakpoints;

VornJitDebugState *state_of(VornCfg *cfg) { return static_cast<VornJitDebugState *>(cfg->debug_info); }

// Needs a non-null state and does not touch state->record. The caller must release the record
// itself, because the state holding its pointer is gone afterwards.
void free_state(VornCfg *cfg)
{
    VornJitDebugState *state = state_of(cfg);
    if (state->lines)
        vorneg_g_array_free(state->lines, true);
    vorneg_g_free(state);
    cfg->debug_info = nullptr;
}

// Zero-filled, with room for at least one entry, so a method without parameters or locals still
// gets a real array.
VornDebugVarInfo *new_locations(uint32_t count) { return g_new0(VornDebugVarInfo, count ? count : 1); }

// Takes the signature already stored on the method and falls back to the slow lookup only when
// there is none. Both callers check the result for null.
VornMethodSignature *signature_of(VornMethod *method)
{
    return method->signature ? method->signature : vorn_method_signature_internal_slow(method);
}

// The epilogue's entry, then the table as an exact heap copy.
void finish_line_table(VornCfg *cfg, VornJitDebugState *state)
{
    VornDebugMethodJitInfo *record = state->record;
    // An epilogue_begin of zero means no epilogue was recorded, so vorn_debug_close_method has to
    // fill the field before calling this.
    if (record->epilogue_begin) {
        // The entry pairs the epilogue with the IL offset just past the body: 20 bytes of IL and
        // an epilogue at native offset 80 give {20, 80}.
        VornDebugLineNumberEntry epilogue{(int32_t)cfg->method_header->code_size, (int32_t)record->epilogue_begin};
        g_array_append_val(state->lines, epilogue);
    }
    record->num_line_numbers = state->lines->len;
    // The record needs its own copy because free_state releases the growing array, while the
    // record is freed separately.
    record->line_numbers = g_new0(VornDebugLineNumberEntry, state->lines->len ? state->lines->len : 1);
    if (state->lines->len)
        memcpy(record->line_numbers, state->lines->data, sizeof(VornDebugLineNumberEntry) * state->lines->len);
}

// Variable locations are kept for debugging builds of code and for a profiler that reads call
// contexts (it finds the method's locals through them).
bool wants_variables(const VornCfg *cfg)
{
    constexpr uint32_t kContextFlags = VORN_PROFILER_CALL_ENTER_CONTEXT | VORN_PROFILER_CALL_LEAVE_CONTEXT;
    return mini_get_debug_options()->mdb_optimizations != 0 || (cfg->profiler_call_flags & kContextFlags) != 0;
}

// The locals array and its count were set up by vorn_debug_open_method. Only the parameter, `this`
// and shared-code locations are allocated here.
void record_variables(VornCfg *cfg, VornMethodSignature *sig, VornDebugMethodJitInfo *record)
{
    record->num_params = sig->param_count;
    record->params = new_locations(sig->param_count);
    for (uint32_t i = 0; i < record->num_locals; ++i)
        write_variable(cfg->locals[i], &record->locals[i]);
    if (sig->hasthis) {
        record->this_var = new_locations(1);
        write_variable(cfg->args[0], record->this_var);
    }
    // cfg->args holds `this` first when there is one, so parameter 0 is args[1] in an instance
    // method and args[0] in a static one.
    for (uint32_t i = 0; i < sig->param_count; ++i)
        write_variable(cfg->args[i + (sig->hasthis ? 1 : 0)], &record->params[i]);
    // Code shared over value types finds its variable-size locals through these two.
    if (cfg->gsharedvt_info_var) {
        record->gsharedvt_info_var = new_locations(1);
        write_variable(cfg->gsharedvt_info_var, record->gsharedvt_info_var);
        record->gsharedvt_locals_var = new_locations(1);
        write_variable(cfg->gsharedvt_locals_var, record->gsharedvt_locals_var);
    }
}

// Accepts only methods with a plain IL body. A nonzero code type, an internal call, a P/Invoke, an
// abstract method or any wrapper is turned away.
bool method_takes_aot_debug_info(VornMethod *method)
{
    if (method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK))
        return false;
    if (method->flags & (METHOD_ATTRIBUTE_PINVOKE_IMPL | METHOD_ATTRIBUTE_ABSTRACT))
        return false;
    return method->wrapper_type == VORN_WRAPPER_NONE;
}

// The difference cannot go negative, because vorn_debug_decode_value checks an item's full size
// before it moves p.
uint32_t bytes_left(const VornDebugBlobCursor *cursor) { return (uint32_t)(cursor->end - cursor->p); }

// A count read from the blob, accepted only when the bytes left could hold that many items of
// at least min_item_bytes each.
bool decode_count(VornDebugBlobCursor *cursor, uint32_t min_item_bytes, uint32_t *count)
{
    int32_t value;
    // The size check runs after the count itself has been consumed, and multiplies in 64 bits so a
    // huge count cannot wrap. With 10 bytes left and 2 bytes per item, 5 is accepted and 6 is
    // refused.
    if (!vorn_debug_decode_value(cursor, &value) || value < 0 ||
        (uint64_t)(uint32_t)value * min_item_bytes > bytes_left(cursor)) {
        // Marking the cursor makes each later read fail too, not just this one.
        cursor->bad = true;
        return false;
    }
    *count = (uint32_t)value;
    return true;
}

bool decode_locations(VornDebugBlobCursor *cursor, VornDebugVarInfo *locations, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!deserialize_variable(&locations[i], cursor))
            return false;
    return true;
}

// The blob holds the local count, the parameters, `this` if the signature has one, the locals, and
// a flag that announces two more locations. `this` comes after the parameters here, unlike in
// cfg->args.
bool decode_variables(VornMethodSignature *sig, VornDebugMethodJitInfo *record, VornDebugBlobCursor *cursor)
{
    // The parameter count comes from the signature, not the blob, so it gets its own check before
    // allocation. One byte per location is the least an encoded location can take.
    if (!decode_count(cursor, 1, &record->num_locals) || sig->param_count > bytes_left(cursor))
        return false;
    record->num_params = sig->param_count;
    record->params = new_locations(record->num_params);
    record->locals = new_locations(record->num_locals);
    if (!decode_locations(cursor, record->params, record->num_params))
        return false;
    if (sig->hasthis) {
        record->this_var = new_locations(1);
        if (!deserialize_variable(record->this_var, cursor))
            return false;
    }
    if (!decode_locations(cursor, record->locals, record->num_locals))
        return false;
    int32_t gsharedvt;
    if (!vorn_debug_decode_value(cursor, &gsharedvt))
        return false;
    if (gsharedvt) {
        record->gsharedvt_info_var = new_locations(1);
        record->gsharedvt_locals_var = new_locations(1);
        return deserialize_variable(record->gsharedvt_info_var, cursor) &&
               deserialize_variable(record->gsharedvt_locals_var, cursor);
    }
    return true;
}

bool decode_lines(VornDebugMethodJitInfo *record, VornDebugBlobCursor *cursor)
{
    // Each line entry is two encoded integers of at least one byte each, hence the minimum of 2.
    if (!decode_count(cursor, 2, &record->num_line_numbers))
        return false;
    record->line_numbers = g_new0(VornDebugLineNumberEntry, record->num_line_numbers ? record->num_line_numbers : 1);
    uint32_t il = 0, native = 0;
    // Entries are stored as differences from the previous one: the pairs (0, 4) and (3, 6) decode
    // to {0, 4} and {3, 10}. A negative difference works through the wrap, so adding -2 to 10
    // gives 8.
    for (uint32_t i = 0; i < record->num_line_numbers; ++i) {
        int32_t il_delta, native_delta;
        if (!vorn_debug_decode_value(cursor, &il_delta) || !vorn_debug_decode_value(cursor, &native_delta))
            return false;
        il += (uint32_t)il_delta; // sums wrap at 32 bits
        native += (uint32_t)native_delta;
        record->line_numbers[i] = {(int32_t)il, (int32_t)native};
    }
    return true;
}

} // namespace

// With debugging off no state is attached, and the later open, record, close and free calls return
// early on the null pointer. The record stays null until vorn_debug_open_method creates it.
void vorn_debug_init_method(VornCfg *cfg, VornBasicBlock *, int32_t breakpoint_id)
{
    if (!vorn_debug_enabled())
        return;
    VornJitDebugState *state = g_new0(VornJitDebugState, 1);
    state->breakpoint_id = breakpoint_id;
    cfg->debug_info = state;
}

// emit_method calls this after the prolog and before the first block. Line numbers offered earlier
// are ignored because there is no record to hold them.
void vorn_debug_open_method(VornCfg *cfg)
{
    VornJitDebugState *state = state_of(cfg);
    if (!state)
        return;
    vorn_class_init_internal(cfg->method->klass);
    VornMethodHeader *header = cfg->method_header;
    g_assert(header);
    state->record = g_new0(VornDebugMethodJitInfo, 1);
    state->lines = vorneg_g_array_new(false, true, sizeof(VornDebugLineNumberEntry));
    state->record->num_locals = header->num_locals;
    state->record->locals = new_locations(header->num_locals);
}

void vorn_debug_record_line_number(VornCfg *cfg, VornInst *ins, int native_offset)
{
    VornJitDebugState *state = state_of(cfg);
    const uint8_t *ip = ins ? ins->cil_code : nullptr;
    if (!state || !state->record || !ip)
        return;
    VornMethodHeader *header = cfg->method_header;
    g_assert(header);
    // An address outside this method's IL would give a meaningless offset, so it is dropped. The
    // end address itself is accepted and yields an offset equal to the code size.
    if (ip < header->code || ip > header->code + header->code_size)
        return;
    // The first accepted line marks the end of the prologue. A separate flag records this, so a
    // native offset of 0 also counts as the first line.
    if (!state->has_lines) {
        state->record->prologue_end = (uint32_t)native_offset;
        state->has_lines = 1;
    }
    VornDebugLineNumberEntry entry{(int32_t)(ip - header->code), native_offset};
    g_array_append_val(state->lines, entry);
}

void vorn_debug_open_block(VornCfg *cfg, VornBasicBlock *bb, int native_offset)
{
    // A block records its first IL address exactly as an instruction would.
    VornInst probe{};
    // A null block leaves the probe without an IL address, which the recorder ignores.
    probe.cil_code = bb ? bb->cil_code : nullptr;
    vorn_debug_record_line_number(cfg, &probe, native_offset);
}

// vorn_codegen calls this last, and only after patch resolution succeeded. On failure the state
// stays attached to cfg, and vorn_debug_free_method can release it without registering anything.
void vorn_debug_close_method(VornCfg *cfg)
{
    VornJitDebugState *state = state_of(cfg);
    if (!state)
        return;
    // The method was initialised but never opened, so there is nothing to register.
    if (!state->record) {
        free_state(cfg);
        return;
    }
    VornMethodSignature *sig = signature_of(cfg->method);
    VornDebugMethodJitInfo *record = state->record;
    // By now native_code points at the executable copy. Taken before place_code, this would be the
    // address of a heap buffer that is later freed.
    record->code_start = cfg->native_code;
    record->epilogue_begin = (uint32_t)cfg->epilog_begin;
    record->code_size = (uint32_t)cfg->code_length;
    record->has_var_info = wants_variables(cfg) ? 1 : 0;
    finish_line_table(cfg, state);
    if (record->has_var_info && sig)
        record_variables(cfg, sig, record);
    // The record is freed right after this call, so nothing may go on using this pointer to it.
    vorn_debug_add_method(cfg->registered_method ? cfg->registered_method : cfg->method, record, nullptr);
    vorn_debug_free_method_jit_info(record);
    free_state(cfg);
}

void vorn_debug_free_method(VornCfg *cfg)
{
    VornJitDebugState *state = state_of(cfg);
    if (!state)
        return;
    // The record must go first, since free_state frees the state through which it is reached.
    vorn_debug_free_method_jit_info(state->record);
    free_state(cfg);
}

// Returns the id of the first matching entry in table order, or 0 when none matches or no table
// exists.
int32_t vorn_debugger_method_has_breakpoint(VornMethod *method)
{
    for (uint32_t i = 0; breakpoints && i < breakpoints->len; ++i) {
        auto *entry = static_cast<BreakpointEntry *>(breakpoints->pdata[i]);
        if (vorn_method_desc_full_match(entry->desc, method))
            return entry->id;
    }
    return 0;
}

// Packs the location mode into the high bits of index and a register or local number into the low
// bits. The offset is written only for memory modes, so the caller must pass a zeroed location.
void write_variable(VornInst *var, VornDebugVarInfo *location)
{
    location->type = var->data[1].p;
    // The order of tests matters: a register variable is described as such even if flagged dead,
    // while the dead flag is tested before the remaining opcodes, so a dead variable without
    // assigned storage does not reach the assertion.
    if (var->opcode == OP_REGVAR) {
        location->index = (uint32_t)var->dreg | (VORN_DEBUG_LOC_REGISTER << VORN_DEBUG_LOC_MODE_SHIFT);
    } else if (var->flags & VORN_INST_IS_DEAD) {
        location->index = VORN_DEBUG_LOC_DEAD << VORN_DEBUG_LOC_MODE_SHIFT;
    } else if (var->opcode == OP_GSHAREDVT_LOCAL) {
        location->index = (uint32_t)var->inst_imm | (VORN_DEBUG_LOC_GSHAREDVT_LOCAL << VORN_DEBUG_LOC_MODE_SHIFT);
    } else if (var->opcode == OP_GSHAREDVT_ARG_REGOFFSET) {
        location->index = (uint32_t)var->inst_basereg | (VORN_DEBUG_LOC_REGOFFSET_INDIR << VORN_DEBUG_LOC_MODE_SHIFT);
        location->offset = (int32_t)var->inst_offset;
    } else if (var->opcode == OP_REGOFFSET) {
        location->index = (uint32_t)var->inst_basereg | (VORN_DEBUG_LOC_REGOFFSET << VORN_DEBUG_LOC_MODE_SHIFT);
        location->offset = (int32_t)var->inst_offset;
    } else if (var->opcode == OP_VTARG_ADDR) {
        // The variable refers to another instruction, which describes the stack slot. That slot's
        // base register and offset are what gets recorded.
        VornInst *vtaddr = static_cast<VornInst *>(var->data[0].p);
        g_assert(vtaddr->opcode == OP_REGOFFSET);
        location->index = (uint32_t)vtaddr->inst_basereg | (VORN_DEBUG_LOC_VTADDR << VORN_DEBUG_LOC_MODE_SHIFT);
        location->offset = (int32_t)vtaddr->inst_offset;
    } else {
        // Any live variable must have been given one of the forms above before the method is
        // closed.
        g_assert_not_reached();
    }
}

// The compact integer: 1, 2, 4 or 5 bytes by the first byte's top bits (bit 0x20 of the 4-byte
// form is ignored).
bool vorn_debug_decode_value(VornDebugBlobCursor *cursor, int32_t *value)
{
    // A cursor that has failed once stays failed, so callers may chain reads and test only the
    // result.
    if (cursor->bad || cursor->p >= cursor->end) {
        cursor->bad = true;
        return false;
    }
    uint8_t b = cursor->p[0];
    // 0xFF has to be singled out before the 4-byte case, which covers 0xC0 to 0xFE.
    uint32_t size = b < 0x80 ? 1 : b < 0xC0 ? 2 : b == 0xFF ? 5 : 4;
    if (bytes_left(cursor) < size) {
        cursor->bad = true;
        return false;
    }
    const uint8_t *p = cursor->p;
    // Multi-byte forms are big-endian: 0x81 0x02 gives (1 << 8) | 2 = 258. The 4-byte form carries
    // 29 bits, so only the 5-byte form can produce a negative value.
    uint32_t v;
    if (size == 1)
        v = b;
    else if (size == 2)
        v = ((uint32_t)(b & 0x3F) << 8) | p[1];
    else if (size == 4)
        v = ((uint32_t)(b & 0x1F) << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
    else
        v = ((uint32_t)p[1] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 8) | p[4];
    cursor->p += size;
    *value = (int32_t)v;
    return true;
}

// Reads the index layout that write_variable produces. The type is not part of the blob and is
// left as it was.
bool deserialize_variable(VornDebugVarInfo *location, VornDebugBlobCursor *cursor)
{
    int32_t index;
    if (!vorn_debug_decode_value(cursor, &index))
        return false;
    location->index = (uint32_t)index;
    uint32_t mode = location->index >> VORN_DEBUG_LOC_MODE_SHIFT;
    switch (mode) {
    case VORN_DEBUG_LOC_REGISTER:
    case VORN_DEBUG_LOC_DEAD:
    case VORN_DEBUG_LOC_GSHAREDVT_LOCAL:
        return true;
    case VORN_DEBUG_LOC_REGOFFSET:
    case VORN_DEBUG_LOC_REGOFFSET_INDIR:
    case VORN_DEBUG_LOC_VTADDR:
        // Only modes that address memory through a base register are followed by an offset.
        return vorn_debug_decode_value(cursor, &location->offset);
    default: // two registers is never produced; higher modes do not exist
        cursor->bad = true;
        return false;
    }
}

// Four header values come first, then the variables if the fourth is nonzero, then the line table.
// On false the record may be partly filled, and its arrays still belong to the caller.
bool vorn_debug_decode_aot_blob(VornMethod *method, VornDebugMethodJitInfo *record, const uint8_t *blob,
                                uint32_t blob_length)
{
    VornDebugBlobCursor cursor{blob, blob + blob_length, false};
    int32_t epilogue_begin, prologue_end, code_size, has_variables;
    if (!vorn_debug_decode_value(&cursor, &epilogue_begin) || !vorn_debug_decode_value(&cursor, &prologue_end) ||
        !vorn_debug_decode_value(&cursor, &code_size) || !vorn_debug_decode_value(&cursor, &has_variables))
        return false;
    record->epilogue_begin = (uint32_t)epilogue_begin;
    record->prologue_end = (uint32_t)prologue_end;
    record->code_size = (uint32_t)code_size;
    record->has_var_info = has_variables ? 1 : 0;
    if (has_variables) {
        VornMethodSignature *sig = signature_of(method);
        if (!sig || !decode_variables(sig, record, &cursor))
            return false;
    }
    return decode_lines(record, &cursor);
}

void vorn_debug_add_aot_method(VornMethod *method, const uint8_t *code_start, const uint8_t *blob,
                               uint32_t blob_length)
{
    if (!vorn_debug_enabled() || !method_takes_aot_debug_info(method) || blob_length == 0 || !blob)
        return;
    VornDebugMethodJitInfo *record = g_new0(VornDebugMethodJitInfo, 1);
    record->code_start = code_start;
    // The record is registered only after the whole blob decoded. It is freed either way, which
    // also releases arrays left by a partial decode.
    if (vorn_debug_decode_aot_blob(method, record, blob, blob_length))
        vorn_debug_add_method(method, record, nullptr);
    vorn_debug_free_method_jit_info(record);
}
