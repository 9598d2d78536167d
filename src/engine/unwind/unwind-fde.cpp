// Decoding of separately compiled code's frame descriptions (see unwind-fde.h).
//
// A Reader walks one buffer and turns every overrun into a failed read; the decoder checks its
// state once per field group, so no byte outside the given lengths is ever read.
#include "engine/unwind/unwind-fde.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/unwind/unwind.h"
#include "utils/data/vorn-leb128.h"
#include "vm/tables/jit-info.h"

namespace {

constexpr uint8_t DW_EH_PE_udata4 = 0x03;
constexpr uint8_t DW_EH_PE_omit = 0xff;
constexpr uint8_t DW_OP_bregx = 0x92;
constexpr uint8_t DW_CFA_nop = 0x00;
constexpr uint32_t CALL_SITE_WORDS = 4;

struct Reader {
    const uint8_t *p;
    const uint8_t *end;
    bool ok;

    bool has(uint32_t n) const { return ok && (uint32_t)(end - p) >= n; }
    uint8_t byte(void)
    {
        if (!has(1)) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    uint32_t u32(void)
    {
        if (!has(4)) {
            ok = false;
            return 0;
        }
        uint32_t v;
        memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    void skip(uint32_t n)
    {
        if (!has(n))
            ok = false;
        else
            p += n;
    }
    uint32_t uleb(void) { return vorn_leb128_decode_unsigned(&p, end, &ok); }
    int32_t sleb(void) { return vorn_leb128_decode_signed(&p, end, &ok); }
};

// Where `this` lives, from the data's this-location group.
bool read_this_location(Reader *r, VornLlvmFdeSummary *res)
{
    uint8_t encoding = r->byte();
    res->this_reg = -1;
    res->this_offset = -1;
    if (encoding == DW_EH_PE_omit)
        return r->ok;
    if (encoding != DW_EH_PE_udata4 || r->byte() != DW_OP_bregx)
        return false;
    uint32_t dwarf_reg = r->uleb();
    int32_t offset = r->sleb();
    if (!r->ok || dwarf_reg >= (uint32_t)VORN_UNWIND_NUM_REGS)
        return false;
    res->this_reg = vorn_dwarf_reg_to_hw_reg((int)dwarf_reg);
    res->this_offset = offset;
    return true;
}

// One pass over the language-specific data: counts the call sites and reads the `this` location;
// with clauses, also fills them and the type-info word addresses.
bool decode_lsda(const uint8_t *lsda, uint32_t lsda_len, const uint8_t *code, VornLlvmFdeSummary *res,
                 VornJitExceptionClause *ex_info, const uint8_t **type_info)
{
    Reader r {lsda, lsda + lsda_len, true};
    uint32_t vorn_magic = r.uleb();
    if (!r.ok)
        return false;
    g_assert(vorn_magic == 0x564fef4e);
    if (r.uleb() != VORN_LLVM_LSDA_VERSION || !r.ok || !read_this_location(&r, res))
        return false;
    uint32_t ncall_sites = r.uleb();
    uint32_t pad = (uint32_t)(-(uintptr_t)r.p & 3);
    r.skip(pad);
    if (!r.ok || ncall_sites > (uint32_t)(r.end - r.p) / (CALL_SITE_WORDS * 4))
        return false;
    res->ex_info_len = (int32_t)ncall_sites;
    for (uint32_t i = 0; i < ncall_sites; i++) {
        uint32_t block_start = r.u32(), block_size = r.u32(), landing_pad = r.u32();
        const uint8_t *type_info_word = r.p;
        r.u32();
        g_assert(landing_pad);
        if (!ex_info)
            continue;
        VornJitExceptionClause *ei = &ex_info[i];
        ei->try_start = (void *)(code + block_start);
        ei->try_end = (void *)(code + block_start + block_size);
        ei->handler_start = (void *)(code + landing_pad);
        if (type_info)
            type_info[i] = type_info_word;
    }
    return true;
}

// Steps over one call-frame operation of a common program; false for an operation such a program
// never holds or a truncated operand.
bool skip_cie_op(Reader *r)
{
    uint8_t op = r->byte();
    if (op >= 0x40 && op < 0x80)
        return r->ok;
    if (op >= 0x80 && op < 0xc0) {
        r->uleb();
        return r->ok;
    }
    switch (op) {
    case DW_CFA_advance_loc4:
        r->skip(4);
        return r->ok;
    case DW_CFA_def_cfa:
        r->uleb();
        r->uleb();
        return r->ok;
    case DW_CFA_def_cfa_register:
    case DW_CFA_def_cfa_offset:
        r->uleb();
        return r->ok;
    case DW_CFA_offset_extended_sf:
        r->uleb();
        r->sleb();
        return r->ok;
    default:
        return false;
    }
}

// The common entry's header checks, then its program's bounds [*prog, *prog_end).
bool read_cie(const uint8_t *cie, uint32_t cie_len, const uint8_t **prog, const uint8_t **prog_end)
{
    Reader r {cie, cie + cie_len, true};
    uint32_t code_align = r.uleb();
    int32_t data_align = r.sleb();
    uint32_t return_reg = r.uleb();
    uint8_t personality = r.byte();
    if (!r.ok || code_align != 1 || data_align != -8 || return_reg != (uint32_t)vorn_unwind_get_dwarf_pc_reg())
        return false;
    if (personality != DW_EH_PE_omit) {
        if ((personality & 0xf) == 0xb)
            r.skip(4);
        else if ((personality & 0xf) == 0xc)
            r.skip(8);
        else
            return false;
    }
    *prog = r.p;
    while (r.has(1) && *r.p != DW_CFA_nop)
        if (!skip_cie_op(&r))
            return false;
    *prog_end = r.p;
    return r.ok;
}

// Splits the frame description into its language-specific data and its own program.
bool split_fde(const uint8_t *fde, uint32_t fde_len, const uint8_t **lsda, uint32_t *lsda_len,
               const uint8_t **prog)
{
    Reader r {fde, fde + fde_len, true};
    bool has_lsda = r.byte() != 0;
    *lsda = nullptr;
    *lsda_len = 0;
    if (has_lsda) {
        *lsda_len = r.u32();
        *lsda = r.p;
        r.skip(*lsda_len);
    }
    *prog = r.p;
    return r.ok;
}

} // namespace

bool vorn_unwind_decode_llvm_vorn_fde(const uint8_t *fde, uint32_t fde_len, const uint8_t *cie, uint32_t cie_len,
                                      const uint8_t *code, VornLlvmFdeSummary *res,
                                      VornJitExceptionClause *ex_info, const uint8_t **type_info,
                                      uint8_t *unw_info)
{
    const uint8_t *lsda, *fde_prog, *cie_prog, *cie_prog_end;
    uint32_t lsda_len;
    if (!split_fde(fde, fde_len, &lsda, &lsda_len, &fde_prog) || !read_cie(cie, cie_len, &cie_prog, &cie_prog_end))
        return false;
    VornLlvmFdeSummary summary {0, 0, -1, -1};
    if (lsda && !decode_lsda(lsda, lsda_len, code, &summary, nullptr, nullptr))
        return false;
    if (lsda && ex_info)
        decode_lsda(lsda, lsda_len, code, &summary, ex_info, type_info);
    uint32_t cie_prog_len = (uint32_t)(cie_prog_end - cie_prog);
    uint32_t fde_prog_len = (uint32_t)(fde + fde_len - fde_prog);
    summary.unw_info_len = cie_prog_len + fde_prog_len;
    if (unw_info) {
        memcpy(unw_info, cie_prog, cie_prog_len);
        memcpy(unw_info + cie_prog_len, fde_prog, fde_prog_len);
    }
    *res = summary;
    return true;
}
