// X86Base.__cpuidex (icall-x86-base.h).
#include "icall/runtime/icall-x86-base.h"

#include "utils/os/vorn-hwcap.h"

// Hands the query to the hardware-capability helper and keeps no result of its own.
extern "C" void ves_icall_System_Runtime_Intrinsics_X86_X86Base___cpuidex(int32_t *cpu_info, int32_t function_id,
                                                                         int32_t sub_function_id)
{
    // Each element is a separate out pointer, so indexes 0 to 3 must be writable.
    vorn_hwcap_x86_call_cpuidex(function_id, sub_function_id, &cpu_info[0], &cpu_info[1], &cpu_info[2],
                                &cpu_info[3]);
}
