// Marshalling descriptors: blobs of each native kind parsed with their defaults, cut blobs,
// FieldMarshal lookups for fields and parameters, and the managed-to-native mapping with its
// conversion codes and refused combinations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/image-test-support.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/metadata-types.h"

#include "metadata/class/class-services.h"
namespace {

using pe_builder::Bytes;

// Exercises the path from a marshalling blob to a native kind and conversion code in three stages:
// parsing blobs, finding a field's or parameter's blob in an image, and mapping managed types to
// native ones. Parsing cases go through a helper that supplies no image, and most descriptors are
// handed back to the matching free call. Mapping cases build types and class records by hand and
// go through one wrapper that turns the error object into a string. Most tests loop over a table
// of inputs and expected values, so a new case is normally a new row.
VornMarshalSpec *parse(const Bytes &blob)
{
    return vorn_metadata_parse_marshal_spec(nullptr, reinterpret_cast<const char *>(blob.data()));
}

TEST(MarshalSpecParse, LpArrayDefaultsAndItems)
{
    // The first byte of each blob counts the bytes after it, and items the blob does not reach
    // keep -1, or 0 for the element type. In the fourth case 0x81 0x00 is a two-byte compressed
    // number: (0x81 & 0x3F) << 8 | 0x00 = 256. The last case has the same two bytes, but its
    // length of 3 ends after 0x81, so the index stays -1.
    struct {
        Bytes blob;
        int32_t elem_type, num_elem, param_num, elem_mult;
    } cases[] = {
        {{0x01, 0x2A}, 0, -1, -1, -1},
        {{0x03, 0x2A, 0x14, 0x02}, 0x14, -1, 2, -1},
        {{0x05, 0x2A, 0x14, 0x02, 0x10, 0x03}, 0x14, 16, 2, 3},
        {{0x06, 0x2A, 0x14, 0x81, 0x00, 0x10, 0x03}, 0x14, 16, 256, 3},
        // A two-byte parameter index cut by the blob's end is not read.
        {{0x03, 0x2A, 0x14, 0x81, 0x00}, 0x14, -1, -1, -1},
    };
    for (const auto &c : cases) {
        VornMarshalSpec *desc = parse(c.blob);
        EXPECT_EQ(desc->native, VORN_NATIVE_LPARRAY);
        EXPECT_EQ(desc->data.array_data.elem_type, c.elem_type);
        EXPECT_EQ(desc->data.array_data.num_elem, c.num_elem);
        EXPECT_EQ(desc->data.array_data.param_num, c.param_num);
        EXPECT_EQ(desc->data.array_data.elem_mult, c.elem_mult);
        vorn_metadata_free_marshal_spec(desc);
    }
}

TEST(MarshalSpecParse, ByValueAndSafeArrays)
{
    // Length 2, then the native kind, then the character count 0x20 = 32. The count lands in
    // num_elem of the same array_data member that arrays use.
    VornMarshalSpec *desc = parse({0x02, 0x17, 0x20});
    EXPECT_EQ(desc->native, VORN_NATIVE_BYVALTSTR);
    EXPECT_EQ(desc->data.array_data.num_elem, 32);
    vorn_metadata_free_marshal_spec(desc);
    // 128 is the smallest count that needs the two-byte form: (0x80 & 0x3F) << 8 | 0x80 = 128. A
    // parser that took one byte as the count would fail here.
    desc = parse({0x03, 0x1E, 0x80, 0x80});
    EXPECT_EQ(desc->native, VORN_NATIVE_BYVALARRAY);
    EXPECT_EQ(desc->data.array_data.num_elem, 128);
    vorn_metadata_free_marshal_spec(desc);
    desc = parse({0x03, 0x1D, 0x08, 0x05});
    EXPECT_EQ(desc->data.safearray_data.elem_type, 8);
    EXPECT_EQ(desc->data.safearray_data.num_elem, 5);
    vorn_metadata_free_marshal_spec(desc);
    // Missing safe-array items default to 0, not to the -1 that LPARRAY uses for its missing
    // counts, so the two defaults cannot be merged.
    desc = parse({0x01, 0x1D});
    EXPECT_EQ(desc->data.safearray_data.elem_type, 0);
    EXPECT_EQ(desc->data.safearray_data.num_elem, 0);
    vorn_metadata_free_marshal_spec(desc);
}

TEST(MarshalSpecParse, NativeByteIsSigned)
{
    // 0x80 read as a signed 8-bit value is -128. Reading it as unsigned would give 128 and change
    // what callers compare against.
    VornMarshalSpec *desc = parse({0x01, 0x80});
    EXPECT_EQ(desc->native, -128);
    vorn_metadata_free_marshal_spec(desc);
    // A blob of length zero has no kind byte at all; the parser must still return a descriptor,
    // with native kind 0.
    desc = parse({0x00});
    EXPECT_EQ(desc->native, 0);
    vorn_metadata_free_marshal_spec(desc);
}

// Builds a custom-marshaler blob and can drop its last bytes. The cut is made before the length
// byte is added, so the blob's stated length matches what is left while the inner string lengths
// still promise more. The cut must not exceed the body size.
Bytes custom_blob(const std::string &name, const std::string &cookie, size_t cut = 0)
{
    // The explicit size 3 keeps the two zero bytes, which would otherwise end the literal. They
    // are the lengths of two empty strings that come before the name. With "My.Marshaler" and
    // "cookie" the body is 3 + 1 + 12 + 1 + 6 = 23 bytes.
    std::string body = std::string("\x2C\x00\x00", 3) + static_cast<char>(name.size()) + name +
                       static_cast<char>(cookie.size()) + cookie;
    body.resize(body.size() - cut);
    // One length byte is enough only while the body stays below 128 bytes, since larger compressed
    // lengths take two or more. The same limit holds for the name and the cookie.
    body.insert(body.begin(), static_cast<char>(body.size()));
    return Bytes(body.begin(), body.end());
}

TEST(MarshalSpecParse, CustomMarshalerNamesAreCopied)
{
    // A made-up address serves as the image because the test only compares the pointer that comes
    // back. Code that read through it while parsing would crash here.
    VornImage *owner = reinterpret_cast<VornImage *>(0x1000);
    Bytes blob = custom_blob("My.Marshaler", "cookie");
    VornMarshalSpec *desc = vorn_metadata_parse_marshal_spec(owner, reinterpret_cast<const char *>(blob.data()));
    EXPECT_EQ(desc->native, VORN_NATIVE_CUSTOM);
    // The strings in the blob have no terminator: the name is followed directly by the cookie's
    // length byte. The comparison holds only if the parser ends the name after its 12 characters.
    EXPECT_STREQ(desc->data.custom_data.custom_type_name, "My.Marshaler");
    EXPECT_STREQ(desc->data.custom_data.custom_cookie, "cookie");
    EXPECT_EQ(desc->data.custom_data.custom_image, owner);
    vorn_metadata_free_marshal_spec(desc);
}

TEST(MarshalSpecParse, CutCustomMarshalerLeavesEmptyStrings)
{
    // Cuts of 1 and 5 leave the name whole and shorten the cookie. A cut of 8 removes the cookie,
    // its length byte and the last character of the name; a cut of 15 leaves 4 of the name's 12
    // characters.
    for (size_t cut : {1u, 5u, 8u, 15u}) {
        Bytes blob = custom_blob("My.Marshaler", "cookie", cut);
        VornMarshalSpec *desc = parse(blob);
        EXPECT_EQ(desc->native, VORN_NATIVE_CUSTOM);
        // Building a std::string from a null pointer is undefined, so a cut blob must yield empty
        // strings and not null ones.
        std::string name = desc->data.custom_data.custom_type_name;
        std::string cookie = desc->data.custom_data.custom_cookie;
        EXPECT_TRUE(cookie.empty()) << cut;
        // The name is all or nothing: a shortened prefix such as "My.M" would be wrong.
        EXPECT_TRUE(name.empty() || name == "My.Marshaler") << cut;
        vorn_metadata_free_marshal_spec(desc);
    }
}

TEST(MarshalSpecLookup, FieldAndParamRows)
{
    image_test::prepare();
    pe_builder::Heaps heaps;
    uint32_t field_blob = heaps.add_blob({0x14});
    uint32_t param_blob = heaps.add_blob({0x2A, 0x14, 0x02});
    pe_builder::TablesSpec tables;
    tables.rows[0x0D] = 2;
    Bytes rows;
    // The parent column is a coded index: the row shifted left by one, with tag 0 for a field and
    // 1 for a parameter. The rows give 2 and 7, which are ascending as the binary search over this
    // table requires.
    pe_builder::put16(rows, (1 << 1) | 0); // Field row 1
    pe_builder::put16(rows, static_cast<uint16_t>(field_blob));
    pe_builder::put16(rows, (3 << 1) | 1); // Param row 3
    pe_builder::put16(rows, static_cast<uint16_t>(param_blob));
    tables.row_data[0x0D] = rows;
    VornImageOpenStatus status;
    image_test::ImagePtr image(image_test::open_bytes(image_test::image_from(tables, heaps), &status));
    ASSERT_NE(image, nullptr) << status;

    const char *blob = vorn_metadata_get_marshal_info(image.get(), 0, true);
    ASSERT_NE(blob, nullptr);
    VornMarshalSpec *desc = vorn_metadata_parse_marshal_spec(image.get(), blob);
    EXPECT_EQ(desc->native, VORN_NATIVE_LPSTR);
    vorn_metadata_free_marshal_spec(desc);

    // The lookup takes a zero-based index, so 2 means Param row 3 and gives the key (3 << 1) | 1 =
    // 7.
    blob = vorn_metadata_get_marshal_info(image.get(), 2, false);
    ASSERT_NE(blob, nullptr);
    desc = vorn_metadata_parse_marshal_spec_full(image.get(), image.get(), blob);
    EXPECT_EQ(desc->data.array_data.param_num, 2);

    // These three keys are 6, 3 and 4, none of which is in the table. The first two reuse the
    // indexes that matched above with the other tag, so a lookup that ignored the tag would
    // wrongly find a row.
    EXPECT_EQ(vorn_metadata_get_marshal_info(image.get(), 2, true), nullptr);
    EXPECT_EQ(vorn_metadata_get_marshal_info(image.get(), 0, false), nullptr);
    EXPECT_EQ(vorn_metadata_get_marshal_info(image.get(), 1, true), nullptr);
}

// A hot-reload component whose linear search walks every row of the base table, as it would
// walk the unsorted rows an update added.
void *walk_every_row(VornImage *, const VornTableInfo *t, const void *key, VornBinarySearchComparer compare)
{
    for (uint32_t row = 0; row < table_info_get_rows(t); ++row) {
        // Widening the row number first keeps the multiplication from wrapping at 32 bits.
        const char *element = t->base + size_t(row) * t->row_size;
        // Only equality counts here. The sign of the comparer's result is ignored, which is what
        // makes the walk independent of row order.
        if (compare(key, element) == 0)
            return const_cast<char *>(element);
    }
    return nullptr;
}

TEST(MarshalSpecLookup, RowsAddedByAnUpdateAreSearchedOneByOne)
{
    image_test::prepare();
    pe_builder::Heaps heaps;
    pe_builder::TablesSpec tables;
    // Parents Field 5, Field 1, Field 3: the binary search for Field 5 misses the first row.
    tables.rows[0x0D] = 3;
    Bytes rows;
    // Each blob holds 0x10 plus its field number, so the native kind read back tells which row was
    // found: Field 5 gives 0x15.
    for (uint16_t field : {5, 1, 3}) {
        pe_builder::put16(rows, static_cast<uint16_t>(field << 1));
        pe_builder::put16(rows, static_cast<uint16_t>(heaps.add_blob({static_cast<uint8_t>(0x10 + field)})));
    }
    tables.row_data[0x0D] = rows;
    VornImageOpenStatus status;
    image_test::ImagePtr image(image_test::open_bytes(image_test::image_from(tables, heaps), &status));
    ASSERT_NE(image, nullptr) << status;
    EXPECT_EQ(vorn_metadata_get_marshal_info(image.get(), 4, true), nullptr) << "without updates";

    // The component is reached through a process-wide pointer, so the original is kept for
    // restoring. The replacement starts as a copy, which leaves its other entries working.
    VornComponentHotReload *stub = vorn_component_hot_reload_private_ptr;
    VornComponentHotReload walking = *stub;
    walking.metadata_linear_search = walk_every_row;
    vorn_component_hot_reload_private_ptr = &walking;
    // The flag sends the lookup on to the component's linear search after the binary search has
    // missed; without it the same query returned null above.
    image->has_updates = true;
    const char *blob = vorn_metadata_get_marshal_info(image.get(), 4, true);
    const char *missing = vorn_metadata_get_marshal_info(image.get(), 1, true);
    // Both changes are undone before the first ASSERT, because a failing ASSERT returns at once
    // and would leave the global pointer aimed at a dead local.
    image->has_updates = false;
    vorn_component_hot_reload_private_ptr = stub;
    ASSERT_NE(blob, nullptr);
    VornMarshalSpec *desc = vorn_metadata_parse_marshal_spec(image.get(), blob);
    EXPECT_EQ(desc->native, 0x15);
    vorn_metadata_free_marshal_spec(desc);
    EXPECT_EQ(missing, nullptr);
}

// Class records made by hand, enough for the mapping's questions.
struct Classes {
    // Owns every record made, so classes and the types inside them are valid only while this
    // object lives.
    std::vector<VornClassDef *> owned;

