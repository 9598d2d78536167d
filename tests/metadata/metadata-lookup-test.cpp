// Sorted-table lookups over one image that exercises each table: owners by list ranges,
// interface and attribute runs found from any probe, nesting, layout, field data, constants,
// event and property ranges and accessors, platform-invoke maps and method overrides.
#include <gtest/gtest.h>

#include <initializer_list>

#include "image-test-support.h"
#include "eglib/gmem.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/types/marshal-descriptor.h"

using namespace pe_builder;
using namespace image_test;

namespace {

// Rows of 16-bit columns, with the listed columns written as 32-bit.
Bytes rows_of(std::initializer_list<std::initializer_list<uint32_t>> rows, std::initializer_list<int> wide = {})
{
    Bytes out;
    for (auto &row : rows) {
        int col = 0;
        for (uint32_t v : row) {
            bool is_wide = false;
            for (int w : wide)
                is_wide |= w == col;
            is_wide ? put32(out, v) : put16(out, uint16_t(v));
            col++;
        }
    }
    return out;
}

class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepare();
        TablesSpec t;
        auto table = [&](uint32_t id, uint32_t count, Bytes data) {
            t.rows[id] = count;
            t.row_data[id] = std::move(data);
        };
        // Four types; FieldList 1, 3, 3, 6 over 8 fields; MethodList 1, 1, 2, 4 over 5 methods.
        table(0x02, 4, rows_of({{0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 3, 1}, {0, 0, 0, 0, 3, 2}, {0, 0, 0, 0, 6, 4}}, {0}));
        table(0x04, 8, Bytes(8 * 6, 0));
        table(0x06, 5, Bytes(5 * 14, 0));
        // InterfaceImpl sorted by class: type 2 implements TypeRefs 2 and 3.
        table(0x09, 4, rows_of({{1, (1 << 2) | 1}, {2, (2 << 2) | 1}, {2, (3 << 2) | 1}, {3, (4 << 2) | 1}}));
        // Constant: Field 2 (key 8), Param 1 (key 5), Property 1 (key 6): sorted 5, 6, 8.
        table(0x0B, 3, Bytes{8, 0, 5, 0, 0, 0, 8, 0, 6, 0, 0, 0, 8, 0, 8, 0, 0, 0});
        // CustomAttribute: parent 0x23 has five attributes (rows 2-6).
        table(0x0C, 7, rows_of({{0x10, 3, 0}, {0x23, 3, 0}, {0x23, 3, 0}, {0x23, 3, 0}, {0x23, 3, 0}, {0x23, 3, 0}, {0x40, 3, 0}}));
        // FieldMarshal for field 4 (HasFieldMarshal key 8): a bare native type 0x14.
        Heaps heaps;
        uint32_t native = heaps.add_blob({0x14});
        table(0x0D, 1, rows_of({{8, native}}));
        // ClassLayout for type 3: packing 8, size 24.
        table(0x0F, 1, rows_of({{8, 24, 3}}, {1}));
        // FieldLayout and FieldRVA for field 4.
        table(0x10, 1, rows_of({{16, 4}}, {0}));
        // EventMap: type 1 owns events 1-2, type 3 owns event 3 on.
        table(0x12, 2, rows_of({{1, 1}, {3, 3}}));
        table(0x14, 4, Bytes(4 * 6, 0));
        // PropertyMap: type 4 owns properties 1-2.
        table(0x15, 1, rows_of({{4, 1}}));
        table(0x17, 2, Bytes(2 * 6, 0));
        // MethodSemantics sorted by association: event 1 (key 2) two accessors, property 2 (key 5) three.
        table(0x18, 5, rows_of({{8, 1, 2}, {16, 2, 2}, {1, 3, 5}, {2, 4, 5}, {4, 5, 5}}));
        // MethodImpl: type 2 overrides twice (MethodDef 3 for MemberRef 1, MethodDef 4 for MethodDef 1).
        table(0x19, 3, rows_of({{1, 2 << 1, 5 << 1}, {2, 3 << 1, (1 << 1) | 1}, {2, 4 << 1, 1 << 1}}));
        // ImplMap for method 5 (key 11).
        table(0x1C, 1, rows_of({{0x100, 11, 0, 1}}));
        table(0x1D, 1, rows_of({{0x2000, 4}}, {0}));
        // NestedClass: types 2 and 4 nest in type 1.
        table(0x29, 2, rows_of({{2, 1}, {4, 1}}));
        image.reset(open_bytes(image_from(t, heaps)));
        ASSERT_NE(image, nullptr);
    }
    ImagePtr image;
};

