// Vector code on a processor without SSE4.1 and SSE4.2: every Vector128`1 and Vector`1 member of
// every element type (class Imp.SimdMembers of tests/jit/il/simd-member-calls.il) compiles to code
// whose instructions the system disassembler decodes as SSE2, with SSE3 and SSSE3 instructions
// only where those flags remain set. Each method must also show its expanded additions, so the
// check never passes on code that only calls the managed bodies. A Vector256 accumulation loop
// loads with scaled-index operands and adds in place.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../amd64int/objdump-listing.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-cfg.h"
#include "utils/os/vorn-hwcap.h"

using namespace import_test;

namespace {

struct JitImportSimdSse2 : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// The SSE3 to SSE4.2 processor flags forced for one scope.
struct Features {
    int32_t old3 = vorn_hwcap_x86_has_sse3, old_s3 = vorn_hwcap_x86_has_ssse3;
    int32_t old41 = vorn_hwcap_x86_has_sse41, old42 = vorn_hwcap_x86_has_sse42;
    explicit Features(bool sse3_ssse3)
    {
        vorn_hwcap_x86_has_sse3 = sse3_ssse3 && old3;
        vorn_hwcap_x86_has_ssse3 = sse3_ssse3 && old_s3;
        vorn_hwcap_x86_has_sse41 = vorn_hwcap_x86_has_sse42 = 0;
    }
    ~Features()
    {
        vorn_hwcap_x86_has_sse3 = old3;
        vorn_hwcap_x86_has_ssse3 = old_s3;
        vorn_hwcap_x86_has_sse41 = old41;
        vorn_hwcap_x86_has_sse42 = old42;
    }
};

// Mnemonics SSE4.1 and SSE4.2 add (register and memory forms alike).
const std::set<std::string> sse4_mnemonics = {
    "blendpd", "blendps", "blendvpd", "blendvps", "dppd", "dpps", "extractps", "insertps", "movntdqa",
    "mpsadbw", "packusdw", "pblendvb", "pblendw", "pcmpeqq", "pextrb", "pextrd", "pextrq", "phminposuw",
    "pinsrb", "pinsrd", "pinsrq", "pmaxsb", "pmaxsd", "pmaxud", "pmaxuw", "pminsb", "pminsd", "pminud",
    "pminuw", "pmovsxbd", "pmovsxbq", "pmovsxbw", "pmovsxdq", "pmovsxwd", "pmovsxwq", "pmovzxbd", "pmovzxbq",
    "pmovzxbw", "pmovzxdq", "pmovzxwd", "pmovzxwq", "pmuldq", "pmulld", "ptest", "roundpd", "roundps",
    "roundsd", "roundss", "pcmpgtq", "pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "crc32"};
// Mnemonics SSE3 and SSSE3 add.
const std::set<std::string> sse3_mnemonics = {
    "addsubpd", "addsubps", "haddpd", "haddps", "hsubpd", "hsubps", "lddqu", "movddup", "movshdup",
    "movsldup", "pabsb", "pabsd", "pabsw", "palignr", "phaddd", "phaddsw", "phaddw", "phsubd", "phsubsw",
    "phsubw", "pmaddubsw", "pmulhrsw", "pshufb", "psignb", "psignd", "psignw"};

struct Element {
    const char *method;
    const char *addition;  // the packed add of op_Addition's expansion
};
const Element elements[] = {
    {"Members_int8", "paddb"},   {"Members_uint8", "paddb"},   {"Members_int16", "paddw"},
    {"Members_uint16", "paddw"}, {"Members_int32", "paddd"},   {"Members_uint32", "paddd"},
    {"Members_int64", "paddq"},  {"Members_uint64", "paddq"},  {"Members_float32", "addps"},
    {"Members_float64", "addpd"}, {"Members_nint", "paddq"},   {"Members_nuint", "paddq"},
};

std::string mnemonic(const std::string &text) { return text.substr(0, text.find(' ')); }

// The decoded instructions of the method's code under the flags in force.
std::vector<ObjdumpInstruction> decoded(const char *method)
{
    VornCfg *cfg = compile_native(fixture_method("SimdMembers", method));
    EXPECT_EQ(failure_text(cfg), "") << method;
    std::vector<uint8_t> bytes;
    if (cfg->exception_type == VORN_EXCEPTION_NONE)
        bytes.assign(cfg->native_code, cfg->native_code + cfg->code_length);
    destroy_native(cfg);
    return objdump_listing(bytes, std::string("simd-sse2-") + method);
}

TEST_F(JitImportSimdSse2, MembersDecodeAsSse2WithoutSse41)
{
    for (bool sse3_ssse3 : {true, false}) {
        Features features(sse3_ssse3);
        for (const Element &e : elements) {
            std::vector<ObjdumpInstruction> listing = decoded(e.method);
            if (listing.empty())
                GTEST_SKIP() << "the system disassembler did not run";
            int additions = 0;
            for (const ObjdumpInstruction &ins : listing) {
                std::string m = mnemonic(ins.text);
                additions += m == e.addition;
                EXPECT_EQ(sse4_mnemonics.count(m), 0u) << e.method << ": " << ins.text;
                EXPECT_NE(m[0], 'v') << e.method << ": " << ins.text;
                if (!sse3_ssse3) {
                    EXPECT_EQ(sse3_mnemonics.count(m), 0u) << e.method << ": " << ins.text;
                }
            }
            EXPECT_GE(additions, 2) << e.method << " (Vector128`1 and Vector`1 addition expanded)";
        }
    }
}

// The element address of a Vector256 load in a loop, base + i * 4, is the two halves' own
// scaled-index operand ([base + index*4] and [base + index*4 + 16]) with no shift or add left to
// compute it, and the loop adds into the accumulator's registers in place: no register copy
// between the first load and the loop's branch.
TEST_F(JitImportSimdSse2, Vector256LoopLoadsUseScaledIndexAddressing)
{
    if (!vorn_hwcap_x86_has_sse41 || !vorn_hwcap_x86_has_sse3)
        GTEST_SKIP() << "the Vector256 statics need SSE4.1";
    VornCfg *cfg = compile_native(fixture_method("Simd", "Vector256Loop"));
    ASSERT_EQ(failure_text(cfg), "");
    std::vector<uint8_t> bytes(cfg->native_code, cfg->native_code + cfg->code_length);
    destroy_native(cfg);
    std::vector<ObjdumpInstruction> listing = objdump_listing(bytes, "simd-loop-Vector256Loop");
    if (listing.empty())
        GTEST_SKIP() << "the system disassembler did not run";
    std::string all;
    for (const ObjdumpInstruction &ins : listing)
        all += ins.text + "\n";
    int scaled = 0, copies_in_loop = 0;
    bool in_loop = false;
    for (const ObjdumpInstruction &ins : listing) {
        std::string m = mnemonic(ins.text);
        bool scaled_load = m == "movups" && ins.text.find("*4") != std::string::npos;
        scaled += scaled_load;
        in_loop = (in_loop || scaled_load) && m != "jl";
        copies_in_loop += in_loop && m == "movaps";
        EXPECT_NE(m, "shl") << ins.text;
    }
    EXPECT_NE(all.find("*4]"), std::string::npos) << all;
    EXPECT_NE(all.find("*4+0x10]"), std::string::npos) << all;
    EXPECT_EQ(scaled, 2) << all;
    EXPECT_EQ(copies_in_loop, 0) << all;
}

} // namespace
