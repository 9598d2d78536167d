// Fixtures of the x86-64 integer code-generation tests (amd64int-support.h).
#include "amd64int-support.h"
#include "objdump-listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "eglib/glib.h"
#include "jit/amd64/amd64-emit-int.h"
#include "metadata/image/mempool.h"

// Sets up a zeroed compile unit whose native_code points straight into a 4096-byte vector, and
// turns emitted bytes into text that tests can compare. Bytes returned by emit() can go directly
// to disassemble(), which runs them through the objdump listing and keeps the text alone. The
// vector must keep its size, since cfg holds a raw pointer to its storage.
EmitUnit::EmitUnit() : buffer(4096, 0)
{
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->native_code = buffer.data();
    cfg->code_size = (int32_t)buffer.size();
    cfg->opt = VORN_OPT_CMOV;
    bb = new_bb(cfg);
}

// native_code is the vector's storage, so it is not freed separately.
EmitUnit::~EmitUnit()
{
    vorn_mempool_destroy(cfg->mempool);
    vorneg_g_free(cfg);
}

VornInst *EmitUnit::ins(int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    i->sreg2 = sreg2;
    return i;
}

std::vector<uint8_t> EmitUnit::emit(VornInst *i, int at)
{
    uint8_t *start = buffer.data() + at;
    uint8_t *code = start;
    EXPECT_TRUE(amd64_emit_int_ins(cfg, bb, i, code)) << "no emitter for opcode " << i->opcode;
    // The length is the end of this instruction, not a running total: three bytes emitted at 16
    // give 19.
    cfg->code_length = (int32_t)(code - buffer.data());
    return std::vector<uint8_t>(start, code);
}

std::vector<std::string> disassemble(const std::vector<uint8_t> &bytes)
{
    std::vector<std::string> out;
    for (const ObjdumpInstruction &ins : objdump_listing(bytes, "amd64int"))
        out.push_back(ins.text);
    return out;
}

std::string disassemble_joined(const std::vector<uint8_t> &bytes)
{
    std::string joined;
    for (const std::string &s : disassemble(bytes))
        joined += (joined.empty() ? "" : "; ") + s;
    return joined;
}
