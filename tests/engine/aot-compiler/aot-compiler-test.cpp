// Helpers shared with a precompiler: lookup3's hashword against a version written here from the
// published algorithm, the type hash per element type, the method hash of plain, generic-instance
// and wrapper methods recomputed from their names, container deduplication, the array helper
// behind an array's interface wrapper, and the queries only a precompilation may ask.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/aot/aot-compiler.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "support/child-process.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// lookup3's hashword, from the published description: the state starts at 0xdeadbeef plus four
// times the word count plus the initial value; each full group of three words is added and mixed
// by six subtract-xor-rotate-add rounds; a tail of one to three words is added and finished by
// seven xor-subtract-rotate rounds; c is the result.
uint32_t reference_hashword(const std::vector<uint32_t> &words, uint32_t initval)
{
    auto rot = [](uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    uint32_t s[3];
    // The three state words start equal: seven words with initial value 0 give 0xdeadbeef + 28 in
    // each.
    s[0] = s[1] = s[2] = 0xdeadbeefu + uint32_t(words.size() * 4) + initval;
    size_t i = 0, left = words.size();
    const int mix_shift[6] = {4, 6, 8, 16, 19, 4};
    // The test is strict, so a last group of three is left for the finishing rounds. Seven words
    // mix twice and leave one; six mix once and leave three.
    while (left > 3) {
        for (int j = 0; j < 3; j++)
            s[j] += words[i + j];
        for (int r = 0; r < 6; r++) {
            // For r = 0 the indices name a, c and b: a loses c, is xored with c rotated by 4, and
            // only then does c gain b, because the xor still needs the old c.
            int x = r % 3, y = (r + 2) % 3, z = (r + 1) % 3;  // a,c,b then b,a,c then c,b,a
            s[x] -= s[y];
            s[x] ^= rot(s[y], mix_shift[r]);
            s[y] += s[z];
        }
        i += 3;
        left -= 3;
    }
    // The loop stops with one to three words left, so only empty input gets here, and it skips the
    // finishing rounds.
    if (left == 0)
        return s[2];
    for (size_t j = 0; j < left; j++)
        s[j] += words[i + j];
    const int final_shift[7] = {14, 11, 25, 16, 4, 14, 24};
    const int target[7] = {2, 0, 1, 2, 0, 1, 2};
    const int source[7] = {1, 2, 0, 1, 2, 0, 1};
    // Round 0 xors c with b, then subtracts b rotated by 14; the tables go on with a from c and b
    // from a. The last round changes c, the word returned.
    for (int r = 0; r < 7; r++) {
        s[target[r]] ^= s[source[r]];
        s[target[r]] -= rot(s[source[r]], final_shift[r]);
    }
    return s[2];
}

TEST(AotHash, HashwordMatchesTheReferenceForEveryTailLength)
{
    std::mt19937 rng(20261217);
    // Lengths 0 to 40 cover the empty input and reach tails of one, two and three words many times
    // over.
    for (uint32_t n = 0; n <= 40; n++) {
        for (uint32_t initval : {0u, 1u, 0x9e3779b9u}) {
            std::vector<uint32_t> words(n);
            for (auto &w : words)
                w = rng();
            EXPECT_EQ(vorn_aot_hashword(words.data(), n, initval), reference_hashword(words, initval))
                << n << " words, initial value " << initval;
        }
    }
    // With no words and initial value 0 nothing is added to the starting state, so the bare
    // constant comes back and the null pointer has nothing to supply.
    EXPECT_EQ(vorn_aot_hashword(nullptr, 0, 0), 0xdeadbeefu);
}

VornImage *corlib(void) { return vorn_defaults.corlib; }

// Inflates the named generic definition over class arguments only. A failed inflation is recorded,
// but the function still returns, so the caller runs on with the result.
VornClass *generic_instance(const char *name_space, const char *name, std::vector<VornType *> args)
{
    VornClass *gtd = vorn_class_load_from_name(corlib(), name_space, name);
    VornGenericContext ctx = {vorn_metadata_get_generic_inst(int(args.size()), args.data()), nullptr};
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_inflate_generic_class_checked(gtd, &ctx, &error);
    EXPECT_TRUE(is_ok(&error));
    return klass;
}

VornType *byval(VornClass *klass) { return m_class_get_byval_arg(klass); }
uint32_t str_hash(const char *s) { return vorn_metadata_str_hash(s); }

TEST(AotHash, TypeHashPerElementType)
{
    // Works on a copy, since setting byref on the class's own type would change it for every user
    // of int32. The flag adds 0x40 to the expected hash: 0x08 becomes 0x48.
    VornType int_byref = *byval(vorn_defaults.int32_class);
    int_byref.byref = 1;
    VornClass *list_of_string = generic_instance("System.Collections.Generic", "List`1", {byval(vorn_defaults.string_class)});
    VornClass *string_array = vorn_class_create_array(vorn_defaults.string_class, 1);
    VornClass *int_matrix = vorn_class_create_array(vorn_defaults.int32_class, 2);
    VornType int_ptr {};
    int_ptr.type = VORN_TYPE_PTR;
    int_ptr.data.type = byval(vorn_defaults.int32_class);
    // Simple types hash to their element type byte. A class or value type multiplies that byte by
    // 31 and xors in its name's hash; string[] does the same with its element class's name, while
    // the matrix and the pointer xor in a type hash. The generic instance adds neither name nor
    // argument: 0x15 * 31 = 651.
    struct Case {
        const char *what;
        VornType *type;
        uint32_t expected;
    } cases[] = {
        {"int32", byval(vorn_defaults.int32_class), 0x08},
        {"int32 by reference", &int_byref, 0x48},
        {"void", byval(vorn_defaults.void_class), 0x01},
        {"string", byval(vorn_defaults.string_class), 0x0e},
        {"object", byval(vorn_defaults.object_class), 0x1c},
        {"a value type", byval(vorn_class_load_from_name(corlib(), "System.Runtime.InteropServices", "GCHandle")),
         (0x11u * 31u) ^ str_hash("GCHandle")},
        {"a class", byval(vorn_class_load_from_name(corlib(), "System", "Exception")),
         (0x12u * 31u) ^ str_hash("Exception")},
        {"string[]", byval(string_array), (0x1du * 31u) ^ str_hash("String")},
        {"int32[,]", byval(int_matrix), (0x14u * 31u) ^ vorn_metadata_type_hash(byval(vorn_defaults.int32_class))},
        {"int32*", &int_ptr, (0x0fu * 31u) ^ vorn_metadata_type_hash(byval(vorn_defaults.int32_class))},
        {"List<string>", byval(list_of_string), 0x15u * 31u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_aot_type_hash(c.type), c.expected) << c.what;
}

// Looks up by name and parameter count, not by parameter types, so the expected words in the hash
// test also pin the overload. A miss is recorded and returned as null.
VornMethod *method_of(VornClass *klass, const char *name, int nparams)
{
    VornMethod *m = vorn_class_get_method_from_name(klass, name, nparams);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

// The array helper wrapper of an array class standing for the named interface method.
VornMethod *array_wrapper(VornClass *array, const char *name)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(array, &iter))
        if (strcmp(m->name, name) == 0)
            return m;
    ADD_FAILURE() << "no " << name;
    return nullptr;
}

TEST(AotHash, MethodHashFromNamesAndTypes)
{
    VornType *string_type = byval(vorn_defaults.string_class), *int_type = byval(vorn_defaults.int32_class);
    VornClass *list_of_int = generic_instance("System.Collections.Generic", "List`1", {int_type});
    VornClass *string_array = vorn_class_create_array(vorn_defaults.string_class, 1);
    VornMethod *helper_wrapper = array_wrapper(string_array, "System.Collections.Generic.IList`1.get_Item");
    ASSERT_NE(helper_wrapper, nullptr);
    uint32_t t_string = (0x0e), t_int = 0x08, t_void = 0x01;
    // The first two cases hash the full class name, 0, the method name, 0, the return type, the
    // parameters and then the class's type arguments. List<int>.Add therefore ends in void 0x01,
    // parameter 0x08 and argument 0x08. The wrapper differs: class name and namespace are separate
    // words, the fourth word is 7, and the method name includes the interface.
    struct Case {
        const char *what;
        VornMethod *method;
        std::vector<uint32_t> values;
    } cases[] = {
        {"String.Concat(string, string)", method_of(vorn_defaults.string_class, "Concat", 2),
         {str_hash("string"), 0, str_hash("Concat"), 0, t_string, t_string, t_string}},
        {"List<int>.Add(int)", method_of(list_of_int, "Add", 1),
         {str_hash("System.Collections.Generic.List`1"), 0, str_hash("Add"), 0, t_void, t_int, t_int}},
        {"a managed-to-managed wrapper hashes the object class's names",
         helper_wrapper,
         {str_hash("Object"), str_hash("System"), str_hash("System.Collections.Generic.IList`1.get_Item"), 7, t_string,
          t_int}},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.method, nullptr) << c.what;
        EXPECT_EQ(vorn_aot_method_hash(c.method), reference_hashword(c.values, 0)) << c.what;
    }
    // The hash depends on the instantiation.
    VornClass *list_of_string = generic_instance("System.Collections.Generic", "List`1", {string_type});
    // Both methods share their name words; they differ in the parameter and type argument words,
    // 0x08 for int against 0x0e for string.
    EXPECT_NE(vorn_aot_method_hash(method_of(list_of_int, "Add", 1)),
              vorn_aot_method_hash(method_of(list_of_string, "Add", 1)));
}

