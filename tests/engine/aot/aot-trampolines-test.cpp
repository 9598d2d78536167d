// Trampolines from the core library's module, over a module record made here and installed as the
// core library's: each handed-out trampoline of a block is the next one with its GOT slots
// filled, the one past the block's last (or past the GOT's end) ends the process with its
// message, the interface dispatch table lists the equality items and the fail trampoline; named
// functions come from a library with their descriptions and fill their still empty GOT slots,
// specific trampolines enter the generic trampoline loaded by name, and unbox trampolines are
// looked up by method index. A string literal patch is read inside the blob only. Each case runs in
// a child process on the engine started as the host starts it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/aot/aot-module.h"
#include "engine/aot/aot-runtime.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/image/image.h"
#include "support/aot-writer/aot-encode.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/components.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

// Trampoline `i` of a block is expected at the block's start plus `i * 16`, so trampoline 2 starts
// at byte 32.
constexpr uint32_t TRAMP_SIZE = 16;
// One row for each trampoline kind, with room for eight trampolines. The cases hand out at most
// three from a row. The tests compare addresses in here and put no instructions in it, so the
// bytes stay zero.
alignas(16) uint8_t block_code[VORN_AOT_TRAMP_BLOCKS][8 * TRAMP_SIZE];

std::string fixture_dir()
{
    std::string fixture = AOT_FIXTURE;
    // Keeps what stands before the last slash, so `a/b/x.exe` gives `a/b`. Without a slash,
    // `rfind` returns `npos` and the whole string comes back.
    return fixture.substr(0, fixture.rfind('/'));
}

// A module whose block of the kind holds `count` trampolines, with GOT slots from `base` on in a
// GOT of `got_size` slots, installed as the core library's.
VornAotModule *install_core_module(int kind, uint32_t count, uint32_t base, uint32_t got_size)
{
    // Zeroed memory matters: the tables, names and library that a caller doesn't set read as null
    // or zero.
    auto *amodule = g_new0(VornAotModule, 1);
    // The mutex has to be ready before the module is published below, since from then on the
    // engine can reach it through the core library's image.
    vorn_os_mutex_init(&amodule->mutex);
    amodule->info.trampolines[kind] = block_code[kind];
    amodule->info.num_trampolines[kind] = count;
    // `count` and `got_size` are independent, so a caller can make either one the limit that is
    // reached first.
    amodule->info.trampoline_got_offset_base[kind] = base;
    amodule->info.trampoline_size[kind] = TRAMP_SIZE;
    amodule->info.got_size = got_size;
    amodule->got = g_new0(void *, got_size);
    // Published last with a release store, so that a thread which loads the pointer with acquire
    // also sees the fields filled above. The engine must have been started before, because
    // `vorn_defaults.corlib` is dereferenced here.
    __atomic_store_n(&vorn_defaults.corlib->aot_module, amodule, __ATOMIC_RELEASE);
    return amodule;
}

// Makes a recognisable pointer value out of a number. The tests compare such pointers but don't
// dereference them, so nothing needs to live at the address.
void *word(uintptr_t v) { return reinterpret_cast<void *>(v); }

