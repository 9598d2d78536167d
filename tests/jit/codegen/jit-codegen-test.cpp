// Code generation: buffer growth, the recorders, whole hand-built methods placed, patched and
// run, switch tables in code memory, the thunk area, and the failure path of patch resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <string>

#include "codegen-support.h"
#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/patch-resolve.h"
#include "engine/unwind/unwind.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "jit/codegen/jit-codegen.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-error.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Exercises code generation at three levels: buffer growth and the recorders called directly,
// whole methods taken through vorn_codegen, and the handling of patches and jump sites. The method
// tests build a CodegenUnit from instructions that name hard registers, call codegen, and read the
// outcome back from the cfg: block offsets, patches, unwind operations and native_code, which some
// of them also call. The thunk and failure tests depend on the shared code memory manager handing
// out the same address again when a reservation is given back. The jump-site test works on the
// default load context's manager and so runs in a child process.
TEST(CodegenBuffer, GrowthDoublesPlusSlackUntilTwiceThePreviousReachesTheNeed)
{
    struct Case {
        int32_t capacity;
        int64_t need;
        int32_t grown;
    };
    const Case cases[] = {
        {100, 150, 216}, {100, 200, 216}, {100, 201, 448}, {100, 432, 448}, {100, 433, 912}, {100, 500, 912},
        {216, 500, 912}, {1024, 1100, 2064},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_code_buffer_grown_size(c.capacity, c.need), c.grown) << c.capacity << " " << c.need;
}

TEST(CodegenBuffer, ReallocGrowsOnlyWhenTheRequestAndSlackNoLongerFit)
{
    struct Case {
        int32_t length, request, size_after;
        uint32_t reallocs;
    };
    // The slack is 16 bytes: 0 + 84 + 16 and 80 + 4 + 16 both come to exactly 100 and stay, while
    // one byte more moves the buffer to (100 + 8) * 2 = 216. For 500 bytes the steps are 216, 448
    // and 912, yet only one reallocation is counted, since the size is worked out before the
    // buffer is moved.
    const Case cases[] = {{0, 84, 100, 0}, {0, 85, 216, 1}, {0, 150, 216, 1}, {0, 500, 912, 1}, {80, 4, 100, 0},
                          {80, 5, 216, 1}};
    for (const Case &c : cases) {
        CodegenUnit u;
        u.cfg->native_code = static_cast<uint8_t *>(vorneg_malloc0(100));
        u.cfg->code_size = 100;
        u.cfg->code_length = c.length;
        // The bytes already emitted get a pattern, so the loop below can tell that growth carried
        // them over to the new buffer.
        std::memset(u.cfg->native_code, 0xAB, (size_t)c.length);
        uint8_t *at = mini_realloc_code_slow(u.cfg, c.request);
        EXPECT_EQ(u.cfg->code_size, c.size_after) << c.length << "+" << c.request;
        EXPECT_EQ(u.cfg->stat_code_reallocs, c.reallocs);
        // The returned pointer is the next write position in the buffer as it is now. A caller has
        // to continue from it, because a pointer taken before the call may refer to the old
        // buffer.
        EXPECT_EQ(at, u.cfg->native_code + c.length);
        for (int32_t i = 0; i < c.length; ++i)
            ASSERT_EQ(u.cfg->native_code[i], 0xAB) << "byte " << i << " kept";
        vorneg_g_free(u.cfg->native_code);
        // Cleared because the unit's destructor still destroys the cfg, which must not hold a
        // pointer to the freed buffer.
        u.cfg->native_code = nullptr;
    }
}

