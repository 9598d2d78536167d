// Metadata update hooks: with the shipped stub component nothing is enabled and deltas are
// refused without telling the debugger; with a component that publishes updates, row decoding
// asks it for the effective table and heap lookups beyond a heap ask it for delta images.
#include <gtest/gtest.h>

#include <vector>

#include "image-test-support.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-update.h"
#include "metadata/hooks/component-interfaces.h"
#include "vm/domain/components.h"

using namespace pe_builder;
using namespace image_test;

namespace {

// The deltas the debugger component is told about.
struct SentDelta {
    // Kept for comparison with the image under test; the record does not own it.
    VornImage *image;
    int32_t dmeta_len, dpdb_len;
};

// A global, because the debugger hook is a plain function pointer with no place for a context
// argument.
std::vector<SentDelta> sent_deltas;

void record_delta(VornImage *image, const void *, int32_t dmeta_len, const void *, int32_t dpdb_len)
{
    sent_deltas.push_back({image, dmeta_len, dpdb_len});
}

// The engine's debugger component with its delta notification recorded, for a scope.
class RecordingDebugger {
public:
    // Starts from a copy of the installed component, so its other callbacks keep working. Without
    // one, the copy stays zeroed apart from the delta hook. Earlier records are cleared so that
    // each scope counts from nothing.
    RecordingDebugger() : installed_(vorn_component_debugger_private_ptr)
    {
        if (installed_)
            recording_ = *installed_;
        recording_.send_enc_delta = record_delta;
        // The global now points into this object, so the object must stay where it is until its
        // destructor puts the old pointer back.
        vorn_component_debugger_private_ptr = &recording_;
        sent_deltas.clear();
    }
    ~RecordingDebugger() { vorn_component_debugger_private_ptr = installed_; }

private:
    VornComponentDebugger *installed_;
    VornComponentDebugger recording_{};
};

class UpdateHooks : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

TEST_F(UpdateHooks, StubComponentAnswersDisabled)
{
    RecordingDebugger debugger;
    vorn_metadata_update_init();
    EXPECT_EQ(vorn_metadata_update_data_private, 0u);
    EXPECT_FALSE(vorn_metadata_update_available());
    // A value that is not 0 shows that the call writes the mode even when it answers false.
    int mode = 7;
    EXPECT_FALSE(vorn_metadata_update_enabled(&mode));
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(vorn_metadata_update_enabled(nullptr));
    EXPECT_STREQ(vorn_enc_capabilities(), "");
    EXPECT_EQ(vorn_metadata_update_get_thread_generation(), 0u);
    ImagePtr image(open_bytes(minimal_image()));
    ASSERT_NE(image, nullptr);
    VornError error;
    error_init(&error);
    const char delta[4] = {};
    vorn_image_load_enc_delta(image.get(), delta, 4, delta, 4, delta, 4, &error);
    // Searching backwards from position 0 tests for a prefix, so text after this sentence does not
    // matter.
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("Hot reload not supported in this runtime.", 0), 0u);
    // A refused delta must not be announced to the debugger.
    EXPECT_TRUE(sent_deltas.empty());
    vorn_error_cleanup(&error);
}

// With the stub's fast-path word left at 0, row decoding never asks for an effective table.
struct CountingTables {
    // Starts at zero as a static, and is read by a single test, so it is not reset.
    static inline int calls;
    static void effective_table(const VornTableInfo **, int) { calls++; }
};

TEST_F(UpdateHooks, StubKeepsRowDecodingOnTheFastPath)
{
    VornComponentHotReload *stub = vorn_component_hot_reload_private_ptr;
    // A copy with one entry replaced: the rest still behaves as the stub does.
    VornComponentHotReload counting = *stub;
    counting.effective_table_slow = CountingTables::effective_table;
    vorn_component_hot_reload_private_ptr = &counting;
    // Runs after the swap so that initialisation goes to the counting copy.
    vorn_metadata_update_init();
    ImagePtr image(open_bytes(minimal_image()));
    ASSERT_NE(image, nullptr);
    uint32_t cols[VORN_TYPEDEF_SIZE];
    // Decoding a whole row and decoding one column are both covered, as each could ask for the
    // effective table.
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_TYPEDEF], 0, cols, VORN_TYPEDEF_SIZE);
    vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_TYPEDEF], 0, VORN_TYPEDEF_NAME);
    EXPECT_EQ(vorn_metadata_update_data_private, 0u);
    EXPECT_EQ(CountingTables::calls, 0);
    // The copy is a local, so the global pointer must not keep its address after the test.
    vorn_component_hot_reload_private_ptr = stub;
}

