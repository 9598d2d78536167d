// Line records of compiled methods: a unit with debug information opens each block at its native
// offset and records every instruction at the offset it starts at, across growth of the code
// buffer; the line table keeps IL addresses up to and including the end of the body, the first
// entry sets the prologue end, and a unit without debug information records nothing. Also the
// decoder of precompiled debug blobs: compact integers, locations by mode, and rejection of
// truncated or malformed blobs.
#include <gtest/gtest.h>

#include <vector>

#include "eglib/glib.h"
#include "jit/amd64/amd64-block-unit.h"
#include "jit/codegen/jit-debug-info.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-signature.h"

namespace {

// A block unit with an opened debug state over a 16-byte IL body.
struct LineUnit : amd64_test::BlockUnit {
    uint8_t il[16] = {};
    VornMethodHeader header{};

    explicit LineUnit(int code_size, bool with_debug_info = true) : BlockUnit(code_size)
    {
        header.code = il;
        header.code_size = sizeof il;
        cfg->method_header = &header;
        if (!with_debug_info)
            return;
        auto *state = g_new0(VornJitDebugState, 1);
        state->record = g_new0(VornDebugMethodJitInfo, 1);
        state->lines = vorneg_g_array_new(false, true, sizeof(VornDebugLineNumberEntry));
        cfg->debug_info = state;
    }
    ~LineUnit() { cfg->method_header = nullptr; } // the header is this record's, not the heap's

