// Managed blocks: copy and dispose helpers with their descriptor count and GC handles (directly
// and through the platform's block runtime), and the block/delegate conversions with the
// creator cache, driven through stand-ins for the managed callbacks.
#include <gtest/gtest.h>

#include <Block.h>

#include <cstdlib>

#include "bridge-test-support.h"
#include "bridge/blocks.h"
#include "bridge/delegates.h"
#include "bridge/gchandles.h"
#include "bridge/invoke-trampoline.h"
#include "bridge/objc-send.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "vm/tables/gc-handles-public.h"

// The Block runtime's class object for blocks that live on the stack. A literal whose isa is its
// address, with no global or heap flag, is one that _Block_copy has to duplicate on the heap.
extern "C" void *_NSConcreteStackBlock[32];

namespace {

// The Block ABI's flag bit saying that the descriptor carries copy and dispose helpers. Without it
// _Block_copy would only copy the literal's bytes and _Block_release would only free them, so
// neither the handles nor ref_count would follow the copies.
constexpr int32_t kBlockHasCopyDispose = 1 << 25;

struct Calls {
    int creator = 0;
    int create_delegate = 0;
    int create_block = 0;
    bool delegate_raises = false;
    void *last_copy = nullptr;
    GCHandle block_method = 0;
    GCHandle block_delegate = 0;
    const void *block_descriptor = nullptr;
    uint32_t block_token = 0;
    struct ManagedBlock *block_original = nullptr;  // set: slot 11 answers a heap copy of it
};
Calls calls;
GCHandle creator_object;

// A new handle on each call leaves creator_object valid, whatever the code under test does with
// the handle it gets.
GCHandle get_block_wrapper_creator(GCHandle, int32_t, GCHandle *)
{
    calls.creator++;
    return vorn_gchandle_new(vorn_gchandle_get_target(creator_object), false);
}

// The creator's own target serves as the delegate, so a result equal to creator_object's target
// shows that the right creator handle arrived here. The copy is remembered because the test has to
// release it.
GCHandle create_delegate_for_block(GCHandle creator, void *block, GCHandle *exception)
{
    calls.create_delegate++;
    calls.last_copy = block;
    // A raising callback is played by filling the out parameter and returning 0, and the copy is
    // then left to the caller.
    if (calls.delegate_raises) {
        *exception = bridge_test::new_exception("delegate creation failed");
        return 0;
    }
    return vorn_gchandle_new(vorn_gchandle_get_target(creator), false);
}

GCHandle get_method_from_token(uint32_t token, GCHandle *)
{
    calls.block_token = token;
    return vorn_gchandle_new(vorn_gchandle_get_target(creator_object), false);
}

void *create_block_for_delegate(GCHandle method, GCHandle delegate, const void *descriptor, uint32_t token,
                                GCHandle *)
{
    calls.create_block++;
    // New handles keep the two objects reachable after this call, when the incoming handles may be
    // gone. TearDown frees them.
    calls.block_method = vorn_gchandle_new(vorn_gchandle_get_target(method), false);
    calls.block_delegate = vorn_gchandle_new(vorn_gchandle_get_target(delegate), false);
    calls.block_descriptor = descriptor;
    calls.block_token = token;
    // Without an original the answer is just a recognisable non-null address, to be compared and
    // not released. With one it is a heap copy, which adds one to the original's descriptor count.
    return calls.block_original ? _Block_copy(calls.block_original) : &calls;
}

// The literal needs an invoke pointer, but no test here calls the block.
void invoke_nothing(void) {}

// A block as managed code makes it: on the stack, its own heap descriptor (count 1 for itself)
// and a handle to the delegate.
struct ManagedBlock {
    // Must stay the first member: create_block_for_delegate passes a ManagedBlock pointer straight
    // to _Block_copy, which reads it as the block literal.
    QuorvexBlockLiteral literal{};
    explicit ManagedBlock(GCHandle delegate)
    {
        // The descriptor is on the heap because it can outlive this object, as when a test deletes
        // the original while platform copies still point at it.
        auto *descriptor = static_cast<QuorvexBlockDescriptor *>(calloc(1, sizeof(QuorvexBlockDescriptor)));
        *descriptor = quorvex_block_descriptor;
        // The template's count is 0, so the original's own share is set here. Each copy adds one:
        // two copies give 3.
        descriptor->ref_count = 1;
        literal.isa = _NSConcreteStackBlock;
        literal.flags = kBlockHasCopyDispose;
        literal.invoke = invoke_nothing;
        literal.descriptor = descriptor;
        // The handle is borrowed: the destructor does not free it, and the fixture's delegate_
        // must outlive the block.
        literal.local_handle = delegate;
    }
    // Gives up only the original's share of the descriptor; copies that still exist keep theirs.
    ~ManagedBlock() { quorvex_block_descriptor_release(literal.descriptor); }
};

class Blocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge_test::start();
        calls = Calls();
        creator_object = bridge_test::new_exception("creator");
        delegate_ = bridge_test::new_exception("delegate");
        // These come after start(), which reinstalls the whole callback table and would wipe them.
        // The objects above also need the running engine.
        quorvex_delegates.get_block_wrapper_creator = get_block_wrapper_creator;
        quorvex_delegates.create_delegate_for_block = create_delegate_for_block;
        quorvex_delegates.create_block_for_delegate = create_block_for_delegate;
        quorvex_delegates.get_method_from_token = get_method_from_token;
    }
    void TearDown() override
    {
        quorvex_gchandle_free(creator_object);
        quorvex_gchandle_free(delegate_);
        // Both handles are still 0 in a test that created no block for a delegate.
        quorvex_gchandle_free(calls.block_method);
        quorvex_gchandle_free(calls.block_delegate);
    }
    // A method of the fixture as the conversion's method.
    VornMethod *method(const char *name)
    {
        VornMethod *found = vorn_class_get_method_from_name(bridge_test::fixture_class("Foundation", "NSObject"), name, -1);
        EXPECT_NE(found, nullptr);
        return found;
    }
    GCHandle delegate_ = 0;
};

