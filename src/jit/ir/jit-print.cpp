// Opcode names (the IR name pool is generated from the opcode list), instruction text, block-set
// printing and code dumps. Register kinds come from the back end's description row when the
// opcode has one; otherwise they are made up from which registers the instruction uses.
#include "jit/ir/jit-print.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <unistd.h>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/type-names.h"
#include "utils/data/vorn-bitset.h"

// Turns IR into text for people to read: opcode names, instructions, blocks with their edges,
// block sets, and machine code as assembler data. vorn_print_ins_index_strbuf builds an
// instruction's line in a GString: the name, then the registers, then a suffix picked by opcode,
// and last the clobber; the block and method printers go through the same path. The static records
// backend_info and engine_hooks supply register names, description rows and helper-call names.
// They start out empty, so their setters have to run first: until then registers print as
// "unknown" and a helper-call id fails its range check.
static constexpr char ir_name_pool[] =
#define VORN_OP(id, name, d, s1, s2, ...) name "\0"
#define VORN_OP3(id, name, d, s1, s2, s3, ...) name "\0"
#include "jit/ir/jit-opcodes.h"
#undef VORN_OP
#undef VORN_OP3
    ;
// The highest index in a pool of 32768 bytes is 32767, the largest int16_t, so the narrowing cast
// in compute_name_offsets loses nothing.
static_assert(sizeof(ir_name_pool) <= 32768, "name offsets are 16-bit");

// Walks the pool once at compile time and notes where each name starts. With just the names "ab"
// and "c" the pool would hold a, b, 0, c, 0 and the offsets would be 0 and 3. Because the result
// initialises a constexpr array, a walk that ran off the pool would stop the build instead of
// reading stray memory.
static constexpr std::array<int16_t, VORN_IR_OPCODE_COUNT> compute_name_offsets()
{
    std::array<int16_t, VORN_IR_OPCODE_COUNT> offsets{};
    int pos = 0;
    for (int i = 0; i < VORN_IR_OPCODE_COUNT - 1; ++i) {
        offsets[i] = static_cast<int16_t>(pos);
        while (ir_name_pool[pos])
            ++pos;
        // Steps over the zero byte that ends this name, onto the first letter of the next one.
        ++pos;
    }
    offsets[VORN_IR_OPCODE_COUNT - 1] = 0; // OP_LAST reads as "load"
    return offsets;
}
static constexpr std::array<int16_t, VORN_IR_OPCODE_COUNT> ir_name_offsets = compute_name_offsets();

// Two number ranges meet here: IL opcodes below VORN_CEE_LAST are named by vorn_opcode_name, and
// IR opcodes index the offset table after OP_LOAD is subtracted. OP_LAST is accepted too. A number
// outside both ranges ends in g_error and does not come back.
const char *vorn_inst_name(int op)
{
    if (op >= 0 && op < VORN_CEE_LAST)
        return vorn_opcode_name(op);
    if (op >= OP_LOAD && op <= OP_LAST)
        return ir_name_pool + ir_name_offsets[op - OP_LOAD];
    g_error("unknown opcode name for %d", op);
}

// The record is held by value, but the description rows and the index behind its pointers stay
// where the back end put them, so those tables must outlive every lookup.
static VornBackendInfo backend_info;
static VornEnginePrintHooks engine_hooks;

void vorn_ir_set_backend_info(const VornBackendInfo *info) { backend_info = info ? *info : VornBackendInfo{}; }
void vorn_ir_set_engine_print_hooks(const VornEnginePrintHooks *hooks)
{
    engine_hooks = hooks ? *hooks : VornEnginePrintHooks{};
}

bool vorn_jit_ins_is_inst_imm(int opcode, int imm_opcode, int64_t imm)
{
    return backend_info.is_inst_imm && backend_info.is_inst_imm(opcode, imm_opcode, imm);
}

// OP_LAST is shut out because its index entry is the sentinel 0xffff, which would be taken for a
// row number far past the table. Row 0 means the opcode has no description. Rows are VORN_INST_MAX
// (6) bytes long, so row 3 starts at byte 18.
const char *vorn_jit_ins_get_desc(int op)
{
    if (!backend_info.desc || op < OP_LOAD || op >= OP_LAST)
        return nullptr;
    uint16_t row = backend_info.desc_idx[op - OP_LOAD];
    return row ? backend_info.desc + row * VORN_INST_MAX : nullptr;
}

static const char *name_or_unknown(const char *(*fn)(int), int reg)
{
    return fn ? fn(reg) : "unknown";
}

