// The code generator (`generate`): one attempt sets up a transform state, imports the IL, runs the
// passes of optimized code, gives variables their offsets, emits the code stream with its branch
// relocations and fills the InterpMethod (code, clauses in code offsets, sizes, data items,
// patchpoint map, JIT info, debug data and sequence points). A frame that 16-bit operands cannot
// address is generated again without inlining, and then fails. Everything an attempt allocates is
// freed with it except what already went to the method's memory owner.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/runtime/jit-mem-manager.h"
#include "interp/core/interp-options.h"
#include "metadata/assembly/assembly-friends.h"
#include "interp/transform/transform.h"
#include "jit/driver/jit-driver.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/debug/seq-points.h"
#include "utils/os/vorn-time.h"
#include "vm/tables/jit-info.h"
#include "metadata/profiler/profiler.h"

// A branch operand written before its target's offset is known, patched once every block is
// placed.
struct InterpBranchReloc {
    // Holds a RelocKind value, which decides in resolve() how wide the operand is and what
    // `offset` is measured from.
    int32_t kind;
    // Number of 16-bit units between the opcode and the branch operand: the source variables plus
    // an immediate if there is one. Zero for switch entries.
    int32_t skip;
    // For the two branch kinds this is where the opcode sits, and the displacement counts from
    // there. For a switch entry it is the position of the entry itself.
    int32_t offset;
    InterpBlock *target_bb;
};

