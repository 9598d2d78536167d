// Wrapper information, the mapping back to the wrapped method, wrapper names, the cache set and
// its publish protocol under racing creators.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "eglib/gmem.h"
#include "eglib/gstring.h"
#include "marshal-fixture.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-signature.h"
#include "support/bounded-wait.h"

namespace {

// Checks how wrapper methods are described, named, mapped back to the method they wrap, and
// published through the per-image caches. Small helpers build signatures and one-instruction
// methods, and the tests attach information records to these or push them through a cache.
// Ownership runs through all of it: sig_of allocates from the core library's image, whereas a
// dynamic method needs a heap copy of its signature because that is released with the method. The
// cache tests use a local, zeroed cache set so that they can free its tables without touching
// those of a real image.
VornMethodSignature *sig_of(VornClass *ret, bool hasthis, std::vector<VornClass *> params)
{
    VornMethodSignature *sig =
        vorn_metadata_signature_alloc(marshal_fixture::images().corlib, static_cast<uint32_t>(params.size()));
    sig->ret = m_class_get_byval_arg(ret);
    sig->hasthis = hasthis;
    for (size_t i = 0; i < params.size(); i++)
        sig->params[i] = m_class_get_byval_arg(params[i]);
    return sig;
}

// Makes the smallest valid method, a void one without parameters whose body is a single ret. The
// caller owns the result; the builder is freed here because the finished method no longer needs
// it.
VornMethod *make_wrapper(int kind, bool dynamic)
{
    VornMethodBuilder *mb = dynamic ? vorn_mb_new_dynamic(vorn_defaults.object_class, "w", kind)
                                    : vorn_mb_new(vorn_defaults.object_class, "w", kind);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    VornMethodSignature *sig = sig_of(vorn_defaults.void_class, false, {});
    // The builder and the signature must agree on the dynamic flag: a dynamic method frees its
    // signature, which would be wrong for memory that belongs to an image.
    VornMethod *m = vorn_mb_create_method(mb, dynamic ? marshal_fixture::heap_signature(sig) : sig, 0);
    vorn_mb_free(mb);
    return m;
}

// Expected names are composed from the runtime's own type descriptions, so the name tests check
// how the parts are joined and not how a type is spelled.
std::string desc(VornClass *klass)
{
    GString *s = vorneg_g_string_new("");
    vorn_type_get_desc(s, m_class_get_byval_arg(klass), false);
    // Passing false frees only the GString and hands over its character buffer, which must be
    // copied before it is released with vorneg_g_free.
    char *text = vorneg_g_string_free(s, false);
    std::string res(text);
    vorneg_g_free(text);
    return res;
}

TEST(WrapperInfo, InfoIsItemOneExceptForNoneAndDynamicMethods)
{
    marshal_fixture::start();
    struct Case {
        int kind;
        // Whether setting the information is expected to fill the slot. For the two kinds marked
        // false the call leaves it null.
        bool stored;
    } cases[] = {{VORN_WRAPPER_NONE, false},     {VORN_WRAPPER_DYNAMIC_METHOD, false}, {VORN_WRAPPER_RUNTIME_INVOKE, true},
                 {VORN_WRAPPER_MANAGED_TO_NATIVE, true}, {VORN_WRAPPER_OTHER, true},    {VORN_WRAPPER_UNBOX, true}};
    for (const Case &c : cases) {
        VornMethod *m = make_wrapper(c.kind, c.kind == VORN_WRAPPER_DYNAMIC_METHOD);
        VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "info", c.kind);
        VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_STRING_CTOR);
        // The record is used after its builder is gone, so it must not live in memory that the
        // builder owns.
        vorn_mb_free(mb);
        EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_STRING_CTOR);
        EXPECT_EQ(info->d.words[0], nullptr);
        vorn_marshal_set_wrapper_info(m, info);
        // The slot is read directly because vorn_marshal_get_wrapper_info asserts on a method of
        // kind VORN_WRAPPER_NONE, as the end of this test shows.
        void *item = reinterpret_cast<VornMethodWrapper *>(m)->method_data[1];
        EXPECT_EQ(item, c.stored ? info : nullptr) << c.kind;
        vorn_free_method(m);
    }
    // Only a wrapper has wrapper information to ask for.
    VornMethod *plain = make_wrapper(VORN_WRAPPER_NONE, false);
    EXPECT_DEATH(vorn_marshal_get_wrapper_info(plain), "wrapper->wrapper_type");
    vorn_free_method(plain);
}