// Only 'f' and 'x' have name tables of their own. Any other kind letter, including the
// base-register kind 'b', is named as an integer register.
static const char *regname_for_kind(char kind, int reg)
{
    if (kind == 'f')
        return name_or_unknown(backend_info.fregname, reg);
    if (kind == 'x')
        return name_or_unknown(backend_info.xregname, reg);
    return name_or_unknown(backend_info.regname, reg);
}

static bool is_int_kind(char kind) { return kind != 'f' && kind != 'x'; }

// Numbers 0 to 15 are hard registers in every kind. A negative number counts as virtual for 'f'
// and 'x' only; for integer kinds it is passed on to the regname callback.
static bool is_vreg(char kind, int reg)
{
    return is_int_kind(kind) ? reg > 15 : (reg < 0 || reg >= 16);
}

// The kinds used for printing: the description row, or kinds made up from the registers.
static void operand_kinds(VornInst *ins, const char *desc, char kinds[4])
{
    // The first four bytes of a row are dest, src1, src2 and src3, in the order of the kinds
    // array.
    if (desc) {
        for (int i = 0; i < 4; ++i)
            kinds[i] = desc[i];
        return;
    }
    // Without a row, a store through memory uses dreg as its address, hence 'b'; -1 marks an
    // unused register and gives kind 0, which prints nothing.
    kinds[0] = ins->dreg == -1 ? 0 : (vorn_is_store_membase(ins->opcode) ? 'b' : 'i');
    kinds[1] = ins->sreg1 == -1 ? 0 : 'i';
    // Left at 0 because print_registers prints sreg2 and sreg3 by plain number when there is no
    // row.
    kinds[2] = kinds[3] = 0;
}

// Kind 'b' means the result goes to memory at dreg plus inst_offset, so the register is shown in
// brackets: dreg 20 with offset 16 gives " [R20 + 0x10] <-", and with offset 0 just " [R20] <-".
static void print_dest(GString *s, VornInst *ins, char kind)
{
    if (is_vreg(kind, ins->dreg)) {
        if (kind == 'b' && ins->inst_offset)
            vorneg_g_string_append_printf(s, " [R%d + 0x%lx] <-", ins->dreg, static_cast<long>(ins->inst_offset));
        else if (kind == 'b')
            vorneg_g_string_append_printf(s, " [R%d] <-", ins->dreg);
        else
            vorneg_g_string_append_printf(s, " R%d <-", ins->dreg);
        return;
    }
    // The base of an address is an integer register, so its name is looked up with kind 'i'.
    if (kind == 'b' && ins->inst_offset)
        vorneg_g_string_append_printf(s, " [%s + 0x%lx] <-", regname_for_kind('i', ins->dreg),
                                      static_cast<long>(ins->inst_offset));
    else if (kind == 'b')
        vorneg_g_string_append_printf(s, " [%s] <-", regname_for_kind('i', ins->dreg));
    else
        vorneg_g_string_append_printf(s, " %s <-", regname_for_kind(kind, ins->dreg));
}

// For a memory source the offset is printed even when it is 0, unlike in print_dest.
static void print_src1(GString *s, VornInst *ins, char kind)
{
    long offset = static_cast<long>(ins->inst_offset);
    if (is_vreg(kind, ins->sreg1)) {
        if (kind == 'b')
            vorneg_g_string_append_printf(s, " [R%d + 0x%lx]", ins->sreg1, offset);
        else
            vorneg_g_string_append_printf(s, " R%d", ins->sreg1);
    } else if (kind == 'b') {
        vorneg_g_string_append_printf(s, " [%s + 0x%lx]", regname_for_kind('i', ins->sreg1), offset);
    } else {
        vorneg_g_string_append_printf(s, " %s", regname_for_kind(kind, ins->sreg1));
    }
}

// Second and third sources get no brackets: an integer kind of any letter, 'b' included, prints as
// a plain register.
static void print_other_source(GString *s, char kind, int reg)
{
    if (is_int_kind(kind)) {
        if (reg > 15)
            vorneg_g_string_append_printf(s, " R%d", reg);
        else
            vorneg_g_string_append_printf(s, " %s", regname_for_kind('i', reg));
    } else if (reg < 0 || reg >= 16) {
        vorneg_g_string_append_printf(s, " R%d", reg);
    } else {
        vorneg_g_string_append_printf(s, " %s", regname_for_kind(kind, reg));
    }
}