namespace {

// Written where a displacement is still missing. resolve() asserts that it finds these values
// before it patches, so a wrong skip or offset stops there instead of overwriting another operand.
constexpr uint16_t PLACEHOLDER_LOW = 0xdead;
constexpr uint16_t PLACEHOLDER_HIGH = 0xbeef;
constexpr int32_t SEQ_POINT_NONEMPTY_STACK = 1;
constexpr int32_t SEQ_POINT_NESTED_CALL = 4;

enum RelocKind : int32_t { RELOC_SHORT_BRANCH = 0, RELOC_LONG_BRANCH = 1, RELOC_SWITCH = 2 };

// A sequence point with its position in the transform's list, so that the successor lists are
// built without a lookup.
struct IndexedSeqPoint {
    // Has to stay the first member: indexed() casts a SeqPoint pointer straight back to the
    // enclosing IndexedSeqPoint.
    SeqPoint point;
    int32_t index;
};

// Valid just for points allocated by Emitter::seq_point, which are embedded in an IndexedSeqPoint.
// A SeqPoint from elsewhere, such as the local `last` in build_seq_points, has no index behind it.
IndexedSeqPoint *indexed(SeqPoint *sp) { return reinterpret_cast<IndexedSeqPoint *>(sp); }

// Works for powers of two. With an alignment of 8, 20 becomes 27 & ~7 = 24, and 24 stays 24.
int align_up(int value, int align) { return (value + align - 1) & ~(align - 1); }

bool fits16(int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// --- verbose method -------------------------------------------------------------------------------

bool verbose_method_matches(VornMethod *method)
{
    // Read from the environment once per process, at the first call; later changes to the variable
    // have no effect.
    static const char *const wanted = getenv("VORN_VERBOSE_METHOD");
    if (!wanted || !*wanted)
        return false;
    // The search for a dot skips the first character, so ".ctor" is still compared as a plain
    // method name, while "Type:Method" or "Space.Type" is parsed as a method description.
    bool description = strchr(wanted + 1, '.') || strchr(wanted, ':');
    if (!description)
        return strcmp(method->name, wanted) == 0;
    VornMethodDesc *desc = vorn_method_desc_new(wanted, true);
    bool match = desc && vorn_method_desc_full_match(desc, method);
    if (desc)
        vorn_method_desc_free(desc);
    return match;
}

// --- emission -------------------------------------------------------------------------------------

struct Emitter {
    InterpTransformState *td;
    uint16_t *ip;
    // Pairs written to td->patchpoint_map so far. fill_record uses the count to put the end marker
    // right after the last pair, so it must not exceed td->patchpoint_count, for which the map was
    // sized.
    int32_t patchpoints = 0;

    // Counted in 16-bit units from the start of the code. Consumers that want bytes, such as
    // sequence points and the line map, double it.
    int32_t offset() const { return static_cast<int32_t>(ip - td->new_code); }

    uint16_t var_offset(int var)
    {
        InterpVarInfo *info = &td->locals[var];
        if (info->offset == -1) {
            // In unoptimized code the evaluation stack lies directly behind the frame's variables,
            // so a stack variable's place is the frame size plus its position on the stack. The
            // result is stored and later uses of the variable get the same offset.
            if (!td->optimized && (info->flags & INTERP_LOCAL_FLAG_EXECUTION_STACK)) {
                info->offset = td->frame_vars_size + info->stack_offset;
            } else {
                // A variable nothing gave a place: it gets a slot of its own past the frame.
                info->offset = td->frame_vars_size;
                td->frame_vars_size = align_up(info->offset + info->size, MINT_STACK_SLOT_SIZE);
            }
        }
        // The cast can cut off an offset above 16 bits. emit_and_fill compares the final frame
        // size with UINT16_MAX after emission and throws the code away in that case, so no check
        // is made here.
        return static_cast<uint16_t>(info->offset);
    }

    // Appends one pair whose order depends on the tier: optimized code stores key then offset,
    // unoptimized code offset then key. Key 7 at offset 120 gives 7, 120 in the first case and
    // 120, 7 in the second.
    void add_patchpoint(int32_t key)
    {
        int32_t *map = td->patchpoint_map;
        int32_t pos = 2 * patchpoints++;
        map[pos] = td->optimized ? key : offset();
        map[pos + 1] = td->optimized ? offset() : key;
    }

    void note_il_offset(InterpInstr *ins)
    {
        // The first instruction emitted for an IL offset wins; later ones with the same offset are
        // ignored, as are offsets outside the body.
        if (ins->il_offset < 0 || ins->il_offset >= td->il_size || td->il_to_code[ins->il_offset])
            return;
        // Stored plus one, because zero in the cleared table means that no code was noted. An
        // instruction at code offset 0 is recorded as 1, and code_offset_of subtracts the one
        // again.
        td->il_to_code[ins->il_offset] = offset() + 1;
        interp_array_push(td, &td->line_map, VornDebugLineNumberEntry{ins->il_offset, 2 * offset()});
    }

    void seq_point(InterpInstr *ins)
    {
        auto *indexed = static_cast<IndexedSeqPoint *>(interp_arena_alloc0(td, sizeof(IndexedSeqPoint)));
        // Equals the position that the push below gives the point in seq_point_list;
        // build_seq_points uses it to index its successor lists.
        indexed->index = td->seq_point_list.count;
        SeqPoint *sp = &indexed->point;
        sp->native_offset = 2 * offset();
        if (ins->flags & INTERP_INST_FLAG_SP_METHOD_ENTRY)
            sp->il_offset = VORN_METHOD_ENTRY_IL_OFFSET;
        else if (ins->flags & INTERP_INST_FLAG_SP_METHOD_EXIT)
            sp->il_offset = VORN_METHOD_EXIT_IL_OFFSET;
        else
            sp->il_offset = ins->il_offset;
        sp->flags = ((ins->flags & INTERP_INST_FLAG_SP_NONEMPTY_STACK) ? SEQ_POINT_NONEMPTY_STACK : 0) |
                    ((ins->flags & INTERP_INST_FLAG_SP_NESTED_CALL) ? SEQ_POINT_NESTED_CALL : 0);
        interp_array_push(td, &td->seq_point_list, sp);
        // A point whose IL offset lies outside the body is filed under the block at IL offset 0.
        int32_t block_offset = sp->il_offset >= 0 && sp->il_offset < td->il_size ? sp->il_offset : 0;
        InterpBlock *bb = td->il_to_block[block_offset];
        if (!bb)
            return;
        interp_array_push(td, &bb->seq_points, sp);
        // Overwritten by each further point of the block, so after emission it names the last one
        // in code order.
        bb->last_seq_point = sp;
    }

    void reloc(int32_t kind, int32_t skip, int32_t at, InterpBlock *target)
    {
        auto *r = static_cast<InterpBranchReloc *>(interp_arena_alloc0(td, sizeof(InterpBranchReloc)));
        *r = {kind, skip, at, target};
        interp_array_push(td, &td->branch_relocs, r);
    }

    void write_sregs(InterpInstr *ins)
    {
        int count = vorn_interp_op_sregs[ins->opcode];
        for (int i = 0; i < count; ++i) {
            // CALL_ARGS_SREG is a marker and not a variable number, so it must not reach
            // var_offset. It stands for the start of the call's arguments: the call area plus the
            // offset this call site was given.
            if (ins->sregs[i] == CALL_ARGS_SREG)
                *ip++ = static_cast<uint16_t>(td->call_area_offset + ins->info.call_site->args_offset);
            else
                *ip++ = var_offset(ins->sregs[i]);
        }
    }

    // Emits opcode, source variables, an optional immediate and the displacement, which counts
    // from the opcode. A branch at offset 100 to a block at 40 gets -60. The width has to be
    // settled here, because all later code is placed behind it.
    void branch(InterpBlock *bb, InterpInstr *ins)
    {
        int opcode = ins->opcode;
        InterpBlock *target = ins->info.target_bb;
        int32_t start = offset();
        bool imm = opcode >= MINT_BEQ_I4_IMM_SP && opcode <= MINT_BLT_UN_I8_IMM_SP;
        int skip = vorn_interp_op_sregs[opcode] + (imm ? 1 : 0);
        int short_form = interp_short_branch(opcode);
        bool already_short = vorn_interp_opargtype[opcode] == MINT_ARG_SHORT_BRANCH ||
                             vorn_interp_opargtype[opcode] == MINT_ARG_SHORT_AND_SHORT_BRANCH;
        int64_t displacement;
        // block() sets native_offset before it emits the block's instructions, so backward
        // branches and a branch to the start of the current block are known. Forward targets are
        // judged by their estimate and patched by resolve().
        bool known = target->native_offset >= 0;
        if (known) {
            displacement = static_cast<int64_t>(target->native_offset) - start;
        } else {
            // A jump to the block that is emitted next falls through, so nothing is written. This
            // holds as long as blocks are emitted in next_bb order, as emit_and_fill does.
            if (opcode == MINT_BR && bb->next_bb == target)
                return;
            displacement = static_cast<int64_t>(target->estimated_offset) - start;
        }
        // An opcode whose operand is already short keeps its form whatever the distance. Others
        // switch to their short opcode if one exists and the displacement fits in 16 bits.
        bool use_short = already_short || (short_form >= 0 && fits16(displacement));
        *ip++ = static_cast<uint16_t>(use_short && !already_short ? short_form : opcode);
        write_sregs(ins);
        if (imm)
            *ip++ = ins->data[0];
        if (known) {
            if (use_short) {
                *ip++ = static_cast<uint16_t>(static_cast<int16_t>(displacement));
            } else {
                vorn_interp_write32(ip, static_cast<int32_t>(displacement));
                ip += 2;
            }
        } else {
            // The operand lies at start + 1 + skip. A branch at 100 with two source variables has
            // skip 2, so resolve() patches unit 103, plus unit 104 in the long form.
            reloc(use_short ? RELOC_SHORT_BRANCH : RELOC_LONG_BRANCH, skip, start, target);
            *ip++ = PLACEHOLDER_LOW;
            if (!use_short)
                *ip++ = PLACEHOLDER_HIGH;
        }
        // This extra operand comes after the displacement, so it does not count in `skip`.
        if (opcode == MINT_CALL_HANDLER)
            *ip++ = ins->data[2];
        vorn_interp_stats.emitted_instructions++;
    }

    // Writes opcode, variable, a 32-bit count and one 32-bit displacement per target. Each
    // displacement is relative to its own entry. For a switch at 50 the entries start at 54 and
    // 56; with both targets at 90 they become 36 and 34. Backward targets go through relocations
    // too.
    void switch_ins(InterpInstr *ins)
    {
        uint32_t n = static_cast<uint32_t>(vorn_interp_read32(ins->data));
        *ip++ = MINT_SWITCH;
        *ip++ = var_offset(ins->sregs[0]);
        vorn_interp_write32(ip, static_cast<int32_t>(n));
        ip += 2;
        for (uint32_t i = 0; i < n; ++i) {
            reloc(RELOC_SWITCH, 0, offset(), ins->info.target_table[i]);
            *ip++ = PLACEHOLDER_LOW;
            *ip++ = PLACEHOLDER_HIGH;
        }
        vorn_interp_stats.emitted_instructions++;
    }

    // Turns a move to or from a field of a frame variable into an ordinary move by adding the
    // field offset to the variable's frame offset. This has to wait until emission, when variables
    // have their offsets.
    void moved_field(InterpInstr *ins)
    {
        bool src_off = ins->opcode == MINT_MOV_SRC_OFF;
        int field_offset = ins->data[0], mt = ins->data[1], size = ins->data[2];
        uint16_t dst = var_offset(ins->dreg), src = var_offset(ins->sregs[0]);
        if (src_off)
            src = static_cast<uint16_t>(src + field_offset);
        else
            dst = static_cast<uint16_t>(dst + field_offset);
        int opcode;
        // A non-zero size forces the block copy even when the type is not a value type.
        // MINT_MOV_VT is the one opcode chosen here that carries the size as a further operand.
        if (mt == MINT_TYPE_VT || size)
            opcode = MINT_MOV_VT;
        else if (src_off)
            opcode = get_mov_for_type(mt, true);
        else
            opcode = mt <= MINT_TYPE_U1 ? MINT_MOV_1 : mt <= MINT_TYPE_U2 ? MINT_MOV_2
                     : (mt == MINT_TYPE_I4 || mt == MINT_TYPE_R4) ? MINT_MOV_4 : MINT_MOV_8;
        *ip++ = static_cast<uint16_t>(opcode);
        *ip++ = dst;
        *ip++ = src;
        if (opcode == MINT_MOV_VT)
            *ip++ = static_cast<uint16_t>(size);
        vorn_interp_stats.emitted_instructions++;
    }

    void plain(InterpInstr *ins)
    {
        int opcode = ins->opcode;
        uint16_t *start = ip;
        *ip++ = static_cast<uint16_t>(opcode);
        if (vorn_interp_op_dregs[opcode])
            *ip++ = var_offset(ins->dreg);
        // The operand is the variable whose address is taken, written by hand here instead of
        // through the source count in the opcode table.
        if (opcode == MINT_LDLOCA_S)
            *ip++ = var_offset(ins->sregs[0]);
        else
            write_sregs(ins);
        int written = static_cast<int>(ip - start);
        // What remains of the opcode's table length is data. An opcode of length 5 with one
        // destination and two sources has written 4 units by now, so one data unit follows. The
        // three tables must agree for each opcode.
        int data_units = vorn_interp_oplen[opcode] - written;
        // The data of these combined moves are variable numbers, so they are translated to frame
        // offsets like ordinary operands. MINT_MOV_STACK_UNOPT below likewise has its first data
        // unit made absolute by adding the start of the call area.
        if (opcode == MINT_MOV_8_2 || opcode == MINT_MOV_8_3 || opcode == MINT_MOV_8_4) {
            for (int i = 0; i < data_units; ++i)
                *ip++ = var_offset(ins->data[i]);
        } else if (opcode == MINT_MOV_STACK_UNOPT) {
            *ip++ = static_cast<uint16_t>(ins->data[0] + td->call_area_offset);
            *ip++ = ins->data[1];
            *ip++ = ins->data[2];
        } else {
            for (int i = 0; i < data_units; ++i)
                *ip++ = ins->data[i];
        }
        vorn_interp_stats.emitted_instructions++;
    }

    void instruction(InterpBlock *bb, InterpInstr *ins)
    {
        int opcode = ins->opcode;
        // Adds a map entry and no code. The key is negated, in contrast to the plain block index
        // that block() passes. It returns before note_il_offset, so the IL offset stays free for
        // an instruction after it.
        if (opcode == MINT_TIER_PATCHPOINT_DATA) {
            add_patchpoint(-static_cast<int32_t>(ins->data[0]));
            return;
        }
        note_il_offset(ins);
        switch (opcode) {
        // These produce no code, but their IL offset has just been noted, so it maps to whatever
        // is emitted next.
        case MINT_NOP: case MINT_DEF: case MINT_DUMMY_USE:
            return;
        case MINT_IL_SEQ_POINT:
            seq_point(ins);
            return;
        case MINT_SDB_SEQ_POINT:
            // The point is recorded before the opcode is written, so its native offset is that of
            // the opcode itself.
            seq_point(ins);
            *ip++ = MINT_SDB_SEQ_POINT;
            vorn_interp_stats.emitted_instructions++;
            return;
        case MINT_MOV_SRC_OFF: case MINT_MOV_DST_OFF:
            return moved_field(ins);
        case MINT_SWITCH:
            return switch_ins(ins);
        default:
            break;
        }
        if (interp_is_branch(opcode))
            return branch(bb, ins);
        plain(ins);
    }

    void block(InterpBlock *bb)
    {
        // Must come first: from here on branches to this block use the real offset. A patchpoint
        // opcode below belongs to the block, so jumps to the block reach it as well.
        bb->native_offset = offset();
        if (bb->keeps_patchpoint)
            add_patchpoint(bb->index);
        if (bb->emits_patchpoint) {
            *ip++ = MINT_TIER_PATCHPOINT;
            *ip++ = static_cast<uint16_t>(bb->index);
        }
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next)
            instruction(bb, ins);
    }

    // Runs once all blocks have been emitted, since it reads the native_offset of each target. The
    // displacements are relative, so the patched code can afterwards be copied elsewhere
    // unchanged.
    void resolve()
    {
        uint16_t *code = td->new_code;
        for (int32_t i = 0; i < td->branch_relocs.count; ++i) {
            InterpBranchReloc *r = td->branch_relocs.items[i];
            int32_t displacement = r->target_bb->native_offset - r->offset;
            switch (r->kind) {
            case RELOC_SHORT_BRANCH:
                g_assert(code[r->offset + r->skip + 1] == PLACEHOLDER_LOW);
                // The short form was chosen from an estimate and can no longer be widened without
                // moving the code behind it, so a real distance that does not fit is fatal here.
                g_assert(fits16(displacement));
                code[r->offset + r->skip + 1] = static_cast<uint16_t>(displacement);
                break;
            case RELOC_LONG_BRANCH:
                g_assert(code[r->offset + r->skip + 1] == PLACEHOLDER_LOW);
                g_assert(code[r->offset + r->skip + 2] == PLACEHOLDER_HIGH);
                vorn_interp_write32(code + r->offset + r->skip + 1, displacement);
                break;
            case RELOC_SWITCH:
                g_assert(code[r->offset] == PLACEHOLDER_LOW);
                g_assert(code[r->offset + 1] == PLACEHOLDER_HIGH);
                vorn_interp_write32(code + r->offset, displacement);
                break;
            default:
                g_assert_not_reached();
            }
        }
    }
};

// --- one attempt ----------------------------------------------------------------------------------

enum AttemptResult { ATTEMPT_OK, ATTEMPT_FAILED, ATTEMPT_RETRY };

// Each thread keeps the arena of its last transform, emptied, for the next one; a transform run
// from inside another (a class constructor the import runs may be interpreted) makes its own.
constexpr int KEPT_ARENA_SIZE = 64 * 1024;

// The destructor releases the arena when its thread ends.
struct KeptArena {
    VornMemPool *pool = nullptr;
    ~KeptArena() { vorn_mempool_destroy(pool); }
};

thread_local KeptArena kept_arena;

VornMemPool *take_arena()
{
    VornMemPool *pool = kept_arena.pool;
    // Clearing the slot marks the arena as in use, which is how a nested transform on the same
    // thread comes to make its own.
    kept_arena.pool = nullptr;
    return pool ? pool : vorn_mempool_new_size(KEPT_ARENA_SIZE);
}

void give_back_arena(VornMemPool *pool)
{
    // A nested transform finishes first and leaves its arena in the empty slot; the outer one then
    // finds the slot taken and destroys its own. At most one arena per thread is kept, and just of
    // the standard size.
    if (kept_arena.pool || pool->size != KEPT_ARENA_SIZE) {
        vorn_mempool_destroy(pool);
        return;
    }
    vorn_mempool_empty(pool);
    kept_arena.pool = pool;
}

void set_up_state(InterpTransformState *td, VornMethod *method, VornMethodHeader *header, InterpMethod *rtm,
                  bool retry)
{
    // Everything not set below starts as zero or null. owner_alloc0 depends on this: owner_left is
    // zero until reserve_owner_block runs. Fields the caller wants, such as td->error, must be set
    // after this function.
    memset(td, 0, sizeof *td);
    td->method = method;
    td->rtm = rtm;
    td->header = header;
    td->il_size = td->method_il_size = static_cast<int32_t>(header->code_size);
    td->arena = take_arena();
    // The variables are sized from the body at first (a transform makes a variable or so per IL
    // byte), so that most transforms never grow them.
    td->locals_alloc = static_cast<int32_t>(std::min<uint32_t>(32 + header->num_locals + header->code_size / 2, 1u << 16));
    td->locals = static_cast<InterpVarInfo *>(
        interp_arena_alloc0(td, sizeof(InterpVarInfo) * static_cast<size_t>(td->locals_alloc)));
    // One entry more than there are IL bytes, because emit_and_fill also stores a value at index
    // il_size.
    td->il_to_code = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (header->code_size + 1u)));
    td->il_clause_index = static_cast<int32_t *>(interp_arena_alloc0(td, sizeof(int32_t) * (header->code_size + 1u)));
    td->mem_manager = interp_method_mem_manager(method);
    // Zero is a valid variable number, so -1 means that no such variable exists.
    td->discard_var = td->ref_slot_var = td->arglist_var = -1;
    VornDebugOptions *dbg = mini_get_debug_options();
    td->want_debugger_seq_points = dbg->gen_sdb_seq_points != 0;
    td->want_seq_points = td->want_debugger_seq_points || !dbg->no_seq_points_compact_data;
    td->verbose = verbose_method_matches(method) ? 4 : vorn_interp_traceopt;
    td->coverage_on = vorn_profiler_coverage_instrumentation_enabled(method);
    td->optimized = rtm->optimized;
    // A method whose optimizer is disabled keeps the frames of its callees, as compiled code does.
    td->no_inlining = !rtm->optimized || retry || vorn_method_is_optimizer_disabled(method);
    rtm->data_items = nullptr;
    if (td->coverage_on)
        td->coverage = vorn_profiler_coverage_alloc(method, header->code_size);
}

