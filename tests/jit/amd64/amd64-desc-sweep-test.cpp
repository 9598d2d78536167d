// The length sweep: every opcode that has both a description row and an emitter is emitted in its
// longest forms (each register of its kind in every operand, r8-r15 and the rsp/rbp/r12/r13 bases
// included, displacements and immediates at the 8- and 32-bit edges) and no form may exceed the
// row's maximum. Opcodes whose emitters need more than registers and one immediate (branch
// targets, call data) supply their own variants in `special_sweeps`; each emitter family adds its
// entries there and registers its emitters in SweepTest::SetUp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-emit-eh.h"
#include "jit/amd64/amd64-emit-float.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-cfg.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/image/mempool.h"

namespace {

const int int_regs[] = {0, 4, 5, 7, 8, 12, 13, 15};
const int xmm_regs[] = {0, 7, 8, 15};
const int64_t edge_values[] = {0, 1, 127, 128, -128, -129, INT32_MAX, INT32_MIN};
// Opcodes whose data word may hold a full 64-bit value (constants, absolute addresses) also get
// the values beyond 32 bits.
const int64_t wide_values[] = {(int64_t)INT32_MAX + 1, (int64_t)UINT32_MAX, INT64_MAX, INT64_MIN};
const int wide_value_opcodes[] = {OP_I8CONST,   OP_LOAD_MEM,   OP_LOADI4_MEM, OP_LOADU1_MEM,
                                  OP_LOADU2_MEM, OP_LOADU4_MEM, OP_LOADI8_MEM};

bool takes_wide_values(int opcode)
{
    for (int op : wide_value_opcodes)
        if (op == opcode)
            return true;
    return false;
}

// A compile unit with a large buffer, a block already emitted far behind the write position (for
// backward branches) and one not emitted yet (forward branches, with the estimate off).
struct SweepUnit {
    VornCfg *cfg;
    VornBasicBlock *bb, *behind, *ahead;
    static constexpr int START = 4096;

    SweepUnit()
    {
        cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        cfg->vreg_counter = 16;
        cfg->code_size = 2 * START;
        cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)cfg->code_size));
        behind = new_bb(cfg);
        behind->native_offset = 8;
        bb = new_bb(cfg);
        ahead = new_bb(cfg);
        bb->next_bb = ahead;
    }
    ~SweepUnit()
    {
        std::free(cfg->native_code);
        cfg->native_code = nullptr;
        vorn_destroy_compile(cfg);
    }
    // Emits `ins` at START and returns the bytes written; the buffer is reused.
    int emit(VornInst *ins)
    {
        cfg->code_length = START;
        uint8_t *code = cfg->native_code + START;
        amd64_get_emitter(ins->opcode)(cfg, bb, ins, code);
        return (int)(code - (cfg->native_code + START));
    }
};

// The registers a description column allows (a fixed register is the only choice).
std::vector<int> column_regs(char c)
{
    switch (c) {
    case 0: return {-1};
    case 'a': return {0};
    case 'd': return {2};
    case 's': return {1};
    case 'A': return {7};
    case 'f':
    case 'x': return {std::begin(xmm_regs), std::end(xmm_regs)};
    default: return {std::begin(int_regs), std::end(int_regs)};
    }
}

struct Variant {
    int dreg, sreg1, sreg2, sreg3;
    int64_t value;
};

// Every combination of the row's registers with every edge value in both data words; two-address
// rows (clobber '1') get dreg = sreg1.
std::vector<Variant> register_variants(int opcode)
{
    const char *row = vorn_amd64_ins_spec(opcode);
    std::vector<int64_t> values(std::begin(edge_values), std::end(edge_values));
    if (takes_wide_values(opcode))
        values.insert(values.end(), std::begin(wide_values), std::end(wide_values));
    std::vector<Variant> out;
    for (int d : column_regs(row[VORN_INST_DEST]))
        for (int s1 : column_regs(row[VORN_INST_SRC1]))
            for (int s2 : column_regs(row[VORN_INST_SRC2]))
                for (int s3 : column_regs(row[VORN_INST_SRC3]))
                    for (int64_t v : values) {
                        if (row[VORN_INST_CLOB] == '1' && d != s1)
                            continue;
                        out.push_back({d, s1, s2, s3, v});
                    }
    return out;
}