TEST(CodegenRecorders, PatchesArePrependedAndNoneIsIgnored)
{
    CodegenUnit u;
    int target;
    vorn_add_patch_info(u.cfg, 4, VORN_PATCH_INFO_ABS, &target);
    vorn_add_patch_info(u.cfg, 9, VORN_PATCH_INFO_NONE, &target);
    vorn_add_patch_info(u.cfg, 12, VORN_PATCH_INFO_IP, nullptr);
    // The newest patch is the head, so the list reads 12, then 4. The entry at 9 has kind NONE and
    // leaves no trace, although it came with a target.
    ASSERT_NE(u.cfg->patches, nullptr);
    EXPECT_EQ(u.cfg->patches->ip.i, 12);
    EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_IP);
    ASSERT_NE(u.cfg->patches->next, nullptr);
    EXPECT_EQ(u.cfg->patches->next->ip.i, 4);
    EXPECT_EQ(u.cfg->patches->next->data.target, &target);
    EXPECT_EQ(u.cfg->patches->next->next, nullptr);
}

TEST(CodegenRecorders, SequencePointsGoToTheUnitAndTheBlock)
{
    CodegenUnit u;
    VornBasicBlock *bb = u.block();
    VornInst *a = u.add(bb, OP_SEQ_POINT);
    VornInst *b = u.add(bb, OP_SEQ_POINT);
    VornInst *c = u.add(bb, OP_SEQ_POINT);
    vorn_add_seq_point(u.cfg, bb, a, 3);
    // Without a block the point goes only to the unit's list. The unit therefore holds a, b, c in
    // the order of the calls, while the block's list holds c, a, newest first, and never sees b.
    vorn_add_seq_point(u.cfg, nullptr, b, 7);
    vorn_add_seq_point(u.cfg, bb, c, 11);
    EXPECT_EQ(a->inst_offset, 3);
    EXPECT_EQ(b->inst_offset, 7);
    ASSERT_EQ(u.cfg->seq_point_list->len, 3u);
    EXPECT_EQ(u.cfg->seq_point_list->pdata[1], b);
    EXPECT_EQ(bb->last_seq_point, c);
    ASSERT_NE(bb->seq_points, nullptr);
    EXPECT_EQ(bb->seq_points->data, c);
    EXPECT_EQ(bb->seq_points->next->data, a);
    EXPECT_EQ(bb->seq_points->next->next, nullptr);
}

TEST(CodegenRecorders, LocationsKeptOnlyForThisAndTheContextVariable)
{
    CodegenUnit u;
    // args[0] stands for the this argument. The recorder picks the list by comparing the variable
    // with args[0] and rgctx_var, so the third variable, recorded with the same values as the
    // first, must not appear in either list.
    VornInst *args[1] = {vorn_inst_new(u.cfg, OP_REGOFFSET)};
    u.cfg->args = args;
    u.cfg->rgctx_var = vorn_inst_new(u.cfg, OP_REGOFFSET);
    VornInst *other = vorn_inst_new(u.cfg, OP_REGOFFSET);
    vorn_add_var_location(u.cfg, args[0], true, 3, 0, 0, 5);
    vorn_add_var_location(u.cfg, other, true, 3, 0, 0, 5);
    // A location in memory: base register 5 with offset -16, valid from code offset 5. The call
    // above describes a register instead, with range end 5, so the two records cover both forms.
    vorn_add_var_location(u.cfg, u.cfg->rgctx_var, false, 5, -16, 5, 0);
    ASSERT_EQ(vorneg_g_slist_length(u.cfg->this_locations), 1u);
    ASSERT_EQ(vorneg_g_slist_length(u.cfg->rgctx_locations), 1u);
    auto *t = static_cast<VornVarLocation *>(u.cfg->this_locations->data);
    EXPECT_EQ(t->is_reg, 1);
    EXPECT_EQ(t->location_reg, 3);
    EXPECT_EQ(t->to, 5);
    auto *r = static_cast<VornVarLocation *>(u.cfg->rgctx_locations->data);
    EXPECT_EQ(r->is_reg, 0);
    EXPECT_EQ(r->location_offset, -16);
    EXPECT_EQ(r->from, 5);
}

