// Reference stores and allocations of compiled code on the real collector (class RefHolder of
// e2e.il): a store into an object the collector has moved out of the nursery marks the card of
// the written field, so the next nursery collection finds the young object through it and keeps
// it; an object allocated by compiled code is a heap object of its class that survives
// collections while referenced.
#include <gtest/gtest.h>

#include <cstdint>

#include "e2e-support.h"
#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

struct RefHolderLayout {
    VornObject object;
    VornObject *item;
};

struct JitE2eBarrier : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

VornClass *holder_class() { return vorn_class_from_name(e2e::fixture_image(), "", "RefHolder"); }

VornObject *new_string(const char *text)
{
    VornError error;
    error_init(&error);
    VornString *s = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return reinterpret_cast<VornObject *>(s);
}

// A new holder object held by a handle only: the allocating frame is gone when the caller
// collects, so nothing on the stack pins the object in the nursery.
[[gnu::noinline]] VornGCHandle new_held_holder()
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(holder_class(), &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return obj ? vorn_gchandle_new_internal(obj, false) : 0;
}

// Compiled code's store into an old object marks the field's card; the young value it stored
// stays reachable through the field across a nursery collection that moves or keeps it.
TEST_F(JitE2eBarrier, StoreIntoAnOldObjectMarksItsCard)
{
    auto store = reinterpret_cast<void (*)(VornObject *, VornObject *)>(e2e::compile_of("RefHolder", "Store", 2));
    ASSERT_NE(store, nullptr);
    ASSERT_NE(holder_class(), nullptr);
    VornGCHandle holder = new_held_holder();
    ASSERT_NE(holder, VornGCHandle{0});
    // A major collection moves the holder, held by its handle only, out of the nursery.
    vorn_gc_collect(vorn_gc_max_generation());
    auto *old = reinterpret_cast<RefHolderLayout *>(vorn_gchandle_get_target_internal(holder));
    ASSERT_NE(old, nullptr);
    ASSERT_FALSE(sgen_ptr_in_nursery(old));
    VornObject *young = new_string("young");
    ASSERT_TRUE(sgen_ptr_in_nursery(young));
    store(&old->object, young);
    EXPECT_EQ(old->item, young);
    EXPECT_TRUE(sgen_card_table_address_is_marked(reinterpret_cast<mword>(&old->item)));
    young = nullptr;
    vorn_gc_collect(0);
    old = reinterpret_cast<RefHolderLayout *>(vorn_gchandle_get_target_internal(holder));
    ASSERT_NE(old->item, nullptr);
    EXPECT_EQ(old->item->vtable->klass, vorn_defaults.string_class);
    VornError error;
    char *text = vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(old->item), &error);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "young");
    vorneg_g_free(text);
    vorn_gchandle_free_internal(holder);
}

// newobj in compiled code allocates a heap object of the class, which the store fills and a
// handle keeps across a nursery and a major collection.
TEST_F(JitE2eBarrier, CompiledAllocationIsAHeapObjectThatSurvivesCollections)
{
    auto make = reinterpret_cast<VornObject *(*)(VornObject *)>(e2e::compile_of("RefHolder", "Make", 1));
    ASSERT_NE(make, nullptr);
    VornGCHandle made = vorn_gchandle_new_internal(make(new_string("kept")), false);
    for (int generation : {0, vorn_gc_max_generation()}) {
        vorn_gc_collect(generation);
        auto *h = reinterpret_cast<RefHolderLayout *>(vorn_gchandle_get_target_internal(made));
        ASSERT_NE(h, nullptr) << generation;
        EXPECT_EQ(h->object.vtable->klass, holder_class()) << generation;
        ASSERT_NE(h->item, nullptr) << generation;
        EXPECT_EQ(h->item->vtable->klass, vorn_defaults.string_class) << generation;
    }
    vorn_gchandle_free_internal(made);
}

} // namespace