struct Measured {
    int longest = 0;
    std::string form;
};

void note(Measured &m, int len, const std::string &form)
{
    if (len > m.longest) {
        m.longest = len;
        m.form = form;
    }
}

// Sweeps of opcodes whose operands are more than registers and an immediate.
typedef Measured (*SpecialSweep)(SweepUnit &u, int opcode);

Measured sweep_branch_to_block(SweepUnit &u, int opcode)
{
    Measured m;
    for (VornBasicBlock *target : {u.behind, u.ahead}) {
        for (int at : {16, 200, SweepUnit::START}) {
            VornInst *ins = vorn_inst_new(u.cfg, opcode);
            ins->inst_target_bb = target;
            u.behind->native_offset = SweepUnit::START - at;
            note(m, u.emit(ins), target == u.behind ? "backward " + std::to_string(at) : "forward");
        }
    }
    return m;
}


// Calls: every target kind at every alignment, al set in a foreign native wrapper with the target
// in rax, result moves into xmm8-xmm15, memory forms over every base; tail calls with every
// callee-saved register restored from disp32 slots, measured without the driver's raise (68 plus
// 15 per stack word); the dynamic call and arglist with disp32 slots over every register.
int emit_at(SweepUnit &u, VornInst *ins, int skew)
{
    u.cfg->code_length = SweepUnit::START + skew;
    uint8_t *code = u.cfg->native_code + u.cfg->code_length;
    amd64_get_emitter(ins->opcode)(u.cfg, u.bb, ins, code);
    return (int)(code - (u.cfg->native_code + SweepUnit::START + skew));
}

VornCallInst *sweep_call_inst(SweepUnit &u, int opcode, VornMethodSignature *sig)
{
    auto *c = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
    c->inst.opcode = (uint16_t)opcode;
    c->inst.dreg = c->inst.sreg1 = c->inst.sreg2 = c->inst.sreg3 = -1;
    c->signature = sig;
    return c;
}

int call_dreg(int opcode, int reg)
{
    const char *row = vorn_amd64_ins_spec(opcode);
    return row[0] == 'a' ? 0 : row[0] == 'f' ? reg : -1;
}

Measured sweep_calls(SweepUnit &u, int opcode)
{
    static VornType r4{}, r8{};
    r4.type = VORN_TYPE_R4;
    r8.type = VORN_TYPE_R8;
    static VornClass foreign{};
    static VornMethod wrapper{};
    static char image[8];
    foreign.image = reinterpret_cast<VornImage *>(image);
    wrapper.klass = &foreign;
    wrapper.wrapper_type = VORN_WRAPPER_MANAGED_TO_NATIVE;
    Measured m;
    for (VornType *ret : {&r4, &r8}) {
        VornMethodSignature sig{};
        sig.ret = ret;
        for (int skew = 0; skew < 8; skew++) {
            for (int reg : {0, 8, 12, 13, 15}) {
                for (int kind = 0; kind < 3; kind++) {
                    u.cfg->method = &wrapper;
                    u.cfg->compile_aot = kind == 2;
                    VornCallInst *c = sweep_call_inst(u, opcode, &sig);
                    c->inst.flags = kind == 0 ? VORN_CALL_HAS_METHOD : 0;
                    c->method = &wrapper;
                    c->target = (void *)(uintptr_t)(1ull << 40);
                    c->used_float_regs = 0xFF;
                    c->inst.sreg1 = reg;
                    c->inst.inst_offset = INT32_MIN;
                    c->inst.dreg = call_dreg(opcode, reg == 0 ? 9 : reg);
                    note(m, emit_at(u, &c->inst, skew), "skew " + std::to_string(skew) + " reg " + std::to_string(reg));
                }
            }
        }
    }
    u.cfg->method = nullptr;
    u.cfg->compile_aot = 0;
    return m;
}