TEST(AotTrampolineBlocks, TwoSlotTrampolinesUntilTheBlockOrTheGotEnds)
{
    struct Case {
        const char *what;
        int kind;
        uint32_t count, base, got_size;
        // How many calls succeed before the process ends: the smaller of `count` and the whole
        // slot pairs between `base` and `got_size`. With base 4 and 10 slots, three trampolines
        // use slots 4 to 9. With 8 slots only 4 to 7 exist, so the third has no pair and two are
        // handed out. Base 12 in a GOT of 8 leaves none.
        uint32_t handed_out;
    } cases[] = {
        {"static generic-context block", VORN_AOT_TRAMP_STATIC_RGCTX, 3, 4, 10, 3},
        {"gsharedvt argument block", VORN_AOT_TRAMP_GSHAREDVT_ARG, 2, 0, 4, 2},
        {"GOT shorter than the block", VORN_AOT_TRAMP_STATIC_RGCTX, 3, 4, 8, 2},
        {"GOT base past its end", VORN_AOT_TRAMP_GSHAREDVT_ARG, 3, 12, 8, 0},
    };
    for (const Case &c : cases) {
        // Each case needs its own process because the expected outcome is that the engine ends it.
        // The parent then judges the case by the output and the exit code.
        child::End end = child::run([&] {
            test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
            VornAotModule *amodule = install_core_module(c.kind, c.count, c.base, c.got_size);
            // There is no end condition on purpose: the loop stops when the engine ends the
            // process, or when a check returns 10 or 11.
            for (uint32_t i = 0;; i++) {
                // Both values change with `i`, for example 0x1001 and 0x2001 for the second
                // trampoline. A slot pair that was filled for an earlier one can't pass as the
                // current one.
                void *first = word(0x1000 + i), *second = word(0x2000 + i);
                void *code = c.kind == VORN_AOT_TRAMP_STATIC_RGCTX ? vorn_aot_get_static_rgctx_trampoline(first, second)
                                                                   : vorn_aot_get_gsharedvt_arg_trampoline(first, second);
                if (code != block_code[c.kind] + i * TRAMP_SIZE)
                    return 10;
                // Two slots belong to each trampoline, so with base 4 the third one (`i` = 2) owns
                // slots 8 and 9.
                void **slots = amodule->got + c.base + 2 * i;
                if (slots[0] != first || slots[1] != second)
                    return 11;
                // Printed after both checks, so a line in the output means that this trampoline
                // had the right address and slots. The number counts from one.
                fprintf(stderr, "handed out %u\n", i + 1);
            }
        }, 60);
        // The newline is part of the search text, so that "handed out 1" doesn't match a longer
        // number such as 10.
        std::string last = "handed out " + std::to_string(c.handed_out) + "\n";
        // With nothing handed out there is no line to look for, because the first one printed says
        // 1.
        if (c.handed_out) {
            EXPECT_TRUE(child::has(end.output, last.c_str())) << c.what << "\n" << end.output;
        }
        // The first trampoline too many: its line would show that the engine went past the limit.
        std::string beyond = "handed out " + std::to_string(c.handed_out + 1) + "\n";
        EXPECT_FALSE(child::has(end.output, beyond.c_str())) << c.what;
        // The limit in the message is the block's count even when the GOT ends first. The case
        // with 8 slots hands out two trampolines and still expects "limit 3".
        std::string message = "Ran out of trampolines of type " + std::to_string(c.kind) +
                              " in 'System.Private.CoreLib' (limit " + std::to_string(c.count) + ")";
        EXPECT_TRUE(child::has(end.output, message.c_str())) << c.what << "\n" << end.output;
        // A failed check in the child gives a nonzero code as well, so 10 and 11 are ruled out
        // separately below. Otherwise a wrong address could pass for the expected fatal end.
        EXPECT_NE(child::exit_code(end), 0) << c.what;
        EXPECT_NE(child::exit_code(end), 10) << c.what;
        EXPECT_NE(child::exit_code(end), 11) << c.what;
    }
}