void free_state(InterpTransformState *td)
{
    // The lists live outside the arena and are released one by one. The arena goes last, because
    // afterwards nothing that an arena pointer in td refers to may be used.
    vorneg_g_slist_free(td->imethod_slots);
    for (GSList *l = td->inlined_headers; l; l = l->next)
        vorn_metadata_free_mh(static_cast<VornMethodHeader *>(l->data));
    vorneg_g_slist_free(td->inlined_headers);
    give_back_arena(td->arena);
}

// Functions returning their own value through ret.localloc when the frame allocates memory.
void use_localloc_returns(InterpTransformState *td)
{
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb) {
        for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next) {
            switch (ins->opcode) {
            case MINT_RET: ins->opcode = MINT_RET_LOCALLOC; break;
            case MINT_RET_VOID: ins->opcode = MINT_RET_VOID_LOCALLOC; break;
            case MINT_RET_VT: ins->opcode = MINT_RET_VT_LOCALLOC; break;
            // The localloc return has no variants for small integers, so the narrowing that these
            // opcodes imply becomes a separate conversion in front of a plain MINT_RET_LOCALLOC.
            case MINT_RET_I1: case MINT_RET_U1: case MINT_RET_I2: case MINT_RET_U2: {
                // Indexed by the distance from MINT_RET_I1, so the order must follow the four
                // return opcodes. The static_assert below the function checks their span but not
                // their order.
                static const int convs[] = {MINT_CONV_I1_I4, MINT_CONV_U1_I4, MINT_CONV_I2_I4, MINT_CONV_U2_I4};
                int var = ins->sregs[0];
                int conv_opcode = convs[ins->opcode - MINT_RET_I1];
                // The variable and the opcode are read before this, since clearing the instruction
                // discards them. The two new instructions are inserted behind it.
                interp_clear_ins(ins);
                InterpInstr *conv = interp_insert_ins_bb(td, bb, ins, conv_opcode);
                conv->dreg = conv->sregs[0] = var;
                InterpInstr *ret = interp_insert_ins_bb(td, bb, conv, MINT_RET_LOCALLOC);
                ret->sregs[0] = var;
                // Continues the walk behind the new return, so the inserted pair is not visited
                // again.
                ins = ret;
                break;
            }
            default: break;
            }
        }
    }
}
static_assert(MINT_RET_U2 - MINT_RET_I1 == 3);

