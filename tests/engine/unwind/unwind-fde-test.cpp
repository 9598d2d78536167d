// Frame descriptions of separately compiled code over hand-written byte tables: the summary and
// clauses of both passes, the `this` location, the common entry's personality forms and program
// end, and truncated or malformed entries refused without a read past their buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/unwind/unwind-fde.h"
#include "support/child-process.h"
#include "vm/tables/jit-info.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes seven bits at a time, lowest first, with the top bit set while more follow: 0x80 becomes
// 80 01. The loop tests at its end so that 0 still yields one byte.
void put_uleb(Bytes &b, uint32_t v)
{
    do {
        uint8_t byte = v & 0x7f;
        v >>= 7;
        b.push_back(v ? byte | 0x80 : byte);
    } while (v);
}

void put_u32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

// The fields are in the order they are written. The first three are offsets and a length in the
// code; type_info is a plain word that the decoder reports by address.
struct CallSite {
    uint32_t start, size, landing_pad, type_info;
};

// The defaults describe valid data with no `this` location and no call sites, so a case needs to
// set only the field it is about.
struct Lsda {
    uint32_t magic = 0x564fef4e;
    uint32_t version = 1;
    Bytes this_location = {0xff};  // omitted
    std::vector<CallSite> sites;
};

// The language-specific data, for a description whose data starts at offset 5 of a 4-aligned
// buffer: the padding before the call sites is counted from the buffer's start.
Bytes lsda_bytes(const Lsda &lsda)
{
    Bytes data;
    put_uleb(data, lsda.magic);
    put_uleb(data, lsda.version);
    data.insert(data.end(), lsda.this_location.begin(), lsda.this_location.end());
    put_uleb(data, uint32_t(lsda.sites.size()));
    // Aligns the call-site words. With the location omitted the data so far is 5 + 1 + 1 + 1 = 8
    // bytes, and 5 + 8 = 13 takes three filler bytes to reach 16. With a 4-byte location the
    // position is already 16 and nothing is added.
    while ((5 + data.size()) % 4)
        data.push_back(0xee);
    for (const CallSite &s : lsda.sites)
        for (uint32_t w : {s.start, s.size, s.landing_pad, s.type_info})
            put_u32(data, w);
    return data;
}

// The flag byte and the 4-byte length make up the five bytes that lsda_bytes counts ahead of its
// data. The length is taken from `data`, so cut data still gets a length that matches it.
Bytes fde_with_data(const Bytes &data, const Bytes &program)
{
    Bytes out {1};
    put_u32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), program.begin(), program.end());
    return out;
}

// A null `lsda` gives the short form: a flag of 0 with the program right behind it and no length.
Bytes fde_bytes(const Lsda *lsda, const Bytes &program)
{
    if (lsda)
        return fde_with_data(lsda_bytes(*lsda), program);
    Bytes out {0};
    out.insert(out.end(), program.begin(), program.end());
    return out;
}

// Code alignment 1, data alignment -8, return address column 16, no personality; CFA = rsp + 8
// and the return address at CFA - 8; the 0 ends the program.
const Bytes kCie = {0x01, 0x78, 0x10, 0xff, 0x0c, 0x07, 0x08, 0x90, 0x01, 0x00};
// The program part of kCie without its closing 0, which the decoder does not copy to the output.
const Bytes kCieProgram = {0x0c, 0x07, 0x08, 0x90, 0x01};
// push rbp at 1, then rbp is the CFA register.
const Bytes kFdeProgram = {0x41, 0x0e, 0x10, 0x86, 0x02, 0x43, 0x0d, 0x06};

struct Decoded {
    bool ok = false;
    VornLlvmFdeSummary summary {};
    std::vector<VornJitExceptionClause> clauses;
    // These point into the description's own buffer and may be read only while the caller keeps
    // that buffer alive.
    std::vector<const uint8_t *> type_info;
    Bytes program;
};

