// A compile unit for driving the x86-64 block driver directly: a zeroed heap code buffer the
// driver may grow, blocks chained in creation order, instructions of the real IR. The unit owns
// the buffer and the compile record and frees both.
#pragma once

#include <cstdlib>

#include "eglib/glib.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/image/mempool.h"

namespace amd64_test {

struct BlockUnit {
    VornCfg *cfg;
    VornBasicBlock *last = nullptr;

    explicit BlockUnit(int code_size = 4096)
    {
        cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        cfg->vreg_counter = 16;
        cfg->code_size = code_size;
        cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)code_size));
    }
    ~BlockUnit()
    {
        std::free(cfg->native_code);
        cfg->native_code = nullptr;
        vorn_destroy_compile(cfg);
    }
    BlockUnit(const BlockUnit &) = delete;
    BlockUnit &operator=(const BlockUnit &) = delete;

    VornBasicBlock *block()
    {
        VornBasicBlock *bb = new_bb(cfg);
        if (last)
            last->next_bb = bb;
        last = bb;
        return bb;
    }
    VornInst *add(VornBasicBlock *bb, int opcode)
    {
        VornInst *ins = vorn_inst_new(cfg, opcode);
        add_ins(bb, ins);
        return ins;
    }
    void emit(VornBasicBlock *bb)
    {
        bb->native_offset = cfg->code_length;
        vorn_arch_output_basic_block(cfg, bb);
    }
};

} // namespace amd64_test