TEST(CodegenRecorders, UnwindOperationsAndHolesAreInCodeOrderAfterCodegen)
{
    CodegenUnit u;
    VornBasicBlock *bb = u.block();
    u.add(bb, OP_ICONST, RAX, -1, 5);
    u.block();
    u.codegen();
    ASSERT_EQ(u.cfg->exception_type, VORN_EXCEPTION_NONE);
    // The prolog's first two operations describe the call: CFA = rsp + 8, return address below.
    ASSERT_GE(vorneg_g_slist_length(u.cfg->unwind_ops), 3u);
    auto *first = static_cast<VornUnwindOp *>(u.cfg->unwind_ops->data);
    auto *second = static_cast<VornUnwindOp *>(u.cfg->unwind_ops->next->data);
    EXPECT_EQ(first->op, DW_CFA_def_cfa);
    // On entry rsp points at the return address that the call pushed, so the frame address is 8
    // bytes above it.
    EXPECT_EQ(first->val, 8);
    EXPECT_EQ(second->op, DW_CFA_offset);
    uint32_t when = 0;
    for (GSList *l = u.cfg->unwind_ops; l; l = l->next) {
        auto *op = static_cast<VornUnwindOp *>(l->data);
        // Equal offsets are allowed, since several operations can apply at one code position; only
        // a step backwards would break the order.
        EXPECT_GE(op->when, when);
        when = op->when;
    }
}

// At verbosity 2 each unwind operation is printed by kind; other kinds print nothing.
TEST(CodegenRecorders, UnwindOperationsPrintedByKindAtVerbosityTwo)
{
    // Static because the print handler is a plain function pointer: a lambda can be converted to
    // one only if it captures nothing, and it can still reach static storage.
    static std::string printed;
    const struct {
        int op, reg, val;
        const char *want;
    } cases[] = {
        {DW_CFA_def_cfa, RSP, 8, "CFA: [4] def_cfa: rsp+0x8\n"},
        {DW_CFA_def_cfa_register, RBP, 0, "CFA: [4] def_cfa_reg: rbp\n"},
        {DW_CFA_def_cfa_offset, 0, 0x10, "CFA: [4] def_cfa_offset: 0x10\n"},
        {DW_CFA_offset, RBX, -24, "CFA: [4] offset: rbx at cfa-0x18\n"},
        {DW_CFA_remember_state, 0, 0, ""},
    };
    for (const auto &c : cases) {
        CodegenUnit u;
        printed.clear();
        GPrintFunc saved = vorneg_set_print_handler([](const char *text) { printed += text; });
        u.cfg->verbose = 2;
        vorn_emit_unwind_op(u.cfg, 4, c.op, c.reg, c.val);
        // The second call repeats the operation at verbosity 1 into the same string. Any output
        // from it would show up as text after the expected line.
        u.cfg->verbose = 1;
        vorn_emit_unwind_op(u.cfg, 4, c.op, c.reg, c.val);
        vorneg_set_print_handler(saved);
        EXPECT_EQ(printed, c.want) << c.op;
    }
}

TEST(Codegen, HandBuiltMethodIsPlacedPatchedAndRuns)
{
    struct Case {
        bool omit_fp;
        int64_t value;
    };
    // The values need care with width and sign: -7 must come back sign-extended, and 1 << 40 is
    // lost if only 32 bits are loaded. Both frame layouts are covered, with rbp as the frame
    // register and with rsp.
    const Case cases[] = {{false, 42}, {true, -7}, {false, 1LL << 40}};
    for (const Case &c : cases) {
        CodegenUnit u(c.omit_fp);
        VornBasicBlock *entry = u.block();
        VornBasicBlock *skip = u.block();
        VornBasicBlock *done = u.block();
        u.add(entry, OP_I8CONST, RAX, -1, c.value);
        VornInst *br = u.add(entry, OP_BR);
        // The branch jumps over skip, which would set RAX to 0. The method returns c.value only if
        // the branch was patched to reach done.
        br->inst_target_bb = done;
        u.add(skip, OP_I8CONST, RAX, -1, 0);
        u.codegen();
        ASSERT_EQ(u.cfg->exception_type, VORN_EXCEPTION_NONE);
        EXPECT_GT(u.cfg->prolog_end, 0);
        // The code is laid out as prolog, blocks, epilog: the first block starts where the prolog
        // ends, and the epilog starts where the last block ends.
        EXPECT_EQ(entry->native_offset, u.cfg->prolog_end);
        EXPECT_EQ(done->real_native_offset, done->native_offset);
        EXPECT_EQ(u.cfg->epilog_begin, done->native_offset + done->native_length);
        EXPECT_GT(u.cfg->epilog_end, u.cfg->epilog_begin);
        EXPECT_EQ(u.cfg->code_size, u.cfg->code_length);
        EXPECT_EQ(u.entry<int64_t (*)()>()(), c.value) << c.omit_fp;
    }
}

