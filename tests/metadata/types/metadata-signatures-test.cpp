// Signature services that read an image's tables: the TypeSpec cache, Param attributes of
// method definitions, stand-alone signatures, and generic containers, parameters and
// constraints from the GenericParam tables. The image is built byte by byte and loaded as an
// assembly, so its class tokens resolve through the type system.
#include <cstdio>

#include <gtest/gtest.h>

#include "metadata/class/class-services.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/image/metadata-tables.h"
#include "types-fixture.h"
#include "metadata/class/class-lookup.h"

using namespace types_test;
using pe_builder::put16;
using pe_builder::put32;

namespace {

class ImageSignatures : public ::testing::Test {
protected:
    // Runs once for the whole suite. Rows are written as raw bytes while their names and blobs go
    // into the heaps, so the image can be assembled only after the last table is filled. All tests
    // share the result, and a test that changes it must change it back.
    static void SetUpTestSuite()
    {
        images();
        pe_builder::Heaps heaps;
        pe_builder::TablesSpec tables;
        // Heap offsets are narrowed to 16 bits to match the two-byte columns written with put16,
        // so the heaps must stay below 64 KB.
        auto name = [&](const char *text) { return static_cast<uint16_t>(heaps.add_string(text)); };
        auto blob = [&](const Bytes &bytes) { return static_cast<uint16_t>(heaps.add_blob(bytes)); };

        // TypeDefs: <Module> (owning both methods), classes Two, Three, Four, the interface
        // IThing and the class Six; the classes extend TypeRef 1.
        Bytes typedefs;
        // The extends field is a coded index with the table in its two low bits: 0x05 is (1 << 2)
        // | 1, row 1 of TypeRef. The methods field is the first Method row of the type.
        struct Def { uint32_t flags; const char *name; uint16_t extends, methods; };
        // A type's methods run up to the next type's start. <Module> starts at 1 and Two at 3, so
        // <Module> owns rows 1 and 2. With two Method rows in all, a start of 3 is one past the
        // end and means no methods.
        for (Def d : {Def{0, "<Module>", 0, 1}, Def{1, "Two", 0x05, 3}, Def{1, "Three", 0x05, 3}, Def{1, "Four", 0x05, 3},
                      Def{0xa1, "IThing", 0, 3}, Def{1, "Six", 0x05, 3}}) {
            put32(typedefs, d.flags);
            put16(typedefs, name(d.name));
            // Only <Module> starts at method 1, so this test singles it out to receive an empty
            // namespace.
            put16(typedefs, name(d.methods == 1 ? "" : "Tests"));
            put16(typedefs, d.extends);
            // The field list start is the same for all types, so no type owns a field.
            put16(typedefs, 1);
            put16(typedefs, d.methods);
        }
        tables.rows[VORN_TABLE_TYPEDEF] = 6;
        tables.row_data[VORN_TABLE_TYPEDEF] = typedefs;
        // Supplies the TypeRef rows that the coded values 0x05 and 0x09 in these tables refer to.
        add_core_typerefs(tables, heaps);

        // Two methods: the first has Param rows 1 and 2 (the first one Out), the second row 3.
        Bytes methods;
        // The first signature is a static void method with two int parameters, the second one with
        // a single string. The leading number is the method's first Param row, and the range ends
        // where the next method's begins.
        for (auto [params, sig] : {std::pair<uint16_t, Bytes>{1, {0x00, 0x02, 0x01, 0x08, 0x08}},
                                   std::pair<uint16_t, Bytes>{3, {0x00, 0x01, 0x01, 0x0e}}}) {
            // A zero address means the method has no body; the tests read only its signature and
            // parameters.
            put32(methods, 0);
            put16(methods, 0);
            // 0x16 combines public (0x06) with static (0x10), in line with signatures that lack
            // the instance bit.
            put16(methods, 0x16);
            put16(methods, name("M"));
            put16(methods, blob(sig));
            put16(methods, params);
        }
        tables.rows[VORN_TABLE_METHOD] = 2;
        tables.row_data[VORN_TABLE_METHOD] = methods;
        Bytes params;
        // Each pair is flags and sequence number. Sequence numbers count from 1 within a method,
        // since 0 stands for the return value, so the third row starts again at 1.
        for (auto [flags, seq] : {std::pair<uint16_t, uint16_t>{2, 1}, {0, 2}, {0, 1}}) {
            put16(params, flags);
            put16(params, seq);
            put16(params, name("p"));
        }
        tables.rows[VORN_TABLE_PARAM] = 3;
        tables.row_data[VORN_TABLE_PARAM] = params;

        // GenericParam rows sorted by owner: method 1 (owner 3), TypeDef 2 (owner 4: numbers 0
        // and 2, a hole), TypeDef 3 (owner 6), TypeDef 6 (owner 12).
        Bytes gparams;
        struct Row { uint16_t num, flags, owner; const char *name; };
        // The owner is a coded index whose low bit tells a method from a type: method 1 is (1 <<
        // 1) | 1 = 3, and TypeDef 6 is 6 << 1 = 12. The rows must stay in owner order, because the
        // parameters of one owner are read as a consecutive run.
        for (Row r : {Row{0, 0, 3, "M0"}, Row{0, 1, 4, "T"}, Row{2, 2, 4, "U"}, Row{0, 0, 6, "V"}, Row{0, 0, 12, "W"}}) {
            put16(gparams, r.num);
            put16(gparams, r.flags);
            put16(gparams, r.owner);
            put16(gparams, name(r.name));
        }
        tables.rows[VORN_TABLE_GENERICPARAM] = 5;
        tables.row_data[VORN_TABLE_GENERICPARAM] = gparams;
        // Constraints of V (GenericParam row 4): TypeRef 1, TypeDef 5; of W (row 5): TypeRef 2.
        Bytes constraints;
        // The coded class uses two tag bits, 0 for TypeDef and 1 for TypeRef: 0x14 is (5 << 2) |
        // 0, TypeDef 5, and 0x09 is (2 << 2) | 1, TypeRef 2.
        for (auto [param, coded] : {std::pair<uint16_t, uint16_t>{4, 0x05}, {4, 0x14}, {5, 0x09}}) {
            put16(constraints, param);
            put16(constraints, coded);
        }
        tables.rows[VORN_TABLE_GENERICPARAMCONSTRAINT] = 3;
        tables.row_data[VORN_TABLE_GENERICPARAMCONSTRAINT] = constraints;

        Bytes typespecs;
        // The first blob is an array of int. The second holds a type byte the parser does not
        // handle, which gives the tests a row that exists but fails to parse.
        put16(typespecs, blob({0x1d, 0x08}));
        put16(typespecs, blob({0x17}));
        tables.rows[VORN_TABLE_TYPESPEC] = 2;
        tables.row_data[VORN_TABLE_TYPESPEC] = typespecs;
        Bytes standalone;
        put16(standalone, blob({0x00, 0x01, 0x01, 0x08}));
        tables.rows[VORN_TABLE_STANDALONESIG] = 1;
        tables.row_data[VORN_TABLE_STANDALONESIG] = standalone;

        image = load_built_assembly(assembly_image(tables, heaps, "SigTables"), "SigTables.dll");
        ASSERT_NE(image, nullptr);
    }

