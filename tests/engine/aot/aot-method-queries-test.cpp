// The method queries a precompiled module answers beyond lookup by token, over a module record
// made here and installed as the fixture image's: the code of a vtable slot as the class info
// names it (plain and blob-continued MethodDef references give the code; a reference that asks
// for no precompiled trampoline, one that is no MethodDef, a slot past the vtable, a class the
// module does not describe, an array class and malformed class info give none); the method index
// of a method in its module; and the method flags recorded for LLVM-only code. Each case runs in a
// child process on the engine started as the host starts it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eglib/glib.h"
#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-module.h"
#include "engine/aot/aot-runtime.h"
#include "engine/runtime/debug-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/image/image.h"
#include "support/aot-writer/aot-encode.h"
#include "support/child-process.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace aot_method_queries {

using aot_writer::Bytes;
using aot_writer::encode_offset_table;
using aot_writer::encode_value;

constexpr uint32_t PROGRAM_ROW = 2;  // the fixture's Program class (row 1 is <Module>)
constexpr uint32_t TYPEDEF_TOKEN = 0x02000001;

std::string queries_fixture_dir()
{
    std::string fixture = AOT_FIXTURE;
    return fixture.substr(0, fixture.rfind('/'));
}

// Code the module says method index 0 (Main) has; never run.
uint8_t main_code[16] = {0xC3};

// A reference to the fixture's Main: image index 0 in the top byte, MethodDef row 1.
void main_ref(Bytes &out) { encode_value(out, 1); }

struct QueryModule {
    Bytes blob{0};
    Bytes class_info;
    Bytes flags;
};

// Blob offset of a reference to Main that slot references continue at (0xFF form).
constexpr uint32_t CONTINUED_MAIN = 1;

// The blob: Main's reference at CONTINUED_MAIN, a record for <Module> that says "not described",
// then Program's record with `vtable_size` and the slot references `slots` writes (after flags 0
// and four layout values). `program_record` false points Program's entry past the blob.
void write_class_info(QueryModule &m, int32_t vtable_size, void (*slots)(Bytes &), bool program_record = true)
{
    main_ref(m.blob);
    uint32_t module_record = uint32_t(m.blob.size());
    encode_value(m.blob, uint32_t(-1));
    uint32_t program = uint32_t(m.blob.size());
    encode_value(m.blob, uint32_t(vtable_size));
    if (vtable_size >= 0) {
        encode_value(m.blob, 0);
        for (int i = 0; i < 4; i++)
            encode_value(m.blob, 8);
        slots(m.blob);
    }
    m.class_info = encode_offset_table({module_record, program_record ? program : 0x7000}, 16, 4);
}

VornAotModule *install(QueryModule &m, VornImage *image)
{
    auto *amodule = g_new0(VornAotModule, 1);
    vorn_os_mutex_init(&amodule->mutex);
    amodule->aot_name = vorneg_strdup("AotFixture.exe.so");
    amodule->info.nmethods = 1;
    amodule->methods = g_new0(uint8_t *, 1);
    amodule->methods[0] = main_code;
    amodule->plt_inited = true;
    amodule->tables[VORN_AOT_TABLE_BLOB] = m.blob.data();
    amodule->table_len[VORN_AOT_TABLE_BLOB] = m.blob.size();
    amodule->tables[VORN_AOT_TABLE_CLASS_INFO_OFFSETS] = m.class_info.data();
    amodule->table_len[VORN_AOT_TABLE_CLASS_INFO_OFFSETS] = m.class_info.size();
    if (!m.flags.empty()) {
        amodule->tables[VORN_AOT_TABLE_METHOD_FLAGS] = m.flags.data();
        amodule->table_len[VORN_AOT_TABLE_METHOD_FLAGS] = m.flags.size();
    }
    amodule->image_table = g_new0(VornImage *, 1);
    amodule->image_table[0] = image;
    amodule->image_table_len = 1;
    __atomic_store_n(&image->aot_module, amodule, __ATOMIC_RELEASE);
    return amodule;
}

VornImage *start_fixture()
{
    test_host_start::start_engine_as_host(queries_fixture_dir().c_str(), AOT_FIXTURE);
    return test_host_start::open_assembly_image(AOT_FIXTURE);
}

VornVtable *vtable_of(VornClass *klass)
{
    VornError error;
    error_init(&error);
    return klass ? vorn_class_vtable_checked(klass, &error) : nullptr;
}

