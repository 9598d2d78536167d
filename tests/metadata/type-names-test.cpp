// Type names in the four formats and type descriptions, over hand-made class records: a
// generic class instantiated over string and int, its definition, nested classes, arrays of
// each shape, pointers, unnamed generic parameters and escaped identifiers; method names,
// method-description patterns and the IL disassembler's default layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/method-desc.h"
#include "metadata/il/method-header.h"
#include "metadata/types/type-names.h"

namespace {

// Compares the engine's type names, descriptions, method names, pattern matches and IL listings
// with exact texts. This fixture links class records by hand, without loading an image, and the
// tests pass its types to small helpers that call the engine, copy the returned text and free it.
// Method adds a signature over the fixture's types for the method tests. The records point at each
// other and into the fixture itself, so a fixture must not be copied and must outlive whatever is
// built on it.
struct TypeNameWorld {
    // Blocks the destructor frees; records held directly as members must not be added.
    std::vector<void *> owned;
    VornAssembly corlib_assembly{}, app_assembly{};
    VornImage *corlib_image, *app_image;
    // pair is the generic definition and pair_inst its instance over string and int. inner is
    // nested in outer, and odd has a name with a character that needs escaping.
    VornClass *string_class, *int32_class, *pair, *pair_inst, *outer, *inner, *odd, *builder;
    VornGenericParam pair_params[2]{};
    VornGenericContainer container{};
    VornGenericClass gclass{};
    VornGenericInst *inst;

    // The memory is zeroed, so a field that nothing sets reads as 0 or null. No constructor runs,
    // which limits T to plain records.
    template <typename T> T *alloc()
    {
        T *p = static_cast<T *>(vorneg_malloc0(sizeof(T)));
        owned.push_back(p);
        return p;
    }

    // Fills the part common to all class kinds and returns k, so an allocation can be nested in
    // the call. k is the VornClass embedded in a larger record; the block that gets freed is that
    // larger record.
    VornClass *make(VornClass *k, VornImage *image, const char *ns, const char *name, uint8_t kind, uint8_t class_kind)
    {
        k->name_space = ns;
        k->name = name;
        k->image = image;
        k->element_class = k;
        k->class_kind = class_kind;
        k->byval_arg.type = kind;
        k->byval_arg.data.klass = k;
        k->this_arg = k->byval_arg;
        // Set after the copy above, so this_arg alone is by reference and byval_arg stays a plain
        // type.
        k->this_arg.byref = 1;
        return k;
    }

    TypeNameWorld()
    {
        corlib_image = alloc<VornImage>();
        app_image = alloc<VornImage>();
        corlib_assembly.aname.name = "System.Private.CoreLib";
        corlib_assembly.aname.culture = "";
        app_assembly.aname.name = "App";
        app_assembly.aname.culture = "";
        app_assembly.aname.major = 1;
        corlib_image->assembly = &corlib_assembly;
        app_image->assembly = &app_assembly;
        string_class = make(&alloc<VornClassDef>()->klass, corlib_image, "System", "String", VORN_TYPE_STRING, VORN_CLASS_DEF);
        int32_class = make(&alloc<VornClassDef>()->klass, corlib_image, "System", "Int32", VORN_TYPE_I4, VORN_CLASS_DEF);
        auto *gtd = alloc<VornClassGtd>();
        pair = make(&gtd->klass.klass, app_image, "N", "Pair`2", VORN_TYPE_CLASS, VORN_CLASS_GTD);
        gtd->generic_container = &container;
        container.type_argc = 2;
        container.type_params = pair_params;
        container.owner.klass = pair;
        // The second value is the parameter's position, and the string is the name printed when
        // the definition's parameters are listed.
        pair_params[0] = {&container, 0, nullptr, nullptr, "K", 0, 0, nullptr};
        pair_params[1] = {&container, 1, nullptr, nullptr, "V", 0, 0, nullptr};
        // The extra pointer makes room for the second type argument; a third would need one more.
        inst = static_cast<VornGenericInst *>(vorneg_malloc0(sizeof(VornGenericInst) + sizeof(VornType *)));
        owned.push_back(inst);
        inst->type_argc = 2;
        inst->type_argv[0] = &string_class->byval_arg;
        inst->type_argv[1] = &int32_class->byval_arg;
        auto *ginst = alloc<VornClassGenericInst>();
        pair_inst = make(&ginst->klass, app_image, "N", "Pair`2", VORN_TYPE_GENERICINST, VORN_CLASS_GINST);
        ginst->generic_class = &gclass;
        // The links run both ways: gclass names the definition, the arguments and the finished
        // instance, and pair_inst names gclass.
        gclass.container_class = pair;
        gclass.context.class_inst = inst;
        gclass.cached_class = pair_inst;
        // Must come after make(), which stores the class itself in data; a generic-instance type
        // refers to its generic class instead.
        pair_inst->byval_arg.data.generic_class = &gclass;
        outer = make(&alloc<VornClassDef>()->klass, app_image, "N", "Outer", VORN_TYPE_CLASS, VORN_CLASS_DEF);
        inner = make(&alloc<VornClassDef>()->klass, app_image, "N", "Inner", VORN_TYPE_CLASS, VORN_CLASS_DEF);
        inner->nested_in = outer;
        odd = make(&alloc<VornClassDef>()->klass, app_image, "", "a+b", VORN_TYPE_CLASS, VORN_CLASS_DEF);
        builder = make(&alloc<VornClassDef>()->klass, corlib_image, "System.Text", "StringBuilder", VORN_TYPE_CLASS,
                       VORN_CLASS_DEF);
    }
    ~TypeNameWorld()
    {
        for (void *p : owned)
            vorneg_g_free(p);
    }

