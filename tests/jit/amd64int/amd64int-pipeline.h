// Whole methods from register-assigned IR: blocks in layout order go through the prolog, the
// block driver (with the integer emitters registered), the epilog and the throw stubs, are copied
// into the code manager's region and patched: blocks by the driver's patch resolution, the throw
// helper's id by a caller-given function. No test framework here, so benchmarks use it too.
#pragma once

#include <cstdint>
#include <vector>

#include "jit/ir/jit-cfg.h"

struct PipelineUnit {
    VornCfg *cfg;
    std::vector<VornBasicBlock *> blocks;
    PipelineUnit(bool omit_fp, int32_t stack_offset);
    ~PipelineUnit();
    PipelineUnit(const PipelineUnit &) = delete;
    PipelineUnit &operator=(const PipelineUnit &) = delete;
    VornBasicBlock *block();
    VornInst *add(VornBasicBlock *bb, int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1, int64_t imm = 0);
    // A conditional branch to `taken`; the block after `bb` must be the other target.
    VornInst *branch(VornBasicBlock *bb, int opcode, VornBasicBlock *taken, VornBasicBlock *other);
    VornInst *jump(VornBasicBlock *bb, VornBasicBlock *target);
    VornInst *cond_exc(VornBasicBlock *bb, int opcode, const char *exception);
    // The placed method, or null when no executable memory could be had.
    void *compile(const void *throw_helper);
    template <class F> F compile_as(const void *throw_helper = nullptr)
    {
        return reinterpret_cast<F>(compile(throw_helper));
    }
};

// The loop of the code-quality measurement: n dependent xorshift steps of x, as IR
// (x in rdi, n in rsi, result in rax).
void build_xorshift_loop(PipelineUnit &u);