// Both passes, as the module reader makes them.
Decoded decode(const Bytes &fde, const Bytes &cie, const uint8_t *code)
{
    Decoded d;
    // The padding was computed from the buffer's start, so the call-site words are aligned only if
    // the buffer is too.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fde.data()) % 4, 0u);
    // The first pass has no output arrays and only reports the counts. A refused entry ends here,
    // with empty vectors.
    d.ok = vorn_unwind_decode_llvm_vorn_fde(fde.data(), uint32_t(fde.size()), cie.data(), uint32_t(cie.size()), code,
                                            &d.summary, nullptr, nullptr, nullptr);
    if (!d.ok)
        return d;
    // The second pass writes through raw pointers, so the arrays get exactly the sizes the first
    // pass reported.
    d.clauses.resize(d.summary.ex_info_len);
    d.type_info.resize(d.summary.ex_info_len);
    d.program.resize(d.summary.unw_info_len);
    // A separate summary, so that the checks below show both passes agreeing on the counts; a
    // larger count in the second would mean writes past the arrays.
    VornLlvmFdeSummary again {};
    EXPECT_TRUE(vorn_unwind_decode_llvm_vorn_fde(fde.data(), uint32_t(fde.size()), cie.data(), uint32_t(cie.size()),
                                                 code, &again, d.clauses.data(), d.type_info.data(),
                                                 d.program.data()));
    EXPECT_EQ(again.unw_info_len, d.summary.unw_info_len);
    EXPECT_EQ(again.ex_info_len, d.summary.ex_info_len);
    return d;
}

Bytes concat(const Bytes &a, const Bytes &b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The tests use only its address, as the base for clause pointers; its size covers the offsets in
// the call sites below.
uint8_t code_block[0x200];

TEST(UnwindFde, WithoutLanguageDataTheProgramIsTheCommonOneThenTheFrames)
{
    Decoded d = decode(fde_bytes(nullptr, kFdeProgram), kCie, code_block);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.summary.ex_info_len, 0);
    // Register and offset are both -1 when the description has no language data and so no `this`
    // location.
    EXPECT_EQ(d.summary.this_reg, -1);
    EXPECT_EQ(d.summary.this_offset, -1);
    EXPECT_EQ(d.program, concat(kCieProgram, kFdeProgram));
}

TEST(UnwindFde, CallSitesBecomeClausesOverTheCode)
{
    Lsda lsda;
    // The second site, for example, must become a try range from 0x40 to 0x48 with its handler at
    // 0x90.
    lsda.sites = {{0x10, 0x20, 0x80, 7}, {0x40, 0x08, 0x90, 3}};
    // Kept in a variable because the type_info pointers checked below refer to this buffer.
    Bytes fde = fde_bytes(&lsda, kFdeProgram);
    Decoded d = decode(fde, kCie, code_block);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.summary.ex_info_len, 2);
    for (int i = 0; i < 2; i++) {
        const CallSite &s = lsda.sites[i];
        EXPECT_EQ(d.clauses[i].try_start, code_block + s.start) << i;
        EXPECT_EQ(d.clauses[i].try_end, code_block + s.start + s.size) << i;
        EXPECT_EQ(d.clauses[i].handler_start, code_block + s.landing_pad) << i;
        // The whole word must lie inside the description before it is read; the ASSERTs stop the
        // test ahead of the memcpy otherwise.
        ASSERT_GE(d.type_info[i], fde.data());
        ASSERT_LE(d.type_info[i] + 4, fde.data() + fde.size());
        uint32_t word;
        memcpy(&word, d.type_info[i], 4);
        EXPECT_EQ(word, s.type_info) << i;
    }
    EXPECT_EQ(d.program, concat(kCieProgram, kFdeProgram));
}

TEST(UnwindFde, ThisLocationIsReadInHardwareNumbering)
{
    // DWARF and the hardware number the low registers differently: rdi is 5 in one and 7 in the
    // other, while r12 is 12 in both. The offset is signed LEB128, so 0x70 has its sign bit set
    // and means 0x70 - 0x80 = -16.
    struct Case {
        uint8_t dwarf_reg;
        uint8_t offset_sleb;
        int32_t hw_reg, offset;
    } cases[] = {
        {5, 0x10, 7, 16},     // rdi
        {6, 0x70, 5, -16},    // rbp
        {7, 0x00, 4, 0},      // rsp
        {12, 0x08, 12, 8},    // r12
    };
    for (const Case &c : cases) {
        Lsda lsda;
        // A location is the form byte 0x03, the bregx operation 0x92, a register and an offset.
        lsda.this_location = {0x03, 0x92, c.dwarf_reg, c.offset_sleb};
        lsda.sites = {{0, 4, 8, 0}};
        // With no frame program of its own, the result must be the common entry's program alone.
        Decoded d = decode(fde_bytes(&lsda, {}), kCie, code_block);
        ASSERT_TRUE(d.ok) << int(c.dwarf_reg);
        EXPECT_EQ(d.summary.this_reg, c.hw_reg) << int(c.dwarf_reg);
        EXPECT_EQ(d.summary.this_offset, c.offset) << int(c.dwarf_reg);
        EXPECT_EQ(d.program, kCieProgram);
    }
}

