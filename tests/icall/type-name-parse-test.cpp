// The type-name and assembly-name parsers on tables of names: the split into namespace, name
// and nested names, escapes, modifiers and their illegal orders, generic arguments with and
// without assembly names, the assembly part's keys, bounded reads at every end of text, and the
// nesting limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "reflection/reflection-type-name.h"

namespace {

// Holds a parse result in plain values, so a test can compare it after parse() has released the
// parser's own lists. When ok is false the other members keep their defaults and mean nothing.
struct Parsed {
    bool ok = false;
    std::string name_space, name;
    std::vector<std::string> nested;
    std::vector<int> modifiers;
    int arguments = -1; // -1: no argument list
    std::string assembly = "<none>";
};

// Copies everything out of info before releasing it. The release also runs after a failed parse,
// so the parser has to leave info in a state that can be freed on either outcome.
Parsed parse(const std::string &text)
{
    // The parser takes a non-const char pointer, so it gets a writable copy. The range copy brings
    // no terminator, hence the explicit one.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    VornTypeNameParse info;
    Parsed out;
    VornError error;
    out.ok = vorn_reflection_parse_type_checked(copy.data(), &info, &error);
    if (!out.ok)
        vorn_error_cleanup(&error);
    if (out.ok) {
        out.name_space = info.name_space;
        out.name = info.name;
        for (GList *l = info.nested; l; l = l->next)
            out.nested.push_back(static_cast<char *>(l->data));
        // Each modifier is an integer stored in the list node's pointer itself, not a pointer to
        // one. The cast goes through intptr_t because a 64-bit pointer does not convert directly
        // to int.
        for (GList *l = info.modifiers; l; l = l->next)
            out.modifiers.push_back(static_cast<int>(reinterpret_cast<intptr_t>(l->data)));
        // A null array means the text had no argument list, which -1 keeps distinct from a list of
        // length zero.
        out.arguments = info.type_arguments ? static_cast<int>(info.type_arguments->len) : -1;
        if (info.assembly.name)
            out.assembly = info.assembly.name;
    }
    vorn_reflection_free_type_info(&info);
    return out;
}

// One row of the table. Rows with ok false leave the rest empty, because the loop skips those
// columns.
struct ParseCase {
    const char *text;
    bool ok;
    const char *name_space, *name;
    std::vector<std::string> nested;
    // Codes in text order: a positive number is an array rank, 0 a by-ref, -1 a pointer and -2 the
    // bounded mark, which precedes its array. So "A[]*[,]" gives 1, -1, 2 and "A[*]" gives -2, 1.
    std::vector<int> modifiers;
};

TEST(TypeNameParse, NamesNestingEscapesAndModifiers)
{
    // The last unescaped dot before the first plus ends the namespace, while nested names keep
    // their dots: "A.B+C.D+E" gives namespace A, name B and nested C.D and E. An escaped dot does
    // not split, so "A\.B.C" has namespace A.B. Nothing but an assembly part or the end may follow
    // a by-ref, which is why "A&*", "A&[]" and "A&&" fail. An argument list has to come before
    // every modifier and appear once, so "A[][B]" and "A[B][C]" fail too.
    const ParseCase cases[] = {
        {"A.B+C.D+E", true, "A", "B", {"C.D", "E"}, {}},
        {"A\\+B", true, "", "A+B", {}, {}},
        {"N.S.Name", true, "N.S", "Name", {}, {}},
        {"Plain", true, "", "Plain", {}, {}},
        {"   Padded", true, "", "Padded", {}, {}},
        {"A\\.B.C", true, "A.B", "C", {}, {}},
        {"Outer+In\\+ner", true, "", "Outer", {"In+ner"}, {}},
        {"A[*]", true, "", "A", {}, {-2, 1}},
        {"A[]", true, "", "A", {}, {1}},
        {"A[,,]", true, "", "A", {}, {3}},
        {"A*&", true, "", "A", {}, {-1, 0}},
        {"A**", true, "", "A", {}, {-1, -1}},
        {"A[]*[,]", true, "", "A", {}, {1, -1, 2}},
        {"A[*,]", false, "", "", {}, {}},
        {"A[,*]", false, "", "", {}, {}},
        {"A[x]&[]", false, "", "", {}, {}},
        {"A&*", false, "", "", {}, {}},
        {"A&[]", false, "", "", {}, {}},
        {"A&&", false, "", "", {}, {}},
        {"A*[B]", false, "", "", {}, {}},
        {"A[][B]", false, "", "", {}, {}},
        {"A[B][C]", false, "", "", {}, {}},
        {"A[", false, "", "", {}, {}},
        {"A[,", false, "", "", {}, {}},
        {"A]", false, "", "", {}, {}},
        {"A$", true, "", "A$", {}, {}},
        {"", false, "", "", {}, {}},
        {",", false, "", "", {}, {}},
        {"&", false, "", "", {}, {}},
        {"A, ", false, "", "", {}, {}},
        {"A,", false, "", "", {}, {}},
        {"A\\", true, "", "A", {}, {}},
    };
    for (const ParseCase &c : cases) {
        Parsed p = parse(c.text);
        ASSERT_EQ(p.ok, c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(p.name_space, c.name_space) << c.text;
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.nested, c.nested) << c.text;
        EXPECT_EQ(p.modifiers, c.modifiers) << c.text;
    }
    // The text is four characters: A, a backslash, a plus and B. Unescaping drops the backslash
    // and keeps the plus, which leaves three.
    EXPECT_EQ(parse("A\\+B").name.size(), 3u);
}

TEST(TypeNameParse, GenericArguments)
{
    // An argument needs its own brackets to name an assembly, since a bare comma separates
    // arguments: "G`2[[A.B, Asm1],C]" has two, the first from Asm1 and the second without an
    // assembly. Text that ends right after a separating comma is accepted with the arguments read
    // so far, as in "G`1[X,", but text that ends inside an argument is refused, as in "G`1[X".
    struct Case {
        const char *text;
        bool ok;
        int arguments;
        std::vector<std::string> argument_assemblies;
    } cases[] = {
        {"G`2[[A.B, Asm1],C]", true, 2, {"Asm1", "<none>"}},
        {"G`1[[A.B, Asm1, Version=1.0.0.0]]", true, 1, {"Asm1"}},
        {"G`1[ [A.B]]", true, 1, {"<none>"}},
        {"G`2[X,Y][]", true, 2, {"<none>", "<none>"}},
        {"G`1[X,", true, 1, {"<none>"}},
        {"G`1[[A.B, Asm1]", false, 0, {}},
        {"G`1[[A.B, ]]", false, 0, {}},
        {"G`1[[A.B,", false, 0, {}},
        {"G`1[[A.B; x]]", true, 1, {"<none>"}},
        {"G`1[[A.B]x]", false, 0, {}},
        {"G`1[X", false, 0, {}},
        {"G`1[X]&", true, 1, {"<none>"}},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        VornTypeNameParse info;
        // Calls the parser directly because parse() keeps just the number of arguments, and this
        // test needs the assembly of each one.
        const bool ok = _vorn_reflection_parse_type(copy.data(), nullptr, false, &info) != 0;
        EXPECT_EQ(ok, c.ok) << c.text;
        // The check above does not stop the test on a mismatch, so both flags are needed: a row
        // that wrongly failed has no arguments to read, and one that wrongly passed has no
        // expected values.
        if (ok && c.ok) {
            ASSERT_NE(info.type_arguments, nullptr) << c.text;
            // Has to stop the test on a mismatch, because the loop indexes pdata up to the
            // expected count.
            ASSERT_EQ(static_cast<int>(info.type_arguments->len), c.arguments) << c.text;
            for (int i = 0; i < c.arguments; i++) {
                // Each element is a complete parse result of its own, reached through the outer
                // info, so it is read before the outer one is freed.
                auto *arg = static_cast<VornTypeNameParse *>(info.type_arguments->pdata[i]);
                EXPECT_EQ(arg->assembly.name ? arg->assembly.name : "<none>", c.argument_assemblies[i]) << c.text;
            }
        }
        vorn_reflection_free_type_info(&info);
    }
}

// Wraps X in the given number of one-argument generics: two levels give "G`1[G`1[X]]".
std::string nested_generic(int levels)
{
    std::string text;
    for (int i = 0; i < levels; i++)
        text += "G`1[";
    text += "X";
    for (int i = 0; i < levels; i++)
        text += "]";
    return text;
}

// Deep nesting is refused instead of recursing without bound (parse, unescape, free and lookup
// all recurse once per level).
TEST(TypeNameParse, NestingIsBounded)
{
    // Pins the limit from both sides: exactly the maximum parses, one level more does not.
    EXPECT_TRUE(parse(nested_generic(VORN_TYPE_NAME_MAX_NESTING)).ok);
    EXPECT_FALSE(parse(nested_generic(VORN_TYPE_NAME_MAX_NESTING + 1)).ok);
    EXPECT_FALSE(parse(nested_generic(10000)).ok);
    // These texts are malformed at any depth, so the point is that the parser returns false
    // without exhausting the stack. The loop below does the same for arguments in double brackets,
    // the form that can carry an assembly name.
    EXPECT_FALSE(parse(std::string(10000, '[')).ok);
    EXPECT_FALSE(parse("A" + std::string(10000, '[')).ok);
    std::string qualified;
    for (int i = 0; i < 10000; i++)
        qualified += "G`1[[";
    EXPECT_FALSE(parse(qualified).ok);
}

TEST(TypeNameParse, AFailedParseNamesTheText)
{
    // An array rather than a pointer to the literal, because the parser needs writable text.
    char text[] = "A&&";
    VornTypeNameParse info;
    VornError error;
    EXPECT_FALSE(vorn_reflection_parse_type_checked(text, &info, &error));
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
    // rfind with position 0 matches only at the start, so this is a prefix test. The space after
    // "A&&" shows that the text is quoted whole.
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("failed parse: A&& ", 0), 0u)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    vorn_reflection_free_type_info(&info);
}

