// Freeing methods: null and non-dynamic methods stay, a dynamic method gives up its wrappers
// (once), its image properties and everything it owns (the sanitizer build checks that each part
// is freed exactly once), and an installed profiler sees the event and keeps the method.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "image-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image-storage.h"
#include "metadata/class/method-free.h"
#include "metadata/il/method-header.h"

using namespace pe_builder;
using namespace image_test;

namespace {

// The hooks are plain functions with no access to the fixture, so they record into these
// function-level lists, which SetUp empties for every test.
std::vector<VornMethod *> &profiled()
{
    static std::vector<VornMethod *> methods;
    return methods;
}
std::vector<VornMethod *> &dropped()
{
    static std::vector<VornMethod *> methods;
    return methods;
}
void record_profiled(VornMethod *method) { profiled().push_back(method); }
// Only the address is kept. The method is freed after the hook has run, so tests may compare the
// pointer but not follow it.
void record_dropped(VornMethod *method) { dropped().push_back(method); }

// The key under which the tests store and look up their one image property.
constexpr uint32_t kProperty = 9;

class MethodFree : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepare();
        image.reset(open_bytes(minimal_image()));
        ASSERT_NE(image, nullptr);
        // Zeroed except for the image, which ties the method to the property table that the tests
        // inspect.
        klass = static_cast<VornClass *>(vorneg_malloc0(sizeof(VornClass)));
        klass->image = image.get();
        profiled().clear();
        dropped().clear();
        vorn_method_free_install_wrappers_hook(record_dropped);
    }
    void TearDown() override
    {
        // The hooks outlive the fixture, so both are reset here or the next test would still
        // report to them.
        vorn_method_free_install_profiler_hook(nullptr);
        vorn_method_free_install_wrappers_hook(nullptr);
        vorneg_g_free(klass);
    }
    // A dynamic method as its builder leaves it: every part on the heap, one image property.
    VornMethod *dynamic_method(int locals, int clauses)
    {
        // The method is a member of the larger wrapper block, which also holds the header and the
        // data array.
        auto *wrapper = static_cast<VornMethodWrapper *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
        VornMethod *method = &wrapper->method;
        method->klass = klass;
        method->dynamic = 1;
        method->name = vorneg_strdup("dyn");
        method->signature = static_cast<VornMethodSignature *>(vorneg_malloc0(sizeof(VornMethodSignature)));
        // The local types are stored behind the header in the same block, so its size grows by one
        // pointer for each local.
        auto *header = static_cast<VornMethodHeader *>(
            vorneg_malloc0(sizeof(VornMethodHeader) + static_cast<size_t>(locals) * sizeof(VornType *)));
        header->code = static_cast<unsigned char *>(vorneg_malloc0(4));
        header->num_locals = static_cast<uint16_t>(locals);
        for (int i = 0; i < locals; i++)
            header->locals[i] = static_cast<VornType *>(vorneg_malloc0(sizeof(VornType)));
        header->num_clauses = static_cast<uint16_t>(clauses);
        // Without clauses the pointer stays null, which covers freeing a header that has no clause
        // array.
        if (clauses)
            header->clauses =
                static_cast<VornExceptionClause *>(vorneg_malloc0(static_cast<size_t>(clauses) * sizeof(VornExceptionClause)));
        wrapper->header = header;
        wrapper->method_data = static_cast<void **>(vorneg_malloc0(2 * sizeof(void *)));
        // The method is its own property value, so a later lookup can be compared with the method
        // itself.
        vorn_image_property_insert(image.get(), method, kProperty, method);
        return method;
    }
    ImagePtr image;
    VornClass *klass = nullptr;
};

TEST_F(MethodFree, NullIsIgnored)
{
    // With the profiler hook installed the test also shows that null raises no event.
    vorn_method_free_install_profiler_hook(record_profiled);
    vorn_free_method(nullptr);
    EXPECT_TRUE(profiled().empty());
    EXPECT_TRUE(dropped().empty());
}

TEST_F(MethodFree, AMethodOfAnImageStays)
{
    // The wrapper is on the stack and its name is a literal, so an attempt to free either would be
    // an invalid free. The dynamic flag stays 0.
    VornMethodWrapper wrapper{};
    wrapper.method.klass = klass;
    wrapper.method.name = "kept";
    int property_value = 0;
    vorn_image_property_insert(image.get(), &wrapper.method, kProperty, &property_value);
    vorn_free_method(&wrapper.method);
    EXPECT_TRUE(dropped().empty()) << "only dynamic methods have wrappers to drop";
    EXPECT_EQ(vorn_image_property_lookup(image.get(), &wrapper.method, kProperty), &property_value);
    EXPECT_STREQ(wrapper.method.name, "kept");
    // The key is the address of a local variable, so the property must go before that variable
    // does.
    vorn_image_property_remove(image.get(), &wrapper.method);
}

TEST_F(MethodFree, ADynamicMethodGivesUpWrappersPropertiesAndParts)
{
    struct Case {
        // No parts, a single local, and several of both, so that the per-local loop and the clause
        // array are each run empty and filled.
        int locals, clauses;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}};
    for (const Case &c : cases) {
        dropped().clear();
        VornMethod *method = dynamic_method(c.locals, c.clauses);
        vorn_free_method(method);
        ASSERT_EQ(dropped().size(), 1u) << c.locals << "/" << c.clauses;
        // The method is already freed here; its address serves only as a value to compare and as
        // the lookup key.
        EXPECT_EQ(dropped()[0], method);
        EXPECT_EQ(vorn_image_property_lookup(image.get(), method, kProperty), nullptr);
    }
}

TEST_F(MethodFree, AnInstalledProfilerSeesTheEventAndKeepsTheMethod)
{
    vorn_method_free_install_profiler_hook(record_profiled);
    VornMethod *method = dynamic_method(2, 1);
    // A second method that is not dynamic shows that the event is raised for it too, not just for
    // methods that would be freed.
    VornMethodWrapper plain{};
    plain.method.klass = klass;
    vorn_free_method(method);
    vorn_free_method(&plain.method);
    ASSERT_EQ(profiled().size(), 2u);
    EXPECT_EQ(profiled()[0], method);
    EXPECT_EQ(profiled()[1], &plain.method);
    EXPECT_TRUE(dropped().empty());
    EXPECT_EQ(vorn_image_property_lookup(image.get(), method, kProperty), method) << "the method is kept whole";
    EXPECT_STREQ(method->name, "dyn");
    // With the hook gone the same method can be freed for real. This ends the test without a leak
    // and shows that the earlier call left every part intact.
    vorn_method_free_install_profiler_hook(nullptr);
    vorn_free_method(method);
    EXPECT_EQ(dropped().size(), 1u);
}

} // namespace