    // The fixture owns the result, so a test can pass it straight to a name helper without freeing
    // it.
    VornType *szarray_of(VornClass *element, bool byref = false)
    {
        VornType *t = alloc<VornType>();
        t->type = VORN_TYPE_SZARRAY;
        t->data.klass = element;
        t->byref = byref;
        return t;
    }

    // Rank and element sit in a record of their own here, while the type from szarray_of points at
    // the element class directly. A rank of 1 made here is therefore a different type from a
    // vector.
    VornType *array_of(VornClass *element, uint8_t rank)
    {
        VornArrayType *a = alloc<VornArrayType>();
        a->eklass = element;
        a->rank = rank;
        VornType *t = alloc<VornType>();
        t->type = VORN_TYPE_ARRAY;
        t->data.array = a;
        return t;
    }

    // Expected texts take their assembly part from the engine's own formatter, so the name tests
    // do not depend on how versions or cultures are laid out.
    std::string display(VornAssembly *assembly)
    {
        char *name = vorn_stringify_assembly_name(&assembly->aname);
        std::string result = name;
        vorneg_g_free(name);
        return result;
    }
};

// Copies the allocated text and frees it. The result must not be null, as std::string cannot be
// built from null.
std::string name_of(VornType *type, VornTypeNameFormat format)
{
    char *name = vorn_type_get_name_full(type, format);
    std::string result = name;
    vorneg_g_free(name);
    return result;
}

std::string desc_of(VornType *type)
{
    char *name = vorn_type_full_name(type);
    std::string result = name;
    vorneg_g_free(name);
    return result;
}

TEST(TypeNames, GenericInstanceInEveryFormat)
{
    TypeNameWorld w;
    VornType *t = &w.pair_inst->byval_arg;
    std::string core = w.display(&w.corlib_assembly);
    // The IL format drops the `2 arity suffix and uses angle brackets; the reflection format keeps
    // the suffix and uses square ones.
    EXPECT_EQ(name_of(t, VORN_TYPE_NAME_FORMAT_IL), "N.Pair<System.String,System.Int32>");
    EXPECT_EQ(name_of(t, VORN_TYPE_NAME_FORMAT_REFLECTION), "N.Pair`2[System.String,System.Int32]");
    // Each argument carries its assembly, whose name has commas of its own, so an inner pair of
    // brackets keeps the arguments apart.
    std::string full = "N.Pair`2[[System.String, " + core + "],[System.Int32, " + core + "]]";
    EXPECT_EQ(name_of(t, VORN_TYPE_NAME_FORMAT_FULL_NAME), full);
    // The assembly-qualified form adds the assembly of the generic type itself, which differs from
    // that of its arguments.
    EXPECT_EQ(name_of(t, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED), full + ", " + w.display(&w.app_assembly));
}

TEST(TypeNames, DefinitionNestingArraysAndPointers)
{
    TypeNameWorld w;
    VornType *def = &w.pair->byval_arg;
    EXPECT_EQ(name_of(def, VORN_TYPE_NAME_FORMAT_IL), "N.Pair<K,V>");
    EXPECT_EQ(name_of(def, VORN_TYPE_NAME_FORMAT_REFLECTION), "N.Pair`2[K,V]");
    // The full name of a definition leaves its parameters out, unlike the two formats above.
    EXPECT_EQ(name_of(def, VORN_TYPE_NAME_FORMAT_FULL_NAME), "N.Pair`2");
    // inner has a namespace of its own, yet N appears once, in front of the outermost class.
    EXPECT_EQ(name_of(&w.inner->byval_arg, VORN_TYPE_NAME_FORMAT_IL), "N.Outer.Inner");
    EXPECT_EQ(name_of(&w.inner->byval_arg, VORN_TYPE_NAME_FORMAT_REFLECTION), "N.Outer+Inner");
    EXPECT_EQ(name_of(w.szarray_of(w.int32_class), VORN_TYPE_NAME_FORMAT_IL), "System.Int32[]");
    EXPECT_EQ(name_of(w.array_of(w.int32_class, 2), VORN_TYPE_NAME_FORMAT_IL), "System.Int32[,]");
    // The star tells an array of rank 1 from the vector above. Rank 2 prints one comma, and rank
    // 65 prints as a number in place of 64 commas.
    EXPECT_EQ(name_of(w.array_of(w.int32_class, 1), VORN_TYPE_NAME_FORMAT_IL), "System.Int32[*]");
    EXPECT_EQ(name_of(w.array_of(w.int32_class, 65), VORN_TYPE_NAME_FORMAT_IL), "System.Int32[65]");
    VornType ptr{};
    ptr.type = VORN_TYPE_PTR;
    ptr.data.type = &w.int32_class->byval_arg;
    ptr.byref = 1;
    // The by-reference mark comes last, after the pointer's star.
    EXPECT_EQ(name_of(&ptr, VORN_TYPE_NAME_FORMAT_IL), "System.Int32*&");
    // A plus sign separates nested classes in this format, so one inside a name is escaped; the IL
    // format prints it as it is.
    EXPECT_EQ(name_of(&w.odd->byval_arg, VORN_TYPE_NAME_FORMAT_REFLECTION), "a\\+b");
    EXPECT_EQ(name_of(&w.odd->byval_arg, VORN_TYPE_NAME_FORMAT_IL), "a+b");
}

TEST(TypeNames, UnnamedGenericParametersAndWrapping)
{
    TypeNameWorld w;
    // Without a name a parameter prints as its position, after one exclamation mark for a type
    // parameter and two for a method parameter.
    VornGenericParam unnamed_var{nullptr, 0, nullptr, nullptr, nullptr, 0, 0, nullptr};
    VornGenericParam unnamed_mvar{nullptr, 1, nullptr, nullptr, nullptr, 0, 0, nullptr};
    VornType var{}, mvar{};
    var.type = VORN_TYPE_VAR;
    var.data.generic_param = &unnamed_var;
    mvar.type = VORN_TYPE_MVAR;
    mvar.data.generic_param = &unnamed_mvar;
    EXPECT_EQ(name_of(&var, VORN_TYPE_NAME_FORMAT_IL), "!0");
    EXPECT_EQ(name_of(&mvar, VORN_TYPE_NAME_FORMAT_IL), "!!1");
    EXPECT_EQ(desc_of(&var), "!0");
    EXPECT_EQ(desc_of(&mvar), "!!1");
    // A class-level parameter argument is not bracketed in the full name; a method-level one is.
    w.inst->type_argv[0] = &var;
    // Changing inst is enough to change pair_inst, since gclass refers to it. var and mvar live on
    // the stack, and the fixture's destructor does not touch type arguments.
    w.inst->type_argv[1] = &mvar;
    EXPECT_EQ(name_of(&w.pair_inst->byval_arg, VORN_TYPE_NAME_FORMAT_FULL_NAME), "N.Pair`2[!0,[!!1]]");
}

TEST(TypeNames, EscapingCopiesOrEscapes)
{
    char *plain = vorn_identifier_escape_type_name_chars("Plain");
    EXPECT_STREQ(plain, "Plain");
    char *escaped = vorn_identifier_escape_type_name_chars("a\\b[c],d*e&f+g");
    EXPECT_STREQ(escaped, "a\\\\b\\[c\\]\\,d\\*e\\&f\\+g");
    EXPECT_EQ(vorn_identifier_escape_type_name_chars(nullptr), nullptr);
    // The unchanged name is freed too, so it is a copy and not the argument handed back.
    vorneg_g_free(plain);
    vorneg_g_free(escaped);
}

TEST(TypeDescriptions, KindsArraysAndGenericInstances)
{
    TypeNameWorld w;
    EXPECT_EQ(desc_of(w.szarray_of(w.builder, true)), "System.Text.StringBuilder[]&");
    // Descriptions use short names such as int and keep the arity suffix. Generic arguments are
    // separated by a comma and a space, but method parameters by a comma alone.
    EXPECT_EQ(desc_of(&w.pair_inst->byval_arg), "N.Pair`2<string, int>");
    // Nesting shows as a slash here, against the dot and the plus sign of the name formats.
    EXPECT_EQ(desc_of(&w.inner->byval_arg), "N.Outer/Inner");
    EXPECT_EQ(desc_of(w.array_of(w.int32_class, 3)), "int[,,]");
    struct {
        uint8_t kind;
        const char *text;
    } kinds[] = {{VORN_TYPE_VOID, "void"}, {VORN_TYPE_BOOLEAN, "bool"}, {VORN_TYPE_U2, "uint16"},
                 {VORN_TYPE_R4, "single"}, {VORN_TYPE_I, "intptr"}, {VORN_TYPE_TYPEDBYREF, "typedbyref"},
                 {VORN_TYPE_OBJECT, "object"}, {VORN_TYPE_FNPTR, "*()"}};
    for (const auto &k : kinds) {
        // Nothing but the kind is set, so these texts must not need any data behind the type.
        VornType t{};
        t.type = k.kind;
        EXPECT_EQ(desc_of(&t), k.text);
    }
    GString *str = vorneg_g_string_new("");
    // False leaves the namespace out.
    vorn_type_get_desc(str, w.szarray_of(w.builder), false);
    EXPECT_STREQ(str->str, "StringBuilder[]");
    vorneg_g_string_free(str, true);
}

TEST(TypeDescriptions, GenericParametersNamedOrNumbered)
{
    VornGenericParam named{}, unnamed_mvar{}, unnamed_var{};
    named.name = "T";
    unnamed_mvar.num = 1;
    unnamed_var.num = 0;
    // A name wins over the number, and a missing parameter record gives a placeholder text instead
    // of a crash.
    struct {
        uint8_t kind;
        VornGenericParam *param;
        const char *text;
    } cases[] = {{VORN_TYPE_VAR, &named, "T"},
                 {VORN_TYPE_MVAR, &unnamed_mvar, "!!1"},
                 {VORN_TYPE_VAR, &unnamed_var, "!0"},
                 {VORN_TYPE_MVAR, nullptr, "<unknown>"}};
    for (const auto &c : cases) {
        VornType t{};
        t.type = c.kind;
        t.data.generic_param = c.param;
        EXPECT_EQ(desc_of(&t), c.text);
    }
    TypeNameWorld w;
    VornType pointer{};
    pointer.type = VORN_TYPE_PTR;
    pointer.data.type = &w.int32_class->byval_arg;
    EXPECT_EQ(desc_of(&pointer), "int*");
    // A class type whose class pointer is null must still give a text.
    VornType unknown{};
    unknown.type = VORN_TYPE_CLASS;
    EXPECT_EQ(desc_of(&unknown), "Unknown");
}

TEST(TypeDescriptions, FieldNamesAndSignatureTexts)
{
    TypeNameWorld w;
    VornClassField field{};
    field.name = "count";
    struct {
        VornClass *klass;
        const char *text;
    } fields[] = {{w.builder, "System.Text.StringBuilder:count"}, {w.odd, "a+b:count"}};
    for (const auto &f : fields) {
        // The parent is stored as an integer; the bare pointer value adds no flags to it.
        field.parent_and_flags = reinterpret_cast<uintptr_t>(f.klass);
        char *name = vorn_field_full_name(&field);
        EXPECT_STREQ(name, f.text);
        vorneg_g_free(name);
    }
    // A null signature yields an allocated text, which the caller frees like any other.
    char *invalid = vorn_signature_get_desc(nullptr, true);
    EXPECT_STREQ(invalid, "<invalid signature>");
    vorneg_g_free(invalid);
}

// Owns its signature and borrows the class and parameter types, so declare it after the fixture it
// draws on and do not copy it: two copies would free the same signature.
struct Method {
    VornMethodSignature *sig;
    VornMethod method{};