// Two IL sequence points in a row (a NOP between them) leave only the second when compact
// sequence points are on and full ones off.
TEST(Codegen, SequencePointDeduplicationFollowsTheSwitches)
{
    struct Case {
        bool compact, gen;
        int remaining;
    };
    // Only compact without full sequence points removes one; turning full ones on keeps both, even
    // with compact set.
    const Case cases[] = {{true, false, 1}, {true, true, 2}, {false, false, 2}};
    for (const Case &c : cases) {
        CodegenUnit u;
        u.cfg->compact_seq_points = c.compact;
        u.cfg->gen_seq_points = c.gen;
        VornBasicBlock *bb = u.block();
        VornInst *first = u.add(bb, OP_IL_SEQ_POINT);
        u.add(bb, OP_NOP);
        VornInst *second = u.add(bb, OP_IL_SEQ_POINT);
        u.add(bb, OP_ICONST, RAX, -1, 1);
        u.block();
        u.codegen();
        int remaining = 0;
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            remaining += ins->opcode == OP_IL_SEQ_POINT;
        EXPECT_EQ(remaining, c.remaining) << c.compact << c.gen;
        EXPECT_EQ(second->opcode, OP_IL_SEQ_POINT);
        // When the first point is dropped, its instruction no longer has the sequence point
        // opcode. This is checked on the instruction itself, so it holds whether or not the
        // instruction is still linked into the block.
        EXPECT_EQ(first->opcode == OP_IL_SEQ_POINT, c.remaining == 2);
    }
}

// Whether [p, p + bytes) lies in one code chunk of mm.
bool in_code_memory(VornMemManager *mm, const void *p, size_t bytes)
{
    struct Query {
        const uint8_t *p;
        size_t bytes;
        bool found;
    } q{static_cast<const uint8_t *>(p), bytes, false};
    vorn_mem_manager_code_foreach(
        mm,
        [](void *data, int chunk_size, int, void *user) {
            auto *query = static_cast<Query *>(user);
            auto *start = static_cast<const uint8_t *>(data);
            // found is overwritten for each chunk visited, so the answer depends on the walk
            // ending at the first hit, which the return value 1 asks for. The whole range has to
            // fit in one chunk; a range that crosses its end does not count.
            query->found = query->p >= start && query->p + query->bytes <= start + chunk_size;
            return query->found ? 1 : 0;
        },
        &q);
    return q.found;
}