static void print_registers(GString *s, VornInst *ins, const char *desc)
{
    char kinds[4];
    operand_kinds(ins, desc, kinds);
    if (kinds[0])
        print_dest(s, ins, kinds[0]);
    if (kinds[1])
        print_src1(s, ins, kinds[1]);
    if (desc) {
        // A row may hold a kind for a source the opcode does not read, so both the source count
        // and the kind must agree before sreg2 or sreg3 is printed.
        int count = mini_op_sreg_count(ins->opcode);
        if (count >= 2 && kinds[2])
            print_other_source(s, kinds[2], ins->sreg2);
        if (count >= 3 && kinds[3])
            print_other_source(s, kinds[3], ins->sreg3);
    } else {
        // With no row to tell the register file, these print as R and the number even when it is
        // below 16.
        if (ins->sreg2 != -1)
            vorneg_g_string_append_printf(s, " R%d", ins->sreg2);
        if (ins->sreg3 != -1)
            vorneg_g_string_append_printf(s, " R%d", ins->sreg3);
    }
}

// Declared ahead of its definition below, because the header does not list it.
void vorn_print_ins_suffix(GString *s, VornInst *ins);

// The caller owns the returned string and frees it. Index -1 means no number: the line then starts
// with a space instead of a tab and the index, which is how vorn_print_ins prints.
GString *vorn_print_ins_index_strbuf(int i, VornInst *ins)
{
    GString *s = vorneg_g_string_new("");
    const char *name = vorn_inst_name(ins->opcode);
    if (i == -1)
        vorneg_g_string_append_printf(s, " %s", name);
    else
        vorneg_g_string_append_printf(s, "\t%-2d %s", i, name);
    const char *desc = vorn_jit_ins_get_desc(ins->opcode);
    print_registers(s, ins, desc);
    vorn_print_ins_suffix(s, ins);
    // A clobber byte of 0 means the opcode clobbers nothing, so nothing is added.
    if (desc && desc[VORN_INST_CLOB])
        vorneg_g_string_append_printf(s, " clobbers: %c", desc[VORN_INST_CLOB]);
    return s;
}

void vorn_print_ins_index(int i, VornInst *ins)
{
    GString *s = vorn_print_ins_index_strbuf(i, ins);
    vorneg_g_print("%s\n", s->str);
    vorneg_g_string_free(s, true);
}

void vorn_print_ins(VornInst *ins) { vorn_print_ins_index(-1, ins); }

// --- suffixes ------------------------------------------------------------------------------------

static void print_phi(GString *s, VornInst *ins)
{
    vorneg_g_string_append_printf(s, " [%d (", static_cast<int>(ins->inst_c0));
    int32_t *args = ins->inst_phi_args;
    for (int32_t j = 0; args && j < args[0]; ++j)
        vorneg_g_string_append_printf(s, j ? ", R%d" : "R%d", args[j + 1]);
    vorneg_g_string_append(s, ")]");
}

// Each list node carries a number in its data pointer, not an address: the top 8 bits are the hard
// register, the low 24 bits the virtual one. 0x05000021 therefore reads as hard register 5 loaded
// from R33. Code that builds these lists has to keep to this packing.
static void print_reg_args(GString *s, GSList *list, const char *(*name)(int))
{
    for (GSList *l = list; l; l = l->next) {
        auto packed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(l->data));
        vorneg_g_string_append_printf(s, " [%s <- R%d]", name_or_unknown(name, static_cast<int>(packed >> 24)),
                                      static_cast<int>(packed & 0xffffff));
    }
}

// The callee is taken from the first that applies: the method, a patch, then a helper-call id. The
// argument registers follow in all cases, also when none of the three is set.
static void print_call(GString *s, VornInst *ins)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    if (call->method) {
        char *full = vorn_method_full_name(call->method, true);
        vorneg_g_string_append_printf(s, " [%s]", full);
        vorneg_g_free(full);
    } else if (call->target_is_patch) {
        vorneg_g_string_append(s, " ");
        // The hook is handed the patch but not s, so s itself gains just the space.
        if (engine_hooks.print_ji)
            engine_hooks.print_ji(static_cast<VornJumpInfo *>(call->target));
    } else if (call->icall_id) {
        // While no hooks are installed the count is 0, so even id 1 fails here.
        if (call->icall_id >= engine_hooks.jit_icall_count)
            vorn_assertion_message(__FILE__, __LINE__, "index < VORN_JIT_ICALL_count");
        const char *icall = engine_hooks.jit_icall_name ? engine_hooks.jit_icall_name(call->icall_id) : nullptr;
        vorneg_g_string_append_printf(s, " [%s]", icall ? icall : "");
    }
    print_reg_args(s, call->int_reg_args, backend_info.regname);
    print_reg_args(s, call->float_reg_args, backend_info.fregname);
}

