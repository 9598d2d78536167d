// Compiled code described to the system unwinder: once turned on, every entry added to the JIT
// info table (methods, wrappers, trampolines) gets an .eh_frame block of its own (a CIE and one
// FDE carrying the entry's call-frame program) registered with __register_frame, and loses it
// when the entry is removed. A foreign exception (an Objective-C one) can then unwind through
// managed frames; the runtime invoke that entered them restores the engine state they set up.
// Programs that use this link the shared libgcc, whose unwinder the Objective-C runtime uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Turns registration on; call it before code is compiled (entries added earlier stay unknown to
// the system unwinder).
void vorn_system_unwinder_register_compiled_code(void);

// The .eh_frame block for code [code, code + code_size) with the engine's call-frame program:
// the program is cut at its epilogue marker, which DWARF lacks (no call site lies in an epilogue).
std::vector<uint8_t> vorn_system_unwinder_eh_frame(const uint8_t *code, uint32_t code_size, const uint8_t *program,
                                                   uint32_t program_length);
