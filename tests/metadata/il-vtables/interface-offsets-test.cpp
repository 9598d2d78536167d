// Interface ids and interface tables: id assignment and reuse, offsets of declared, extended
// and re-declared interfaces, bitmaps, the bitmap-only mode and generic instances.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "class-world-double.h"
#include "metadata/class-create.h"
#include "metadata/class-init.h"
#include "metadata/class-methods-slots.h"
#include "metadata/interface-offsets.h"
#include "utils/vorn-bitset.h"

using namespace world;

namespace {

VornClass *iface_with_slots(VornImage *image, const char *name, int slots, std::vector<VornClass *> bases = {})
{
    std::vector<VornMethod *> methods;
    for (int i = 0; i < slots; ++i)
        methods.push_back(method(("M" + std::to_string(i)).c_str(), M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT));
    return iface(image, "Test", name, methods, bases);
}

bool bitmap_has(VornClass *klass, VornClass *itf)
{
    uint32_t iid = itf->interface_id;
    return klass->interface_bitmap && iid <= klass->max_interface_id &&
           (klass->interface_bitmap[iid >> 3] & (1u << (iid & 7)));
}

TEST(InterfaceIds, AssignedOnceNonZeroAndDistinct)
{
    VornImage *image = new_image("Ids");
    VornClass *a = iface_with_slots(image, "IA", 1);
    VornClass *b = iface_with_slots(image, "IB", 1);
    vorn_class_setup_interface_id(a);
    uint32_t first = a->interface_id;
    vorn_class_setup_interface_id(a);
    vorn_class_setup_interface_id(b);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(a->interface_id, first);
    EXPECT_NE(b->interface_id, first);
    EXPECT_TRUE(vorn_interface_id_is_used(first));
}

TEST(InterfaceIds, ConcurrentAssignmentAndReleaseKeepIdsUnique)
{
    constexpr int threads = 8;
    constexpr int per_thread = 64;
    std::vector<std::vector<VornClass *>> made(threads);
    for (int t = 0; t < threads; ++t) {
        VornImage *image = new_image(("Stress" + std::to_string(t)).c_str());
        for (int i = 0; i < per_thread; ++i)
            made[t].push_back(iface_with_slots(image, "IStress", 0));
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&made, t] {
            for (int round = 0; round < 4; ++round) {
                for (VornClass *k : made[t]) {
                    k->interface_id = 0;
                    vorn_class_setup_interface_id(k);
                }
                if (round < 3)
                    for (VornClass *k : made[t])
                        vorn_unload_interface_id(k);
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    std::set<uint32_t> ids;
    for (auto &list : made)
        for (VornClass *k : list) {
            EXPECT_NE(k->interface_id, 0u);
            EXPECT_TRUE(vorn_interface_id_is_used(k->interface_id));
            ids.insert(k->interface_id);
        }
    EXPECT_EQ(ids.size(), static_cast<size_t>(threads * per_thread));
}

TEST(InterfaceIds, ClassesThatAreNotInterfacesGetNone)
{
    VornClass *c = def(new_image("NoId"), "Test", "C", nullptr, T_PUBLIC);
    vorn_class_setup_interface_id_nolock(c);
    EXPECT_EQ(c->interface_id, 0u);
}

TEST(InterfaceIds, ReleasedWithTheirImageAndReused)
{
    VornImage *image = new_image("Unloaded");
    VornClass *a = iface_with_slots(image, "IA", 0);
    VornClass *b = iface_with_slots(image, "IB", 0);
    vorn_class_setup_interface_id(a);
    vorn_class_setup_interface_id(b);
    uint32_t ia = a->interface_id, ib = b->interface_id;
    vorn_image_unload_interface_ids(image);
    EXPECT_FALSE(vorn_interface_id_is_used(ia));
    EXPECT_FALSE(vorn_interface_id_is_used(ib));
    VornImage *next = new_image("Next");
    VornClass *c = iface_with_slots(next, "IC", 0);
    VornClass *d = iface_with_slots(next, "ID", 0);
    vorn_class_setup_interface_id(c);
    vorn_class_setup_interface_id(d);
    EXPECT_EQ(c->interface_id, std::min(ia, ib));
    EXPECT_EQ(d->interface_id, std::max(ia, ib));
}

TEST(InterfaceIds, SetGrowsPastItsFirst128Bits)
{
    VornImage *image = new_image("Many");
    uint32_t largest = 0;
    for (int i = 0; i < 200; ++i) {
        VornClass *k = iface_with_slots(image, "IMany", 0);
        vorn_class_setup_interface_id(k);
        largest = std::max(largest, k->interface_id);
    }
    EXPECT_GE(largest, 200u);
    EXPECT_TRUE(vorn_interface_id_is_used(largest));
}

TEST(InterfaceIds, ArraySpecialInterfacesOfTheCoreLibraryAreMarked)
{
    Core &c = core();
    struct Case {
        VornClass *klass;
        bool special;
    } cases[] = {{c.ilist, true}, {c.icollection, true}, {c.ienumerable, true}, {c.ienumerator, true},
                 {c.ireadonlylist, false}, {c.icomparer, false}};
    for (const Case &k : cases) {
        vorn_class_setup_interface_id(k.klass);
        EXPECT_EQ(k.klass->is_array_special_interface, k.special) << k.klass->name;
    }
    VornClass *lookalike = iface(new_image("Other"), "System.Collections.Generic", "IList`1");
    vorn_class_setup_interface_id(lookalike);
    EXPECT_FALSE(lookalike->is_array_special_interface);
}

TEST(InterfaceOffsets, ExtendedInterfacesComeFirstThenTheInterfaceItself)
{
    VornImage *image = new_image("Ext");
    VornClass *i1 = iface_with_slots(image, "I1", 2);
    VornClass *i2 = iface_with_slots(image, "I2", 3);
    VornClass *i3 = iface_with_slots(image, "I3", 1, {i1, i2});
    vorn_class_setup_interface_offsets(i3);
    EXPECT_EQ(vorn_class_interface_offset(i3, i1), 0);
    EXPECT_EQ(vorn_class_interface_offset(i3, i2), 2);
    EXPECT_EQ(vorn_class_interface_offset(i3, i3), 5);
    EXPECT_EQ(i3->interface_offsets_count, 3);
    EXPECT_TRUE(bitmap_has(i3, i1) && bitmap_has(i3, i2) && bitmap_has(i3, i3));
}

TEST(InterfaceOffsets, RedeclaredInterfaceKeepsTheAncestorsOffset)
{
    VornImage *image = new_image("Redecl");
    VornClass *i = iface_with_slots(image, "I", 2);
    VornClass *j = iface_with_slots(image, "J", 1);
    VornClass *a = def(image, "Test", "A", nullptr, T_PUBLIC,
                       {method("M0", M_PUBLIC | M_VIRTUAL | M_NEWSLOT), method("M1", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)},
                       {i});
    VornClass *b = def(image, "Test", "B", a, T_PUBLIC, {method("M0", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)}, {i, j});
    ASSERT_TRUE(vorn_class_init_internal(b)) << failure_message(b);
    int ia = vorn_class_interface_offset(a, i);
    ASSERT_GE(ia, 0);
    EXPECT_EQ(vorn_class_interface_offset(b, i), ia);
    EXPECT_EQ(vorn_class_interface_offset(b, j), a->vtable_size);
    EXPECT_EQ(b->interface_offsets_count, 2);
}

TEST(InterfaceOffsets, BitmapOnlyThenFullComputationStoresOffsetsTheSecondTime)
{
    VornImage *image = new_image("Bitmap");
    VornClass *i = iface_with_slots(image, "I", 1);
    VornClass *c = def(image, "Test", "C", nullptr, T_PUBLIC, {method("M0", M_PUBLIC | M_VIRTUAL)}, {i});
    vorn_class_setup_supertypes(core().object);
    ASSERT_EQ(vorn_class_setup_interface_offsets_internal(c, 4, VORN_INTERFACE_OFFSETS_BITMAP_ONLY), 5);
    EXPECT_EQ(c->interface_offsets_packed, nullptr);
    ASSERT_NE(c->interface_bitmap, nullptr);
    uint8_t *first_bitmap = c->interface_bitmap;
    EXPECT_TRUE(bitmap_has(c, i));
    EXPECT_EQ(vorn_class_setup_interface_offsets_internal(c, 4, VORN_INTERFACE_OFFSETS_OVERWRITE), 5);
    ASSERT_NE(c->interface_offsets_packed, nullptr);
    EXPECT_EQ(vorn_class_interface_offset(c, i), 4);
    EXPECT_EQ(c->interface_bitmap, first_bitmap);
}

TEST(InterfaceOffsets, CountsVirtualMethodsExceptAbstractFinalOnes)
{
    VornClass *i = iface(new_image("Count"), "Test", "I",
                         {method("A", M_PUBLIC | M_VIRTUAL | M_ABSTRACT), method("B", M_PUBLIC | M_STATIC),
                          method("C", M_PUBLIC | M_VIRTUAL), method("D", M_PRIVATE | M_VIRTUAL | M_ABSTRACT | M_FINAL)});
    EXPECT_EQ(vorn_class_setup_count_virtual_methods(i), 2);
}

TEST(InterfaceOffsets, GenericInstanceInflatesItsDefinitionsTable)
{
    Core &c = core();
    VornClass *list_of_string = inst(c.ilist, {c.string});
    ASSERT_TRUE(vorn_class_init_internal(list_of_string)) << failure_message(list_of_string);
    VornClass *coll = inst(c.icollection, {c.string});
    VornClass *enumerable = inst(c.ienumerable, {c.string});
    EXPECT_GE(vorn_class_interface_offset(list_of_string, enumerable), 0);
    EXPECT_GE(vorn_class_interface_offset(list_of_string, coll), 0);
    EXPECT_GE(vorn_class_interface_offset(list_of_string, list_of_string), 0);
    EXPECT_TRUE(bitmap_has(list_of_string, enumerable));
}

} // namespace