// A component that reports every update as applied and records the questions it is asked.
struct Recorder {
    static inline int effective_table_calls;
    static inline int heap_lookups;
    // Address of the word that row decoding looks at, received during initialisation. The apply
    // hook writes 1 through it, which turns the slow path on.
    static inline uint32_t *fastpath;
    static void set_fastpath(uint32_t *data) { fastpath = data; }
    static void effective_table(const VornTableInfo **, int) { effective_table_calls++; }
    static void apply(VornImage *, const void *, uint32_t, const void *, uint32_t, const void *, uint32_t, VornError *)
    {
        *fastpath = 1;
    }
    // Ignores the index asked for and redirects the lookup to index 1 of the base image. It
    // reports success only when that heap has more than one byte, so that index 1 exists.
    static bool delta_heap(VornImage *base, VornMetadataHeapGetter getter, uint32_t, VornImage **out, uint32_t *index)
    {
        heap_lookups++;
        *out = base;
        *index = 1;
        return getter(base)->size > 1;
    }
};

TEST_F(UpdateHooks, PublishedUpdatesTakeTheSlowPaths)
{
    VornComponentHotReload *stub = vorn_component_hot_reload_private_ptr;
    VornComponentHotReload recording = *stub;
    recording.set_fastpath_data = Recorder::set_fastpath;
    recording.effective_table_slow = Recorder::effective_table;
    recording.apply_changes = Recorder::apply;
    recording.delta_heap_lookup = Recorder::delta_heap;
    vorn_component_hot_reload_private_ptr = &recording;
    RecordingDebugger debugger;
    // The component must already be installed, because this call hands it the fast-path word that
    // the apply hook later writes to.
    vorn_metadata_update_init();
    ImagePtr image(open_bytes(minimal_image()));
    ASSERT_NE(image, nullptr);
    VornError error;
    error_init(&error);
    // Metadata, IL and debug data of one byte each. Their content is irrelevant because the
    // recording hook does not read it.
    vorn_image_load_enc_delta(image.get(), "m", 1, "i", 1, "p", 1, &error);
    EXPECT_TRUE(is_ok(&error));
    ASSERT_EQ(sent_deltas.size(), 1u);
    EXPECT_EQ(sent_deltas[0].image, image.get());
    EXPECT_EQ(sent_deltas[0].dmeta_len, 1);
    EXPECT_EQ(sent_deltas[0].dpdb_len, 1);
    // Confirms that the pointer the component was given refers to this global word.
    EXPECT_EQ(vorn_metadata_update_data_private, 1u);

    uint32_t cols[VORN_TYPEDEF_SIZE];
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_TYPEDEF], 0, cols, VORN_TYPEDEF_SIZE);
    EXPECT_EQ(Recorder::effective_table_calls, 1);
    // Set by hand because the recording apply hook does not mark the image, and the heap lookup is
    // meant to ask the component.
    image->has_updates = true;
    // Offset 5000 lies beyond the small heap, so the component is asked and its answer, index 1 of
    // the same image, supplies the name.
    EXPECT_STREQ(vorn_metadata_string_heap(image.get(), 5000), "minimal.dll");
    EXPECT_EQ(Recorder::heap_lookups, 1);
    image->has_updates = false;

    // Both are globals that outlive the test. A word left at 1 would send later row decoding to
    // the slow path, and the component pointer would refer to a dead local.
    vorn_metadata_update_data_private = 0;
    vorn_component_hot_reload_private_ptr = stub;
}

} // namespace
