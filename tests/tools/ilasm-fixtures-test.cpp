// The IL fixture images assembled at build time (tests/tools/il): each construct of the
// sources is found in the tables, and every table the writer marks sorted is sorted.
#include "ilasm-test-support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ilasm_test;

namespace {

// A name starting with a slash is used as a full path, as for the real core library; others are
// looked up in the fixture directory. A read error fails the test without stopping it, and the
// image is returned anyway.
Image load(const char *name)
{
    std::string path = name[0] == '/' ? name : std::string(ILASM_FIXTURE_DIR) + "/" + name;
    Image img = read_image(read_file_bytes(path));
    EXPECT_EQ(img.error, "") << name;
    return img;
}

// Like find_typedef, but a missing type is reported here by name. The 0 is still returned, so the
// caller goes on and its later checks may fail as well.
uint32_t typedef_row(const Image &img, const std::string &ns, const std::string &name)
{
    uint32_t r = find_typedef(img, ns, name);
    EXPECT_NE(r, 0u) << ns << "." << name;
    return r;
}

// Table rows count from 1 and the vector from 0, so rows[0] is row 1. An empty table gives an
// empty vector.
std::vector<std::vector<uint32_t>> all_rows(const Image &img, int table)
{
    std::vector<std::vector<uint32_t>> rows;
    for (uint32_t r = 1; r <= img.rows[table]; r++) rows.push_back(table_row(img, table, r));
    return rows;
}

// The key column of each table that must be sorted.
struct SortedTable {
    // Number of the metadata table, which is also its bit in the image's sorted mask.
    int table;
    // Position of the key within a row as table_row returns it, counted from 0.
    int column;
};

TEST(IlasmFixtures, SortedTablesAreSorted)
{
    // Readers of the format may search these tables by binary search, so an unsorted one would
    // hide rows from them. Where the key is a coded index, the raw value with its tag bits is what
    // has to ascend.
    const SortedTable sorted[] = {{0x09, 0}, {0x0B, 1}, {0x0C, 0}, {0x0D, 0}, {0x0E, 1}, {0x0F, 2}, {0x10, 1},
                                  {0x18, 2}, {0x19, 0}, {0x1C, 1}, {0x1D, 1}, {0x29, 0}, {0x2A, 2}, {0x2C, 0}};
    std::vector<std::string> images = {"mini-corelib.dll", "types.dll", "methods.exe", "resources.dll"};
#ifdef VORN_CORELIB_PATH
    images.push_back(VORN_CORELIB_PATH);
#endif
    for (const std::string &name : images) {
        Image img = load(name.c_str());
        for (const SortedTable &s : sorted) {
            std::vector<std::vector<uint32_t>> rows = all_rows(img, s.table);
            // Equal neighbours pass, since one owner can have several rows, such as two attributes
            // on one class.
            EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                                       [&](const auto &a, const auto &b) { return a[s.column] < b[s.column]; }))
                << name << " table " << s.table;
            // An empty table needs no sorted bit; one with rows must set it.
            if (!rows.empty()) {
                // The shift binds tighter than the &, so this tests the single bit numbered
                // s.table.
                EXPECT_TRUE(img.sorted >> s.table & 1) << name << " table " << s.table;
            }
        }
        // GenericParam is sorted by owner, then number.
        std::vector<std::vector<uint32_t>> gp = all_rows(img, 0x2A);
        // The loop above looks at the owner only, so it would accept parameters 1 and 0 of one
        // type in that order. Here the number in column 0 decides between rows with the same
        // owner.
        EXPECT_TRUE(std::is_sorted(gp.begin(), gp.end(), [](const auto &a, const auto &b) {
            return a[2] != b[2] ? a[2] < b[2] : a[0] < b[0];
        })) << name;
    }
}