    Method(VornClass *klass, const char *name, std::vector<VornType *> params, VornType *ret)
    {
        // The parameter pointers follow the signature in the same block, hence the size computed
        // from their number; being zeroed, it leaves the remaining signature fields at 0.
        sig = static_cast<VornMethodSignature *>(
            vorneg_malloc0(sizeof(VornMethodSignature) + sizeof(VornType *) * (params.size() + 1)));
        sig->param_count = static_cast<uint16_t>(params.size());
        sig->ret = ret;
        for (size_t i = 0; i < params.size(); ++i)
            sig->params[i] = params[i];
        method.klass = klass;
        method.name = name;
        method.signature = sig;
    }
    ~Method() { vorneg_g_free(sig); }
};

// sig adds the parameter list and ret puts the return type in front. Like name_of, this copies the
// text and frees the original.
std::string full_name(VornMethod *m, bool sig, bool ret, VornTypeNameFormat format)
{
    char *name = vorn_method_get_name_full(m, sig, ret, format);
    std::string result = name;
    vorneg_g_free(name);
    return result;
}

TEST(MethodNames, FormatsAndWrappers)
{
    TypeNameWorld w;
    Method append(w.builder, "Append", {&w.string_class->byval_arg, w.szarray_of(w.int32_class)},
                  &w.builder->byval_arg);
    // Parameters appear in their description form, string and not System.String. The IL format has
    // a colon before the method name and a space before the parenthesis; the reflection format has
    // a dot and no space.
    EXPECT_EQ(full_name(&append.method, true, false, VORN_TYPE_NAME_FORMAT_IL),
              "System.Text.StringBuilder:Append (string,int[])");
    EXPECT_EQ(full_name(&append.method, true, true, VORN_TYPE_NAME_FORMAT_IL),
              "System.Text.StringBuilder System.Text.StringBuilder:Append (string,int[])");
    EXPECT_EQ(full_name(&append.method, false, false, VORN_TYPE_NAME_FORMAT_IL), "System.Text.StringBuilder:Append");
    EXPECT_EQ(full_name(&append.method, true, false, VORN_TYPE_NAME_FORMAT_REFLECTION),
              "System.Text.StringBuilder.Append(string,int[])");
    // The wrapper kind picks the text in the prefix by number, so renumbering the kinds would
    // break this check and the one for 17 below.
    append.method.wrapper_type = 6;
    EXPECT_EQ(full_name(&append.method, false, false, VORN_TYPE_NAME_FORMAT_IL),
              "(wrapper managed-to-native) System.Text.StringBuilder:Append");
    EXPECT_STREQ(vorn_wrapper_type_to_str(17), "alloc");
}

TEST(MethodNamesDeathTest, WrapperKindBeyondTheNamesIsFatal)
{
    // VORN_WRAPPER_NUM is the first value past the last name, so it tests the exact edge of the
    // range.
    EXPECT_DEATH(vorn_wrapper_type_to_str(VORN_WRAPPER_NUM), "wrapper_type < VORN_WRAPPER_NUM");
}

TEST(MethodDescriptions, ParsingPatterns)
{
    // The class part splits at its last dot into namespace and class, and the parenthesised text
    // is kept as it was written.
    VornMethodDesc *desc = vorn_method_desc_new("System.String:Concat(string,string)", true);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->name_space, "System");
    EXPECT_STREQ(desc->klass, "String");
    EXPECT_STREQ(desc->name, "Concat");
    EXPECT_STREQ(desc->args, "string,string");
    EXPECT_EQ(desc->num_args, 2u);
    EXPECT_TRUE(vorn_method_desc_is_full(desc));
    vorn_method_desc_free(desc);