TEST(AotTrampolineBlocks, InterfaceDispatchTableListsTheEqualityItems)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        // Two trampolines with a single GOT slot each, from slot 1 on. They take slots 1 and 2 of
        // the three, and slot 0 stays outside the block.
        VornAotModule *amodule = install_core_module(VORN_AOT_TRAMP_IMT, 2, 1, 3);
        VornError error;
        error_init(&error);
        // A real vtable is needed because the expected table entries are the addresses of its
        // slots 2 and 0.
        VornVtable *vtable = vorn_class_vtable_checked(vorn_defaults.string_class, &error);
        if (!vtable)
            return 20;
        // The methods are made-up addresses. They serve as keys that are compared by pointer, so
        // no method has to exist behind them.
        auto *k1 = static_cast<VornMethod *>(word(0x100)), *k2 = static_cast<VornMethod *>(word(0x200));
        auto *k3 = static_cast<VornMethod *>(word(0x300));
        VornImtCheckItem items[4] = {};
        // An item with a vtable slot is expected to become the key followed by the address of that
        // slot, not the slot's content.
        items[0].key = k1, items[0].is_equals = 1, items[0].value.vtable_slot = 2;
        items[1].key = k2, items[1].is_equals = 0;  // a compare node: not in the table
        // Has the same key as the compare node before it, but carries its own code address. This
        // checks that the node is skipped without losing the equality item.
        items[2].key = k2, items[2].is_equals = 1, items[2].has_target_code = 1, items[2].value.target_code = word(0xc0de);
        items[3].key = k3, items[3].is_equals = 1, items[3].value.vtable_slot = 0;
        VornImtCheckItem *entries[4] = {&items[0], &items[1], &items[2], &items[3]};
        auto *fail = static_cast<uint8_t *>(word(0xfa11));
        void *code = vorn_aot_get_imt_trampoline(vtable, entries, 4, fail);
        if (code != block_code[VORN_AOT_TRAMP_IMT])
            return 21;
        // The trampoline's GOT slot points to a flat table of word pairs. The three equality items
        // fill words 0 to 5, and the closing pair takes words 6 and 7.
        auto **table = static_cast<void **>(amodule->got[1]);
        if (table[0] != k1 || table[1] != &vtable->vtable[2])
            return 22;
        // A direct code address sits behind one more pointer, so the second word of each item is
        // read the same way: it points to a cell that holds the code, be it a vtable slot or a
        // cell of its own.
        if (table[2] != k2 || *static_cast<void **>(table[3]) != word(0xc0de))
            return 23;
        if (table[4] != k3 || table[5] != &vtable->vtable[0])
            return 24;
        // A null key ends the list. The word after it is the fail trampoline itself, without the
        // extra cell that the items have.
        if (table[6] != nullptr || table[7] != fail)
            return 25;
        // The next one takes the block's second trampoline and slot.
        if (vorn_aot_get_imt_trampoline(vtable, entries, 1, fail) != block_code[VORN_AOT_TRAMP_IMT] + TRAMP_SIZE ||
            !amodule->got[2])
            return 26;
        return 0;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

// ---- Named functions and specific trampolines ---------------------------------------------

using aot_writer::Bytes;

// This slot must be one of those named by the first patch list. Otherwise its value would survive
// without showing that filled slots are left alone.
constexpr uint32_t PREFILLED_SLOT = 1;
// Slots 0 to 3 are filled by patches, so the block starts at 4. Two trampolines with two slots
// each take it up to slot 7.
constexpr uint32_t SPECIFIC_BASE = 4, SPECIFIC_COUNT = 2;
// Stored in the unwind tables of both module makers below. The description test expects exactly
// these bytes back.
const Bytes kUnwindProgram = {0x0c, 0x07, 0x08};

// 4 + 2 * 2 = 8, the first slot after the specific block. The debugger helper uses slots 8 and 9,
// which makes a GOT of ten slots.
constexpr uint32_t DEBUGGER_SLOTS = SPECIFIC_BASE + 2 * SPECIFIC_COUNT;

