// Methods, vtable slots and interfaces of a class: methods by index and name, slots of methods
// and of generic-instance methods, vtable entries of arrays taken from Array, implemented
// interfaces listed once, offsets exact and through variance, base methods, default
// constructors, and the dispatch lines vorn-metadump prints per class.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "class-world-double.h"
#include "eglib/glib.h"
#include "metadata/class-init.h"
#include "metadata/class-methods-slots.h"
#include "metadata/interface-offsets.h"
#include "metadata/vtable-setup.h"
#include "metadump/dump-vtables.h"

using namespace world;

namespace {

constexpr uint16_t PV = M_PUBLIC | M_VIRTUAL;
constexpr uint16_t PVN = M_PUBLIC | M_VIRTUAL | M_NEWSLOT;

TEST(MethodsAndSlots, MethodByIndexAndByName)
{
    VornImage *image = new_image("ByName");
    VornMethod *one = method("Run", M_PUBLIC, nullptr, {&core().int32->byval_arg});
    VornMethod *two = method("Run", M_PUBLIC | M_STATIC, nullptr, {&core().int32->byval_arg, &core().int32->byval_arg});
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC, {one, two});
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_class_get_method_by_index(k, 1), two);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", -1, 0, &error), one);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", 2, 0, &error), two);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", 3, 0, &error), nullptr);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Walk", -1, 0, &error), nullptr);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", -1, M_STATIC, &error), two);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", 1, M_STATIC, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

TEST(MethodsAndSlots, VtableSlotsOfMethodsAndOfGenericInstanceMethods)
{
    VornImage *image = new_image("Slots");
    VornMethod *m = method("M", PVN);
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC, {m});
    EXPECT_EQ(vorn_method_get_vtable_slot(m), 3);
    VornClass *g = gtd(image, "Test", "G`1", {0}, nullptr, T_PUBLIC, {method("A", PVN), method("B", PVN)});
    VornClass *instance = inst(g, {core().string});
    vorn_class_setup_vtable(instance);
    VornMethod *b = vorn_class_get_method_by_index(instance, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(vorn_method_get_vtable_slot(b), g->methods[1]->slot);
    EXPECT_EQ(vorn_method_get_vtable_index(b), 3) << "B is declared last and takes the first new slot";
    (void)k;
}

TEST(MethodsAndSlots, ArrayVtableEntriesOfArraySlotsComeFromArray)
{
    Core &c = core();
    VornClass *ints = szarray(c.int64);
    VornMethod *entry = vorn_class_get_vtable_entry(ints, 1); // Object's ToString, through Array
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "ToString");
    EXPECT_EQ(ints->vtable, nullptr);
}

TEST(MethodsAndSlots, ImplementedInterfacesListEachOnceInPreOrder)
{
    VornImage *image = new_image("Implemented");
    VornClass *base = iface(image, "Test", "IBase");
    VornClass *left = iface(image, "Test", "ILeft", {}, {base});
    VornClass *right = iface(image, "Test", "IRight", {}, {base});
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC, {}, {left, right});
    VornError error;
    error_init(&error);
    GPtrArray *list = vorn_class_get_implemented_interfaces(k, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->len, 3u);
    EXPECT_EQ(list->pdata[0], left);
    EXPECT_EQ(list->pdata[1], base);
    EXPECT_EQ(list->pdata[2], right);
    vorneg_g_ptr_array_free(list, true);
    EXPECT_EQ(vorn_class_get_implemented_interfaces(def(image, "Test", "None", nullptr, T_PUBLIC), &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

TEST(MethodsAndSlots, OffsetOfADuplicatedInterfaceIsTheLaterEntry)
{
    VornImage *image = new_image("Dup");
    VornClass *i = iface(image, "Test", "I");
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC);
    VornClass *packed[] = {i, i};
    uint16_t offsets[] = {7, 9};
    k->interfaces_packed = packed;
    k->interface_offsets_packed = offsets;
    k->interface_offsets_count = 2;
    vorn_class_setup_interface_id(i);
    EXPECT_EQ(vorn_class_interface_offset(k, i), 9);
    k->interfaces_packed = nullptr;
    k->interface_offsets_packed = nullptr;
    k->interface_offsets_count = 0;
}

TEST(MethodsAndSlots, OffsetWithVarianceForArraysOfStrings)
{
    Core &c = core();
    VornClass *strings = szarray(c.string);
    ASSERT_TRUE(vorn_class_init_internal(strings)) << failure_message(strings);
    VornClass *enum_object = inst(c.ienumerable, {c.object});
    VornClass *enum_string = inst(c.ienumerable, {c.string});
    vorn_class_init_internal(enum_object);
    bool non_exact = true;
    int exact = vorn_class_interface_offset_with_variance(strings, enum_string, &non_exact);
    ASSERT_GE(exact, 0);
    EXPECT_FALSE(non_exact);
    EXPECT_EQ(vorn_class_interface_offset(strings, enum_object), -1);
    EXPECT_EQ(vorn_class_interface_offset_with_variance(strings, enum_object, &non_exact), exact);
    EXPECT_TRUE(non_exact);
    VornClass *unrelated = iface(new_image("Unrel"), "Test", "IUnrelated");
    vorn_class_setup_interface_id(unrelated);
    EXPECT_EQ(vorn_class_interface_offset_with_variance(strings, unrelated, &non_exact), -1);
    EXPECT_FALSE(non_exact);
}

TEST(MethodsAndSlots, BaseMethodInDefinitionAndParentModes)
{
    VornImage *image = new_image("BaseMethod");
    VornMethod *a_foo = method("Foo", PVN);
    VornMethod *b_foo = method("Foo", PV);
    VornMethod *c_foo = method("Foo", PV);
    VornClass *a = def(image, "Test", "A", nullptr, T_PUBLIC, {a_foo});
    VornClass *b = def(image, "Test", "B", a, T_PUBLIC, {b_foo});
    VornClass *c = def(image, "Test", "C", b, T_PUBLIC, {c_foo});
    vorn_class_init_internal(c);
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_method_get_base_method(c_foo, true, &error), a_foo);
    EXPECT_EQ(vorn_method_get_base_method(c_foo, false, &error), b_foo);
    EXPECT_EQ(vorn_method_get_base_method(a_foo, false, &error), a_foo);
    VornMethod *not_virtual = method("Plain", M_PUBLIC);
    def(image, "Test", "D", nullptr, T_PUBLIC, {not_virtual});
    EXPECT_EQ(vorn_method_get_base_method(not_virtual, true, &error), not_virtual);
    EXPECT_TRUE(is_ok(&error));
}