void dump_blocks(InterpTransformState *td, const char *title)
{
    vorneg_g_print("%s", title);
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb)
        dump_interp_bb(bb, td->data_slots);
}

// The optional passes follow vorn_interp_opt, while initialize_global_vars and
// interp_alloc_offsets run regardless. Super instructions also need copy propagation to be
// enabled. Offsets come last, once the passes have settled which variables and instructions
// remain.
void run_optimizations(InterpTransformState *td)
{
    if (vorn_interp_opt & INTERP_OPT_BBLOCKS)
        interp_optimize_bblocks(td);
    if (vorn_interp_opt & INTERP_OPT_CPROP) {
        int64_t start = vorn_100ns_ticks();
        interp_cprop(td);
        vorn_interp_stats.cprop_time += vorn_100ns_ticks() - start;
    }
    initialize_global_vars(td);
    if ((vorn_interp_opt & INTERP_OPT_CPROP) && (vorn_interp_opt & INTERP_OPT_SUPER_INSTRUCTIONS)) {
        int64_t start = vorn_100ns_ticks();
        interp_super_instructions(td);
        vorn_interp_stats.super_instructions_time += vorn_100ns_ticks() - start;
    }
    interp_alloc_offsets(td);
}

// Memory the record keeps: from the block reserved for it once the code is finished, else alone.
void *owner_alloc0(InterpTransformState *td, size_t size)
{
    // Rounded up to 8 bytes, so 13 becomes 16. reserve_owner_block rounds each part the same way,
    // which lets the parts fill the block exactly.
    size = (size + 7) & ~size_t{7};
    // Taken for requests made before the block is reserved, such as the patchpoint map, and for
    // those that come after it is used up.
    if (size > td->owner_left)
        return imethod_alloc0(td, size);
    void *result = td->owner_block;
    td->owner_block += size;
    td->owner_left -= size;
    return result;
}