// The library's functions share one patch list at blob offset 0 naming GOT slots 0 to 3: the LMF
// cell getter, a generic trampoline handler (slot 1 is filled beforehand and must stay), the
// specific block's first GOT slot and the specific block; slots 4 to 7 belong to that block. The
// debugger helper's list, at blob offset 5, names the two slots after them: the debugger's
// breakpoint and single-step entry points.
VornAotModule *install_named_module(void)
{
    // Static because the module keeps raw pointers into these buffers after the function returns.
    // A second call in the same process would refill them under the first module, so each child
    // calls this once.
    static Bytes blob, got_info, unwind;
    blob.clear();
    // A patch list is a count followed by slot numbers. The count and its four slots must take one
    // byte each, so that the next list starts at offset 5, the offset written in the debugger
    // helper's record.
    aot_writer::encode_value(blob, 4);
    for (uint32_t slot : {0u, 1u, 2u, 3u})
        aot_writer::encode_value(blob, slot);
    aot_writer::encode_value(blob, 2);
    for (uint32_t slot : {DEBUGGER_SLOTS, DEBUGGER_SLOTS + 1})
        aot_writer::encode_value(blob, slot);
    // Entry `n` is the blob offset of the patch for GOT slot `n`, so the patches have to be pushed
    // in slot order.
    std::vector<uint32_t> patch_offsets;
    patch_offsets.push_back(uint32_t(blob.size()));
    aot_writer::encode_value(blob, VORN_PATCH_INFO_JIT_ICALL_ADDR);
    // The helper id whose address the test expects in slot 0, that of `vorn_tls_get_lmf_addr`.
    aot_writer::encode_value(blob, 10);
    patch_offsets.push_back(uint32_t(blob.size()));
    // Slot 1 gets a valid patch although it is filled beforehand. If the engine didn't check for a
    // filled slot, this patch would replace the planted value and the test would see it.
    aot_writer::encode_value(blob, VORN_PATCH_INFO_JIT_ICALL_ADDR);
    aot_writer::encode_value(blob, 1);
    patch_offsets.push_back(uint32_t(blob.size()));
    // This patch kind and the next have no operand: both values come from the module's own
    // description of its specific block.
    aot_writer::encode_value(blob, VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE);
    patch_offsets.push_back(uint32_t(blob.size()));
    aot_writer::encode_value(blob, VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES);
    // The block's own slots carry no patch.
    patch_offsets.resize(DEBUGGER_SLOTS, 0);
    // The order decides the slots: the breakpoint goes to slot 8 and the single step to slot 9, as
    // the debugger test reads them.
    for (int32_t id : {VORN_AOT_HELPER_SDB_BREAKPOINT, VORN_AOT_HELPER_SDB_SINGLE_STEP}) {
        patch_offsets.push_back(uint32_t(blob.size()));
        aot_writer::encode_value(blob, VORN_PATCH_INFO_JIT_ICALL_ADDR);
        aot_writer::encode_value(blob, uint32_t(id));
    }
    // Built only now, when the offsets of all ten slots are known.
    got_info = aot_writer::encode_offset_table(patch_offsets, 16, 4);
    unwind.clear();
    // The entry starts at offset 0 with its length, then come the program bytes. The records in
    // the library name this offset as their third value.
    aot_writer::encode_value(unwind, uint32_t(kUnwindProgram.size()));
    unwind.insert(unwind.end(), kUnwindProgram.begin(), kUnwindProgram.end());

    VornAotModule *amodule = install_core_module(VORN_AOT_TRAMP_SPECIFIC, SPECIFIC_COUNT, SPECIFIC_BASE,
                                                 DEBUGGER_SLOTS + 2);
    // The name that the message about a missing symbol quotes.
    amodule->aot_name = vorneg_strdup("named-functions.so");
    // Null when the library can't be opened. Tests that compare with `dlsym` results can check
    // this first, and two of them return 30 for it.
    amodule->library = dlopen(NAMED_FUNCTIONS, RTLD_NOW);
    amodule->tables[VORN_AOT_TABLE_BLOB] = blob.data();
    amodule->table_len[VORN_AOT_TABLE_BLOB] = blob.size();
    amodule->tables[VORN_AOT_TABLE_GOT_INFO_OFFSETS] = got_info.data();
    amodule->table_len[VORN_AOT_TABLE_GOT_INFO_OFFSETS] = got_info.size();
    amodule->unwind_table = unwind.data();
    amodule->unwind_len = unwind.size();
    // Planted before any named function is looked up, as the lookup is what fills the empty slots.
    amodule->got[PREFILLED_SLOT] = word(0x1234);
    return amodule;
}

