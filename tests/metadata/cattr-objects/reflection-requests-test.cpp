// Reflection's attribute requests by the kind of reflection object (type, generic class,
// assembly, module, field, property, event, method, constructor, parameter, builders), the
// refusals (constructor builders, parameters of other members, unknown objects), attribute
// objects and RuntimeCustomAttributeData records, and lists from attribute builders with and
// without respect for visibility.
#include <gtest/gtest.h>

#include <cstring>

#include "icall/emit/emit-assembly-builder.h"
#include "icall/emit/emit-dynamic-image.h"
#include "vm/tables/gc-handles-public.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "metadata/cattr-objects/cattr-test-support.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-services.h"
#include "reflection/custom-attrs-objects.h"
#include "vm/objects/object.h"
#include "icall/emit/emit-builder-access.h"

namespace {

using cattr_test::Blob;
using cattr_test::ctor_of;
using cattr_test::Error;
using cattr_test::fix;
using cattr_test::read_field;
using cattr_test::write_field;

// Shared helpers of the request tests. labels reduces an object's attribute list to short strings,
// so a test can compare a whole list, order included, in one line. The others turn engine classes,
// methods and events into what the reflection calls expect.
class ReflectionRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        cattr_test::prepare();
    }

    // The string argument of each attribute of the object's list, "-" for other attributes.
    std::vector<std::string> labels(VornObject *obj, bool respect_visibility = false)
    {
        // The request takes the address of an object reference, so the object is put in a local
        // slot first.
        VornObject *slot = obj;
        Error error;
        VornCustomAttrInfo *info = vorn_reflection_get_custom_attrs_info_checked(&slot, &error, respect_visibility);
        EXPECT_TRUE(error.ok()) << error.message();
        std::vector<std::string> found;
        // An object without attributes may give no list at all. That counts as an empty result,
        // not as a failure.
        for (int i = 0; info && i < info->num_attrs; ++i) {
            const VornCustomAttrEntry &entry = info->attrs[i];
            // A string argument sits right behind the two prolog bytes: its length is byte 2 and
            // its text starts at byte 3. For "hello" the blob has 10 bytes and 5 + 3 is within
            // them. A blob without arguments is 01 00 00 00, where byte 2 is 0, so it gives "-".
            // Lengths from 0x80 up are other forms and are not read as labels.
            bool with_label = entry.data_size > 3 && entry.data[2] > 0 && entry.data[2] < 0x80 && entry.data[2] + 3u <= entry.data_size;
            found.push_back(with_label ? std::string(reinterpret_cast<const char *>(entry.data) + 3, entry.data[2])
                                       : "-");
        }
        // Freed only now, because the loop reads the blobs through the list. The labels are copies
        // and stay valid.
        vorn_custom_attrs_free(info);
        return found;
    }

    VornObject *type_object(VornClass *klass)
    {
        Error error;
        return vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
    }

    VornObject *method_object(VornMethod *method)
    {
        Error error;
        return *vorn_method_get_object_handle(method, nullptr, &error);
    }

    // Gives a pointer into the class's own event table, so the caller must not free it. A name
    // that is not found fails the test and gives null.
    VornEvent *event_named(VornClass *klass, const char *name)
    {
        // Has to come first: the event table read on the next line belongs to the class's event
        // set-up.
        vorn_class_setup_events(klass);
        VornClassEventInfo *info = vorn_class_get_event_info(klass);
        for (uint32_t i = 0; info && i < info->count; ++i) {
            if (strcmp(info->events[i].name, name) == 0)
                return &info->events[i];
        }
        ADD_FAILURE() << "no event " << name;
        return nullptr;
    }
};