    static VornImage *image;
};

VornImage *ImageSignatures::image;

TEST_F(ImageSignatures, TypeSpecsAreParsedOnce)
{
    Error error;
    // The top byte of a token selects the table, here 0x1b for TypeSpec, and the low 24 bits give
    // the row, counted from 1.
    VornType *first = vorn_type_create_from_typespec_checked(image, 0x1b000001, error.get());
    ASSERT_NE(first, nullptr) << error.message();
    EXPECT_EQ(first->type, VORN_TYPE_SZARRAY);
    // Comparing pointers rather than contents shows that the second call returned the cached type.
    EXPECT_EQ(vorn_type_create_from_typespec_checked(image, 0x1b000001, error.get()), first);
    EXPECT_TRUE(error.ok());

    Error bad;
    EXPECT_EQ(vorn_type_create_from_typespec_checked(image, 0x1b000002, bad.get()), nullptr);
    // rfind with position 0 checks only how the message starts, because it ends with the image's
    // name.
    EXPECT_EQ(bad.message().rfind("type 0x17 not handled in do_vorn_metadata_parse_type on image ", 0), 0u) << bad.message();
    Error missing;
    // The table has two rows, so row 3 is the first invalid one.
    EXPECT_EQ(vorn_type_create_from_typespec_checked(image, 0x1b000003, missing.get()), nullptr);
    EXPECT_EQ(missing.message(), "Invalid TypeSpec token 0x1b000003");
}

// A hot-reload component reporting Param rows 1 and 2 for the added method row 3.
struct AddedMethodParams {
    // The hook is a plain function pointer and cannot capture anything, so the token it was asked
    // for is kept in a static.
    static inline uint32_t asked_token;
    static uint32_t get(VornImage *, uint32_t token, uint32_t *count)
    {
        asked_token = token;
        *count = 2;
        return token == 0x06000003 ? 1 : 0;
    }
};

TEST_F(ImageSignatures, ParamRowsOfAnAddedMethodComeFromTheUpdate)
{
    VornComponentHotReload *stub = vorn_component_hot_reload_private_ptr;
    // Copying the whole interface keeps every other callback working while one is replaced.
    VornComponentHotReload recording = *stub;
    recording.get_method_params = AddedMethodParams::get;
    vorn_component_hot_reload_private_ptr = &recording;
    uint32_t end = 0;
    // Row 3 lies beyond the two Method rows of the image. Until the image is marked as updated the
    // component is not asked, and 0 means no Param rows.
    EXPECT_EQ(vorn_metadata_get_method_params(image, 3, &end), 0u) << "the image is not updated";
    image->has_updates = true;
    EXPECT_EQ(vorn_metadata_get_method_params(image, 3, &end), 1u);
    EXPECT_EQ(AddedMethodParams::asked_token, 0x06000003u);
    // The end is exclusive: first row 1 plus the reported count of 2.
    EXPECT_EQ(end, 3u);
    // The last argument counts the return value as well, so two parameters need three slots.
    uint32_t *attrs = vorn_metadata_get_param_attrs(image, 3, 3);
    ASSERT_NE(attrs, nullptr);
    EXPECT_EQ(attrs[1], 2u);
    vorneg_g_free(attrs);
    EXPECT_EQ(vorn_metadata_get_method_params(image, 1, &end), 1u) << "a method of the base keeps its rows";
    EXPECT_EQ(end, 3u);
    // The image is shared by the suite and the replacement interface lives on this stack frame, so
    // both the flag and the pointer have to be put back before the test ends.
    image->has_updates = false;
    vorn_component_hot_reload_private_ptr = stub;
}

TEST_F(ImageSignatures, ParameterAttributes)
{
    uint32_t end = 0;
    EXPECT_EQ(vorn_metadata_get_method_params(image, 1, &end), 1u);
    // The end is where the next method's rows start. For the last method it is one past the table,
    // which has three rows, hence 4 below.
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(vorn_metadata_get_method_params(image, 2, &end), 3u);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(vorn_metadata_get_method_params(image, 3, &end), 0u);

    // The array is indexed by sequence number, with slot 0 for the return value, and the caller
    // frees it.
    uint32_t *attrs = vorn_metadata_get_param_attrs(image, 1, 3);
    ASSERT_NE(attrs, nullptr);
    EXPECT_EQ(attrs[0], 0u);
    EXPECT_EQ(attrs[1], 2u);
    EXPECT_EQ(attrs[2], 0u);
    vorneg_g_free(attrs);
    // A method whose Param rows carry no flags gives no array at all, so callers must accept null
    // as "no attributes".
    EXPECT_EQ(vorn_metadata_get_param_attrs(image, 2, 2), nullptr);
    EXPECT_TRUE(vorn_metadata_method_has_param_attrs(image, 1));
    EXPECT_FALSE(vorn_metadata_method_has_param_attrs(image, 2));

    Error error;
    // The blob begins with a zero byte, so its length cannot be found with strlen and the end is
    // passed explicitly.
    const char *sig_blob = "\x00\x02\x01\x08\x08";
    // The argument 1 is the Method row whose Param flags are applied to the parsed parameters;
    // this is how the first one becomes Out.
    VornMethodSignature *sig = vorn_metadata_parse_method_signature_bounded(image, nullptr, 1, sig_blob, sig_blob + 5, nullptr, error.get());
    ASSERT_NE(sig, nullptr);
    EXPECT_TRUE(vorn_signature_param_is_out(sig, 0));
    EXPECT_FALSE(vorn_signature_param_is_out(sig, 1));
    EXPECT_NE(sig->params[0], sig->params[1]) << "a parameter with attributes keeps its own record";

    Error sentinel;
    // The convention byte 0x05 does allow varargs. The sentinel 0x41 is refused because the
    // signature belongs to a method definition, which has no call-site arguments.
    const char *vararg = "\x05\x02\x01\x08\x41\x08";
    EXPECT_EQ(vorn_metadata_parse_method_signature_bounded(image, nullptr, 1, vararg, vararg + 6, nullptr, sentinel.get()), nullptr);
    EXPECT_EQ(sentinel.message(), "Found sentinel for methoddef or no vararg");
}

TEST_F(ImageSignatures, StandAloneSignatures)
{
    Error error;
    VornMethodSignature *sig = vorn_metadata_parse_signature_checked(image, 0x11000001, error.get());
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->param_count, 1);
    EXPECT_EQ(sig->params[0]->type, VORN_TYPE_I4);
    Error missing;
    EXPECT_EQ(vorn_metadata_parse_signature_checked(image, 0x11000002, missing.get()), nullptr);
    EXPECT_EQ(missing.message(), "Invalid StandAloneSig token 0x11000002");
    // calli's token comes from IL: a token of any other table is refused the same way.
    for (uint32_t token : {0x0a000001u, 0x06000001u, 0x00000000u, 0x70000001u}) {
        Error other;
        EXPECT_EQ(vorn_metadata_parse_signature_checked(image, token, other.get()), nullptr) << std::hex << token;
        // The text needs 39 bytes with its terminator, so it fits.
        char expected[48];
        snprintf(expected, sizeof expected, "Invalid StandAloneSig token 0x%08x", token);
        EXPECT_EQ(other.message(), expected);
    }
}