TEST_F(Blocks, LayoutOfTheTemplateDescriptor)
{
    const QuorvexBlockDescriptor *descriptor = quorvex_get_block_descriptor();
    EXPECT_EQ(descriptor, &quorvex_block_descriptor);
    // This is the number of bytes _Block_copy allocates and copies. The standard 64-bit block
    // header takes 32, so 48 leaves 16 for the fields the literal adds.
    EXPECT_EQ(descriptor->size, 48u);
    EXPECT_EQ(descriptor->copy_helper, quorvex_copy_helper);
    EXPECT_EQ(descriptor->dispose_helper, quorvex_dispose_helper);
    EXPECT_EQ(descriptor->signature, nullptr);
    // The template belongs to no block, so it starts uncounted; ManagedBlock sets the count in its
    // own copy.
    EXPECT_EQ(descriptor->ref_count, 0);
}

TEST_F(Blocks, EachCopyHoldsItsOwnHandleAndTheDescriptorOutlivesTheCopies)
{
    ManagedBlock original(delegate_);
    QuorvexBlockDescriptor *descriptor = original.literal.descriptor;
    // The helpers are called directly here, without the platform's byte copy first, so the
    // destinations are empty and the descriptor pointer checked below must come from the copy
    // helper.
    QuorvexBlockLiteral first{}, second{};
    quorvex_copy_helper(&first, &original.literal);
    quorvex_copy_helper(&second, &original.literal);
    EXPECT_EQ(descriptor->ref_count, 3);
    EXPECT_EQ(first.descriptor, descriptor);
    EXPECT_NE(first.global_handle, 0u);
    // Separate handles to one target let either copy be disposed without cutting off the other.
    EXPECT_NE(first.global_handle, second.global_handle);
    EXPECT_EQ(vorn_gchandle_get_target(first.global_handle), vorn_gchandle_get_target(delegate_));
    EXPECT_EQ(vorn_gchandle_get_target(second.global_handle), vorn_gchandle_get_target(delegate_));
    quorvex_dispose_helper(&first);
    EXPECT_EQ(first.global_handle, 0u);
    EXPECT_EQ(first.descriptor, nullptr);
    quorvex_dispose_helper(&second);
    // The original still holds its count: a copy made now reads a live descriptor.
    EXPECT_EQ(descriptor->ref_count, 1);
    // The count has gone 1, 3, 2, 1 so far; this copy takes it to 2 and its dispose back to 1,
    // leaving the last share to the destructor.
    QuorvexBlockLiteral third{};
    quorvex_copy_helper(&third, &original.literal);
    EXPECT_EQ(descriptor->ref_count, 2);
    quorvex_dispose_helper(&third);
}

