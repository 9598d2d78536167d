// The debug registry: inactive answers, handles per image, compact method records (line
// tables and variables round-tripped, replaced on recompilation, removed for dynamic
// methods), native-to-IL mapping, source locations through the debug data, and stack-frame
// text in each of its forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/image-test-support.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/pdb-test-support.h"

namespace {

using pdb_test::Bytes;
using pdb_test::kGuid;

// Stands in for the sequence point hook. It knows one native offset, 40, and answers -1 for the
// rest, meaning no point was found.
int32_t seq_point_answer(VornMethod *, int32_t native_offset)
{
    return native_offset == 40 ? 0x1a : -1;
}

class DebugRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_test::prepare();
        // The registry is global, so it is reset before it is initialised; otherwise handles from
        // an earlier test could answer here.
        vorn_debug_reset_for_tests();
        vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
        // The manager is made once and shared by the tests of this fixture. Clearing debug_data
        // gives each test a manager without method records.
        if (!memory_manager_)
            memory_manager_ = vorn_mem_manager_new(nullptr, 0, false);
        memory_manager_->debug_data = nullptr;
    }
    void TearDown() override
    {
        // The registry is reset while the images and method records are still alive. They are
        // released further down, images before the hand-made classes and methods.
        vorn_debug_reset_for_tests();
        // The per-manager table lives as long as its manager; this test's manager outlives it.
        if (auto *table = static_cast<VornDebugDataTable *>(memory_manager_->debug_data)) {
            // The table holds the pointers to its hash and its pool, so both are destroyed before
            // the table itself is freed.
            vorneg_g_hash_table_destroy(table->method_address_hash);
            vorn_mempool_destroy(table->mp);
            vorneg_g_free(table);
            memory_manager_->debug_data = nullptr;
        }
        for (VornImage *image : images_)
            vorn_image_close(image);
        for (void *p : owned_)
            vorneg_g_free(p);
    }

    // Builds a debug file and an image whose debug directory carries the same GUID and stamp, so
    // the two match. The caller receives the debug bytes and decides whether to attach them with
    // vorn_debug_open_image; the image is closed in TearDown.
    VornImage *open_with_pdb(Bytes *pdb_out)
    {
        pdb_test::PdbSpec blueprint;
        // The parts are joined with the separator, and the empty first part yields the leading
        // slash: "/src/a.cs".
        blueprint.documents = {{{"", "src", "a.cs"}, '/'}};
        pdb_test::SeqPointsBlob blob;
        blob.visible(0, 10, 5).visible(4, 12, 9).visible(0x1a - 4, 20, 3);
        blueprint.methods = {{1, blob.bytes}};
        *pdb_out = pdb_test::build_pdb(blueprint);
        VornImage *image = image_test::open_bytes(
            pdb_test::image_with_debug_directory({pdb_test::codeview_entry(kGuid, blueprint.stamp, "App.pdb")}));
        images_.push_back(image);
        return image;
    }

    // An inflated method record: its memory manager is its owner, so no load context is needed.
    VornMethod *method(VornImage *image, uint32_t row, bool dynamic = false)
    {
        auto *klass = static_cast<VornClassDef *>(vorneg_malloc0(sizeof(VornClassDef)));
        klass->klass.image = image;
        klass->klass.name = "C";
        klass->klass.name_space = "N";
        auto *inflated = static_cast<VornMethodInflated *>(vorneg_malloc0(sizeof(VornMethodInflated)));
        inflated->owner = memory_manager_;
        // The method is embedded in the inflated record, so owned_ keeps the outer pointer, the
        // one that was allocated, for freeing.
        VornMethod *m = &inflated->method.method;
        m->klass = &klass->klass;
        // Row 0 gives a zero token instead of a MethodDef token with an empty row.
        m->token = row ? 0x06000000 | row : 0;
        m->name = "M";
        m->is_inflated = 1;
        m->dynamic = dynamic;
        // A known signature "void ()", so naming the method in frame text reads no metadata.
        static VornMethodSignature void_signature = {const_cast<VornType *>(&builtin_types[0]), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {nullptr}};
        m->signature = &void_signature;
        owned_.push_back(klass);
        owned_.push_back(inflated);
        return m;
    }

    static VornMemManager *memory_manager_;
    std::vector<VornImage *> images_;
    std::vector<void *> owned_;
};

// Static storage starts out null, which is what lets the first SetUp see that the manager has yet
// to be made.
VornMemManager *DebugRegistryTest::memory_manager_;

