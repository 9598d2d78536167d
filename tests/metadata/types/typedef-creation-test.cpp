// Creating the class of a TypeDef row from an image built byte by byte: tokens outside the
// TypeDef table are bad-image errors; a generic definition whose constraint cannot be loaded and
// an enum whose instance field is not a field signature are given up with their failures
// recorded; a type that a metadata update added takes its member ranges from the update's
// skeleton.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "types-fixture.h"
#include "utils/diagnostics/vorn-logger.h"

using namespace types_test;
using pe_builder::put16;
using pe_builder::put32;

namespace {

// A metadata token holds the table number in its high byte (0x02 is TypeDef) and a one-based row
// in the low 24 bits. These three constants therefore depend on the order of the rows that
// SetUpTestSuite writes: reorder the rows there and each token names another type.
constexpr uint32_t kBoundedToken = 0x02000002;  // Bounded`1, whose constraint names TypeDef row 99
constexpr uint32_t kSkeletonToken = 0x02000003; // Skeleton, with neither field nor method list
constexpr uint32_t kBadEnumToken = 0x02000004;  // BadEnum, whose instance field's blob begins 0x07
// Must equal the number of rows written in SetUpTestSuite. It is also declared as the table's row
// count, and the first test takes the row after it as out of range.
constexpr uint32_t kTypeDefRows = 4;

// The image is built once and shared, and a class that failed stays in its cache with the failure.
// Each test that creates a class therefore has a token of its own, so its first call is really the
// first.
class TypedefCreation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        images();
        pe_builder::Heaps heaps;
        pe_builder::TablesSpec tables;
        auto name = [&](const char *text) { return static_cast<uint16_t>(heaps.add_string(text)); };
        // One row in short form. The value of lists fills both the FieldList and the MethodList
        // column.
        struct Def {
            uint32_t flags;
            const char *name;
            uint16_t extends, lists;
        };
        Bytes typedefs;
        // A row's fields run from its list value up to the next row's. `<Module>` and Bounded`1
        // both start at 1, so `<Module>` has none, while BadEnum is the last row and takes
        // everything from field 1 on, which is the single field below. Adding a row after BadEnum
        // would need a matching list value.
        for (Def d : {Def{0, "<Module>", 0, 1}, Def{1, "Bounded`1", typeref_index(0x01000001), 1},
                      Def{1, "Skeleton", typeref_index(0x01000001), 0},
                      Def{0x101, "BadEnum", typeref_index(0x01000002), 1}}) {
            put32(typedefs, d.flags);
            put16(typedefs, name(d.name));
            put16(typedefs, name(d.extends ? "Rows" : ""));
            put16(typedefs, d.extends);
            put16(typedefs, d.lists);
            put16(typedefs, d.lists);
        }
        tables.rows[VORN_TABLE_TYPEDEF] = kTypeDefRows;
        tables.row_data[VORN_TABLE_TYPEDEF] = typedefs;
        Bytes typerefs;
        // Object becomes TypeRef row 1 and Enum row 2, the order that the extends values above
        // count on.
        for (const char *type_name : {"Object", "Enum"}) {
            // A ResolutionScope coded index keeps its table tag in the low two bits: 0x06 is (1 <<
            // 2) | 2, row 1 of AssemblyRef, which assembly_image adds for the core library.
            put16(typerefs, 0x06);
            put16(typerefs, name(type_name));
            put16(typerefs, name("System"));
        }
        tables.rows[VORN_TABLE_TYPEREF] = 2;
        tables.row_data[VORN_TABLE_TYPEREF] = typerefs;
        Bytes fields;
        // The static bit (0x0010) is clear, which makes value__ the instance field that an enum
        // takes its base type from.
        put16(fields, 0x0006);
        put16(fields, name("value__"));
        // A field signature has to begin with 0x06. The 0x08 after the wrong first byte would be a
        // valid int32, so only the first byte is at fault.
        put16(fields, static_cast<uint16_t>(heaps.add_blob({0x07, 0x08})));
        tables.rows[VORN_TABLE_FIELD] = 1;
        tables.row_data[VORN_TABLE_FIELD] = fields;
        Bytes gparams;
        put16(gparams, 0);
        put16(gparams, 0);
        put16(gparams, (2 << 1) | 0); // owner: TypeDef row 2
        put16(gparams, name("T"));
        tables.rows[VORN_TABLE_GENERICPARAM] = 1;
        tables.row_data[VORN_TABLE_GENERICPARAM] = gparams;
        Bytes constraints;
        put16(constraints, 1);
        // TypeDefOrRef also has a two-bit tag, and 0 means TypeDef, so the row number is just
        // shifted: 99 << 2 is 396.
        put16(constraints, 99 << 2); // TypeDef row 99, past the table
        tables.rows[VORN_TABLE_GENERICPARAMCONSTRAINT] = 1;
        tables.row_data[VORN_TABLE_GENERICPARAMCONSTRAINT] = constraints;
        image = load_built_assembly(assembly_image(tables, heaps, "TypedefCreation"), "TypedefCreation.dll");
        ASSERT_NE(image, nullptr);
    }

    // The recorded failure of a class, as a reader gets it.
    static std::string failure_of(VornClass *klass)
    {
        Error error;
        vorn_error_set_for_class_failure(error.get(), klass);
        return error.message();
    }

    static VornImage *image;
};

VornImage *TypedefCreation::image;