TEST_F(Blocks, PlatformCopiesCallTheHelpers)
{
    // Allocated with new so that the original can be destroyed before its copies.
    auto *original = new ManagedBlock(delegate_);
    QuorvexBlockDescriptor *descriptor = original->literal.descriptor;
    // Because isa names the stack class, each _Block_copy makes a separate heap block. Copying a
    // heap block would only raise its reference count and return the same pointer.
    auto *first = static_cast<QuorvexBlockLiteral *>(_Block_copy(&original->literal));
    auto *second = static_cast<QuorvexBlockLiteral *>(_Block_copy(&original->literal));
    ASSERT_NE(first, &original->literal);
    EXPECT_EQ(descriptor->ref_count, 3);
    EXPECT_NE(first->global_handle, second->global_handle);
    delete original;  // the managed block goes first; its copies keep the descriptor
    EXPECT_EQ(descriptor->ref_count, 2);
    _Block_release(first);
    EXPECT_EQ(descriptor->ref_count, 1);
    // The second copy's dispose frees the descriptor (the sanitizer build checks nothing reads it).
    _Block_release(second);
}

TEST_F(Blocks, NullBlockGivesNullWithoutManagedCalls)
{
    // Starts non-zero so that the check below proves the call clears it.
    GCHandle exception = 1;
    EXPECT_EQ(quorvex_get_delegate_for_block_parameter(method(".ctor"), QUORVEX_INVALID_TOKEN, 0, nullptr, &exception),
              nullptr);
    EXPECT_EQ(exception, 0u);
    EXPECT_EQ(calls.creator + calls.create_delegate, 0);
}

TEST_F(Blocks, CreatorIsCachedPerMethodAndParameter)
{
    ManagedBlock block(delegate_);
    VornMethod *ctor = method(".ctor");
    GCHandle exception = 0;
    // The first round asks for the creator and the second must find it cached, while a delegate is
    // created in both: creator 1, create_delegate 2. No other test here uses parameters 3 or 4 of
    // this method, so an entry left by another test cannot change the counts.
    for (int round = 0; round < 2; round++) {
        VornObject *result = quorvex_get_delegate_for_block_parameter(ctor, QUORVEX_INVALID_TOKEN, 3, &block.literal,
                                                                      &exception);
        EXPECT_EQ(exception, 0u);
        EXPECT_EQ(result, vorn_gchandle_get_target(creator_object));
        _Block_release(calls.last_copy);  // the delegate owns the copy; this test plays its end
    }
    EXPECT_EQ(calls.creator, 1);
    EXPECT_EQ(calls.create_delegate, 2);
    // Same method, next parameter: the cache must miss, which takes the creator count to 2.
    quorvex_get_delegate_for_block_parameter(ctor, QUORVEX_INVALID_TOKEN, 4, &block.literal, &exception);
    _Block_release(calls.last_copy);
    EXPECT_EQ(calls.creator, 2);
}