// One block of the method's memory for the finished code, its clauses and its data items, with
// the code (emitted into the arena) copied to its start.
void reserve_owner_block(InterpTransformState *td, int32_t code_len)
{
    auto align8 = [](size_t n) { return (n + 7) & ~size_t{7}; };
    size_t code_bytes = align8(sizeof(uint16_t) * (code_len + 1u));
    // These sizes must match the later requests in convert_clauses and fill_record. A request
    // larger than what is left would get an allocation of its own. The extra element keeps each
    // part non-empty when its count is zero.
    size_t total = code_bytes + align8(sizeof(VornExceptionClause) * (td->header->num_clauses + 1u)) +
                   align8(sizeof(void *) * (td->data_count + 1u));
    td->owner_block = static_cast<uint8_t *>(imethod_alloc0(td, total));
    td->owner_left = total;
    auto *code = static_cast<uint16_t *>(owner_alloc0(td, code_bytes));
    memcpy(code, td->new_code, sizeof(uint16_t) * static_cast<size_t>(code_len));
    // From here td->new_code is the lasting copy, while the Emitter's ip still points into the
    // arena. Emitter::offset() is therefore meaningless after this, and code_len is passed along
    // instead.
    td->new_code = code;
    td->new_code_end = code + code_len;
}

// The code offset of an IL offset: where the block starting there begins, else where the first
// instruction at or after it begins, else the code length.
int32_t code_offset_of(InterpTransformState *td, uint32_t il_offset, int32_t code_len)
{
    if (il_offset >= static_cast<uint32_t>(td->il_size))
        return code_len;
    // The block start is preferred over il_to_code because a block may open with a patchpoint
    // opcode, which lies before its first noted instruction. The IL offset is compared because the
    // block must begin exactly there.
    InterpBlock *bb = td->il_to_block[il_offset];
    if (bb && bb->il_offset == static_cast<int32_t>(il_offset) && !bb->dead && bb->native_offset >= 0)
        return bb->native_offset;
    for (uint32_t off = il_offset; off < static_cast<uint32_t>(td->il_size); ++off)
        if (td->il_to_code[off])
            return td->il_to_code[off] - 1;
    return code_len;
}

