// The .eh_frame blocks of compiled code and their registration (see system-unwinder.h). A block
// is: a CIE (version 1, augmentation "zR" with absolute FDE addresses, code alignment 1, data
// alignment -8, return address column 16, no initial instructions: the engine's programs define
// the CFA themselves from offset 0), one FDE, and the zero terminator __register_frame stops at.
#include "engine/unwind/system-unwinder.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/unwind/stack-walk.h"
#include "engine/unwind/unwind.h"
#include "vm/tables/jit-info.h"

extern "C" void __register_frame(void *begin);
extern "C" void __deregister_frame(void *begin);

namespace {

constexpr uint8_t DW_EH_PE_absptr = 0x00;
constexpr uint8_t DW_CFA_nop = 0x00;
constexpr uint8_t RETURN_ADDRESS_COLUMN = 16;

std::mutex registered_lock;
// Code start -> its registered block.
std::unordered_map<const void *, uint8_t *> *registered;

void put_u32(std::vector<uint8_t> &out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_u64(std::vector<uint8_t> &out, uint64_t value)
{
    for (int i = 0; i < 8; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void set_u32(std::vector<uint8_t> &out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Pads the record that starts (with its length field) at `start` to a multiple of 8 bytes and
// stores its length.
void close_record(std::vector<uint8_t> &out, size_t start)
{
    while ((out.size() - start) % 8)
        out.push_back(DW_CFA_nop);
    set_u32(out, start, static_cast<uint32_t>(out.size() - start - 4));
}

const uint8_t *skip_uleb(const uint8_t *p, const uint8_t *end)
{
    while (p < end && (*p & 0x80))
        p++;
    return p < end ? p + 1 : end;
}

// The length of the program before its first operation DWARF does not know (the epilogue
// marker), or of the whole program.
size_t dwarf_prefix(const uint8_t *program, uint32_t length)
{
    const uint8_t *p = program, *end = program + length;
    while (p < end) {
        const uint8_t *op = p++;
        switch (*op & 0xc0) {
        case DW_CFA_advance_loc:
            continue;
        case DW_CFA_offset:
            p = skip_uleb(p, end);
            continue;
        default:
            break;
        }
        switch (*op) {
        case DW_CFA_advance_loc1: p += 1; break;
        case DW_CFA_advance_loc2: p += 2; break;
        case DW_CFA_advance_loc4: p += 4; break;
        case DW_CFA_offset_extended:
        case DW_CFA_offset_extended_sf:
        case DW_CFA_def_cfa:
            p = skip_uleb(skip_uleb(p, end), end);
            break;
        case DW_CFA_same_value:
        case DW_CFA_def_cfa_register:
        case DW_CFA_def_cfa_offset:
            p = skip_uleb(p, end);
            break;
        case DW_CFA_remember_state:
        case DW_CFA_restore_state:
            break;
        default:
            return static_cast<size_t>(op - program);
        }
    }
    return p > end ? static_cast<size_t>(end - program) : static_cast<size_t>(p - program);
}

void added(VornJitInfo *ji)
{
    uint32_t length = 0;
    const uint8_t *program = vorn_jinfo_get_unwind_info(ji, &length);
    if (!program || !length || ji->code_size <= 0)
        return;
    std::vector<uint8_t> frame =
        vorn_system_unwinder_eh_frame(static_cast<const uint8_t *>(ji->code_start), static_cast<uint32_t>(ji->code_size),
                                      program, length);
    auto *block = new uint8_t[frame.size()];
    memcpy(block, frame.data(), frame.size());
    std::lock_guard<std::mutex> guard(registered_lock);
    __register_frame(block);
    (*registered)[ji->code_start] = block;
}

void removed(VornJitInfo *ji)
{
    std::lock_guard<std::mutex> guard(registered_lock);
    auto it = registered->find(ji->code_start);
    if (it == registered->end())
        return;
    __deregister_frame(it->second);
    delete[] it->second;
    registered->erase(it);
}

}  // namespace

std::vector<uint8_t> vorn_system_unwinder_eh_frame(const uint8_t *code, uint32_t code_size, const uint8_t *program,
                                                   uint32_t program_length)
{
    std::vector<uint8_t> out;
    put_u32(out, 0);  // length, set by close_record
    put_u32(out, 0);  // CIE id
    out.push_back(1);
    for (char c : {'z', 'R', '\0'})
        out.push_back(static_cast<uint8_t>(c));
    out.push_back(1);     // code alignment factor (ULEB128)
    out.push_back(0x78);  // data alignment factor -8 (SLEB128)
    out.push_back(RETURN_ADDRESS_COLUMN);
    out.push_back(1);     // augmentation data length
    out.push_back(DW_EH_PE_absptr);
    close_record(out, 0);
    size_t fde = out.size();
    put_u32(out, 0);
    put_u32(out, static_cast<uint32_t>(out.size() - 0));  // from this field back to the CIE
    put_u64(out, reinterpret_cast<uint64_t>(code));
    put_u64(out, code_size);
    out.push_back(0);  // augmentation data length
    out.insert(out.end(), program, program + dwarf_prefix(program, program_length));
    close_record(out, fde);
    put_u32(out, 0);
    return out;
}

void vorn_system_unwinder_register_compiled_code(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        registered = new std::unordered_map<const void *, uint8_t *>();
        VornJitInfoListener listener = {added, removed};
        vorn_jit_info_set_listener(&listener);
    });
}