TEST(Codegen, SwitchTableHoldsTargetOffsetsInCodeMemory)
{
    CodegenUnit u;
    VornBasicBlock *entry = u.block();
    VornBasicBlock *a = u.block();
    VornBasicBlock *b = u.block();
    VornBasicBlock *exit = u.block();
    u.add(a, OP_ICONST, RAX, -1, 1);
    u.add(b, OP_ICONST, RAX, -1, 2);
    // The table's addresses live with the code of the method's class: the default context's.
    u.method.klass = vorn_defaults.object_class;
    // b appears twice and one slot is null, so the test covers shared targets and a slot without a
    // block. The null slot must end up as offset 0.
    VornBasicBlock *targets[] = {b, nullptr, a, b};
    VornSwitchTable table{targets, 4};
    // The instruction only loads the table's address into RDI and does not branch, so control
    // falls through the blocks. The method is never called here; the test reads its tables.
    VornInst *jt = u.add(entry, OP_JUMP_TABLE, RDI);
    jt->inst_p0 = &table;
    jt->inst_c1 = VORN_PATCH_INFO_SWITCH;
    u.add(entry, OP_ICONST, RAX, -1, 0);
    (void)exit;
    u.codegen();
    ASSERT_EQ(u.cfg->exception_type, VORN_EXCEPTION_NONE);
    VornJumpInfo *ji = u.cfg->patches;
    while (ji && ji->type != VORN_PATCH_INFO_SWITCH)
        ji = ji->next;
    ASSERT_NE(ji, nullptr);
    ASSERT_EQ(ji->data.target, static_cast<void *>(&table));
    auto *slots = reinterpret_cast<uint64_t *>(table.table);
    ASSERT_NE(slots, nullptr);
    // Code generation replaces the pointer in the table: it no longer refers to the local array of
    // blocks but to 64-bit slots in the unit's own code memory. These hold offsets, because the
    // final code address is not part of them.
    EXPECT_NE(static_cast<void *>(slots), static_cast<void *>(targets));
    EXPECT_TRUE(in_code_memory(codegen_mem_manager(), slots, 4 * sizeof(uint64_t)));
    EXPECT_EQ(slots[0], (uint64_t)b->native_offset);
    EXPECT_EQ(slots[1], 0u);
    EXPECT_EQ(slots[2], (uint64_t)a->native_offset);
    EXPECT_EQ(slots[3], (uint64_t)b->native_offset);
    // After patching, the mov of the table address carries the resolved table: the targets'
    // code addresses, in code memory of the method's class.
    uint64_t embedded;
    // ip.i is the offset of a mov with a 64-bit immediate; its prefix and opcode take 2 bytes, and
    // the 8-byte address follows. memcpy is used because that address need not be aligned.
    std::memcpy(&embedded, u.cfg->native_code + ji->ip.i + 2, 8);
    auto *resolved = reinterpret_cast<uint64_t *>(embedded);
    ASSERT_NE(resolved, nullptr);
    // There are two tables: the slots keep offsets relative to the code start, while the resolved
    // copy holds absolute addresses and lies with the class's loader. A target at offset 24 would
    // be 24 in the first and code + 24 in the second.
    EXPECT_NE(resolved, slots);
    EXPECT_TRUE(in_code_memory(vorn_alc_get_memory_manager(vorn_alc_get_default()), resolved, 4 * sizeof(uint64_t)));
    uint64_t code = reinterpret_cast<uint64_t>(u.cfg->native_code);
    EXPECT_EQ(resolved[0], code + (uint64_t)b->native_offset);
    EXPECT_EQ(resolved[2], code + (uint64_t)a->native_offset);
    EXPECT_EQ(resolved[3], code + (uint64_t)b->native_offset);
}

TEST(Codegen, BranchTargetsAreOffsetsFromTheCodeStartAndOtherKindsGoToTheEngine)
{
    uint8_t code[64] = {};
    VornBasicBlock bb{};
    bb.native_offset = 24;
    VornInst label{};
    label.inst_c0 = 40;
    struct Case {
        VornJumpInfoType type;
        void *data;
        uint8_t *target;
    };
    // A block supplies its native_offset and a label its inst_c0, both added to the code start.
    // The last case passes the same block under kind ABS and gets null, so the kind decides and
    // not the data.
    const Case cases[] = {{VORN_PATCH_INFO_BB, &bb, code + 24},
                          {VORN_PATCH_INFO_LABEL, &label, code + 40},
                          {VORN_PATCH_INFO_IP, nullptr, nullptr},
                          {VORN_PATCH_INFO_ABS, &bb, nullptr}};
    for (const Case &c : cases) {
        VornJumpInfo ji{};
        ji.type = c.type;
        ji.data.target = c.data;
        EXPECT_EQ(vorn_codegen_branch_target(code, &ji), c.target) << vorn_patch_info_name(c.type);
    }
}