bool convert_clauses(InterpTransformState *td, InterpMethod *rtm, int32_t code_len)
{
    VornMethodHeader *header = td->header;
    int n = header->num_clauses;
    auto *clauses = static_cast<VornExceptionClause *>(owner_alloc0(td, sizeof(VornExceptionClause) * (n + 1u)));
    for (int i = 0; i < n; ++i) {
        // Works on a copy, so the header keeps its IL offsets. For a try range from IL 2 to 10
        // that maps to code 6 and 30, the copy gets offset 6 and length 24.
        VornExceptionClause c = header->clauses[i];
        int32_t try_start = code_offset_of(td, c.try_offset, code_len);
        int32_t try_end = code_offset_of(td, c.try_offset + c.try_len, code_len);
        int32_t handler_start = code_offset_of(td, c.handler_offset, code_len);
        int32_t handler_end = code_offset_of(td, c.handler_offset + c.handler_len, code_len);
        // The lengths are unsigned, so an end before its start would wrap to a huge range. The
        // caller reports such a method as an invalid program.
        if (try_end < try_start || handler_end < handler_start)
            return false;
        c.try_offset = static_cast<uint32_t>(try_start);
        c.try_len = static_cast<uint32_t>(try_end - try_start);
        c.handler_offset = static_cast<uint32_t>(handler_start);
        c.handler_len = static_cast<uint32_t>(handler_end - handler_start);
        // The data field is shared between the filter offset and the catch class, so it is
        // converted for filter clauses alone.
        if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER)
            c.data.filter_offset = static_cast<uint32_t>(code_offset_of(td, c.data.filter_offset, code_len));
        clauses[i] = c;
    }
    rtm->clauses = clauses;
    rtm->num_clauses = n;
    return true;
}

// Needs rtm->code and the converted clauses. Code offsets count 16-bit units while the JIT info
// holds byte addresses, hence the factor 2 throughout: a try offset of 6 is 12 bytes into the
// code.
void fill_jit_info(InterpTransformState *td, InterpMethod *rtm, int32_t code_len)
{
    int n = rtm->num_clauses;
    size_t size = vorn_jit_info_size(JIT_INFO_NONE, n, 0);
    VornJitInfo *ji;
    // A dynamic method's JIT info is allocated through owner_alloc0, like its code, and not
    // through the JIT memory manager.
    if (td->method->dynamic)
        ji = static_cast<VornJitInfo *>(owner_alloc0(td, size));
    else
        ji = static_cast<VornJitInfo *>(mini_alloc_jinfo(jit_mm_for_mem_manager(td->mem_manager), static_cast<int>(size)));
    auto *code = reinterpret_cast<uint8_t *>(rtm->code);
    vorn_jit_info_init(ji, td->method, code, 2 * code_len, JIT_INFO_NONE, n, 0);
    ji->is_interp = 1;
    for (int i = 0; i < n; ++i) {
        VornExceptionClause *c = &rtm->clauses[i];
        VornJitExceptionClause *ei = &ji->clauses[i];
        ei->flags = c->flags;
        ei->try_start = code + 2 * c->try_offset;
        ei->try_end = code + 2 * (c->try_offset + c->try_len);
        ei->handler_start = code + 2 * c->handler_offset;
        ei->exvar_offset = static_cast<int32_t>(rtm->clause_data_offsets[i]);
        ei->clause_index = i;
        if (c->flags == VORN_EXCEPTION_CLAUSE_FINALLY)
            ei->data.handler_end = code + 2 * (c->handler_offset + c->handler_len);
        else if (c->flags == VORN_EXCEPTION_CLAUSE_FILTER)
            ei->data.filter = code + 2 * c->data.filter_offset;
        else
            ei->data.catch_class = c->data.catch_class;
    }
    rtm->jinfo = ji;
}

void fill_debug_record(InterpTransformState *td, InterpMethod *rtm, int32_t code_len)
{
    if (!vorn_debug_enabled())
        return;
    VornDebugMethodJitInfo info{};
    info.code_start = reinterpret_cast<const uint8_t *>(rtm->code);
    info.code_size = static_cast<uint32_t>(code_len);
    info.num_line_numbers = static_cast<uint32_t>(td->line_map.count);
    info.line_numbers = td->line_map.items;
    info.num_params = static_cast<uint32_t>(rtm->param_count);
    // One element more than needed, so that a method without parameters still gets an array. The
    // same goes for the locals.
    info.params = g_new0(VornDebugVarInfo, info.num_params + 1);
    for (uint32_t i = 0; i < info.num_params; ++i)
        info.params[i].type = rtm->param_types ? rtm->param_types[i] : nullptr;
    info.num_locals = td->header->num_locals;
    info.locals = g_new0(VornDebugVarInfo, info.num_locals + 1);
    for (uint32_t i = 0; i < info.num_locals; ++i)
        info.locals[i].type = td->header->locals[i];
    vorn_debug_add_method(td->method, &info, nullptr);
    vorneg_g_free(info.params);
    vorneg_g_free(info.locals);
}