TEST_F(Lookups, OwnersByListRanges)
{
    const uint32_t field_owner[] = {0, 1, 1, 3, 3, 3, 4, 4, 4, 0};
    for (uint32_t field = 1; field <= 9; field++)
        EXPECT_EQ(vorn_metadata_typedef_from_field(image.get(), field), field_owner[field]) << field;
    EXPECT_EQ(vorn_metadata_typedef_from_field(image.get(), 0x04000004), 3u);
    const uint32_t method_owner[] = {0, 2, 3, 3, 4, 4};
    for (uint32_t method = 1; method <= 5; method++)
        EXPECT_EQ(vorn_metadata_typedef_from_method(image.get(), method), method_owner[method]) << method;
    EXPECT_EQ(vorn_metadata_typedef_from_method(image.get(), 6), 0u);
}

TEST_F(Lookups, Interfaces)
{
    // A type without InterfaceImpl rows has none.
    VornClass **none = nullptr;
    uint32_t count = 9;
    VornError error;
    ASSERT_TRUE(vorn_metadata_interfaces_from_typedef_full(image.get(), 4, &none, &count, true, nullptr, &error));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(none, nullptr);
    // Type 2's interfaces name TypeRef rows this image does not have: the first failure is
    // reported and nothing is handed out.
    VornClass **interfaces = nullptr;
    EXPECT_FALSE(vorn_metadata_interfaces_from_typedef_full(image.get(), 2, &interfaces, &count, true, nullptr, &error));
    EXPECT_EQ(interfaces, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST_F(Lookups, AttributesNestingAndLayout)
{
    EXPECT_EQ(vorn_metadata_custom_attrs_from_index(image.get(), 0x23), 2u);
    EXPECT_EQ(vorn_metadata_custom_attrs_from_index(image.get(), 0x40), 7u);
    EXPECT_EQ(vorn_metadata_custom_attrs_from_index(image.get(), 0x24), 0u);
    EXPECT_EQ(vorn_metadata_nested_in_typedef(image.get(), 0x02000004), 0x02000001u);
    EXPECT_EQ(vorn_metadata_nested_in_typedef(image.get(), 3), 0u);
    EXPECT_EQ(vorn_metadata_nesting_typedef(image.get(), 1, 1), 1u);
    EXPECT_EQ(vorn_metadata_nesting_typedef(image.get(), 1, 2), 2u);
    EXPECT_EQ(vorn_metadata_nesting_typedef(image.get(), 1, 3), 0u);
    uint32_t packing = 0, size = 0;
    EXPECT_EQ(vorn_metadata_packing_from_typedef(image.get(), 0x02000003, &packing, &size), 1u);
    EXPECT_EQ(packing, 8u);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(vorn_metadata_packing_from_typedef(image.get(), 2, &packing, &size), 0u);
    EXPECT_EQ(vorn_metadata_implmap_from_method(image.get(), 4), 1u);
    EXPECT_EQ(vorn_metadata_implmap_from_method(image.get(), 3), 0u);
}

TEST_F(Lookups, FieldInfo)
{
    uint32_t offset = 0, rva = 7;
    vorn_metadata_field_info(image.get(), 3, &offset, &rva, nullptr);
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(rva, 0x2000u);
    vorn_metadata_field_info_with_mempool(image.get(), 0, &offset, &rva, nullptr);
    EXPECT_EQ(offset, 0xFFFFFFFFu);
    EXPECT_EQ(rva, 0u);
}

// The marshal spec of a field with a FieldMarshal row is parsed onto the heap or into the
// image's pool; a field without one leaves the output as it was.
TEST_F(Lookups, FieldMarshalSpec)
{
    VornMarshalSpec *spec = nullptr;
    vorn_metadata_field_info(image.get(), 3, nullptr, nullptr, &spec);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->native, 0x14);
    vorn_metadata_free_marshal_spec(spec);
    VornMarshalSpec *pooled = nullptr;
    vorn_metadata_field_info_with_mempool(image.get(), 3, nullptr, nullptr, &pooled);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->native, 0x14);
    auto *untouched = reinterpret_cast<VornMarshalSpec *>(uintptr_t(8));
    VornMarshalSpec *none = untouched;
    vorn_metadata_field_info(image.get(), 2, nullptr, nullptr, &none);
    EXPECT_EQ(none, untouched);
}

TEST_F(Lookups, Constants)
{
    EXPECT_EQ(vorn_metadata_get_constant_index(image.get(), 0x04000002, 0), 3u);
    EXPECT_EQ(vorn_metadata_get_constant_index(image.get(), 0x08000001, 0), 1u);
    EXPECT_EQ(vorn_metadata_get_constant_index(image.get(), 0x17000001, 2), 2u);
    EXPECT_EQ(vorn_metadata_get_constant_index(image.get(), 0x17000001, 1), 2u); // wrong hint: searched
    EXPECT_EQ(vorn_metadata_get_constant_index(image.get(), 0x04000005, 0), 0u);
    LogCapture log;
    EXPECT_EQ(vorn_metadata_get_constant_index(image.get(), 0x02000001, 0), 0u);
    EXPECT_EQ(log.count_containing("Not a valid token for the constant table: 0x02000001"), 1);
}

