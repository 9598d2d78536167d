// Members on demand, constructed classes (arrays, pointers, generic instances and parameters),
// the loader's member tokens, method signatures and generic inflation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "marshal/wrappers/wrapper-types.h"
#include "support/bounded-wait.h"

using namespace typesys_test;

namespace {

// Checks what the runtime builds on demand: the members of a class, classes constructed from
// others, methods reached through tokens, and generic inflation. Two ideas run through the tests.
// First, equal requests must return the same record, also when several threads ask at once, so
// many checks compare pointers and not contents. Second, metadata that contradicts itself must end
// in a particular error code and message; these cases patch one column in a copy of a fixture
// image. Methods are filled in lazily, so vorn_class_setup_methods has to run before the methods
// array is read.
class ClassMembersTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

VornClass *int32_class() { return corlib_class("System", "Int32"); }

// Renders a method as its name and parameter types, such as Get(System.Int32), for comparison with
// expected text. The return type is left out, and a method without a signature shows an empty list
// in place of a crash.
std::string signature_text(VornMethod *m)
{
    VornMethodSignature *sig = vorn_method_signature(m);
    std::string text = std::string(m->name) + "(";
    for (int i = 0; sig && i < sig->param_count; i++) {
        char *name = vorn_type_get_name(sig->params[i]);
        text += (i ? "," : "") + std::string(name);
        vorneg_g_free(name);
    }
    return text + ")";
}

TEST_F(ClassMembersTest, ArrayClassesNamesAndMethods)
{
    VornClass *int32 = int32_class();
    // One array shape and what it must produce. Rank 1 has two forms: the plain vector with its
    // own kind, and the bounded one, which is a general array shown with a star.
    struct Case {
        uint32_t rank;
        bool bounded;
        const char *name;
        uint8_t kind;
        // The leading methods in order. Get and Address take one index per dimension, and Set
        // takes the value after them, so rank 2 gives three parameters. The second constructor of
        // rank 2 takes a lower bound and a length per dimension, four in all. An empty list leaves
        // the methods unchecked.
        std::vector<std::string> methods;
    } cases[] = {
        {1, false, "Int32[]", VORN_TYPE_SZARRAY,
         {".ctor(System.Int32)", "Get(System.Int32)", "Address(System.Int32)", "Set(System.Int32,System.Int32)"}},
        {2, false, "Int32[,]", VORN_TYPE_ARRAY,
         {".ctor(System.Int32,System.Int32)", ".ctor(System.Int32,System.Int32,System.Int32,System.Int32)",
          "Get(System.Int32,System.Int32)", "Address(System.Int32,System.Int32)",
          "Set(System.Int32,System.Int32,System.Int32)"}},
        {1, true, "Int32[*]", VORN_TYPE_ARRAY, {}},
    };
    for (const Case &c : cases) {
        VornClass *array = vorn_class_create_bounded_array(int32, c.rank, c.bounded);
        ASSERT_NE(array, nullptr);
        EXPECT_STREQ(array->name, c.name);
        EXPECT_EQ(array->byval_arg.type, c.kind);
        EXPECT_EQ(array->rank, c.rank);
        // Asking again with the same element, rank and bound must give the same record, because
        // class identity is compared by pointer.
        EXPECT_EQ(array, vorn_class_create_bounded_array(int32, c.rank, c.bounded)) << "cached";
        EXPECT_EQ(vorn_array_element_size(array), 4);
        EXPECT_EQ(vorn_class_get_flags(array), 0x2101u);
        vorn_class_setup_methods(array);
        // The loop runs over the expected methods and not over the array's own, since a vector has
        // further methods after these four.
        for (size_t i = 0; i < c.methods.size(); i++)
            EXPECT_EQ(signature_text(array->methods[i]), c.methods[i]) << c.name;
    }
    VornClass *szarray = vorn_class_create_array(int32, 1);
    vorn_class_setup_methods(szarray);
    EXPECT_GT(vorn_class_get_method_count(szarray), 4u) << "generic interface helpers follow the four methods";
    // The helpers are the marshalling layer's generic array helper wrappers.
    VornMethod *helper = szarray->methods[4];
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->wrapper_type, VORN_WRAPPER_MANAGED_TO_MANAGED);
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(helper);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_GENERIC_ARRAY_HELPER);
    EXPECT_EQ(szarray->cast_class, int32);

    // Rank 40 is over the limit, and a class is still returned with the failure on it. Its name is
    // cut at 31 commas, which is 32 dimensions, while the message shows the requested rank in full
    // with 39 commas.
    VornClass *wide = vorn_class_create_array(int32, 40);
    EXPECT_EQ(std::string(wide->name), "Int32[" + std::string(31, ',') + "]");
    EXPECT_EQ(failure_of(wide), "System.Int32[" + std::string(39, ',') + "] has too many dimensions.");

    // A typed reference may not be an array element. As with the rank limit, the result is a class
    // that carries the failure, not null.
    VornClass *typedref = vorn_class_create_array(corlib_class("System", "TypedReference"), 1);
    EXPECT_EQ(failure_of(typedref), "Arrays of System.TypedReference types are invalid.");
}

TEST_F(ClassMembersTest, ArrayOfEnumImplementsInterfacesTwice)
{
    VornClass *plain = vorn_class_create_array(int32_class(), 1);
    VornClass *enums = vorn_class_create_array(fix("Color"), 1);
    VornError error;
    error_init(&error);
    // Both setups must run before the counts are read. They share one error value, which is
    // checked once after the second call.
    vorn_class_setup_interfaces(plain, &error);
    vorn_class_setup_interfaces(enums, &error);
    ASSERT_TRUE(is_ok(&error));
    // Without this check, two arrays with no interfaces would satisfy the comparison below,
    // because twice zero is zero.
    EXPECT_GT(plain->interface_count, 0);
    EXPECT_EQ(enums->interface_count, 2 * plain->interface_count);
    // An array of enums has the storage type of its element as cast class, so an array of Color is
    // cast like an array of Int16.
    EXPECT_EQ(enums->cast_class, corlib_class("System", "Int16"));
}