TEST(AotDedup, OnlyUnsharableInstancesOverPublicTypes)
{
    VornType *string_type = byval(vorn_defaults.string_class), *int_type = byval(vorn_defaults.int32_class);
    // Serves as the private argument. It is paired with int32 below so that the instance is over a
    // value type, like the first case, and the false result comes from the private class.
    VornClass *checks = vorn_class_load_from_name(corlib(), "System.Collections.Generic", "CollectionChecks");
    ASSERT_NE(checks, nullptr);
    VornClass *string_array = vorn_class_create_array(vorn_defaults.string_class, 1);
    struct Case {
        const char *what;
        VornMethod *method;
        bool expected;
    } cases[] = {
        {"an instance over a value type", method_of(generic_instance("System.Collections.Generic", "List`1", {int_type}), "Add", 1), true},
        {"an instance shared over reference types",
         method_of(generic_instance("System.Collections.Generic", "List`1", {string_type}), "Add", 1), false},
        {"a plain method", method_of(vorn_defaults.string_class, "Concat", 2), false},
        {"an array helper wrapper", array_wrapper(string_array, "System.Collections.Generic.IList`1.get_Item"), false},
        {"an instance over a private class",
         method_of(generic_instance("System.Collections.Generic", "KeyValuePair`2", {int_type, byval(checks)}),
                   "get_Key", 0),
         false},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.method, nullptr) << c.what;
        EXPECT_EQ(vorn_aot_can_dedup(c.method), c.expected) << c.what;
    }
}