TEST(WrapperInfo, MethodFromWrapperBySubtype)
{
    marshal_fixture::start();
    VornMethod *target = make_wrapper(VORN_WRAPPER_NONE, false);
    struct Case {
        int kind, subtype;
        // False means that the lookup must return null for this kind and subtype, even though the
        // test stores a pointer in the record.
        bool gives_target;
    } cases[] = {
        {VORN_WRAPPER_RUNTIME_INVOKE, WRAPPER_SUBTYPE_RUNTIME_INVOKE_NORMAL, false},
        {VORN_WRAPPER_RUNTIME_INVOKE, WRAPPER_SUBTYPE_RUNTIME_INVOKE_DIRECT, true},
        {VORN_WRAPPER_RUNTIME_INVOKE, WRAPPER_SUBTYPE_RUNTIME_INVOKE_VIRTUAL, true},
        {VORN_WRAPPER_RUNTIME_INVOKE, WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC, false},
        {VORN_WRAPPER_MANAGED_TO_NATIVE, WRAPPER_SUBTYPE_NONE, true},
        {VORN_WRAPPER_MANAGED_TO_NATIVE, WRAPPER_SUBTYPE_PINVOKE, true},
        {VORN_WRAPPER_MANAGED_TO_NATIVE, WRAPPER_SUBTYPE_NATIVE_FUNC_AOT, true},
        {VORN_WRAPPER_MANAGED_TO_NATIVE, WRAPPER_SUBTYPE_ICALL_WRAPPER, false},
        {VORN_WRAPPER_DELEGATE_INVOKE, WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, true},
        {VORN_WRAPPER_SYNCHRONIZED, WRAPPER_SUBTYPE_NONE, true},
        {VORN_WRAPPER_UNBOX, WRAPPER_SUBTYPE_NONE, true},
        {VORN_WRAPPER_STELEMREF, WRAPPER_SUBTYPE_VIRTUAL_STELEMREF, false},
        {VORN_WRAPPER_OTHER, WRAPPER_SUBTYPE_SYNCHRONIZED_INNER, false},
    };
    for (const Case &c : cases) {
        VornMethod *w = make_wrapper(c.kind, false);
        VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "info", c.kind);
        VornWrapperInfo *info = vorn_wrapper_info_create(mb, c.subtype);
        vorn_mb_free(mb);
        // Writing through the raw words puts the same pointer first in the union whatever the
        // subtype. The lookup must therefore decide by kind and subtype: RUNTIME_INVOKE_DIRECT
        // returns the target, while RUNTIME_INVOKE_NORMAL returns null with the same word set.
        info->d.words[0] = target;
        vorn_marshal_set_wrapper_info(w, info);
        EXPECT_EQ(vorn_marshal_method_from_wrapper(w), c.gives_target ? target : nullptr) << c.kind << "/" << c.subtype;
    }
    // A method that wraps nothing maps to itself. The same holds for a dynamic method, although
    // its wrapper kind is not NONE.
    EXPECT_EQ(vorn_marshal_method_from_wrapper(target), target);
    VornMethod *dynamic = make_wrapper(VORN_WRAPPER_DYNAMIC_METHOD, true);
    EXPECT_EQ(vorn_marshal_method_from_wrapper(dynamic), dynamic);
    vorn_free_method(dynamic);
}

TEST(WrapperNames, SignatureToNameJoinsTypeDescriptions)
{
    marshal_fixture::start();
    VornDefaults &d = vorn_defaults;
    VornMethodSignature *sig = sig_of(d.int32_class, true, {d.object_class, d.string_class});
    // The parts are the prefix, the return type, a "__this__" marker if the signature has an
    // instance, then an underscore and a description for each parameter. The three underscores
    // after "this" are the end of the marker plus the first parameter's separator.
    char *name = vorn_signature_to_name(sig, "invoke");
    EXPECT_EQ(std::string(name),
              "invoke_" + desc(d.int32_class) + "__this___" + desc(d.object_class) + "_" + desc(d.string_class));
    vorneg_g_free(name);
    // A null prefix drops its underscore as well, so the name starts directly with the return
    // type.
    name = vorn_signature_to_name(sig_of(d.void_class, false, {d.boolean_class}), nullptr);
    EXPECT_EQ(std::string(name), desc(d.void_class) + "_" + desc(d.boolean_class));
    vorneg_g_free(name);
}