// The without_ flags say that a key was absent, not that its value was empty. "Culture=neutral"
// clears without_culture although culture is "", and "Version=x" clears without_version although
// all four numbers stay 0.
struct AnameCase {
    const char *text;
    bool ok;
    const char *name;
    int major, minor, build, revision;
    bool without_version, without_culture, without_token;
    const char *culture, *token;
};

TEST(AssemblyNameParse, KeysValuesAndEnds)
{
    // Keys match in any case and unknown ones are skipped. Version parts that are not given stay
    // 0, so "1.2" reads as 1.2.0.0. A token is lowercased and cut to sixteen characters. Invalid
    // UTF-8 fails the whole name: 0xC3 needs a continuation byte and 0x28 is none, 0x80 cannot
    // start a character, and 0xE2 0x82 lacks its third byte.
    const AnameCase cases[] = {
        {"Asm", true, "Asm", 0, 0, 0, 0, true, true, true, "", ""},
        {"Asm   ", true, "Asm", 0, 0, 0, 0, true, true, true, "", ""},
        {"Asm , Version=1.2.3.4", true, "Asm", 1, 2, 3, 4, false, true, true, "", ""},
        {"Asm, Version=1.2, Culture=fr", true, "Asm", 1, 2, 0, 0, false, true, true, "", ""},
        {"Asm, Version=x, Culture=fr", true, "Asm", 0, 0, 0, 0, false, true, true, "", ""},
        {"Asm, PublicKeyToken=B77A5C561934E089", true, "Asm", 0, 0, 0, 0, true, true, false, "", "b77a5c561934e089"},
        {"Asm, PublicKeyToken=ABC", true, "Asm", 0, 0, 0, 0, true, true, false, "", "abc"},
        {"Asm, PublicKeyToken=B77A5C561934E089FFFF", true, "Asm", 0, 0, 0, 0, true, true, false, "", "b77a5c561934e089"},
        {"Asm, PublicKeyToken=null", true, "Asm", 0, 0, 0, 0, true, true, false, "", ""},
        {"Asm, Culture=neutral", true, "Asm", 0, 0, 0, 0, true, false, true, "", ""},
        {"Asm, Culture=NEUTRAL, Version=1.0.0.0", true, "Asm", 1, 0, 0, 0, false, false, true, "", ""},
        {"Asm, Culture=en-US", true, "Asm", 0, 0, 0, 0, true, false, true, "en-US", ""},
        // Spaces inside a culture value are cut, so the value ends at the first one.
        {"Asm, Culture=en US, Version=2.0.0.0", true, "Asm", 2, 0, 0, 0, false, false, true, "en", ""},
        {"Asm, Culture=neutral , PublicKeyToken=null", true, "Asm", 0, 0, 0, 0, true, false, false, "", ""},
        {"Asm, Culture=neutralx", true, "Asm", 0, 0, 0, 0, true, false, true, "neutralx", ""},
        {"Asm, Other=1, Version=4.3.2.1", true, "Asm", 4, 3, 2, 1, false, true, true, "", ""},
        {"Asm, version=4.3.2.1;", true, "Asm", 4, 3, 2, 1, false, true, true, "", ""},
        {"\"Quoted Asm\", Version=1.0.0.7", true, "Quoted Asm", 1, 0, 0, 7, false, true, true, "", ""},
        {"\"Quoted Asm\"  , Version=1.0.0.7", true, "Quoted Asm", 1, 0, 0, 7, false, true, true, "", ""},
        // A comma before the closing quote: the rest is the name, unread.
        {"\"Quoted, Asm\", Version=1.0.0.7", true, "Quoted, Asm\", Version=1.0.0.7", 0, 0, 0, 0, true, true, true, "", ""},
        {"\"Unclosed", true, "Unclosed", 0, 0, 0, 0, true, true, true, "", ""},
        {"Asm, ", false, "", 0, 0, 0, 0, true, true, true, "", ""},
        {"Asm, Version=1.0.0.0, ", false, "", 0, 0, 0, 0, true, true, true, "", ""},
        {"Asm, Culture", true, "Asm", 0, 0, 0, 0, true, false, true, "", ""},
        {"Bad\xc3\x28", false, "", 0, 0, 0, 0, true, true, true, "", ""},
        {"Bad\x80", false, "", 0, 0, 0, 0, true, true, true, "", ""},
        {"Cut\xe2\x82", false, "", 0, 0, 0, 0, true, true, true, "", ""},
        {"Caf\xc3\xa9", true, "Caf\xc3\xa9", 0, 0, 0, 0, true, true, true, "", ""},
    };
    for (const AnameCase &c : cases) {
        std::string text = c.text;
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        VornAssemblyName aname;
        // The copy lives until the end of the iteration, so the comparisons hold whether or not
        // aname points into it.
        const bool ok = assembly_name_to_aname(&aname, copy.data());
        ASSERT_EQ(ok, c.ok) << c.text;
        if (!ok)
            continue;
        EXPECT_STREQ(aname.name, c.name) << c.text;
        EXPECT_EQ(aname.major, c.major) << c.text;
        EXPECT_EQ(aname.minor, c.minor) << c.text;
        EXPECT_EQ(aname.build, c.build) << c.text;
        EXPECT_EQ(aname.revision, c.revision) << c.text;
        EXPECT_EQ(aname.without_version, c.without_version) << c.text;
        EXPECT_EQ(aname.without_culture, c.without_culture) << c.text;
        EXPECT_EQ(aname.without_public_key_token, c.without_token) << c.text;
        EXPECT_STREQ(aname.culture, c.culture) << c.text;
        EXPECT_STREQ(aname.public_key_token, c.token) << c.text;
    }
}

TEST(AssemblyNameParse, ATypeNameCarriesItsAssemblyPart)
{
    // The first comma ends the type name and the rest is read as an assembly name. Build is the
    // third version part, 3, and the culture and token flags are clear because both keys are
    // present.
    char text[] = "N.T, Asm, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    VornTypeNameParse info;
    ASSERT_TRUE(_vorn_reflection_parse_type(text, nullptr, false, &info));
    EXPECT_STREQ(info.name, "T");
    EXPECT_STREQ(info.assembly.name, "Asm");
    EXPECT_EQ(info.assembly.build, 3);
    EXPECT_FALSE(info.assembly.without_culture);
    EXPECT_FALSE(info.assembly.without_public_key_token);
    vorn_reflection_free_type_info(&info);
}

} // namespace
