// The callback table and its wrappers: an empty slot of a checked wrapper answers null or false
// with the product exception 8028 naming the slot, unless slot 29 itself raises, whose exception
// is handed back instead; object arguments travel as handles freed after the call and a handle
// 0 answered gives null; the protocol-wrapper search; the records' pinned layouts.
#include <gtest/gtest.h>

#include <cstddef>

#include "bridge-test-support.h"
#include "bridge/delegates.h"
#include "bridge/gchandles.h"

namespace {

// The three wrappers cover three shapes of failure answer: the handle written to the slot alone,
// false, and null. Each message carries the slot's own name, so a wrapper wired to the wrong slot
// would show up here.
TEST(BridgeDelegates, AnEmptyCheckedSlotHandsBackTheLinkedAwayException)
{
    bridge_test::start();
    GCHandle exception = 0;
    quorvex_register_assembly(nullptr, &exception);
    ASSERT_NE(0u, exception);
    EXPECT_EQ("code 8028: The runtime function register_assembly has been linked away.", bridge_test::message_of(exception));
    quorvex_gchandle_free(exception);
    // Zeroed after the free so that a wrapper which writes nothing cannot pass on the handle left
    // from the call before.
    exception = 0;
    EXPECT_FALSE(quorvex_is_parameter_out(nullptr, 1, &exception));
    EXPECT_EQ("code 8028: The runtime function is_parameter_out has been linked away.", bridge_test::message_of(exception));
    quorvex_gchandle_free(exception);
    exception = 0;
    EXPECT_EQ(nullptr, quorvex_get_block_wrapper_creator(nullptr, 0, &exception));
    EXPECT_EQ("code 8028: The runtime function get_block_wrapper_creator has been linked away.",
              bridge_test::message_of(exception));
    quorvex_gchandle_free(exception);
}

// Slot 29 is create_product_exception, the callback that would build the 8028 exception for the
// empty register_entry_assembly slot. When it raises, the text found is its own, not one starting
// with "code 8028".
TEST(BridgeDelegates, WhenSlot29RaisesItsExceptionWins)
{
    bridge_test::start();
    bridge_test::callbacks.product_exception_raises = true;
    GCHandle exception = 0;
    quorvex_register_entry_assembly(nullptr, &exception);
    EXPECT_EQ("the product exception callback raised", bridge_test::message_of(exception));
    quorvex_gchandle_free(exception);
}

// Written by transient_callback and read once the wrapper has returned. By then the handle in
// seen_argument has been freed, so the test compares its number but does not resolve it.
GCHandle seen_argument;
VornObject *seen_target;

// Resolves its argument during the call, while the wrapper's handle is still valid. Answering true
// just for parameter 3 lets the test see that the integer arrived unchanged.
bool transient_callback(GCHandle method, int32_t parameter, GCHandle *exception)
{
    seen_argument = method;
    seen_target = quorvex_gchandle_get_target(method);
    *exception = 0;
    return parameter == 3;
}

GCHandle no_object(uint32_t, GCHandle *) { return 0; }

TEST(BridgeDelegates, ArgumentsTravelAsHandlesAndHandleZeroIsNull)
{
    bridge_test::start();
    quorvex_delegates.is_parameter_transient = transient_callback;
    GCHandle object = bridge_test::new_exception("argument");
    VornObject *target = quorvex_gchandle_get_target(object);
    // A nonzero start value, so that finding 0 afterwards proves the slot was written during the
    // call.
    GCHandle exception = 99;
    EXPECT_TRUE(quorvex_is_parameter_transient(target, 3, &exception));
    EXPECT_EQ(0u, exception) << "the wrapper hands on the callback's cleared slot";
    EXPECT_NE(0u, seen_argument);
    EXPECT_NE(object, seen_argument) << "a handle of the wrapper's own";
    EXPECT_EQ("argument", bridge_test::message_of_object(seen_target));
    quorvex_gchandle_free(object);
    quorvex_delegates.get_method_from_token = no_object;
    EXPECT_EQ(nullptr, quorvex_get_managed_method_for_token(0x06000001, &exception));
}

TEST(BridgeDelegates, ProtocolWrappersAreFoundByBinarySearch)
{
    bridge_test::start();
    EXPECT_EQ(0xFFFFFFFFu, quorvex_find_protocol_wrapper_type(5)) << "no registration map";
    // Sorted by the first number taken as unsigned, which the binary search relies on. Read as
    // signed, 0xFFFFFFF0 would be -16, and the search would turn left at 5 and miss the last pair.
    const QuorvexProtocolWrapper pairs[] = {{2, 20}, {5, 50}, {9, 90}, {0xFFFFFFF0u, 7}};
    QuorvexRegistrationMap map = {pairs, 4};
    quorvex_initialization_options.registration_map = &map;
    EXPECT_EQ(50u, quorvex_find_protocol_wrapper_type(5));
    EXPECT_EQ(7u, quorvex_find_protocol_wrapper_type(0xFFFFFFF0u)) << "tokens compare unsigned";
    // 6 falls between the entries 5 and 9, so the search runs out and gives 0xFFFFFFFF, the same
    // answer as for a missing map or list.
    EXPECT_EQ(0xFFFFFFFFu, quorvex_find_protocol_wrapper_type(6));
    map.protocol_wrappers = nullptr;
    EXPECT_EQ(0xFFFFFFFFu, quorvex_find_protocol_wrapper_type(5)) << "a map without a list";
    // map lives on this test's stack, so the global options must stop pointing at it before the
    // test returns.
    quorvex_initialization_options.registration_map = nullptr;
}

// Offsets are counted in pointers because the table is a run of pointer-sized slots: with 8-byte
// pointers slot 29 lies at byte 232, slot 33 at 264, and the whole table takes 664 bytes.
// Inserting a slot anywhere but at the end shifts the later ones and changes the size.
TEST(BridgeDelegates, RecordsKeepTheirPinnedLayouts)
{
    EXPECT_EQ(112u, sizeof(QuorvexInitializationOptions));
    EXPECT_EQ(83 * sizeof(void *), sizeof(QuorvexDelegates));
    EXPECT_EQ(19 * sizeof(void *), sizeof(QuorvexTrampolines));
    EXPECT_EQ(40u, offsetof(QuorvexInitializationOptions, assembly_locations));
    EXPECT_EQ(29 * sizeof(void *), offsetof(QuorvexDelegates, create_product_exception));
    EXPECT_EQ(33 * sizeof(void *), offsetof(QuorvexDelegates, on_marshal_objectivec_exception));
    const IMP *entries = quorvex_trampolines.entries;
    for (int slot : {QUORVEX_TRAMPOLINE_RELEASE, QUORVEX_TRAMPOLINE_RETAIN, QUORVEX_TRAMPOLINE_GET_GCHANDLE,
                     QUORVEX_TRAMPOLINE_SET_GCHANDLE, QUORVEX_TRAMPOLINE_GET_FLAGS, QUORVEX_TRAMPOLINE_SET_FLAGS})
        EXPECT_NE(nullptr, entries[slot]) << slot;
    EXPECT_EQ(nullptr, entries[8]);
    EXPECT_EQ(nullptr, entries[12]);
}

}  // namespace
