// Interface ids and interface tables: id assignment and reuse, offsets of declared, extended
// and re-declared interfaces, bitmaps, the bitmap-only mode and generic instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/interface-offsets.h"
#include "vtables-fixture.h"
#include "support/bounded-wait.h"

using namespace vt_test;

namespace {

// The bitmap has one bit per interface id: the id divided by 8 picks the byte and the low three
// bits pick the bit. Id 13 is byte 1, mask 0x20. The comparison with max_interface_id comes first
// because the bitmap need not reach larger ids. The interface must already have its id, otherwise
// bit 0 is tested.
bool bitmap_has(VornClass *klass, VornClass *itf)
{
    uint32_t iid = itf->interface_id;
    return klass->interface_bitmap && iid <= klass->max_interface_id &&
           (klass->interface_bitmap[iid >> 3] & (1u << (iid & 7)));
}

// Copies of the record of a loaded interface without an id, as many as a test needs of
// interfaces that differ only in their ids.
std::vector<VornClass *> interface_copies(int count)
{
    // Owns the copies until the process ends, so the raw pointers handed out stay valid after the
    // test that asked for them. Growth of the vector moves only the owning pointers, not the
    // records. It has no lock, so copies are made on the main thread before any workers start.
    static std::vector<std::unique_ptr<VornClassDef>> kept;
    VornClass *model = cls("VtRaw", "Raw", "IStress");
    std::vector<VornClass *> copies;
    for (int i = 0; i < count; ++i) {
        auto copy = std::make_unique<VornClassDef>();
        // A bytewise copy: whatever the model points to, such as its image and name, is shared
        // between all copies. The id is cleared afterwards because the model may already have been
        // given one.
        memcpy(static_cast<void *>(copy.get()), model, sizeof(VornClassDef));
        copies.push_back(reinterpret_cast<VornClass *>(copy.get()));
        copies.back()->interface_id = 0;
        kept.push_back(std::move(copy));
    }
    return copies;
}

// The second call on the same interface must change nothing, and the call on another interface
// must not give out the same id again.
TEST(InterfaceIds, AssignedOnceNonZeroAndDistinct)
{
    VornClass *a = fix("Ifc", "I1");
    VornClass *b = fix("Ifc", "I2");
    vorn_class_setup_interface_id(a);
    uint32_t first = a->interface_id;
    vorn_class_setup_interface_id(a);
    vorn_class_setup_interface_id(b);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(a->interface_id, first);
    EXPECT_NE(b->interface_id, first);
    EXPECT_TRUE(vorn_interface_id_is_used(first));
    EXPECT_TRUE(vorn_interface_id_is_used(b->interface_id));
}

// Eight threads with 64 records each take and release ids for four rounds. No record is shared
// between threads, so what they compete for is the id set itself.
TEST(InterfaceIds, ConcurrentAssignmentAndReleaseKeepIdsUnique)
{
    constexpr int threads = 8;
    constexpr int per_thread = 64;
    std::vector<std::vector<VornClass *>> made(threads);
    for (int t = 0; t < threads; ++t)
        made[t] = interface_copies(per_thread);
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&made, &started, t] {
            // Holds each worker until all eight have arrived, so that the assignments overlap
            // instead of running one thread after another.
            test_wait::arrive_and_wait(started, threads);
            for (int round = 0; round < 4; ++round) {
                for (VornClass *k : made[t]) {
                    // Set-up leaves a non-zero id as it is, so the id from the previous round has
                    // to be cleared for a new one to be assigned.
                    k->interface_id = 0;
                    vorn_class_setup_interface_id(k);
                }
                // Rounds 0 to 2 give their ids back and round 3 keeps them, which leaves every
                // record holding a live id for the checks after the join.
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
    // 8 times 64 is 512 records. Had two of them received the same id, the set would hold fewer
    // than 512 entries.
    EXPECT_EQ(ids.size(), static_cast<size_t>(threads * per_thread));
}

// The variant without the lock quietly ignores a class that is not an interface, whereas
// vorn_class_setup_interface_id stops on an assertion for the same class, as the death test below
// shows.
TEST(InterfaceIds, ClassesThatAreNotInterfacesGetNone)
{
    VornClass *c = fix("Vt", "Plain");
    vorn_class_setup_interface_id_nolock(c);
    EXPECT_EQ(c->interface_id, 0u);
}

TEST(InterfaceIds, ReleasedWithTheirImageAndReused)
{
    VornClass *a = cls("VtIds1", "Ids", "IFirst1");
    VornClass *b = cls("VtIds1", "Ids", "ISecond1");
    VornClass *c = cls("VtIds2", "Ids", "IFirst2");
    VornClass *d = cls("VtIds2", "Ids", "ISecond2");
    ASSERT_TRUE(a && b && c && d);
    // The loader keeps these records across repeated runs of this test where an unloaded
    // image's classes would die: start each run with both images' ids released and cleared.
    for (const char *name : {"VtIds1", "VtIds2"})
        vorn_image_unload_interface_ids(image(name));
    for (VornClass *k : {a, b, c, d})
        k->interface_id = 0;
    vorn_class_setup_interface_id(a);
    vorn_class_setup_interface_id(b);
    uint32_t ia = a->interface_id, ib = b->interface_id;
    vorn_image_unload_interface_ids(image("VtIds1"));
    EXPECT_FALSE(vorn_interface_id_is_used(ia));
    EXPECT_FALSE(vorn_interface_id_is_used(ib));
    vorn_class_setup_interface_id(c);
    vorn_class_setup_interface_id(d);
    // Free ids are given out lowest first. If the first image had held 7 and 9, c gets 7 and d
    // gets 9, whichever of a and b had which.
    EXPECT_EQ(c->interface_id, std::min(ia, ib));
    EXPECT_EQ(d->interface_id, std::max(ia, ib));
}

// 200 distinct ids that are all at least 1 must include one of 200 or more, so the bound holds
// whatever ids earlier tests have taken, and it lies well beyond 128.
TEST(InterfaceIds, SetGrowsPastItsFirst128Bits)
{
    uint32_t largest = 0;
    for (VornClass *k : interface_copies(200)) {
        vorn_class_setup_interface_id(k);
        largest = std::max(largest, k->interface_id);
    }
    EXPECT_GE(largest, 200u);
    EXPECT_TRUE(vorn_interface_id_is_used(largest));
}

// The mark depends on the image as well as the name: the fixture's own IList`1, in the same
// namespace, must stay unmarked. IReadOnlyList`1 is unmarked even in the core library.
TEST(InterfaceIds, ArraySpecialInterfacesOfTheCoreLibraryAreMarked)
{
    const char *scg = "System.Collections.Generic";
    struct Case {
        VornClass *klass;
        bool special;
    } cases[] = {{core(scg, "IList`1"), true},          {core(scg, "ICollection`1"), true},
                 {core(scg, "IEnumerable`1"), true},    {core(scg, "IEnumerator`1"), true},
                 {core(scg, "IReadOnlyList`1"), false}, {core("System", "IComparable`1"), false},
                 {fix(scg, "IList`1"), false}};
    for (const Case &k : cases) {
        vorn_class_setup_interface_id(k.klass);
        EXPECT_EQ(k.klass->is_array_special_interface, k.special)
            << k.klass->name << (vorn_is_corlib_image(k.klass->image) ? "" : " (namesake)");
    }
}

// An interface's own table starts at 0 and packs its entries without gaps. I1 takes slots 0 and 1,
// I2 takes 2 to 4, and I3 itself follows at 5.
TEST(InterfaceOffsets, ExtendedInterfacesComeFirstThenTheInterfaceItself)
{
    VornClass *i1 = fix("Ifc", "I1");
    VornClass *i2 = fix("Ifc", "I2");
    VornClass *i3 = fix("Ifc", "I3");
    ASSERT_TRUE(vorn_class_init_internal(i3)) << failure(i3);
    vorn_class_setup_interface_offsets(i3);
    EXPECT_EQ(vorn_class_interface_offset(i3, i1), 0);
    EXPECT_EQ(vorn_class_interface_offset(i3, i2), 2);
    EXPECT_EQ(vorn_class_interface_offset(i3, i3), 5);
    EXPECT_EQ(i3->interface_offsets_count, 3);
    EXPECT_TRUE(bitmap_has(i3, i1) && bitmap_has(i3, i2) && bitmap_has(i3, i3));
}

TEST(InterfaceOffsets, RedeclaredInterfaceKeepsTheAncestorsOffset)
{
    VornClass *i = fix("Ifc", "I");
    VornClass *j = fix("Ifc", "J");
    VornClass *a = fix("Ifc", "A");
    VornClass *b = fix("Ifc", "B");
    ASSERT_TRUE(vorn_class_init_internal(b)) << failure(b);
    int ia = vorn_class_interface_offset(a, i);
    ASSERT_GE(ia, 0);
    EXPECT_EQ(vorn_class_interface_offset(b, i), ia);
    EXPECT_EQ(vorn_class_interface_offset(b, j), a->vtable_size);
    EXPECT_EQ(b->interface_offsets_count, 2);
}

TEST(InterfaceOffsets, BitmapOnlyThenFullComputationStoresOffsetsTheSecondTime)
{
    VornClass *i = cls("VtRaw", "Raw", "IBit");
    VornClass *c = cls("VtRaw", "Raw", "BitmapOnly");
    // The bitmap is indexed by interface id, so the id has to exist before the bitmap is built.
    vorn_class_setup_interface_id(i);
    vorn_class_setup_supertypes(core("System", "Object"));
    ASSERT_EQ(c->interface_offsets_packed, nullptr) << "no test may set up Raw.BitmapOnly before this one";
    // The result is the first slot after the interfaces: starting at 4, the single slot of IBit
    // ends at 5. This mode returns the same total as the full one but stores only the bitmap, and
    // leaves the packed offsets null.
    ASSERT_EQ(vorn_class_setup_interface_offsets_internal(c, 4, VORN_INTERFACE_OFFSETS_BITMAP_ONLY), 5);
    EXPECT_EQ(c->interface_offsets_packed, nullptr);
    ASSERT_NE(c->interface_bitmap, nullptr);
    uint8_t *first_bitmap = c->interface_bitmap;
    EXPECT_TRUE(bitmap_has(c, i));
    EXPECT_EQ(vorn_class_setup_interface_offsets_internal(c, 4, VORN_INTERFACE_OFFSETS_OVERWRITE), 5);
    ASSERT_NE(c->interface_offsets_packed, nullptr);
    EXPECT_EQ(vorn_class_interface_offset(c, i), 4);
    // The full pass must keep the bitmap array that is already published on the class and not put
    // an equal one in its place.
    EXPECT_EQ(c->interface_bitmap, first_bitmap);
}

// The count decides how many slots an interface takes in a table. The 3 for I2 is what separates
// its offset 2 from the offset 5 of I3 in the test above.
TEST(InterfaceOffsets, CountsVirtualMethodsExceptAbstractFinalOnes)
{
    EXPECT_EQ(vorn_class_setup_count_virtual_methods(cls("VtRaw", "Raw", "ICount")), 2);
    EXPECT_EQ(vorn_class_setup_count_virtual_methods(fix("Ifc", "I2")), 3);
    EXPECT_EQ(vorn_class_setup_count_virtual_methods(cls("VtRaw", "Raw", "IStress")), 0);
}

TEST(InterfaceOffsets, GenericInstanceInflatesItsDefinitionsTable)
{
    const char *scg = "System.Collections.Generic";
    VornClass *string = core("System", "String");
    VornClass *list_of_string = instance(core(scg, "IList`1"), {string});
    ASSERT_TRUE(vorn_class_init_internal(list_of_string)) << failure(list_of_string);
    VornClass *coll = instance(core(scg, "ICollection`1"), {string});
    VornClass *enumerable = instance(core(scg, "IEnumerable`1"), {string});
    EXPECT_GE(vorn_class_interface_offset(list_of_string, enumerable), 0);
    EXPECT_GE(vorn_class_interface_offset(list_of_string, coll), 0);
    EXPECT_GE(vorn_class_interface_offset(list_of_string, list_of_string), 0);
    EXPECT_TRUE(bitmap_has(list_of_string, enumerable));
    VornClass *enumerable_of_object = instance(core(scg, "IEnumerable`1"), {core("System", "Object")});
    // Without an id of its own this instance would be looked up as bit 0 and the check below would
    // prove nothing. With one, it shows that the bitmap lists exact instances: IEnumerable of
    // Object is absent although IEnumerable of String converts to it by variance.
    vorn_class_setup_interface_id(enumerable_of_object);
    EXPECT_FALSE(bitmap_has(list_of_string, enumerable_of_object));
}

// A generic-parameter class gets its table when it is made, placed after its parent's vtable:
// each interface constraint, then depth first the interfaces it extends, then the parameter.
TEST(InterfaceOffsets, GenericParameterClassesPlaceTheirConstraintsAfterTheParentsVtable)
{
    VornClass *i1 = fix("Ifc", "I1");
    VornClass *i2 = fix("Ifc", "I2");
    VornClass *i3 = fix("Ifc", "I3");
    // Both parents need their vtables first, because the expected offsets are added to their
    // vtable_size.
    VornClass *animal = ready(fix("Asg", "Animal"));
    VornClass *object = ready(core("System", "Object"));
    struct Case {
        const char *name;
        VornClass *param;
        VornClass *parent;
        std::vector<std::pair<VornClass *, int>> offsets; // from the parent's vtable size
    };
    VornClass *constrained = fix("Ifc", "Constrained`2");
    VornClass *t = type_param(constrained, 0);
    VornClass *u = type_param(constrained, 1);
    // Offsets add up the slots of the entries before them. For the second parameter I3 has one
    // slot of its own, I1 two and I2 three, so the parameter lands at 6. With a parent vtable of 4
    // slots the four entries would be at 4, 5, 7 and 10. Here the constraint precedes what it
    // extends, the reverse of an interface's own table.
    const Case cases[] = {
        {"class and interface", t, animal, {{i1, 0}, {t, 2}}},
        {"interface extending two", u, object, {{i3, 0}, {i1, 1}, {i2, 3}, {u, 6}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(vorn_class_has_failure(c.param)) << failure(c.param);
        EXPECT_EQ(c.param->parent, c.parent);
        // The exact count also rules out extra or repeated entries, which the loop over the
        // expected ones would not notice.
        EXPECT_EQ(c.param->interface_offsets_count, static_cast<int>(c.offsets.size()));
        for (const auto &[itf, offset] : c.offsets) {
            EXPECT_TRUE(bitmap_has(c.param, itf)) << itf->name;
            EXPECT_EQ(vorn_class_interface_offset(c.param, itf), c.parent->vtable_size + offset) << itf->name;
        }
    }
}

// A class constraint over the parameter itself builds its vtable while the parameter is made.
TEST(InterfaceOffsets, ConstraintThatNamesItsOwnParameterStillGivesATable)
{
    VornClass *t = type_param(fix("Ifc", "SelfBound`1"), 0);
    ASSERT_FALSE(vorn_class_has_failure(t)) << failure(t);
    // The class constraint becomes the parent and adds one virtual method to those of Object. A
    // size that is already right shows its vtable was finished before the parameter's table was
    // laid out behind it.
    EXPECT_EQ(t->parent->vtable_size, ready(core("System", "Object"))->vtable_size + 1);
    EXPECT_EQ(vorn_class_interface_offset(t, fix("Ifc", "I1")), t->parent->vtable_size);
}

// The parameter class is still returned when its constraint is bad. The failure is recorded on it
// for callers to query.
TEST(InterfaceOffsetsUntrusted, ParameterWhoseClassConstraintFailsRecordsTheFailure)
{
    VornClass *t = type_param(cls("VtBad", "Bad", "FailingConstraint`1"), 0);
    EXPECT_TRUE(vorn_class_has_failure(t));
    EXPECT_EQ(failure(t), "Failed to setup parent interfaces");
}

// Interface-only entry points called with other classes stop with the loader's own assertion.
TEST(InterfaceOffsetsDeathTest, InterfaceOnlyEntryPointsRejectOtherClasses)
{
    // This style runs the binary afresh for each death check instead of continuing in a plain
    // fork, which matters because other tests in this binary start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *only_interfaces = "VORN_CLASS_IS_INTERFACE_INTERNAL \\(klass\\)";
    // These patterns are regular expressions, so the parentheses of the assertion text are
    // escaped. The longer condition also turns away generic instances, whose offsets come from
    // their definition.
    const char *only_definitions =
        "VORN_CLASS_IS_INTERFACE_INTERNAL \\(klass\\) && !vorn_class_is_ginst \\(klass\\)";
    VornClass *plain = fix("Vt", "Plain");
    // This one really is an interface, so only the second half of the longer condition can reject
    // it.
    VornClass *generic_iface = instance(core("System.Collections.Generic", "IEnumerable`1"), {core("System", "Int32")});
    EXPECT_DEATH(vorn_class_setup_interface_id(plain), only_interfaces);
    EXPECT_DEATH(vorn_class_setup_interface_offsets(plain), only_definitions);
    EXPECT_DEATH(vorn_class_setup_interface_offsets(generic_iface), only_definitions);
    EXPECT_DEATH(vorn_class_setup_invalidate_interface_offsets(generic_iface), only_definitions);
}

} // namespace