// Each reflection object is sent through the same request and must give the attributes of exactly
// its own target. The fixture puts a different label on each one, so a request that reached the
// wrong table row would show up by name.
TEST_F(ReflectionRequests, ListsPerKindOfReflectionObject)
{
    VornClass *target = fix("Target");
    VornMethod *m = cattr_test::method_of(target, "M", 1);
    Error error;
    VornObject *field = vorn_field_get_object_checked(target, vorn_class_get_field_from_name_full(target, "marked", nullptr), &error);
    VornObject *property = vorn_property_get_object_checked(target, vorn_class_get_property_from_name_internal(target, "P"), &error);
    VornObject *assembly = *vorn_assembly_get_object_handle(cattr_test::fixture()->assembly, &error);
    VornObject *generic_class = cattr_test::new_object(fix("VornGenericClass"));
    // The object is put together by hand: with _impl set to the type of Target, it has to give the
    // same list as the type object of Target.
    write_field<VornType *>(generic_class, "_impl", m_class_get_byval_arg(target));
    struct Case {
        const char *kind;
        VornObject *obj;
        std::vector<std::string> labels;
    };
    // Position -1 of a parameter object means the return value, 0 the first parameter. The last
    // row has a property as its member and must give an empty list without an error.
    const Case cases[] = {
        {"type", type_object(target), {"hello", "-", "-", "-"}},
        {"generic class", generic_class, {"hello", "-", "-", "-"}},
        {"type without attributes", type_object(fix("Plain")), {}},
        {"assembly", assembly, {"asm"}},
        {"module", cattr_test::module_object(cattr_test::fixture()), {"mod"}},
        {"field", field, {"field"}},
        {"property", property, {"prop"}},
        {"event", cattr_test::event_object(target, event_named(target, "E")), {"event"}},
        {"method", method_object(m), {"method"}},
        {"constructor", method_object(ctor_of(target, 0)), {"ctor"}},
        {"parameter", cattr_test::parameter_object(method_object(m), 0), {"param"}},
        {"return value", cattr_test::parameter_object(method_object(m), -1), {"return"}},
        {"parameter of a property getter", cattr_test::parameter_object(property, -1), {}},
    };
    // One record serves the lookups above, so it is checked before their objects are used.
    ASSERT_TRUE(error.ok()) << error.message();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(labels(c.obj), c.labels);
    }
}

TEST_F(ReflectionRequests, Refusals)
{
    VornClass *target = fix("Target");
    Error error;
    VornObject *field = vorn_field_get_object_checked(target, vorn_class_get_field_from_name_full(target, "marked", nullptr), &error);
    // A parameter normally belongs to a method, constructor or property. Giving it a field as its
    // member leads to the refusal, whose message must name the member's class.
    VornObject *param = cattr_test::parameter_object(field, 0);
    Error param_error;
    EXPECT_EQ(vorn_reflection_get_custom_attrs_info_checked(&param, &param_error, false), nullptr);
    EXPECT_EQ(param_error.exception_name(), "System.NotSupportedException");
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the message begins with this sentence.
    EXPECT_EQ(param_error.message().rfind(
                  "Custom attributes on a ParamInfo with member System.Reflection.RuntimeFieldInfo are not supported", 0),
              0u)
        << param_error.message();

    // A blank object is enough, since the refusal goes by the object's class.
    VornObject *ctor_builder =
        cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "RuntimeConstructorBuilder"));
    Error builder_error;
    EXPECT_EQ(vorn_reflection_get_custom_attrs_info_checked(&ctor_builder, &builder_error, false), nullptr);
    EXPECT_EQ(builder_error.exception_name(), "System.NotSupportedException");

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An object that is no kind of member ends the process and does not set an error. The string
    // is made inside the statement, so it exists only in the child.
    EXPECT_DEATH(
        {
            VornObject *text = cattr_test::new_string("not a member");
            Error e;
            vorn_reflection_get_custom_attrs_info_checked(&text, &e, false);
        },
        "get custom attrs not yet supported for String");
}