    // The name strings are stored as pointers and must outlive the record; the callers pass
    // literals. The default image is the core library, and callers pass null for application
    // classes.
    VornClass *make(const char *name_space, const char *name, uint8_t kind, VornClass *parent = nullptr,
                    VornImage *image = vorn_get_corlib())
    {
        auto *def = static_cast<VornClassDef *>(vorneg_malloc0(sizeof(VornClassDef)));
        owned.push_back(def);
        VornClass *k = &def->klass;
        k->name_space = name_space;
        k->name = name;
        k->image = image;
        k->parent = parent;
        // A class is its own element class until a test overrides it, as the enum case does.
        k->element_class = k;
        k->class_kind = VORN_CLASS_DEF;
        k->byval_arg.type = kind;
        k->byval_arg.data.klass = k;
        // The copy must come after byval_arg is filled in; the two then differ only in the
        // by-reference flag.
        k->this_arg = k->byval_arg;
        k->this_arg.byref = 1;
        k->valuetype = kind == VORN_TYPE_VALUETYPE;
        return k;
    }
    ~Classes()
    {
        for (VornClassDef *d : owned)
            vorneg_g_free(d);
    }
};

VornMarshalSpec spec_of(int32_t native)
{
    VornMarshalSpec desc{};
    desc.native = native;
    return desc;
}

// An empty error string means that the mapping succeeded.
struct MapResult {
    uint32_t native;
    int32_t conv;
    std::string error;
};

MapResult map(VornType *type, VornMarshalSpec *desc, bool unicode)
{
    VornError error;
    error_init(&error);
    MapResult r{};
    // Starting at -1, which no case expects, exposes a mapping that succeeds without setting the
    // conversion code.
    r.conv = -1;
    r.native = vorn_type_to_unmanaged_checked(type, desc, unicode, &r.conv, &error);
    if (!is_ok(&error)) {
        // The message is copied into the result first, since the cleanup on the next line may
        // release its storage.
        r.error = vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
    return r;
}

// Everything but the kind and the by-reference flag stays zero, so array types need data.klass set
// by the caller.
VornType type_of_kind(uint8_t kind, bool byref = false)
{
    VornType t{};
    t.type = kind;
    t.byref = byref;
    return t;
}

TEST(MarshalMapping, PrimitivesStringsAndPointers)
{
    // The character set can change the native kind, the conversion code or both. A string with no
    // descriptor goes from LPSTR with code 4 to LPWSTR with code 7, while BYVALTSTR keeps its kind
    // and only moves from 12 to 13.
    struct {
        const char *what;
        uint8_t kind;
        int32_t native; // 0: no descriptor
        bool unicode;
        uint32_t expected;
        int32_t conv;
    } cases[] = {
        {"bool", VORN_TYPE_BOOLEAN, 0, false, VORN_NATIVE_BOOLEAN, 2},
        {"bool as I1", VORN_TYPE_BOOLEAN, VORN_NATIVE_I1, false, VORN_NATIVE_I1, 0},
        {"bool as variant bool", VORN_TYPE_BOOLEAN, VORN_NATIVE_VARIANTBOOL, false, VORN_NATIVE_VARIANTBOOL, 1},
        {"char ansi", VORN_TYPE_CHAR, 0, false, VORN_NATIVE_U1, 0},
        {"char unicode", VORN_TYPE_CHAR, 0, true, VORN_NATIVE_U2, 0},
        {"char as U2", VORN_TYPE_CHAR, VORN_NATIVE_U2, false, VORN_NATIVE_U2, 0},
        {"int16", VORN_TYPE_I2, 0, false, VORN_NATIVE_I2, 0},
        {"uint64", VORN_TYPE_U8, 0, false, VORN_NATIVE_U8, 0},
        {"double", VORN_TYPE_R8, 0, false, VORN_NATIVE_R8, 0},
        {"string ansi", VORN_TYPE_STRING, 0, false, VORN_NATIVE_LPSTR, 4},
        {"string unicode", VORN_TYPE_STRING, 0, true, VORN_NATIVE_LPWSTR, 7},
        {"string bstr", VORN_TYPE_STRING, VORN_NATIVE_BSTR, false, VORN_NATIVE_BSTR, 3},
        {"string tchar", VORN_TYPE_STRING, VORN_NATIVE_LPTSTR, false, VORN_NATIVE_LPTSTR, 9},
        {"string by value ansi", VORN_TYPE_STRING, VORN_NATIVE_BYVALTSTR, false, VORN_NATIVE_BYVALTSTR, 12},
        {"string by value unicode", VORN_TYPE_STRING, VORN_NATIVE_BYVALTSTR, true, VORN_NATIVE_BYVALTSTR, 13},
        {"string ansi bstr", VORN_TYPE_STRING, VORN_NATIVE_ANSIBSTR, false, VORN_NATIVE_ANSIBSTR, 10},
        {"string tbstr", VORN_TYPE_STRING, VORN_NATIVE_TBSTR, false, VORN_NATIVE_TBSTR, 11},
        {"string utf8", VORN_TYPE_STRING, VORN_NATIVE_UTF8STR, false, VORN_NATIVE_UTF8STR, 35},
        {"string custom", VORN_TYPE_STRING, VORN_NATIVE_CUSTOM, false, VORN_NATIVE_CUSTOM, 0},
        {"pointer", VORN_TYPE_PTR, 0, false, VORN_NATIVE_UINT, 0},
        {"native int", VORN_TYPE_I, 0, false, VORN_NATIVE_INT, 0},
        {"native uint", VORN_TYPE_U, 0, false, VORN_NATIVE_UINT, 0},
        {"function pointer", VORN_TYPE_FNPTR, 0, false, VORN_NATIVE_FUNC, 0},
        {"object", VORN_TYPE_OBJECT, 0, false, VORN_NATIVE_STRUCT, 28},
        {"object as struct", VORN_TYPE_OBJECT, VORN_NATIVE_STRUCT, false, VORN_NATIVE_STRUCT, 0},
        {"object as IUnknown", VORN_TYPE_OBJECT, VORN_NATIVE_IUNKNOWN, false, VORN_NATIVE_IUNKNOWN, 27},
    };
    for (const auto &c : cases) {
        VornType t = type_of_kind(c.kind);
        VornMarshalSpec desc = spec_of(c.native);
        // Zero in the table means passing no descriptor at all, which differs from passing one
        // whose native kind is 0.
        MapResult r = map(&t, c.native ? &desc : nullptr, c.unicode);
        EXPECT_EQ(r.native, c.expected) << c.what;
        EXPECT_EQ(r.conv, c.conv) << c.what;
        EXPECT_TRUE(r.error.empty()) << c.what << ": " << r.error;
    }
}

TEST(MarshalMapping, ByReferenceIsNativeUnsignedInt)
{
    // By reference outranks the kind: a plain I4 would map to a 32-bit integer, but here the
    // result is pointer-sized.
    VornType t = type_of_kind(VORN_TYPE_I4, true);
    MapResult r = map(&t, nullptr, false);
    EXPECT_EQ(r.native, static_cast<uint32_t>(VORN_NATIVE_UINT));
    EXPECT_EQ(r.conv, 0);
}

TEST(MarshalMapping, ClassesValueTypesAndArrays)
{
    Classes c;
    VornClass *multicast = c.make("System", "MulticastDelegate", VORN_TYPE_CLASS);
    // Only the parent link marks this class as a delegate, so the mapping has to look at ancestors
    // and not just at the class's own name. FileHandle below depends on its SafeHandle parent in
    // the same way.
    VornClass *callback = c.make("App", "Callback", VORN_TYPE_CLASS, multicast, nullptr);
    VornClass *safe_handle = c.make("System.Runtime.InteropServices", "SafeHandle", VORN_TYPE_CLASS);
    VornClass *file_handle = c.make("App", "FileHandle", VORN_TYPE_CLASS, safe_handle, nullptr);
    VornClass *plain = c.make("App", "Plain", VORN_TYPE_CLASS, nullptr, nullptr);
    VornClass *handle_ref = c.make("System.Runtime.InteropServices", "HandleRef", VORN_TYPE_VALUETYPE);
    VornClass *point = c.make("App", "Point", VORN_TYPE_VALUETYPE, nullptr, nullptr);
    VornClass *int16 = c.make("System", "Int16", VORN_TYPE_I2);
    VornClass *color = c.make("App", "Color", VORN_TYPE_VALUETYPE, nullptr, nullptr);
    color->enumtype = 1;
    // An enum is mapped through its element class, so Int16 here is what makes Color come out as
    // I2 and not as a struct.
    color->element_class = int16;
    VornClass *chars = c.make("System", "Char", VORN_TYPE_CHAR);

    struct {
        const char *what;
        VornType *type;
        int32_t native;
        bool unicode;
        uint32_t expected;
        int32_t conv;
    } cases[] = {
        {"delegate", &callback->byval_arg, 0, false, VORN_NATIVE_FUNC, 29},
        {"delegate as FUNC", &callback->byval_arg, VORN_NATIVE_FUNC, false, VORN_NATIVE_FUNC, 29},
        {"safe handle subclass", &file_handle->byval_arg, 0, false, VORN_NATIVE_INT, 33},
        {"plain class", &plain->byval_arg, 0, false, VORN_NATIVE_STRUCT, 28},
        {"class as struct", &plain->byval_arg, VORN_NATIVE_STRUCT, false, VORN_NATIVE_STRUCT, 28},
        {"class as interface", &plain->byval_arg, VORN_NATIVE_INTERFACE, false, VORN_NATIVE_INTERFACE, 25},
        {"class as IDispatch", &plain->byval_arg, VORN_NATIVE_IDISPATCH, false, VORN_NATIVE_IDISPATCH, 26},
        {"handle ref", &handle_ref->byval_arg, 0, false, VORN_NATIVE_INT, 34},
        {"struct", &point->byval_arg, 0, false, VORN_NATIVE_STRUCT, 0},
        {"struct custom", &point->byval_arg, VORN_NATIVE_CUSTOM, false, VORN_NATIVE_CUSTOM, 0},
        {"enum over int16", &color->byval_arg, 0, false, VORN_NATIVE_I2, 0},
    };
    for (const auto &cs : cases) {
        VornMarshalSpec desc = spec_of(cs.native);
        MapResult r = map(cs.type, cs.native ? &desc : nullptr, cs.unicode);
        EXPECT_EQ(r.native, cs.expected) << cs.what;
        EXPECT_EQ(r.conv, cs.conv) << cs.what;
        EXPECT_TRUE(r.error.empty()) << cs.what << ": " << r.error;
    }

    VornType char_array = type_of_kind(VORN_TYPE_SZARRAY);
    char_array.data.klass = chars;
    VornType int_array = type_of_kind(VORN_TYPE_SZARRAY);
    int_array.data.klass = int16;
    // Only character arrays passed by value depend on the character set: 21 for ANSI and 20 for
    // Unicode. The Int16 array gets 20 even with the flag off.
    struct {
        VornType *type;
        int32_t native;
        bool unicode;
        uint32_t expected;
        int32_t conv;
    } arrays[] = {
        {&char_array, VORN_NATIVE_BYVALARRAY, false, VORN_NATIVE_BYVALARRAY, 21},
        {&char_array, VORN_NATIVE_BYVALARRAY, true, VORN_NATIVE_BYVALARRAY, 20},
        {&int_array, VORN_NATIVE_BYVALARRAY, false, VORN_NATIVE_BYVALARRAY, 20},
        {&int_array, 0, false, VORN_NATIVE_LPARRAY, 23},
        {&int_array, VORN_NATIVE_LPARRAY, false, VORN_NATIVE_LPARRAY, 23},
        {&int_array, VORN_NATIVE_SAFEARRAY, false, VORN_NATIVE_SAFEARRAY, 22},
        {&int_array, VORN_NATIVE_CUSTOM, false, VORN_NATIVE_CUSTOM, 0},
    };
    for (const auto &a : arrays) {
        VornMarshalSpec desc = spec_of(a.native);
        MapResult r = map(a.type, a.native ? &desc : nullptr, a.unicode);
        EXPECT_EQ(r.native, a.expected);
        EXPECT_EQ(r.conv, a.conv);
    }
}

TEST(MarshalMapping, ImpossibleCombinationsAreErrors)
{
    Classes c;
    VornClass *plain = c.make("App", "Plain", VORN_TYPE_CLASS, nullptr, nullptr);
    VornType boolean = type_of_kind(VORN_TYPE_BOOLEAN);
    VornType character = type_of_kind(VORN_TYPE_CHAR);
    VornType string = type_of_kind(VORN_TYPE_STRING);
    VornType array = type_of_kind(VORN_TYPE_SZARRAY);
    array.data.klass = plain;
    VornType typedbyref = type_of_kind(VORN_TYPE_TYPEDBYREF);
    // The number in most messages is the requested native kind in hexadecimal. The last row has no
    // descriptor, so its message names the managed type kind instead.
    struct {
        VornType *type;
        int32_t native;
        const char *message;
    } cases[] = {
        {&boolean, VORN_NATIVE_I4, "cant marshal bool to native type 07"},
        {&character, VORN_NATIVE_I2, "cant marshal char to native type 05"},
        {&string, VORN_NATIVE_I4, "Can not marshal string to native type '07'"},
        {&plain->byval_arg, VORN_NATIVE_FUNC, "cant marshal object as native type 26"},
        {&plain->byval_arg, VORN_NATIVE_I4, "cant marshal object as native type 07"},
        {&array, VORN_NATIVE_I4, "cant marshal array as native type 07"},
        {&typedbyref, 0, "type 0x16 not handled in marshal"},
    };
    for (const auto &cs : cases) {
        VornMarshalSpec desc = spec_of(cs.native);
        MapResult r = map(cs.type, cs.native ? &desc : nullptr, false);
        EXPECT_NE(r.error.find(cs.message), std::string::npos) << cs.message << " / " << r.error;
        // A refused mapping returns 0 as well as an error, so no half-chosen native kind leaks
        // out.
        EXPECT_EQ(r.native, 0u);
    }
}

TEST(MarshalMappingDeathTest, PlainMappingEndsTheProcessOnImpossibleCombination)
{
    VornType t = type_of_kind(VORN_TYPE_VOID);
    // This variant has no error argument to report through, so it ends the process. EXPECT_DEATH
    // runs the call in a child process and matches the text against its standard error.
    EXPECT_DEATH(vorn_type_to_unmanaged(&t, nullptr, false, nullptr), "type 0x01 not handled in marshal");
}

} // namespace