// Slot 0 Main, slot 1 Main without a precompiled trampoline, slot 2 Main continued in the blob,
// slot 3 a TypeDef token (no method).
void four_slots(Bytes &r)
{
    main_ref(r);
    encode_value(r, VORN_AOT_METHODREF_NO_AOT_TRAMP << 24);
    main_ref(r);
    encode_value(r, VORN_AOT_METHODREF_BLOB_INDEX << 24 | CONTINUED_MAIN);
    encode_value(r, VORN_AOT_METHODREF_FULL_TOKEN << 24);
    encode_value(r, 0);
    encode_value(r, TYPEDEF_TOKEN);
}

struct SlotCase {
    const char *what;
    int32_t vtable_size;
    void (*slots)(Bytes &);
    bool program_record;
    bool array_class;
    int slot;
    bool expect_code;
};

int run_slot_case(const SlotCase &c)
{
    VornImage *image = start_fixture();
    if (!image)
        return 50;
    static QueryModule m;
    write_class_info(m, c.vtable_size, c.slots, c.program_record);
    install(m, image);
    VornError error;
    error_init(&error);
    VornClass *program = vorn_class_get_checked(image, 0x02000000 | PROGRAM_ROW, &error);
    if (!program)
        return 51;
    VornClass *klass = c.array_class ? vorn_class_create_array(program, 1) : program;
    VornVtable *vtable = vtable_of(klass);
    if (!vtable)
        return 52;
    void *code = vorn_aot_get_method_from_vt_slot(vtable, c.slot, &error);
    return code == (c.expect_code ? static_cast<void *>(main_code) : nullptr) ? 0 : 53;
}

TEST(AotMethodQueries, VtableSlotsGiveTheCodeTheirClassInfoNames)
{
    const SlotCase cases[] = {
        {"a plain MethodDef reference", 4, four_slots, true, false, 0, true},
        {"a reference without a precompiled trampoline", 4, four_slots, true, false, 1, false},
        {"a reference continued in the blob, after one that was", 4, four_slots, true, false, 2, true},
        {"a reference that is no MethodDef", 4, four_slots, true, false, 3, false},
        {"a slot past the vtable", 4, four_slots, true, false, 4, false},
        {"a negative slot", 4, four_slots, true, false, -1, false},
        {"a class the module does not describe", -1, four_slots, true, false, 0, false},
        {"class info past the blob", 4, four_slots, false, false, 0, false},
        {"slot references cut short", 4, [](Bytes &r) { main_ref(r); }, true, false, 2, false},
        {"an array class", 4, four_slots, true, true, 0, false},
    };
    for (const SlotCase &c : cases) {
        child::End end = child::run([&] { return run_slot_case(c); }, 60);
        EXPECT_EQ(child::exit_code(end), 0) << c.what << "\n" << end.output;
    }
}

TEST(AotMethodQueries, MethodIndexesAndRecordedFlags)
{
    child::End end = child::run([] {
        VornImage *image = start_fixture();
        if (!image)
            return 50;
        static QueryModule m;
        write_class_info(m, -1, nullptr);
        m.flags = {2 | 16};
        install(m, image);
        VornError error;
        error_init(&error);
        VornMethod *main_method = vorn_get_method_checked(image, 0x06000001, nullptr, nullptr, &error);
        VornMethod *corlib_method = vorn_get_method_checked(vorn_defaults.corlib, 0x06000001, nullptr, nullptr, &error);
        if (!main_method || !corlib_method)
            return 51;
        if (vorn_aot_find_method_index(main_method) != 0)
            return 52;
        if (vorn_aot_find_method_index(corlib_method) != 0xffffff)
            return 53;
        // Outside LLVM-only mode loading records nothing.
        if (vorn_aot_get_method_from_token(image, 0x06000001, &error) != main_code)
            return 54;
        if (vorn_aot_get_method_flags(main_code) != 0)
            return 55;
        vorn_llvm_only = true;
        if (vorn_aot_get_method_from_token(image, 0x06000001, &error) != main_code)
            return 56;
        if (vorn_aot_get_method_flags(main_code) != (2 | 16))
            return 57;
        return vorn_aot_get_method_flags(main_code + 1) == 0 ? 0 : 58;
    }, 60);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

} // namespace aot_method_queries