// Input for vorn_debug_add_method. The info record borrows the vectors' memory, so fill the
// vectors before calling get and keep this object alive while the result is in use.
struct JitInfo {
    std::vector<VornDebugLineNumberEntry> lines;
    std::vector<VornDebugVarInfo> params, locals;
    // The type is a made-up address. The tests only compare it, and it must not be dereferenced.
    VornDebugVarInfo this_var{0, -8, 8, 0, 30, reinterpret_cast<void *>(0x1234)};
    VornDebugMethodJitInfo info{};

    VornDebugMethodJitInfo *get(bool with_vars)
    {
        info.code_start = reinterpret_cast<const uint8_t *>(0x10000);
        info.code_size = 64;
        info.prologue_end = 4;
        info.epilogue_begin = 60;
        info.num_line_numbers = static_cast<uint32_t>(lines.size());
        info.line_numbers = lines.data();
        // Without variables the pointers and counts keep the zeros from info{}, and the flag tells
        // the registry to store none.
        info.has_var_info = with_vars;
        if (with_vars) {
            info.this_var = &this_var;
            info.num_params = static_cast<uint32_t>(params.size());
            info.params = params.data();
            info.num_locals = static_cast<uint32_t>(locals.size());
            info.locals = locals.data();
        }
        return &info;
    }
};

TEST_F(DebugRegistryTest, InactiveRegistryAnswersNothing)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1);
    // The image and method are made while the registry is active, then it is shut down, so the
    // null answers below come from its state and not from bad arguments.
    vorn_debug_reset_for_tests();
    EXPECT_FALSE(vorn_debug_enabled());
    EXPECT_EQ(vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size())), nullptr);
    EXPECT_EQ(vorn_debug_lookup_method(m), nullptr);
    EXPECT_EQ(vorn_debug_find_method(m, nullptr), nullptr);
    EXPECT_EQ(vorn_debug_lookup_source_location(m, 0, nullptr), nullptr);
    EXPECT_FALSE(vorn_debug_image_has_debug_info(image));
    EXPECT_FALSE(vorn_is_debugger_attached());
    JitInfo jit;
    jit.lines = {{0x1a, 0}};
    EXPECT_EQ(vorn_debug_add_method(m, jit.get(false), nullptr), nullptr) << "an inactive registry keeps no records";
    // With neither a line table nor a hook there is no IL offset to show, so the frame prints the
    // native offset in angle brackets.
    char *text = vorn_debug_print_stack_frame(m, 0x33, nullptr);
    EXPECT_NE(std::string(text).find("<0x00033>"), std::string::npos) << text;
    vorneg_g_free(text);
    vorn_install_get_seq_point(seq_point_answer);
    text = vorn_debug_print_stack_frame(m, 40, nullptr);
    EXPECT_NE(std::string(text).find(" [0x0001a] in <0c0d0e0f0a0b08090706050403020100>:0"), std::string::npos)
        << text;
    vorneg_g_free(text);
    // The hook is global and would otherwise change the frame text of later tests.
    vorn_install_get_seq_point(nullptr);
}

TEST_F(DebugRegistryTest, HandlesAreMadeOncePerImage)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornDebugHandle *handle = vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    ASSERT_NE(handle, nullptr);
    // The second call passes no debug bytes and still gets the first handle, so an image that is
    // already open is found before its data matters.
    EXPECT_EQ(vorn_debug_open_image(image, nullptr, 0), handle);
    EXPECT_TRUE(vorn_debug_image_has_debug_info(image));
    VornImage *plain = image_test::open_bytes(pe_builder::minimal_image());
    images_.push_back(plain);
    VornDebugHandle *plain_handle = vorn_debug_open_image(plain, nullptr, 0);
    // An image without debug data still gets a handle, with a null ppdb. A handle alone does not
    // prove that debug information exists.
    ASSERT_NE(plain_handle, nullptr);
    EXPECT_EQ(plain_handle->ppdb, nullptr);
    EXPECT_FALSE(vorn_debug_image_has_debug_info(plain));
    vorn_debug_close_image(image);
    EXPECT_FALSE(vorn_debug_image_has_debug_info(image));
}

