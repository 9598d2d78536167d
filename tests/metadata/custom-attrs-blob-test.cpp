// The allocation-free custom attribute decoder: fixed arguments of every kind (primitives,
// strings, enums, DateTime, System.Type, object values with their tags, arrays), named fields,
// and the format and type-load errors for malformed, truncated, oversized and unsupported
// blobs. Classes and the constructor are hand-made records; type names in blobs resolve
// through reflection's name resolution in a built image holding one plain class.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/image-test-support.h"
#include "metadata/image/image.h"
#include "metadata/types/metadata-types.h"

#include "metadata/class/class-services.h"
namespace {

using pe_builder::Bytes;

// Builds the smallest image the name lookup needs: one Module row and two TypeDef rows. The fields
// of a row must be written in column order, and 16-bit indexes suffice because the heaps and
// tables are tiny.
pe_builder::Bytes plain_class_image()
{
    pe_builder::Heaps heaps;
    pe_builder::TablesSpec tables;
    tables.rows[0x00] = 1;
    pe_builder::Bytes module_row;
    pe_builder::put16(module_row, 0);
    pe_builder::put16(module_row, uint16_t(heaps.add_string("plain.dll")));
    // GUID heap indexes count from one, so this names the first GUID; the two zeros after it mean
    // no GUID.
    pe_builder::put16(module_row, 1);
    pe_builder::put16(module_row, 0);
    pe_builder::put16(module_row, 0);
    tables.row_data[0x00] = module_row;
    tables.rows[0x02] = 2;
    pe_builder::Bytes typedefs;
    // <Module> has to be the first TypeDef row, which makes App.Plain row 2.
    for (auto [nspace, name] : {std::pair<const char *, const char *>{"", "<Module>"}, {"App", "Plain"}}) {
        pe_builder::put32(typedefs, 0);
        pe_builder::put16(typedefs, uint16_t(heaps.add_string(name)));
        // String index 0 is the empty string, which stands for no namespace.
        pe_builder::put16(typedefs, uint16_t(*nspace ? heaps.add_string(nspace) : 0));
        // A zero parent index means the type extends nothing.
        pe_builder::put16(typedefs, 0);
        // The field and method lists both start at 1, but neither table has rows, so both types
        // come out with no members.
        pe_builder::put16(typedefs, 1);
        pe_builder::put16(typedefs, 1);
    }
    tables.row_data[0x02] = typedefs;
    return image_test::image_from(tables, heaps);
}

struct AttrBlobWorld {
    // Blocks freed by the destructor. Records handed out by make, array_of and ctor stay valid as
    // long as the world does, so a test declares the world before the results that refer to them.
    std::vector<void *> owned;
    // The image blobs are decoded for: a real one whose only class besides <Module> is
    // App.Plain (no parent, not an enum), so name lookups find that class and nothing else.
    image_test::ImagePtr image_owner;
    VornImage *image;
    VornClass *int32_class, *string_class, *object_class, *type_class, *color, *datetime, *point, *attr;

    // Makes a class record in zeroed memory, so whatever is not set here reads as zero or null.
    // The name pointers are kept, not copied, and must outlive the world; the callers pass
    // literals.
    VornClass *make(const char *ns, const char *name, uint8_t kind, VornImage *img)
    {
        auto *def = static_cast<VornClassDef *>(vorneg_malloc0(sizeof(VornClassDef)));
        owned.push_back(def);
        VornClass *k = &def->klass;
        k->name_space = ns;
        k->name = name;
        k->image = img;
        k->element_class = k;
        k->class_kind = VORN_CLASS_DEF;
        k->byval_arg.type = kind;
        k->byval_arg.data.klass = k;
        k->this_arg = k->byval_arg;
        k->this_arg.byref = 1;
        k->valuetype = kind == VORN_TYPE_VALUETYPE;
        // No metadata row backs this record, so it is marked as already initialised, fields
        // included.
        k->inited = 1;
        k->fields_inited = 1;
        return k;
    }