TEST_F(ClassMembersTest, PointersGenericParametersAndFunctionPointers)
{
    VornClass *int32 = int32_class();
    VornClass *ptr = vorn_class_create_ptr(&int32->byval_arg);
    EXPECT_STREQ(ptr->name, "Int32*");
    // The 16-byte header plus one 8-byte pointer, whatever the pointer points to.
    EXPECT_EQ(ptr->instance_size, 24);
    EXPECT_EQ(ptr->cast_class, int32);
    // The pointer class takes over only the low three bits of the pointee's flags, which hold its
    // visibility. The other flags of the pointee are dropped.
    EXPECT_EQ(vorn_class_get_flags(ptr), vorn_class_get_flags(int32) & 7);
    EXPECT_EQ(ptr, vorn_class_create_ptr(&int32->byval_arg));

    // For a nested pointee the same three bits come out as 2, so the mask works for nested
    // visibility as well.
    VornClass *inner = fix("Outer/Inner");
    VornClass *nested_ptr = vorn_class_create_ptr(&inner->byval_arg);
    EXPECT_EQ(vorn_class_get_flags(nested_ptr), 2u);

    VornClass *pair = fix("Pair`2");
    VornGenericContainer *container = vorn_class_get_generic_container(pair);
    ASSERT_EQ(container->type_argc, 2);
    // The class of a generic parameter is built from its entry in the container, and repeated
    // requests return one record. With no constraint to go by, K has Object as its parent.
    VornClass *k = vorn_class_create_generic_parameter(&container->type_params[0]);
    EXPECT_STREQ(k->name, "K");
    EXPECT_EQ(k->byval_arg.type, VORN_TYPE_VAR);
    EXPECT_EQ(k->parent, corlib_class("System", "Object"));
    EXPECT_EQ(vorn_class_get_flags(k), 1u);
    EXPECT_EQ(k, vorn_class_create_generic_parameter(&container->type_params[0]));

    // The filler has a class kind of its own, so code that switches on class_kind must have a case
    // for it. Its 32 bytes are the size of the header and the fields of an empty array.
    VornClass *filler = vorn_class_create_array_fill_type();
    EXPECT_EQ(filler->class_kind, VORN_CLASS_GC_FILLER);
    EXPECT_EQ(filler->instance_size, 32);
    EXPECT_STREQ(filler->name, "array_filler_type");
}

TEST_F(ClassMembersTest, PropertiesEventsAndNestedTypes)
{
    VornClass *widget = fix("Widget");
    // The iterator protocol: a null iterator starts the walk, the call advances it, and a null
    // result ends it. The iterator has to be set back to null before it is used for another walk,
    // as happens twice below.
    void *iter = nullptr;
    VornProperty *size = vorn_class_get_properties(widget, &iter);
    ASSERT_NE(size, nullptr);
    EXPECT_STREQ(size->name, "Size");
    ASSERT_NE(size->get, nullptr);
    EXPECT_STREQ(size->get->name, "get_Size");
    ASSERT_NE(size->set, nullptr);
    EXPECT_STREQ(size->set->name, "set_Size");
    EXPECT_EQ(vorn_class_get_properties(widget, &iter), nullptr);
    // The lookup by name must return the same record as the walk, not a copy.
    EXPECT_EQ(vorn_class_get_property_from_name_internal(widget, "Size"), size);

    iter = nullptr;
    VornEvent *changed = vorn_class_get_events(widget, &iter);
    ASSERT_NE(changed, nullptr);
    EXPECT_STREQ(changed->add->name, "add_Changed");
    EXPECT_STREQ(changed->remove->name, "remove_Changed");
    // The list of other methods has no count and ends with a null entry, so the check at index 1
    // covers the terminator.
    ASSERT_NE(changed->other, nullptr);
    EXPECT_STREQ(changed->other[0]->name, "Other");
    EXPECT_EQ(changed->other[1], nullptr);

    iter = nullptr;
    VornClass *nested = vorn_class_get_nested_types(fix("Outer"), &iter);
    ASSERT_NE(nested, nullptr);
    EXPECT_STREQ(nested->name, "Inner");
    // The walk covers direct children alone. Deeper is nested in Inner, so it does not appear
    // under Outer.
    EXPECT_EQ(vorn_class_get_nested_types(fix("Outer"), &iter), nullptr);

    VornClass *shape = fix("IShape");
    // Interface methods get their slots in order of declaration, starting at 0, and the slots are
    // read after the methods are set up.
    vorn_class_setup_methods(shape);
    EXPECT_EQ(shape->methods[0]->slot, 0);
    EXPECT_EQ(shape->methods[1]->slot, 1);
}