TEST_F(DebugRegistryTest, MethodRecordsRoundTrip)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1);
    JitInfo jit;
    // Each entry is an IL offset followed by a native offset. The values include a negative one
    // and two too large for 16 bits, so a compact encoding that drops the sign or the upper bits
    // would fail.
    jit.lines = {{0, 0}, {-1, 3}, {300000, 70000}};
    // One offset is positive and one negative, and one type is null and one set, so both forms of
    // each must survive the encoding.
    jit.params = {{1, 16, 4, 0, 20, nullptr}, {2, -24, 8, 1, 2, reinterpret_cast<void *>(0xdead)}};
    jit.locals = {{0, 200000, 100, 5, 6, nullptr}};
    ASSERT_NE(vorn_debug_add_method(m, jit.get(true), nullptr), nullptr);
    VornDebugMethodJitInfo *found = vorn_debug_find_method(m, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->code_start, jit.info.code_start);
    EXPECT_EQ(found->code_size, 64u);
    EXPECT_EQ(found->prologue_end, 4u);
    EXPECT_EQ(found->epilogue_begin, 60u);
    ASSERT_EQ(found->num_line_numbers, 3u);
    EXPECT_EQ(found->line_numbers[1].il_offset, -1);
    EXPECT_EQ(found->line_numbers[2].il_offset, 300000);
    EXPECT_EQ(found->line_numbers[2].native_offset, 70000);
    ASSERT_TRUE(found->has_var_info);
    ASSERT_NE(found->this_var, nullptr);
    EXPECT_EQ(found->this_var->offset, -8);
    EXPECT_EQ(found->this_var->type, reinterpret_cast<void *>(0x1234));
    ASSERT_EQ(found->num_params, 2u);
    EXPECT_EQ(found->params[1].offset, -24);
    EXPECT_EQ(found->params[1].type, reinterpret_cast<void *>(0xdead));
    ASSERT_EQ(found->num_locals, 1u);
    EXPECT_EQ(found->locals[0].offset, 200000);
    // No such variable was supplied, so the decoded record must report null and not a leftover
    // value.
    EXPECT_EQ(found->gsharedvt_info_var, nullptr);
    // The lookup decodes the stored record into a new structure, which the caller has to free.
    vorn_debug_free_method_jit_info(found);
}

TEST_F(DebugRegistryTest, LargeRecordsUseAHeapBuffer)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1);
    JitInfo jit;
    // Five hundred entries make a record far longer than in the other tests. The last one, IL 1497
    // at native 5489, shows that the end of the table was kept.
    for (int i = 0; i < 500; ++i)
        jit.lines.push_back({i * 3, i * 11});
    vorn_debug_add_method(m, jit.get(false), nullptr);
    VornDebugMethodJitInfo *found = vorn_debug_find_method(m, nullptr);
    ASSERT_EQ(found->num_line_numbers, 500u);
    EXPECT_EQ(found->line_numbers[499].native_offset, 499 * 11);
    EXPECT_FALSE(found->has_var_info);
    vorn_debug_free_method_jit_info(found);
}

TEST_F(DebugRegistryTest, RecompiledMethodKeepsSecondRecord)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1);
    JitInfo first, second;
    first.lines = {{0, 0}};
    second.lines = {{0, 0}, {6, 9}};
    vorn_debug_add_method(m, first.get(false), nullptr);
    vorn_debug_add_method(m, second.get(false), nullptr);
    VornDebugMethodJitInfo *found = vorn_debug_find_method(m, nullptr);
    // The first record had one line and the second has two, so a count of 2 shows that the lookup
    // answers from the later compilation.
    EXPECT_EQ(found->num_line_numbers, 2u);
    vorn_debug_free_method_jit_info(found);
}

TEST_F(DebugRegistryTest, MethodWithoutRecordDecodesEmpty)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornDebugMethodJitInfo *found = vorn_debug_find_method(method(image, 1), nullptr);
    // While the registry is active, a method without a record yields an empty structure and not
    // null. Callers have to look at code_start or the counts to see that nothing was recorded.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->num_line_numbers, 0u);
    EXPECT_EQ(found->code_start, nullptr);
    vorn_debug_free_method_jit_info(found);
}

TEST_F(DebugRegistryTest, DynamicMethodRecordsAreRemoved)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1, true);
    JitInfo jit;
    jit.lines = {{2, 0}};
    vorn_debug_add_method(m, jit.get(false), nullptr);
    // The only entry maps native 0 to IL 2, so native 5 gives 2. After removal the same question
    // gives -1, which means unknown.
    EXPECT_EQ(il_offset_from_address(m, 5), 2);
    vorn_debug_remove_method(m, nullptr);
    EXPECT_EQ(il_offset_from_address(m, 5), -1);
}

