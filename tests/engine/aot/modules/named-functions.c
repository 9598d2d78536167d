/* Named functions as a core library module exports them, for the trampoline tests: the generic
   JIT trampoline and a helper with their "_p" records (patch list at blob offset 0, code size 16,
   unwind entry at offset 0 of the unwind table the test supplies), a debugger helper whose patch
   list is the second one, at blob offset 5, a function without a record, the
   record every unbox trampoline shares, and the exception dispatch functions.
   The code bytes are never run. */
#include <stdint.h>

const uint8_t generic_trampoline_jit[16] = {0xcc};
const uint32_t generic_trampoline_jit_p[3] = {0, 16, 0};
const uint8_t patched_helper[16] = {0xcc};
const uint32_t patched_helper_p[3] = {0, 16, 0};
const uint8_t debugger_helper[16] = {0xcc};
const uint32_t debugger_helper_p[3] = {5, 16, 0};
const uint8_t bare_function[8] = {0xcc};
const uint32_t unbox_trampoline_p[3] = {0, 12, 0};
const uint8_t restore_context[8] = {0xcc};
const uint8_t call_filter[8] = {0xcc};
const uint8_t throw_exception[8] = {0xcc};
const uint8_t rethrow_exception[8] = {0xcc};
const uint8_t rethrow_preserve_exception[8] = {0xcc};