TEST_F(ClassMembersTest, GenericInstancesOverValueAndReferenceTypes)
{
    VornClass *pair = fix("Pair`2");
    // The layout of an instance depends on its arguments. With Int32 and Int64 the key takes 16 to
    // 20 and the value is aligned up to 24, which gives 32 bytes. With String and Int32 the
    // offsets are the same, but the key is now a reference.
    VornType *args_vi[] = {&int32_class()->byval_arg, &corlib_class("System", "Int64")->byval_arg};
    VornType *args_rs[] = {&corlib_class("System", "String")->byval_arg, &int32_class()->byval_arg};
    VornGenericInst *inst_vi = vorn_metadata_get_generic_inst(2, args_vi);
    VornGenericInst *inst_rs = vorn_metadata_get_generic_inst(2, args_rs);
    // Arguments are first turned into a shared instantiation, then joined with the definition, and
    // only then made into a class. This order is what lets equal instances meet in one record.
    VornClass *pair_vi = vorn_class_create_generic_inst(vorn_metadata_lookup_generic_class(pair, inst_vi, false));
    VornClass *pair_rs = vorn_class_create_generic_inst(vorn_metadata_lookup_generic_class(pair, inst_rs, false));
    EXPECT_TRUE(pair_vi->valuetype);
    EXPECT_EQ(pair_vi->parent, corlib_class("System", "ValueType"));
    EXPECT_EQ(field_offset(pair_vi, "key"), 16);
    EXPECT_EQ(field_offset(pair_vi, "value"), 24);
    EXPECT_EQ(pair_vi->instance_size, 32);
    EXPECT_FALSE(pair_vi->has_references);
    // Blittable follows from the arguments too: two plain integers keep the pair blittable.
    EXPECT_TRUE(pair_vi->blittable);
    EXPECT_EQ(field_offset(pair_rs, "key"), 16);
    EXPECT_EQ(field_offset(pair_rs, "value"), 24);
    EXPECT_TRUE(pair_rs->has_references);
    char *name = vorn_type_get_name_full(&pair_rs->byval_arg, VORN_TYPE_NAME_FORMAT_IL);
    EXPECT_STREQ(name, "Fix.Pair<System.String,System.Int32>");
    vorneg_g_free(name);

    // Void cannot be a type argument. The instance is still created and holds the failure, so
    // callers get a class they must check.
    VornType *void_arg[] = {&corlib_class("System", "Void")->byval_arg, &int32_class()->byval_arg};
    VornClass *bad = vorn_class_create_generic_inst(
        vorn_metadata_lookup_generic_class(pair, vorn_metadata_get_generic_inst(2, void_arg), false));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(failure_of(bad),
              "Could not instantiate Fix.Pair`2[K,V] due to generic type cannot be instantiated with type 'System.Void'");
}

TEST_F(ClassMembersTest, InflationOfTypesAndMethods)
{
    VornClass *base = fix("Base`1");
    VornType *int_arg = &int32_class()->byval_arg;
    // The first member of the context holds arguments for the class's parameters, and the second
    // those for the method's parameters. Here only the class part is set.
    VornGenericContext context = {vorn_metadata_get_generic_inst(1, &int_arg), nullptr};
    VornError error;
    error_init(&error);
    VornType *inflated = vorn_class_inflate_generic_type_checked(&base->byval_arg, &context, &error);
    ASSERT_NE(inflated, nullptr);
    EXPECT_EQ(inflated->type, VORN_TYPE_GENERICINST);
    // The class is fetched before the inflated type is released. The type belongs to the caller,
    // while the class stays valid after the release and is used further down.
    VornClass *base_int = vorn_class_from_vorn_type_internal(inflated);
    vorn_metadata_free_type(inflated);
    EXPECT_EQ(field_offset(base_int, "item"), 16);
    // The header plus one Int32 field, with no rounding up to 8, since nothing in the class needs
    // that alignment.
    EXPECT_EQ(base_int->instance_size, 20);

    VornType *var0 = &vorn_class_create_generic_parameter(&vorn_class_get_generic_container(base)->type_params[0])->byval_arg;
    VornGenericContext two = {vorn_metadata_get_generic_inst(1, &int_arg), nullptr};
    // Builds a parameter with an index the context cannot serve: a copy of T renumbered to 2, with
    // one argument available. The copies live on the stack and leave the real parameter untouched;
    // the call is expected to fail with null.
    VornType var2 = *var0;
    VornGenericParam param2 = *var0->data.generic_param;
    param2.num = 2;
    var2.data.generic_param = &param2;
    EXPECT_EQ(vorn_class_inflate_generic_type_checked(&var2, &two, &error), nullptr);
    EXPECT_STREQ(vorn_error_get_message(&error), "VAR 2 (T) cannot be expanded in this context with 1 instantiations");
    vorn_error_cleanup(&error);

    error_init(&error);
    VornMethod *get = nullptr;
    vorn_class_setup_methods(base);
    for (uint32_t i = 0; i < vorn_class_get_method_count(base); i++)
        if (strcmp(base->methods[i]->name, "Get") == 0)
            get = base->methods[i];
    ASSERT_NE(get, nullptr);
    VornMethod *get_int = vorn_class_inflate_generic_method_checked(get, &context, &error);
    ASSERT_NE(get_int, nullptr);
    EXPECT_TRUE(get_int->is_inflated);
    // The inflated method belongs to the instance of the class, and to the same record that
    // inflating the type gave above.
    EXPECT_EQ(get_int->klass, base_int);
    // The declared return type is the class parameter, which becomes Int32 under this context.
    EXPECT_EQ(vorn_method_signature(get_int)->ret->type, VORN_TYPE_I4);
    EXPECT_EQ(get_int, vorn_class_inflate_generic_method_checked(get, &context, &error)) << "interned";
    // Inflating a method that is already inflated with the same arguments must lead back to that
    // record and not to an instance of an instance.
    EXPECT_EQ(get_int, vorn_class_inflate_generic_method_checked(get_int, &context, &error)) << "same composition";

    VornClass *widget = fix("Widget");
    VornMethod *plain = nullptr;
    vorn_class_setup_methods(widget);
    // A method that is not generic, in a class that is not generic, has nothing to replace, so the
    // same pointer comes back.
    plain = widget->methods[0];
    EXPECT_EQ(vorn_class_inflate_generic_method_checked(plain, &context, &error), plain);
}