TEST_F(Blocks, TokenNamesTheCreator)
{
    ManagedBlock block(delegate_);
    GCHandle exception = 0;
    // With a valid token the method may be null: the creator is resolved through
    // get_method_from_token, and the wrapper-creator callback is not asked.
    VornObject *result = quorvex_get_delegate_for_block_parameter(nullptr, 0x06000002, 0, &block.literal, &exception);
    EXPECT_EQ(result, vorn_gchandle_get_target(creator_object));
    _Block_release(calls.last_copy);
    EXPECT_EQ(calls.block_token, 0x06000002u);
    EXPECT_EQ(calls.creator, 0);
}

TEST_F(Blocks, FailedDelegateCreationReleasesTheCopy)
{
    ManagedBlock block(delegate_);
    calls.delegate_raises = true;
    GCHandle exception = 0;
    EXPECT_EQ(quorvex_get_delegate_for_block_parameter(method(".ctor"), QUORVEX_INVALID_TOKEN, 1, &block.literal,
                                                       &exception),
              nullptr);
    ASSERT_NE(exception, 0u);
    EXPECT_EQ(bridge_test::message_of(exception), "delegate creation failed");
    // The exception handle has passed to the caller, so the test frees it.
    quorvex_gchandle_free(exception);
    // The copy's dispose ran: only the original's count is left.
    EXPECT_EQ(block.literal.descriptor->ref_count, 1);
}

TEST_F(Blocks, BlockForDelegateHandsMethodDelegateAndToken)
{
    GCHandle exception = 0;
    void *block = quorvex_get_block_for_delegate(method(".ctor"), vorn_gchandle_get_target(delegate_), nullptr,
                                                 QUORVEX_INVALID_TOKEN, &exception);
    EXPECT_EQ(block, &calls);
    EXPECT_EQ(exception, 0u);
    EXPECT_EQ(calls.create_block, 1);
    EXPECT_NE(vorn_gchandle_get_target(calls.block_method), nullptr);
    EXPECT_EQ(vorn_gchandle_get_target(calls.block_delegate), vorn_gchandle_get_target(delegate_));
    EXPECT_EQ(calls.block_descriptor, nullptr);
    EXPECT_EQ(calls.block_token, QUORVEX_INVALID_TOKEN);
}

TEST_F(Blocks, AReturnedDelegatesBlockIsThePoolsUnlessTheMethodReturnsItRetained)
{
    VornType *action = vorn_class_get_type(bridge_test::corlib_class("System", "Action"));
    for (bool retain : {false, true}) {
        auto *original = new ManagedBlock(delegate_);
        QuorvexBlockDescriptor *descriptor = original->literal.descriptor;
        calls.block_original = original;
        // A pool for each pass, so that draining it releases just what this conversion
        // autoreleased.
        id pool = objc_send(objc_send(QUORVEX_CLASS("NSAutoreleasePool"), QUORVEX_SELECTOR("alloc")),
                            QUORVEX_SELECTOR("init"));
        GCHandle exception = 0;
        void *block = quorvex_marshal_return_value(QUORVEX_SELECTOR("visitor"), action, "^v",
                                                   vorn_gchandle_get_target(delegate_), retain, method(".ctor"),
                                                   nullptr, &exception);
        EXPECT_EQ(exception, 0u);
        ASSERT_NE(block, nullptr);
        // The count is the same for both values of retain; they differ only in who gives up the
        // copy, which shows after the drain.
        EXPECT_EQ(descriptor->ref_count, 2) << retain;  // the original and the one live copy
        objc_send<void>(pool, QUORVEX_SELECTOR("drain"));
        // The pool released the copy exactly once (a second release would free it twice); a
        // retained result is still the caller's to release.
        EXPECT_EQ(descriptor->ref_count, retain ? 2 : 1) << retain;
        if (retain)
            _Block_release(block);
        EXPECT_EQ(descriptor->ref_count, 1) << retain;
        calls.block_original = nullptr;
        delete original;
    }
    EXPECT_EQ(calls.create_block, 2);
}

}  // namespace
