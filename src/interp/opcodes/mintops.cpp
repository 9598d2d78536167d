// The interpreter's opcode tables and their two lookups, generated from mintops-list.h. Names
// live in one packed block with a table of 16-bit offsets computed at compile time from it.
#include "interp/opcodes/mintops.h"

#include <array>
#include <cstring>

// Expands the opcode list once per column, so each table has one entry per opcode in enum order
// and the opcode number indexes them all. The names are first expanded into a private compile-time
// block, from which the offsets are worked out; the exported block is a second expansion of the
// same text, so an offset taken from one fits the other. The immediate readers and writers copy
// bytes, and the length functions combine a 32-bit read with the length table to step from one
// instruction to the next.
const uint8_t vorn_interp_oplen[MINT_OPCODE_COUNT] = {
#define MINT_OPCODE_LEN(id, name, len, dregs, sregs, kind) len,
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_LEN)
#undef MINT_OPCODE_LEN
};

const int32_t vorn_interp_op_dregs[MINT_OPCODE_COUNT] = {
#define MINT_OPCODE_DREGS(id, name, len, dregs, sregs, kind) dregs,
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_DREGS)
#undef MINT_OPCODE_DREGS
};

const int32_t vorn_interp_op_sregs[MINT_OPCODE_COUNT] = {
#define MINT_OPCODE_SREGS(id, name, len, dregs, sregs, kind) sregs,
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_SREGS)
#undef MINT_OPCODE_SREGS
};

const int32_t vorn_interp_opargtype[MINT_OPCODE_COUNT] = {
#define MINT_OPCODE_KIND(id, name, len, dregs, sregs, kind) kind,
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_KIND)
#undef MINT_OPCODE_KIND
};

static constexpr char opname_characters[] =
#define MINT_OPCODE_NAME(id, name, len, dregs, sregs, kind) name "\0"
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_NAME)
#undef MINT_OPCODE_NAME
    ;

// Each offset is one past the previous name's NUL: if the first name has three characters, the
// second starts at 4.
static constexpr std::array<uint16_t, MINT_OPCODE_COUNT> compute_opname_offsets()
{
    std::array<uint16_t, MINT_OPCODE_COUNT> offsets{};
    uint32_t pos = 0;
    for (int i = 0; i < MINT_OPCODE_COUNT; ++i) {
        offsets[i] = static_cast<uint16_t>(pos);
        while (opname_characters[pos] != 0)
            ++pos;
        ++pos;
    }
    return offsets;
}

static constexpr std::array<uint16_t, MINT_OPCODE_COUNT> opname_offsets = compute_opname_offsets();
// Keeps the narrowing cast in compute_opname_offsets lossless, since every offset lies inside this
// block.
static_assert(sizeof(opname_characters) < 65536);
static_assert(opname_offsets[MINT_OPCODE_COUNT - 1] < sizeof(opname_characters));

const char vorn_interp_opname_characters[sizeof(opname_characters)] =
#define MINT_OPCODE_NAME(id, name, len, dregs, sregs, kind) name "\0"
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_NAME)
#undef MINT_OPCODE_NAME
    ;

const uint16_t vorn_interp_opname_offsets[MINT_OPCODE_COUNT] = {
#define MINT_OPCODE_OFFSET(id, name, len, dregs, sregs, kind) opname_offsets[MINT_##id],
    VORN_INTERP_OPCODE_LIST(MINT_OPCODE_OFFSET)
#undef MINT_OPCODE_OFFSET
};

const char *vorn_interp_opname(int opcode)
{
    return vorn_interp_opname_characters + vorn_interp_opname_offsets[opcode];
}

int32_t vorn_interp_read32(const uint16_t *p)
{
    int32_t value;
    memcpy(&value, p, sizeof value);
    return value;
}

int64_t vorn_interp_read64(const uint16_t *p)
{
    int64_t value;
    memcpy(&value, p, sizeof value);
    return value;
}

void vorn_interp_write32(uint16_t *p, int32_t value) { memcpy(p, &value, sizeof value); }

void vorn_interp_write64(uint16_t *p, int64_t value) { memcpy(p, &value, sizeof value); }

int vorn_interp_instruction_len(const uint16_t *ip)
{
    // A switch's length depends on its operand, so the table cannot supply it: a count of 3 gives
    // 4 + 2 * 3 = 10 units.
    if (*ip == MINT_SWITCH)
        return 4 + 2 * static_cast<int>(static_cast<uint32_t>(vorn_interp_read32(ip + 2)));
    return vorn_interp_oplen[*ip];
}

const uint16_t *vorn_interp_dis_mintop_len(const uint16_t *ip)
{
    return ip + vorn_interp_instruction_len(ip);
}