TEST_F(ClassMembersTest, SameMethodInflatedOnManyThreadsGivesOneRecord)
{
    VornClass *widget = fix("Widget");
    vorn_class_setup_methods(widget);
    VornMethod *id = nullptr;
    for (uint32_t i = 0; i < vorn_class_get_method_count(widget); i++)
        if (strcmp(widget->methods[i]->name, "Id") == 0)
            id = widget->methods[i];
    ASSERT_NE(id, nullptr);
    ASSERT_TRUE(id->is_generic);
    // Each argument type starts a new race, because the threads ask for an instance of Id over
    // that type. Eight types give eight rounds.
    const char *names[] = {"Int64", "Double", "Char", "Byte", "Int16", "Single", "UInt32", "UInt64"};
    for (const char *arg_name : names) {
        VornType *arg = &corlib_class("System", arg_name)->byval_arg;
        // Here the class part is empty and the method part is set, since Id has a parameter of its
        // own and Widget has none.
        VornGenericContext context = {nullptr, vorn_metadata_get_generic_inst(1, &arg)};
        // One slot per thread, sized before the threads start, so the writes need no lock and the
        // vector does not move under them.
        std::vector<VornMethod *> results(8);
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; t++)
            threads.emplace_back([&, t] {
                // Holds the threads until all eight have started, so that the inflations overlap.
                // Without it the first thread could finish before the last one exists.
                test_wait::arrive_and_wait(started, 8);
                VornError error;
                error_init(&error);
                results[t] = vorn_class_inflate_generic_method_checked(id, &context, &error);
                vorn_error_cleanup(&error);
            });
        // The results may be read only after the joins, which make the writes of the threads
        // visible here.
        for (auto &th : threads)
            th.join();
        for (VornMethod *m : results)
            EXPECT_EQ(m, results[0]) << arg_name;
        // Eight equal nulls would pass the comparison above, so one result is also checked against
        // null.
        ASSERT_NE(results[0], nullptr);
    }
}

TEST_F(ClassMembersTest, ThreadsRacingToBuildClassesAgree)
{
    VornImage *image = fixture_image("TypesysFix");
    const VornTableInfo *t = &image->tables[VORN_TABLE_TYPEDEF];
    uint32_t rows = table_info_get_rows(t);
    // Indexed by thread and then by token row. Rows count from 1, so there is one extra slot and
    // index 0 stays unused.
    std::vector<std::vector<VornClass *>> seen(6, std::vector<VornClass *>(rows + 1));
    std::vector<VornClass *> arrays(6), pointers(6);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int th = 0; th < 6; th++)
        threads.emplace_back([&, th] {
            test_wait::arrive_and_wait(started, 6);
            for (uint32_t r = 1; r <= rows; r++) {
                VornError error;
                error_init(&error);
                // The error is dropped on purpose of the comparison below: creation may fail for
                // some rows, and what matters is which class, if one came back, each thread saw.
                VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | r, &error);
                vorn_error_cleanup(&error);
                seen[th][r] = klass;
                // Layout is skipped for generic type definitions; the other classes are laid out
                // while further threads may be doing the same.
                if (klass && !vorn_class_is_gtd(klass))
                    vorn_class_setup_fields(klass);
            }
            // Constructed classes are raced as well: six threads ask for the same array of rank 3
            // and the same pointer.
            VornClass *color = vorn_class_from_name(image, "Fix", "Color");
            arrays[th] = vorn_class_create_array(color, 3);
            pointers[th] = vorn_class_create_ptr(&color->byval_arg);
        });
    for (auto &th : threads)
        th.join();
    // A class whose creation failed is answered NULL once (to its creator) and then from the
    // cache with its failure recorded; every other class is the same record on every thread.
    for (int th = 1; th < 6; th++) {
        for (uint32_t r = 1; r <= rows; r++) {
            VornClass *a = seen[th][r], *b = seen[0][r];
            if (a && b) {
                // Two classes must be identical. If just one side is null, that thread was the one
                // that met the failure first, so the class on the other side must carry it.
                EXPECT_EQ(a, b) << "row " << r;
            } else if (a || b) {
                EXPECT_TRUE(vorn_class_has_failure(a ? a : b)) << "row " << r;
            }
        }
        EXPECT_EQ(arrays[th], arrays[0]);
        EXPECT_EQ(pointers[th], pointers[0]);
    }
    EXPECT_TRUE(fix("RefFirst")->fields_inited);
}

