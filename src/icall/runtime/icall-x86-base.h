// The internal call of X86Base.__cpuidex: the processor identification instruction for a leaf and
// sub-leaf, its four result registers stored in order into the caller's four ints. Only the
// core library calls it (the method is assembly-internal), always with a four-int buffer.
#pragma once

#include <cstdint>

extern "C" void ves_icall_System_Runtime_Intrinsics_X86_X86Base___cpuidex(int32_t *cpu_info, int32_t function_id,
                                                                         int32_t sub_function_id);
