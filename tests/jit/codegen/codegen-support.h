// Fixtures of the code-generation tests: a compile unit of hand-built blocks with hard registers
// and its own memory manager, and an IL method header with clauses and the IL-offset block map.
// Its patches resolve through the engine's own resolver.
#pragma once

#include <cstdint>
#include <vector>

#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-signature.h"

struct VornMemManager;

struct CodegenUnit {
    VornCfg *cfg;
    VornMethod method{};
    VornMethodSignature signature{};
    std::vector<VornBasicBlock *> blocks;
    std::vector<VornExceptionClause> clauses;
    std::vector<VornBasicBlock *> by_il_offset;
    VornMethodHeader *header;
    explicit CodegenUnit(bool omit_fp = false);
    ~CodegenUnit();
    CodegenUnit(const CodegenUnit &) = delete;
    CodegenUnit &operator=(const CodegenUnit &) = delete;
    // A block appended in layout order; with il_offset >= 0 it is the block at that IL offset.
    VornBasicBlock *block(int il_offset = -1);
    VornInst *add(VornBasicBlock *bb, int opcode, int dreg = -1, int sreg1 = -1, int64_t imm = 0);
    // An IL body of il_size bytes with these clauses (call before blocks are added).
    void set_il(uint32_t il_size, std::vector<VornExceptionClause> cls);
    // Entry is the first block, exit the last.
    void finish_layout();
    void codegen();
    template <class F> F entry() const { return reinterpret_cast<F>(cfg->native_code); }
};

// The memory manager every unit reserves code from.
VornMemManager *codegen_mem_manager();
