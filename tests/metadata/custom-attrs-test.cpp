// Custom attribute lists: the raw walk over a member's rows (TypeRef, MethodDef-owner names,
// unknown constructor tables skipped, early stop), lists from the table with their blobs and the
// missing-constructor rule, refusal of unknown constructor tables, and the has-attribute test
// over hand-made class records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image-test-support.h"

namespace {

using pe_builder::Bytes;
using pe_builder::put16;
using pe_builder::put32;

// A parent value holds the row number above a five-bit tag that picks the table: 14 for Assembly,
// 3 for TypeDef, 0 for MethodDef. Row 3 of TypeDef is therefore 3 * 32 + 3 = 99.
constexpr uint32_t kAssemblyParent = (1 << 5) | 14;
constexpr uint32_t kTargetTypeParent = (3 << 5) | 3;
constexpr uint32_t kOtherTypeParent = (2 << 5) | 3;
constexpr uint32_t kMethodMParent = (2 << 5) | 0;

// An image with: TypeRef 1 System.ObsoleteAttribute in AssemblyRef 1; TypeDefs <Module>,
// App.MyAttr (method 1, .ctor) and App.Target (method 2); MemberRef 1 = ObsoleteAttribute::.ctor;
// attributes on the assembly (MemberRef ctor, MethodDef ctor), on method M (MemberRef ctor), on
// App.MyAttr (a constructor column of an unknown table) and on App.Target (MethodDef ctor).
Bytes attribute_image()
{
    pe_builder::Heaps heaps;
    uint32_t module = heaps.add_string("<Module>");
    uint32_t app = heaps.add_string("App");
    uint32_t my_attr = heaps.add_string("MyAttr");
    uint32_t target = heaps.add_string("Target");
    uint32_t system = heaps.add_string("System");
    uint32_t obsolete = heaps.add_string("ObsoleteAttribute");
    uint32_t ctor = heaps.add_string(".ctor");
    uint32_t m = heaps.add_string("M");
    uint32_t sig = heaps.add_blob({0x20, 0x00, 0x01});
    // The two values have the same length and differ only in their third byte, which is what
    // ListKeepsBlobsInTableOrder reads to tell which blob landed in which entry.
    uint32_t value_a = heaps.add_blob({0x01, 0x00, 0x00, 0x00});
    uint32_t value_b = heaps.add_blob({0x01, 0x00, 0x01, 0x00});
    pe_builder::TablesSpec t;
    Bytes typeref, typedefs, methods, memberref, cattrs;
    // Scope column: row 1 above a two-bit tag, where 2 means AssemblyRef. The raw walk reports it
    // as token 0x23000001, though the row counts below give no AssemblyRef rows, so the
    // constructor cannot be resolved.
    put16(typeref, (1 << 2) | 2);
    put16(typeref, uint16_t(obsolete));
    put16(typeref, uint16_t(system));
    // Writes the TypeDef columns in their fixed order: flags, name, namespace, parent, first
    // field, first method. The heaps and tables are small, so each index takes two bytes and the
    // casts lose nothing.
    auto add_typedef = [&](uint32_t name, uint32_t ns, uint16_t methodlist) {
        put32(typedefs, 0);
        put16(typedefs, uint16_t(name));
        put16(typedefs, uint16_t(ns));
        put16(typedefs, 0);
        put16(typedefs, 1);
        put16(typedefs, methodlist);
    };
    // A type owns the methods from its own first method up to the next type's. <Module> and MyAttr
    // both start at 1, so <Module> owns none, MyAttr owns method 1 and Target owns method 2.
    add_typedef(module, 0, 1);
    add_typedef(my_attr, app, 1);
    add_typedef(target, app, 2);
    auto add_method = [&](uint32_t name) {
        put32(methods, 0);
        put16(methods, 0);
        put16(methods, 0x1886);
        put16(methods, uint16_t(name));
        put16(methods, uint16_t(sig));
        put16(methods, 1);
    };
    // The order of these calls fixes the tokens the tests expect: .ctor becomes 0x06000001 and M
    // becomes 0x06000002.
    add_method(ctor);
    add_method(m);
    // The owner of the member reference is row 1 with the three-bit tag 1, TypeRef, which leads to
    // System.ObsoleteAttribute.
    put16(memberref, (1 << 3) | 1);
    put16(memberref, uint16_t(ctor));
    put16(memberref, uint16_t(sig));
    // The constructor column holds a row number above a three-bit tag: 2 is MethodDef and 3 is
    // MemberRef. Tag 5 names no usable table, and (1 << 3) | 5 = 13 is the 0000000d expected in
    // the log.
    auto add_cattr = [&](uint16_t parent, uint16_t type, uint32_t value) {
        put16(cattrs, parent);
        put16(cattrs, type);
        put16(cattrs, uint16_t(value));
    };
    // Sorted by parent: the assembly (46), method M (64), App.MyAttr (67), App.Target (99).
    add_cattr(kAssemblyParent, (1 << 3) | 3, value_a);      // ObsoleteAttribute::.ctor
    add_cattr(kAssemblyParent, (1 << 3) | 2, value_b);      // MyAttr::.ctor
    add_cattr(kMethodMParent, (1 << 3) | 3, value_b);       // ObsoleteAttribute::.ctor
    add_cattr(kOtherTypeParent, (1 << 3) | 5, value_a);     // unknown constructor table
    add_cattr(kTargetTypeParent, (1 << 3) | 2, value_b);    // MyAttr::.ctor
    // These counts must agree with the number of rows appended above, for instance five attribute
    // rows under 0x0C.
    t.rows = {{0x01, 1}, {0x02, 3}, {0x06, 2}, {0x0A, 1}, {0x0C, 5}};
    t.row_data = {{0x01, typeref}, {0x02, typedefs}, {0x06, methods}, {0x0A, memberref}, {0x0C, cattrs}};
    return image_test::image_from(t, heaps);
}

// One callback call. The names are copied into strings, so the expectations compare text and not
// pointers.
struct Seen {
    uint32_t scope;
    std::string ns, name;
    uint32_t token;
};

struct Walk {
    std::vector<Seen> seen;
    bool stop_after_first = false;
};

// Stores the row first and then answers whether to stop. A true result ends the walk, so a stopped
// walk still holds the row that stopped it.
bool record(VornImage *, uint32_t scope, const char *ns, const char *name, uint32_t token, uint32_t *, void *data)
{
    auto *walk = static_cast<Walk *>(data);
    walk->seen.push_back({scope, ns, name, token});
    return walk->stop_after_first;
}

class CustomAttrsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_test::prepare();
        VornImageOpenStatus status;
        image_.reset(image_test::open_bytes(attribute_image(), &status));
        // A fatal failure here keeps the test body from running, so the tests can use image_
        // without checking it.
        ASSERT_NE(image_, nullptr) << status;
    }
    image_test::ImagePtr image_;
};