    AttrBlobWorld()
    {
        image_test::prepare();
        image_owner.reset(image_test::open_bytes(plain_class_image()));
        image = image_owner.get();
        // The System classes carry the corlib image and the App classes the test image, so a
        // System name is tied to the library's own image.
        VornImage *corlib = vorn_get_corlib();
        int32_class = make("System", "Int32", VORN_TYPE_I4, corlib);
        string_class = make("System", "String", VORN_TYPE_STRING, corlib);
        object_class = make("System", "Object", VORN_TYPE_OBJECT, corlib);
        type_class = make("System", "Type", VORN_TYPE_CLASS, corlib);
        datetime = make("System", "DateTime", VORN_TYPE_VALUETYPE, corlib);
        color = make("App", "Color", VORN_TYPE_VALUETYPE, image);
        color->enumtype = 1;
        // An enum's element class is its underlying type, so a Color value is read from the blob
        // as a four-byte Int32.
        color->element_class = int32_class;
        point = make("App", "Point", VORN_TYPE_VALUETYPE, image);
        attr = make("App", "MyAttribute", VORN_TYPE_CLASS, image);
        auto *fields = static_cast<VornClassField *>(vorneg_malloc0(sizeof(VornClassField) * 2));
        owned.push_back(fields);
        fields[0].type = &int32_class->byval_arg;
        fields[0].name = "Count";
        // The class pointer is stored with no flag bits added.
        fields[0].parent_and_flags = reinterpret_cast<uintptr_t>(attr);
        fields[1].type = &color->byval_arg;
        fields[1].name = "Shade";
        fields[1].parent_and_flags = reinterpret_cast<uintptr_t>(attr);
        attr->fields = fields;
        // The cast back works because make allocates a whole VornClassDef and returns its klass
        // member. The count must match the two entries allocated above.
        reinterpret_cast<VornClassDef *>(attr)->field_count = 2;
    }
    ~AttrBlobWorld()
    {
        for (void *p : owned)
            vorneg_g_free(p);
    }

    // Makes a single-dimension, zero-based array type; its element is given as a class, not as a
    // type.
    VornType *array_of(VornClass *element)
    {
        auto *t = static_cast<VornType *>(vorneg_malloc0(sizeof(VornType)));
        owned.push_back(t);
        t->type = VORN_TYPE_SZARRAY;
        t->data.klass = element;
        return t;
    }