    // A double colon works like a single one. Without parentheses args stays null, which is
    // different from an empty parameter list.
    desc = vorn_method_desc_new("Foo::Bar", false);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->name_space, nullptr);
    EXPECT_STREQ(desc->klass, "Foo");
    EXPECT_STREQ(desc->name, "Bar");
    EXPECT_EQ(desc->args, nullptr);
    vorn_method_desc_free(desc);

    // The comma inside the angle brackets does not count, so this is two arguments and not three.
    // The space before the parenthesis is not part of the name.
    desc = vorn_method_desc_new("N.C:M (Dictionary<int,string>,int)", true);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->name, "M");
    EXPECT_EQ(desc->num_args, 2u);
    vorn_method_desc_free(desc);

    desc = vorn_method_desc_new("*:Dis*", true);
    ASSERT_NE(desc, nullptr);
    EXPECT_TRUE(desc->klass_glob);
    EXPECT_TRUE(desc->name_glob);
    vorn_method_desc_free(desc);

    // A pattern without a colon or with an unclosed parenthesis gives null, so there is nothing to
    // free.
    EXPECT_EQ(vorn_method_desc_new("NoColon", true), nullptr);
    EXPECT_EQ(vorn_method_desc_new("A:B(int", true), nullptr);
}

TEST(MethodDescriptions, Matching)
{
    TypeNameWorld w;
    // Both methods are called M, so the cases below are told apart by class nesting and
    // parameters: take is in the nested class with (int,string), top in the outer class with none.
    Method take(w.inner, "M", {&w.int32_class->byval_arg, &w.string_class->byval_arg}, &w.int32_class->byval_arg);
    Method top(w.outer, "M", {}, &w.int32_class->byval_arg);
    // A nested class may be named alone or with its encloser, but Outer by itself does not reach
    // into Inner, and a given namespace has to be that of the outermost class. Parameters are
    // compared as text, so the space in "int, string" is enough to prevent a match.
    struct {
        const char *pattern;
        VornMethod *method;
        bool full;
    } cases[] = {
        {"*:M", &take.method, true},
        {"*:*", &top.method, true},
        {"Outer/Inner:M", &take.method, true},
        {"Inner:M", &take.method, true},
        {"Outer/Inner:M", &top.method, false},
        {"N.Outer/Inner:M", &take.method, true},
        {"X.Outer/Inner:M", &take.method, false},
        {"Outer:M", &top.method, true},
        {"Outer:M", &take.method, false},
        {"Inner:M(int,string)", &take.method, true},
        {"Inner:M(int, string)", &take.method, false},
        {"Inner:M(int)", &take.method, false},
        {"Inner:N", &take.method, false},
    };
    for (const auto &c : cases) {
        VornMethodDesc *desc = vorn_method_desc_new(c.pattern, false);
        ASSERT_NE(desc, nullptr) << c.pattern;
        EXPECT_EQ(vorn_method_desc_full_match(desc, c.method), c.full) << c.pattern;
        vorn_method_desc_free(desc);
    }
    // A null description matches nothing.
    EXPECT_FALSE(vorn_method_desc_full_match(nullptr, &take.method));
}

