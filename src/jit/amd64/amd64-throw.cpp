// Throw stubs and rip-relative data (amd64-throw.h). A full stub is
//   mov esi, distance; mov edi, typedef row; call vorn_arch_throw_corlib_exception
// where the distance is from the faulting branch to the call's return address, from which the
// helper finds the throw site. A shared stub loads its own distance and jumps to the mov edi of
// the first stub of its class, so both report their own branch.
#include "jit/amd64/amd64-throw.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-emit-services.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"

namespace {

constexpr int RSI = 6, RDI = 7;
constexpr uint32_t typedef_token_base = 0x02000000;
constexpr int32_t distance_placeholder = (int32_t)0xf0f0f0f0;

// Space each request may take after the body.
int reserved_bytes(VornJumpInfoType type)
{
    switch (type) {
    case VORN_PATCH_INFO_EXC:
        return 40;
    case VORN_PATCH_INFO_R4:
        return 19;
    case VORN_PATCH_INFO_R8:
        return 23;
    case VORN_PATCH_INFO_X128:
        return 31;
    case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR:
        return 15;
    default:
        return 0;
    }
}

struct StubMemo {
    VornClass *klass;
    int32_t mov_edi; // offset of the stub's mov edi
    int32_t end;     // offset of the call's return address
};

int32_t offset_of(VornCfg *cfg, const uint8_t *code) { return (int32_t)(code - cfg->native_code); }

void record_code_length(VornCfg *cfg, const uint8_t *code)
{
    g_assert(code <= (cfg->native_code + cfg->code_size));
    cfg->code_length = offset_of(cfg, code);
    g_assert((uint32_t)cfg->code_length <= (uint32_t)cfg->code_size);
}

// mov esi, value in its 5-byte form when the value fits 32 unsigned bits, else the wide form.
void emit_distance(uint8_t *&code, int64_t value) { amd64_mov_reg_imm(code, RSI, value); }

void emit_throw_stub(VornCfg *cfg, uint8_t *&code, VornJumpInfo *ji, StubMemo *memo, int &memo_count)
{
    const char *name = ji->data.name;
    vorn_amd64_patch(cfg->native_code + ji->ip.i, code);
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System", name);
    g_assert(klass);
    ji->type = VORN_PATCH_INFO_NONE;
    for (int i = 0; i < memo_count; i++) {
        if (memo[i].klass != klass)
            continue;
        emit_distance(code, (int64_t)memo[i].end - ji->ip.i);
        int64_t back = (int64_t)memo[i].mov_edi - offset_of(cfg, code);
        if (amd64_is_imm8(back - 2))
            amd64_jump8(code, (int8_t)(back - 2));
        else
            amd64_jump32(code, (int32_t)(back - 5));
        return;
    }
    uint8_t *placeholder = code;
    amd64_mov_reg_imm(code, RSI, (uint32_t)distance_placeholder);
    int32_t mov_edi = offset_of(cfg, code);
    amd64_mov_reg_imm(code, RDI, (int64_t)klass->type_token - typedef_token_base);
    // Precompiled code calls the helper through a PLT entry: a rel32 call.
    uint8_t *mov = code;
    if (cfg->compile_aot)
        amd64_call32(code, 0);
    else
        mov = amd64_emit_patchable_call(code, cfg->native_code, 0);
    vorn_add_patch_info(cfg, offset_of(cfg, mov), VORN_PATCH_INFO_JIT_ICALL_ID,
                        reinterpret_cast<void *>((intptr_t)VORN_JIT_ICALL_vorn_arch_throw_corlib_exception));
    int32_t end = offset_of(cfg, code);
    uint8_t *p = placeholder;
    amd64_mov_reg_imm(p, RSI, (int64_t)end - ji->ip.i);
    while (p < placeholder + 5)
        amd64_nop(p);
    if (memo_count < AMD64_MAX_SHARED_THROW_STUBS)
        memo[memo_count++] = {klass, mov_edi, end};
}

// The rip-relative displacement of the instruction at `ins` is set to reach `data`.
void point_at(uint8_t *ins, int disp_at, int ins_len, const uint8_t *data)
{
    int32_t disp = (int32_t)(data - (ins + ins_len));
    std::memcpy(ins + disp_at, &disp, 4);
}

bool is_rex(uint8_t b) { return b >= 0x40 && b <= 0x4f; }

void align_code(uint8_t *&code, const uint8_t *start, int alignment, bool zero_fill)
{
    while ((code - start) % alignment) {
        if (zero_fill)
            amd64_byte(code, 0);
        else
            amd64_nop(code);
    }
}

// Places one constant; true when the request was consumed.
bool emit_constant(VornCfg *cfg, uint8_t *&code, VornJumpInfo *ji)
{
    uint8_t *ins = cfg->native_code + ji->ip.i;
    switch (ji->type) {
    case VORN_PATCH_INFO_R4:
    case VORN_PATCH_INFO_R8: {
        int size = ji->type == VORN_PATCH_INFO_R4 ? 4 : 8;
        align_code(code, cfg->native_code, 16, false);
        std::memcpy(code, ji->data.target, (size_t)size);
        bool rex = is_rex(ins[1]);
        point_at(ins, rex ? 5 : 4, rex ? 9 : 8, code);
        code += size;
        return true;
    }
    case VORN_PATCH_INFO_X128: {
        align_code(code, cfg->native_code, 16, false);
        std::memcpy(code, ji->data.target, 16);
        bool rex = is_rex(ins[0]);
        point_at(ins, rex ? 4 : 3, rex ? 8 : 7, code);
        code += 16;
        return true;
    }
    case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR: {
        if (cfg->compile_aot)
            return false;
        align_code(code, cfg->native_code, 8, true);
        amd64_imm64(code, (uint64_t)(uintptr_t)ji->data.target);
        bool rex = is_rex(ins[1]);
        point_at(ins, rex ? 4 : 3, rex ? 8 : 7, code - 8);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void vorn_arch_emit_exceptions(VornCfg *cfg)
{
    int needed = 0;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
        needed += reserved_bytes(ji->type);
    needed += amd64_poll_slow_paths_size(cfg);
    uint8_t *code = cfg->native_code + cfg->code_length;
    if (cfg->code_length + needed + 16 > cfg->code_size)
        code = mini_realloc_code_slow(cfg, needed);
    amd64_emit_poll_slow_paths(cfg, code);
    record_code_length(cfg, code);

    StubMemo memo[AMD64_MAX_SHARED_THROW_STUBS];
    int memo_count = 0;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type != VORN_PATCH_INFO_EXC)
            continue;
        emit_throw_stub(cfg, code, ji, memo, memo_count);
        record_code_length(cfg, code);
    }

    for (VornJumpInfo **link = &cfg->patches; *link;) {
        if (emit_constant(cfg, code, *link)) {
            *link = (*link)->next;
            record_code_length(cfg, code);
        } else {
            link = &(*link)->next;
        }
    }
    record_code_length(cfg, code);
}
