// The internal-call lookup on real metadata: names built from the core library's and the
// fixture's methods, the static table's search rules, run-time registrations and their flags,
// the string-constructor redirect, the missing-call warning, the order check, and every
// internal call the core library declares resolving to its own table entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "eglib/glib.h"
#include "icall-test-support.h"
#include "icall/core/icall-table-list.h"
#include "icall/core/icall-table.h"
#include "icall/registry/icall.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"

using namespace icall_test;

namespace {

// Tested against a method's iflags to pick out the methods that metadata declares as internal
// calls.
constexpr uint16_t kInternalCall = 0x1000;
// The methods the class library's table lists.
constexpr int kTableMethods = 383;

// Returns the full name and checks the two positions that come with it: class_len is the index of
// the first colon and sig_pos that of the opening parenthesis. For System.Math::Sin(double) they
// are 11 and 16. A name that can't be built gives a text without "::", which matches no expected
// name.
std::string built_name(VornMethod *method)
{
    char buf[VORN_ICALL_NAME_BUFFER];
    int class_len = -1, sig_pos = -1;
    if (!vorn_icall_build_name(method, buf, &class_len, &sig_pos))
        return "<no name>";
    EXPECT_EQ(buf[class_len], ':');
    EXPECT_EQ(buf[sig_pos], '(');
    return buf;
}

class IcallLookup : public ::testing::Test {
protected:
    // gtest runs this once for each suite built on the class, the derived one included, so both
    // calls can be repeated within one process.
    static void SetUpTestSuite()
    {
        start_icall();
        load_fixture();
    }
    VornImage *corlib() { return load_corlib(); }
    VornImage *fixture() { return load_fixture(); }
};

struct NameCase {
    bool corlib;
    const char *name_space, *klass, *method, *desc;
    const char *expected;
};

TEST_F(IcallLookup, NamesAreBuiltFromMetadata)
{
    // The nested cases show how much of the path is kept. A class one level deep has its namespace
    // and its parent, Tests.Outer/Mid, while one two levels deep has just its direct parent and no
    // namespace, Mid/Inner. A null desc takes the first method of that name.
    const NameCase cases[] = {
        {true, "System.Threading", "Interlocked", "Add", "int&,int", "System.Threading.Interlocked::Add(int&,int)"},
        {true, "System", "MathF", "ModF", nullptr, "System.MathF::ModF(single,single*)"},
        {true, "System", "Math", "Sin", nullptr, "System.Math::Sin(double)"},
        {false, "Tests", "Outer/Mid", "Shallow", nullptr, "Tests.Outer/Mid::Shallow()"},
        {false, "Tests", "Outer/Mid/Inner", "Deep", nullptr, "Mid/Inner::Deep(int)"},
        {false, "", "NoNamespace", "Call", nullptr, "NoNamespace::Call(string,object)"},
        {false, "Tests", "Plain", "Twice", "int&,int", "Tests.Plain::Twice(int&,int)"},
    };
    for (const NameCase &c : cases) {
        VornClass *klass = find_class(c.corlib ? corlib() : fixture(), c.name_space, c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornMethod *method = find_method(klass, c.method, c.desc);
        ASSERT_NE(method, nullptr) << c.method;
        EXPECT_EQ(built_name(method), c.expected);
    }
}

TEST_F(IcallLookup, TheTableFindsOverloadsOnlyWithTheirSignature)
{
    const VornIcallStaticTable *table = vorn_icall_static_table();
    // The search compares the whole text and tries no second form. Add is absent because its
    // entries carry signatures, and GetLengthInternal(int) is absent because its entry is bare.
    // Trying the bare name and then the signed one is the work of the lookup above this search.
    struct FindCase {
        const char *klass, *method;
        int flags; // -1: absent
    } cases[] = {
        {"System.Threading.Interlocked", "Add", -1},
        {"System.Threading.Interlocked", "Add(int&,int)", 0},
        {"System.Threading.Interlocked", "Add(long&,long)", 0},
        {"System.Array", "GetLengthInternal", VORN_ICALL_TAKES_HANDLES},
        {"System.Array", "GetLengthInternal(int)", -1},
        {"System.Math", "Sin", VORN_ICALL_NEVER_RAISES},
        {"System.MathF", "ModF(single,single*)", VORN_ICALL_NEVER_RAISES},
        {"System.MathF", "ModF", -1},
        {"System.MathF", "Round", -1},
        {"System.Buffer", "__Memmove", 0},
        {"Vorn.SafeStringMarshal", "StringToUtf8_icall", 0},
        {"System.ArgIterator", "Setup", 0},
        {"System.Nothing", "Setup", -1},
    };
    for (const FindCase &c : cases) {
        int index = vorn_icall_table_find(table, c.klass, c.method);
        if (c.flags < 0) {
            EXPECT_LT(index, 0) << c.klass << "::" << c.method;
            continue;
        }
        // Must stop the test on a miss, since the index is used to read the table's arrays just
        // below.
        ASSERT_GE(index, 0) << c.klass << "::" << c.method;
        EXPECT_EQ(table->flags[index], c.flags) << c.klass << "::" << c.method;
        // All method names lie in one string, and names_idx holds the offset at which an entry's
        // name starts.
        EXPECT_STREQ(table->names_str + table->names_idx[index], c.method);
    }
}

TEST_F(IcallLookup, TheTableHasItsCountsAndOrder)
{
    const VornIcallStaticTable *table = vorn_icall_static_table();
    ASSERT_EQ(table->class_count, 62);
    // type_descs has one element more than there are classes. Element c is the first method index
    // of class c, and the last element, here at 62, is the total.
    EXPECT_EQ(table->type_descs[62], kTableMethods);
    // Counts entries by flag value, with the mask keeping the subscript inside the 64 bins. The
    // three expected counts, 114, 218 and 51, add up to 383, so they leave no entry for another
    // bin.
    int by_flag[64] = {};
    for (int i = 0; i < kTableMethods; i++)
        by_flag[table->flags[i] & 63]++;
    EXPECT_EQ(by_flag[0], 114);
    EXPECT_EQ(by_flag[VORN_ICALL_TAKES_HANDLES], 218);
    EXPECT_EQ(by_flag[VORN_ICALL_NEVER_RAISES], 51);
    std::string out;
    GPrintFunc old = vorneg_set_print_handler(nullptr);
    EXPECT_EQ(vorn_icall_table_check_order(table), 0);
    vorneg_set_print_handler(old);
}

// Classes ascend strictly, each class's methods ascend strictly (so no name is listed twice), and
// the lookup finds every entry at its own index, so an entry holding a function answers with it.
TEST_F(IcallLookup, TheTableIsSortedUniqueAndFindsEveryEntryAtItsIndex)
{
    const VornIcallStaticTable *table = vorn_icall_static_table();
    int with_function = 0;
    // The methods of class c are the half-open range from type_descs[c] to type_descs[c + 1].
    for (int c = 0; c < table->class_count; c++) {
        const char *klass = table->type_names_str + table->type_names_idx[c];
        if (c > 0) {
            EXPECT_LT(strcmp(table->type_names_str + table->type_names_idx[c - 1], klass), 0) << klass;
        }
        for (int i = table->type_descs[c]; i < table->type_descs[c + 1]; i++) {
            const char *method = table->names_str + table->names_idx[i];
            // Method order starts afresh with each class, so a class's first method is not
            // compared with the last one of the class before.
            if (i > table->type_descs[c]) {
                EXPECT_LT(strcmp(table->names_str + table->names_idx[i - 1], method), 0) << klass << "::" << method;
            }
            EXPECT_EQ(vorn_icall_table_find(table, klass, method), i) << klass << "::" << method;
            // An entry may be listed with a null function, so those with one are counted apart
            // from the search check.
            with_function += table->functions[i] ? 1 : 0;
        }
    }
    EXPECT_GT(with_function, 0);
}

// Why an entry of the list still holds no function: the subsystem its body belongs to.
constexpr const char kStringRedirect[] = "answered by the string-constructor redirect before the table is asked";

struct EmptyEntry {
    const char *klass;
    const char *method;
    const char *reason;
};

// Every entry of the list without a function, with its reason; reviewed, not just counted.
const EmptyEntry kStillEmpty[] = {
    {"System.String", ".ctor(System.ReadOnlySpan`1<char>)", kStringRedirect},
    {"System.String", ".ctor(char*)", kStringRedirect},
    {"System.String", ".ctor(char*,int,int)", kStringRedirect},
    {"System.String", ".ctor(char,int)", kStringRedirect},
    {"System.String", ".ctor(char[])", kStringRedirect},
    {"System.String", ".ctor(char[],int,int)", kStringRedirect},
    {"System.String", ".ctor(sbyte*)", kStringRedirect},
    {"System.String", ".ctor(sbyte*,int,int)", kStringRedirect},
    {"System.String", ".ctor(sbyte*,int,int,System.Text.Encoding)", kStringRedirect},
};

struct ListedEntry {
    const char *klass;
    const char *method;
    bool empty;
};
// The # operator turns the function argument into text without expanding or using it, so the list
// can be inspected without referring to the functions. An entry is empty when that text is exactly
// nullptr.
#define VORN_ICALL_LISTED(klass, method, flags, func) ListedEntry{klass, method, std::string_view(#func) == "nullptr"},
const ListedEntry kListed[] = {VORN_ICALL_TABLE_LIST(VORN_ICALL_LISTED)};
#undef VORN_ICALL_LISTED

// The list's empty entries are exactly those of the reviewed table (an entry that gets its body
// leaves the table in the same change; a new empty entry needs its reason).
TEST(IcallList, EntriesStillEmptyAreExactlyTheReviewedOnes)
{
    // Sets serve twice here: set_difference needs sorted ranges, and the insertion result exposes
    // an entry reviewed twice.
    std::set<std::string> listed, reviewed;
    for (const ListedEntry &e : kListed)
        if (e.empty)
            listed.insert(std::string(e.klass) + "::" + e.method);
    for (const EmptyEntry &e : kStillEmpty) {
        EXPECT_TRUE(reviewed.insert(std::string(e.klass) + "::" + e.method).second) << e.klass << "::" << e.method;
        EXPECT_GT(strlen(e.reason), 0u);
    }
    std::vector<std::string> unreviewed, filled;
    // The difference is taken both ways, since comparing sizes would miss one entry gaining a body
    // while another loses its own.
    std::set_difference(listed.begin(), listed.end(), reviewed.begin(), reviewed.end(), std::back_inserter(unreviewed));
    std::set_difference(reviewed.begin(), reviewed.end(), listed.begin(), listed.end(), std::back_inserter(filled));
    EXPECT_EQ(unreviewed, std::vector<std::string>{}) << "empty entries without a reason";
    EXPECT_EQ(filled, std::vector<std::string>{}) << "entries with a body still listed as empty";
    RecordProperty("empty_entries", static_cast<int>(listed.size()));
}

// A copy of the class library's table whose every entry has a distinct marker address, so a
// lookup tells which entry answered.
struct MarkedTable {
    // Just the addresses of these bytes matter; their contents are not read, and the pointers made
    // from them must not be called.
    char markers[kTableMethods];
    VornIcallFunc functions[kTableMethods];
    VornIcallStaticTable table;

    MarkedTable()
    {
        // A shallow copy: names, offsets and flags stay shared with the real table, and the
        // function array alone is replaced. The copy then points into this object, so a
        // MarkedTable must not be copied or moved.
        table = *vorn_icall_static_table();
        for (int i = 0; i < kTableMethods; i++)
            functions[i] = reinterpret_cast<VornIcallFunc>(&markers[i]);
        table.functions = functions;
    }
    // Turns a marker address back into its entry index: markers + 5 gives 5. Null or a real
    // function lies outside the array and gives -1.
    int index_of(void *func) const
    {
        auto *p = static_cast<char *>(func);
        return p >= markers && p < markers + kTableMethods ? static_cast<int>(p - markers) : -1;
    }
};

class IcallLookupMarked : public IcallLookup {
protected:
    // Installed for one test at a time and undone in TearDown, so other suites get real functions
    // from the table and not marker addresses.
    void SetUp() override { vorn_icall_table_init_with(&marked.table); }
    void TearDown() override { vorn_icall_table_init(); }
    static MarkedTable marked;
};
// Static because the installed table points into it. It is constructed before main runs, so
// vorn_icall_static_table() has to answer before start_icall() was called.
MarkedTable IcallLookupMarked::marked;

// Finds the class whose range holds the index. With type_descs {0, 1, 3}, index 2 passes the end
// of class 0, which is 1, and stops at class 1, whose end is 3. The index must be below the
// table's total, or the loop runs past the array.
std::string entry_class(const VornIcallStaticTable &table, int index)
{
    int c = 0;
    while (table.type_descs[c + 1] <= index)
        c++;
    return table.type_names_str + table.type_names_idx[c];
}

TEST_F(IcallLookupMarked, EveryInternalCallOfTheCoreLibraryResolvesToItsEntry)
{
    VornImage *image = corlib();
    const uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    int resolved = 0;
    std::vector<std::string> unresolved;
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        // A type definition's token is the table number 0x02 in the top byte and the row below it;
        // rows count from 1.
        VornClass *klass = vorn_class_get_checked(image, 0x02000000 | row, &error);
        ASSERT_NE(klass, nullptr) << row;
        void *iter = nullptr;
        while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
            if (!(method->iflags & kInternalCall))
                continue;
            uint32_t flags = 0;
            void *func = vorn_lookup_internal_call_full_with_flags(method, false, &flags);
            std::string name = built_name(method);
            // String constructors get the redirect, which is no marker, so they must be skipped
            // before index_of would call them unresolved.
            if (func == reinterpret_cast<void *>(&ves_icall_System_String_ctor_RedirectToCreateString))
                continue;
            int index = marked.index_of(func);
            if (index < 0) {
                // Collected instead of failing at once, so one run names all the calls that lack
                // an entry.
                unresolved.push_back(name);
                continue;
            }
            resolved++;
            const size_t sep = name.find("::");
            EXPECT_EQ(entry_class(marked.table, index), name.substr(0, sep)) << name;
            const std::string entry = marked.table.names_str + marked.table.names_idx[index];
            // For System.Math::Sin(double), sep is 11 and the parenthesis is at 16, so 16 - 11 - 2
            // = 3 characters remain: Sin. The entry may be this bare name or the name with its
            // signature.
            const std::string bare = name.substr(sep + 2, name.find('(') - sep - 2);
            EXPECT_TRUE(entry == bare || entry == name.substr(sep + 2)) << name << " answered by " << entry;
            EXPECT_EQ(flags, marked.table.flags[index]) << name;
        }
    }
    // Guards against a pass with nothing checked, for example if the flag test above matched no
    // method.
    EXPECT_GT(resolved, 300);
    // Calls the JIT expands inline have entries too: the call runs when the expansion is off.
    EXPECT_EQ(unresolved, std::vector<std::string>{});
}

} // namespace
