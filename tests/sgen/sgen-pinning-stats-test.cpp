// Pinning statistics: per-kind byte totals charged once per object, class counts, the report
// and reset; and the binary protocol writers in their off state.
#include <gtest/gtest.h>

#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-pinning-stats.h"
#include "sgen/sgen-protocol.h"
#include "support/sgen-object-model.h"

using namespace sgen_test;

namespace {

// One report line of a class's pin counts, or of its remembered-set count.
std::string pins_line(const char *name, long stack, long other)
{
    // The middle count, for static roots, is fixed at zero because no test here pins from that
    // kind. The widths must match the report's exactly, since tests search for the whole line.
    char line[128];
    snprintf(line, sizeof(line), "%-50s  %10ld  %10ld  %10ld\n", name, stack, 0L, other);
    return line;
}
std::string remset_line(const char *name, long count)
{
    char line[128];
    snprintf(line, sizeof(line), "%-50s  %10ld\n", name, count);
    return line;
}

class PinStatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_collector_basics();
        // The statistics are global, so each test starts from a reset. The debug file is cleared
        // as well, because report() can only catch what is written to stderr.
        sgen_pin_stats_enable();
        sgen_pin_stats_reset();
        sgen_gc_debug_file = nullptr;
    }
    void TearDown() override { sgen_pin_stats_reset(); }
    static GCObject *object(const char *name_space, const char *name, int32_t size)
    {
        VornClass *klass = make_class(name_space, name, size);
        GCObject *obj = (GCObject *)aligned_block((size_t)size, 8);
        // A null bitmap with zero bits makes the object free of references; only its size and
        // class name matter to these tests.
        obj->vtable = make_vtable(klass, vorn_gc_make_descr_for_object(nullptr, 0, (size_t)size));
        return obj;
    }
    static std::string report()
    {
        testing::internal::CaptureStderr();
        sgen_pin_stats_report();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(PinStatsTest, TwoStackWordsIntoOneObjectChargeItOnce)
{
    GCObject *obj = object("App", "Node", 48);
    sgen_pin_stats_register_address((char *)obj + 8, PIN_KIND_STACK);
    sgen_pin_stats_register_address((char *)obj + 40, PIN_KIND_STACK);
    // The object covers offsets 0 to 47, so offset 48 is the first byte outside it and must not
    // count. The two inner addresses still charge 48 bytes, not 96, and add one to the class's
    // stack count.
    sgen_pin_stats_register_address((char *)obj + 48, PIN_KIND_STACK); // just past it
    sgen_pin_stats_register_object(obj, GENERATION_NURSERY);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 48u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_OTHER), 0u);
    std::string text = report();
    EXPECT_NE(text.find(pins_line("App.Node", 1, 0)), std::string::npos) << text;
    EXPECT_NE(text.find("\nTotal bytes pinned from stack: 48  static: 0  other: 0\n"), std::string::npos) << text;
}

TEST_F(PinStatsTest, AnAddressFromTwoKindsChargesBoth)
{
    GCObject *obj = object("App", "Buffer", 64);
    sgen_pin_stats_register_address((char *)obj + 16, PIN_KIND_STACK);
    // Charging once per object holds within a kind, not across kinds: the same address registered
    // as stack and as other adds 64 bytes to each total and one to each column of the class line.
    sgen_pin_stats_register_address((char *)obj + 16, PIN_KIND_OTHER);
    sgen_pin_stats_register_object(obj, GENERATION_OLD);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 64u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_OTHER), 64u);
    EXPECT_NE(report().find(pins_line("App.Buffer", 1, 1)), std::string::npos);
}

TEST_F(PinStatsTest, AnObjectPinnedWithoutAddressesIsListedOnly)
{
    // An empty namespace still leaves the dot in the reported name, hence ".Bare" below.
    GCObject *obj = object("", "Bare", 32);
    GCObject *other = object("", "Bare", 32);
    sgen_pin_stats_register_address((char *)other + 8, PIN_KIND_STACK);
    sgen_pin_stats_register_object(obj, GENERATION_NURSERY);
    sgen_pin_stats_register_object(other, GENERATION_NURSERY);
    // Both objects enter the list, but only the one with a registered address inside it adds its
    // 32 bytes.
    EXPECT_EQ(sgen_pin_stats_get_object_list()->next_slot, 2u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 32u);
    sgen_pin_stats_register_global_remset(obj);
    sgen_pin_stats_register_global_remset(other);
    std::string text = report();
    EXPECT_NE(text.find(pins_line(".Bare", 1, 0)), std::string::npos) << text;
    // The first 52 characters are the name padded to 50 columns plus two spaces; "  #Remsets" then
    // fills the 10-column count field. Joining the header to the row requires .Bare to come
    // directly under it, with both objects summed in one line.
    EXPECT_NE(text.find(remset_line("Class", 0).substr(0, 52) + "  #Remsets\n" + remset_line(".Bare", 2)),
              std::string::npos)
        << text;
    sgen_pin_stats_reset();
    EXPECT_EQ(sgen_pin_stats_get_object_list()->next_slot, 0u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 0u);
    // The class counts have to go too, not just the object list and byte totals, or the name would
    // still be printed.
    EXPECT_EQ(report().find(".Bare"), std::string::npos);
}

TEST(BinaryProtocol, WritersAreOffButCollectionEventsStillReachTheRuntime)
{
    // Client call counts are cumulative, so they are zeroed first to let the checks at the end
    // expect exactly one call each.
    reset_client_calls();
    EXPECT_FALSE(sgen_binary_protocol_is_enabled());
    // With the protocol off, a flush reports false whichever argument it gets.
    EXPECT_FALSE(sgen_binary_protocol_flush_buffers(false));
    EXPECT_FALSE(sgen_binary_protocol_flush_buffers(true));
    sgen_binary_protocol_collection_begin(0, GENERATION_NURSERY);
    sgen_binary_protocol_collection_end(0, GENERATION_NURSERY, 0, 0);
    // These two calls have no result to check here; they only have to return normally while the
    // protocol is off.
    sgen_binary_protocol_world_stopped(0, 0, -1, -1, -1, -1);
    sgen_binary_protocol_pin_stats(1, 2, 3, 4);
    EXPECT_EQ(client_calls().collection_begin, 1);
    EXPECT_EQ(client_calls().collection_end, 1);
}

} // namespace