TEST_F(ReflectionRequests, AttributeObjectsOfAReflectionObject)
{
    VornObject *target = type_object(fix("Target"));
    Error error;
    // Asking for a class also finds attributes derived from it: two of the four on Target match,
    // the second being a DerivedAttribute. A null class, as below, asks for all of them.
    VornArray *named = vorn_reflection_get_custom_attrs_by_type_handle(&target, fix("NamedAttribute"), &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(named), 2u);
    EXPECT_EQ(vorn_object_get_class(cattr_test::array_element(named, 1)), fix("DerivedAttribute"));
    VornArray *all = vorn_reflection_get_custom_attrs_by_type_handle(&target, nullptr, &error);
    EXPECT_EQ(vorn_array_length_internal(all), 4u);

    VornObject *plain = type_object(fix("Plain"));
    // No attributes gives an array of length 0 and not null, with the attribute base class as its
    // element type.
    VornArray *none = vorn_reflection_get_custom_attrs_by_type_handle(&plain, nullptr, &error);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(vorn_array_length_internal(none), 0u);
    EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(none))->element_class, vorn_defaults.attribute_class);
}

TEST_F(ReflectionRequests, AttributeDataRecordsUseTheFourParameterConstructor)
{
    VornClass *data_class = cattr_test::core("System.Reflection", "RuntimeCustomAttributeData");
    // The core library's four-parameter constructor fills each record.
    VornObject *target = type_object(fix("Target"));
    Error error;
    VornArray *records = vorn_reflection_get_custom_attrs_data_checked(&target, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(records), 4u);
    EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(records))->element_class, data_class);

    Error list_error;
    // The engine's own list of the same class serves as the reference. Record i must describe
    // entry i, so the order is checked too.
    VornCustomAttrInfo *list = vorn_custom_attrs_from_class_checked(fix("Target"), &list_error);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 4; ++i) {
        VornObject *record = cattr_test::array_element(records, i);
        VornObject *ctor = read_field<VornObject *>(record, "ctor_info");
        EXPECT_EQ(read_field<VornMethod *>(ctor, "mhandle"), list->attrs[i].ctor);
        VornObject *owner = read_field<VornObject *>(record, "owner_assembly");
        EXPECT_EQ(read_field<VornAssembly *>(owner, "_vorn_assembly"), cattr_test::fixture()->assembly);
        // The record holds the address of the blob and its length, not a copy: the pointer must be
        // the very one in the engine's list.
        EXPECT_EQ(read_field<intptr_t>(record, "data"), reinterpret_cast<intptr_t>(list->attrs[i].data));
        EXPECT_EQ(read_field<uint32_t>(record, "data_length"), list->attrs[i].data_size);
    }
    vorn_custom_attrs_free(list);

    VornObject *plain = type_object(fix("Plain"));
    VornArray *none = vorn_reflection_get_custom_attrs_data_checked(&plain, &error);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(vorn_array_length_internal(none), 0u);
}

// ---- attribute builders ----

