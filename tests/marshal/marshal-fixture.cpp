// The engine start-up of the marshalling tests, the fixture's images and internal calls, and the
// readings the tests make of the engine's state.
#include "marshal-fixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "icall/registry/icall.h"
#include "marshal/core/marshal-init.h"
#include "marshal/core/marshal-services.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-free.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-signature.h"
#include "support/host-start.h"
#include "vm/objects/object.h"
#include "vm/threads/threads.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

constexpr char FIXTURE[] = MARSHAL_FIXTURE_DIR "/MarshalFix.dll";
constexpr char NO_RUNTIME_FIXTURE[] = MARSHAL_FIXTURE_DIR "/MarshalNoRuntime.dll";

class MarshalEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The engine's threads run from start-up on: death tests run their child afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        test_host_start::start_engine_as_host(MARSHAL_FIXTURE_DIR, FIXTURE);
        test_host_start::enter_managed_thread();
    }
};

const ::testing::Environment *const marshal_engine_environment =
    ::testing::AddGlobalTestEnvironment(new MarshalEngineEnvironment);

std::mutex freed_signatures_lock;
std::set<VornMethodSignature *> freed_signature_set;
std::atomic<int> pending_taken{0};

// The marshalling layer's wrappers hook, counted: it runs once for each dynamic method freed.
void count_and_drop_wrappers(VornMethod *method)
{
    {
        std::lock_guard<std::mutex> hold(freed_signatures_lock);
        freed_signature_set.insert(method->signature);
    }
    marshal_fixture::freed_dynamic_methods()++;
    vorn_marshal_free_dynamic_wrappers(method);
}

// The address the fixture's internal calls are bound to: the tests build their wrappers and never
// run them.
char bound_function;

// Binds the internal calls of the fixture's classes by name, with the flag word their name
// prefix asks for: "Handles" use handles, "Foreign" run GC-safe, "NoExc" raise no exception;
// "Missing" ones stay unbound.
void register_fixture_internal_calls(VornImage *fixture)
{
    for (const char *class_name : {"Calls", "Imported", "Accessors"}) {
        VornClass *klass = vorn_class_from_name(fixture, "Tests", class_name);
        if (!klass)
            continue;
        void *iter = nullptr;
        while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
            if (!(method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL))
                continue;
            std::string name = method->name;
            if (name.rfind("Missing", 0) == 0)
                continue;
            uint32_t flags = 0;
            if (name.rfind("Handles", 0) == 0)
                flags |= VORN_ICALL_FLAGS_USES_HANDLES;
            if (name.rfind("Foreign", 0) == 0)
                flags |= VORN_ICALL_FLAGS_FOREIGN;
            if (name.rfind("NoExc", 0) == 0)
                flags |= VORN_ICALL_FLAGS_NO_EXCEPTION;
            add_internal_call_with_flags((std::string("Tests.") + class_name + "::" + name).c_str(), &bound_function,
                                         flags);
        }
    }
}

} // namespace

namespace marshal_fixture {

std::string &last_pending_exception()
{
    static std::string name;
    return name;
}

int pending_exceptions()
{
    VornObject *exc = nullptr;
    if (vorn_thread_pending_exception() && vorn_thread_execute_interruption(&exc) && exc) {
        VornClass *klass = vorn_object_get_class(exc);
        last_pending_exception() = std::string(m_class_get_name_space(klass)) + "." + m_class_get_name(klass);
        pending_taken++;
    }
    return pending_taken.load();
}

std::atomic<int> &freed_dynamic_methods()
{
    static std::atomic<int> count{0};
    return count;
}

bool signature_was_freed(VornMethodSignature *sig)
{
    std::lock_guard<std::mutex> hold(freed_signatures_lock);
    return freed_signature_set.count(sig) != 0;
}

void forget_freed_signatures()
{
    std::lock_guard<std::mutex> hold(freed_signatures_lock);
    freed_signature_set.clear();
}

VornMethodSignature *heap_signature(VornMethodSignature *sig) { return vorn_metadata_signature_dup(sig); }

const Images &images()
{
    static Images im = [] {
        Images r{};
        r.corlib = vorn_defaults.corlib;
        r.fixture = test_host_start::open_assembly_image(FIXTURE);
        r.no_runtime_marshalling = test_host_start::open_assembly_image(NO_RUNTIME_FIXTURE);
        return r;
    }();
    return im;
}

const Images &start()
{
    static const Images &im = []() -> const Images & {
        const Images &loaded = images();
        if (loaded.fixture)
            register_fixture_internal_calls(loaded.fixture);
        vorn_method_free_install_wrappers_hook(count_and_drop_wrappers);
        return loaded;
    }();
    return im;
}

VornClass *fixture_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(images().fixture, name_space, name);
}

VornMethod *fixture_method(const char *class_name, const char *method_name)
{
    VornClass *klass = fixture_class("Tests", class_name);
    return klass ? vorn_class_get_method_from_name(klass, method_name, -1) : nullptr;
}

} // namespace marshal_fixture