#ifdef VORN_CORELIB_PATH
// The real core library: it references no other assembly, and every body is well formed.
TEST(IlasmCoreLibrary, SelfContainedImage)
{
    Image img = load(VORN_CORELIB_PATH);
    // Table 0x23 holds assembly references and 0x01 type references. Both must be empty, since the
    // core library has nothing below it to refer to.
    EXPECT_EQ(img.rows[0x23], 0u);
    EXPECT_EQ(img.rows[0x01], 0u);
    EXPECT_EQ(heap_string(img, table_row(img, 0x20, 1)[7]), "System.Private.CoreLib");
    uint32_t object = typedef_row(img, "System", "Object");
    EXPECT_EQ(table_row(img, 0x02, object)[3], 0u);
    // Column 3 is the base type as a coded index: the row shifted left by 2, with the table in the
    // low two bits, 0 for TypeDef. If Object were row 2, String would hold 8 here.
    EXPECT_EQ(table_row(img, 0x02, typedef_row(img, "System", "String"))[3], object << 2);
    size_t bodies = 0;
    for (uint32_t m = 1; m <= img.rows[0x06]; m++) {
        std::vector<uint32_t> row = table_row(img, 0x06, m);
        // Column 0 is the address of the body. It is 0 for methods without IL, such as abstract
        // ones, and there is nothing to read for them.
        if (row[0] == 0) continue;
        MethodBody body;
        EXPECT_TRUE(read_method_body(img, row[0], body)) << heap_string(img, row[3]);
        EXPECT_GT(body.code_size, 0u) << heap_string(img, row[3]);
        bodies++;
    }
    // Without this the test would pass even if the loop had skipped each method.
    EXPECT_GT(bodies, 0u);
}
#endif

// In the core library's own source the keywords object, string and int32 must resolve to the types
// it defines. A reference to an outside assembly would make the library depend on itself from
// outside.
TEST(IlasmFixtures, CoreLibraryBindsKeywordsToItself)
{
    Image img = load("mini-corelib.dll");
    EXPECT_EQ(img.rows[0x01], 0u);  // no TypeRef at all
    EXPECT_EQ(img.rows[0x23], 0u);  // no AssemblyRef
    uint32_t object = typedef_row(img, "System", "Object");
    EXPECT_EQ(table_row(img, 0x02, object)[3], 0u);  // System.Object extends nothing
    uint32_t str = typedef_row(img, "System", "String");
    EXPECT_EQ(table_row(img, 0x02, str)[3], object << 2);
    uint32_t helpers = typedef_row(img, "", "Helpers");
    EXPECT_EQ(table_row(img, 0x02, helpers)[3], object << 2);  // "extends object"
    MethodBody box;
    ASSERT_TRUE(read_method_body(img, table_row(img, 0x06, find_method(img, helpers, "Box"))[0], box));
    uint32_t int32 = typedef_row(img, "System", "Int32");
    // ldarg.0, box with a type token, ldarg-free return. Tokens are little-endian, so row 5 would
    // read 05 00 00 02, with the TypeDef table in the last byte. The cast and the two zeros rely
    // on Int32 lying within the first 255 rows.
    EXPECT_EQ(box.code, (std::vector<uint8_t>{0x02, 0x8C, static_cast<uint8_t>(int32), 0, 0, 0x02, 0x2A}));
    // Exception's constructor calls "object::.ctor" which is a MethodDef of System.Object.
    MethodBody ctor;
    uint32_t exc = typedef_row(img, "System", "Exception");
    ASSERT_TRUE(read_method_body(img, table_row(img, 0x06, find_method(img, exc, ".ctor"))[0], ctor));
    // The call opcode sits at index 1 and its token in bytes 2 to 5, so the byte at index 5 is the
    // table number. A reference to another image would show 0x0A there.
    EXPECT_EQ(ctor.code[1], 0x28);
    EXPECT_EQ(ctor.code[5], 0x06);  // MethodDef token
    // Field signature "int32 _length" uses the element type, "class System.String" would too.
    std::vector<uint32_t> length = table_row(img, 0x04, table_row(img, 0x02, str)[4]);
    // 0x06 opens a field signature and 0x08 is the built-in int32. Spelling the type as a token
    // would take more bytes and would not match signatures that use the built-in form.
    EXPECT_EQ(heap_blob(img, length[2]), (std::vector<uint8_t>{0x06, 0x08}));
    EXPECT_EQ(heap_string(img, table_row(img, 0x20, 1)[7]), "System.Private.CoreLib");
}