// Disassembles bare bytes through a zeroed header and a blank image, without a method; a null dh
// selects the default layout. The header only points at code, which the caller keeps alive during
// the call.
std::string listing(const std::vector<unsigned char> &code, VornDisassemblyHelper *dh = nullptr)
{
    VornMethodHeader *header = static_cast<VornMethodHeader *>(vorneg_malloc0(sizeof(VornMethodHeader)));
    header->code = code.data();
    header->code_size = static_cast<uint32_t>(code.size());
    VornImage image{};
    char *text = vorn_disasm_code_with_header(dh, &image, nullptr, header);
    std::string result = text;
    vorneg_g_free(text);
    vorneg_g_free(header);
    return result;
}

TEST(Disassembler, DefaultLayoutAndOperands)
{
    // Sixteen one-byte nops put the branch at 0x10, which checks that labels are hexadecimal.
    std::vector<unsigned char> code(0x10, 0x00);
    // The distance counts from the end of the instruction: 0x12 - 2 is 0x10, so the branch targets
    // itself.
    code.push_back(0x2B); // br.s -2 at 0x10
    code.push_back(0xFE);
    std::string text = listing(code);
    EXPECT_NE(text.find("IL_0010: br.s      IL_0010\n"), std::string::npos) << text;
    // Comparing with 0 requires the listing to begin with this line, without any heading. The
    // instruction name is padded to ten columns.
    EXPECT_EQ(text.find("IL_0000: nop       \n"), 0u) << text;

    // Operands are little-endian: 10 27 00 00 is 0x2710, or 10000. Each expected label below is
    // the sum of the instruction lengths before it, so changing one instruction moves all later
    // ones.
    std::string operands = listing({0x1F, 0xFB, 0x20, 0x10, 0x27, 0, 0, 0x45, 2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0x28, 0x01, 0x00, 0x00, 0x06, 0xFE, 0x0C, 0x03, 0x00, 0x23, 0, 0, 0,
                                    0, 0, 0, 0xF8, 0x3F});
    EXPECT_NE(operands.find("IL_0000: ldc.i4.s  -5\n"), std::string::npos) << operands;
    EXPECT_NE(operands.find("IL_0002: ldc.i4    10000\n"), std::string::npos) << operands;
    // Switch distances count from the end of the whole table: 7 + 1 + 4 + 2 * 4 is 0x14, so 1
    // leads to 0x15 and -1 to 0x13.
    EXPECT_NE(operands.find("IL_0007: switch    (IL_0015, IL_0013)\n"), std::string::npos) << operands;
    EXPECT_NE(operands.find("IL_0014: call      0x06000001\n"), std::string::npos) << operands;
    // FE 0C is a two-byte opcode with a two-byte operand, which puts the next label at 0x1d.
    EXPECT_NE(operands.find("IL_0019: ldloc     3\n"), std::string::npos) << operands;
    EXPECT_NE(operands.find("IL_001d: ldc.r8    1.5\n"), std::string::npos) << operands;
}

