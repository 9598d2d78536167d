// Methods, vtable slots and interfaces of a class: methods by index and name, slots of methods
// and of generic-instance methods, vtable entries of arrays taken from Array, implemented
// interfaces listed once, offsets exact and through variance, base methods, default
// constructors, and the dispatch lines vorn-metadump prints per class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/relations/vtable-setup.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadump/dump-vtables.h"
#include "vtables-fixture.h"

using namespace vt_test;

namespace class_methods_slots_test {

// The method attribute bit for static. It serves both to test a method's flags and as the flag
// argument that narrows a lookup by name.
constexpr int METHOD_STATIC = 0x10;

// Since Object's slots come first, this number is also the index of the first new slot in a class
// directly below Object. With four Object slots, 0 to 3 are taken and the first new one is 4.
int object_size() { return static_cast<int>(object_slots().size()); }

// An argument count of -1 accepts any count and yields the first match, here the instance method
// with one argument. A flag argument must be met as well, so asking for a static Run with one
// argument finds nothing. A miss returns null and leaves the error clean, which the check at the
// end confirms after several misses.
TEST(MethodsAndSlots, MethodByIndexAndByName)
{
    VornClass *k = fix("Ms", "K");
    VornError error;
    error_init(&error);
    VornMethod *one = vorn_class_get_method_from_name_checked(k, "Run", 1, 0, &error);
    VornMethod *two = vorn_class_get_method_from_name_checked(k, "Run", 2, 0, &error);
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(one->flags & METHOD_STATIC);
    EXPECT_TRUE(two->flags & METHOD_STATIC);
    EXPECT_EQ(vorn_class_get_method_by_index(k, 1), two);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", -1, 0, &error), one);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", 3, 0, &error), nullptr);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Walk", -1, 0, &error), nullptr);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", -1, METHOD_STATIC, &error), two);
    EXPECT_EQ(vorn_class_get_method_from_name_checked(k, "Run", 1, METHOD_STATIC, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
}

// Method descriptions select among the methods of a real class by name and argument text, and
// the method's own name text is what they are matched against.
TEST(MethodsAndSlots, MethodDescriptionsSearchAClass)
{
    VornClass *k = fix("Ms", "K");
    VornError error;
    error_init(&error);
    VornMethod *one = vorn_class_get_method_from_name_checked(k, "Run", 1, 0, &error);
    VornMethod *two = vorn_class_get_method_from_name_checked(k, "Run", 2, 0, &error);
    ASSERT_TRUE(one && two);
    // A pattern without an argument list takes the first method of that name. The last row carries
    // a namespace and a space between its arguments and must find nothing.
    struct {
        const char *pattern;
        VornMethod *found;
    } cases[] = {{"K:Run(int,int)", two}, {"K:Run(int)", one}, {"K:Run", one}, {"K:Walk", nullptr},
                 {"Ms.K:Run(int, int)", nullptr}};
    for (const auto &c : cases) {
        // Each description belongs to the caller and is released within its own round of the loop.
        VornMethodDesc *desc = vorn_method_desc_new(c.pattern, false);
        ASSERT_NE(desc, nullptr) << c.pattern;
        EXPECT_EQ(vorn_method_desc_search_in_class(desc, k), c.found) << c.pattern;
        vorn_method_desc_free(desc);
    }
    // The printed form puts a space before the parenthesis and includes the namespace, unlike the
    // patterns above. The text is owned by the caller.
    char *name = vorn_method_full_name(two, true);
    EXPECT_STREQ(name, "Ms.K:Run (int,int)");
    vorneg_g_free(name);
    vorn_error_cleanup(&error);
}

// A method without a body disassembles to the reason its header could not be read.
TEST(MethodsAndSlots, DisassemblingAMethodWithoutBodySaysWhy)
{
    VornError error;
    error_init(&error);
    VornMethod *run = vorn_class_get_method_from_name_checked(fix("Vt", "IRun"), "Run", 0, 0, &error);
    ASSERT_NE(run, nullptr);
    vorn_error_cleanup(&error);
    char *text = vorn_disasm_code(nullptr, run, nullptr, nullptr);
    // Calling rfind with position 0 can match only at the very start, so a result of 0 means that
    // the text begins with this phrase.
    EXPECT_EQ(std::string(text).rfind("could not disassemble, bad header due to ", 0), 0u) << text;
    vorneg_g_free(text);
    // The address passed as the current instruction is simply that of the error struct. The
    // expected answer concerns the header, so the bytes at that address play no part in it.
    const unsigned char *next = reinterpret_cast<const unsigned char *>(&error);
    text = vorn_disasm_code_one(nullptr, run, next, &next);
    EXPECT_EQ(std::string(text).rfind("could not disassemble, bad header due to ", 0), 0u) << text;
    vorneg_g_free(text);
}

// Tests both sides of the range: count is one past the last valid index, and -1 lies below the
// first. Googletest runs suites whose name ends in DeathTest ahead of the others.
TEST(MethodsAndSlotsDeathTest, MethodIndexOutsideTheTableIsFatal)
{
    VornClass *k = fix("Ms", "K");
    int count = static_cast<int>(vorn_class_get_method_count(k));
    for (int index : {count, -1})
        EXPECT_DEATH(vorn_class_get_method_by_index(k, index),
                     "index >= 0 && GINT_TO_UINT32\\(index\\) < vorn_class_get_method_count \\(klass\\)")
            << index;
}

// The method of the instance is a different object from the one in the definition, yet both must
// report the same slot. The instance's vtable is set up first, and its failure is checked before
// any of its methods is used.
TEST(MethodsAndSlots, VtableSlotsOfMethodsAndOfGenericInstanceMethods)
{
    EXPECT_EQ(vorn_method_get_vtable_slot(method_named(fix("Ms", "K"), "M")), object_size());
    VornClass *g = fix("Ms", "G`1");
    VornClass *inst = instance(g, {core("System", "String")});
    vorn_class_setup_vtable(inst);
    ASSERT_FALSE(inst->has_failure) << failure(inst);
    VornMethod *b = vorn_class_get_method_by_index(inst, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "B");
    EXPECT_EQ(vorn_method_get_vtable_slot(b), method_named(g, "B")->slot);
    EXPECT_EQ(vorn_method_get_vtable_index(b), object_size()) << "B is declared last and takes the first new slot";
}

TEST(MethodsAndSlots, ArrayVtableEntriesOfArraySlotsComeFromArray)
{
    Names object = object_slots();
    // The index is looked up by name, so the test does not depend on where ToString stands among
    // Object's slots.
    int to_string = static_cast<int>(std::find(object.begin(), object.end(), "Object::ToString") - object.begin());
    VornClass *shorts = array_of(core("System", "Int16"));
    VornMethod *entry = vorn_class_get_vtable_entry(shorts, to_string);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "ToString");
    // No other test in this file uses an Int16 array. One that built its vtable beforehand would
    // break this check.
    EXPECT_EQ(shorts->vtable, nullptr) << "the entry comes from Array without building the array's vtable";
}