TEST_F(TypedefCreation, TokensOutsideTheTypeDefTableAreBadImages)
{
    // The tokens are 0x02000005, one past the last row; 0x02000000, whose row 0 names nothing; and
    // 0x01000001, whose row number would fit but whose table is TypeRef.
    for (uint32_t token : {0x02000000u | (kTypeDefRows + 1), 0x02000000u, 0x01000001u}) {
        Error error;
        EXPECT_EQ(vorn_class_create_from_typedef(image, token, error.get()), nullptr);
        EXPECT_EQ(error.code(), VORN_ERROR_BAD_IMAGE);
        char expected[64];
        snprintf(expected, sizeof expected, "Invalid typedef token %x", token);
        EXPECT_EQ(error.message(), expected);
    }
}

TEST_F(TypedefCreation, UnloadableConstraintGivesUpTheDefinition)
{
    Error error;
    EXPECT_EQ(vorn_class_create_from_typedef(image, kBoundedToken, error.get()), nullptr);
    EXPECT_FALSE(error.ok());
    Error again;
    // The first call reports the error and returns null. The second finds the cached class and
    // returns it, so the failure has to be read from the class, not from the call.
    VornClass *klass = vorn_class_create_from_typedef(image, kBoundedToken, again.get());
    ASSERT_NE(klass, nullptr) << "the failed class stays in the image's cache";
    ASSERT_TRUE(vorn_class_has_failure(klass));
    // rfind with position 0 can match only at the start, so this is a prefix test: the class
    // failure has to wrap the message of the first call's error.
    EXPECT_EQ(failure_of(klass).rfind("Could not load generic parameter constrains due to " + error.message(), 0), 0u)
        << failure_of(klass);
}

TEST_F(TypedefCreation, EnumFieldWithoutFieldSignatureGivesUpTheEnum)
{
    Error error;
    EXPECT_EQ(vorn_class_create_from_typedef(image, kBadEnumToken, error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_BAD_IMAGE);
    EXPECT_NE(error.message().find("Invalid field signature "), std::string::npos) << error.message();
    EXPECT_NE(error.message().find(", expected 0x6 but got 7"), std::string::npos) << error.message();
    Error again;
    VornClass *klass = vorn_class_create_from_typedef(image, kBadEnumToken, again.get());
    ASSERT_NE(klass, nullptr);
    // Even when given up, the class is marked as an enum and has int32 as its element and cast
    // class, so neither pointer is left null.
    EXPECT_TRUE(klass->enumtype);
    EXPECT_EQ(klass->element_class, vorn_defaults.int32_class);
    EXPECT_EQ(klass->cast_class, vorn_defaults.int32_class);
    EXPECT_NE(failure_of(klass).find("expected 0x6 but got 7"), std::string::npos) << failure_of(klass);
}

// A hot-reload component that knows the skeleton of Skeleton and answers the base row counts.
struct SkeletonUpdate {
    // Answers for one token and leaves the outputs alone for others. The four numbers all differ,
    // so swapped outputs would show, and they cannot come from the built image, which has one
    // field and no methods.
    static bool skeleton(VornImage *, uint32_t token, uint32_t *first_method, uint32_t *method_count,
                         uint32_t *first_field, uint32_t *field_count)
    {
        if (token != kSkeletonToken)
            return false;
        *first_method = 5;
        *method_count = 2;
        *first_field = 7;
        *field_count = 3;
        return true;
    }
    static uint32_t rows(VornImage *base, int table) { return table_info_get_rows(&base->tables[table]); }
};

int skeleton_traces;

void note_skeleton_trace(const char *, const char *, const char *message, int32_t, void *)
{
    // The whole message is compared, so a trace with other ranges, such as a count of 1, is not
    // counted.
    if (strcmp(message, "Creating class 'Rows.Skeleton' from skeleton (first_method_idx = 0x00000005, count = "
                        "0x00000002, first_field_idx = 0x00000007, count=0x00000003)") == 0)
        skeleton_traces++;
}

// Runs in a child process: the trace level, mask and sink are process-wide.
TEST_F(TypedefCreation, TypeAddedByAnUpdateTakesTheSkeletonRanges)
{
    // The replaced component table, has_updates and the trace settings change only in the child,
    // so the other tests keep the image as it was loaded. The local copy of the table can be
    // installed by address because the child ends with _exit inside the same block. Success needs
    // both exit code 0 and the printed line, which shows which half failed otherwise.
    EXPECT_EXIT(
        {
            VornComponentHotReload recording = *vorn_component_hot_reload_private_ptr;
            recording.get_typedef_skeleton = SkeletonUpdate::skeleton;
            recording.table_num_rows_slow = SkeletonUpdate::rows;
            vorn_component_hot_reload_private_ptr = &recording;
            vorn_trace_init();
            vorn_trace_set_mask_string("metadata-update");
            __atomic_store_n(&vorn_internal_current_level, static_cast<int32_t>(G_LOG_LEVEL_INFO), __ATOMIC_RELAXED);
            vorn_trace_set_log_handler(note_skeleton_trace, nullptr);
            image->has_updates = true;
            Error error;
            VornClass *klass = vorn_class_create_from_typedef(image, kSkeletonToken, error.get());
            bool ranges = klass && vorn_class_get_first_method_idx(klass) == 5 &&
                          vorn_class_get_method_count(klass) == 2 && vorn_class_get_first_field_idx(klass) == 7 &&
                          vorn_class_get_field_count(klass) == 3;
            fprintf(stderr, "ranges %d traces %d\n", ranges, skeleton_traces);
            _exit(ranges && skeleton_traces == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ranges 1 traces 1");
}

} // namespace
