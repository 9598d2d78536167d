// Frame descriptions of separately compiled (LLVM) code: a flag byte telling whether
// language-specific data follows, then that data (a 32-bit length and the bytes), then the frame's
// call-frame program. The matching common entry carries the alignment factors, the return-address
// column, a personality encoding and the common program, ended by a 0 byte.
//
// Decoding is bounded by the lengths given: truncated or malformed data makes the decoder answer
// false and fill nothing, never read past either buffer. A wrong magic number or a call site
// without a landing pad is a fatal assertion: the data comes from a module the user chose to run,
// and such a module was not made for this engine.
#pragma once

#include <cstdint>

struct VornJitExceptionClause;

// What one frame description holds, as the counting pass reports it.
struct VornLlvmFdeSummary {
    uint32_t unw_info_len;  // bytes of the common program plus the frame's own
    int32_t ex_info_len;    // call sites, one clause each
    int32_t this_reg;       // hardware register holding `this`, or -1
    int32_t this_offset;    // its offset from that register, or -1
};

// The language-specific data's magic number and the only version read.
constexpr uint32_t VORN_LLVM_LSDA_MAGIC = 0x564fef4e;
constexpr uint32_t VORN_LLVM_LSDA_VERSION = 1;

// Decodes one frame description against its common entry. code is the method's start. The first
// call passes null outputs and learns the sizes from the summary; the second passes ex_info and
// type_info with ex_info_len entries and unw_info with unw_info_len bytes. ex_info gets each call
// site's try range and handler address; type_info the address of each site's 32-bit type-info
// word (the caller reads the clause number from it); unw_info the common program followed by the
// frame's own.
bool vorn_unwind_decode_llvm_vorn_fde(const uint8_t *fde, uint32_t fde_len, const uint8_t *cie, uint32_t cie_len,
                                      const uint8_t *code, VornLlvmFdeSummary *res,
                                      VornJitExceptionClause *ex_info, const uint8_t **type_info,
                                      uint8_t *unw_info);