TEST_F(DebugRegistryTest, NativeToIlUsesTheLastEntryAtOrBefore)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1);
    JitInfo jit;
    jit.lines = {{1, 0}, {4, 5}, {9, 12}};
    vorn_debug_add_method(m, jit.get(false), nullptr);
    // For native 7 the last entry that starts at or before it is the one at 5, giving IL 4. Native
    // 1000 lies beyond the 64 bytes of code and still gets the last entry, IL 9.
    struct {
        uint32_t native;
        int32_t il;
    } cases[] = {{0, 1}, {3, 1}, {5, 4}, {7, 4}, {12, 9}, {1000, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(il_offset_from_address(m, c.native), c.il) << c.native;
    VornMethod *late = method(image, 1);
    JitInfo late_jit;
    // The first entry starts at native 8. Offset 7 comes before it, so there is no entry to fall
    // back on and the answer is -1.
    late_jit.lines = {{1, 8}};
    vorn_debug_add_method(late, late_jit.get(false), nullptr);
    EXPECT_EQ(il_offset_from_address(late, 7), -1);
}

TEST_F(DebugRegistryTest, SourceLocationAndFrameText)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    VornMethod *m = method(image, 1);
    JitInfo jit;
    jit.lines = {{0, 0}, {4, 10}, {0x1a, 40}};
    vorn_debug_add_method(m, jit.get(false), nullptr);
    VornDebugSourceLocation *location = vorn_debug_lookup_source_location(m, 12, nullptr);
    ASSERT_NE(location, nullptr);
    EXPECT_STREQ(location->source_file, "/src/a.cs");
    EXPECT_EQ(location->row, 12u);
    EXPECT_EQ(location->il_offset, 4u);
    vorn_debug_free_source_location(location);
    char *text = vorn_debug_print_stack_frame(m, 41, nullptr);
    EXPECT_NE(std::string(text).find(" [0x0001a] in /src/a.cs:20"), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with "at ".
    EXPECT_EQ(std::string(text).rfind("at ", 0), 0u);
    EXPECT_EQ(std::string(text).find(':'), std::string(text).rfind(':')) << "only the line separator";
    vorneg_g_free(text);
}

TEST_F(DebugRegistryTest, FrameTextFromLineTableWithoutDebugData)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornMethod *m = method(image, 1);
    JitInfo jit;
    jit.lines = {{0x1a, 0}};
    vorn_debug_add_method(m, jit.get(false), nullptr);
    // The debug bytes were not attached to the image, so only the line table helps: it gives IL
    // 0x1a for native 3, while the file and line remain unknown.
    char *text = vorn_debug_print_stack_frame(m, 3, nullptr);
    EXPECT_NE(std::string(text).find(" [0x0001a] in <0c0d0e0f0a0b08090706050403020100>:0"), std::string::npos)
        << text;
    vorneg_g_free(text);
}

// A hot-reload component whose updated debug information is present for one method row only.
struct UpdatedDebugInfo {
    static inline uint32_t asked_row;
    // Remembers the row it was asked for. The address it returns for row 1 is just a non-null
    // marker and does not point to debug data.
    static void *lookup(VornImage *, uint32_t row)
    {
        asked_row = row;
        return row == 1 ? &asked_row : nullptr;
    }
};

TEST_F(DebugRegistryTest, UpdatedMethodsWithoutUpdatedDebugInfoGetGeneratedPoints)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    VornComponentHotReload *stub = vorn_component_hot_reload_private_ptr;
    // Copying the stub keeps its other callbacks working while one is replaced. The global pointer
    // then refers to this local copy, so it must be put back before the test returns.
    VornComponentHotReload recording = *stub;
    recording.get_updated_method_ppdb = UpdatedDebugInfo::lookup;
    vorn_component_hot_reload_private_ptr = &recording;
    VornDebugMethodInfo with_info{method(image, 1), nullptr, 0};
    VornDebugMethodInfo without_info{method(image, 2), nullptr, 0};
    // The method has no updated information, yet the answer is false, because the image is not
    // marked as updated. The same call gives true further down, once the flag is set.
    EXPECT_FALSE(vorn_debug_generate_enc_seq_points_without_debug_info(&without_info)) << "image not updated";
    image->has_updates = true;
    EXPECT_FALSE(vorn_debug_generate_enc_seq_points_without_debug_info(&with_info));
    EXPECT_EQ(UpdatedDebugInfo::asked_row, 1u);
    EXPECT_TRUE(vorn_debug_generate_enc_seq_points_without_debug_info(&without_info));
    EXPECT_EQ(UpdatedDebugInfo::asked_row, 2u);
    image->has_updates = false;
    vorn_component_hot_reload_private_ptr = stub;
}

