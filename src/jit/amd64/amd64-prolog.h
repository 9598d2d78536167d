// The entry and exit sequences of a compiled x86-64 method and their unwind description. The
// prolog allocates the code buffer, sets up rbp (unless omitted), allocates the frame (probing it
// a page at a time from the top when it exceeds a page), saves the callee-saved registers the
// method uses (a method that saves a last-managed-frame record also stores rsp and rbp into it),
// homes register arguments into their frame slots and estimates block sizes for
// branch forms; the epilog undoes it. Every rsp or CFA change is recorded as an unwind operation
// at the code offset after the instruction that made it.
#pragma once

#include <cstdint>

#include "engine/unwind/unwind.h"
// The code-generation driver's recorders the prolog reports into (vorn_emit_unwind_op,
// vorn_add_var_location).
#include "jit/codegen/jit-codegen.h"

struct VornCfg;
struct VornInst;

// Unwind operations (engine/unwind/unwind.h) are recorded with vorn_emit_unwind_op: registers are hardware
// numbers and the return address is register 16.
constexpr int AMD64_RIP_DWARF_REG = 16;

// The largest epilog (without an LMF; a method that saves one allows AMD64_LMF_EPILOG_EXTRA more)
// and the page size frames are probed by.
constexpr int AMD64_MAX_EPILOG_SIZE = 50;
constexpr int AMD64_LMF_EPILOG_EXTRA = 256;
constexpr int AMD64_STACK_PROBE_PAGE = 4096;

// Returns the write position after the prolog; native_code is the new buffer.
uint8_t *vorn_arch_emit_prolog(VornCfg *cfg);
// Appends the epilog at code_length.
void vorn_arch_emit_epilog(VornCfg *cfg);

// Probes and allocates `size` bytes below rsp: sub rsp, size when it is at most a page, else a
// page at a time from the top, touching each new page before going below it, so a frame or
// stack block can never step over the guard page.
void amd64_emit_stack_probe_alloc(uint8_t *&code, int32_t size);
// The same for a size held in `size_reg` (left unchanged; r11 is the scratch counter).
void amd64_emit_stack_probe_alloc_reg(uint8_t *&code, int size_reg);

