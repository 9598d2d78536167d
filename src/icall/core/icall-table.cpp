// The class library's static internal-call table, built at compile time from the one list of
// icall-table-list.h into the seven read-only arrays; static_asserts pin its counts and order.
// The lookup callbacks search whichever table was installed (the class library's, or a test's).
#include "icall/core/icall-table.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "eglib/glib.h"
#include "icall/runtime/icall-array.h"
#include "icall/reflection/icall-assembly-info.h"
#include "icall/reflection/icall-assembly-types.h"
#include "icall/emit/emit-assembly-builder.h"
#include "icall/emit/emit-dynamic-method.h"
#include "icall/emit/emit-tokens.h"
#include "icall/emit/emit-type-builder.h"
#include "icall/emit/emit-cattr-blob.h"
#include "icall/emit/emit-signatures.h"
#include "icall/runtime/icall-delegate.h"
#include "icall/runtime/icall-event-pipe.h"
#include "icall/reflection/icall-field-info.h"
#include "icall/reflection/icall-load-context.h"
#include "icall/reflection/icall-member-info.h"
#include "icall/reflection/icall-member-lists.h"
#include "icall/reflection/icall-method-info.h"
#include "icall/reflection/icall-module-info.h"
#include "icall/reflection/icall-type-queries.h"
#include "icall/runtime/icall-number.h"
#include "icall/reflection/icall-reflection-bodies.h"
#include "icall/reflection/icall-runtime-type.h"
#include "icall/runtime/icall-stack-trace.h"
#include "icall/core/icall-table-list.h"
#include "icall/reflection/icall-type-by-name.h"
#include "icall/runtime/icall-varargs.h"
#include "icall/runtime/icall-x86-base.h"
#include "icall/registry/icall.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/helpers/marshal-interop-icalls.h"
#include "marshal/wrappers/function-pointers.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "vm/domain/native-library-icall-entries.h"
#include "vm/icalls/array-icall-entries.h"
#include "vm/icalls/environment-icall-entries.h"
#include "vm/icalls/math-icalls.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/icalls/string-icall-entries.h"
#include "vm/icalls/thread-icall-entries.h"

