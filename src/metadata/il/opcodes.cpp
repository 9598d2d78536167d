// The opcode table and its readers, generated from the opcode list. Names live in one packed
// block with a table of 16-bit offsets computed at compile time from the block itself.
#include "metadata/il/opcodes.h"

#include <array>
#include <climits>
#include <cstdint>

#include "eglib/glib.h"

// Expands the opcode list into two constant tables that share one index, the internal opcode
// number: operand and flow data here, names in a packed block. vorn_opcode_value decodes bytes to
// that number, vorn_opcode_value_and_size uses the number to find the operand length, and
// vorn_opcode_size keeps only the size. A caller adds the size to the start pointer to reach the
// next instruction.
const VornOpcode vorn_opcodes[VORN_CEE_LAST + 1] = {
#define VORN_OPCODE_ENTRY(suffix, name, argument, flow) {argument, VORN_FLOW_##flow, VORN_CEE_##suffix},
    VORN_OPCODE_LIST(VORN_OPCODE_ENTRY)
#undef VORN_OPCODE_ENTRY
    {0, 0, 0},
};

// Each entry supplies its own NUL, because adjacent literals merge into one array and the names
// would otherwise run together.
static constexpr char opcode_names_packed[] =
#define VORN_OPCODE_NAME(suffix, name, argument, flow) name "\0"
    VORN_OPCODE_LIST(VORN_OPCODE_NAME)
#undef VORN_OPCODE_NAME
    ;

static constexpr std::array<uint16_t, VORN_CEE_LAST> compute_name_offsets()
{
    std::array<uint16_t, VORN_CEE_LAST> offsets{};
    uint32_t pos = 0;
    for (int i = 0; i < VORN_CEE_LAST; ++i) {
        // If the list began with "nop" and "break", they would get offsets 0 and 4. The cast loses
        // nothing because the assertion below keeps the block under 65536 bytes.
        offsets[i] = static_cast<uint16_t>(pos);
        while (opcode_names_packed[pos] != 0)
            ++pos;
        ++pos;
    }
    return offsets;
}

static constexpr std::array<uint16_t, VORN_CEE_LAST> opcode_name_offsets = compute_name_offsets();
static_assert(sizeof(opcode_names_packed) < 65536);
static_assert(opcode_name_offsets[VORN_CEE_LAST - 1] < sizeof(opcode_names_packed));

const char *vorn_opcode_name(int opcode)
{
    g_return_val_if_fail(opcode >= 0 && opcode < VORN_CEE_LAST, nullptr);
    return opcode_names_packed + opcode_name_offsets[opcode];
}

int vorn_opcode_value(const unsigned char **ip, const unsigned char *end)
{
    const unsigned char *p = *ip;
    if (p >= end)
        return -1;
    if (*p == VORN_CEE_PREFIX_FE || *p == VORN_CEE_PREFIX_INTERNAL) {
        if (end - p < 2)
            return -1;
        int base = *p == VORN_CEE_PREFIX_FE ? VORN_CEE_FE_FIRST : VORN_CEE_INTERNAL_FIRST;
        *ip = p + 1;
        // FE 01 gives 257 and F0 02 gives 295. The second byte is not limited here, so FE FF gives
        // 511, past the table; check the number before indexing with it.
        return base + p[1];
    }
    return *p;
}

static uint32_t read_u32(const unsigned char *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes that follow the last opcode byte, for every kind but the switch.
static int fixed_operand_size(uint8_t argument)
{
    switch (argument) {
    case InlineNone:
        return 0;
    case InlineVar:
        return 2;
    case ShortInlineVar:
    case ShortInlineBrTarget:
    case ShortInlineI:
        return 1;
    case InlineR:
    case InlineI8:
        return 8;
    default:
        return 4;
    }
}

int vorn_opcode_value_and_size(const unsigned char **ip, const unsigned char *end, int *value)
{
    const unsigned char *start = *ip;
    int number = vorn_opcode_value(ip, end);
    *value = number;
    if (number < 0 || number >= VORN_CEE_LAST)
        return -1;
    uint8_t argument = vorn_opcodes[number].argument;
    if (argument > InlineI8)
        g_error("Invalid opcode %d argument %d max opcode %d\n", number, argument, VORN_CEE_LAST);
    const unsigned char *last = *ip; // the last opcode byte
    // Counts the last opcode byte too, which is why both sizes below include it: 1 plus the
    // operand, or 5 plus the table for a switch.
    uint64_t available = static_cast<uint64_t>(end - last);
    uint64_t size;
    if (argument == InlineSwitch) {
        if (available < 5)
            return -1;
        uint32_t count = read_u32(last + 1);
        // The largest count whose 5 + 4 * count still fits in 32 bits: 0x3ffffffe gives
        // 0xfffffffd.
        if (count > 0x3ffffffeu)
            return -1;
        size = 5 + 4ull * count;
    } else {
        size = 1 + fixed_operand_size(argument);
    }
    if (size > available || size + (last - start) > INT32_MAX)
        return -1;
    // Adds the prefix byte, if there is one: an FE form with a two-byte variable index measures 3
    // + 1 = 4.
    return static_cast<int>(size + (last - start));
}

int vorn_opcode_size(const unsigned char *ip, const unsigned char *end)
{
    int value;
    return vorn_opcode_value_and_size(&ip, end, &value);
}