TEST(AotNamedFunctions, ARecordGivesTheDescriptionAndFillsTheEmptySlots)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        VornAotModule *amodule = install_named_module();
        if (!amodule->library)
            return 30;
        VornTrampInfo *info = nullptr;
        // One call does both jobs: it returns the symbol's address with a description, and it
        // fills the GOT slots named by the function's patch list.
        void *code = vorn_aot_get_trampoline_full("patched_helper", &info);
        if (code != dlsym(amodule->library, "patched_helper"))
            return 31;
        // The size 16 is the second value of the function's record. The unwind bytes come without
        // the length that precedes them in the table.
        if (!info || info->code != code || info->code_size != 16 || info->uw_info_len != kUnwindProgram.size() ||
            memcmp(info->uw_info, kUnwindProgram.data(), kUnwindProgram.size()) != 0)
            return 32;
        if (amodule->got[0] != reinterpret_cast<void *>(vorn_tls_get_lmf_addr))
            return 33;
        if (amodule->got[PREFILLED_SLOT] != word(0x1234))
            return 34;
        // Slot 2 must hold the address of GOT slot 4, where the specific block's slots begin, and
        // not what slot 4 contains. Slot 3 holds the start of the block's code.
        if (amodule->got[2] != &amodule->got[SPECIFIC_BASE] || amodule->got[3] != block_code[VORN_AOT_TRAMP_SPECIFIC])
            return 35;
        // The out description is cleared, not left as the caller had it.
        VornTrampInfo *bare_info = reinterpret_cast<VornTrampInfo *>(word(1));
        // The library exports no `_p` record for this function. The code is still found, but there
        // is nothing to describe it with.
        void *bare = vorn_aot_get_trampoline_full("bare_function", &bare_info);
        if (bare != dlsym(amodule->library, "bare_function") || bare_info)
            return 36;
        return 0;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

TEST(AotNamedFunctions, DebuggerHelperIdsGiveTheComponentsContextEntryPoints)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        VornAotModule *amodule = install_named_module();
        if (!amodule->library)
            return 30;
        // A null description pointer is allowed here, and the GOT slots must be filled all the
        // same.
        if (vorn_aot_get_trampoline_full("debugger_helper", nullptr) != dlsym(amodule->library, "debugger_helper"))
            return 31;
        VornComponentDebugger *debugger = vorn_component_debugger();
        // Checked before the slots: if an entry point were null, a slot left empty would compare
        // equal to it and the test would prove nothing.
        if (!debugger->breakpoint_from_context || !debugger->single_step_from_context)
            return 32;
        if (amodule->got[DEBUGGER_SLOTS] != reinterpret_cast<void *>(debugger->breakpoint_from_context))
            return 33;
        if (amodule->got[DEBUGGER_SLOTS + 1] != reinterpret_cast<void *>(debugger->single_step_from_context))
            return 34;
        return 0;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