TEST(AotArrayHelper, InterfaceWrappersMapToTheArrayMethods)
{
    // In these cases IList members map to InternalArray__ plus the member name, while ICollection
    // and IReadOnlyList members keep the interface in the helper's name.
    struct Case {
        VornClass *element;
        const char *wrapper;
        const char *helper;
    } cases[] = {
        {vorn_defaults.string_class, "System.Collections.Generic.IList`1.get_Item", "InternalArray__get_Item"},
        {vorn_defaults.int32_class, "System.Collections.Generic.IList`1.IndexOf", "InternalArray__IndexOf"},
        {vorn_defaults.string_class, "System.Collections.Generic.ICollection`1.get_Count",
         "InternalArray__ICollection_get_Count"},
        {vorn_defaults.int32_class, "System.Collections.Generic.IReadOnlyList`1.get_Item",
         "InternalArray__IReadOnlyList_get_Item"},
    };
    for (const Case &c : cases) {
        VornMethod *wrapper = array_wrapper(vorn_class_create_array(c.element, 1), c.wrapper);
        ASSERT_NE(wrapper, nullptr) << c.wrapper;
        VornMethod *helper = vorn_aot_get_array_helper_from_wrapper(wrapper);
        ASSERT_NE(helper, nullptr) << c.wrapper;
        EXPECT_STREQ(helper->name, c.helper);
        EXPECT_EQ(helper->klass, vorn_defaults.array_class) << c.wrapper;
        ASSERT_TRUE(helper->is_inflated) << c.wrapper;
        // The cast is valid only for an inflated method, hence the assertion before it. The single
        // type argument must be the element class: get_Item on string[] gives
        // InternalArray__get_Item over string.
        VornGenericInst *inst = reinterpret_cast<VornMethodInflated *>(helper)->context.method_inst;
        ASSERT_NE(inst, nullptr);
        ASSERT_EQ(inst->type_argc, 1u);
        EXPECT_EQ(inst->type_argv[0]->data.klass, c.element) << c.wrapper;
    }
}

TEST(AotPrecompileOnly, QueriesWithoutAPrecompilation)
{
    // Without a precompilation this query answers null, whereas the two below stop on an
    // assertion.
    EXPECT_EQ(vorn_aot_readonly_field_override(nullptr), nullptr);
    VornMethod *concat = method_of(vorn_defaults.string_class, "Concat", 2);
    struct Case {
        const char *what;
        std::function<void()> call;
        const char *assertion;
    } cases[] = {
        {"interpreter entry", [&] { vorn_aot_can_enter_interp(concat); }, "acfg"},
        {"method index", [&] { vorn_aot_get_method_index(concat); }, "llvm_acfg"},
    };
    for (const Case &c : cases) {
        // The assertion ends the process, so each call gets its own child. Had the call returned,
        // the child would report 0 and the exit code check would fail; the output check then ties
        // the failure to the expected assertion.
        child::End end = child::run([&] {
            c.call();
            return 0;
        }, 30);
        EXPECT_NE(child::exit_code(end), 0) << c.what;
        EXPECT_TRUE(child::has(end.output, c.assertion)) << c.what << "\n" << end.output;
    }
}

} // namespace