    VornJitDebugState *state() { return static_cast<VornJitDebugState *>(cfg->debug_info); }
    std::vector<VornDebugLineNumberEntry> lines()
    {
        GArray *a = state()->lines;
        auto *first = reinterpret_cast<VornDebugLineNumberEntry *>(a->data);
        return {first, first + a->len};
    }
};

TEST(Amd64LineRecords, LineRecordsAndBufferGrowth)
{
    LineUnit b(64);
    VornBasicBlock *target = b.block();
    target->native_offset = 1;
    b.cfg->code_length = 40;
    VornBasicBlock *bb = b.block();
    bb->cil_code = b.il + 2;
    for (int i = 0; i < 10; i++) {
        VornInst *br = b.add(bb, OP_BR);
        br->inst_target_bb = target;
        br->cil_code = b.il + i;
    }
    b.emit(bb);
    EXPECT_GE(b.cfg->code_size, b.cfg->code_length + 16);
    EXPECT_GT(b.cfg->stat_code_reallocs, 0u);
    std::vector<VornDebugLineNumberEntry> lines = b.lines();
    ASSERT_EQ(lines.size(), 11u); // the block's start, then each instruction
    EXPECT_EQ(lines[0].il_offset, 2);
    EXPECT_EQ(lines[0].native_offset, 40);
    EXPECT_EQ(lines[1].il_offset, 0);
    EXPECT_EQ(lines[1].native_offset, 40);
    EXPECT_EQ(lines[2].il_offset, 1);
    EXPECT_EQ(lines[2].native_offset, 42); // after one short jump
    EXPECT_EQ(b.state()->record->prologue_end, 40u);
    EXPECT_EQ(b.state()->has_lines, 1);
}

TEST(Amd64LineRecords, TableKeepsAddressesWithinTheBody)
{
    struct Case {
        int il_offset; // -1: no IL address
        bool kept;
    };
    const Case cases[] = {{0, true}, {15, true}, {16, true}, {17, false}, {-1, false}};
    for (const Case &c : cases) {
        LineUnit b(256);
        VornInst ins{};
        ins.cil_code = c.il_offset < 0 ? nullptr : b.il + c.il_offset;
        vorn_debug_record_line_number(b.cfg, &ins, 30);
        vorn_debug_record_line_number(b.cfg, &ins, 35);
        SCOPED_TRACE(c.il_offset);
        ASSERT_EQ(b.lines().size(), c.kept ? 2u : 0u);
        EXPECT_EQ(b.state()->record->prologue_end, c.kept ? 30u : 0u) << "only the first entry sets it";
        if (c.kept) {
            EXPECT_EQ(b.lines()[1].il_offset, c.il_offset);
        }
    }
}

TEST(Amd64LineRecords, NoLineRecordsWithoutDebugInformation)
{
    LineUnit b(256, false);
    VornBasicBlock *target = b.block();
    target->native_offset = 1;
    b.cfg->code_length = 8;
    VornBasicBlock *bb = b.block();
    bb->cil_code = b.il;
    for (int i = 0; i < 3; i++) {
        VornInst *br = b.add(bb, OP_BR);
        br->inst_target_bb = target;
        br->cil_code = b.il + i;
    }
    b.emit(bb);
    EXPECT_GT(b.cfg->code_length, 8);
    EXPECT_EQ(b.cfg->debug_info, nullptr);
    vorn_debug_open_method(b.cfg); // nothing to open without the state
    vorn_debug_close_method(b.cfg);
    EXPECT_EQ(b.cfg->debug_info, nullptr);
}

TEST(Amd64LineRecords, UnitDestructionFreesAnUnclosedState)
{
    // A compilation that fails before closing leaves its state to the unit's destruction, which
    // frees it (the sanitizer build checks nothing leaks).
    LineUnit b(64);
    VornInst ins{};
    ins.cil_code = b.il;
    vorn_debug_record_line_number(b.cfg, &ins, 4);
    vorn_debug_free_method(b.cfg);
    EXPECT_EQ(b.cfg->debug_info, nullptr);
}

TEST(DebugBlob, CompactIntegers)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    const Case cases[] = {
        {{0x7F}, 127},
        {{0x80, 0x80}, 128},
        {{0xBF, 0xFF}, 16383},
        {{0xC0, 0x00, 0x40, 0x00}, 16384},
        {{0xD0, 0x00, 0x00, 0x05}, (1 << 28) + 5},
        {{0xE0, 0x00, 0x00, 0x01}, 1}, // bit 0x20 is ignored
        {{0xFF, 0x30, 0x00, 0x00, 0x00}, 0x30000000},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
    };
    for (const Case &c : cases) {
        VornDebugBlobCursor cursor{c.bytes.data(), c.bytes.data() + c.bytes.size(), false};
        int32_t value = 0;
        ASSERT_TRUE(vorn_debug_decode_value(&cursor, &value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cursor.p, c.bytes.data() + c.bytes.size()) << "the whole form is consumed";
        // One byte fewer is a truncation, never an over-read.
        VornDebugBlobCursor cut{c.bytes.data(), c.bytes.data() + c.bytes.size() - 1, false};
        EXPECT_FALSE(vorn_debug_decode_value(&cut, &value));
        EXPECT_TRUE(cut.bad);
    }
}

TEST(DebugBlob, LocationsReadAnOffsetOnlyWhereTheModeHasOne)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        uint32_t index;
        int32_t offset;
        size_t consumed;
    };
    const Case cases[] = {
        {{0xFF, 0x30, 0, 0, 0, 0x05}, true, 0x30000000, 0, 5},           // dead: no offset
        {{0xFF, 0x10, 0, 0, 2, 0x10}, true, 0x10000002, 16, 6},          // register + offset
        {{0x03}, true, 3, 0, 1},                                          // register 3
        {{0xFF, 0x60, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8}, true, 0x60000005, -8, 10},
        {{0xFF, 0x20, 0, 0, 0}, false, 0, 0, 0},                          // two registers
        {{0xFF, 0x70, 0, 0, 0}, false, 0, 0, 0},                          // no such mode
        {{0xFF, 0x10, 0, 0, 2}, false, 0, 0, 0},                          // offset missing
    };
    for (const Case &c : cases) {
        VornDebugBlobCursor cursor{c.bytes.data(), c.bytes.data() + c.bytes.size(), false};
        VornDebugVarInfo location{};
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        ASSERT_EQ(deserialize_variable(&location, &cursor), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(location.index, c.index);
        EXPECT_EQ(location.offset, c.offset);
        EXPECT_EQ((size_t)(cursor.p - c.bytes.data()), c.consumed);
    }
}