// The format comes from the caller and must hold exactly one %s, which receives the full type
// name. A null class adds nothing.
static void print_class_name(GString *s, VornClass *klass, const char *format)
{
    if (!klass)
        return;
    char *name = vorn_type_get_name_full(m_class_get_byval_arg(klass), VORN_TYPE_NAME_FORMAT_FULL_NAME);
    vorneg_g_string_append_printf(s, format, name);
    vorneg_g_free(name);
}

// A null second target means a single destination; otherwise the first is the one taken when the
// condition holds and the second when it fails.
static void print_branch_targets(GString *s, VornInst *ins)
{
    VornBasicBlock **targets = ins->inst_many_bb;
    if (!targets)
        return;
    if (targets[1])
        vorneg_g_string_append_printf(s, " [T:B%d F:B%d]", targets[0]->block_number, targets[1]->block_number);
    else
        vorneg_g_string_append_printf(s, " [B%d]", targets[0]->block_number);
}

// Returns true once it has printed a constant, which tells vorn_print_ins_suffix to stop. The flag
// is tested before the switch, so an opcode with VORN_OP_PRINTS_IMM shows inst_imm cut to 32 bits,
// whatever its case below would do.
static bool print_constant_suffix(GString *s, VornInst *ins)
{
    if (vorn_op_relations(ins->opcode).flags & VORN_OP_PRINTS_IMM) {
        vorneg_g_string_append_printf(s, " [%d]", static_cast<int>(ins->inst_imm));
        return true;
    }
    switch (ins->opcode) {
    case OP_ICONST:
        vorneg_g_string_append_printf(s, " [%d]", static_cast<int>(ins->inst_c0));
        return true;
    case OP_I8CONST:
        vorneg_g_string_append_printf(s, " [%lld]", static_cast<long long>(ins->inst_c0));
        return true;
    case OP_R4CONST:
        // Floating constants are reached through inst_p0, which points at the value, and must be
        // read at their own width.
        vorneg_g_string_append_printf(s, " [%f]", static_cast<double>(*static_cast<float *>(ins->inst_p0)));
        return true;
    case OP_R8CONST:
        vorneg_g_string_append_printf(s, " [%f]", *static_cast<double *>(ins->inst_p0));
        return true;
    default:
        return false;
    }
}

void vorn_print_ins_suffix(GString *s, VornInst *ins)
{
    int op = ins->opcode;
    if (print_constant_suffix(s, ins))
        return;
    const VornOpRelations &rel = vorn_op_relations(op);
    // Tested before the callee flag, so an opcode that also carries VORN_OP_PRINTS_CALLEE still
    // gets its destination register.
    if (rel.call_direct == OP_VCALL) {
        if (ins->dreg != -1)
            vorneg_g_string_append_printf(s, " R%d <-", ins->dreg);
        print_call(s, ins);
    } else if (rel.flags & VORN_OP_PRINTS_CALLEE) {
        print_call(s, ins);
    } else if (op == OP_LDADDR || op == OP_OUTARG_VTRETADDR) {
        // Here inst_p0 is another instruction, and the register shown is that instruction's dreg.
        vorneg_g_string_append_printf(s, " R%d", static_cast<VornInst *>(ins->inst_p0)->dreg);
    } else if (op == OP_PHI || op == OP_FPHI || op == OP_VPHI || op == OP_XPHI) {
        print_phi(s, ins);
    } else if (op == OP_GSHAREDVT_ARG_REGOFFSET || op == OP_REGOFFSET) {
        vorneg_g_string_append_printf(s, " + 0x%lx", static_cast<long>(ins->inst_offset));
    } else if (op == OP_SEQ_POINT || op == OP_IL_SEQ_POINT) {
        // An intrinsic point at IL offset 26 with a non-empty stack reads " intr il: 0x1a,
        // nonempty-stack".
        vorneg_g_string_append_printf(s, "%s il: 0x%x%s", (ins->flags & VORN_INST_SEQ_POINT_INTR) ? " intr" : "",
                                      static_cast<int>(ins->inst_imm),
                                      (ins->flags & VORN_INST_SEQ_POINT_NONEMPTY) ? ", nonempty-stack" : "");
    } else if (op == OP_STOREX_MEMBASE || op == OP_LOADX_MEMBASE || op == OP_XMOVE || op == OP_XZERO ||
               op == OP_XBINOP) {
        print_class_name(s, ins->klass, " [%s]");
    } else if (op == OP_BR || op == OP_CALL_HANDLER) {
        // The target block must already be set, since it is read without a null test.
        vorneg_g_string_append_printf(s, " [B%d]", ins->inst_target_bb->block_number);
    } else if (op >= OP_COND_EXC_EQ && op <= OP_COND_EXC_INC) {
        // Relies on the conditional-exception opcodes being numbered in one run from
        // OP_COND_EXC_EQ to OP_COND_EXC_INC.
        vorneg_g_string_append_printf(s, " %s", ins->inst_exc_name ? ins->inst_exc_name : "");
    } else if (vorn_is_int_cond_branch(op)) {
        print_branch_targets(s, ins);
    } else if (op == OP_ISINST || op == OP_CASTCLASS) {
        print_class_name(s, ins->klass, " %s");
    } else if (op == OP_LIVERANGE_START || op == OP_LIVERANGE_END || op == OP_GC_LIVENESS_DEF ||
               op == OP_GC_LIVENESS_USE) {
        vorneg_g_string_append_printf(s, " R%d", static_cast<int>(ins->inst_c1));
    }
}