Measured sweep_tail_calls(SweepUnit &u, int opcode)
{
    Measured m;
    static VornMethod method{};
    u.cfg->arch.saved_iregs = 0xFFFF;
    u.cfg->arch.reg_save_area_offset = INT32_MIN / 2;
    u.cfg->arch.stack_alloc_size = INT32_MAX / 2;
    for (bool omit_fp : {true, false}) {
        for (int skew = 0; skew < 8; skew++) {
            for (bool aot : {false, true}) {
                u.cfg->arch.omit_fp = omit_fp;
                u.cfg->frame_reg = omit_fp ? 4 : 5;
                u.cfg->compile_aot = aot;
                VornCallInst *c = sweep_call_inst(u, opcode, nullptr);
                c->method = &method;
                c->inst.sreg1 = 13;
                c->inst.inst_offset = INT32_MAX;
                c->stack_usage = omit_fp ? 0 : 24;
                int raise = AMD64_TAILCALL_FIXED_BYTES + (int)AMD64_TAILCALL_BYTES_PER_STACK_WORD * (int)(c->stack_usage / 8);
                note(m, emit_at(u, &c->inst, skew) - raise, omit_fp ? "no frame pointer" : "frame pointer");
            }
        }
    }
    u.cfg->compile_aot = 0;
    return m;
}

Measured sweep_dyn_call(SweepUnit &u, int opcode)
{
    Measured m;
    u.cfg->dyn_call_var = vorn_inst_new(u.cfg, OP_REGOFFSET);
    u.cfg->dyn_call_var->inst_basereg = 12;
    u.cfg->dyn_call_var->inst_offset = INT32_MIN;
    for (int r1 : int_regs)
        for (int r2 : int_regs) {
            VornCallInst *c = sweep_call_inst(u, opcode, nullptr);
            c->inst.sreg1 = r1;
            c->inst.sreg2 = r2;
            note(m, emit_at(u, &c->inst, 0), "s" + std::to_string(r1) + " s" + std::to_string(r2));
        }
    return m;
}

Measured sweep_tail_call_parameter(SweepUnit &u, int opcode)
{
    Measured m;
    VornInst *ins = vorn_inst_new(u.cfg, opcode);
    ins->next = vorn_inst_new(u.cfg, OP_TAILCALL);
    note(m, emit_at(u, ins, 0), "before its call");
    return m;
}

Measured sweep_arglist(SweepUnit &u, int opcode)
{
    Measured m;
    for (int frame_reg : {4, 5, 12, 13})
        for (int reg : int_regs) {
            u.cfg->frame_reg = frame_reg;
            u.cfg->sig_cookie_offset = INT32_MIN;
            VornInst *ins = vorn_inst_new(u.cfg, opcode);
            ins->sreg1 = reg;
            note(m, emit_at(u, ins, 0), "frame " + std::to_string(frame_reg) + " s" + std::to_string(reg));
        }
    return m;
}

// Floating point: constants through their value pointer (zero bits and not), branches to blocks
// behind and ahead.
Measured sweep_float_const(SweepUnit &u, int opcode)
{
    static const double values[] = {0.0, -0.0, 1.5};
    Measured m;
    for (const double &v : values)
        for (int reg : xmm_regs) {
            VornInst *ins = vorn_inst_new(u.cfg, opcode);
            ins->dreg = reg;
            ins->inst_p0 = const_cast<double *>(&v);
            note(m, emit_at(u, ins, 0), "d" + std::to_string(reg));
        }
    return m;
}

