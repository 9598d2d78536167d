// Runtime vtables on the whole engine: geometry, type objects, failures and their arrays, RVA
// data of reference-typed statics, IMT slot hashing and virtual-method resolution.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "vm-types-fixture.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/thread-internals.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/types/vtable.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object.h"
#include "vm/tables/handle-stack.h"

namespace vm_test {
namespace {

// Builds vtables for fixture classes and compares them with independently computed expectations:
// sizes from arithmetic, interface slots from a second hash implementation, resolved methods from
// lookups by name. vorn_class_vtable_checked creates the vtable on demand, while
// vorn_class_try_get_vtable reports what exists, so the tests call the first before the second.
// Classes that cannot be laid out must give null and a type-load error, and must leave no vtable
// behind.
class Vtables : public TypesTest {};

TEST_F(Vtables, SizeIsImtWordsHeaderSlotsAndTheStaticWord)
{
    struct Case {
        const char *name;
        bool interfaces, statics;
    } cases[] = {{"Plain", false, false}, {"WithStatics", false, true}, {"SmallImpl", true, false}, {"BigImpl", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornClass *klass = fixture_class(c.name);
        Error error;
        VornVtable *vt = vorn_class_vtable_checked(klass, error.get());
        ASSERT_NE(vt, nullptr) << error.message();
        // The header takes 80 bytes, each method slot 8, and static data one more word. With a
        // vtable_size of 4 that is 80 + 32 = 112 bytes, or 120 with statics.
        size_t slots = 80 + 8 * (size_t)klass->vtable_size + (c.statics ? 8 : 0);
        EXPECT_EQ(klass->interface_offsets_count != 0, c.interfaces);
        // 152 bytes are 19 interface slots of 8 bytes, the same 19 the slot hash is reduced by
        // below. Passing true doubles that part to 304, and classes without interfaces have no
        // such part.
        EXPECT_EQ(vorn_vtable_alloc_size(klass, false), (c.interfaces ? 152 : 0) + slots);
        EXPECT_EQ(vorn_vtable_alloc_size(klass, true), (c.interfaces ? 304 : 0) + slots);
        EXPECT_EQ(vorn_vtable_get_static_field_data(vt) != nullptr, c.statics);
        EXPECT_EQ(vorn_class_try_get_vtable(klass), vt);
        // Asking again must give the same pointer, not a second vtable.
        EXPECT_EQ(vorn_class_vtable_checked(klass, error.get()), vt);
    }
}

// Compiled Object.GetType reads the type word of the receiver's vtable: every vtable holds its
// class's type object, RuntimeType's own included (set once that vtable is published).
TEST_F(Vtables, EveryVtableHoldsItsTypeObjectRuntimeTypesIncluded)
{
    for (VornClass *klass : {fixture_class("Plain"), vorn_defaults.string_class, vorn_defaults.runtimetype_class}) {
        SCOPED_TRACE(klass->name);
        Error error;
        VornVtable *vt = vorn_class_vtable_checked(klass, error.get());
        ASSERT_NE(vt, nullptr) << error.message();
        ASSERT_NE(vt->type, nullptr);
        // The type object is a managed object itself, so its own vtable must be that of the
        // runtime type class.
        EXPECT_EQ(vt->type->vtable->klass, vorn_defaults.runtimetype_class);
        EXPECT_EQ(vorn_type_get_object_checked(m_class_get_byval_arg(klass), error.get()), vt->type);
    }
}

TEST_F(Vtables, AFailedClassAndItsArraysHaveNoVtable)
{
    VornClass *broken = fixture_class("Overlap");
    // The class can still be looked up by name; its failure surfaces when the vtable is requested.
    ASSERT_NE(broken, nullptr);
    Error error;
    EXPECT_EQ(vorn_class_vtable_checked(broken, error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_TYPE_LOAD);
    // Creating the array class succeeds as well. Asking for its vtable then carries the element's
    // failure over to the array.
    VornClass *array = vorn_class_create_array(broken, 1);
    Error array_error;
    EXPECT_EQ(vorn_class_vtable_checked(array, array_error.get()), nullptr);
    EXPECT_TRUE(vorn_class_has_failure(array));
    EXPECT_EQ(array_error.code(), VORN_ERROR_TYPE_LOAD);
    EXPECT_EQ(vorn_class_try_get_vtable(array), nullptr);
    // Starts at 7 so that the 1 expected below proves the call wrote the alignment even for a
    // failed class.
    uint32_t align = 7;
    EXPECT_EQ(vorn_class_value_size(broken, &align), 0);
    EXPECT_EQ(align, 1u);
}

// RVA data for a reference-typed static would be a fault to copy (the pointer rule does not
// apply): the class is a type-load failure instead, and stays one.
TEST_F(Vtables, RvaDataOfAReferenceTypedStaticIsATypeLoadFailure)
{
    for (const char *name : {"RvaString", "RvaArray"}) {
        VornClass *klass = fixture_class(name);
        ASSERT_NE(klass, nullptr) << name;
        // The second attempt checks that the failure is remembered and reported again through a
        // fresh Error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Error error;
            EXPECT_EQ(vorn_class_vtable_checked(klass, error.get()), nullptr) << name;
            EXPECT_EQ(error.code(), VORN_ERROR_TYPE_LOAD) << name;
            EXPECT_TRUE(vorn_class_has_failure(klass)) << name;
        }
        EXPECT_EQ(vorn_class_try_get_vtable(klass), nullptr) << name;
    }
}

// lookup3's hashword, written out from its published description for comparison.
uint32_t reference_hashword(const std::vector<uint32_t> &words)
{
    // k must stay between 1 and 31, because shifting a 32-bit value by 32 is undefined. The
    // rotations used here run from 4 to 25.
    auto rot = [](uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    // The seed includes the length in bytes: four words give 0xdeadbeef + 16 = 0xdeadbeff in all
    // three variables.
    uint32_t a = 0xdeadbeef + (uint32_t)(words.size() * 4), b = a, c = a;
    size_t i = 0, n = words.size();
    // The comparison is strict so that the last one to three words are left for the final mixing.
    // Four words take one round here and leave words[3] for the default case.
    while (n > 3) {
        a += words[i];
        b += words[i + 1];
        c += words[i + 2];
        a -= c; a ^= rot(c, 4); c += b;
        b -= a; b ^= rot(a, 6); a += c;
        c -= b; c ^= rot(b, 8); b += a;
        a -= c; a ^= rot(c, 16); c += b;
        b -= a; b ^= rot(a, 19); a += c;
        c -= b; c ^= rot(b, 4); b += a;
        n -= 3;
        i += 3;
    }
    // Without words the seed is returned unmixed; this also keeps the default case below from
    // reading past the end.
    if (n == 0)
        return c;
    switch (n) {
    case 3: c += words[i + 2]; [[fallthrough]];
    case 2: b += words[i + 1]; [[fallthrough]];
    default: a += words[i];
    }
    c ^= b; c -= rot(b, 14);
    a ^= c; a -= rot(c, 11);
    b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16);
    a ^= c; a -= rot(c, 4);
    b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
    return c;
}

TEST_F(Vtables, ImtSlotIsLookup3OverNamesAndTypes)
{
    VornClass *big = fixture_class("IBig");
    for (const char *name : {"M0", "M1", "M7", "M59"}) {
        VornMethod *method = method_named(big, name);
        ASSERT_NE(method, nullptr);
        VornMethodSignature *sig = vorn_method_signature(method);
        // The order of the words matters to the hash: class name, namespace, method name, then the
        // return type.
        std::vector<uint32_t> words = {vorn_metadata_str_hash("IBig"), vorn_metadata_str_hash("Vm"),
                                       vorn_metadata_str_hash(name), vorn_metadata_type_hash(sig->ret)};
        // The remainder gives a slot from 0 to 18. Four names are compared because a single one
        // could agree by chance.
        EXPECT_EQ(vorn_method_get_imt_slot(method), (int)(reference_hashword(words) % 19)) << name;
    }
    // With a count of zero the result is the bare seed, and the null pointer is not read.
    EXPECT_EQ(vorn_lookup3_hashword(nullptr, 0, 0), 0xdeadbeefu);
}

TEST_F(Vtables, VirtualMethodsResolveThroughTheClassVtableAndInterfaceOffsets)
{
    Error error;
    VornMethod *to_string = method_named(vorn_defaults.object_class, "ToString");
    ASSERT_NE(to_string, nullptr);
    // The cases cover an inherited method, an override, interface methods that must lead to the
    // implementing class's own method, and a constructor.
    struct Case {
        VornClass *klass;
        VornMethod *method, *expected;
    } cases[] = {
        {fixture_class("Plain"), to_string, to_string},
        {fixture_class("BadToString"), to_string, method_named(fixture_class("BadToString"), "ToString")},
        {fixture_class("SmallImpl"), method_named(fixture_class("ISmall"), "Only"),
         method_named(fixture_class("SmallImpl"), "Only")},
        {fixture_class("BigImpl"), method_named(fixture_class("IBig"), "M17"), method_named(fixture_class("BigImpl"), "M17")},
        // Not virtual: unchanged.
        {fixture_class("Plain"), method_named(fixture_class("Plain"), ".ctor"), method_named(fixture_class("Plain"), ".ctor")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected->name);
        EXPECT_EQ(vorn_class_get_virtual_method(c.klass, c.method, error.get()), c.expected);
        EXPECT_TRUE(error.ok());
        // The object forms resolve through the object's class.
        VornHandleFrame frame;
        // The result goes straight into a handle, so a failed creation shows as null content and
        // is checked through *obj.
        VornObject **obj = vorn_handle_new(vorn_object_new_checked(c.klass, error.get()), nullptr);
        ASSERT_NE(*obj, nullptr) << error.message();
        EXPECT_EQ(vorn_object_handle_get_virtual_method(obj, c.method, error.get()), c.expected);
        EXPECT_TRUE(error.ok());
        // This form takes the raw object and has no error parameter, so the returned method is the
        // whole check.
        EXPECT_EQ(vorn_object_get_virtual_method_internal(*obj, c.method), c.expected);
    }
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

} // namespace
} // namespace vm_test