TEST(Disassembler, HelperHooksAndCutInstructions)
{
    // With every format and hook null there are no labels or line ends, and the branch shows its
    // raw distance instead of a target.
    VornDisassemblyHelper plain{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(listing({0x2B, 0xFE}, &plain), "br.s      -2");
    // 0x20 needs four operand bytes and has one. The nop before it still decodes, and the cut
    // instruction is reported at its own offset.
    std::string cut = listing({0x00, 0x20, 0x01});
    EXPECT_NE(cut.find("IL_0001: <invalid 0x20>"), std::string::npos) << cut;
    // The strings give the line end, the label before an instruction and the form of a branch
    // target; the lambda supplies the text for a token.
    VornDisassemblyHelper tokens = {"\n", "IL_%04x: ", "IL_%04x", nullptr,
                                    [](VornDisassemblyHelper *, VornMethod *, uint32_t token) {
                                        return vorneg_g_strdup_printf("T%x", token);
                                    },
                                    nullptr};
    // The token is 0x0A000002, and %x drops its leading zero.
    EXPECT_EQ(listing({0x28, 0x02, 0x00, 0x00, 0x0A}, &tokens), "IL_0000: call      Ta000002\n");
    // The string token does not go through the hook, which would have printed T70000001; quoted
    // text appears instead.
    EXPECT_EQ(listing({0x72, 0x01, 0x00, 0x00, 0x70}, &tokens), "IL_0000: ldstr     \"\"\n");
}

} // namespace