class Builders : public ReflectionRequests {
protected:
    // Fills the two fields that the engine reads, ctor_info and data, without running the managed
    // constructor. A null ctor leaves ctor_info null, which stands for a builder whose constructor
    // does not exist yet.
    VornObject *cattr_builder(VornMethod *ctor, const Blob &blob)
    {
        VornObject *builder =
            cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "CustomAttributeBuilder"));
        write_field(builder, "ctor_info", ctor ? method_object(ctor) : static_cast<VornObject *>(nullptr));
        VornArray *data = cattr_test::new_array(vorn_defaults.byte_class, blob.size());
        // The blob is copied into a managed byte array, so the builder does not depend on the life
        // of the C++ blob.
        memcpy(vorn_array_addr_with_size(data, 1, 0), blob.data(), blob.size());
        write_field(builder, "data", data);
        return builder;
    }

    // Null items are stored as null elements; BuildersWithoutConstructorsAreLeftOut relies on
    // that.
    VornArray *builders(const std::vector<VornObject *> &items)
    {
        VornArray *array = cattr_test::new_array(cattr_test::core("System.Reflection.Emit", "CustomAttributeBuilder"),
                                                    items.size());
        for (size_t i = 0; i < items.size(); ++i)
            *reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array, sizeof(void *), i)) = items[i];
        return array;
    }

    // The module builder of a dynamic assembly made by the runtime's own emit entries; the
    // reflection object cache keeps both builders alive.
    static VornObject *dynamic_module()
    {
        // Made on first use and kept for the whole process, so the tests share one dynamic module.
        static VornObject **module_slot;
        if (module_slot)
            return *module_slot;
        VornObject *assembly = cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "RuntimeAssemblyBuilder"));
        write_field(assembly, "name", cattr_test::new_string("CattrDynamic"));
        Error error;
        // The assembly builder needs its name before this call and must be set up before the
        // module builder, which refers to it through assemblyb.
        ves_icall_AssemblyBuilder_basic_init(&assembly, &error);
        EXPECT_TRUE(error.ok()) << error.message();
        VornObject *module = cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "RuntimeModuleBuilder"));
        write_field(module, "assemblyb", assembly);
        write_field(module, "fqname", cattr_test::new_string("CattrDynamic.dll"));
        EXPECT_TRUE(vorn_image_module_basic_init(&module, &error)) << error.message();
        module_slot = new VornObject *(module);
        // The handle is never released, so the module stays reachable for as long as the static
        // slot points to it.
        vorn_gchandle_new(module, true);
        return module;
    }

    // A type builder emitting into a dynamic module, so the fixture's classes belong to another
    // assembly.
    VornObject *type_builder(VornArray *cattrs)
    {
        // The engine finds the emitting assembly through pmodule. Without it there would be
        // nothing to compare an attribute's assembly with when visibility is respected.
        VornObject *builder = cattr_test::new_object(cattr_test::core("System.Reflection.Emit", "RuntimeTypeBuilder"));
        write_field(builder, "cattrs", cattrs);
        write_field(builder, "pmodule", dynamic_module());
        return builder;
    }
};

TEST_F(Builders, InternalAttributesOfOtherAssembliesAreLeftOutOfObjectsButKeptInData)
{
    Blob hello = Blob().prolog().str("hello").u16(0);
    VornObject *builder = type_builder(builders(
        {cattr_builder(ctor_of(fix("NamedAttribute"), 1), hello), cattr_builder(ctor_of(fix("HiddenAttribute"), 0), Blob().prolog().u16(0))}));
    // Without respect for visibility both attributes are listed, HiddenAttribute as "-" because
    // its blob has no arguments. With it, only the one that the dynamic assembly may see remains.
    EXPECT_EQ(labels(builder, false), (std::vector<std::string>{"hello", "-"}));
    EXPECT_EQ(labels(builder, true), (std::vector<std::string>{"hello"}));
    Error error;
    // Making attribute objects respects visibility and gives one object. The data records below
    // are made for both builders, so an attribute that cannot be instantiated can still be
    // inspected.
    VornArray *objects = vorn_reflection_get_custom_attrs_by_type_handle(&builder, nullptr, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(objects), 1u);
    EXPECT_EQ(vorn_object_get_class(cattr_test::array_element(objects, 0)), fix("NamedAttribute"));
    VornArray *records = vorn_reflection_get_custom_attrs_data_checked(&builder, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    EXPECT_EQ(vorn_array_length_internal(records), 2u);
}

TEST_F(Builders, ListsCopyTheBlobsIntoTheAllocationImage)
{
    Blob hello = Blob().prolog().str("hello").u16(0);
    // The blob carries a string although this constructor takes no parameters. Building a list
    // copies the bytes without decoding them, so the mismatch does no harm here.
    VornArray *array = builders({cattr_builder(ctor_of(fix("HiddenAttribute"), 0), hello)});
    // Counted before the list is built and compared afterwards: a handle the engine makes while it
    // walks the builders must be freed again.
    int live_handles = cattr_test::live_gc_handles();
    // Same assembly: the internal attribute counts even with respect for visibility.
    VornCustomAttrInfo *cached = vorn_custom_attrs_from_builders(cattr_test::fixture(), cattr_test::fixture(), array, true);
    // With an image given to allocate from, the list is marked as cached and lives with that
    // image, not with the caller.
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->cached);
    EXPECT_EQ(cached->image, cattr_test::fixture());
    ASSERT_EQ(cached->num_attrs, 1);
    EXPECT_EQ(cached->attrs[0].ctor, ctor_of(fix("HiddenAttribute"), 0));
    ASSERT_EQ(cached->attrs[0].data_size, hello.size());
    EXPECT_EQ(memcmp(cached->attrs[0].data, hello.data(), hello.size()), 0);
    // Equal bytes at another address: the list must not point into the managed array, which the
    // collector is free to reclaim once the builder is gone.
    EXPECT_NE(static_cast<const void *>(cached->attrs[0].data), vorn_array_addr_with_size(
                  reinterpret_cast<VornArray *>(read_field<VornObject *>(cattr_test::array_element(array, 0), "data")), 1, 0));
    EXPECT_EQ(cattr_test::live_gc_handles(), live_handles);
    vorn_custom_attrs_free(cached); // cached: left alone

    // Without an allocation image the list is an ordinary one that the caller has to free.
    VornCustomAttrInfo *heap = vorn_custom_attrs_from_builders(nullptr, cattr_test::fixture(), array, false);
    ASSERT_NE(heap, nullptr);
    EXPECT_FALSE(heap->cached);
    vorn_custom_attrs_free(heap);
    // A null array gives no list at all, whereas an array whose builders are all left out gives a
    // list with no entries.
    EXPECT_EQ(vorn_custom_attrs_from_builders(nullptr, cattr_test::fixture(), nullptr, false), nullptr);
}