// --- blocks and code -------------------------------------------------------------------------------

static void print_edges(VornBasicBlock **blocks, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        vorneg_g_print(" BB%d(%d)", blocks[i]->block_number, blocks[i]->dfn);
}

// Writes straight to the output, not to a string. A block 3 with one edge in and one out could
// read "msg 3: [IN:  BB1(0), OUT:  BB4(2) ]", where the number in parentheses is the neighbour's
// dfn.
void vorn_print_bb(VornBasicBlock *bb, const char *msg)
{
    vorneg_g_print("%s %d: [IN: ", msg, bb->block_number);
    print_edges(bb->in_bb, bb->in_count);
    vorneg_g_print(", OUT: ");
    print_edges(bb->out_bb, bb->out_count);
    vorneg_g_print(" ]\n");
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        vorn_print_ins(ins);
}

// Follows next_bb, so blocks come in layout order, and msg is repeated in front of each.
void vorn_print_code(VornCfg *cfg, const char *msg)
{
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        vorn_print_bb(bb, msg);
}

// Bits are depth-first numbers when bblocks_by_dfn exists, and are translated to block numbers for
// printing. idom is compared with the bit, not with the printed number: if bit 2 stands for block
// 7 and idom is 2, the text is " [BB7]".
void vorn_blockset_print(VornCfg *cfg, VornBitSet *set, const char *name, uint32_t idom)
{
    if (name)
        vorneg_g_print("%s:", name);
    // The bitset may be larger than the number of blocks; stopping at the smaller keeps the lookup
    // in bblocks_by_dfn within the known blocks.
    uint32_t limit = std::min(vorn_bitset_size(set), cfg->num_bblocks);
    for (uint32_t b = 0; b < limit; ++b) {
        if (!vorn_bitset_test(set, b))
            continue;
        int number = cfg->bblocks_by_dfn ? cfg->bblocks_by_dfn[b]->block_number : static_cast<int>(b);
        vorneg_g_print(b == idom ? " [BB%d]" : " BB%d", number);
    }
    vorneg_g_print("\n");
}

static void write_label(FILE *out, const char *id)
{
    for (const char *p = id; *p; ++p) {
        // An assembler label may not start with a digit, so a leading one becomes '_' like any
        // character that is not alphanumeric: "3a.b" turns into "_a_b". The casts matter because
        // the ctype functions are undefined for negative char values.
        bool keep = isalnum(static_cast<unsigned char>(*p)) && !(p == id && isdigit(static_cast<unsigned char>(*p)));
        fputc(keep ? *p : '_', out);
    }
    fputs(":\n", out);
}

// Decodes nothing itself: it leaves a file with a label and the bytes for an assembler to read.
char *vorn_disassemble_code(VornCfg *, const uint8_t *code, int size, const char *id)
{
    char *path = nullptr;
    int fd = vorneg_g_file_open_tmp(nullptr, &path, nullptr);
    if (fd < 0)
        return nullptr;
    FILE *out = fdopen(fd, "w");
    if (!out)
        vorn_assertion_message(__FILE__, __LINE__, "ofd");
    write_label(out, id);
    // A new .byte line starts every 64 bytes, so 130 bytes make lines of 64, 64 and 2.
    for (int i = 0; i < size; ++i)
        fprintf(out, i % 64 == 0 ? "\n.byte %u" : ",%u", code[i]);
    fputs("\n", out);
    // The stream took over fd at fdopen, so this one call flushes the text and closes both.
    fclose(out);
    return path;
}