TEST(WrapperCaches, SetsArePerImageAndTablesPublishedOnce)
{
    const marshal_fixture::Images &im = marshal_fixture::start();
    VornWrapperCaches *a = vorn_image_get_wrapper_caches(im.fixture);
    EXPECT_EQ(a, vorn_image_get_wrapper_caches(im.fixture));
    EXPECT_NE(a, vorn_image_get_wrapper_caches(im.corlib));
    // The braces set every table pointer to null, the state in which vorn_marshal_get_cache
    // creates a table.
    VornWrapperCaches scratch{};
    GHashTable *t = vorn_marshal_get_cache(&scratch.tables[VORN_CACHE_UNBOX], vorneg_g_direct_hash, vorneg_g_direct_equal);
    // The hash and equality functions count only when the table is created. Asking again with
    // string functions still gives the existing pointer-keyed table.
    EXPECT_EQ(t, vorn_marshal_get_cache(&scratch.tables[VORN_CACHE_UNBOX], vorneg_g_str_hash, vorneg_g_str_equal));
    // A second filled slot makes the free below handle several tables as well as slots that are
    // still null.
    vorn_marshal_get_cache(&scratch.tables[VORN_CACHE_SYNCHRONIZED], vorneg_g_direct_hash, vorneg_g_direct_equal);
    vorn_wrapper_caches_free_tables(&scratch);
    for (GHashTable *table : scratch.tables)
        EXPECT_EQ(table, nullptr);
    EXPECT_STREQ(vorn_wrapper_target_class(im.fixture)->name, "<Module>");
}

// A copy of the fixture whose first class is renamed after the second and extends a TypeDef row
// past the table: that class cannot be made, so the image's wrappers belong to Object.
TEST(WrapperCaches, AnImageWhoseFirstClassFailsGetsItsWrappersOnObject)
{
    const marshal_fixture::Images &im = marshal_fixture::start();
    VornImage *image = im.fixture;
    const VornTableInfo *t = &image->tables[VORN_TABLE_TYPEDEF];
    uint32_t rows = table_info_get_rows(t);
    ASSERT_GE(rows, 2u);
    // Extends is a coded index with two tag bits, which leaves 14 bits of a two-byte column for
    // the row number.
    ASSERT_LT(rows + 5, 1u << 14) << "Extends is two bytes wide";
    // The patch goes into a copy because the fixture image is shared with the other tests.
    // Positions are therefore kept as offsets, which are valid in both buffers.
    std::vector<char> bytes(image->raw_data, image->raw_data + image->raw_data_len);
    size_t first = static_cast<size_t>(t->base - image->raw_data), second = first + t->row_size;
    size_t name_width = image->idx_string_wide ? 4 : 2;
    // Flags (4 bytes), Name, Namespace, then Extends.
    std::copy_n(bytes.begin() + static_cast<long>(second + 4), name_width, bytes.begin() + static_cast<long>(first + 4));
    // Name and Namespace are string heap indexes of equal width, so Extends lies 8 bytes into the
    // row with narrow indexes and 12 with wide ones.
    size_t extends = first + 4 + 2 * name_width;
    // Tag 0 in the low two bits selects the TypeDef table. With 10 rows the value is 15 << 2 = 60,
    // stored low byte first as 0x3c 0x00, and it names row 15, which does not exist.
    uint32_t coded = (rows + 5) << 2;
    bytes[extends] = static_cast<char>(coded & 0xff);
    bytes[extends + 1] = static_cast<char>(coded >> 8);
    VornImageOpenStatus status;
    VornImage *patched = vorn_image_open_from_data_internal(nullptr, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                            true, &status, false, "first-class-fails", nullptr);
    ASSERT_NE(patched, nullptr);
    // Opening the image succeeds, since the bad parent matters only once the class is made. Asking
    // for the target class is what triggers the fallback.
    EXPECT_EQ(vorn_wrapper_target_class(patched), vorn_defaults.object_class);
}