// Links each sequence point to those that can run next, then packs them all into a byte array. The
// result hangs on rtm->jinfo, so fill_jit_info has to run first.
void build_seq_points(InterpTransformState *td, Emitter *e, InterpMethod *rtm)
{
    const InterpArenaArray<SeqPoint *> &list = td->seq_point_list;
    // One successor list per point, with list indices stored in the data pointers. The array lives
    // in the arena, but the list nodes do not and are freed at the end.
    auto **nexts = static_cast<GSList **>(interp_arena_alloc0(td, sizeof(GSList *) * (list.count + 1u)));
    auto add_next = [&](SeqPoint *from, SeqPoint *to) {
        int32_t f = indexed(from)->index, t = indexed(to)->index;
        // An edge may be found more than once, for instance when a point reaches the same
        // successor by several paths; it is kept once.
        for (GSList *l = nexts[f]; l; l = l->next)
            if (reinterpret_cast<intptr_t>(l->data) == t)
                return;
        nexts[f] = vorneg_g_slist_append(nexts[f], reinterpret_cast<void *>(static_cast<intptr_t>(t)));
    };
    // Method entry and exit points have no place in the IL, so they get no links, though they are
    // still written to the output.
    auto real = [](SeqPoint *sp) {
        return sp->il_offset != VORN_METHOD_ENTRY_IL_OFFSET && sp->il_offset != VORN_METHOD_EXIT_IL_OFFSET;
    };
    for (int32_t b = td->all_blocks.count - 1; b >= 0; --b) {
        InterpBlock *bb = td->all_blocks.items[b];
        if (bb->dead || !bb->seq_points.count)
            continue;
        SeqPoint *prev = nullptr;
        for (int32_t i = 0; i < bb->seq_points.count; ++i) {
            SeqPoint *sp = bb->seq_points.items[i];
            if (!real(sp))
                continue;
            if (prev) {
                add_next(prev, sp);
            } else {
                // The first real point of a block follows the points that can precede it in other
                // blocks. That set is computed when it is missing, and the entry block is left out
                // of the computation. Later points simply follow the previous one in the block.
                if (bb != td->entry_block && !bb->preceding_seq_points)
                    recursively_make_pred_seq_points(td, bb);
                for (uint32_t i = 0; i < bb->preceding_seq_point_count; ++i)
                    add_next(bb->preceding_seq_points[i], sp);
            }
            prev = sp;
        }
    }
    bool has_debug_data = td->want_debugger_seq_points;
    GByteArray *bytes = vorneg_g_byte_array_new();
    SeqPoint last{};
    for (int32_t i = 0; i < list.count; ++i) {
        SeqPoint *sp = list.items[i];
        // `last` is the reference for the next point and moves on just when a point was really
        // added, so skipped points do not disturb the sequence.
        if (vorn_seq_point_info_add_seq_point(bytes, sp, &last, nexts[i], has_debug_data))
            last = *sp;
    }
    if (td->verbose) {
        char *name = vorn_method_full_name(td->method, true);
        vorneg_g_print("\nSEQ POINT MAP FOR %s: \n", name);
        vorneg_g_free(name);
        for (int32_t i = 0; i < list.count; ++i) {
            if (!nexts[i])
                continue;
            SeqPoint *sp = list.items[i];
            vorneg_g_print("\tIL0x%x[0x%0x] ->", sp->il_offset, sp->native_offset);
            for (GSList *l = nexts[i]; l; l = l->next)
                vorneg_g_print(" IL0x%x", list.items[reinterpret_cast<intptr_t>(l->data)]->il_offset);
            vorneg_g_print("\n");
        }
    }
    int size = 0;
    VornSeqPointInfo *info = vorn_seq_point_info_new(static_cast<int>(bytes->len), true,
                                                     reinterpret_cast<const uint8_t *>(bytes->data), has_debug_data, &size);
    vorn_jit_count_seq_points_size(size);
    rtm->jinfo->seq_points = info;
    vorneg_g_byte_array_free(bytes, true);
    for (int32_t i = 0; i < list.count; ++i)
        vorneg_g_slist_free(nexts[i]);
    (void)e;
}

void fill_record(InterpTransformState *td, InterpMethod *rtm, Emitter *e, int32_t code_len)
{
    rtm->init_locals = td->header->init_locals;
    rtm->alloca_size = static_cast<uint32_t>(td->frame_vars_size + td->max_stack_size);
    // emit_and_fill has already rounded frame_vars_size, so this also demands that max_stack_size
    // is a multiple of the alignment.
    g_assert((rtm->alloca_size % MINT_STACK_ALIGNMENT) == 0);
    rtm->locals_size = static_cast<uint32_t>(td->call_area_offset);
    auto **items = static_cast<void **>(owner_alloc0(td, sizeof(void *) * (td->data_count + 1u)));
    // Skipped for an empty table, since memcpy must not be given a null source even for zero
    // bytes.
    if (td->data_count)
        memcpy(items, td->data_slots, sizeof(void *) * td->data_count);
    rtm->data_items = items;
    // Registers the array at its final address, so it comes after the copy.
    vorn_interp_register_imethod_data_items(items, td->imethod_slots);
    // The map was allocated with 2 * patchpoint_count + 1 entries, so the marker fits even when
    // all pairs are used. With 3 pairs written it goes to index 6.
    if (td->patchpoint_map)
        td->patchpoint_map[2 * e->patchpoints] = INTERP_PATCHPOINT_END;
    rtm->patchpoint_data = td->patchpoint_map;
    rtm->ref_slot_offset = td->ref_slot_var >= 0 ? td->locals[td->ref_slot_var].offset : -1;
    fill_debug_record(td, rtm, code_len);
    fill_jit_info(td, rtm, code_len);
    if (td->want_seq_points)
        build_seq_points(td, e, rtm);
}

void fail_invalid(InterpTransformState *td, VornError *error)
{
    // An error that is already set is kept, so callers can use this after any failure without
    // hiding the more precise cause.
    if (is_ok(error))
        vorn_error_set_generic_error(error, "System", "InvalidProgramException", "%s", "");
    (void)td;
}