// An emitted image of the given assembly (null: one of its own), closed with the guard.
struct EmittedImage {
    VornDynamicImage *image;
    explicit EmittedImage(VornAssembly *assembly)
        : image(vorn_dynamic_image_create(assembly, vorneg_strdup("emitted"), vorneg_strdup("emitted.dll")))
    {
    }
    ~EmittedImage()
    {
        // The module name is fetched before the close, because the image structure it is read from
        // must not be touched afterwards, and it is freed last.
        char *module = const_cast<char *>(image->image.module_name);
        // The assembly may be the fixture's own, which the image only borrows. Clearing the
        // pointer first keeps the close away from it.
        image->image.assembly = nullptr;
        vorn_image_close(&image->image);
        vorneg_g_free(module);
    }
    // Rows are numbered from 1 as in metadata tokens, and row 1 starts one full row into the
    // values: with 9 columns, at value 9. The place of row 0 holds no data.
    const uint32_t *row(uint32_t table, uint32_t index) const
    {
        return image->tables[table].values + static_cast<size_t>(index) * image->tables[table].columns;
    }
    const char *string(uint32_t offset) const
    {
        return reinterpret_cast<const char *>(image->streams[VORN_DYN_STREAM_STRINGS].data + offset);
    }
};

// Table numbers of the ECMA-335 metadata format, used here as indexes into the image's tables.
constexpr uint32_t MODULEREF_TABLE = 0x1A;
constexpr uint32_t ASSEMBLYREF_TABLE = 0x23;