TEST_F(CustomAttrsTest, RawWalkNamesEachAttributeClass)
{
    Walk walk;
    metadata_foreach_custom_attr_from_index(image_.get(), kAssemblyParent, record, &walk);
    ASSERT_EQ(walk.seen.size(), 2u);
    // The MemberRef row reports its TypeRef's scope. The MethodDef row below reports scope 0, and
    // its class name comes from the type whose method range holds method 1.
    EXPECT_EQ(walk.seen[0].scope, 0x23000001u);
    EXPECT_EQ(walk.seen[0].ns, "System");
    EXPECT_EQ(walk.seen[0].name, "ObsoleteAttribute");
    EXPECT_EQ(walk.seen[0].token, 0x0A000001u);
    EXPECT_EQ(walk.seen[1].scope, 0u);
    EXPECT_EQ(walk.seen[1].ns, "App");
    EXPECT_EQ(walk.seen[1].name, "MyAttr");
    EXPECT_EQ(walk.seen[1].token, 0x06000001u);
}

TEST_F(CustomAttrsTest, RawWalkOfAClassAndAMethod)
{
    // A class record filled in by hand. Its token's row, 3, leads to parent value 99 and so to the
    // single attribute row on App.Target.
    VornClassDef target{};
    target.klass.image = image_.get();
    target.klass.class_kind = VORN_CLASS_DEF;
    target.klass.type_token = 0x02000003;
    target.klass.byval_arg.type = VORN_TYPE_CLASS;
    Walk walk;
    vorn_class_metadata_foreach_custom_attr(&target.klass, record, &walk);
    ASSERT_EQ(walk.seen.size(), 1u);
    EXPECT_EQ(walk.seen[0].name, "MyAttr");
    EXPECT_EQ(walk.seen[0].token, 0x06000001u);

    VornMethod m{};
    m.klass = &target.klass;
    m.token = 0x06000002;
    Walk method_walk;
    vorn_method_metadata_foreach_custom_attr(&m, record, &method_walk);
    ASSERT_EQ(method_walk.seen.size(), 1u);
    EXPECT_EQ(method_walk.seen[0].name, "ObsoleteAttribute");
    // With a zero token there is no row to look up, and the callback must not run at all.
    m.token = 0;
    Walk none;
    vorn_method_metadata_foreach_custom_attr(&m, record, &none);
    EXPECT_TRUE(none.seen.empty());
}