Measured sweep_float_branch(SweepUnit &u, int opcode)
{
    Measured m;
    for (VornBasicBlock *target : {u.behind, u.ahead}) {
        for (int at : {16, 200, SweepUnit::START}) {
            VornInst *ins = vorn_inst_new(u.cfg, opcode);
            ins->inst_many_bb = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(u.cfg->mempool, 2 * sizeof(void *)));
            ins->inst_true_bb = target;
            u.behind->native_offset = SweepUnit::START - at;
            note(m, emit_at(u, ins, 0), target == u.behind ? "backward " + std::to_string(at) : "forward");
        }
    }
    return m;
}

// Scaled indexed loads and stores (integer, float and vector values): every base (rsp, rbp, r12,
// r13 included), every index but rsp (no encoding has it as an index), each shift and the
// displacement edges. A load's value is dreg, a store's base dreg, its index sreg1 and its value
// sreg2.
Measured sweep_scaled_index(SweepUnit &u, int opcode)
{
    const char *row = vorn_amd64_ins_spec(opcode);
    bool store = opcode <= OP_STORER8_MEMINDEX || opcode == OP_STOREX_MEMINDEX;
    Measured m;
    for (int base : int_regs)
        for (int index : int_regs)
            for (int value : column_regs(row[store ? VORN_INST_SRC2 : VORN_INST_DEST]))
                for (int64_t disp : edge_values)
                    for (uint64_t shift = 0; shift <= 3; shift++) {
                        if (index == 4)
                            continue;
                        VornInst *ins = vorn_inst_new(u.cfg, opcode);
                        ins->dreg = store ? base : value;
                        ins->sreg1 = store ? index : base;
                        ins->sreg2 = store ? value : index;
                        ins->inst_offset = disp;
                        ins->backend = shift;
                        note(m, u.emit(ins),
                             "base " + std::to_string(base) + " index " + std::to_string(index) + " value " +
                                 std::to_string(value) + " disp " + std::to_string(disp));
                    }
    return m;
}

// Vector opcodes (a vector column in their row): every register choice with each valid lane
// index, immediate, sub-operation and element type of the opcode (the edge values would be
// out-of-range lanes), memory forms over the displacement edges, constants through a pointer.
struct SimdData {
    int opcode;
    std::vector<int64_t> c0, c1;
};
const std::vector<int64_t> all_lanes = {0, 1, 2, 3, 7, 15};
const std::vector<int64_t> element_types = {VORN_TYPE_I1, VORN_TYPE_U1, VORN_TYPE_I2, VORN_TYPE_U2, VORN_TYPE_I4,
                                            VORN_TYPE_U4, VORN_TYPE_I8, VORN_TYPE_U8, VORN_TYPE_R4, VORN_TYPE_R8,
                                            VORN_TYPE_I,  VORN_TYPE_U};
const SimdData simd_data[] = {
    {OP_EXTRACT_I2, {0, 7}, element_types},      {OP_EXTRACTX_U2, {0, 7}, {0}},
    {OP_EXTRACT_I4, {0, 3}, {0}},                {OP_EXTRACT_I8, {0, 1}, {0}},
    {OP_EXTRACT_R4, {0, 1, 3}, {0}},             {OP_INSERT_I2, {0, 7}, {0}},
    {OP_INSERT_I4, {0, 3}, {0}},                 {OP_INSERT_I8, {0, 1}, {0}},
    {OP_INSERT_R4, {0, 3}, {0}},                 {OP_INSERT_R8, {0, 1}, {0}},
    {OP_INSERTX_I8_SLOW, {0, 1}, {0}},           {OP_INSERTX_R4_SLOW, {0, 1, 2, 3}, {0}},
    {OP_INSERTX_R8_SLOW, {0, 1}, {0}},           {OP_SHUFPD, {0, 3}, {0}},
    {OP_COMPPS, {0, 7}, {0}},                    {OP_COMPPD, {0, 7}, {0}},
    {OP_XEXTRACT, {0, 1}, {16}},                 {OP_XBINOP, {OP_INT_MUL}, {VORN_TYPE_I8, VORN_TYPE_U8}},
    {OP_XBINOP_FORCEINT, {0, 1, 3}, {0}},        {OP_XOP_X_X, {59, 60}, {0}},
    {OP_XOP_X_X_X, {141, 148, 171, 172}, {0}},   {OP_NEGATE, {0}, element_types},
    {OP_SSE_MOVMSK, {0}, {VORN_TYPE_R4, VORN_TYPE_R8, VORN_TYPE_I1}},
};