TEST(WrapperCaches, RacingCreatorsGetOneMethodAndLosersAreFreed)
{
    marshal_fixture::start();
    constexpr int kThreads = 8;
    // Which thread wins, and how far the others get, varies from run to run, so the race is
    // repeated with a fresh cache each time.
    for (int round = 0; round < 20; round++) {
        VornWrapperCaches scratch{};
        GHashTable *cache =
            vorn_marshal_get_cache(&scratch.tables[VORN_CACHE_UNBOX], vorneg_g_direct_hash, vorneg_g_direct_equal);
        // Only the address matters, because the table hashes pointers. The same key can serve
        // every round since each starts with an empty table.
        static int key;
        std::vector<VornMethod *> got(kThreads);
        // Ints and not bools: std::vector<bool> packs its elements into shared bytes, so threads
        // writing neighbouring entries would race. Separate ints need no lock.
        std::vector<int> found(kThreads);
        std::vector<VornMethodSignature *> sigs(kThreads);
        // Each thread brings its own signature, because a creator that builds a method and loses
        // has the signature freed along with it.
        for (VornMethodSignature *&sig : sigs)
            sig = marshal_fixture::heap_signature(sig_of(vorn_defaults.void_class, false, {}));
        // The allocator may hand out an address that was freed in an earlier round. Clearing the
        // record after the new signatures exist keeps a live one from being taken for freed in the
        // cleanup below.
        marshal_fixture::forget_freed_signatures();
        // The counter is not reset between rounds, so only its growth from here on is compared.
        int freed_before = marshal_fixture::freed_dynamic_methods();
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; i++) {
            threads.emplace_back([&, i] {
                // Holds every thread until all eight have arrived, so that the creations overlap
                // as much as possible.
                test_wait::arrive_and_wait(started, kThreads);
                VornMethodBuilder *mb = vorn_mb_new_dynamic(vorn_defaults.object_class, "race", VORN_WRAPPER_UNBOX);
                vorn_mb_emit_byte(mb, VORN_CEE_RET);
                VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
                bool f = false;
                got[i] = vorn_mb_create_and_cache_full(cache, &key, mb, sigs[i], 0, info, &f);
                found[i] = f;
                // The builder stays with the thread that made it, whether its method was published
                // or not.
                vorn_mb_free(mb);
            });
        }
        for (std::thread &t : threads)
            t.join();
        int losers = 0;
        for (int i = 0; i < kThreads; i++) {
            EXPECT_EQ(got[i], got[0]);
            // The flag is true for a thread that received another thread's method, so the sum
            // counts the losers. With eight threads exactly seven must be flagged.
            losers += found[i];
        }
        // A loser either found the winner before building (nothing to free) or built and freed
        // its method; the sanitizer run catches a built loser that was not freed.
        EXPECT_LE(marshal_fixture::freed_dynamic_methods() - freed_before, losers);
        EXPECT_EQ(losers, kThreads - 1);
        EXPECT_NE(vorn_marshal_get_wrapper_info(got[0]), nullptr);
        // A loser that found the winner before building never handed its signature over.
        for (VornMethodSignature *sig : sigs)
            if (sig != got[0]->signature && !marshal_fixture::signature_was_freed(sig))
                vorneg_g_free(sig);
        // Freeing the tables does not free the methods in them. The winner is released separately,
        // after the table that refers to it is gone.
        vorn_wrapper_caches_free_tables(&scratch);
        vorn_free_method(got[0]);
    }
}

} // namespace