TEST_F(Builders, EmittedImagesGetAResolutionScopeForEachConstructorImage)
{
    VornArray *array = builders({cattr_builder(ctor_of(fix("NamedAttribute"), 0), Blob().prolog().u16(0)),
                                 cattr_builder(ctor_of(fix("HiddenAttribute"), 0), Blob().prolog().u16(0))});
    // An image with an assembly of its own, so the fixture is foreign to it and has to be
    // referenced as an assembly.
    EmittedImage other(nullptr);
    VornCustomAttrInfo *list = vorn_custom_attrs_from_builders(nullptr, &other.image->image, array, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->num_attrs, 2);
    vorn_custom_attrs_free(list);
    // Both constructors live in one image of another assembly: one AssemblyRef row, index 1.
    EXPECT_EQ(other.image->tables[ASSEMBLYREF_TABLE].rows, 1u);
    // A resolution scope is the row number shifted left by two, with the table's tag in the low
    // bits: 2 for AssemblyRef, 1 for ModuleRef. Row 1 of AssemblyRef is therefore 6.
    EXPECT_EQ(vorn_reflection_resolution_scope_from_image(other.image, cattr_test::fixture()), (1u << 2) | 2);
    // The columns read from here are the version in 0 to 3, the flags in 4, the name's offset in 6
    // and the hash in 8. They are all read before the core library adds a second row to this
    // table.
    const uint32_t *ref = other.row(ASSEMBLYREF_TABLE, 1);
    VornAssemblyName *aname = &cattr_test::fixture()->assembly->aname;
    const uint32_t version[] = {static_cast<uint32_t>(aname->major), static_cast<uint32_t>(aname->minor),
                                static_cast<uint32_t>(aname->build), static_cast<uint32_t>(aname->revision)};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ref[i], version[i]) << i;
    EXPECT_EQ(ref[4], 0u);
    EXPECT_STREQ(other.string(ref[6]), aname->name);
    EXPECT_EQ(ref[8], 0u);
    // The core library gets row 2, which also shows that asking for the fixture again reused row 1
    // and added none.
    EXPECT_EQ(vorn_reflection_resolution_scope_from_image(other.image, vorn_defaults.corlib), (2u << 2) | 2);

    // An image of the emitted image's own assembly is a module of it: a ModuleRef row.
    EmittedImage same(cattr_test::fixture()->assembly);
    // Row 1 with tag 1 gives 5. The first column of a ModuleRef row is the offset of the module's
    // name.
    EXPECT_EQ(vorn_reflection_resolution_scope_from_image(same.image, cattr_test::fixture()), (1u << 2) | 1);
    EXPECT_STREQ(same.string(same.row(MODULEREF_TABLE, 1)[0]), cattr_test::fixture()->module_name);
    EXPECT_EQ(same.image->tables[ASSEMBLYREF_TABLE].rows, 0u);
}

// A builder without a constructor (its constructor builder's type not created yet) or a null
// element names no attribute: it is left out of the list, the others keep their order, with
// and without respect for visibility.
TEST_F(Builders, BuildersWithoutConstructorsAreLeftOut)
{
    Blob hello = Blob().prolog().str("hello").u16(0);
    Blob empty = Blob().prolog().u16(0);
    VornArray *array = builders({cattr_builder(nullptr, empty), cattr_builder(ctor_of(fix("NamedAttribute"), 1), hello),
                                 nullptr, cattr_builder(ctor_of(fix("HiddenAttribute"), 0), empty)});
    // HiddenAttribute stays in the list in both rounds, because the fixture is also the image the
    // list is made for and an internal attribute is visible within its own assembly.
    for (bool respect : {false, true}) {
        VornCustomAttrInfo *list = vorn_custom_attrs_from_builders(nullptr, cattr_test::fixture(), array, respect);
        ASSERT_NE(list, nullptr) << respect;
        ASSERT_EQ(list->num_attrs, 2) << respect;
        EXPECT_EQ(list->attrs[0].ctor, ctor_of(fix("NamedAttribute"), 1));
        // The first entry comes from the second builder. Its size shows that constructor and blob
        // still belong together after an element before them was dropped.
        EXPECT_EQ(list->attrs[0].data_size, hello.size());
        EXPECT_EQ(list->attrs[1].ctor, ctor_of(fix("HiddenAttribute"), 0));
        vorn_custom_attrs_free(list);
    }
    VornArray *none = builders({cattr_builder(nullptr, empty)});
    VornCustomAttrInfo *empty_list = vorn_custom_attrs_from_builders(nullptr, cattr_test::fixture(), none, false);
    ASSERT_NE(empty_list, nullptr);
    EXPECT_EQ(empty_list->num_attrs, 0);
    vorn_custom_attrs_free(empty_list);
}

} // namespace