TEST(UnwindFde, CommonEntryPersonalityFormsAndProgramEnd)
{
    // The alignment and return-column bytes are the same for each case, which therefore starts at
    // the personality byte.
    Bytes header = {0x01, 0x78, 0x10};
    // A 0 ends the program only where an operation is expected. In 0x0e 0x00 it is an operand, and
    // the four operand bytes of 0x04 hold zeros as well. In the truncated operand, 0x87 has its
    // top bit set and promises a byte that is not there.
    struct Case {
        const char *what;
        Bytes after_header;
        bool ok;
        Bytes program;
    } cases[] = {
        {"4-byte personality", {0x9b, 1, 2, 3, 4, 0x0c, 0x07, 0x08, 0x00}, true, {0x0c, 0x07, 0x08}},
        {"8-byte personality", {0x0c, 1, 2, 3, 4, 5, 6, 7, 8, 0x0c, 0x07, 0x08, 0x00}, true, {0x0c, 0x07, 0x08}},
        {"an operand of 0 does not end the program", {0xff, 0x0e, 0x00, 0x90, 0x01, 0x00}, true, {0x0e, 0x00, 0x90, 0x01}},
        {"every skipped form", {0xff, 0x42, 0x04, 0, 0, 1, 0, 0x0d, 0x06, 0x11, 0x10, 0x7f, 0x00},
         true, {0x42, 0x04, 0, 0, 1, 0, 0x0d, 0x06, 0x11, 0x10, 0x7f}},
        {"the entry's end ends the program", {0xff, 0x0c, 0x07, 0x08}, true, {0x0c, 0x07, 0x08}},
        {"unknown personality form", {0x03, 1, 2, 3, 4, 0x00}, false, {}},
        {"operation a common program never holds", {0xff, 0x2f, 0x00}, false, {}},
        {"remember state in a common program", {0xff, 0x0a, 0x00}, false, {}},
        {"truncated personality", {0x9b, 1, 2}, false, {}},
        {"truncated operand", {0xff, 0x0c, 0x87}, false, {}},
    };
    for (const Case &c : cases) {
        // The description is a single 0 byte, so the common entry alone decides the outcome.
        Decoded d = decode(fde_bytes(nullptr, {}), concat(header, c.after_header), code_block);
        EXPECT_EQ(d.ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(d.program, c.program) << c.what;
        }
    }
}

TEST(UnwindFde, MalformedEntriesAreRefused)
{
    // Each case spoils one field of an otherwise valid entry. The first three do it in the common
    // entry and keep the default data: 0x7c is -4 where 0x78 is -8. The others keep kCie and
    // change the version or the `this` location, where register 17 is one past the return column
    // 16.
    struct Case {
        const char *what;
        Bytes cie;
        Lsda lsda;
    } cases[] = {
        {"code alignment 2", {0x02, 0x78, 0x10, 0xff, 0x00}, {}},
        {"data alignment -4", {0x01, 0x7c, 0x10, 0xff, 0x00}, {}},
        {"return address column 15", {0x01, 0x78, 0x0f, 0xff, 0x00}, {}},
        {"version 2", kCie, {0x564fef4e, 2, {0xff}, {}}},
        {"this encoding 1", kCie, {0x564fef4e, 1, {0x01, 0x92, 5, 0}, {}}},
        {"this without bregx", kCie, {0x564fef4e, 1, {0x03, 0x90, 5, 0}, {}}},
        {"this register beyond the pc", kCie, {0x564fef4e, 1, {0x03, 0x92, 17, 0}, {}}},
    };
    for (const Case &c : cases) {
        Decoded d = decode(fde_bytes(&c.lsda, kFdeProgram), c.cie, code_block);
        EXPECT_FALSE(d.ok) << c.what;
    }
}