TEST(MethodsAndSlots, DefaultConstructor)
{
    VornImage *image = new_image("Ctors");
    constexpr uint16_t CTOR = M_SPECIAL | M_RTSPECIAL;
    struct Case {
        std::vector<VornMethod *> methods;
        bool any, public_only;
    } cases[] = {
        {{method(".ctor", M_PUBLIC | CTOR)}, true, true},
        {{method(".ctor", M_PRIVATE | CTOR)}, true, false},
        {{method(".ctor", M_PUBLIC | CTOR, nullptr, {&core().int32->byval_arg})}, false, false},
        {{method(".cctor", M_PRIVATE | M_STATIC | CTOR)}, false, false},
        {{method(".ctor", M_PUBLIC | M_STATIC | CTOR)}, false, false},
    };
    for (const Case &c : cases) {
        VornClass *k = def(image, "Test", "Ctor", nullptr, T_PUBLIC, c.methods);
        EXPECT_EQ(vorn_class_has_default_constructor(k, false), c.any);
        EXPECT_EQ(vorn_class_has_default_constructor(k, true), c.public_only);
    }
}

std::string dispatch_lines(VornClass *klass)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    vorn_metadump_print_class_dispatch(out, klass);
    fclose(out);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

TEST(MetadumpDispatchLines, SlotsInterfacesAndFlags)
{
    VornImage *image = new_image("Dump");
    VornClass *i = iface(image, "Test", "IRun", {method("Run", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    VornClass *k = def(image, "Test", "Runner", nullptr, T_PUBLIC,
                       {method("Run", PVN), method(".cctor", M_PRIVATE | M_STATIC | M_SPECIAL | M_RTSPECIAL)}, {i});
    EXPECT_EQ(dispatch_lines(k), "  vtable[0] System.Object::GetHashCode\n"
                                 "  vtable[1] System.Object::ToString\n"
                                 "  vtable[2] System.Object::Finalize\n"
                                 "  vtable[3] Test.Runner::Run\n"
                                 "  vtable[4] Test.Runner::Run\n"
                                 "  interface Test.IRun offset=3\n"
                                 "  has_finalizer=0 has_cctor=1\n");
}

TEST(MetadumpDispatchLines, FailedClassPrintsItsFailure)
{
    VornImage *image = new_image("DumpFail");
    VornClass *i = iface(image, "Test", "IRun", {method("Run", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    VornClass *k = def(image, "Test", "Lazy", nullptr, T_PUBLIC, {}, {i});
    std::string text = dispatch_lines(k);
    EXPECT_EQ(text.rfind("  failure ", 0), 0u) << text;
    EXPECT_NE(text.find("VTable setup of type Test.Lazy failed"), std::string::npos) << text;
}

} // namespace