TEST_F(ImageSignatures, GenericContainers)
{
    uint32_t owner = 0;
    // Returns the first GenericParam row of the owner and stores the owner in coded form, not as
    // the token passed in.
    EXPECT_EQ(vorn_metadata_get_generic_param_row(image, 0x06000001, &owner), 1u);
    EXPECT_EQ(owner, 3u);
    EXPECT_EQ(vorn_metadata_get_generic_param_row(image, 0x02000002, &owner), 2u);
    EXPECT_EQ(owner, 4u);
    // Class Four has no GenericParam rows, which is not an error: the loader returns null.
    EXPECT_FALSE(vorn_metadata_has_generic_params(image, 0x02000004));
    EXPECT_EQ(vorn_metadata_load_generic_params(image, 0x02000004, nullptr, nullptr), nullptr);

    // A Field token can own no generic parameters. The call aborts the process, so it runs inside
    // a death test.
    EXPECT_DEATH(vorn_metadata_get_generic_param_row(image, 0x04000001, &owner), "wrong token 4000001 to get_generic_param_row");

    VornGenericContainer *type;
    {
        // The capture covers this one load, so the count of 1 cannot include messages from other
        // loads.
        LogCapture log;
        type = vorn_metadata_load_generic_params(image, 0x02000002, nullptr, nullptr);
        EXPECT_EQ(log.count_containing("GenericParam table unsorted or hole in generic param sequence: token 3"), 1);
    }
    ASSERT_NE(type, nullptr);
    // No owner class was supplied, so the container records only the image it came from.
    EXPECT_TRUE(type->is_anonymous);
    EXPECT_FALSE(type->is_method);
    EXPECT_EQ(type->owner.image, image);
    ASSERT_EQ(type->type_argc, 2);
    EXPECT_STREQ(type->type_params[0].name, "T");
    // After a hole the slot and the number differ: U sits in slot 1 but keeps number 2. Code must
    // not use one in place of the other.
    EXPECT_EQ(type->type_params[1].num, 2);
    EXPECT_EQ(type->type_params[1].flags, 2);
    EXPECT_EQ(type->type_params[1].token, 0x2a000003u);
    ASSERT_NE(type->context.class_inst, nullptr);
    EXPECT_EQ(type->context.class_inst->type_argv[1]->type, VORN_TYPE_VAR);
    EXPECT_EQ(type->context.method_inst, nullptr);

    // Passing the type's container as parent gives the method container the type's class
    // instantiation, next to a method instantiation built from its own parameters.
    VornGenericContainer *method = vorn_metadata_load_generic_params(image, 0x06000001, type, nullptr);
    ASSERT_NE(method, nullptr);
    EXPECT_TRUE(method->is_method);
    EXPECT_EQ(method->parent, type);
    EXPECT_EQ(method->context.class_inst, type->context.class_inst);
    ASSERT_NE(method->context.method_inst, nullptr);
    EXPECT_EQ(method->context.method_inst->type_argv[0]->type, VORN_TYPE_MVAR);
    // Without a parent the class half of the context stays null, even though the token is the
    // same.
    VornGenericContainer *orphan = vorn_metadata_load_generic_params(image, 0x06000001, nullptr, nullptr);
    EXPECT_EQ(orphan->context.class_inst, nullptr);
}