// A module whose blob holds a patch list naming GOT slot 0, then that slot's patch: a string
// literal of `declared` bytes followed by `text` (its NUL included).
VornAotModule *literal_module(uint32_t declared, const std::string &text)
{
    // The module points into these buffers, so they must outlive the call. The next call
    // overwrites them, which is harmless with one call in each child.
    static Bytes blob, got_info;
    blob.clear();
    aot_writer::encode_value(blob, 1);
    aot_writer::encode_value(blob, 0);
    // The list takes up the bytes before this offset, and the single entry of the offset table
    // leads here.
    uint32_t patch = uint32_t(blob.size());
    aot_writer::encode_value(blob, VORN_PATCH_INFO_LDSTR_LIT);
    // Written as given, without regard to the real length of `text`, so that a case can declare
    // too much or too little.
    aot_writer::encode_value(blob, declared);
    // The extra one copies the terminating NUL, so "hello" adds six bytes and an empty text still
    // adds one.
    blob.insert(blob.end(), text.c_str(), text.c_str() + text.size() + 1);
    got_info = aot_writer::encode_offset_table({patch}, 16, 4);
    // Not attached to an image. The test passes this module straight to the function that fills
    // the GOT.
    auto *amodule = g_new0(VornAotModule, 1);
    vorn_os_mutex_init(&amodule->mutex);
    amodule->aot_name = vorneg_strdup("literals.so");
    amodule->tables[VORN_AOT_TABLE_BLOB] = blob.data();
    amodule->table_len[VORN_AOT_TABLE_BLOB] = blob.size();
    amodule->tables[VORN_AOT_TABLE_GOT_INFO_OFFSETS] = got_info.data();
    amodule->table_len[VORN_AOT_TABLE_GOT_INFO_OFFSETS] = got_info.size();
    amodule->info.got_size = 1;
    amodule->got = g_new0(void *, 1);
    return amodule;
}

TEST(AotPatches, StringLiteralsAreReadInsideTheBlobUpToTheirNul)
{
    const struct {
        const char *what;
        // "hello" has its NUL at index 5, so only 5 is accepted. A length of 40 runs past the six
        // bytes left in the blob, and 3 lands on the second `l` where the NUL should be.
        uint32_t declared;
        std::string text;
        bool ok;
    } cases[] = {
        {"a literal", 5, "hello", true},
        {"an empty literal", 0, "", true},
        {"a length past the blob's end", 40, "hello", false},
        {"a length short of the NUL", 3, "hello", false},
    };
    for (const auto &c : cases) {
        child::End end = child::run([&] {
            test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
            VornAotModule *amodule = literal_module(c.declared, c.text);
            VornError error;
            error_init(&error);
            // The 0 is the blob offset of the patch list, which names slot 0.
            bool filled = vorn_aot_init_function_got(amodule, 0, &error);
            // The result and the error must agree: success leaves the error clear, and a refusal
            // sets it.
            if (filled != c.ok || filled != is_ok(&error))
                return 50;
            auto *copy = static_cast<const char *>(amodule->got[0]);
            // For the empty literal the slot must point to an empty string. A null slot counts as
            // a failure there too.
            if (c.ok && (!copy || c.text != copy))
                return 51;
            // A refused patch must leave its slot null, so that a half-read literal can't be taken
            // for a filled one.
            if (!c.ok && copy)
                return 52;
            return 0;
        }, 60);
        EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
    }
}

TEST(AotNamedFunctions, AMissingSymbolIsAFatalAssertion)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        install_named_module();
        // Expected to end the process. If it came back, the child would return 0 and the parent's
        // check for a nonzero code would fail.
        vorn_aot_get_trampoline("absent_function");
        return 0;
    }, 60);
    EXPECT_NE(child::exit_code(end), 0);
    EXPECT_TRUE(child::has(end.output, "Symbol 'absent_function' not found in AOT file 'named-functions.so'."))
        << end.output;
}

