// The opcode-emulation map (see jit-emulation.h): parallel arrays in registration order plus the
// filter: bit (opcode & 7) of byte (opcode >> 6), set for every registered opcode, so a clear bit
// proves "not emulated" and a set one only sends the lookup to the list. Written at start-up only; lookups take no lock.
#include "jit/opt/jit-emulation.h"

#include <cstdint>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"

constexpr int kFilterBytes = (OP_LAST >> 6) + 1;

static int16_t *emul_opcode_opcodes;
static VornJitICallInfo **emul_opcode_map;
static int16_t emul_opcode_num;
static int16_t emul_opcode_alloced;
static uint8_t emul_opcode_hit_cache[kFilterBytes];

static uint8_t filter_bit(int opcode) { return static_cast<uint8_t>(1u << (opcode & 7)); }

static void grow_registry(void)
{
    int next = emul_opcode_alloced == 0 ? 16 : emul_opcode_alloced + emul_opcode_alloced / 2;
    g_assert(next <= INT16_MAX);
    emul_opcode_opcodes = g_renew(int16_t, emul_opcode_opcodes, next);
    emul_opcode_map = g_renew(VornJitICallInfo *, emul_opcode_map, next);
    emul_opcode_alloced = static_cast<int16_t>(next);
}

void vorn_emul_opcode_map_add(int opcode, VornJitICallInfo *info)
{
    g_assert(opcode >= 0 && opcode <= OP_LAST);
    if (emul_opcode_num >= emul_opcode_alloced)
        grow_registry();
    emul_opcode_opcodes[emul_opcode_num] = static_cast<int16_t>(opcode);
    emul_opcode_map[emul_opcode_num] = info;
    emul_opcode_num++;
    emul_opcode_hit_cache[opcode >> 6] |= filter_bit(opcode);
}

VornJitICallInfo *vorn_find_jit_opcode_emulation(int opcode)
{
    g_assert(opcode >= 0 && opcode <= OP_LAST);
    if (!(emul_opcode_hit_cache[opcode >> 6] & filter_bit(opcode)))
        return nullptr;
    for (int i = 0; i < emul_opcode_num; ++i)
        if (emul_opcode_opcodes[i] == opcode)
            return emul_opcode_map[i];
    return nullptr;
}

int16_t vorn_emul_opcode_count(void) { return emul_opcode_num; }
int16_t vorn_emul_opcode_capacity(void) { return emul_opcode_alloced; }
