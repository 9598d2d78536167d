// Out-of-line parts of the x86-64 encoder: multi-byte no-op padding and the patchable call whose
// 8-byte immediate is aligned so a later patch rewrites it with one aligned store.
#include "jit/amd64-encoder.h"

// Padding of n bytes, one row per length; row n holds n bytes.
static constexpr uint8_t amd64_padding_rows[8][7] = {
    {},
    {0x90},
    {0x66, 0x90},
    {0x66, 0x66, 0x90},
    {0x48, 0x8D, 0x6D, 0x00},
    {0x48, 0x8D, 0x64, 0x24, 0x00},
    {0x48, 0x8D, 0x64, 0x24, 0x00, 0x90},
    {0x48, 0x8D, 0xAD, 0x00, 0x00, 0x00, 0x00},
};

void amd64_padding(uint8_t *&code, int size)
{
    while (size > 0) {
        int n = size > 7 ? 7 : size;
        std::memcpy(code, amd64_padding_rows[n], (size_t)n);
        code += n;
        size -= n;
    }
}

void amd64_align_imm64(uint8_t *&code, const uint8_t *start)
{
    int misalign = (int)((code + 2 - start) % 8);
    if (misalign != 0)
        amd64_padding(code, 8 - misalign);
}

uint8_t *amd64_emit_patchable_call(uint8_t *&code, const uint8_t *start, uint64_t target)
{
    amd64_align_imm64(code, start);
    uint8_t *mov = code;
    amd64_mov_reg_imm64(code, 11, target);
    amd64_call_reg(code, 11);
    return mov;
}
