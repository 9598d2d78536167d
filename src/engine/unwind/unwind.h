// Unwind information: how compiled methods and trampolines describe the way back to their caller.
//
// Emitters record a list of VornUnwindOp in code order (hardware register numbers). The list is
// encoded into a DWARF call-frame program (code alignment 1, data alignment -8, return address
// column 16) with one operation of our own (0x1c: jump to the epilogue), kept in a process-wide
// table that deduplicates programs and hands out small indexes, and interpreted one frame at a
// time by the stack walker. The interpreter allocates nothing and may run in signal handlers;
// table readers take no lock because stored programs and replaced entry arrays are never freed.
#pragma once

#include <cstdint>

struct GSList;

// Operation codes, DWARF numbering, plus our epilogue marker.
enum VornUnwindOpCode : uint8_t {
    DW_CFA_same_value = 0x08,
    DW_CFA_remember_state = 0x0a,
    DW_CFA_restore_state = 0x0b,
    DW_CFA_def_cfa = 0x0c,
    DW_CFA_def_cfa_register = 0x0d,
    DW_CFA_def_cfa_offset = 0x0e,
    DW_CFA_offset = 0x80,
    DW_CFA_vorn_advance_loc_to_epilogue = 0x1c,
};

// Further DWARF opcodes the interpreter understands in programs it did not encode itself.
enum VornDwarfCfaOpcode : uint8_t {
    DW_CFA_advance_loc = 0x40,
    DW_CFA_advance_loc1 = 0x02,
    DW_CFA_advance_loc2 = 0x03,
    DW_CFA_advance_loc4 = 0x04,
    DW_CFA_offset_extended = 0x05,
    DW_CFA_offset_extended_sf = 0x11,
};

// One operation taking effect at code offset `when`. `reg` is a hardware register number (rax,
// rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8..r15, then 16 for the instruction pointer); `val` a CFA
// offset or a save slot relative to the CFA (a multiple of -8).
struct VornUnwindOp {
    uint8_t op;
    uint16_t reg;
    int32_t val;
    uint32_t when;
};

// Hardware registers the interpreter tracks: the sixteen general registers and the instruction
// pointer.
constexpr int VORN_UNWIND_NUM_REGS = 17;
constexpr int VORN_UNWIND_IP_REG = 16;
// An encoded program never reaches this size.
constexpr int VORN_UNWIND_MAX_PROGRAM = 4096;

// A new heap-allocated operation (freed with g_free) taking effect at code offset `when`.
VornUnwindOp *vorn_create_unwind_op(int when, int op, int reg, int val);

int vorn_hw_reg_to_dwarf_reg(int reg);
int vorn_dwarf_reg_to_hw_reg(int reg);
int vorn_unwind_get_dwarf_pc_reg(void);

// Encodes a list of VornUnwindOp * (in code order) into a new block the caller frees with g_free.
// With allow_extended the epilogue operation is written; without it it is dropped.
uint8_t *vorn_unwind_ops_encode_full(GSList *unwind_ops, uint32_t *out_len, bool allow_extended);
uint8_t *vorn_unwind_ops_encode(GSList *unwind_ops, uint32_t *out_len);

// Copies the program into the deduplicated table and returns its index; equal programs share one.
uint32_t vorn_cache_unwind_info(const uint8_t *unwind_info, uint32_t unwind_info_len);
// The stored program of an index; no lock.
uint8_t *vorn_get_cached_unwind_info(uint32_t index, uint32_t *unwind_info_len);
// Bytes the table has taken so far (the "Unwind info size" counter).
int32_t vorn_unwind_info_size(void);

// Unwinds one frame: runs the program up to ip, then reads the caller's registers from the frame.
// regs holds the frame's registers by hardware number (nregs of them) and receives the caller's;
// save_locations, when given, receives the address each restored register was read from.
// epilog, when given, points at the method's epilogue address (for the epilogue operation).
bool vorn_unwind_frame(const uint8_t *unwind_info, uint32_t unwind_info_len, const uint8_t *start_ip,
                       const uint8_t *end_ip, const uint8_t *ip, uint8_t **epilog, uintptr_t *regs, int nregs,
                       uintptr_t **save_locations, int save_locations_len, uint8_t **out_cfa);

// The architecture's initial program: CFA = rsp + 8, return address at CFA - 8, both at offset 0.
// A new list the caller frees (the ops with g_free, the list with g_slist_free).
GSList *vorn_unwind_get_cie_program(void);

// Creates the table's lock and registers its size counter.
void vorn_unwind_init(void);