// A hot-reload component whose updated debug information of method row 1 is a debug image of
// its own, and which has none for any other method.
struct UpdatedDebugImage {
    static inline VornImage *delta;
    static void *lookup(VornImage *, uint32_t row) { return row == 1 ? delta : nullptr; }
};

TEST_F(DebugRegistryTest, UpdatedMethodsAnswerFromTheUpdatesDebugInformation)
{
    Bytes pdb;
    VornImage *image = open_with_pdb(&pdb);
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    pdb_test::PdbSpec delta_spec;
    delta_spec.documents = {{{"", "src", "delta.cs"}, '/'}, {{"", "src", "other.cs"}, '/'}};
    pdb_test::SeqPointsBlob blob;
    blob.visible(0, 70, 2).document(2).visible(6, 80, 4);
    delta_spec.methods = {{1, blob.bytes}};
    Bytes delta_bytes = pdb_test::build_pdb(delta_spec);
    VornImageOpenStatus status;
    UpdatedDebugImage::delta = image_test::open_bytes(delta_bytes, &status, true);
    ASSERT_NE(UpdatedDebugImage::delta, nullptr) << status;
    images_.push_back(UpdatedDebugImage::delta);
    VornComponentHotReload *stub = vorn_component_hot_reload_private_ptr;
    VornComponentHotReload recording = *stub;
    recording.get_updated_method_ppdb = UpdatedDebugImage::lookup;
    vorn_component_hot_reload_private_ptr = &recording;
    image->has_updates = true;

    VornMethod *updated = method(image, 1);
    JitInfo jit;
    jit.lines = {{0, 0}, {6, 20}};
    vorn_debug_add_method(updated, jit.get(false), nullptr);
    VornDebugSourceLocation *location = vorn_debug_lookup_source_location(updated, 25, nullptr);
    ASSERT_NE(location, nullptr);
    EXPECT_STREQ(location->source_file, "/src/other.cs");
    EXPECT_EQ(location->row, 80u);
    EXPECT_EQ(location->il_offset, 6u);
    vorn_debug_free_source_location(location);

    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(updated);
    ASSERT_NE(minfo, nullptr);
    char *source = nullptr;
    GPtrArray *docs = nullptr;
    int *indexes = nullptr;
    VornSymSeqPoint *points = nullptr;
    int count = 0;
    vorn_debug_get_seq_points(minfo, &source, &docs, &indexes, &points, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(source, "/src/delta.cs");
    EXPECT_EQ(points[0].line, 70);
    EXPECT_EQ(points[1].line, 80);
    // Each point has an index into docs that counts from 0, unlike the document numbers in the
    // blob. The second point therefore has index 1.
    EXPECT_EQ(indexes[1], 1);
    ASSERT_EQ(docs->len, 2u);
    EXPECT_STREQ(static_cast<VornDebugSourceInfo *>(docs->pdata[1])->source_file, "/src/other.cs");
    // The caller owns these results and frees them one by one.
    vorneg_g_free(source);
    vorneg_g_free(indexes);
    vorneg_g_free(points);
    vorneg_g_ptr_array_free(docs, true);

    // A method row past the MethodDef table without updated information has nothing.
    VornMethod *added = method(image, 7);
    vorn_debug_add_method(added, jit.get(false), nullptr);
    EXPECT_EQ(vorn_debug_lookup_source_location(added, 25, nullptr), nullptr);
    VornDebugMethodInfo added_info{added, minfo->handle, 0};
    // The outputs are given wrong values first, so the checks below show that the call itself
    // clears them when there is nothing to report.
    source = reinterpret_cast<char *>(1);
    count = 9;
    vorn_debug_get_seq_points(&added_info, &source, &docs, &indexes, &points, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(docs, nullptr);
    EXPECT_EQ(points, nullptr);

    // Both changes are undone here, before TearDown closes the image and the local component goes
    // out of scope.
    image->has_updates = false;
    vorn_component_hot_reload_private_ptr = stub;
}

// The statement runs in a child process, so its reset and its abort leave the registry of the
// other tests alone. The test passes only if the child dies with this message.
TEST(DebugRegistryDeathTest, RetiredDebuggerFormatIsFatal)
{
    EXPECT_DEATH(
        {
            vorn_debug_reset_for_tests();
            vorn_debug_init(VORN_DEBUG_FORMAT_DEBUGGER);
        },
        "The qrx debugger is no longer supported.");
}

} // namespace
