// The native debugger records a debugger reads through the exported descriptor: methods compiled
// into one code chunk share one region record, a method without debug information ends with an
// empty line table, an unwind list is cut before the epilogue operation, and both exported
// symbols are in the `vorn` executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/global-codeman.h"
#include "engine/native-debugger-records.h"
#include "engine/tramp-info.h"
#include "engine/unwind.h"
#include "trace-engine.h"
#include "vm/objects/runtime-invoke.h"

namespace {

uint32_t be32_at(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

template <typename T>
T native_at(const uint8_t *p)
{
    T value;
    memcpy(&value, p, sizeof value);
    return value;
}

// A method or trampoline record, decoded.
struct CodeRecord {
    uint64_t code;
    uint32_t id, region;
    uint32_t size;
    std::vector<uint32_t> unwind;  // four values per operation
    std::string name;
    const uint8_t *rest;
    const uint8_t *end;
};

CodeRecord decode_code_record(const VornJitDebugEntry *entry)
{
    const uint8_t *p = entry->addr;
    CodeRecord r{native_at<uint64_t>(p), native_at<uint32_t>(p + 8), native_at<uint32_t>(p + 12),
                 native_at<uint32_t>(p + 16), {}, {}, nullptr, entry->addr + entry->size};
    p += 24;
    EXPECT_EQ(*p, 16);  // the return-address column
    uint32_t ops = be32_at(p + 1);
    p += 5;
    for (uint32_t i = 0; i < 4 * ops; i++, p += 4)
        r.unwind.push_back(be32_at(p));
    uint32_t length = be32_at(p);
    r.name.assign(reinterpret_cast<const char *>(p + 4), length);
    r.rest = p + 4 + length;
    return r;
}

std::vector<const VornJitDebugEntry *> entries_of(uint32_t type)
{
    std::vector<const VornJitDebugEntry *> found;
    for (const VornJitDebugEntry *e = __vorn_jit_debug_descriptor.all_entries; e; e = e->next)
        if (e->type == type)
            found.push_back(e);
    return found;
}

const VornJitDebugEntry *method_entry(const std::string &name)
{
    for (const VornJitDebugEntry *e : entries_of(VORN_JIT_DEBUG_METHOD))
        if (decode_code_record(e).name == name)
            return e;
    return nullptr;
}

void compile(VornMethod *method)
{
    VornError error;
    error_init(&error);
    vorn_runtime_invoke_checked(method, nullptr, nullptr, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST(NativeDebuggerRecords, MethodsOfOneChunkShareOneRegion)
{
    trace_test::fixture_image();
    ASSERT_TRUE(vorn_lldb_enabled());
    EXPECT_EQ(__vorn_jit_debug_descriptor.version, 0x00010000u);
    compile(trace_test::fixture_method("Alpha", "Widget", "Five", 0));
    compile(trace_test::fixture_method("Alpha", "Widget", "Long", 0));
    const VornJitDebugEntry *five = method_entry("Alpha.Widget:Five ()");
    const VornJitDebugEntry *wide = method_entry("Alpha.Widget:Long ()");
    ASSERT_TRUE(five && wide);
    CodeRecord a = decode_code_record(five), b = decode_code_record(wide);
    EXPECT_EQ(a.region, b.region);
    EXPECT_NE(a.id, b.id);
    EXPECT_GT(a.size, 0u);
    int regions = 0;
    for (const VornJitDebugEntry *e : entries_of(VORN_JIT_DEBUG_CODE_REGION)) {
        ASSERT_EQ(e->size, 48u);
        EXPECT_EQ(memcmp(e->addr, "VORN_JIT_OBJECT_FILE\0\0\0\0", 24), 0);
        if (native_at<uint32_t>(e->addr + 44) != a.region)
            continue;
        regions++;
        uint64_t start = native_at<uint64_t>(e->addr + 32);
        uint32_t size = native_at<uint32_t>(e->addr + 40);
        EXPECT_GE(a.code, start);
        EXPECT_LE(a.code + a.size, start + size);
    }
    EXPECT_EQ(regions, 1);
    // No debug information: the line table is two zero counts, and the record ends there.
    ASSERT_EQ(a.end - a.rest, 8);
    EXPECT_EQ(be32_at(a.rest), 0u);
    EXPECT_EQ(be32_at(a.rest + 4), 0u);
    // The descriptor names the last record published.
    EXPECT_NE(__vorn_jit_debug_descriptor.entry, nullptr);
    EXPECT_EQ(__vorn_jit_debug_descriptor.addr, __vorn_jit_debug_descriptor.entry->addr);
}

TEST(NativeDebuggerRecords, UnwindListIsCutBeforeTheEpilogueOperation)
{
    trace_test::fixture_image();
    auto *code = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    ASSERT_NE(code, nullptr);
    VornUnwindOp ops[3] = {{DW_CFA_def_cfa, VORN_AMD64_RSP, 8, 0},
                           {DW_CFA_vorn_advance_loc_to_epilogue, 0, 0, 4},
                           {DW_CFA_offset, VORN_AMD64_RBP, -16, 6}};
    GSList *list = nullptr;
    for (int i = 2; i >= 0; i--)
        list = vorneg_g_slist_prepend(list, &ops[i]);
    VornTrampInfo info{};
    info.code = code;
    info.code_size = 16;
    info.name = const_cast<char *>("unwind_cut_test");
    info.unwind_ops = list;
    vorn_lldb_save_trampoline_info(&info);
    vorneg_g_slist_free(list);
    std::vector<const VornJitDebugEntry *> trampolines = entries_of(VORN_JIT_DEBUG_TRAMPOLINE);
    ASSERT_FALSE(trampolines.empty());
    CodeRecord r = decode_code_record(trampolines.back());
    EXPECT_EQ(r.name, "unwind_cut_test");
    EXPECT_EQ(r.code, reinterpret_cast<uint64_t>(code));
    EXPECT_EQ(r.unwind, (std::vector<uint32_t>{DW_CFA_def_cfa, 0, static_cast<uint32_t>(vorn_hw_reg_to_dwarf_reg(VORN_AMD64_RSP)), 8}));
    EXPECT_EQ(r.rest, r.end);
}

#ifdef VORN_EXE
TEST(NativeDebuggerRecords, VornExportsTheDescriptorAndTheRegisterFunction)
{
    std::string command = std::string("nm ") + VORN_EXE + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    EXPECT_NE(out.find(" D __vorn_jit_debug_descriptor\n"), std::string::npos);
    EXPECT_NE(out.find(" T __vorn_jit_debug_register_code\n"), std::string::npos);
}
#endif

}  // namespace