TEST(Codegen, AbsolutePatchTakesTheRegisteredKind)
{
    CodegenUnit u;
    VornBasicBlock *entry = u.block();
    u.block();
    static int registered_target;
    VornJumpInfo *registered = vorn_patch_info_new(u.cfg->mempool, 0, VORN_PATCH_INFO_IP, &registered_target);
    // Keyed by pointer: the address of the local key stands for the absolute target that the
    // instruction names below.
    u.cfg->abs_patches = vorneg_g_hash_table_new(nullptr, nullptr);
    int key;
    g_hash_table_insert(u.cfg->abs_patches, &key, registered);
    VornInst *c = u.add(entry, OP_JUMP_TABLE, RDI);
    c->inst_p0 = &key;
    c->inst_c1 = VORN_PATCH_INFO_ABS;
    u.codegen();
    ASSERT_EQ(u.cfg->exception_type, VORN_EXCEPTION_NONE);
    VornJumpInfo *ji = u.cfg->patches;
    // The search is by the registered target, not by &key: finding it shows that the patch took
    // over both the target and the kind of the registered entry.
    while (ji && ji->data.target != &registered_target)
        ji = ji->next;
    ASSERT_NE(ji, nullptr);
    EXPECT_EQ(ji->type, VORN_PATCH_INFO_IP);
    vorneg_g_hash_table_destroy(u.cfg->abs_patches);
}

TEST(Codegen, ThunkAreaFollowsTheCodeZeroed)
{
    for (int32_t thunk_size : {8, 24, 64}) {
        // Leave garbage where the next reservation will land.
        VornMemManager *mm = codegen_mem_manager();
        auto *dirty = static_cast<uint8_t *>(vorn_mem_manager_code_reserve(mm, 512));
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty, 0xCC, 512);
        // Committing 0 of the 512 bytes gives the whole reservation back, still filled with 0xCC.
        // The next reservation starts at the same address, which the check on native_code
        // confirms; without that reuse, the zero check on the thunk bytes would prove nothing.
        vorn_mem_manager_code_commit(mm, dirty, 512, 0);
        CodegenUnit u;
        u.add(u.block(), OP_ICONST, RAX, -1, 9);
        u.block();
        u.cfg->thunk_area_size = thunk_size;
        u.codegen();
        ASSERT_EQ(u.cfg->exception_type, VORN_EXCEPTION_NONE);
        EXPECT_EQ(u.cfg->native_code, dirty) << "the reservation reused the dirty bytes";
        // The thunk area begins right after the code and is not counted in code_size, so changing
        // the size of one must not shift the meaning of the other.
        EXPECT_EQ(u.cfg->thunks_offset, u.cfg->code_size);
        EXPECT_EQ(u.cfg->thunks, u.cfg->native_code + u.cfg->code_size);
        for (int32_t i = 0; i < thunk_size; ++i)
            ASSERT_EQ(u.cfg->thunks[i], 0) << "thunk byte " << i;
        EXPECT_EQ(u.entry<int (*)()>()(), 9);
    }
}

