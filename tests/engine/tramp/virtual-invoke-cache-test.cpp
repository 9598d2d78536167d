// The slot-indexed cache of delegate virtual-invoke thunks on core-library methods: the thunk
// of a vtable method and of an interface method, a hit on the second request, the refusals,
// and concurrent requests while the cache grows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/tramp/tramp-support.h"
#include "engine/trampolines/trampolines.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"
#include "support/bounded-wait.h"

namespace {

// Only the return type is filled in, as a reference type; the other fields stay zero. The engine
// must be started first because the class comes from vorn_defaults.
VornMethodSignature plain_sig()
{
    tramp_test::start_runtime();
    VornMethodSignature sig{};
    sig.ret = m_class_get_byval_arg(vorn_defaults.object_class);
    return sig;
}

// The EXPECT does not stop the test and a null can be returned, so callers that need the method
// check it again.
VornMethod *object_method(const char *name, int params)
{
    tramp_test::start_runtime();
    VornMethod *m = vorn_class_get_method_from_name(vorn_defaults.object_class, name, params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

VornMethod *interface_method()
{
    tramp_test::start_runtime();
    VornClass *iface = vorn_class_from_name(vorn_defaults.corlib, "System", "IAsyncResult");
    EXPECT_NE(iface, nullptr);
    return iface ? vorn_class_get_method_from_name(iface, "get_IsCompleted", 0) : nullptr;
}

// Decodes the final indirect jump through rax, which starts `head` bytes into the thunk. The byte
// after the opcode selects the form: 0x20 has no displacement, 0x60 has one byte, and the
// remaining form has four.
int32_t jump_offset(const uint8_t *code, size_t head)
{
    const uint8_t *jmp = code + head;
    if (jmp[1] == 0x20)
        return 0;
    // The cast sign-extends, so 0xF8 reads as -8; interface slots need such negative offsets.
    if (jmp[1] == 0x60)
        return (int8_t)jmp[2];
    int32_t disp;
    memcpy(&disp, jmp + 2, 4);
    return disp;
}

TEST(VirtualInvokeCache, VtableMethodThunkIsCached)
{
    VornMethodSignature sig = plain_sig();
    const char *names[] = {"ToString", "GetHashCode"};
    for (const char *name : names) {
        VornMethod *m = object_method(name, 0);
        ASSERT_NE(m, nullptr);
        auto *code = static_cast<uint8_t *>(vorn_get_delegate_virtual_invoke_impl(&sig, m));
        ASSERT_NE(code, nullptr) << name;
        int index = vorn_method_get_vtable_index(m);
        // The jump starts at byte 10 in a thunk for a vtable method and must go through the
        // method's own slot, 8 bytes per index past the start of the table.
        EXPECT_EQ(jump_offset(code, 10), (int32_t)offsetof(VornVtable, vtable) + 8 * index) << name;
        EXPECT_EQ(vorn_get_delegate_virtual_invoke_impl(&sig, m), code) << "a second request hits the cache";
        // Works out to 2 * index + 58, so index 3 gives 64. The cache must have grown beyond that
        // position to hold the thunk just requested.
        int idx = ((80 + 8 * index) / 8) * 2 + 38;
        EXPECT_GT(vorn_delegate_virtual_invoke_cache_size(), idx);
    }
}

TEST(VirtualInvokeCache, InterfaceMethodLoadsTheImtRegister)
{
    VornMethodSignature sig = plain_sig();
    VornMethod *m = interface_method();
    ASSERT_NE(m, nullptr);
    auto *code = static_cast<uint8_t *>(vorn_get_delegate_virtual_invoke_impl(&sig, m));
    ASSERT_NE(code, nullptr);
    // The four bytes are mov r10, [rax + 0x28]. They are extra to the vtable form, which is why
    // the jump starts at byte 14 here instead of 10.
    EXPECT_EQ(std::vector<uint8_t>(code + 7, code + 11), (std::vector<uint8_t>{0x4C, 0x8B, 0x50, 0x28}));
    // Interface slots lie before the vtable, so the offset is negative: slot 0 is VORN_IMT_SIZE
    // words below it and the last slot is at -8.
    EXPECT_EQ(jump_offset(code, 14), (vorn_method_get_imt_slot(m) - VORN_IMT_SIZE) * 8);
}

TEST(VirtualInvokeCache, Refusals)
{
    VornMethodSignature sig = plain_sig();
    EXPECT_EQ(vorn_get_delegate_virtual_invoke_impl(&sig, nullptr), nullptr);
    VornClass *handle = vorn_class_from_name(vorn_defaults.corlib, "System.Runtime.InteropServices", "GCHandle");
    ASSERT_NE(handle, nullptr);
    // This signature returns a value type, and that alone must cause the refusal: the same method
    // is accepted with the plain signature.
    VornMethodSignature struct_sig{};
    struct_sig.ret = m_class_get_byval_arg(handle);
    EXPECT_EQ(vorn_get_delegate_virtual_invoke_impl(&struct_sig, object_method("ToString", 0)), nullptr);
}

// Threads request thunks for methods whose cache indexes force growth while others read.
TEST(VirtualInvokeCache, ConcurrentRequestsAlwaysGetAThunk)
{
    VornMethodSignature sig = plain_sig();
    std::vector<VornMethod *> methods = {object_method("ToString", 0), object_method("GetHashCode", 0),
                                         object_method("Equals", 1), interface_method()};
    // Checked before a thread exists, because a failed ASSERT returns from the test and would
    // destroy threads that are still joinable.
    for (VornMethod *m : methods)
        ASSERT_NE(m, nullptr);
    std::atomic<int> missing{0}, started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&, t] {
            // Holds each thread until all 8 have arrived, so that their requests overlap.
            test_wait::arrive_and_wait(started, 8);
            for (int r = 0; r < 1000; r++) {
                // Starting at t and stepping by r spreads the threads over the four methods, two
                // threads to a method in each round, so equal and different indexes are requested
                // at once.
                if (!vorn_get_delegate_virtual_invoke_impl(&sig, methods[(size_t)(t + r) % methods.size()]))
                    missing++;
            }
        });
    }
    for (auto &th : threads)
        th.join();
    // Read after the joins, so all 8000 requests are counted.
    EXPECT_EQ(missing.load(), 0);
}

} // namespace