TEST(IlasmFixtures, TypesGenericsAndLayout)
{
    Image img = load("types.dll");
    // Generic parameters: variance and constraints.
    std::vector<std::vector<uint32_t>> gp = all_rows(img, 0x2A);
    // The name is not enough to find a parameter, as several types call theirs T. The owner is a
    // coded index with one tag bit, 0 for a type and 1 for a method, hence the shift by 1.
    auto param = [&](const std::string &name, uint32_t owner_typedef) -> std::vector<uint32_t> {
        for (const auto &row : gp)
            if (heap_string(img, row[3]) == name && row[2] == (owner_typedef << 1)) return row;
        // An empty row means not found, and the assertion below stops the test before a column of
        // it is read.
        return {};
    };
    std::vector<uint32_t> producer = param("T", typedef_row(img, "", "IProducer`1"));
    std::vector<uint32_t> consumer = param("T", typedef_row(img, "", "IConsumer`1"));
    std::vector<uint32_t> box = param("T", typedef_row(img, "", "Box`1"));
    ASSERT_FALSE(producer.empty() || consumer.empty() || box.empty());
    // The low two bits hold the variance: 1 is covariant (out), 2 is contravariant (in).
    EXPECT_EQ(producer[1], 0x1u);
    EXPECT_EQ(consumer[1], 0x2u);
    EXPECT_EQ(box[1], 0x14u);  // class + .ctor
    size_t constraints = 0;
    // The lambda returned the row's content and not its number, which the constraint table refers
    // to, so the number is found again by comparing complete rows. Owner and number together make
    // a row unique.
    for (uint32_t r = 1; r <= img.rows[0x2A]; r++)
        if (table_row(img, 0x2A, r) == box)
            for (const auto &c : all_rows(img, 0x2C)) constraints += c[0] == r;
    EXPECT_EQ(constraints, 2u);
    // Method generic parameter U of Box`1::Convert: valuetype + .ctor.
    bool found_u = false;
    for (const auto &row : gp)
        if (heap_string(img, row[3]) == "U") {
            found_u = true;
            // 0x08 for a value type plus 0x10 for a default constructor; the parameter of Box`1
            // has 0x04, reference type, in place of 0x08.
            EXPECT_EQ(row[1], 0x18u);
            EXPECT_EQ(row[2] & 1, 1u);
        }
    EXPECT_TRUE(found_u);
    // Layout.
    ASSERT_EQ(img.rows[0x0F], 1u);
    // The columns are packing 4, class size 16 and the type they apply to.
    EXPECT_EQ(table_row(img, 0x0F, 1), (std::vector<uint32_t>{4, 16, typedef_row(img, "", "Point")}));
    EXPECT_EQ(img.rows[0x10], 3u);
    EXPECT_EQ(table_row(img, 0x10, 3)[0], 4u);
    // Nesting: Inner in Circle, Deeper in Inner, with nested visibilities.
    uint32_t circle = typedef_row(img, "", "Circle"), inner = typedef_row(img, "", "Inner"),
             deeper = typedef_row(img, "", "Deeper");
    // Each row pairs a nested type with the one directly around it, so Deeper points to Inner and
    // not to Circle. The table is sorted by the nested type, so this order also expects Inner to
    // be defined before Deeper.
    EXPECT_EQ(all_rows(img, 0x29), (std::vector<std::vector<uint32_t>>{{inner, circle}, {deeper, inner}}));
    // The low three bits are the visibility: 2 is nested public, 3 nested private.
    EXPECT_EQ(table_row(img, 0x02, inner)[0] & 7, 2u);
    EXPECT_EQ(table_row(img, 0x02, deeper)[0] & 7, 3u);
    // Enum and value types are sealed.
    EXPECT_TRUE(table_row(img, 0x02, typedef_row(img, "", "Color"))[0] & 0x100);
    // 0x20 marks an interface and 0x80 an abstract type. Comparing with the mask demands both
    // bits, where a plain truth test would be content with one.
    EXPECT_EQ(table_row(img, 0x02, typedef_row(img, "", "IShape"))[0] & 0xA0, 0xA0u);
}