namespace {

TEST(UncachedWrappers, PrecompiledModeEntriesAndArrayHelper)
{
    marshal_fixture::start();
    const char *names[] = {"init_method", "init_method_gshared_mrgctx", "init_method_gshared_this",
                           "init_method_gshared_vtable"};
    for (int kind = 0; kind < 4; kind++) {
        VornMethod *w = vorn_marshal_get_aot_init_wrapper(kind);
        EXPECT_STREQ(w->name, names[kind]);
        // The plain entry takes two parameters, and each of the three shared-generic entries takes
        // one more.
        EXPECT_EQ(w->signature->param_count, kind == 0 ? 2 : 3);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->subtype, WRAPPER_SUBTYPE_AOT_INIT);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->d.aot_init.subtype, kind);
        EXPECT_NE(w, vorn_marshal_get_aot_init_wrapper(kind)); // uncached
    }
    VornMethod *llvm = vorn_marshal_get_llvm_func_wrapper(3);
    EXPECT_STREQ(llvm->name, "llvm_func_wrapper_3");
    EXPECT_EQ(vorn_marshal_get_wrapper_info(llvm)->subtype, WRAPPER_SUBTYPE_LLVM_FUNC);

    VornMethod *target = marshal_fixture::fixture_method("Shapes", "Virt");
    // The owning class passed here is Object, despite the variable's name; the checks below do not
    // depend on an array type.
    VornClass *array = vorn_defaults.object_class;
    // The helper keeps this very pointer as its name, which the comparison below checks by
    // address, so the text must live as long as the method. Static storage ensures that.
    static const char helper_name[] = "System.Collections.Generic.IList`1.get_Item";
    VornMethod *helper = vorn_marshal_build_generic_array_helper(array, helper_name, target);
    EXPECT_EQ(helper->name, helper_name);
    EXPECT_EQ(helper->flags, 0x01E1);
    EXPECT_EQ(helper->slot, -1);
    EXPECT_EQ(helper->wrapper_type, VORN_WRAPPER_MANAGED_TO_MANAGED);
    EXPECT_EQ(helper->skip_visibility, 1);
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(helper);
    EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_GENERIC_ARRAY_HELPER);
    EXPECT_EQ(info->d.generic_array_helper.method, target);
}

} // namespace

namespace {

// The same hit as in the race, made repeatable on one thread: round 0 creates and publishes, and
// round 1 finds the entry already there.
TEST(WrapperCaches, KeyNotInsertedIsReportedOnEitherHit)
{
    marshal_fixture::start();
    VornWrapperCaches scratch{};
    GHashTable *cache = vorn_marshal_get_cache(&scratch.tables[VORN_CACHE_UNBOX], vorneg_g_direct_hash, vorneg_g_direct_equal);
    static int key;
    std::vector<VornMethod *> made;
    for (int round = 0; round < 2; round++) {
        VornMethodBuilder *mb = vorn_mb_new_dynamic(vorn_defaults.object_class, "once", VORN_WRAPPER_UNBOX);
        vorn_mb_emit_byte(mb, VORN_CEE_RET);
        bool found = false;
        VornMethodSignature *sig = marshal_fixture::heap_signature(sig_of(vorn_defaults.void_class, false, {}));
        made.push_back(vorn_mb_create_and_cache_full(cache, &key, mb, sig, 0,
                                                     vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE), &found));
        vorn_mb_free(mb);
        EXPECT_EQ(found, round == 1);
        // Round 0's method keeps its signature, which goes when the method is freed at the end.
        // Round 1 gets that same method back, so its own signature was never handed over and must
        // be freed here.
        if (made.back()->signature != sig)
            vorneg_g_free(sig);
    }
    EXPECT_EQ(made[0], made[1]);
    vorn_wrapper_caches_free_tables(&scratch);
    vorn_free_method(made[0]);
}

} // namespace

namespace {

// Freeing the wrappers of a method that is not dynamic, and a precompiled-init wrapper of a kind
// outside 0-3, are programming errors.
TEST(WrapperCachesDeathTest, MisuseIsFatal)
{
    marshal_fixture::start();
    // The threadsafe style runs the test again in a new process instead of continuing in a fork of
    // this one, where only the forking thread would survive.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornMethod *plain = make_wrapper(VORN_WRAPPER_RUNTIME_INVOKE, false);
    // The pattern is a regular expression matched against the assertion text, so its parentheses
    // are escaped.
    EXPECT_DEATH(vorn_marshal_free_dynamic_wrappers(plain), "method_is_dynamic \\(method\\)");
    // The nearest values on either side of the valid range 0 to 3.
    for (int kind : {-1, 4})
        EXPECT_DEATH(vorn_marshal_get_aot_init_wrapper(kind), "should not be reached") << kind;
}

} // namespace