bool is_vector_row(int opcode)
{
    const char *row = vorn_amd64_ins_spec(opcode);
    for (int i = 0; i < 4; i++)
        if (row[i] == 'x')
            return true;
    return false;
}

Measured sweep_simd(SweepUnit &u, int opcode)
{
    static const uint8_t constant[16] = {1};
    std::vector<int64_t> c0 = {0, 1, 0x7F, 0xFF}, c1 = element_types;
    for (const SimdData &d : simd_data)
        if (d.opcode == opcode) {
            c0 = d.c0;
            c1 = d.c1;
        }
    if (opcode == OP_EXTRACT_I1 || opcode == OP_INSERT_I1)
        c0 = all_lanes;
    bool two_address = vorn_amd64_ins_spec(opcode)[VORN_INST_CLOB] == '1';
    bool memory = opcode == OP_LOADX_MEMBASE || opcode == OP_LOADX_ALIGNED_MEMBASE || opcode == OP_STOREX_MEMBASE ||
                  opcode == OP_STOREX_ALIGNED_MEMBASE || opcode == OP_STOREX_NTA_MEMBASE || opcode == OP_PREFETCH_MEMBASE;
    Measured m;
    for (const Variant &v : register_variants(opcode))
        for (int64_t a : c0)
            for (int64_t b : c1) {
                if (v.value != edge_values[0] && v.value != edge_values[std::size(edge_values) - 1])
                    continue;  // displacements: the smallest and the widest
                VornInst *ins = vorn_inst_new(u.cfg, opcode);
                ins->dreg = v.dreg;
                ins->sreg1 = two_address && opcode == OP_NEGATE ? v.dreg : v.sreg1;
                ins->sreg2 = v.sreg2;
                ins->inst_c0 = a;  // shares its word with inst_offset and inst_p0
                ins->inst_c1 = b;
                if (memory)
                    ins->inst_offset = v.value;
                if (opcode == OP_XCONST)
                    ins->inst_p0 = const_cast<uint8_t *>(constant);
                note(m, u.emit(ins), "d" + std::to_string(v.dreg) + " s" + std::to_string(v.sreg1) + " s" +
                                         std::to_string(v.sreg2) + " c0 " + std::to_string(a) + " c1 " + std::to_string(b));
            }
    return m;
}