namespace {

// Packs the internal-call list into compact read-only arrays at compile time and finds entries in
// them by binary search. The list is expanded twice, once into rows of this type that feed the
// constexpr builders and once into function pointers, so one index addresses a method's name,
// flags and function alike. A lookup first finds the class, then searches only that class's slice
// of the methods. A table must be installed through vorn_icall_table_init or
// vorn_icall_table_init_with before icall_table_lookup is called, because that function reads it
// from the shared icall_table_data.
struct IcallListEntry {
    const char *klass;
    const char *method;
    uint8_t flags;
};

// func is dropped here because converting it needs reinterpret_cast, which constant expressions do
// not allow. icall_functions picks it up later in the same row order.
#define VORN_ICALL_LIST_ENTRY(klass, method, flags, func) IcallListEntry{klass, method, static_cast<uint8_t>(flags)},
constexpr IcallListEntry icall_list[] = {VORN_ICALL_TABLE_LIST(VORN_ICALL_LIST_ENTRY)};
#undef VORN_ICALL_LIST_ENTRY
constexpr size_t kMethodCount = std::size(icall_list);

// Compares as unsigned char, as strcmp does, so the order proved at compile time is the one
// search_names relies on at run time. "Ab" against "Abc" stops at the terminator and gives 0 - 99
// = -99.
constexpr int const_strcmp(const char *a, const char *b)
{
    // Testing *a alone is enough: when the characters match and a has not ended, b has not ended
    // either.
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

constexpr size_t const_strlen(const char *s)
{
    size_t n = 0;
    while (s[n])
        n++;
    return n;
}

// True for the first row of each run of equal class names: rows A, A, B give true, false, true. It
// relies on a class's rows being adjacent, which list_sorted guarantees. Testing i == 0 first
// keeps i - 1 from wrapping.
constexpr bool starts_class(size_t i)
{
    return i == 0 || const_strcmp(icall_list[i - 1].klass, icall_list[i].klass) != 0;
}

constexpr size_t count_classes()
{
    size_t n = 0;
    for (size_t i = 0; i < kMethodCount; i++)
        n += starts_class(i);
    return n;
}
constexpr size_t kClassCount = count_classes();

constexpr size_t class_names_size()
{
    size_t n = 0;
    // The extra 1 is for the terminator: classes "Ab" and "Abc" need 3 + 4 = 7 bytes.
    for (size_t i = 0; i < kMethodCount; i++)
        n += starts_class(i) ? const_strlen(icall_list[i].klass) + 1 : 0;
    return n;
}

constexpr size_t method_names_size()
{
    size_t n = 0;
    // Names are not shared, so a method name used by two classes is stored twice.
    for (const IcallListEntry &e : icall_list)
        n += const_strlen(e.method) + 1;
    return n;
}

// Returns the position after the terminator, where the next text starts. There is no bounds check,
// but the callers run in constant evaluation, where a write past the array fails to compile.
template <size_t N> constexpr size_t append_text(std::array<char, N> &to, size_t pos, const char *text)
{
    for (size_t i = 0; text[i]; i++)
        to[pos++] = text[i];
    to[pos++] = '\0';
    return pos;
}

constexpr auto icall_type_names_str = [] {
    std::array<char, class_names_size()> str{};
    for (size_t i = 0, pos = 0; i < kMethodCount; i++)
        if (starts_class(i))
            pos = append_text(str, pos, icall_list[i].klass);
    return str;
}();

// Must advance exactly as icall_type_names_str does, terminator included, or the offsets would
// point into the middle of names. With "Ab" then "Abc" the offsets are 0 and 3.
constexpr auto icall_type_names_idx = [] {
    std::array<uint16_t, kClassCount> idx{};
    for (size_t i = 0, c = 0, pos = 0; i < kMethodCount; i++)
        if (starts_class(i)) {
            idx[c++] = static_cast<uint16_t>(pos);
            pos += const_strlen(icall_list[i].klass) + 1;
        }
    return idx;
}();

// Holds the index of each class's first method, with the method total as a closing entry. Classes
// of 2, 1 and 3 methods give 0, 2, 3, 6, so class 1 owns the range [2, 3) and the last class needs
// no special case.
constexpr auto icall_type_descs = [] {
    std::array<uint16_t, kClassCount + 1> descs{};
    for (size_t i = 0, c = 0; i < kMethodCount; i++)
        if (starts_class(i))
            descs[c++] = static_cast<uint16_t>(i);
    descs[kClassCount] = static_cast<uint16_t>(kMethodCount);
    return descs;
}();

constexpr auto icall_names_str = [] {
    std::array<char, method_names_size()> str{};
    for (size_t i = 0, pos = 0; i < kMethodCount; i++)
        pos = append_text(str, pos, icall_list[i].method);
    return str;
}();

constexpr auto icall_names_idx = [] {
    std::array<uint16_t, kMethodCount> idx{};
    for (size_t i = 0, pos = 0; i < kMethodCount; i++) {
        idx[i] = static_cast<uint16_t>(pos);
        pos += const_strlen(icall_list[i].method) + 1;
    }
    return idx;
}();

constexpr auto icall_flags = [] {
    std::array<uint8_t, kMethodCount> flags{};
    for (size_t i = 0; i < kMethodCount; i++)
        flags[i] = icall_list[i].flags;
    return flags;
}();

// Tests for equality, not for a bit, so a row combining two flags would be counted under neither.
constexpr size_t count_flag(uint8_t flag)
{
    size_t n = 0;
    for (const IcallListEntry &e : icall_list)
        n += e.flags == flag;
    return n;
}

constexpr bool list_sorted()
{
    for (size_t i = 1; i < kMethodCount; i++) {
        int by_class = const_strcmp(icall_list[i - 1].klass, icall_list[i].klass);
        // Within a class, equality also fails, which rules out duplicate methods. A class that
        // reappears after another one fails too, since the names would have to descend somewhere.
        if (by_class > 0 || (by_class == 0 && const_strcmp(icall_list[i - 1].method, icall_list[i].method) >= 0))
            return false;
    }
    return true;
}

// Adding or removing a row means updating these figures as well.
static_assert(kClassCount == 62, "the table has 62 classes");
static_assert(kMethodCount == 383, "the table has 383 methods");
// The three counts add up to 383, the method total, so each row carries exactly one of these three
// values.
static_assert(count_flag(0) == 114 && count_flag(VORN_ICALL_TAKES_HANDLES) == 218 &&
              count_flag(VORN_ICALL_NEVER_RAISES) == 51, "flag counts");
static_assert(list_sorted(), "classes and each class's methods sort by strcmp");
// A string of at most 65536 bytes has no offset above 65535, so the uint16_t casts in the builders
// lose nothing.
static_assert(class_names_size() <= 0x10000 && method_names_size() <= 0x10000, "16-bit offsets");

template <typename F> constexpr VornIcallFunc icall_func(F func) { return reinterpret_cast<VornIcallFunc>(func); }
// Needed because nullptr cannot be reinterpret_cast to a function pointer. It takes list rows that
// have a name but no function.
constexpr VornIcallFunc icall_func(std::nullptr_t) { return nullptr; }

#define VORN_ICALL_LIST_FUNC(klass, method, flags, func) icall_func(func),
const VornIcallFunc icall_functions[] = {VORN_ICALL_TABLE_LIST(VORN_ICALL_LIST_FUNC)};
#undef VORN_ICALL_LIST_FUNC

const VornIcallStaticTable icall_static_table = {
    icall_type_names_str.data(), icall_type_names_idx.data(), icall_type_descs.data(),
    static_cast<uint16_t>(kClassCount), icall_names_str.data(), icall_names_idx.data(),
    icall_flags.data(), icall_functions,
};

// Null until a table is installed, and icall_table_lookup does not check for that.
const VornIcallStaticTable *icall_table_data;

// Binary search of key among the names at idx[lo, hi) of str; -1 when absent.
int search_names(const char *str, const uint16_t *idx, int lo, int hi, const char *key)
{
    // The result is an index into the whole idx array, not relative to lo. With lo 2 and hi 5 the
    // first probe is 3; a smaller key sets hi to 3 and the next probe is 2. An empty range returns
    // -1 at once.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int cmp = strcmp(key, str + idx[mid]);
        if (cmp == 0)
            return mid;
        if (cmp < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

int find_class(const VornIcallStaticTable *table, const char *class_name)
{
    return search_names(table->type_names_str, table->type_names_idx, 0, table->class_count, class_name);
}

// klass must be a valid index from find_class: -1 would read before type_descs. Reading klass + 1
// is fine for the last class because of the closing entry.
int find_method(const VornIcallStaticTable *table, int klass, const char *method_name)
{
    return search_names(table->names_str, table->names_idx, table->type_descs[klass], table->type_descs[klass + 1],
                        method_name);
}

int check_names_order(const char *kind, const char *str, const uint16_t *idx, int lo, int hi)
{
    int printed = 0;
    for (int i = lo + 1; i < hi; i++) {
        const char *prev = str + idx[i - 1];
        const char *cur = str + idx[i];
        // Equal neighbours are reported too, since a duplicate would make the search result depend
        // on where the probes fall. Ranges of zero or one name never get here.
        if (strcmp(prev, cur) >= 0) {
            vorneg_g_print("%s %s should come before %s %s\n", kind, cur, kind, prev);
            printed++;
        }
    }
    return printed;
}

const VornIcallTableCallbacks vorn_icall_table_callbacks = {
    VORN_ICALL_TABLE_CALLBACKS_VERSION,
    icall_table_lookup,
    vorn_lookup_icall_symbol_internal,
};

} // namespace

// Returns the built-in table even when another one has been installed.
const VornIcallStaticTable *vorn_icall_static_table(void) { return &icall_static_table; }

// Gives the method's index, or -1 if the class or method is absent. The name must match in full,
// and an index is returned even when the function stored there is null.
int vorn_icall_table_find(const VornIcallStaticTable *table, const char *class_name, const char *method_name)
{
    int klass = find_class(table, class_name);
    return klass < 0 ? -1 : find_method(table, klass, method_name);
}

int vorn_icall_table_check_order(const VornIcallStaticTable *table)
{
    int printed = check_names_order("class", table->type_names_str, table->type_names_idx, 0, table->class_count);
    // Each class is checked separately because method names start over at every class boundary.
    for (int c = 0; c < table->class_count; c++)
        printed += check_names_order("method", table->names_str, table->names_idx, table->type_descs[c],
                                     table->type_descs[c + 1]);
    return printed;
}

void vorn_icall_table_init_with(const VornIcallStaticTable *table)
{
    // Misplaced names are printed, but the count is ignored and the table is installed regardless.
    vorn_icall_table_check_order(table);
    // Set before the callbacks are installed, so that a lookup arriving through them finds a
    // table.
    icall_table_data = table;
    vorn_install_icall_table_callbacks(&vorn_icall_table_callbacks);
}

void vorn_icall_table_init(void) { vorn_icall_table_init_with(&icall_static_table); }

// Tries the bare method name first, then the name with its signature. sigstart must point into
// methodname, at the terminator that cuts the signature off.
void *icall_table_lookup(VornMethod *, char *classname, char *methodname, char *sigstart, uint32_t *flags)
{
    const VornIcallStaticTable *table = icall_table_data;
    // Cleared up front, so a failed lookup reports 0 and not whatever the caller had there.
    if (flags)
        *flags = 0;
    int klass = find_class(table, classname);
    if (klass < 0)
        return nullptr;
    int index = find_method(table, klass, methodname);
    // A name found with a null function does not end the search; it goes on to the form with a
    // signature.
    if (index >= 0 && table->functions[index]) {
        if (flags)
            *flags = table->flags[index];
        return reinterpret_cast<void *>(table->functions[index]);
    }
    *sigstart = '(';
    // Restoring the parenthesis rejoins the two parts, so a buffer holding "Foo", a terminator and
    // "int)" is now searched as "Foo(int)". The caller's buffer stays changed on return.
    index = find_method(table, klass, methodname);
    if (index < 0)
        return nullptr;
    void *result = reinterpret_cast<void *>(table->functions[index]);
    // A row without a function returns null and leaves the flags at 0, just like a missing name.
    if (result && flags)
        *flags = table->flags[index];
    return result;
}

// Fills the symbol slot of the callback table but cannot answer: it prints the message and aborts,
// so no return value is needed.
const char *vorn_lookup_icall_symbol_internal(void *)
{
    fprintf(stderr, "icall symbol maps not enabled, pass --enable-icall-symbol-map to configure.\n");
    g_assert_not_reached();
}