TEST(IlasmFixtures, TypesConstantsDataAndMarshal)
{
    Image img = load("types.dll");
    // Constants: 3 enum values, 6 literals of Circle, 1 parameter default.
    EXPECT_EQ(img.rows[0x0B], 10u);
    // The checks below run only for rows of the matching kind, so these flags make sure that each
    // kind was met at least once.
    bool saw_string = false, saw_nullref = false, saw_param = false;
    for (const auto &row : all_rows(img, 0x0B)) {
        std::vector<uint8_t> value = heap_blob(img, row[2]);
        if (row[0] == 0x0E) {
            saw_string = true;
            // String constants are stored as UTF-16, low byte first, with neither a length nor a
            // terminator inside the blob.
            EXPECT_EQ(value, (std::vector<uint8_t>{'c', 0, 'i', 0, 'r', 0, 'c', 0, 'l', 0, 'e', 0}));
        }
        if (row[0] == 0x12) {
            saw_nullref = true;
            // A null reference is recorded with the class element type and a 4-byte zero.
            EXPECT_EQ(value, std::vector<uint8_t>(4, 0));
        }
        // The low two bits of the parent tell its table: 0 a field, 1 a parameter, 2 a property.
        if ((row[1] & 3) == 1) {
            saw_param = true;
            // 0x0D is the element type of float64.
            EXPECT_EQ(row[0], 0x0Du);
        }
    }
    EXPECT_TRUE(saw_string && saw_nullref && saw_param);
    // Field RVA data lives in a writable .sdata section.
    ASSERT_EQ(img.rows[0x1D], 1u);
    std::vector<uint32_t> rva = table_row(img, 0x1D, 1);
    // The table stores an address as loaded in memory, while img.bytes is the file as it lies on
    // disk, so the address is translated through the sections. SIZE_MAX means that no section
    // covers it.
    size_t at = rva_to_offset(img, rva[0]);
    ASSERT_NE(at, SIZE_MAX);
    // Four little-endian int32 values, 1 to 4, followed directly by four raw bytes, 20 in all with
    // no padding between.
    EXPECT_EQ(std::vector<uint8_t>(img.bytes.begin() + static_cast<long>(at), img.bytes.begin() + static_cast<long>(at + 20)),
              (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(img.sections[0].name, ".sdata");
    EXPECT_EQ(heap_string(img, table_row(img, 0x04, rva[1])[1]), "Table");
    // Marshalling: lpwstr and a fixed array of 8 int32.
    std::vector<std::vector<uint32_t>> marshal = all_rows(img, 0x0D);
    ASSERT_EQ(marshal.size(), 2u);
    EXPECT_EQ(heap_blob(img, marshal[0][1]), (std::vector<uint8_t>{0x15}));
    // 0x1E is a fixed array, followed by its length 8 and the element type 0x07, a 4-byte signed
    // integer.
    EXPECT_EQ(heap_blob(img, marshal[1][1]), (std::vector<uint8_t>{0x1E, 0x08, 0x07}));
}

TEST(IlasmFixtures, TypesMembersAndReferences)
{
    Image img = load("types.dll");
    // Assembly with a public key, references with token and culture.
    std::vector<uint32_t> assembly = table_row(img, 0x20, 1);
    // 0x8004 is the identifier of SHA-1 as the assembly's hash algorithm.
    EXPECT_EQ(assembly[0], 0x8004u);
    EXPECT_EQ((std::vector<uint32_t>{assembly[1], assembly[2], assembly[3], assembly[4]}), (std::vector<uint32_t>{1, 2, 3, 4}));
    // Bit 0 says that the blob is a full public key and not the short token used in references.
    EXPECT_EQ(assembly[5] & 1, 1u);
    EXPECT_EQ(heap_blob(img, assembly[6]).size(), 8u);
    std::vector<uint32_t> corelib = table_row(img, 0x23, 1), other = table_row(img, 0x23, 2);
    EXPECT_EQ(heap_blob(img, corelib[5]), (std::vector<uint8_t>{0x7C, 0xEC, 0x85, 0xD7, 0xBE, 0xA7, 0x79, 0x8E}));
    EXPECT_EQ(heap_string(img, other[6]), "Other");
    EXPECT_EQ(heap_string(img, other[7]), "fr");
    // Nested TypeRef: Other.Base/Nested is scoped by the TypeRef of Other.Base.
    bool nested_ref = false;
    for (uint32_t r = 1; r <= img.rows[0x01]; r++) {
        std::vector<uint32_t> row = table_row(img, 0x01, r);
        if (heap_string(img, row[1]) != "Nested") continue;
        nested_ref = true;
        // The low two bits of the scope choose its table: 1 for a module reference, 2 for an
        // assembly reference, 3 for another type reference. The rest is the row, so the outer type
        // is found by shifting right by 2.
        ASSERT_EQ(row[0] & 3, 3u);
        std::vector<uint32_t> outer = table_row(img, 0x01, row[0] >> 2);
        EXPECT_EQ(heap_string(img, outer[1]), "Base");
        EXPECT_EQ(heap_string(img, outer[2]), "Other");
        EXPECT_EQ(outer[0], (2u << 2) | 2u);  // AssemblyRef 2 through its alias
    }
    EXPECT_TRUE(nested_ref);
    // Properties, events and their methods.
    EXPECT_EQ(img.rows[0x17], 2u);
    EXPECT_EQ(img.rows[0x14], 1u);
    EXPECT_EQ(img.rows[0x18], 5u);
    uint32_t circle = typedef_row(img, "", "Circle");
    for (const auto &row : all_rows(img, 0x18)) {
        std::string method = heap_string(img, table_row(img, 0x06, row[1])[3]);
        // rfind with position 0 tests for a prefix. Setters are 1, getters 2, add methods 8. Any
        // other name is expected to be a remove method, 0x10, so a new kind of accessor in the
        // fixture needs a branch here.
        uint16_t expected = method.rfind("get_", 0) == 0 ? 2 : method.rfind("set_", 0) == 0 ? 1
                            : method.rfind("add_", 0) == 0 ? 8 : 0x10;
        EXPECT_EQ(row[0], expected) << method;
    }
    EXPECT_EQ(table_row(img, 0x12, 1)[0], circle);
    // Method implementations: the method-level and the class-level override.
    ASSERT_EQ(img.rows[0x19], 2u);
    EXPECT_EQ(table_row(img, 0x19, 1)[0], circle);
    std::vector<uint32_t> shapes_impl = table_row(img, 0x19, 2);
    EXPECT_EQ(shapes_impl[2] & 1, 1u);  // declaration is a MemberRef on IConsumer`1<IShape>
    // Generic instances: TypeSpec parent and a MethodSpec for Convert<int32>.
    ASSERT_EQ(img.rows[0x2B], 1u);
    // 0x0A opens the signature of a generic method instance; one argument follows, int32.
    EXPECT_EQ(heap_blob(img, table_row(img, 0x2B, 1)[1]), (std::vector<uint8_t>{0x0A, 0x01, 0x08}));
    std::vector<uint32_t> shapes = table_row(img, 0x02, typedef_row(img, "", "Shapes"));
    EXPECT_EQ(shapes[3] & 3, 2u);  // extends a TypeSpec
    std::vector<uint8_t> base = heap_blob(img, table_row(img, 0x1B, shapes[3] >> 2)[0]);
    // Reads as generic instance, class Box`1, one argument, class Circle. Type rows are compressed
    // integers here and take one byte only below 0x80, so the casts hold while both types stay
    // within the first 31 rows.
    EXPECT_EQ(base, (std::vector<uint8_t>{0x15, 0x12, static_cast<uint8_t>(typedef_row(img, "", "Box`1") << 2), 0x01, 0x12,
                                          static_cast<uint8_t>(circle << 2)}));
    // Custom attributes: assembly, class, property and generic parameter.
    std::vector<uint32_t> parents;
    for (const auto &row : all_rows(img, 0x0C)) parents.push_back(row[0] & 31);
    // The low five bits name the kind of owner: 14 assembly, 3 type, 9 property, 19 generic
    // parameter. The remaining two, 5 and 20, are an interface implementation and a generic
    // parameter constraint.
    for (uint32_t tag : {14u, 3u, 9u, 19u, 5u, 20u}) EXPECT_NE(std::count(parents.begin(), parents.end(), tag), 0) << tag;
    // Declarative security on Circle marks the type.
    ASSERT_EQ(img.rows[0x0E], 1u);
    std::vector<uint32_t> security = table_row(img, 0x0E, 1);
    EXPECT_EQ(security[0], 2u);
    EXPECT_EQ(security[1], circle << 2);
    EXPECT_EQ(heap_blob(img, security[2]).size(), 10u);
    // Readers look for security rows only if the type carries this flag, so the row and the flag
    // must come together.
    EXPECT_TRUE(table_row(img, 0x02, circle)[0] & 0x40000);
    // Global members belong to <Module>.
    EXPECT_NE(find_method(img, 1, "GlobalHelper"), 0u);
}

TEST(IlasmFixtures, MethodBodiesAndHandlers)
{
    Image img = load("methods.exe");
    uint32_t program = typedef_row(img, "", "Program");
    uint32_t main = find_method(img, program, "Main");
    EXPECT_EQ(img.entry_point, 0x06000000u | main);
    MethodBody body;
    ASSERT_TRUE(read_method_body(img, table_row(img, 0x06, find_method(img, program, "Handlers"))[0], body));
    ASSERT_EQ(body.clauses.size(), 4u);
    // Inner catch first, then the finally around it, the filter and the fault.
    EXPECT_EQ(body.clauses[0].flags, 0u);
    EXPECT_EQ(body.clauses[1].flags, 2u);
    EXPECT_EQ(body.clauses[2].flags, 1u);
    EXPECT_EQ(body.clauses[3].flags, 4u);
    // The finally must cover the inner try as well as its catch handler, so its range starts no
    // later than the try and ends no earlier than the handler.
    EXPECT_LE(body.clauses[1].try_offset, body.clauses[0].try_offset);
    EXPECT_GE(body.clauses[1].try_offset + body.clauses[1].try_length,
              body.clauses[0].handler_offset + body.clauses[0].handler_length);
    // The filter block starts right after its protected block.
    EXPECT_EQ(body.clauses[2].extra, body.clauses[2].try_offset + body.clauses[2].try_length);
    // endfilter is the two-byte opcode FE 11 and must be the last instruction before the handler.
    EXPECT_EQ(body.code[body.clauses[2].handler_offset - 2], 0xFE);  // endfilter ends the filter
    EXPECT_EQ(body.code[body.clauses[2].handler_offset - 1], 0x11);
    // Locals of an inner scope reuse slot 0: one signature of two locals.
    MethodBody scoped;
    ASSERT_TRUE(read_method_body(img, table_row(img, 0x06, find_method(img, program, "ScopedLocals"))[0], scoped));
    // ldc.i4.3, stloc 0, ldloc 0, ret. The long forms with a two-byte index stay as written; the
    // assembler does not shorten them.
    EXPECT_EQ(scoped.code, (std::vector<uint8_t>{0x19, 0xFE, 0x0E, 0x00, 0x00, 0xFE, 0x0C, 0x00, 0x00, 0x2A}));
    // local_sig is a token, so its table byte is masked off to get the row. The blob is 0x07 for
    // locals, a count of 2, int32 and string.
    EXPECT_EQ(heap_blob(img, table_row(img, 0x11, scoped.local_sig & 0xFFFFFF)[0]), (std::vector<uint8_t>{0x07, 0x02, 0x08, 0x0E}));
    MethodBody labels;
    ASSERT_TRUE(read_method_body(img, table_row(img, 0x06, find_method(img, program, "LabelForm"))[0], labels));
    ASSERT_EQ(labels.clauses.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{labels.clauses[0].try_offset, labels.clauses[0].try_length,
                                     labels.clauses[0].handler_offset, labels.clauses[0].handler_length}),
              (std::vector<uint32_t>{0, 3, 3, 3}));
    // Methods without IL: platform invoke, internal call and runtime-implemented delegates.
    uint32_t getpid = find_method(img, program, "GetPid");
    EXPECT_EQ(table_row(img, 0x06, getpid)[0], 0u);
    EXPECT_TRUE(table_row(img, 0x06, getpid)[2] & 0x2000);
    EXPECT_EQ(table_row(img, 0x06, find_method(img, program, "Intrinsic"))[1], 0x1000u);
    uint32_t invoke = find_method(img, typedef_row(img, "", "Callback"), "Invoke");
    EXPECT_EQ(table_row(img, 0x06, invoke)[0], 0u);
    EXPECT_EQ(table_row(img, 0x06, invoke)[1], 3u);
    ASSERT_EQ(img.rows[0x1C], 2u);
    std::vector<uint32_t> map = table_row(img, 0x1C, 1);
    // Calling convention cdecl is 0x200 and keeping the last error is 0x40.
    EXPECT_EQ(map[0], 0x240u);  // cdecl | lasterr
    EXPECT_EQ(heap_string(img, map[2]), "getpid");
    EXPECT_EQ(heap_string(img, table_row(img, 0x1A, map[3])[0]), "libc.so.6");
    EXPECT_EQ(heap_string(img, table_row(img, 0x1C, 2)[2]), "cos");
    // Parameter rows: return marshal (sequence 0), [out], marshal(lpstr) and an array size.
    uint32_t with_marshal = find_method(img, program, "WithMarshal");
    // Column 5 is the first of the method's parameter rows, which lie next to each other. Sequence
    // 0 stands for the return value, so the first real parameter is in the row after it.
    uint32_t first_param = table_row(img, 0x06, with_marshal)[5];
    EXPECT_EQ(table_row(img, 0x08, first_param)[1], 0u);
    EXPECT_EQ(table_row(img, 0x08, first_param + 1)[0], 0x2u);
    bool saw_lpstr = false, saw_array = false;
    for (const auto &row : all_rows(img, 0x0D)) {
        std::vector<uint8_t> blob = heap_blob(img, row[1]);
        if (blob == std::vector<uint8_t>{0x14}) saw_lpstr = true;
        // 0x2A is an array, 0x50 leaves the element type open, and 0x01 is the number of the
        // parameter that holds the length.
        if (blob == std::vector<uint8_t>{0x2A, 0x50, 0x01}) saw_array = true;
    }
    EXPECT_TRUE(saw_lpstr && saw_array);
    // The entry point's switch jumps relative to the end of the instruction.
    MethodBody main_body;
    ASSERT_TRUE(read_method_body(img, table_row(img, 0x06, main)[0], main_body));
    // The search goes byte by byte without decoding instructions, so it relies on no operand
    // before the switch in Main containing 0x45.
    auto sw = std::find(main_body.code.begin(), main_body.code.end(), 0x45);
    ASSERT_NE(sw, main_body.code.end());
    // A 4-byte count follows the opcode, then one 4-byte distance per case. With 3 cases the first
    // distance starts at index 5 and the instruction is 1 + 4 + 12 = 17 bytes long.
    EXPECT_EQ(sw[1], 3);
    EXPECT_EQ(sw[5], 5);  // Case0 follows "br Done" (5 bytes)
}

TEST(IlasmFixtures, Pe32BuildHasSameMetadata)
{
    Image plus = load("methods.exe"), pe32 = load("methods32.exe");
    EXPECT_TRUE(plus.pe32plus);
    EXPECT_FALSE(pe32.pe32plus);
    EXPECT_EQ(pe32.machine, 0x14C);
    EXPECT_EQ(plus.machine, 0x8664);
    // The metadata format has room for 64 table numbers. Only the row counts are compared, not the
    // contents of the rows.
    for (int t = 0; t < 64; t++) EXPECT_EQ(plus.rows[t], pe32.rows[t]) << t;
}

TEST(IlasmFixtures, ResourcesFilesAndExports)
{
    Image img = load("resources.dll");
    ASSERT_EQ(img.rows[0x28], 3u);
    std::vector<uint32_t> embedded = table_row(img, 0x28, 1);
    EXPECT_EQ(embedded[1], 1u);
    EXPECT_EQ(embedded[3], 0u);
    // The offset in the row counts from the start of the resource area, not from the start of the
    // image, so both are added before the translation to a file position.
    size_t at = rva_to_offset(img, img.resources_rva + embedded[0]);
    ASSERT_NE(at, SIZE_MAX);
    std::string text = "embedded resource text\n";
    // The data is preceded by its length as 4 bytes, low byte first. The text has 23 characters,
    // so the first byte is the whole length and the text begins 4 bytes on.
    EXPECT_EQ(img.bytes[at], text.size());
    EXPECT_EQ(std::string(img.bytes.begin() + static_cast<long>(at + 4), img.bytes.begin() + static_cast<long>(at + 4 + text.size())), text);
    std::vector<uint32_t> external = table_row(img, 0x28, 2);
    EXPECT_EQ(external[0], 16u);
    EXPECT_EQ(external[1], 2u);
    // The low two bits say where the resource is kept: 0 a file of this assembly, 1 another
    // assembly. A complete 0, as for the embedded one, means this image.
    EXPECT_EQ(external[3], (1u << 2) | 0u);  // File 1
    EXPECT_EQ(table_row(img, 0x28, 3)[3], (2u << 2) | 1u);  // AssemblyRef 2
    std::vector<uint32_t> file = table_row(img, 0x26, 1);
    // Flag 1 marks a file that contains no metadata, that is, plain data and not a module.
    EXPECT_EQ(file[0], 1u);
    EXPECT_EQ(heap_blob(img, file[2]), (std::vector<uint8_t>{1, 2, 3, 4}));
    ASSERT_EQ(img.rows[0x27], 2u);
    // 0x200000 marks a type forwarded to another assembly, and 1 makes it public.
    EXPECT_EQ(table_row(img, 0x27, 1)[0], 0x200001u);
    // A class of another module is a TypeRef scoped by its ModuleRef.
    bool module_scoped = false;
    for (const auto &row : all_rows(img, 0x01))
        if (heap_string(img, row[1]) == "Helper") module_scoped = (row[0] & 3) == 1;
    EXPECT_TRUE(module_scoped);
}

} // namespace