    // Makes a constructor of attr with its signature already filled in, so there is no signature
    // blob to parse. Each call makes a new method, owned by the world.
    VornMethod *ctor(std::vector<VornType *> params)
    {
        // The parameter pointers follow the signature in the same block; the extra slot leaves
        // room even when there are no parameters.
        size_t size = sizeof(VornMethodSignature) + sizeof(VornType *) * (params.size() + 1);
        auto *sig = static_cast<VornMethodSignature *>(vorneg_malloc0(size));
        sig->param_count = static_cast<uint16_t>(params.size());
        sig->hasthis = 1;
        for (size_t i = 0; i < params.size(); ++i)
            sig->params[i] = params[i];
        auto *m = static_cast<VornMethod *>(vorneg_malloc0(sizeof(VornMethod)));
        m->klass = attr;
        m->name = ".ctor";
        m->signature = sig;
        owned.push_back(sig);
        owned.push_back(m);
        return m;
    }
};

// Owns the decoded arguments and frees them when it goes out of scope. Copying one would free them
// twice, so decode fills it through a pointer.
struct DecodedArgs {
    VornDecodeCustomAttr *args = nullptr;
    std::string error;
    ~DecodedArgs() { vorn_reflection_free_custom_attr_data_args_noalloc(args); }
};

// Decodes into out and checks that exactly one outcome is reported: arguments with no error, or an
// error with null arguments.
void decode(AttrBlobWorld &w, VornMethod *ctor, const Bytes &blob, DecodedArgs *out)
{
    VornError error;
    error_init(&error);
    // Decoded strings point into the blob's bytes, so tests that read strings keep the blob in a
    // local. A temporary is enough where only copied numbers or type pointers are checked.
    out->args = vorn_reflection_create_custom_attr_data_args_noalloc(w.image, ctor, blob.data(),
                                                                     static_cast<uint32_t>(blob.size()), &error);
    if (!is_ok(&error)) {
        EXPECT_EQ(out->args, nullptr);
        // The message is copied before the cleanup, which releases the error's own text.
        out->error = vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    } else {
        EXPECT_NE(out->args, nullptr);
    }
}

// Joins the parts behind the two-byte prolog, the value 1 in little-endian order. Nothing else is
// added, so each caller supplies the named-argument count itself.
Bytes blob(std::initializer_list<Bytes> parts)
{
    Bytes out = {0x01, 0x00};
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes the length in a single byte, which is valid only up to 127 bytes; longer strings need the
// wider length forms. "App.Plain" becomes 0x09 and nine characters.
Bytes str(const std::string &s)
{
    std::string prefixed = static_cast<char>(s.size()) + s;
    return Bytes(prefixed.begin(), prefixed.end());
}

const Bytes kNoNamed = {0x00, 0x00};
const char *kFormat = "Binary format of the specified custom attribute was invalid.";

// Copies the bytes out, so the value needs no particular alignment.
int32_t int_value(const VornDecodedAttrValue *v)
{
    int32_t x;
    memcpy(&x, v->value, 4);
    return x;
}

TEST(CustomAttrNoAlloc, PrologAndNamedCountAreRequired)
{
    AttrBlobWorld w;
    VornMethod *ctor = w.ctor({});
    // In order: an empty blob, half a prolog, a prolog of 2, a prolog with no named count, and a
    // count cut to one byte.
    const Bytes cases[] = {{}, {0x01}, {0x02, 0x00, 0x00, 0x00}, {0x01, 0x00}, {0x01, 0x00, 0x00}};
    for (const Bytes &b : cases) {
        DecodedArgs d;
        decode(w, ctor, b, &d);
        EXPECT_NE(d.error.find(kFormat), std::string::npos) << d.error;
    }
    DecodedArgs d;
    // The shortest blob that decodes: the prolog and a named count of zero.
    decode(w, ctor, {0x01, 0x00, 0x00, 0x00}, &d);
    ASSERT_NE(d.args, nullptr);
    EXPECT_EQ(d.args->typed_args_num, 0);
    EXPECT_EQ(d.args->named_args_num, 0);
}

TEST(CustomAttrNoAlloc, PrimitivesEnumsAndDateTime)
{
    AttrBlobWorld w;
    VornType u8{}, r8{}, boolean{};
    u8.type = VORN_TYPE_U1;
    r8.type = VORN_TYPE_R8;
    boolean.type = VORN_TYPE_BOOLEAN;
    VornMethod *ctor = w.ctor({&w.int32_class->byval_arg, &u8, &w.color->byval_arg, &w.datetime->byval_arg, &r8, &boolean});
    // One part per parameter, in order. 0x2A is 42, the enum takes four bytes and DateTime eight.
    // The double ends in F0 3F, which little-endian makes 0x3FF0000000000000, or 1.0.
    Bytes b = blob({{0x2A, 0, 0, 0}, {0xFE}, {3, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                    {1}, kNoNamed});
    DecodedArgs d;
    decode(w, ctor, b, &d);
    ASSERT_NE(d.args, nullptr) << d.error;
    ASSERT_EQ(d.args->typed_args_num, 6);
    EXPECT_EQ(d.args->typed_args[0]->type, VORN_TYPE_I4);
    EXPECT_EQ(int_value(d.args->typed_args[0]), 42);
    EXPECT_EQ(*static_cast<uint8_t *>(d.args->typed_args[1]->value), 0xFE);
    EXPECT_EQ(d.args->typed_args[2]->type, VORN_TYPE_VALUETYPE); // an enum keeps the value-type kind
    EXPECT_EQ(int_value(d.args->typed_args[2]), 3);
    uint64_t ticks;
    memcpy(&ticks, d.args->typed_args[3]->value, 8);
    EXPECT_EQ(ticks, 0x0807060504030201ull);
    double one;
    memcpy(&one, d.args->typed_args[4]->value, 8);
    EXPECT_EQ(one, 1.0);
    EXPECT_EQ(*static_cast<uint8_t *>(d.args->typed_args[5]->value), 1);
}

TEST(CustomAttrNoAlloc, StringsPointIntoTheBlob)
{
    AttrBlobWorld w;
    VornType *s = &w.string_class->byval_arg;
    VornMethod *ctor = w.ctor({s, s, s});
    // 0xFF encodes a null string and 0x00 an empty one, and the two must stay distinct.
    Bytes b = blob({{0xFF}, {0x00}, str("abc"), kNoNamed});
    DecodedArgs d;
    decode(w, ctor, b, &d);
    ASSERT_NE(d.args, nullptr) << d.error;
    // A null string leaves the whole entry null, so callers must test the entry before reading its
    // value.
    EXPECT_EQ(d.args->typed_args[0], nullptr);
    ASSERT_NE(d.args->typed_args[1], nullptr);
    EXPECT_EQ(*static_cast<const uint8_t *>(d.args->typed_args[1]->value), 0);
    // The value points at the length prefix, not at the first character: byte 0 is 3 and the text
    // starts at byte 1. The text has no terminator, so a reader must go by the length.
    const char *abc = static_cast<const char *>(d.args->typed_args[2]->value);
    EXPECT_EQ(abc[0], 3);
    EXPECT_EQ(std::string(abc + 1, 3), "abc");
}

TEST(CustomAttrNoAlloc, TruncatedAndOversizedValuesAreFormatErrors)
{
    AttrBlobWorld w;
    VornType *s = &w.string_class->byval_arg;
    VornType *ints = w.array_of(w.int32_class);
    // Each case has one defect. 0x81 announces a second length byte and 0xC0 three more, which do
    // not all follow. The huge array count is 0x7FFFFFFE, so it has to be checked against the
    // bytes left before it sizes an allocation. The huge named count is 65535 with a single byte
    // behind it.
    struct {
        const char *what;
        std::vector<VornType *> params;
        Bytes blob;
    } cases[] = {
        {"int cut", {&w.int32_class->byval_arg}, blob({{0x2A, 0, 0}})},
        {"string longer than blob", {s}, blob({{0x05, 'a', 'b'}})},
        {"two-byte length cut", {s}, blob({{0x81}})},
        {"four-byte length cut", {s}, blob({{0xC0, 0, 0}})},
        {"array count cut", {ints}, blob({{0x02, 0, 0}})},
        {"huge array count", {ints}, blob({{0xFE, 0xFF, 0xFF, 0x7F}, {1, 0, 0, 0}, kNoNamed})},
        {"array elements cut", {ints}, blob({{0x02, 0, 0, 0}, {1, 0, 0, 0}, {2, 0}})},
        {"struct that is neither enum nor DateTime", {&w.point->byval_arg}, blob({{1, 2, 3, 4}, kNoNamed})},
        {"unknown object tag", {&w.object_class->byval_arg}, blob({{0x99, 0}, kNoNamed})},
        {"object array of unknown element", {&w.object_class->byval_arg}, blob({{0x1D, 0x99, 1, 0, 0, 0, 0}, kNoNamed})},
        {"huge named count", {}, blob({{0xFF, 0xFF}, {0x53}})},
    };
    for (const auto &c : cases) {
        DecodedArgs d;
        decode(w, w.ctor(c.params), c.blob, &d);
        EXPECT_NE(d.error.find(kFormat), std::string::npos) << c.what << ": " << d.error;
    }
}

TEST(CustomAttrNoAlloc, ArraysNullEmptyAndFilled)
{
    AttrBlobWorld w;
    VornType *ints = w.array_of(w.int32_class);
    VornType *strings = w.array_of(w.string_class);
    VornMethod *ctor = w.ctor({ints, ints, ints, strings});
    // One array per parameter: the count 0xFFFFFFFF means null, 0 means empty, then come two ints,
    // 7 and 9, and two strings, null and "xy".
    Bytes b = blob({{0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}, {2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0},
                    {2, 0, 0, 0, 0xFF}, str("xy"), kNoNamed});
    DecodedArgs d;
    decode(w, ctor, b, &d);
    ASSERT_NE(d.args, nullptr) << d.error;
    // A null array leaves a null entry, while an empty one below has a value whose length is 0.
    EXPECT_EQ(d.args->typed_args[0], nullptr);
    auto *empty = static_cast<VornDecodedAttrArray *>(d.args->typed_args[1]->value);
    EXPECT_EQ(empty->len, 0u);
    auto *filled = static_cast<VornDecodedAttrArray *>(d.args->typed_args[2]->value);
    ASSERT_EQ(filled->len, 2u);
    EXPECT_EQ(int_value(&filled->values[1]), 9);
    auto *texts = static_cast<VornDecodedAttrArray *>(d.args->typed_args[3]->value);
    ASSERT_EQ(texts->len, 2u);
    // Array elements are stored inline, so a null string inside an array shows as a null value,
    // not as a null entry.
    EXPECT_EQ(texts->values[0].value, nullptr);
    EXPECT_EQ(static_cast<const char *>(texts->values[1].value)[1], 'x');
}

TEST(CustomAttrNoAlloc, ObjectValuesByTag)
{
    AttrBlobWorld w;
    VornType *o = &w.object_class->byval_arg;
    VornMethod *ctor = w.ctor({o, o, o});
    // Each object value starts with its tag: 0x08 is an Int32 and 0x0E a string. 0x1D is an array
    // followed by its element tag, a count of 1 and the value 6.
    Bytes b = blob({{0x08, 5, 0, 0, 0}, {0x0E}, str("hi"), {0x1D, 0x08, 1, 0, 0, 0, 6, 0, 0, 0}, kNoNamed});
    DecodedArgs d;
    decode(w, ctor, b, &d);
    ASSERT_NE(d.args, nullptr) << d.error;
    EXPECT_EQ(d.args->typed_args[0]->type, VORN_TYPE_I4);
    EXPECT_EQ(int_value(d.args->typed_args[0]), 5);
    // A boxed primitive reports its own type, but strings and arrays both report OBJECT, so the
    // type field alone does not tell them apart.
    EXPECT_EQ(d.args->typed_args[1]->type, VORN_TYPE_OBJECT);
    EXPECT_EQ(static_cast<const char *>(d.args->typed_args[1]->value)[1], 'h');
    EXPECT_EQ(d.args->typed_args[2]->type, VORN_TYPE_OBJECT);
    auto *array = static_cast<VornDecodedAttrArray *>(d.args->typed_args[2]->value);
    ASSERT_EQ(array->len, 1u);
    EXPECT_EQ(int_value(&array->values[0]), 6);
}

TEST(CustomAttrNoAlloc, DeeplyNestedObjectArraysAreRefused)
{
    AttrBlobWorld w;
    Bytes nested;
    for (int i = 0; i < 200; ++i) {
        // Each level is an object array (0x1D, 0x51) with a count of 1, and its only element is
        // the next level. Six bytes thus buy one level of recursion, and 200 levels take only 1200
        // bytes.
        Bytes level = {0x1D, 0x51, 1, 0, 0, 0};
        nested.insert(nested.end(), level.begin(), level.end());
    }
    // The innermost element is a complete Int32, so the blob is well formed throughout and depth
    // is the only ground for refusing it.
    nested.push_back(0x08);
    for (int i = 0; i < 4; ++i)
        nested.push_back(0);
    DecodedArgs d;
    decode(w, w.ctor({&w.object_class->byval_arg}), blob({nested, kNoNamed}), &d);
    EXPECT_NE(d.error.find(kFormat), std::string::npos) << d.error;
}

TEST(CustomAttrNoAlloc, TypeArgumentsAndUnresolvableNames)
{
    AttrBlobWorld w;
    VornType *t = &w.type_class->byval_arg;
    VornError error;
    error_init(&error);
    // This class is loaded from the image, not made by hand, because names in a blob resolve to
    // the image's own record and the checks below compare addresses.
    VornClass *plain = vorn_class_from_name_checked(w.image, "App", "Plain", &error);
    ASSERT_NE(plain, nullptr) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    DecodedArgs d;
    decode(w, w.ctor({t, t}), blob({str("App.Plain"), {0xFF}, kNoNamed}), &d);
    ASSERT_NE(d.args, nullptr) << d.error;
    EXPECT_EQ(d.args->typed_args[0]->value, &plain->byval_arg);
    EXPECT_EQ(d.args->typed_args[1], nullptr);

    DecodedArgs boxed_type;
    // Tag 0x50 marks a boxed System.Type and is followed by the type's name.
    decode(w, w.ctor({&w.object_class->byval_arg}), blob({{0x50}, str("App.Plain"), kNoNamed}), &boxed_type);
    ASSERT_NE(boxed_type.args, nullptr) << boxed_type.error;
    EXPECT_EQ(boxed_type.args->typed_args[0]->type, VORN_TYPE_OBJECT);
    EXPECT_EQ(boxed_type.args->typed_args[0]->value, &plain->byval_arg);

    DecodedArgs not_enum;
    // Tag 0x55 is followed by an enum's type name. App.Plain resolves but is not an enum, so this
    // is a format error, not a type-load error.
    decode(w, w.ctor({&w.object_class->byval_arg}), blob({{0x55}, str("App.Plain"), {0, 0, 0, 0}, kNoNamed}),
           &not_enum);
    EXPECT_NE(not_enum.error.find(kFormat), std::string::npos) << not_enum.error;

    DecodedArgs missing;
    decode(w, w.ctor({t}), blob({str("Nope"), kNoNamed}), &missing);
    // rfind with position 0 tests for a prefix; the detail after the colon is left unchecked.
    EXPECT_EQ(missing.error.rfind("Could not load type Nope while decoding custom attribute: ", 0), 0u)
        << missing.error;

    // An object value's enum tag names a "type"; the enum element type of an array names an
    // "enum type".
    DecodedArgs missing_boxed_enum;
    decode(w, w.ctor({&w.object_class->byval_arg}), blob({{0x55}, str("Gone"), {0, 0, 0, 0}, kNoNamed}),
           &missing_boxed_enum);
    EXPECT_EQ(missing_boxed_enum.error.rfind("Could not load type Gone while decoding custom attribute: ", 0), 0u)
        << missing_boxed_enum.error;
    DecodedArgs missing_enum;
    decode(w, w.ctor({&w.object_class->byval_arg}), blob({{0x1D, 0x55}, str("Gone"), {0, 0, 0, 0}, kNoNamed}),
           &missing_enum);
    EXPECT_EQ(missing_enum.error.rfind("Could not load enum type Gone while decoding custom attribute: ", 0), 0u)
        << missing_enum.error;

    DecodedArgs object_type_not_null;
    // A null name is accepted for a System.Type parameter, as above, but is an error behind the
    // 0x50 tag of an object value.
    decode(w, w.ctor({&w.object_class->byval_arg}), blob({{0x50, 0xFF}, kNoNamed}), &object_type_not_null);
    EXPECT_FALSE(object_type_not_null.error.empty());
}

TEST(CustomAttrNoAlloc, NamedFields)
{
    AttrBlobWorld w;
    // After the count of 2, each entry is the kind (0x53 for a field), the type tag, the field's
    // name and the value. An enum entry also carries its type name, between the tag 0x55 and the
    // field name.
    Bytes named = {0x02, 0x00, 0x53, 0x08};
    Bytes count = str("Count");
    named.insert(named.end(), count.begin(), count.end());
    Bytes value = {7, 0, 0, 0, 0x53, 0x55};
    named.insert(named.end(), value.begin(), value.end());
    // The image holds no App.Color, only the hand-made record describes it, so decoding succeeds
    // without this name being found there; the Shade field supplies the enum type.
    Bytes color_name = str("App.Color");
    named.insert(named.end(), color_name.begin(), color_name.end());
    Bytes shade = str("Shade");
    named.insert(named.end(), shade.begin(), shade.end());
    Bytes shade_value = {1, 0, 0, 0};
    named.insert(named.end(), shade_value.begin(), shade_value.end());
    DecodedArgs d;
    decode(w, w.ctor({}), blob({named}), &d);
    ASSERT_NE(d.args, nullptr) << d.error;
    ASSERT_EQ(d.args->named_args_num, 2);
    EXPECT_EQ(d.args->named_args_info[0].field, &w.attr->fields[0]);
    EXPECT_EQ(d.args->named_args_info[0].type, &w.int32_class->byval_arg);
    EXPECT_EQ(int_value(d.args->named_args[0]), 7);
    EXPECT_EQ(d.args->named_args_info[1].field, &w.attr->fields[1]);
    EXPECT_EQ(d.args->named_args[1]->type, VORN_TYPE_VALUETYPE);

    // A field the attribute class does not have is a format error.
    Bytes missing = {0x01, 0x00, 0x53, 0x08};
    Bytes nope = str("Nope");
    missing.insert(missing.end(), nope.begin(), nope.end());
    missing.insert(missing.end(), {1, 0, 0, 0});
    DecodedArgs m;
    decode(w, w.ctor({}), blob({missing}), &m);
    EXPECT_NE(m.error.find(kFormat), std::string::npos) << m.error;

    // Kind 0x60 is neither a field (0x53) nor a property (0x54). The entry is tolerated and left
    // null, and no value is read for it: the blob ends right after the name.
    Bytes other_kind = {0x01, 0x00, 0x60, 0x08};
    other_kind.insert(other_kind.end(), count.begin(), count.end());
    DecodedArgs o;
    decode(w, w.ctor({}), blob({other_kind}), &o);
    ASSERT_NE(o.args, nullptr) << o.error;
    EXPECT_EQ(o.args->named_args[0], nullptr);
}

TEST(CustomAttrNoAlloc, EveryTruncationOfAGoodBlobFailsCleanly)
{
    AttrBlobWorld w;
    VornType *o = &w.object_class->byval_arg;
    VornType *ints = w.array_of(w.int32_class);
    Bytes named = {0x01, 0x00, 0x53, 0x08};
    Bytes count = str("Count");
    named.insert(named.end(), count.begin(), count.end());
    named.insert(named.end(), {7, 0, 0, 0});
    // Mixes a boxed string, an array of two ints and one named field, so the cuts below fall
    // inside several kinds of value. It must decode whole first, or the failures would prove
    // nothing.
    Bytes full = blob({{0x0E}, str("hello"), {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, named});
    VornMethod *ctor = w.ctor({o, ints});
    DecodedArgs whole;
    decode(w, ctor, full, &whole);
    ASSERT_NE(whole.args, nullptr) << whole.error;
    // Tries each proper prefix, from empty to one byte short. The last four bytes are the named
    // field's value, so even the longest prefix is incomplete.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        DecodedArgs d;
        // The prefix is copied into a vector of its own, so the bytes that were cut off do not lie
        // behind it.
        decode(w, ctor, Bytes(full.begin(), full.begin() + cut), &d);
        EXPECT_FALSE(d.error.empty()) << cut;
    }
}

} // namespace
