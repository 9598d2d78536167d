// The signatures mode of vorn-metadump on a built image: one line per signature, class tokens
// by name, generic definitions from their GenericParam rows, errors with their token. The image
// is built byte by byte and loaded as an assembly, so its classes resolve through the type system.
#include <gtest/gtest.h>

#include "dump-signatures.h"
#include "metadata/image/metadata-tables.h"
#include "types-fixture.h"

using namespace types_test;
using pe_builder::put16;
using pe_builder::put32;

namespace {

// Builds all the tables with two-byte heap offsets and coded indexes, then dumps the loaded image
// once and searches the captured text. Two of the signatures cannot be parsed on purpose, so the
// dump has to print their errors and still go on to the tables after them.
TEST(DumpSignatures, OneLinePerSignature)
{
    images();
    pe_builder::Heaps heaps;
    pe_builder::TablesSpec tables;
    auto name = [&](const char *text) { return static_cast<uint16_t>(heaps.add_string(text)); };
    auto blob = [&](const Bytes &bytes) { return static_cast<uint16_t>(heaps.add_blob(bytes)); };

    // <Module>, and Box`1 (extending TypeRef 1, System.Object), which owns every field and method.
    Bytes typedefs;
    // Both rows start their field and method lists at row 1. A type's run ends where the next
    // type's begins, so <Module> gets an empty run and Box`1 gets everything. The extends value
    // 0x05 is a coded index: row 1 shifted left by two bits, plus tag 1 for TypeRef.
    for (auto [type_name, extends] : {std::pair<const char *, uint16_t>{"<Module>", 0}, {"Box`1", 0x05}}) {
        put32(typedefs, 0);
        put16(typedefs, name(type_name));
        put16(typedefs, name(""));
        put16(typedefs, extends);
        put16(typedefs, 1);
        put16(typedefs, 1);
    }
    tables.rows[VORN_TABLE_TYPEDEF] = 2;
    tables.row_data[VORN_TABLE_TYPEDEF] = typedefs;
    Bytes typerefs;
    put16(typerefs, 0x06); // AssemblyRef 1, the core library
    put16(typerefs, name("Object"));
    put16(typerefs, name("System"));
    tables.rows[VORN_TABLE_TYPEREF] = 1;
    tables.row_data[VORN_TABLE_TYPEREF] = typerefs;
    Bytes fields;
    // After the field marker 0x06 come int32, then type parameter 0 of the owner, then 0x17, a
    // hole in the element-type numbering that forces the parse error.
    for (const Bytes &sig : {Bytes{0x06, 0x08}, Bytes{0x06, 0x13, 0x00}, Bytes{0x06, 0x17}}) {
        put16(fields, 0x06);
        put16(fields, name("f"));
        put16(fields, blob(sig));
    }
    tables.rows[VORN_TABLE_FIELD] = 3;
    tables.row_data[VORN_TABLE_FIELD] = fields;
    Bytes methods;
    put32(methods, 0);
    put16(methods, 0);
    put16(methods, 0x06);
    put16(methods, name("M"));
    // An instance method with one parameter that returns void. The first 0x08 is a coded index,
    // TypeDef row 2 shifted left by two with tag 0, so it names Box`1; the last 0x08 is the type
    // argument int32.
    put16(methods, blob({0x20, 0x01, 0x01, 0x15, 0x12, 0x08, 0x01, 0x08}));
    put16(methods, 1);
    tables.rows[VORN_TABLE_METHOD] = 1;
    tables.row_data[VORN_TABLE_METHOD] = methods;
    Bytes gparams;
    put16(gparams, 0);
    put16(gparams, 0);
    // This owner index has a one-bit tag, so row 2 becomes 2 << 1 = 4, where the signature above
    // needed 8 for the same type.
    put16(gparams, 4); // TypeDef 2
    put16(gparams, name("T"));
    tables.rows[VORN_TABLE_GENERICPARAM] = 1;
    tables.row_data[VORN_TABLE_GENERICPARAM] = gparams;
    Bytes typespecs;
    put16(typespecs, blob({0x1d, 0x0e}));
    put16(typespecs, blob({0x00}));
    tables.rows[VORN_TABLE_TYPESPEC] = 2;
    tables.row_data[VORN_TABLE_TYPESPEC] = typespecs;
    Bytes standalone;
    // Two locals: a plain int32, then pinned (0x45), by reference (0x10), int32. The prefix order
    // in the blob differs from the printed form, which puts pinned last.
    put16(standalone, blob({0x07, 0x02, 0x08, 0x45, 0x10, 0x08}));
    tables.rows[VORN_TABLE_STANDALONESIG] = 1;
    tables.row_data[VORN_TABLE_STANDALONESIG] = standalone;

    VornImage *image = load_built_assembly(assembly_image(tables, heaps, "DumpSigs"), "DumpSigs.dll");
    ASSERT_NE(image, nullptr);
    Error error;
    // Resolves Box`1 before the dump, so a failure to load the class shows up here with its own
    // message and not as a missing line later.
    VornType *box_of_int = parse({0x15, 0x12, 0x08, 0x01, 0x08}, error.get(), false, nullptr, image);
    ASSERT_NE(box_of_int, nullptr) << "Box`1 does not resolve: " << error.message();
    testing::internal::CaptureStdout();
    // The result is 0 although two signatures fail: their errors are part of the output and do not
    // change the return value.
    EXPECT_EQ(vorn_metadump_signatures(image), 0);
    std::string out = testing::internal::GetCapturedStdout();

    // Each text is searched for separately, so the order of lines is not checked. The error texts
    // stop early and have no newline, which leaves the rest of those messages free. The top byte
    // of each token is the table number, as in 0x04 for Field.
    for (const char *line : {"Field[1] 0x04000001: field int32\n", "Field[2] 0x04000002: field !0\n",
                             "Field[3] 0x04000003: error: type 0x17 not handled in do_vorn_metadata_parse_type on image ",
                             "MethodDef[1] 0x06000001: instance void M(Box`1<int32>)\n",
                             "TypeSpec[1] 0x1b000001: type string[]\n",
                             "TypeSpec[2] 0x1b000002: error: type 0x00 not handled",
                             "StandAloneSig[1] 0x11000001: locals (int32, int32& pinned)\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
}

} // namespace