TEST_F(CustomAttrsTest, RawWalkStopsWhenAsked)
{
    Walk walk;
    walk.stop_after_first = true;
    // The assembly has two attribute rows, so a count of one shows that the callback's answer was
    // obeyed.
    metadata_foreach_custom_attr_from_index(image_.get(), kAssemblyParent, record, &walk);
    EXPECT_EQ(walk.seen.size(), 1u);
}

TEST_F(CustomAttrsTest, RawWalkSkipsUnknownConstructorTables)
{
    image_test::LogCapture log;
    Walk walk;
    metadata_foreach_custom_attr_from_index(image_.get(), kOtherTypeParent, record, &walk);
    EXPECT_TRUE(walk.seen.empty());
    EXPECT_EQ(log.count_containing("Unknown table for custom attr type 0000000d"), 1);
}

TEST_F(CustomAttrsTest, MembersWithoutRowsHaveNothing)
{
    Walk walk;
    // Parent value 32 is method 1, the .ctor. It is lower than the smallest parent in the table,
    // 46, so the search finds no row.
    metadata_foreach_custom_attr_from_index(image_.get(), (1 << 5) | 0, record, &walk);
    EXPECT_TRUE(walk.seen.empty());
    VornError error;
    // A null list with an error that is still ok means "no attributes". Callers must check the
    // error to tell this from a failed load.
    EXPECT_EQ(vorn_custom_attrs_from_index_checked(image_.get(), (1 << 5) | 0, false, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

TEST_F(CustomAttrsTest, ListOfUnknownConstructorTableIsABadImage)
{
    VornError error;
    // Passing true excuses a constructor that cannot be found, as ListKeepsBlobsInTableOrder
    // shows, but it does not excuse a constructor column that names an unknown table.
    EXPECT_EQ(vorn_custom_attrs_from_index_checked(image_.get(), kOtherTypeParent, true, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    vorn_error_cleanup(&error);
}

TEST_F(CustomAttrsTest, ListKeepsBlobsInTableOrder)
{
    image_test::LogCapture log;
    VornError error;
    VornCustomAttrInfo *ainfo = vorn_custom_attrs_from_index_checked(image_.get(), kAssemblyParent, true, &error);
    ASSERT_NE(ainfo, nullptr);
    EXPECT_TRUE(is_ok(&error));
    ASSERT_EQ(ainfo->num_attrs, 2);
    EXPECT_EQ(ainfo->image, image_.get());
    EXPECT_FALSE(ainfo->cached);
    // The size counts the four value bytes without the length prefix that precedes a blob in the
    // heap.
    EXPECT_EQ(ainfo->attrs[0].data_size, 4u);
    EXPECT_EQ(ainfo->attrs[0].data[2], 0x00);
    EXPECT_EQ(ainfo->attrs[1].data[2], 0x01);
    // ObsoleteAttribute's assembly cannot be found: its entry stays without constructor.
    EXPECT_EQ(ainfo->attrs[0].ctor, nullptr);
    EXPECT_GE(log.count_containing("Can't find custom attr constructor image:"), 1);
    vorn_custom_attrs_free(ainfo);
}

TEST_F(CustomAttrsTest, MissingConstructorWithoutIgnoreDropsTheList)
{
    image_test::LogCapture log;
    VornError error;
    // The same two rows load when the flag is true. With false, the unresolved ObsoleteAttribute
    // constructor costs the whole list, including the MyAttr entry, and the error is set.
    EXPECT_EQ(vorn_custom_attrs_from_index_checked(image_.get(), kAssemblyParent, false, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

// Hand-made classes for the has-attribute test: Base, Derived : Base, and an interface.
struct Hierarchy {
    // The pointers below refer to storage inside this same object, so a Hierarchy has to be used
    // where it was built and not copied.
    VornClassDef records[4]{};
    VornClass *base = &records[0].klass;
    VornClass *derived = &records[1].klass;
    VornClass *iface = &records[2].klass;
    VornClass *unrelated = &records[3].klass;
    VornClass *supertypes[4][2]{};
    VornMethod ctor{};
    VornCustomAttrInfo *list;

    Hierarchy()
    {
        const char *names[] = {"Base", "Derived", "IMarker", "Other"};
        for (int i = 0; i < 4; ++i) {
            VornClass *k = &records[i].klass;
            k->name = names[i];
            k->name_space = "App";
            k->class_kind = VORN_CLASS_DEF;
            k->byval_arg.type = VORN_TYPE_CLASS;
            k->byval_arg.data.klass = k;
            k->element_class = k;
        }
        // This must come before the next loop, which derives each depth from the parent.
        derived->parent = base;
        // Supertype arrays as class set-up makes them: the class itself last.
        for (int i = 0; i < 4; ++i) {
            VornClass *k = &records[i].klass;
            // Depth counts the class itself. Derived gets depth 2 and the array {Base, Derived};
            // Base gets depth 1 and holds itself in slot 0.
            k->idepth = k->parent ? 2 : 1;
            k->supertypes = supertypes[i];
            supertypes[i][k->idepth - 1] = k;
            if (k->parent)
                supertypes[i][0] = k->parent;
        }
        records[2].flags = 0x20 | 0x80; // interface, abstract
        // An entry's attribute class is the class of its constructor, so this makes the list hold
        // one Derived attribute.
        ctor.klass = derived;
        list = static_cast<VornCustomAttrInfo *>(vorneg_malloc0(sizeof(VornCustomAttrInfo)));
        list->num_attrs = 1;
        list->attrs[0].ctor = &ctor;
    }
    ~Hierarchy() { vorneg_g_free(list); }
};

TEST(CustomAttrsHasAttr, ExactClassAndAncestors)
{
    Hierarchy h;
    EXPECT_TRUE(vorn_custom_attrs_has_attr(h.list, h.derived));
    // A search for Base matches a Derived attribute, because Base is in Derived's supertype array.
    EXPECT_TRUE(vorn_custom_attrs_has_attr(h.list, h.base));
    EXPECT_FALSE(vorn_custom_attrs_has_attr(h.list, h.unrelated));
    EXPECT_FALSE(vorn_custom_attrs_has_attr(nullptr, h.base));
    // An entry may lack its constructor, as lists loaded with the ignore flag show. Such an entry
    // must count as no match.
    h.list->attrs[0].ctor = nullptr;
    EXPECT_FALSE(vorn_custom_attrs_has_attr(h.list, h.derived));
}

} // namespace