TEST(AotNamedFunctions, SpecificTrampolinesEnterTheGenericTrampolineByName)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        VornAotModule *amodule = install_named_module();
        void *generic = dlsym(amodule->library, "generic_trampoline_jit");
        // Runs until the block is used up, which ends the process. The return codes 40 and 41 mark
        // a failed check instead.
        for (uint32_t i = 0;; i++) {
            uint32_t len = 0;
            void *code = vorn_aot_create_specific_trampoline(word(0x70 + i), VORN_TRAMPOLINE_JIT, &len);
            if (code != block_code[VORN_AOT_TRAMP_SPECIFIC] + i * TRAMP_SIZE || len != TRAMP_SIZE)
                return 40;
            // The generic trampoline comes first and the caller's argument second. For the second
            // trampoline these are slots 6 and 7.
            void **slots = amodule->got + SPECIFIC_BASE + 2 * i;
            if (slots[0] != generic || slots[1] != word(0x70 + i))
                return 41;
            fprintf(stderr, "specific %u\n", i + 1);
        }
    }, 60);
    // Both trampolines of the block must be handed out before the end, and a third must not
    // appear.
    EXPECT_TRUE(child::has(end.output, "specific 2\n")) << end.output;
    EXPECT_FALSE(child::has(end.output, "specific 3\n"));
    EXPECT_TRUE(child::has(end.output, "Ran out of trampolines of type 0 in 'System.Private.CoreLib' (limit 2)"))
        << end.output;
    EXPECT_NE(child::exit_code(end), 40);
    EXPECT_NE(child::exit_code(end), 41);
}