TEST_F(Lookups, EventAndPropertyRanges)
{
    struct Case {
        bool events;
        uint32_t type, first, end;
    } cases[] = {{true, 0, 0, 2}, {true, 1, 0, 0}, {true, 2, 2, 4}, {false, 3, 0, 2}, {false, 0, 0, 0}};
    for (const Case &c : cases) {
        uint32_t end = 99;
        uint32_t first = c.events ? vorn_metadata_events_from_typedef(image.get(), c.type, &end)
                                  : vorn_metadata_properties_from_typedef(image.get(), c.type, &end);
        EXPECT_EQ(first, c.first) << c.events << c.type;
        EXPECT_EQ(end, c.end) << c.events << c.type;
    }
    uint32_t end = 0;
    EXPECT_EQ(vorn_metadata_methods_from_event(image.get(), 0, &end), 0u);
    EXPECT_EQ(end, 2u);
    EXPECT_EQ(vorn_metadata_methods_from_property(image.get(), 1, &end), 2u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(vorn_metadata_methods_from_event(image.get(), 2, &end), 0u);
    EXPECT_EQ(end, 0u);
}

TEST_F(Lookups, Overrides)
{
    VornMethod **overrides = nullptr;
    int32_t count = -1;
    VornError error;
    vorn_class_get_overrides_full(image.get(), 0x02000003, &overrides, &count, nullptr, &error);
    EXPECT_EQ(overrides, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(is_ok(&error));
    // Type 2's overrides name a MemberRef this image does not have: nothing is handed out.
    vorn_class_get_overrides_full(image.get(), 0x02000002, &overrides, &count, nullptr, &error);
    EXPECT_EQ(overrides, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

// An image whose Field and Event rows are reached through FieldPtr and EventPtr: FieldPtr
// positions 1-3 hold fields 3, 1, 2 and EventPtr positions 1-2 hold events 2, 1. Owners, field
// data and accessors key on the positions when the tables stream is "#-", on the rows otherwise.
Bytes pointer_table_image(bool uncompressed)
{
    TablesSpec t;
    auto table = [&](uint32_t id, uint32_t count, Bytes data) {
        t.rows[id] = count;
        t.row_data[id] = std::move(data);
    };
    table(0x02, 2, rows_of({{0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 3, 1}}, {0}));
    table(0x03, 3, rows_of({{3}, {1}, {2}}));
    table(0x04, 3, Bytes(3 * 6, 0));
    table(0x10, 1, rows_of({{40, 3}}, {0}));
    table(0x13, 2, rows_of({{2}, {1}}));
    table(0x14, 2, Bytes(2 * 6, 0));
    table(0x18, 1, rows_of({{8, 1, 2 << 1}}));
    table(0x1D, 1, rows_of({{0x3000, 3}}, {0}));
    Heaps heaps;
    MetadataSpec md = standard_metadata(t, heaps);
    if (uncompressed)
        md.streams[0].name = "#-";
    ImageSpec blueprint;
    blueprint.metadata = build_metadata(md);
    return build_image(blueprint);
}

TEST(PointerTableLookups, UncompressedMetadataKeysOnPointerPositions)
{
    prepare();
    struct Expect {
        uint32_t owners[3];     // TypeDef rows owning fields 1-3
        uint32_t offsets[3];    // FieldLayout offsets of fields 1-3
        uint32_t rvas[3];       // FieldRVA values of fields 1-3
        uint32_t accessors[2];  // MethodSemantics rows (end) of events 1-2
    };
    const struct {
        bool uncompressed;
        Expect expect;
    } cases[] = {
        {false, {{1, 1, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu, 40}, {0, 0, 0x3000}, {0, 1}}},
        {true, {{1, 2, 1}, {0xFFFFFFFFu, 40, 0xFFFFFFFFu}, {0, 0x3000, 0}, {1, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uncompressed ? "#-" : "#~");
        ImagePtr image(open_bytes(pointer_table_image(c.uncompressed)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(bool(image->uncompressed_metadata), c.uncompressed);
        for (uint32_t field = 1; field <= 3; field++) {
            EXPECT_EQ(vorn_metadata_typedef_from_field(image.get(), 0x04000000 | field), c.expect.owners[field - 1])
                << field;
            uint32_t offset = 7, rva = 7;
            vorn_metadata_field_info(image.get(), field - 1, &offset, &rva, nullptr);
            EXPECT_EQ(offset, c.expect.offsets[field - 1]) << field;
            EXPECT_EQ(rva, c.expect.rvas[field - 1]) << field;
        }
        for (uint32_t event = 0; event < 2; event++) {
            uint32_t end = 9;
            EXPECT_EQ(vorn_metadata_methods_from_event(image.get(), event, &end), 0u) << event;
            EXPECT_EQ(end, c.expect.accessors[event]) << event;
        }
    }
}

} // namespace
