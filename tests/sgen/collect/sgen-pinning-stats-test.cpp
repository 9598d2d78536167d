// Pinning statistics on objects of the fixture's classes: per-kind byte totals charged once per
// object, class counts, the report and reset; and the binary protocol writers in their off state,
// whose collection events still reach the runtime (a registered profiler hears them).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/core/sgen-protocol.h"

using namespace sgen_collect;

namespace {

// One report line of a class's pin counts, or of its remembered-set count.
std::string pins_line(const char *name, long stack, long other)
{
    // The columns are stack, static and other. Static is fixed at 0 because no test here registers
    // a static address. With a name of up to 50 characters and counts of up to 10 digits a line is
    // 87 characters, newline included, so it fits the buffer; the match is exact, padding
    // included.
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

// No collection runs inside a test (the objects it makes stay where they are: its stack holds
// them); the statistics of the collections between tests are reset first.
class PinStatsTest : public ::testing::Test {
protected:
    // Statistics are process-wide, so each test enables them and starts from zero. The debug file
    // is set to null because report() reads the text from stderr.
    void SetUp() override
    {
        sgen_pin_stats_enable();
        sgen_pin_stats_reset();
        sgen_gc_debug_file = nullptr;
    }
    void TearDown() override { sgen_pin_stats_reset(); }
    static GCObject *object(const char *name_space, const char *name) { return alloc(vtable(name_space, name)); }
    // Reporting leaves the statistics as they are, so a test can check counts before and after it;
    // only a reset clears them.
    static std::string report()
    {
        testing::internal::CaptureStderr();
        sgen_pin_stats_report();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(PinStatsTest, TwoStackWordsIntoOneObjectChargeItOnce)
{
    GCObject *obj = object("App", "Node");
    // The offsets below depend on this size: 8 and 40 fall inside the 48 bytes, while 48 is the
    // first byte after them.
    ASSERT_EQ(instance_size(SGEN_LOAD_VTABLE(obj)), 48u);
    sgen_pin_stats_register_address((char *)obj + 8, PIN_KIND_STACK);
    sgen_pin_stats_register_address((char *)obj + 40, PIN_KIND_STACK);
    sgen_pin_stats_register_address((char *)obj + 48, PIN_KIND_STACK); // just past it
    // Three stack addresses are recorded by now and two of them hit the object, yet the expected
    // charge is 48, not 96: the size is added once per kind, however many words point in.
    sgen_pin_stats_register_object(obj, GENERATION_NURSERY);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 48u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_OTHER), 0u);
    std::string text = report();
    EXPECT_NE(text.find(pins_line("App.Node", 1, 0)), std::string::npos) << text;
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(text.find("\nTotal bytes pinned from stack: 48  static: 0  other: 0\n"), std::string::npos) << text;
}

TEST_F(PinStatsTest, AnAddressFromTwoKindsChargesBoth)
{
    GCObject *obj = object("App", "Buffer");
    ASSERT_EQ(instance_size(SGEN_LOAD_VTABLE(obj)), 64u);
    // One address under two kinds gives 64 bytes to each total, so the totals add up to 128 for a
    // 64-byte object and can't be summed to get the memory pinned.
    sgen_pin_stats_register_address((char *)obj + 16, PIN_KIND_STACK);
    sgen_pin_stats_register_address((char *)obj + 16, PIN_KIND_OTHER);
    sgen_pin_stats_register_object(obj, GENERATION_OLD);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 64u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_OTHER), 64u);
    EXPECT_NE(report().find(pins_line("App.Buffer", 1, 1)), std::string::npos);
}

TEST_F(PinStatsTest, AnObjectPinnedWithoutAddressesIsListedOnly)
{
    GCObject *obj = object("", "Bare");
    GCObject *other = object("", "Bare");
    ASSERT_EQ(instance_size(SGEN_LOAD_VTABLE(obj)), 32u);
    // Only the second object gets an address. Both enter the object list, but the byte total and
    // the class's stack count cover just this one: 32 bytes and 1 pin.
    sgen_pin_stats_register_address((char *)other + 8, PIN_KIND_STACK);
    sgen_pin_stats_register_object(obj, GENERATION_NURSERY);
    sgen_pin_stats_register_object(other, GENERATION_NURSERY);
    EXPECT_EQ(sgen_pin_stats_get_object_list()->next_slot, 2u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 32u);
    sgen_pin_stats_register_global_remset(obj);
    sgen_pin_stats_register_global_remset(other);
    std::string text = report();
    EXPECT_NE(text.find(pins_line(".Bare", 1, 0)), std::string::npos) << text;
    // The first 52 characters are the padded name and two spaces, which drops the count so that
    // the column title can take its place. Joining header and row in one search also requires the
    // row to come directly after the header.
    EXPECT_NE(text.find(remset_line("Class", 0).substr(0, 52) + "  #Remsets\n" + remset_line(".Bare", 2)),
              std::string::npos)
        << text;
    sgen_pin_stats_reset();
    EXPECT_EQ(sgen_pin_stats_get_object_list()->next_slot, 0u);
    EXPECT_EQ(sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK), 0u);
    // The class rows must go as well as the totals, from both the pin and the remembered-set
    // tables.
    EXPECT_EQ(report().find(".Bare"), std::string::npos);
}

TEST(BinaryProtocol, WritersAreOffButCollectionEventsStillReachTheRuntime)
{
    ProfilerEvents &events = profiler_events();
    // Earlier collections in the same process may already have raised these counters, so the
    // checks compare differences.
    int starts = events.collection_starts, ends = events.collection_ends;
    EXPECT_FALSE(sgen_binary_protocol_is_enabled());
    EXPECT_FALSE(sgen_binary_protocol_flush_buffers(false));
    EXPECT_FALSE(sgen_binary_protocol_flush_buffers(true));
    // No collection runs here: the begin and end calls alone must raise each counter by one, and
    // the two calls after them must add nothing.
    sgen_binary_protocol_collection_begin(0, GENERATION_NURSERY);
    sgen_binary_protocol_collection_end(0, GENERATION_NURSERY, 0, 0);
    sgen_binary_protocol_world_stopped(0, 0, -1, -1, -1, -1);
    sgen_binary_protocol_pin_stats(1, 2, 3, 4);
    EXPECT_EQ(events.collection_starts - starts, 1);
    EXPECT_EQ(events.collection_ends - ends, 1);
}

} // namespace