AttemptResult emit_and_fill(InterpTransformState *td, InterpMethod *rtm, VornError *error, bool retry)
{
    // Must be an upper bound: the buffer is sized from it, and the assert after emission checks
    // that the code stayed within it.
    int size = compute_native_offset_estimates(td);
    // Emitted into the arena: the record's copy is made once the length is known.
    td->new_code = static_cast<uint16_t *>(interp_arena_alloc0(td, sizeof(uint16_t) * (size + 1u)));
    if (td->patchpoint_count > 0) {
        g_assert(vorn_interp_tiering_enabled());
        // Allocated from the method's memory and not from the arena, because rtm->patchpoint_data
        // goes on pointing to it after the attempt is over.
        td->patchpoint_map = static_cast<int32_t *>(owner_alloc0(td, sizeof(int32_t) * (2u * td->patchpoint_count + 1u)));
    }
    Emitter e{td, td->new_code};
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb)
        e.block(bb);
    td->new_code_end = e.ip;
    // Rounded after emission, because var_offset may still have extended the frame while operands
    // were written.
    td->frame_vars_size = align_up(td->frame_vars_size, MINT_STACK_ALIGNMENT);
    int32_t code_len = e.offset();
    g_assert(code_len <= size);
    td->il_to_code[td->il_size] = code_len;
    e.resolve();
    if (td->frame_vars_size + td->max_stack_size >= UINT16_MAX) {
        // A retry makes sense just when inlining was allowed the first time. It leaves `error`
        // untouched, so the second attempt starts without an error.
        if (!retry && !td->no_inlining)
            return ATTEMPT_RETRY;
        char *name = vorn_method_full_name(td->method, true);
        vorn_error_set_generic_error(error, "System", "InvalidProgramException",
                                     "Unable to run method '%s': locals size too big.", name);
        vorneg_g_free(name);
        return ATTEMPT_FAILED;
    }
    if (td->verbose) {
        char *name = vorn_method_full_name(td->method, true);
        vorneg_g_print("Runtime method: %s %p\n", name, static_cast<void *>(rtm));
        vorneg_g_print("Locals size %d\n", td->frame_vars_size);
        vorneg_g_print("Calculated stack height: %d, stated height: %d\n", td->max_stack_depth, td->header->max_stack);
        dump_interp_code(td->new_code, td->new_code_end, td->data_slots);
        vorneg_g_free(name);
    }
    // With a stated stack of 20, the warning appears once the computed depth exceeds 60. Methods
    // stating 16 or less are not reported.
    if (td->header->max_stack > 16 && 3 * td->header->max_stack < td->max_stack_depth) {
        char *name = vorn_method_full_name(td->method, true);
        g_warning("Excessive stack space usage for method %s, %d/%d", name, td->max_stack_depth, td->header->max_stack);
        vorneg_g_free(name);
    }
    // Done after the size check, so a frame that is too large does not cost a block of the
    // method's memory, and after resolve(), so the copy holds the patched branches.
    reserve_owner_block(td, code_len);
    rtm->code = td->new_code;
    if (!convert_clauses(td, rtm, code_len)) {
        fail_invalid(td, error);
        return ATTEMPT_FAILED;
    }
    // Optimized code gets its places from interp_alloc_offsets and has no separate evaluation
    // stack, so a remaining stack size counts as a failure.
    if (td->optimized && td->max_stack_size) {
        fail_invalid(td, error);
        return ATTEMPT_FAILED;
    }
    fill_record(td, rtm, &e, code_len);
    return ATTEMPT_OK;
}

AttemptResult attempt(VornMethod *method, VornMethodHeader *header, InterpMethod *rtm, VornGenericContext *context,
                      VornError *error, bool retry)
{
    InterpTransformState state;
    InterpTransformState *td = &state;
    set_up_state(td, method, header, rtm, retry);
    td->error = error;
    AttemptResult result = ATTEMPT_FAILED;
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig) {
        fail_invalid(td, error);
    } else {
        interp_method_compute_offsets(td, rtm, sig, header, error);
        if (td->invalid_il)
            fail_invalid(td, error);
    }
    if (is_ok(error)) {
        td->stack_capacity = header->max_stack + 1;
        td->stack = static_cast<InterpStackSlot *>(interp_arena_alloc0(td, sizeof(InterpStackSlot) * td->stack_capacity));
        td->sp = td->stack;
        // No IL offset applies yet. note_il_offset ignores negative values, so instructions
        // created with this one add nothing to the IL map.
        td->cur_il_offset = -1;
        bool imported = generate_code(td, method, header, context, error);
        if (!imported)
            fail_invalid(td, error);
        if (imported && is_ok(error)) {
            g_assert(td->inline_depth == 0);
            if (td->verbose)
                rtm->is_verbose = 1;
            // Comes before the optimization passes, so they already see the final return opcodes
            // and the added conversions.
            if (td->uses_localloc)
                use_localloc_returns(td);
            if (td->verbose)
                dump_blocks(td, "Unoptimized IR:\n");
            if (td->optimized)
                run_optimizations(td);
            result = emit_and_fill(td, rtm, error, retry);
        }
    }
    // All paths through the attempt end here, whether it succeeded, failed or asks for a retry.
    free_state(td);
    return result;
}

} // namespace

void generate(VornMethod *method, VornMethodHeader *header, InterpMethod *rtm, VornGenericContext *generic_context,
              VornError *error)
{
    AttemptResult result = attempt(method, header, rtm, generic_context, error, false);
    // The result can be dropped: with inlining off, this attempt cannot ask for another one, and a
    // failure reaches the caller through `error`. It fills the same rtm again from a fresh state.
    if (result == ATTEMPT_RETRY)
        attempt(method, header, rtm, generic_context, error, true);
}