TEST_F(ImageSignatures, Constraints)
{
    VornGenericContainer *container = vorn_metadata_load_generic_params(image, 0x02000003, nullptr, nullptr);
    ASSERT_NE(container, nullptr);
    Error error;
    // Loading the parameters does not load their constraints; this second call fills them into the
    // container it is given.
    ASSERT_TRUE(vorn_metadata_load_generic_param_constraints_checked(image, 0x02000003, container, error.get()))
        << error.message();
    VornClass **constraints = container->type_params[0].constraints;
    ASSERT_NE(constraints, nullptr);
    // Constraints keep the order of their table rows, and the coded values resolve to the same
    // class records as the matching tokens.
    EXPECT_EQ(constraints[0], vorn_class_get_checked(image, 0x01000001, error.get()));
    EXPECT_EQ(constraints[1], vorn_class_get_checked(image, 0x02000005, error.get()));
    EXPECT_EQ(constraints[0], vorn_defaults.object_class);
    EXPECT_STREQ(constraints[1]->name, "IThing");
    // The list carries no count, so a null entry marks its end.
    EXPECT_EQ(constraints[2], nullptr);

    VornGenericContainer *unconstrained = vorn_metadata_load_generic_params(image, 0x02000002, nullptr, nullptr);
    ASSERT_TRUE(vorn_metadata_load_generic_param_constraints_checked(image, 0x02000002, unconstrained, error.get()));
    // A parameter without constraints has a null list, not an empty one.
    EXPECT_EQ(unconstrained->type_params[0].constraints, nullptr);

    // The container itself loads, because the class that constrains W is looked up only when
    // constraints are requested. That lookup fails and is reported as a type load error.
    VornGenericContainer *missing = vorn_metadata_load_generic_params(image, 0x02000006, nullptr, nullptr);
    ASSERT_NE(missing, nullptr);
    Error failed;
    EXPECT_FALSE(vorn_metadata_load_generic_param_constraints_checked(image, 0x02000006, missing, failed.get()));
    EXPECT_EQ(failed.code(), VORN_ERROR_TYPE_LOAD);
}

} // namespace
