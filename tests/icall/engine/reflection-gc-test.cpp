// Reflection objects under the real collector (engine-test.h: a 256 KiB nursery): method objects,
// which the per-class cache holds by raw pointer, and type objects, which code embeds, are made between short-lived allocations and must come out of
// nursery and major collections at the same address, still well formed, and still be the answer;
// threads racing for first objects while another thread forces collections all get one object
// per method, the one the class's slot holds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine-test.h"
#include "support/polling-wait.h"
#include "reflection/reflection-method-cache.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/string.h"

namespace {

using namespace icall_engine_test;

// Short-lived strings, enough to fill the nursery a few times over.
void churn(int strings)
{
    for (int i = 0; i < strings; i++) {
        VornHandleFrame frame;
        VornError error;
        vorn_string_new_len_checked("a string that dies young", 24, &error);
        vorn_error_cleanup(&error);
    }
}

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(vorn_defaults.corlib, name_space, name);
}

struct Reflected {
    VornMethod *method;
    VornClass *klass;
    VornObject *object;
};

// The object of method through its own class, made amid garbage.
VornObject *method_object(VornMethod *method)
{
    VornHandleFrame frame;
    churn(8);
    return vorn_method_get_object(method, method->klass);
}

// The object is still the method's, of a method-info class, reflected through the class's type
// object, and the cache, the table and the public form all still answer it.
void expect_intact(const Reflected &r, VornObject *type_object)
{
    auto *obj = reinterpret_cast<VornReflectionMethod *>(r.object);
    ASSERT_NE(obj->object.vtable, nullptr) << r.method->name;
    EXPECT_TRUE(vorn_class_is_reflection_method_or_constructor(obj->object.vtable->klass)) << r.method->name;
    EXPECT_EQ(obj->method, r.method) << r.method->name;
    EXPECT_EQ(obj->reftype, type_object) << r.method->name;
    EXPECT_EQ(vorn_method_object_cache_get(r.method, r.klass), r.object) << r.method->name;
    EXPECT_EQ(vorn_method_get_object(r.method, r.klass), r.object) << r.method->name;
    VornHandleFrame frame;
    VornError error;
    VornObject **handle = vorn_method_get_object_handle(r.method, r.klass, &error);
    ASSERT_NE(handle, nullptr) << r.method->name;
    EXPECT_EQ(*handle, r.object) << r.method->name;
}

TEST(ReflectionUnderCollection, MethodAndTypeObjectsKeepTheirAddressAndContents)
{
    ASSERT_TRUE(engine_started());
    std::vector<Reflected> reflected;
    std::vector<std::pair<VornClass *, VornObject *>> types;
    for (const char *name : {"String", "Math", "Array", "Environment"}) {
        VornClass *klass = corlib_class("System", name);
        ASSERT_NE(klass, nullptr) << name;
        types.emplace_back(klass, vorn_type_get_object(m_class_get_byval_arg(klass)));
        void *iter = nullptr;
        const size_t limit = 64 * types.size();
        for (VornMethod *method; reflected.size() < limit && (method = vorn_class_get_methods(klass, &iter));)
            reflected.push_back({method, klass, method_object(method)});
    }
    for (const Reflected &r : reflected) {
        ASSERT_NE(r.object, nullptr) << r.method->name;
        EXPECT_FALSE(sgen_ptr_in_nursery(r.object)) << r.method->name << ": allocated where objects move";
    }
    const int nursery_before = vorn_gc_collection_count(0);
    const int major_before = vorn_gc_collection_count(1);
    for (int round = 0; round < 3; round++) {
        churn(40000);
        vorn_gc_collect(0);
        vorn_gc_collect(1);
    }
    EXPECT_GE(vorn_gc_collection_count(0) - nursery_before, 3);
    EXPECT_GE(vorn_gc_collection_count(1) - major_before, 3);
    for (const auto &[klass, type_object] : types)
        EXPECT_EQ(vorn_type_get_object(m_class_get_byval_arg(klass)), type_object) << klass->name;
    for (const Reflected &r : reflected) {
        VornObject *type_object = nullptr;
        for (const auto &[klass, object] : types)
            type_object = klass == r.klass ? object : type_object;
        expect_intact(r, type_object);
    }
}

// Workers enter managed code as foreign threads do (and detach as ending threads do); a collector
// thread forces collections until the workers are done. Every worker races for each of the first
// 160 methods of System.Object, Int32, Int64 and Char.
TEST(ReflectionUnderCollection, RacingThreadsGetOneObjectPerMethodWhileCollectionsRun)
{
    ASSERT_TRUE(engine_started());
    constexpr int kWorkers = 6;
    std::vector<VornMethod *> methods;
    for (const char *name : {"Object", "Int32", "Int64", "Char"}) {
        VornClass *klass = corlib_class("System", name);
        ASSERT_NE(klass, nullptr) << name;
        void *iter = nullptr;
        for (VornMethod *method; methods.size() < 160 && (method = vorn_class_get_methods(klass, &iter));)
            methods.push_back(method);
    }
    std::vector<std::vector<VornObject *>> seen(kWorkers, std::vector<VornObject *>(methods.size()));
    std::atomic<int> done{0}, started{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; w++)
        threads.emplace_back([&, w] {
            in_foreign_thread([&] {
                test_wait::arrive_and_wait_polling(started, kWorkers);
                for (size_t i = 0; i < methods.size(); i++)
                    seen[w][i] = method_object(methods[i]);
            });
            done++;
        });
    threads.emplace_back([&] {
        in_foreign_thread([&] {
            for (int collections = 0; done.load() < kWorkers || collections < 2; collections++) {
                churn(2000);
                vorn_gc_collect(collections % 2);
            }
        });
    });
    in_gc_safe([&] {
        for (std::thread &thread : threads)
            thread.join();
    });
    for (size_t i = 0; i < methods.size(); i++) {
        ASSERT_NE(seen[0][i], nullptr) << methods[i]->name;
        for (int w = 1; w < kWorkers; w++)
            EXPECT_EQ(seen[w][i], seen[0][i]) << methods[i]->name << " worker " << w;
        Reflected r{methods[i], methods[i]->klass, seen[0][i]};
        expect_intact(r, vorn_type_get_object(m_class_get_byval_arg(methods[i]->klass)));
    }
}

} // namespace
