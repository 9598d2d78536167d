// Patching of rel8, rel32 and imm64 fields by the opcode found at the patch position. Forms that
// address their target through rip (loads, indirect calls and jumps) are resolved by the stub
// emitter, never here, and are fatal; the one exception is the safepoint's rip-relative test of
// the polling flag, whose target lies within reach by the code region's placement.
#include "jit/amd64/amd64-patch.h"

#include <cstring>

#include "eglib/goutput.h"

// Distance from `from` to `target`, computed on addresses: the target may lie outside any object
// the code buffer belongs to.
static int64_t distance(const uint8_t *target, const uint8_t *from)
{
    return (int64_t)(reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(from));
}

static void store_rel32(uint8_t *field, int64_t offset)
{
    if (offset != (int32_t)offset)
        vorn_assertion_message(__FILE__, __LINE__, "offset == (gint32)offset");
    int32_t v = (int32_t)offset;
    std::memcpy(field, &v, 4);
}

void vorn_x86_patch(uint8_t *code, const uint8_t *target)
{
    uint8_t op = code[0];
    if ((op >= 0x70 && op <= 0x7F) || op == 0xE0 || op == 0xE1 || op == 0xE2 || op == 0xEB) {
        int64_t offset = distance(target, code + 2);
        if (offset != (int8_t)offset)
            vorn_assertion_message(__FILE__, __LINE__, "offset == (gint8)offset");
        code[1] = (uint8_t)(int8_t)offset;
    } else if (op == 0xE8 || op == 0xE9) {
        store_rel32(code + 1, distance(target, code + 5));
    } else if (op == 0x0F) {
        if (!(code[1] >= 0x80 && code[1] <= 0x8F))
            vorn_assertion_message(__FILE__, __LINE__, "code [1] >= 0x80 && code [1] <= 0x8F");
        store_rel32(code + 2, distance(target, code + 6));
    } else if (op == 0xFF && (code[1] == 0x15 || code[1] == 0x25)) {
        g_error("%s: indirect call or jump through rip at %p cannot be patched", __func__, (void *)code);
    } else {
        g_error("%s: unknown instruction 0x%02x at %p", __func__, op, (void *)code);
    }
}

void vorn_amd64_patch(uint8_t *code, const uint8_t *target)
{
    uint8_t *p = code;
    uint8_t rex = 0;
    if (p[0] >= 0x40 && p[0] <= 0x4F)
        rex = *p++;
    if (p[0] >= 0xB8 && p[0] <= 0xBF && (rex & 8)) {
        uint64_t v = reinterpret_cast<uint64_t>(target);
        std::memcpy(p + 1, &v, 8);
        return;
    }
    if (!rex && p[0] == 0xF6 && p[1] == 0x05) {
        // test byte [rip + disp32], imm8: the safepoint's test of the polling flag.
        store_rel32(p + 2, distance(target, p + 7));
        return;
    }
    if (rex && p[0] == 0x8B && (p[1] & 0xC7) == 0x05)
        vorn_assertion_message(__FILE__, __LINE__, "!1");
    if (p[0] == 0xFF && (p[1] == 0x15 || p[1] == 0x25))
        vorn_assertion_message(__FILE__, __LINE__, "!2");
    vorn_x86_patch(p, target);
}