TEST_F(ClassMembersTest, LoaderResolvesMemberRefsAndMethodSpecs)
{
    VornImage *client = fixture_image("TypesysClient");
    const VornTableInfo *refs = &client->tables[VORN_TABLE_MEMBERREF];
    // The loop acts on references by name and passes over unknown ones, so without these flags it
    // would succeed even if the fixture held none of the four.
    bool found_parent_method = false, missing_ctor = false, found_field = false, found_array = false;
    for (uint32_t r = 1; r <= table_info_get_rows(refs); r++) {
        uint32_t token = (VORN_TABLE_MEMBERREF << 24) | r;
        // Tokens count rows from 1 and the decoder from 0, hence the subtraction.
        const char *name = vorn_metadata_string_heap(client, vorn_metadata_decode_row_col(refs, r - 1, VORN_MEMBERREF_NAME));
        VornError error;
        error_init(&error);
        if (strcmp(name, "depth") == 0) {
            VornClass *owner = nullptr;
            // The owner is returned separately from the field. It must be the nested class itself,
            // reached through the reference's parent, and its field has the first offset after the
            // header.
            VornClassField *field = vorn_field_from_token_checked(client, token, &owner, nullptr, &error);
            ASSERT_NE(field, nullptr) << vorn_error_get_message(&error);
            EXPECT_EQ(owner, fix("Outer/Inner/Deeper"));
            EXPECT_EQ(field->offset, 16);
            found_field = true;
        } else if (strcmp(name, "Foo") == 0) {
            VornMethod *m = vorn_get_method_checked(client, token, nullptr, nullptr, &error);
            ASSERT_NE(m, nullptr) << vorn_error_get_message(&error);
            // The parent of this reference is an instance of Base`1, so the method belongs to the
            // instance, whose generic class leads back to the definition.
            EXPECT_TRUE(vorn_class_is_ginst(m->klass));
            EXPECT_EQ(vorn_class_get_generic_class(m->klass)->container_class, fix("Base`1"));
            EXPECT_EQ(m, vorn_get_method_checked(client, token, nullptr, nullptr, &error));
            found_parent_method = true;
        } else if (strcmp(name, ".ctor") == 0) {
            // This constructor does not exist in its class, so the result is null with a
            // missing-method error. That is a different code from a bad image, because the
            // reference is well formed.
            EXPECT_EQ(vorn_get_method_checked(client, token, nullptr, nullptr, &error), nullptr);
            EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_MISSING_METHOD);
            missing_ctor = true;
        } else if (strcmp(name, "Get") == 0) {
            VornMethod *m = vorn_get_method_checked(client, token, nullptr, nullptr, &error);
            // The method belongs to an array class of rank 2. Array methods have no rows of their
            // own in metadata, so this shows that the reference is matched against the built ones.
            ASSERT_NE(m, nullptr) << vorn_error_get_message(&error);
            EXPECT_EQ(m->klass->rank, 2);
            found_array = true;
        }
        vorn_error_cleanup(&error);
    }
    EXPECT_TRUE(found_parent_method);
    EXPECT_TRUE(missing_ctor);
    EXPECT_TRUE(found_field);
    EXPECT_TRUE(found_array);

    VornImage *image = fixture_image("TypesysFix");
    const VornTableInfo *specs = &image->tables[VORN_TABLE_METHODSPEC];
    ASSERT_GE(table_info_get_rows(specs), 1u);
    VornError error;
    error_init(&error);
    // A method specification gives an inflated method. Its return type is already replaced by
    // Int32, and a second request returns the same record.
    VornMethod *blueprint = vorn_get_method_checked(image, (VORN_TABLE_METHODSPEC << 24) | 1, nullptr, nullptr, &error);
    ASSERT_NE(blueprint, nullptr) << vorn_error_get_message(&error);
    EXPECT_TRUE(blueprint->is_inflated);
    EXPECT_STREQ(blueprint->name, "Id");
    EXPECT_EQ(vorn_method_signature(blueprint)->ret->type, VORN_TYPE_I4);
    EXPECT_EQ(blueprint, vorn_get_method_checked(image, (VORN_TABLE_METHODSPEC << 24) | 1, nullptr, nullptr, &error));

    // The right table with a row past its end is reported as out of bounds. A token of the type
    // table below is refused for its table and gets the shorter message.
    EXPECT_EQ(vorn_get_method_checked(image, 0x06FFFFFF, nullptr, nullptr, &error), nullptr);
    EXPECT_STREQ(vorn_error_get_message(&error), "Bad method token 0x06ffffff (out of bounds).");
    vorn_error_cleanup(&error);
    EXPECT_EQ(vorn_get_method_checked(image, (VORN_TABLE_TYPEDEF << 24) | 1, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    EXPECT_STREQ(vorn_error_get_message(&error), "Bad method token 0x02000001.");
    vorn_error_cleanup(&error);

    // A call site's MethodSpec signature is the inflated method's own; a method that is no
    // instance cannot stand behind a MethodSpec.
    uint32_t spec_token = (VORN_TABLE_METHODSPEC << 24) | 1;
    EXPECT_EQ(vorn_method_get_signature_checked(blueprint, image, spec_token, nullptr, &error),
              vorn_method_signature(blueprint));
    EXPECT_TRUE(is_ok(&error));
    // Row 1 of the method table is a plain definition, which the assertion confirms before it is
    // paired with the token of a specification.
    VornMethod *open = vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | 1, nullptr, nullptr, &error);
    ASSERT_NE(open, nullptr);
    ASSERT_FALSE(open->is_inflated);
    EXPECT_EQ(vorn_method_get_signature_checked(open, image, spec_token, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    EXPECT_STREQ(is_ok(&error) ? "" : vorn_error_get_message(&error), "Method is a pinvoke or open generic");
    vorn_error_cleanup(&error);
}

// A field reference used as a method: its signature is a field's, already cached as a field type.
TEST_F(ClassMembersTest, AFieldReferenceIsNoMethod)
{
    VornImage *client = fixture_image("TypesysClient");
    const VornTableInfo *refs = &client->tables[VORN_TABLE_MEMBERREF];
    uint32_t depth = 0;
    // The loop condition also tests depth, so the search stops at the first match.
    for (uint32_t r = 1; r <= table_info_get_rows(refs) && !depth; r++)
        if (strcmp(vorn_metadata_string_heap(client, vorn_metadata_decode_row_col(refs, r - 1, VORN_MEMBERREF_NAME)),
                   "depth") == 0)
            depth = (VORN_TABLE_MEMBERREF << 24) | r;
    ASSERT_NE(depth, 0u);
    VornError error;
    error_init(&error);
    VornClass *owner = nullptr;
    // The field is resolved first so that its signature is in the cache. The request for a method
    // then finds a cached entry of the wrong kind and has to refuse it.
    ASSERT_NE(vorn_field_from_token_checked(client, depth, &owner, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_get_method_checked(client, depth, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    vorn_error_cleanup(&error);
}

// The row of the first entry of a table whose Name column (of a name-first or parent-first
// layout, given by name_column) holds name; 0 when none does.
uint32_t row_named(VornImage *image, uint32_t table, uint32_t name_column, const char *name)
{
    const VornTableInfo *t = &image->tables[table];
    // The first row with the name wins. The result can go straight into a token, and 0 can mean
    // not found because no row has that number.
    for (uint32_t r = 1; r <= table_info_get_rows(t); r++)
        if (strcmp(vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(t, r - 1, name_column)), name) == 0)
            return r;
    return 0;
}

// A member reference whose parent is a method definition is a vararg call site of that method: it
// resolves when it carries the method's name and the method is vararg, and is a bad image when
// its parent is redirected elsewhere (a constructor of the same name, or a method of another).
TEST_F(ClassMembersTest, AVarargCallSiteMustNameItsOwnVarargMethod)
{
    VornImage *client = fixture_image("TypesysClient");
    uint32_t sum_ref = row_named(client, VORN_TABLE_MEMBERREF, VORN_MEMBERREF_NAME, "Sum");
    uint32_t ctor_ref = row_named(client, VORN_TABLE_MEMBERREF, VORN_MEMBERREF_NAME, ".ctor");
    uint32_t ctor_def = row_named(client, VORN_TABLE_METHOD, VORN_METHOD_NAME, ".ctor");
    uint32_t sum_def = row_named(client, VORN_TABLE_METHOD, VORN_METHOD_NAME, "Sum");
    // A row of 0 would quietly turn into a wrong token or a wrong patch, so the test stops here if
    // one name was not found.
    ASSERT_TRUE(sum_ref && ctor_ref && ctor_def && sum_def);
    // Encodes a parent column: the row shifted past the tag bits, with the tag for a method
    // definition in them.
    auto methoddef_parent = [](uint32_t row) { return (row << VORN_MEMBERREF_PARENT_BITS) | VORN_MEMBERREF_PARENT_METHODDEF; };
    // Confirms that the unpatched reference points at Sum itself. The successful lookup below and
    // the failing copies are meaningful only from this starting point.
    ASSERT_EQ(vorn_metadata_decode_row_col(&client->tables[VORN_TABLE_MEMBERREF], sum_ref - 1, VORN_MEMBERREF_CLASS),
              methoddef_parent(sum_def));
    VornError error;
    error_init(&error);
    VornMethod *sum = vorn_get_method_checked(client, (VORN_TABLE_MEMBERREF << 24) | sum_ref, nullptr, nullptr, &error);
    ASSERT_NE(sum, nullptr) << vorn_error_get_message(&error);
    EXPECT_STREQ(sum->name, "Sum");
    // The call site resolves to the definition, so the method carries a token of the method table
    // and not that of the reference.
    EXPECT_EQ(sum->token, (VORN_TABLE_METHOD << 24) | sum_def);

    // The first and third cases fail on the name: Sum against .ctor, and .ctor against Sum. In the
    // second the names agree, and the target is refused because it is not vararg.
    struct Case {
        const char *copy_name;
        uint32_t memberref, target;
    } cases[] = {
        {"vararg-site-to-a-ctor", sum_ref, ctor_def},
        {"ctor-ref-to-a-plain-ctor", ctor_ref, ctor_def},
        {"ctor-ref-to-a-vararg-method", ctor_ref, sum_def},
    };
    for (const Case &c : cases) {
        VornImage *patched = patched_copy("TypesysClient", VORN_TABLE_MEMBERREF, c.memberref, VORN_MEMBERREF_CLASS,
                                          methoddef_parent(c.target), c.copy_name);
        ASSERT_NE(patched, nullptr) << c.copy_name;
        EXPECT_EQ(vorn_get_method_checked(patched, (VORN_TABLE_MEMBERREF << 24) | c.memberref, nullptr, nullptr, &error),
                  nullptr)
            << c.copy_name;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE) << c.copy_name << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
}

// A method whose signature blob disagrees with its GenericParam rows has no signature: the
// missing-method error names the disagreement, the MethodDef row and the image. (A method whose
// signature is not generic never gets its GenericParam rows loaded, so the third disagreement,
// rows without a generic signature, cannot come from an image.)
TEST_F(ClassMembersTest, SignatureAndGenericParamRowsMustAgree)
{
    VornImage *image = fixture_image("TypesysFix");
    VornClass *counts = fix("GenericCounts");
    // Strips the table part from the method's token and leaves the 24-bit row number.
    auto row_of = [&](const char *name) { return method_token(counts, name) & 0xffffff; };
    // Returns the value of the signature column, which is a position in the blob heap. Writing it
    // into another method's row lends that method a valid signature with the wrong number of
    // generic parameters.
    auto blob_of = [&](const char *name) {
        return vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_METHOD], static_cast<int>(row_of(name)) - 1,
                                            VORN_METHOD_SIGNATURE);
    };
    struct Case {
        const char *method, *blob_of, *copy_name;
        // A format string, filled in later with the row and the name of the patched image.
        std::string message;
    };
    const Case cases[] = {
        {"Plain", "One", "generic-blob-on-a-plain-method",
         "Signature claims method has generic parameters, but generic_params table says it doesn't for method 0x%08x "
         "from image %s"},
        {"One", "Two", "two-parameter-blob-on-a-one-parameter-method",
         "Inconsistent generic parameter count.  Signature says 2, generic_params table says 1 for method 0x%08x from "
         "image %s"},
    };
    for (const Case &c : cases) {
        uint32_t row = row_of(c.method);
        ASSERT_NE(row, 0u) << c.method;
        VornImage *patched = patched_copy("TypesysFix", VORN_TABLE_METHOD, row, VORN_METHOD_SIGNATURE, blob_of(c.blob_of),
                                          c.copy_name);
        ASSERT_NE(patched, nullptr) << c.copy_name;
        VornError error;
        error_init(&error);
        VornMethod *m = vorn_get_method_checked(patched, (VORN_TABLE_METHOD << 24) | row, nullptr, nullptr, &error);
        // Loading the method succeeds, since its signature is not read at that point. The
        // disagreement shows up when the signature is asked for.
        ASSERT_NE(m, nullptr) << c.copy_name << ": " << vorn_error_get_message(&error);
        EXPECT_EQ(vorn_method_signature_checked_slow(m, &error), nullptr) << c.copy_name;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_MISSING_METHOD) << c.copy_name;
        char *expected = vorneg_g_strdup_printf(c.message.c_str(), row, patched->name);
        const char *message = vorn_error_get_message(&error);
        ASSERT_NE(message, nullptr) << c.copy_name;
        std::string text = message; // "Method not found: <method> Due to: <reason>"
        // The text after the last separator is the innermost reason, and 9 is the length of that
        // separator with both its spaces.
        EXPECT_EQ(text.substr(text.rfind(" Due to: ") + 9), expected) << c.copy_name;
        vorneg_g_free(expected);
        vorn_error_cleanup(&error);
    }
}

// Member tokens that cannot give a member: a field of a class that failed to load, a field
// reference and a method reference whose parent is a module reference.
TEST_F(ClassMembersTest, MemberTokensWithUnusableOwnersAreBadImages)
{
    VornImage *image = fixture_image("TypesysFix");
    VornClass *failing = fix("RefFieldInClass");
    // The field index counts from 0 and the token's row from 1. The first field of the class is as
    // good as another, because the failure belongs to the whole class.
    uint32_t field_token = (VORN_TABLE_FIELD << 24) | (vorn_class_get_first_field_idx(failing) + 1);
    VornError error;
    error_init(&error);
    VornClass *owner = nullptr;
    EXPECT_EQ(vorn_field_from_token_checked(image, field_token, &owner, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    char *expected = vorneg_g_strdup_printf(
        "Could not resolve field token 0x%08x, due to: Type Fix.RefFieldInClass is not a ByRefLike type so ref field, "
        "'target', is invalid",
        field_token);
    // The failure's own text follows, with the names its type-load record carries.
    std::string message = vorn_error_get_message(&error);
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    vorneg_g_free(expected);
    vorn_error_cleanup(&error);

    VornImage *client = fixture_image("TypesysClient");
    // Row 1 of the module reference table, encoded as the parent of a member reference. Neither a
    // field nor a method lookup can take its owner from there.
    const uint32_t module_ref_parent = (1u << VORN_MEMBERREF_PARENT_BITS) | VORN_MEMBERREF_PARENT_MODULEREF;
    struct Case {
        const char *member, *copy_name;
        bool is_field;
        const char *message;
    };
    // The 2 in both messages is the tag of the parent and the index 1 is its row. The field
    // message goes on to name the token, with its row filled in from the format.
    const Case cases[] = {
        {"depth", "field-ref-under-a-module-ref", true, "Bad field field '2' signature 0x0a%06x"},
        {"Sum", "method-ref-under-a-module-ref", false, "Memberref parent unknown: class: 2, index 1"},
    };
    for (const Case &c : cases) {
        uint32_t row = row_named(client, VORN_TABLE_MEMBERREF, VORN_MEMBERREF_NAME, c.member);
        ASSERT_NE(row, 0u) << c.member;
        VornImage *patched =
            patched_copy("TypesysClient", VORN_TABLE_MEMBERREF, row, VORN_MEMBERREF_CLASS, module_ref_parent, c.copy_name);
        ASSERT_NE(patched, nullptr) << c.copy_name;
        uint32_t token = (VORN_TABLE_MEMBERREF << 24) | row;
        bool found = c.is_field ? vorn_field_from_token_checked(patched, token, &owner, nullptr, &error) != nullptr
                                : vorn_get_method_checked(patched, token, nullptr, nullptr, &error) != nullptr;
        EXPECT_FALSE(found) << c.copy_name;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE) << c.copy_name;
        // The method message has no placeholder; an extra printf argument is ignored, so both rows
        // can share this call.
        char *expected_message = vorneg_g_strdup_printf(c.message, row); // the field error names the token
        EXPECT_STREQ(vorn_error_get_message(&error), expected_message) << c.copy_name;
        vorneg_g_free(expected_message);
        vorn_error_cleanup(&error);
    }
}

// Field tokens that name no usable field: a member reference whose blob is not a field
// signature or whose name the class lacks is a missing field of that class; a token of no field
// row, or of another table, is a bad image.
TEST_F(ClassMembersTest, FieldTokensNamingNoFieldAreRefused)
{
    VornImage *client = fixture_image("TypesysClient");
    const VornTableInfo *refs = &client->tables[VORN_TABLE_MEMBERREF];
    uint32_t depth_row = row_named(client, VORN_TABLE_MEMBERREF, VORN_MEMBERREF_NAME, "depth");
    uint32_t sum_row = row_named(client, VORN_TABLE_MEMBERREF, VORN_MEMBERREF_NAME, "Sum");
    ASSERT_NE(depth_row, 0u);
    ASSERT_NE(sum_row, 0u);
    uint32_t depth_token = (VORN_TABLE_MEMBERREF << 24) | depth_row;
    struct Case {
        const char *copy_name;
        // Borrowing the value from a real row keeps the heap position valid, so the lookup fails
        // on what the value means and not on reading it.
        uint32_t column, value_from_sum_row; // the depth row's column takes the Sum row's value
        int code;
        std::string message_part;
    };
    // The class token in this message is just the tag of the parent's table, not a full token,
    // which is why the tag constant is passed.
    char *bad_blob = vorneg_g_strdup_printf("Bad field signature class token %08x field token %08x",
                                            VORN_MEMBERREF_PARENT_TYPEREF, depth_token);
    const Case cases[] = {
        {"field-ref-with-a-method-blob", VORN_MEMBERREF_SIGNATURE,
         vorn_metadata_decode_row_col(refs, sum_row - 1, VORN_MEMBERREF_SIGNATURE), VORN_ERROR_MISSING_FIELD,
         std::string(" Due to: ") + bad_blob},
        {"field-ref-with-a-missing-name", VORN_MEMBERREF_NAME,
         vorn_metadata_decode_row_col(refs, sum_row - 1, VORN_MEMBERREF_NAME), VORN_ERROR_MISSING_FIELD,
         "Deeper.Sum Due to: Could not find field in class"},
    };
    // The table has already copied the text into a string of its own, so the formatted buffer can
    // be released before the loop.
    vorneg_g_free(bad_blob);
    for (const Case &c : cases) {
        VornImage *patched = patched_copy("TypesysClient", VORN_TABLE_MEMBERREF, depth_row, c.column,
                                          c.value_from_sum_row, c.copy_name);
        ASSERT_NE(patched, nullptr) << c.copy_name;
        patched->assembly = client->assembly; // its references resolve where the client's do
        VornError error;
        error_init(&error);
        VornClass *owner = nullptr;
        EXPECT_EQ(vorn_field_from_token_checked(patched, depth_token, &owner, nullptr, &error), nullptr) << c.copy_name;
        EXPECT_EQ(vorn_error_get_error_code(&error), c.code) << c.copy_name;
        // The text is taken over before the cleanup and is empty if no error was set, so a lookup
        // that wrongly succeeds gives a readable mismatch.
        std::string message = is_ok(&error) ? "" : vorn_error_get_message(&error);
        EXPECT_EQ(message.rfind("Field not found: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
        vorn_error_cleanup(&error);
    }

    VornImage *image = fixture_image("TypesysFix");
    // In order: a row past the end, row 0, and tokens of two other tables. All four get the same
    // message with the full token in it.
    const uint32_t bad_tokens[] = {(VORN_TABLE_FIELD << 24) | 0xFFFFFF, VORN_TABLE_FIELD << 24,
                                   (VORN_TABLE_TYPEDEF << 24) | 1, (VORN_TABLE_METHOD << 24) | 1};
    for (uint32_t token : bad_tokens) {
        VornError error;
        error_init(&error);
        VornClass *owner = nullptr;
        EXPECT_EQ(vorn_field_from_token_checked(image, token, &owner, nullptr, &error), nullptr) << token;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE) << token;
        char *expected = vorneg_g_strdup_printf("Invalid field token 0x%08x", token);
        EXPECT_STREQ(is_ok(&error) ? "" : vorn_error_get_message(&error), expected);
        vorneg_g_free(expected);
        vorn_error_cleanup(&error);
    }
}

TEST_F(ClassMembersTest, MethodBodiesAndSignatures)
{
    VornClass *widget = fix("Widget");
    vorn_class_setup_methods(widget);
    VornMethod *get_size = widget->methods[0];
    ASSERT_STREQ(get_size->name, "get_Size");
    VornError error;
    error_init(&error);
    // The header belongs to the caller and is released with vorn_metadata_free_mh once the code
    // size has been read.
    VornMethodHeader *header = vorn_method_get_header_checked(get_size, &error);
    ASSERT_NE(header, nullptr) << vorn_error_get_message(&error);
    EXPECT_GT(header->code_size, 0u);
    vorn_metadata_free_mh(header);

    VornClass *shape = fix("IShape");
    vorn_class_setup_methods(shape);
    // An interface method has no code, and asking for its header is an error with a null result,
    // not an empty header.
    EXPECT_EQ(vorn_method_get_header_checked(shape->methods[0], &error), nullptr);
    EXPECT_STREQ(vorn_error_get_message(&error), "Method has no body");
    vorn_error_cleanup(&error);

    // Widget's add_Changed and remove_Changed have the same blob: one shared signature.
    VornMethod *add = widget->methods[2], *remove = widget->methods[3];
    EXPECT_EQ(vorn_method_signature(add), vorn_method_signature(remove));
    // The caller supplies the array, which needs one entry per parameter. add_Changed has one, so
    // a single slot is enough.
    const char *names[1] = {nullptr};
    vorn_method_get_param_names_internal(add, names);
    EXPECT_STREQ(names[0], "h");
    // Index -1 stands for no parameter: the token has the parameter table in its top byte and row
    // 0, which names no row.
    EXPECT_EQ(vorn_method_get_param_token(add, -1), 0x08000000u);
}
}

namespace {

// Finds a method by its simple name, or null if there is none. It sets up the methods itself, so
// callers need not; empty entries are passed over, and of several overloads the first is returned.
VornMethod *method_named(VornClass *klass, const char *name)
{
    vorn_class_setup_methods(klass);
    for (uint32_t i = 0; i < vorn_class_get_method_count(klass); i++)
        if (klass->methods[i] && strcmp(klass->methods[i]->name, name) == 0)
            return klass->methods[i];
    return nullptr;
}

TEST_F(ClassMembersTest, PlatformInvokeConventionsAndMarshalling)
{
    VornClass *natives = fix("Natives");
    VornMethod *call = method_named(natives, "Call"), *fast = method_named(natives, "Fast");
    VornMethod *plain = method_named(natives, "Plain");
    // The three pointers are used without further checks below, so the test stops here if one is
    // null.
    ASSERT_TRUE(call && fast && plain);
    VornMethodSignature *sig = vorn_method_signature(call);
    ASSERT_NE(sig, nullptr);
    // The convention comes from the import's own declaration, which is why Call and Fast differ.
    // Plain lives in the same class and must not be marked as an import.
    EXPECT_TRUE(sig->pinvoke);
    EXPECT_EQ(sig->call_convention, VORN_CALL_C);
    EXPECT_EQ(vorn_method_signature(fast)->call_convention, VORN_CALL_FASTCALL);
    EXPECT_FALSE(vorn_method_signature(plain)->pinvoke);
    // The cast relies on Call being a platform invoke method, whose record has the
    // VornMethodPInvoke form. A nonzero index shows that the row of its import mapping was found.
    EXPECT_NE(reinterpret_cast<VornMethodPInvoke *>(call)->implmap_idx, 0u);

    // Slot 0 is for the return value and the parameters follow, so two parameters need three
    // slots. A null entry afterwards means that no marshalling was declared there, as for n.
    VornMarshalSpec *specs[3] = {};
    vorn_method_get_marshal_info(call, specs);
    ASSERT_NE(specs[0], nullptr);
    EXPECT_EQ(specs[0]->native, 0x07); // I4, on the return value
    ASSERT_NE(specs[1], nullptr);
    EXPECT_EQ(specs[1]->native, 0x15); // LPWStr
    EXPECT_EQ(specs[2], nullptr);
    // The filled entries belong to the caller and are released one by one; the null ones are
    // passed over.
    for (VornMarshalSpec *blueprint : specs)
        if (blueprint)
            vorn_metadata_free_marshal_spec(blueprint);
    EXPECT_TRUE(vorn_method_has_marshal_info(call));
    EXPECT_FALSE(vorn_method_has_marshal_info(plain));

    // Names have no entry for the return value, so text is at 0 here although its marshalling was
    // at 1 above.
    const char *names[2] = {};
    vorn_method_get_param_names_internal(call, names);
    EXPECT_STREQ(names[0], "text");
    EXPECT_STREQ(names[1], "n");
}
}