// Mend: a patch that cannot be resolved leaves nothing reserved; the next reservation gets the
// same memory back. The patch is a token of the core library past its type table.
TEST(Codegen, PatchResolutionFailureGivesTheReservationBack)
{
    CodegenUnit u;
    VornBasicBlock *entry = u.block();
    u.block();
    VornInst *c = u.add(entry, OP_JUMP_TABLE, RDI);
    // The top byte 0x02 selects the type definition table and the remaining 0xFFFFFF is the row.
    c->inst_p0 = vorn_jump_info_token_new(u.cfg->mempool, vorn_defaults.corlib, 0x02FFFFFFu);
    c->inst_c1 = VORN_PATCH_INFO_LDTOKEN;
    u.codegen();
    EXPECT_EQ(u.cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    EXPECT_FALSE(is_ok(u.cfg->error));
    EXPECT_EQ(vorn_error_get_error_code(u.cfg->error), VORN_ERROR_BAD_IMAGE);
    // rfind with position 0 is a prefix test, so text after the token does not matter.
    EXPECT_EQ(std::string(vorn_error_get_message(u.cfg->error)).rfind("Invalid typedef token 2ffffff", 0), 0u);
    auto *next = static_cast<uint8_t *>(vorn_mem_manager_code_reserve(codegen_mem_manager(), 16));
    // native_code still holds the address of the failed reservation and is only compared here.
    // Getting it again shows that nothing stayed reserved; committing 0 bytes then returns this
    // probe as well.
    EXPECT_EQ(next, u.cfg->native_code);
    vorn_mem_manager_code_commit(codegen_mem_manager(), next, 16, 0);
}

// The default load context's memory manager holds the jump sites of the fixture's methods, in its
// engine record; the check runs in a fresh child process, where only start-up has used that
// record, so it does not depend on what earlier tests of this binary compiled. Exit codes name
// the failing check.
int register_and_patch_jump_sites()
{
    if (!amd64_sig::prepare())
        return 6;
    VornMethod *callee = amd64_sig::fixture_method("Methods", "Probe");
    if (!callee)
        return 7;
    CodegenUnit u;
    VornMemManager *mm = vorn_alc_get_memory_manager(vorn_alc_get_default());
    // The jump sites are kept in the record of the callee's own manager. If that were a different
    // one, the checks below would look at the wrong table.
    if (m_method_get_mem_manager(callee) != mm)
        return 5;
    VornJitMemManager *record = jit_mm_for_mem_manager(mm);
    // The table has to start empty, or the later check that it is empty again would not say
    // anything about this callee.
    if (!record || !record->jump_target_hash || vorneg_g_hash_table_size(record->jump_target_hash) != 0u)
        return 8;
    vorn_add_patch_info(u.cfg, 17, VORN_PATCH_INFO_METHOD_JUMP, callee);
    vorn_add_patch_info(u.cfg, 3, VORN_PATCH_INFO_METHOD, callee);
    // The jump site at 17 loads its target into a register through an 8-aligned immediate.
    alignas(8) static uint8_t buffer[48];
    // The shift by 5 aligns the immediate: the site is at buffer + 22, its two opcode bytes end at
    // buffer + 24, and 24 is a multiple of 8.
    uint8_t *code = buffer + 5;
    const uint8_t mov_rax_imm64[] = {0x48, 0xB8};
    memcpy(code + 17, mov_rax_imm64, sizeof(mov_rax_imm64));
    u.cfg->native_code = code;
    vorn_postprocess_patches_after_ji_publish(u.cfg);
    // Only the jump site is registered, under the callee.
    auto *sites = static_cast<GSList *>(vorneg_g_hash_table_lookup(record->jump_target_hash, callee));
    if (vorneg_g_slist_length(sites) != 1u || sites->data != code + 17)
        return 9;
    // The registered site is what the method's code, once known, is patched into; only that one.
    mini_patch_jump_sites(callee, reinterpret_cast<void *>(0xC0DE));
    uint64_t target, at_3;
    memcpy(&target, code + 19, 8);
    memcpy(&at_3, code + 3, 8);
    u.cfg->native_code = nullptr;
    if (target != 0xC0DEu)
        return 1;
    // The patch at 3 has kind METHOD, not METHOD_JUMP. Its bytes must still be the zeros of the
    // static buffer, since patching reaches registered sites only.
    if (at_3 != 0u)
        return 2;
    // Patching also removes the callee's entry, so its sites are not patched a second time from
    // this table.
    if (vorneg_g_hash_table_size(record->jump_target_hash) != 0u)
        return 3;
    if (mini_get_rgctx_access_for_method(callee) != VORN_RGCTX_ACCESS_MRGCTX)
        return 4;
    return 0;
}

TEST(Codegen, JumpSitesAreRegisteredAfterPublication)
{
    // In this style the child starts the test binary again and runs only this test up to the death
    // check. A plain fork would inherit the jump sites registered by earlier tests, and the check
    // for an empty table could fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(register_and_patch_jump_sites()), ::testing::ExitedWithCode(0), "");
}

} // namespace