TEST(AotNamedFunctions, PrecompiledOnlyDispatchFunctionsComeFromTheModule)
{
    child::End end = child::run([] {
        test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
        VornAotModule *amodule = install_named_module();
        // Set before the exception functions are initialised, so that the initialisation already
        // sees the precompiled-only mode.
        vorn_aot_set_mode(VORN_AOT_MODE_FULL);
        vorn_exceptions_init();
        // Pointers from the library show that the functions were taken from the module and not
        // generated at run time.
        if (vorn_get_throw_exception() != dlsym(amodule->library, "throw_exception"))
            return 60;
        if (vorn_get_rethrow_exception() != dlsym(amodule->library, "rethrow_exception"))
            return 61;
        return 0;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
    EXPECT_FALSE(child::has(end.output, "global code manager")) << end.output;
}

// ---- Unbox trampolines --------------------------------------------------------------------

alignas(16) uint8_t unbox_code[2][16];
// Room for two entries of five bytes: a call opcode and its 32-bit displacement.
uint8_t unbox_addresses[2 * 5];

// A module for the fixture image whose unbox trampolines belong to method indexes `first` and
// `second` (ascending), each address entry a call to its code.
VornAotModule *install_fixture_module(VornImage *image, uint32_t first, uint32_t second, bool with_record)
{
    // Static for the same reason as the unwind bytes: the module stores pointers to them.
    static uint32_t indexes[2];
    static Bytes unwind;
    indexes[0] = first;
    indexes[1] = second;
    for (int i = 0; i < 2; i++) {
        uint8_t *entry = unbox_addresses + 5 * i;
        // A near call counts from the end of its five bytes. With the entry at 0x1000 and the code
        // at 0x1040, the displacement is 0x1040 - 0x1005 = 0x3b. Adding it to the entry's end
        // gives the code's address back.
        int32_t disp = int32_t(unbox_code[i] - (entry + 5));
        entry[0] = 0xE8;
        // Copied bytewise because the displacement starts at an odd offset in the entry and may
        // not be aligned for a 32-bit store.
        memcpy(entry + 1, &disp, 4);
    }
    unwind.clear();
    aot_writer::encode_value(unwind, uint32_t(kUnwindProgram.size()));
    unwind.insert(unwind.end(), kUnwindProgram.begin(), kUnwindProgram.end());
    auto *amodule = g_new0(VornAotModule, 1);
    vorn_os_mutex_init(&amodule->mutex);
    amodule->aot_name = vorneg_strdup("AotFixture.exe.so");
    // The shared record `unbox_trampoline_p` is exported by this library, so a null library stands
    // for a module without it.
    amodule->library = with_record ? dlopen(NAMED_FUNCTIONS, RTLD_NOW) : nullptr;
    // Larger than the highest index that the cases use, which is 5.
    amodule->info.nmethods = 8;
    amodule->info.unbox_trampoline_indexes = indexes;
    // Points one past the last index, so the table's length is the difference of the two pointers.
    amodule->info.unbox_trampoline_indexes_end = indexes + 2;
    amodule->info.unbox_trampoline_addresses = unbox_addresses;
    amodule->unwind_table = unwind.data();
    amodule->unwind_len = unwind.size();
    // Attached to the fixture's own image and not to the core library, since the lookup starts
    // from the method. It is stored last, after the fields are set.
    __atomic_store_n(&image->aot_module, amodule, __ATOMIC_RELEASE);
    return amodule;
}

// The fixture's first method (index 0, so always the first entry when it is in the table).
VornMethod *fixture_method(VornImage **image)
{
    // Starts the engine as well, so callers must not start it themselves and must call this before
    // they install a module.
    test_host_start::start_engine_as_host(fixture_dir().c_str(), AOT_FIXTURE);
    *image = test_host_start::open_assembly_image(AOT_FIXTURE);
    VornError error;
    error_init(&error);
    // In a metadata token the top byte 0x06 is the method table and the rest is the row, counted
    // from one. Row 1 is therefore method index 0. The result is null if the image or the method
    // can't be loaded.
    return *image ? vorn_get_method_checked(*image, 0x06000001, nullptr, nullptr, &error) : nullptr;
}

TEST(AotUnboxTrampolines, FoundByMethodIndexAndCached)
{
    struct Case {
        const char *what;
        uint32_t first, second;
        bool with_record;
        int expected;  // index into unbox_code, or -1 for none
    } cases[] = {
        {"an index in the table", 0, 5, true, 0},
        {"an index not in the table", 1, 5, true, -1},
        {"a module without the unbox record", 0, 5, false, -1},
    };
    for (const Case &c : cases) {
        child::End end = child::run([&] {
            VornImage *image = nullptr;
            VornMethod *method = fixture_method(&image);
            if (!method)
                return 50;
            install_fixture_module(image, c.first, c.second, c.with_record);
            void *expected = c.expected < 0 ? nullptr : unbox_code[c.expected];
            void *target = word(0x5000);
            // The answer is the code that the entry's call leads to, not the address of the entry
            // itself.
            if (vorn_aot_get_unbox_trampoline(method, target) != expected)
                return 51;
            // Asks again for the same method: the repeated answer must equal the first, also when
            // that was null. A separate code tells the two failures apart.
            if (vorn_aot_get_unbox_trampoline(method, target) != expected)
                return 52;
            return 0;
        }, 60);
        EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
    }
}

TEST(AotUnboxTrampolines, WithoutAModuleOnlyTheInterpreterGetsABlockTrampoline)
{
    child::End refused = child::run([] {
        VornImage *image = nullptr;
        VornMethod *method = fixture_method(&image);
        if (!method)
            return 50;
        // The fixture image has no module here and the interpreter is off, so this must end the
        // process. A return would give exit code 0.
        vorn_aot_get_unbox_trampoline(method, word(0x5000));
        return 0;
    }, 60);
    EXPECT_NE(child::exit_code(refused), 0);
    EXPECT_TRUE(child::has(refused.output, "vorn_use_interpreter")) << refused.output;

    child::End handed = child::run([] {
        VornImage *image = nullptr;
        VornMethod *method = fixture_method(&image);
        if (!method)
            return 50;
        // A block with one trampoline and one GOT slot, so the trampoline must be the block's
        // start and its value must be in slot 0.
        VornAotModule *core = install_core_module(VORN_AOT_TRAMP_UNBOX_ARBITRARY, 1, 0, 1);
        // Set after `fixture_method` has started the engine. It is the condition that the refused
        // call above lacked.
        vorn_use_interpreter = true;
        if (vorn_aot_get_unbox_trampoline(method, word(0x5000)) != block_code[VORN_AOT_TRAMP_UNBOX_ARBITRARY])
            return 53;
        // The slot must hold the target address that was passed in.
        return core->got[0] == word(0x5000) ? 0 : 54;
    }, 60);
    EXPECT_EQ(child::exit_code(handed), 0) << handed.output;
}

} // namespace