// A method record with a signature of the given shape, for decoding blobs against.
struct BlobMethod {
    VornMethod method{};
    VornMethodSignature *sig;

    BlobMethod(uint16_t params, bool hasthis)
    {
        sig = static_cast<VornMethodSignature *>(vorneg_malloc0(sizeof(VornMethodSignature) + 8 * params));
        sig->param_count = params;
        sig->hasthis = hasthis;
        method.signature = sig;
    }
    ~BlobMethod() { vorneg_g_free(sig); }
};

bool decode(BlobMethod &m, const std::vector<uint8_t> &blob, VornDebugMethodJitInfo **out)
{
    *out = g_new0(VornDebugMethodJitInfo, 1);
    return vorn_debug_decode_aot_blob(&m.method, *out, blob.data(), (uint32_t)blob.size());
}

TEST(DebugBlob, WholeBlobWithVariablesAndBackwardLines)
{
    BlobMethod m(1, true);
    // epilogue 40, prologue 4, code 48, variables: 1 local; param in register 6, this dead,
    // local at rbp-16, no gsharedvt; 3 lines: (0,4) (10,12) then IL back to 2 (delta -8) at 20.
    const std::vector<uint8_t> blob = {40, 4, 48, 1, 1, 6, 0xFF, 0x30, 0, 0, 0, 0xFF, 0x10, 0, 0, 5,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0, 3, 0, 4, 10, 8,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 8};
    VornDebugMethodJitInfo *info;
    ASSERT_TRUE(decode(m, blob, &info));
    EXPECT_EQ(info->epilogue_begin, 40u);
    EXPECT_EQ(info->prologue_end, 4u);
    EXPECT_EQ(info->code_size, 48u);
    ASSERT_EQ(info->num_params, 1u);
    EXPECT_EQ(info->params[0].index, 6u);
    ASSERT_NE(info->this_var, nullptr);
    EXPECT_EQ(info->this_var->index, 0x30000000u);
    ASSERT_EQ(info->num_locals, 1u);
    EXPECT_EQ(info->locals[0].offset, -16);
    ASSERT_EQ(info->num_line_numbers, 3u);
    EXPECT_EQ(info->line_numbers[1].il_offset, 10);
    EXPECT_EQ(info->line_numbers[1].native_offset, 12);
    EXPECT_EQ(info->line_numbers[2].il_offset, 2);
    EXPECT_EQ(info->line_numbers[2].native_offset, 20);
    vorn_debug_free_method_jit_info(info);
}

TEST(DebugBlob, MalformedBlobsAreRejected)
{
    BlobMethod m(0, false);
    const std::vector<uint8_t> good = {0, 2, 10, 0, 2, 0, 2, 4, 3};
    VornDebugMethodJitInfo *info;
    ASSERT_TRUE(decode(m, good, &info));
    EXPECT_EQ(info->num_line_numbers, 2u);
    vorn_debug_free_method_jit_info(info);
    // Every proper prefix is a truncation.
    for (size_t len = 0; len < good.size(); ++len) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + (long)len);
        EXPECT_FALSE(decode(m, cut, &info)) << len;
        vorn_debug_free_method_jit_info(info);
    }
    const std::vector<std::vector<uint8_t>> bad = {
        {0, 2, 10, 0, 0xBF, 0xFF, 0, 0},                  // 16383 lines in 2 bytes
        {0, 2, 10, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},      // a negative count
        {0, 2, 10, 1, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0},   // a huge local count
        {0, 2, 10, 1, 1, 0xFF, 0x20, 0, 0, 0, 0, 0},       // a local in two registers
    };
    for (const std::vector<uint8_t> &blob : bad) {
        EXPECT_FALSE(decode(m, blob, &info)) << testing::PrintToString(blob);
        vorn_debug_free_method_jit_info(info);
    }
}

TEST(DebugBlob, NoBreakpointWhileTheTableIsAbsent)
{
    VornMethod method{};
    EXPECT_EQ(vorn_debugger_method_has_breakpoint(&method), 0);
}

} // namespace
