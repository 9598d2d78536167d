// The instance-test helpers: answers, the cast-cache word they write, and errors made pending;
// and the release of COM-callable wrappers, of which no object has one.
#include <gtest/gtest.h>

#include <cstring>

#include "marshal-fixture.h"
#include "marshal/helpers/marshal-icalls.h"
#include "marshal/core/marshal-init.h"
#include "marshal/core/marshal-layouts.h"
#include "metadata/class/class-init.h"

namespace {

// Drives the instance-test helpers with hand-made objects, so that a test controls the class, the
// interface bitmap and the highest interface id they read. Only the needed words are written, at
// the engine's layout offsets: the object points to the vtable, and the vtable to the class and
// the bitmap. The tests then compare the returned object, the cache word and the fixture's
// pending-exception count. The pointers lead into the structure itself, so a copy would still
// refer to the first one's buffers.
struct FakeObject {
    alignas(8) unsigned char vtable[64];
    alignas(8) unsigned char object[VORN_LAYOUT_OBJECT_HEADER];
    // One bit per interface id, so ids 0 to 63 fit.
    uint8_t bitmap[8];

    FakeObject(VornClass *klass, uint32_t max_iid)
    {
        memset(vtable, 0, sizeof(vtable));
        memset(bitmap, 0, sizeof(bitmap));
        memcpy(vtable + VORN_LAYOUT_VTABLE_KLASS, &klass, sizeof(klass));
        uint8_t *bits = bitmap;
        memcpy(vtable + VORN_LAYOUT_VTABLE_INTERFACE_BITMAP, &bits, sizeof(bits));
        memcpy(vtable + VORN_LAYOUT_VTABLE_MAX_INTERFACE_ID, &max_iid, sizeof(max_iid));
        void *vt = vtable;
        memcpy(object + VORN_LAYOUT_OBJECT_VTABLE, &vt, sizeof(vt));
    }
    VornObject *obj() { return reinterpret_cast<VornObject *>(object); }
    // The value the cache word is built from; the vtable's 8-byte alignment keeps its lowest bit
    // zero.
    uintptr_t vtable_word() { return reinterpret_cast<uintptr_t>(vtable); }
};

// No object ever has a COM-callable wrapper: freeing one frees nothing, for any object.
TEST(MarshalIcalls, NoObjectHasACcwToFree)
{
    marshal_fixture::start();
    for (VornClass *klass : {marshal_fixture::fixture_class("Tests", "D3"), vorn_defaults.string_class,
                             vorn_defaults.object_class}) {
        FakeObject fake(klass, 0);
        EXPECT_FALSE(vorn_marshal_free_ccw(fake.obj())) << klass->name;
    }
}

TEST(MarshalIcalls, IsinstWithCacheAnswersAndFillsTheCache)
{
    marshal_fixture::start();
    VornClass *d3 = marshal_fixture::fixture_class("Tests", "D3");
    VornClass *d5 = marshal_fixture::fixture_class("Tests", "D5");
    struct Case {
        const char *what;
        VornClass *object_class, *test_class;
        bool instance;
    } cases[] = {
        {"same class", d3, d3, true},
        {"subclass", d5, d3, true},
        {"superclass", d3, d5, false},
        {"object", d3, vorn_defaults.object_class, true},
        {"unrelated", vorn_defaults.string_class, d3, false},
    };
    for (const Case &c : cases) {
        FakeObject fake(c.object_class, 0);
        uintptr_t cache = 0;
        VornObject *res = vorn_marshal_isinst_with_cache(fake.obj(), c.test_class, &cache);
        EXPECT_EQ(res, c.instance ? fake.obj() : nullptr) << c.what;
        // A positive answer caches the bare vtable address. A negative one sets the lowest bit as
        // well, so a vtable at 0x1000 is cached as 0x1001.
        EXPECT_EQ(cache, fake.vtable_word() | (c.instance ? 0 : 1)) << c.what;
        EXPECT_EQ(vorn_object_isinst_icall(fake.obj(), c.test_class), res) << c.what;
    }
    FakeObject fake(d3, 0);
    // A null class to test against gives null, not an error.
    EXPECT_EQ(vorn_object_isinst_icall(fake.obj(), nullptr), nullptr);
}

TEST(MarshalIcalls, InterfaceBitmapAndPendingErrors)
{
    marshal_fixture::start();
    VornClass *iface = marshal_fixture::fixture_class("Tests", "IPlain");
    // Initialised first because the interface id is read from the class on the next line.
    vorn_class_init_internal(iface);
    uint32_t id = iface->interface_id;
    // The fake bitmap has 64 bits; a larger id would make the write below run past it.
    ASSERT_LT(id, 64u);
    FakeObject with(vorn_defaults.object_class, id);
    // Byte id / 8, bit id % 8: id 13 sets bit 5 of byte 1.
    with.bitmap[id >> 3] |= static_cast<uint8_t>(1u << (id & 7));
    EXPECT_EQ(vorn_object_isinst_icall(with.obj(), iface), with.obj());
    // The highest id is now one below the interface's, so the interface lies out of range: for id
    // 13 the limit is 12. Id 0 has no lower limit, hence the check before the expectation.
    FakeObject below(vorn_defaults.object_class, id ? id - 1 : 0);
    if (id) {
        EXPECT_EQ(vorn_object_isinst_icall(below.obj(), iface), nullptr);
    }

    VornClass *sync_struct = marshal_fixture::fixture_class("Tests", "SyncStruct");
    vorn_class_set_type_load_failure(sync_struct, "%s", "broken");
    int before = marshal_fixture::pending_exceptions();
    // An arbitrary mark: a test that ends in an error must leave the cache word as it found it.
    uintptr_t cache = 0x55;
    EXPECT_EQ(vorn_marshal_isinst_with_cache(with.obj(), sync_struct, &cache), nullptr);
    EXPECT_EQ(cache, 0x55u);
    EXPECT_EQ(marshal_fixture::pending_exceptions(), before + 1);
}

} // namespace

namespace {

TEST(MarshalIcalls, AsyncDelegateHelpersRaisePlatformNotSupported)
{
    marshal_fixture::start();
    for (auto helper : {vorn_delegate_begin_invoke, vorn_delegate_end_invoke}) {
        int before = marshal_fixture::pending_exceptions();
        EXPECT_EQ(helper(nullptr, nullptr), nullptr);
        // This reading must come before the name is checked, because taking the pending exception
        // is what updates last_pending_exception.
        EXPECT_EQ(marshal_fixture::pending_exceptions(), before + 1);
        EXPECT_EQ(marshal_fixture::last_pending_exception(), "System.PlatformNotSupportedException");
    }
}

} // namespace
