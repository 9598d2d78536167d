// The interfaces a type definition lists in InterfaceImpl: every row of the type, in table
// order, whichever of its rows the binary search meets first; the array comes from the heap or
// from the image's pool; an interface that cannot be loaded, or a coded index that names no
// table, fails the whole lookup. The image
// is built byte by byte and loaded as an assembly so its tokens resolve through the type system.
#include <gtest/gtest.h>

#include "eglib/gmem.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "types-fixture.h"

using namespace types_test;
using pe_builder::put16;
using pe_builder::put32;

namespace {

class InterfaceRows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        images();
        pe_builder::Heaps heaps;
        pe_builder::TablesSpec tables;
        auto name = [&](const char *text) { return static_cast<uint16_t>(heaps.add_string(text)); };
        // TypeDefs: <Module>, the class Widget (row 2), the interfaces IFirst (3) and ISecond (4),
        // and the class Gadget (5); the classes extend TypeRef 1.
        struct Def {
            uint32_t flags;
            const char *name;
            uint16_t extends;
        };
        Bytes typedefs;
        for (Def d : {Def{0, "<Module>", 0}, Def{1, "Widget", 0x05}, Def{0xa1, "IFirst", 0}, Def{0xa1, "ISecond", 0},
                      Def{1, "Gadget", 0x05}, Def{1, "Broken", 0x05}}) {
            put32(typedefs, d.flags);
            put16(typedefs, name(d.name));
            put16(typedefs, name(d.extends ? "Rows" : ""));
            put16(typedefs, d.extends);
            put16(typedefs, 1);
            put16(typedefs, 1);
        }
        tables.rows[VORN_TABLE_TYPEDEF] = 6;
        tables.row_data[VORN_TABLE_TYPEDEF] = typedefs;
        add_core_typerefs(tables, heaps);
        // InterfaceImpl sorted by class: Widget implements IFirst then ISecond, Gadget the
        // missing TypeRef, Broken a coded index with tag 3, which names no table. The search
        // for Widget probes row 3, then row 2: Widget's second.
        Bytes impls;
        for (auto [klass, iface] : {std::pair<uint16_t, uint16_t>{2, typedef_index(0x02000003)},
                                    {2, typedef_index(0x02000004)},
                                    {5, typeref_index(0x01000002)},
                                    {6, (1 << 2) | 3}}) {
            put16(impls, klass);
            put16(impls, iface);
        }
        tables.rows[VORN_TABLE_INTERFACEIMPL] = 4;
        tables.row_data[VORN_TABLE_INTERFACEIMPL] = impls;
        image = load_built_assembly(assembly_image(tables, heaps, "InterfaceRows"), "InterfaceRows.dll");
        ASSERT_NE(image, nullptr);
    }

    static VornImage *image;
};

VornImage *InterfaceRows::image;

TEST_F(InterfaceRows, EveryRowOfTheTypeInTableOrderFromEitherAllocator)
{
    for (bool heap : {true, false}) {
        SCOPED_TRACE(heap ? "heap" : "image pool");
        VornClass **interfaces = nullptr;
        uint32_t count = 0;
        Error error;
        ASSERT_TRUE(vorn_metadata_interfaces_from_typedef_full(image, 0x02000002, &interfaces, &count, heap, nullptr,
                                                               error.get()))
            << error.message();
        ASSERT_EQ(count, 2u);
        ASSERT_NE(interfaces, nullptr);
        EXPECT_STREQ(interfaces[0]->name, "IFirst");
        EXPECT_STREQ(interfaces[1]->name, "ISecond");
        EXPECT_EQ(interfaces[0], vorn_class_get_checked(image, 0x02000003, error.get()));
        if (heap)
            vorneg_g_free(interfaces);
    }
}

TEST_F(InterfaceRows, TypesWithoutRowsAndUnloadableInterfaces)
{
    // An interface lists nothing: success with no array.
    VornClass **interfaces = reinterpret_cast<VornClass **>(uintptr_t(1));
    uint32_t count = 7;
    Error error;
    EXPECT_TRUE(vorn_metadata_interfaces_from_typedef_full(image, 3, &interfaces, &count, true, nullptr, error.get()));
    EXPECT_EQ(interfaces, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(error.ok());
    // Gadget's only interface is a TypeRef the core library lacks: the loader's error, nothing
    // handed out.
    EXPECT_FALSE(vorn_metadata_interfaces_from_typedef_full(image, 5, &interfaces, &count, true, nullptr, error.get()));
    EXPECT_EQ(interfaces, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(error.ok());
    EXPECT_NE(error.message().find("Missing"), std::string::npos) << error.message();
    Error tag_error;
    EXPECT_FALSE(vorn_metadata_interfaces_from_typedef_full(image, 6, &interfaces, &count, true, nullptr,
                                                            tag_error.get()));
    EXPECT_EQ(interfaces, nullptr);
    EXPECT_EQ(tag_error.code(), VORN_ERROR_BAD_IMAGE);
    EXPECT_EQ(tag_error.message(), "Invalid interface coded index 0x00000007");
}

} // namespace