// Every prefix of a valid description, of its data (with the length saying so) and of its common
// entry is refused, each prefix copied into a buffer of exactly its size.
TEST(UnwindFde, TruncatedEntriesNeverReadPastTheirBuffer)
{
    Lsda lsda;
    lsda.this_location = {0x03, 0x92, 5, 0x10};
    lsda.sites = {{0x10, 0x20, 0x80, 7}, {0x40, 0x08, 0x90, 3}};
    // The frame program is left empty on purpose: a cut that removed only program bytes could
    // still leave a valid description.
    Bytes fde = fde_bytes(&lsda, {});
    for (size_t n = 0; n < fde.size(); n++) {
        Bytes prefix(fde.begin(), fde.begin() + n);
        // With no spare capacity, a read one byte too far leaves the allocation, where a memory
        // checker can see it.
        prefix.shrink_to_fit();
        EXPECT_FALSE(decode(prefix, kCie, code_block).ok) << "description of " << n << " bytes";
    }
    Bytes data = lsda_bytes(lsda);
    for (size_t n = 0; n < data.size(); n++) {
        // The length agrees with the cut data here, unlike in the loop above, so the refusal has
        // to come from parsing the data itself.
        Bytes cut = fde_with_data(Bytes(data.begin(), data.begin() + n), {});
        cut.shrink_to_fit();
        EXPECT_FALSE(decode(cut, kCie, code_block).ok) << "data of " << n << " bytes";
    }
    // Only cuts inside the four bytes up to the personality are tried. Past them the end of the
    // entry may also be the proper end of the program.
    for (size_t n = 0; n < 4; n++) {
        Bytes prefix(kCie.begin(), kCie.begin() + n);
        prefix.shrink_to_fit();
        EXPECT_FALSE(decode(fde_bytes(nullptr, kFdeProgram), prefix, code_block).ok) << "common entry of " << n;
    }
    // A call-site count beyond the bytes that follow is refused, not read.
    Lsda many;
    many.sites = {{0, 4, 8, 0}};
    Bytes big = fde_bytes(&many, {});
    // Index 12 is the call-site count, behind the flag, length, magic, version and location bytes.
    // It now claims 127 sites, or 2032 bytes, while the data holds 16.
    big[1 + 4 + 5 + 1 + 1] = 0x7f;
    EXPECT_FALSE(decode(big, kCie, code_block).ok);
}

TEST(UnwindFde, WrongMagicOrMissingLandingPadIsAFatalAssertion)
{
    struct Case {
        const char *what;
        Lsda lsda;
        const char *assertion;
    } cases[] = {
        {"magic", {0x564fef4f, 1, {0xff}, {}}, "vorn_magic == 0x564fef4e"},
        {"landing pad", {0x564fef4e, 1, {0xff}, {{0, 4, 0, 0}}}, "landing_pad"},
    };
    for (const Case &c : cases) {
        // A failed assertion ends the process, so the decoder runs in a child and the test looks
        // at how that child ended.
        child::End end = child::run([&] {
            Bytes fde = fde_bytes(&c.lsda, kFdeProgram);
            VornLlvmFdeSummary summary;
            // Exit code 0 means decoded and 1 means refused. Either shows that the decoder
            // returned, which is why both are ruled out below.
            return vorn_unwind_decode_llvm_vorn_fde(fde.data(), uint32_t(fde.size()), kCie.data(),
                                                    uint32_t(kCie.size()), code_block, &summary, nullptr, nullptr,
                                                    nullptr) ? 0 : 1;
        }, 30);
        EXPECT_NE(child::exit_code(end), 0) << c.what;
        EXPECT_NE(child::exit_code(end), 1) << c.what;
        // The output must name the expected condition, so a child that died for another reason
        // does not pass.
        EXPECT_TRUE(child::has(end.output, c.assertion)) << c.what << "\n" << end.output;
    }
}

} // namespace