// ILeft comes first, then the IBase it leads to, then IRight; IBase is not repeated on the second
// path. The returned list is the caller's to free, and a class without interfaces gives null and
// not an empty list.
TEST(MethodsAndSlots, ImplementedInterfacesListEachOnceInPreOrder)
{
    VornError error;
    error_init(&error);
    GPtrArray *list = vorn_class_get_implemented_interfaces(fix("Ms", "Both"), &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->len, 3u);
    EXPECT_EQ(list->pdata[0], fix("Ms", "ILeft"));
    EXPECT_EQ(list->pdata[1], fix("Ms", "IBase"));
    EXPECT_EQ(list->pdata[2], fix("Ms", "IRight"));
    vorneg_g_ptr_array_free(list, true);
    EXPECT_EQ(vorn_class_get_implemented_interfaces(fix("Ms", "None"), &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

TEST(MethodsAndSlots, OffsetOfADuplicatedInterfaceIsTheLaterEntry)
{
    VornClass *i = cls("VtRaw", "Raw", "IDup");
    VornClass *k = cls("VtRaw", "Raw", "DupOffsets");
    vorn_class_setup_interface_id(i);
    // A table no valid class builds, stored for the duration of the question.
    VornClass *packed[] = {i, i};
    uint16_t offsets[] = {7, 9};
    k->interfaces_packed = packed;
    k->interface_offsets_packed = offsets;
    k->interface_offsets_count = 2;
    // The interface stands at index 0 with offset 7 and at index 1 with offset 9. The answer 9
    // shows that the later entry wins.
    EXPECT_EQ(vorn_class_interface_offset(k, i), 9);
    // The table points at arrays on this function's stack, so it must be detached before the
    // function returns, or the class would keep dangling pointers.
    k->interfaces_packed = nullptr;
    k->interface_offsets_packed = nullptr;
    k->interface_offsets_count = 0;
}

TEST(MethodsAndSlots, OffsetWithVarianceForArraysOfStrings)
{
    const char *scg = "System.Collections.Generic";
    VornClass *strings = array_of(core("System", "String"));
    ASSERT_TRUE(vorn_class_init_internal(strings)) << failure(strings);
    VornClass *enum_object = instance(core(scg, "IEnumerable`1"), {core("System", "Object")});
    VornClass *enum_string = instance(core(scg, "IEnumerable`1"), {core("System", "String")});
    vorn_class_init_internal(enum_object);
    bool non_exact = true;
    int exact = vorn_class_interface_offset_with_variance(strings, enum_string, &non_exact);
    ASSERT_GE(exact, 0);
    EXPECT_FALSE(non_exact);
    // The exact lookup misses with -1, since the array lists only the String form. The lookup with
    // variance then settles on the entry of IEnumerable of String, so it returns the same offset
    // as before and reports the match as not exact.
    EXPECT_EQ(vorn_class_interface_offset(strings, enum_object), -1);
    EXPECT_EQ(vorn_class_interface_offset_with_variance(strings, enum_object, &non_exact), exact);
    EXPECT_TRUE(non_exact);
    VornClass *unrelated = fix("Ms", "IRun");
    vorn_class_setup_interface_id(unrelated);
    // The flag is still true from the previous call, so this also shows that a miss clears it.
    EXPECT_EQ(vorn_class_interface_offset_with_variance(strings, unrelated, &non_exact), -1);
    EXPECT_FALSE(non_exact);
}

// With true the search goes to the first definition of the method, with false it climbs a single
// step. A method that overrides nothing, or is not virtual, is its own base.
TEST(MethodsAndSlots, BaseMethodInDefinitionAndParentModes)
{
    VornMethod *a_foo = method_named(fix("Ms", "A"), "Foo");
    VornMethod *b_foo = method_named(fix("Ms", "B"), "Foo");
    VornMethod *c_foo = method_named(fix("Ms", "C"), "Foo");
    vorn_class_init_internal(fix("Ms", "C"));
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_method_get_base_method(c_foo, true, &error), a_foo);
    EXPECT_EQ(vorn_method_get_base_method(c_foo, false, &error), b_foo);
    EXPECT_EQ(vorn_method_get_base_method(a_foo, false, &error), a_foo);
    VornMethod *not_virtual = method_named(fix("Ms", "D"), "Plain");
    EXPECT_EQ(vorn_method_get_base_method(not_virtual, true, &error), not_virtual);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST(MethodsAndSlots, DefaultConstructor)
{
    // The second flag is the answer when only public constructors count. A constructor with an
    // argument is no default constructor, and neither is a static one.
    struct Case {
        const char *name;
        bool any, public_only;
    } cases[] = {{"CtorPublic", true, true},
                 {"CtorPrivate", true, false},
                 {"CtorWithArgument", false, false},
                 {"CctorOnly", false, false}};
    for (const Case &c : cases) {
        VornClass *k = fix("Ms", c.name);
        EXPECT_EQ(vorn_class_has_default_constructor(k, false), c.any) << c.name;
        EXPECT_EQ(vorn_class_has_default_constructor(k, true), c.public_only) << c.name;
    }
}

// Captures the printed lines as a string. With open_memstream the buffer and size are settled only
// after fclose, and the buffer comes from malloc, so it is copied first and then released with
// free.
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

// Run fills two slots. With N slots from Object, entries N and N+1 both name Ms.Runner::Run, and
// the interface starts at N, the first slot after Object's. Object's names already read
// Object::Name, so only the namespace is put in front.
TEST(MetadumpDispatchLines, SlotsInterfacesAndFlags)
{
    std::string expected;
    int slot = 0;
    for (const std::string &name : object_slots())
        expected += "  vtable[" + std::to_string(slot++) + "] System." + name + "\n";
    expected += "  vtable[" + std::to_string(slot++) + "] Ms.Runner::Run\n";
    expected += "  vtable[" + std::to_string(slot++) + "] Ms.Runner::Run\n";
    expected += "  interface Ms.IRun offset=" + std::to_string(object_size()) + "\n";
    expected += "  has_finalizer=0 has_cctor=1\n";
    EXPECT_EQ(dispatch_lines(fix("Ms", "Runner")), expected);
}

// A failed class must begin with its failure line, and the text must name both the type and the
// step that failed.
TEST(MetadumpDispatchLines, FailedClassPrintsItsFailure)
{
    std::string text = dispatch_lines(cls("VtBad", "Bad", "Lazy"));
    EXPECT_EQ(text.rfind("  failure ", 0), 0u) << text;
    EXPECT_NE(text.find("VTable setup of type Bad.Lazy failed"), std::string::npos) << text;
}

} // namespace
