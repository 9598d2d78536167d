// The machine description tables, built at compile time from amd64-desc.def (which must name each
// opcode once), their lookup and the start-up check against the opcode list.
#include "jit/amd64/amd64-desc.h"

#include "eglib/goutput.h"
#include "arch/amd64/amd64-cpu.h"

// Rows of six bytes and the sentinel at index 1125 are what the register allocator reads.
static_assert(VORN_INST_MAX == 6 && VORN_INST_LEN == 4 && VORN_INST_CLOB == 5);
static_assert(OP_LOAD == 330 && OP_LAST - OP_LOAD == 1125);

namespace {

struct DescEntry {
    int opcode;
    char row[VORN_INST_MAX];
};

// A lone underscore marks a column as empty and becomes 0. For other tokens only the first
// character is kept, so a longer token would lose its tail without notice.
constexpr char desc_char(const char *token) { return token[0] == '_' ? 0 : token[0]; }

// Lengths are bytes; a longer maximum is a mistake in the list.
constexpr char desc_len(int len)
{
    // The tables are evaluated at compile time, where reaching a throw stops the build, so a bad
    // length never becomes a running program.
    if (len < 0 || len > 255)
        throw "description length out of range";
    // Stored as a raw byte because char may be signed: a length of 200 can read back as -56 unless
    // it is cast to uint8_t first, as vorn_amd64_max_len does.
    return (char)(uint8_t)len;
}

constexpr DescEntry desc_entries[] = {
#define VORN_AMD64_DESC(op, dest, src1, src2, src3, len, clob) \
    {op, {desc_char(#dest), desc_char(#src1), desc_char(#src2), desc_char(#src3), desc_len(len), desc_char(#clob)}},
#include "jit/amd64/amd64-desc.def"
#undef VORN_AMD64_DESC
};

// One more than the list, for the all-zero row 0 that stands for "no row".
constexpr int ROW_COUNT = (int)(sizeof desc_entries / sizeof desc_entries[0]) + 1;

struct DescTables {
    char desc[ROW_COUNT * VORN_INST_MAX];
    uint16_t idx[VORN_IR_OPCODE_COUNT];
};

constexpr DescTables build_tables()
{
    // Zero-filling matters: an index entry left untouched must read 0, which means the opcode has
    // no row.
    DescTables t{};
    int row = 1;
    for (const DescEntry &e : desc_entries) {
        if (e.opcode < OP_LOAD || e.opcode >= OP_LAST)
            throw "description row for a non-IR opcode";
        // Row numbers start at 1, so a non-zero entry can only come from an earlier row for the
        // same opcode.
        if (t.idx[e.opcode - OP_LOAD])
            throw "opcode described twice";
        t.idx[e.opcode - OP_LOAD] = (uint16_t)row;
        for (int c = 0; c < VORN_INST_MAX; c++)
            t.desc[row * VORN_INST_MAX + c] = e.row[c];
        row++;
    }
    t.idx[OP_LAST - OP_LOAD] = VORN_DESC_IDX_SENTINEL;
    return t;
}

constexpr DescTables desc_tables = build_tables();
// Keeps real row numbers distinct from the sentinel.
static_assert(ROW_COUNT < VORN_DESC_IDX_SENTINEL);

bool names_blank_operand(const char *row, const char *kinds)
{
    // Checks one direction only: a row operand the opcode list leaves blank is reported, while the
    // reverse passes. src3 is not compared.
    for (int c = VORN_INST_DEST; c <= VORN_INST_SRC2; c++)
        if (row[c] && kinds[c] == VORN_KIND_NONE)
            return true;
    return false;
}

} // namespace

const char *const vorn_amd64_desc = desc_tables.desc;
const uint16_t *const vorn_amd64_desc_idx = desc_tables.idx;
const int vorn_amd64_desc_rows = ROW_COUNT;

const char *vorn_amd64_ins_spec(int opcode)
{
    // OP_LAST is excluded too, since its index entry holds the sentinel and would address memory
    // far past the rows.
    if (opcode < OP_LOAD || opcode >= OP_LAST)
        return nullptr;
    uint16_t row = vorn_amd64_desc_idx[opcode - OP_LOAD];
    return row ? &vorn_amd64_desc[row * VORN_INST_MAX] : nullptr;
}

int vorn_amd64_max_len(int opcode)
{
    const char *row = vorn_amd64_ins_spec(opcode);
    return row ? (uint8_t)row[VORN_INST_LEN] : 0;
}

int vorn_amd64_desc_first_inconsistent(const char *desc, const uint16_t *desc_idx)
{
    if (desc_idx[OP_LAST - OP_LOAD] != VORN_DESC_IDX_SENTINEL)
        return VORN_IR_OPCODE_COUNT;
    for (int op = OP_LOAD; op < OP_LAST; op++) {
        uint16_t row = desc_idx[op - OP_LOAD];
        if (row && names_blank_operand(&desc[row * VORN_INST_MAX], ins_get_spec(op)))
            return op;
    }
    return -1;
}

void vorn_amd64_desc_init(void)
{
    int bad = vorn_amd64_desc_first_inconsistent(vorn_amd64_desc, vorn_amd64_desc_idx);
    g_assert(bad != VORN_IR_OPCODE_COUNT);
    if (bad >= 0)
        g_error("Instruction metadata for %s inconsistent.\n", vorn_inst_name(bad));
    // Static, so the pointer handed over stays valid after this function returns.
    static const VornBackendInfo info = {vorn_amd64_desc, vorn_amd64_desc_idx, vorn_arch_regname,
                                         vorn_arch_fregname, vorn_arch_xregname, vorn_arch_is_inst_imm};
    vorn_ir_set_backend_info(&info);
}

// The atomic opcodes are one run of 30 in the opcode list, adds first and stores last.
static_assert(OP_ATOMIC_STORE_R8 - OP_ATOMIC_ADD_I4 == 29);

bool vorn_arch_opcode_supported(int opcode)
{
    // The range test relies on the atomic opcodes being contiguous, which the assertion above
    // pins.
    if (opcode < OP_ATOMIC_ADD_I4 || opcode > OP_ATOMIC_STORE_R8)
        return false;
    return opcode != OP_ATOMIC_AND_I4 && opcode != OP_ATOMIC_AND_I8 && opcode != OP_ATOMIC_OR_I4 &&
           opcode != OP_ATOMIC_OR_I8;
}