struct Special {
    int opcode;
    SpecialSweep sweep;
};
const Special special_sweeps[] = {
    // Block driver.
    {OP_BR, sweep_branch_to_block},
    // Calls.
    {OP_VOIDCALL, sweep_calls}, {OP_CALL, sweep_calls}, {OP_LCALL, sweep_calls}, {OP_FCALL, sweep_calls},
    {OP_RCALL, sweep_calls}, {OP_VCALL, sweep_calls}, {OP_VCALL2, sweep_calls},
    {OP_VOIDCALL_REG, sweep_calls}, {OP_CALL_REG, sweep_calls}, {OP_LCALL_REG, sweep_calls},
    {OP_FCALL_REG, sweep_calls}, {OP_RCALL_REG, sweep_calls}, {OP_VCALL_REG, sweep_calls},
    {OP_VCALL2_REG, sweep_calls}, {OP_VOIDCALL_MEMBASE, sweep_calls}, {OP_CALL_MEMBASE, sweep_calls},
    {OP_LCALL_MEMBASE, sweep_calls}, {OP_FCALL_MEMBASE, sweep_calls}, {OP_RCALL_MEMBASE, sweep_calls},
    {OP_VCALL_MEMBASE, sweep_calls}, {OP_VCALL2_MEMBASE, sweep_calls},
    {OP_TAILCALL, sweep_tail_calls}, {OP_TAILCALL_REG, sweep_tail_calls}, {OP_TAILCALL_MEMBASE, sweep_tail_calls},
    {OP_TAILCALL_PARAMETER, sweep_tail_call_parameter},
    // Floating point.
    {OP_R8CONST, sweep_float_const}, {OP_R4CONST, sweep_float_const},
    {OP_FLOAT_BEQ, sweep_float_branch}, {OP_FLOAT_BNE_UN, sweep_float_branch}, {OP_FLOAT_BLT, sweep_float_branch},
    {OP_FLOAT_BLT_UN, sweep_float_branch}, {OP_FLOAT_BGT, sweep_float_branch}, {OP_FLOAT_BGT_UN, sweep_float_branch},
    {OP_FLOAT_BGE, sweep_float_branch}, {OP_FLOAT_BGE_UN, sweep_float_branch}, {OP_FLOAT_BLE, sweep_float_branch},
    {OP_FLOAT_BLE_UN, sweep_float_branch}, {OP_DYN_CALL, sweep_dyn_call}, {OP_ARGLIST, sweep_arglist},
    // Scaled indexed loads and stores.
    {OP_STORE_MEMINDEX, sweep_scaled_index}, {OP_STOREI1_MEMINDEX, sweep_scaled_index},
    {OP_STOREI2_MEMINDEX, sweep_scaled_index}, {OP_STOREI4_MEMINDEX, sweep_scaled_index},
    {OP_STOREI8_MEMINDEX, sweep_scaled_index}, {OP_STORER4_MEMINDEX, sweep_scaled_index},
    {OP_STORER8_MEMINDEX, sweep_scaled_index}, {OP_LOAD_MEMINDEX, sweep_scaled_index},
    {OP_LOADI1_MEMINDEX, sweep_scaled_index}, {OP_LOADU1_MEMINDEX, sweep_scaled_index},
    {OP_LOADI2_MEMINDEX, sweep_scaled_index}, {OP_LOADU2_MEMINDEX, sweep_scaled_index},
    {OP_LOADI4_MEMINDEX, sweep_scaled_index}, {OP_LOADU4_MEMINDEX, sweep_scaled_index},
    {OP_LOADI8_MEMINDEX, sweep_scaled_index}, {OP_LOADR4_MEMINDEX, sweep_scaled_index},
    {OP_LOADR8_MEMINDEX, sweep_scaled_index}, {OP_LOADX_MEMINDEX, sweep_scaled_index},
    {OP_STOREX_MEMINDEX, sweep_scaled_index},
};

SpecialSweep special_for(int opcode)
{
    for (const Special &s : special_sweeps)
        if (s.opcode == opcode)
            return s.sweep;
    return is_vector_row(opcode) ? sweep_simd : nullptr;
}

Measured sweep_registers(SweepUnit &u, int opcode)
{
    Measured m;
    for (const Variant &v : register_variants(opcode)) {
        VornInst *ins = vorn_inst_new(u.cfg, opcode);
        ins->dreg = v.dreg;
        ins->sreg1 = v.sreg1;
        ins->sreg2 = v.sreg2;
        ins->sreg3 = v.sreg3;
        ins->inst_c0 = v.value;
        ins->inst_c1 = v.value;
        int len = u.emit(ins);
        if (len > m.longest)
            note(m, len, "d" + std::to_string(v.dreg) + " s" + std::to_string(v.sreg1) + " s" + std::to_string(v.sreg2) +
                             " s" + std::to_string(v.sreg3) + " value " + std::to_string(v.value));
    }
    return m;
}

class SweepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Helper calls are emitted, never run: every helper counts as registered without a
        // wrapper, so asking for its entry builds nothing.
        for (uint32_t id = 0; id < VORN_JIT_ICALL_count; id++) {
            VornJitICallInfo *info = vorn_find_jit_icall_info(id);
            if (!info->wrapper)
                info->wrapper = info;
        }
        // The engine's start-up registered every emitter family. The sweep covers the block
        // driver's own emitters and the families registered below; the integer and exception
        // families are bounded by their own tests, with the operands their rows allow, so they
        // are taken out for the test and put back after it.
        for (int op = OP_LOAD; op < OP_LAST; op++)
            registered[op - OP_LOAD] = amd64_get_emitter(op);
        std::vector<int> other_families;
        for (void (*register_family)() : {amd64_register_int_emitters, amd64_register_eh_emitters}) {
            for (int op = OP_LOAD; op < OP_LAST; op++)
                amd64_register_emitter(op, nullptr);
            register_family();
            for (int op = OP_LOAD; op < OP_LAST; op++)
                if (amd64_get_emitter(op))
                    other_families.push_back(op);
        }
        for (int op = OP_LOAD; op < OP_LAST; op++)
            amd64_register_emitter(op, registered[op - OP_LOAD]);
        for (int op : other_families)
            amd64_register_emitter(op, nullptr);
        amd64_register_call_emitters();
        amd64_register_float_emitters();
    }
    void TearDown() override
    {
        for (int op = OP_LOAD; op < OP_LAST; op++)
            amd64_register_emitter(op, registered[op - OP_LOAD]);
    }

private:
    Amd64Emitter registered[OP_LAST - OP_LOAD] = {};
};

TEST_F(SweepTest, EveryEmittedFormFitsItsMaximum)
{
    int swept = 0;
    for (int op = OP_LOAD; op < OP_LAST; op++) {
        if (!vorn_amd64_ins_spec(op) || !amd64_get_emitter(op))
            continue;
        SweepUnit u;
        SpecialSweep special = special_for(op);
        Measured m = special ? special(u, op) : sweep_registers(u, op);
        EXPECT_LE(m.longest, vorn_amd64_max_len(op)) << vorn_inst_name(op) << ": " << m.form;
        swept++;
    }
    EXPECT_GE(swept, 13);
}

// A row's maximum is the longest form, not more: a generous maximum wastes the code buffer's room
// and the branch estimate. Checked for the rows of the block driver's section.
TEST_F(SweepTest, TheLongestFormReachesTheMaximum)
{
    const int driver_rows[] = {OP_NOP, OP_LABEL, OP_DUMMY_ICONST, OP_DUMMY_I8CONST, OP_DUMMY_R8CONST, OP_DUMMY_R4CONST,
                               OP_DUMMY_USE, OP_NOT_REACHED, OP_NOT_NULL, OP_GC_LIVENESS_DEF, OP_GC_LIVENESS_USE,
                               OP_GC_PARAM_SLOT_LIVENESS_DEF, OP_BR};
    for (int op : driver_rows) {
        SweepUnit u;
        SpecialSweep special = special_for(op);
        Measured m = special ? special(u, op) : sweep_registers(u, op);
        EXPECT_EQ(m.longest, vorn_amd64_max_len(op)) << vorn_inst_name(op);
    }
}

// Every emitter has a row (the driver could not check its length otherwise), except the cases that
// only stop the process.
TEST_F(SweepTest, EveryEmitterHasARow)
{
    for (int op = OP_LOAD; op < OP_LAST; op++) {
        Amd64Emitter e = amd64_get_emitter(op);
        if (!e)
            continue;
        bool unreachable_case = op == OP_X86_PUSH || op == OP_X86_PUSH_IMM || op == OP_X86_PUSH_MEMBASE ||
                                op == OP_X86_PUSH_OBJ || op == OP_GET_LAST_ERROR;
        EXPECT_TRUE(vorn_amd64_ins_spec(op) || unreachable_case) << vorn_inst_name(op);
    }
}

} // namespace
