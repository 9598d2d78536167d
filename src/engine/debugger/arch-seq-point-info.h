// Per-method records the soft-breakpoint prologue reads: the address of the single-step cell,
// then one breakpoint-address word per byte of the method's code. One record per code address,
// kept in the default memory manager and living as long as it.
#pragma once

#include <cstdint>

struct VornArchSeqPointInfo {
    void *ss_tramp_addr;  // &ss_trampoline; code_size zeroed breakpoint words follow
};

// The record of the method whose code starts at code, made on first request. The code must be
// published in the JIT info table. Concurrent first requests all get the one record kept.
VornArchSeqPointInfo *vorn_arch_get_seq_point_info(uint8_t *code);
