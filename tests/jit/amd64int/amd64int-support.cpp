// Fixtures and driver doubles of the x86-64 integer code-generation tests (amd64int-support.h).
#include "amd64int-support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "eglib/glib.h"
#include "jit/amd64-emit-int.h"
#include "metadata/mempool.h"

EmitUnit::EmitUnit() : buffer(4096, 0)
{
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->native_code = buffer.data();
    cfg->code_size = (int32_t)buffer.size();
    cfg->opt = VORN_OPT_CMOV;
    bb = new_bb(cfg);
}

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
    cfg->code_length = (int32_t)(code - buffer.data());
    return std::vector<uint8_t>(start, code);
}

static std::string collapse(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::vector<std::string> disassemble(const std::vector<uint8_t> &bytes)
{
    std::vector<std::string> out;
    if (bytes.empty())
        return out;
    std::string path = ::testing::TempDir() + "amd64int-" + std::to_string(getpid()) + ".bin";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return out;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string cmd = "objdump -D -b binary -m i386:x86-64 -M intel --insn-width=16 " + path;
    FILE *p = popen(cmd.c_str(), "r");
    char line[512];
    while (p && std::fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        size_t colon = s.find(":\t");
        if (colon == std::string::npos)
            continue;
        size_t tab = s.find('\t', colon + 2);
        if (tab == std::string::npos)
            continue;
        std::string text = s.substr(tab + 1);
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text = text.substr(0, hash);
        out.push_back(collapse(text));
    }
    if (p)
        pclose(p);
    std::remove(path.c_str());
    return out;
}

std::string disassemble_joined(const std::vector<uint8_t> &bytes)
{
    std::string joined;
    for (const std::string &s : disassemble(bytes))
        joined += (joined.empty() ? "" : "; ") + s;
    return joined;
}
