// What mini_init leaves, on the whole engine started as the host starts it: the root domain and a
// running collector, the installed runtime callbacks checked slot by slot, VORN_DEBUG and
// VORN_PROFILE read on the way, the main thread left GC-safe. Start-up is single-shot, so the
// whole run happens once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/optimization-flags.h"
#include "host/startup.h"
#include "engine/trampolines/trampolines.h"
#include "engine/init/init-start.h"
#include "interp/core/interp-services.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads.h"
#include "vm/domain/components.h"
#include "vm/tables/gc-services.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/object-layout.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "utils/diagnostics/vorn-error-services.h"

namespace {

class StartupOrder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        domain = init_start::start_once("/some/dir/startup-test-domain");
    }
    static VornDomain *domain;
};
VornDomain *StartupOrder::domain;

// The root domain is published and the collector start-up brought up runs: a collection of the
// young generation happens when asked for (from a GC-unsafe region, as managed code asks).
TEST_F(StartupOrder, TheDomainIsPublishedAndTheCollectorRuns)
{
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain, vorn_get_root_domain());
    EXPECT_STREQ(domain->friendly_name, "startup-test-domain");
    ASSERT_NE(domain->empty_string, nullptr);
    int before = vorn_gc_collection_count(0);
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_gc_collect(0);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    EXPECT_GT(vorn_gc_collection_count(0), before);
    EXPECT_EQ(domain->empty_string->length, 0);
}

TEST_F(StartupOrder, GenericSharingIsOnOverReferenceTypesOnly)
{
    EXPECT_TRUE(vorn_class_generic_sharing_enabled(nullptr));
    EXPECT_FALSE(vorn_partial_sharing_enabled());
}

TEST_F(StartupOrder, EnvironmentIsReadOnTheWay)
{
    EXPECT_EQ(mini_debug_options.casts, 1);
    EXPECT_EQ(mini_debug_options.weak_memory_model, 1);
    EXPECT_EQ(default_opt, VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_CMOV | VORN_OPT_FCMOV);
    ASSERT_NE(profile_options, nullptr);
    ASSERT_EQ(profile_options->len, 1u);
    EXPECT_STREQ(static_cast<const char *>(g_ptr_array_index(profile_options, 0)), "log:calls");
    EXPECT_EQ(init_start::profiler_descriptions(), std::vector<std::string>{"log:calls"});
}

TEST_F(StartupOrder, ComponentsAreTheStubs)
{
    ASSERT_NE(vorn_component_debugger(), nullptr);
    EXPECT_FALSE(vorn_component_debugger()->component.available());
    EXPECT_FALSE(vorn_component_event_pipe()->component.available());
    EXPECT_FALSE(vorn_component_hot_reload()->component.available());
    EXPECT_FALSE(vorn_component_diagnostics_server()->component.available());
}

TEST_F(StartupOrder, RuntimeCallbacksStartUpFillsItself)
{
    const VornRuntimeCallbacks cb = *vorn_get_runtime_callbacks();
    int marker;
    EXPECT_EQ(cb.create_ftnptr(&marker), &marker);
    EXPECT_EQ(cb.get_addr_from_ftnptr(&marker), &marker);
    char *info = cb.get_runtime_build_info();
    EXPECT_EQ(std::string(info), std::string("4.0.30319 (") + cb.get_runtime_build_version() + ")");
    free(info);
    EXPECT_FALSE(cb.is_interpreter_enabled());
    EXPECT_EQ(cb.debug_log_is_enabled, vorn_component_debugger()->debug_log_is_enabled);
    EXPECT_EQ(cb.debug_log, vorn_component_debugger()->debug_log);
    EXPECT_EQ(cb.unused_slot_15, nullptr);
    EXPECT_NE(cb.init_class, nullptr);
    EXPECT_NE(cb.set_type_load_failure, nullptr);
    for (size_t slot = 0; slot < VORN_RUNTIME_CALLBACK_SLOTS; slot++) {
        void *value = reinterpret_cast<void *const *>(&cb)[slot];
        EXPECT_EQ(value == nullptr, slot == 15) << "slot " << slot;
    }
    // The IMT slot index 5 is the vtable trampoline of slot index -14.
    void *imt_tramp = cb.get_imt_trampoline(nullptr, 5);
    EXPECT_NE(imt_tramp, nullptr);
    EXPECT_EQ(imt_tramp, mini_get_vtable_trampoline(nullptr, -14));
    // Start-up ran managed code (the application context's set-up), so the JIT has counted it.
    int64_t methods, il, native, time;
    cb.get_jit_stats(&methods, &il, &native, &time);
    EXPECT_GT(methods, 0);
    EXPECT_GT(il, 0);
    EXPECT_GT(native, 0);
    EXPECT_GE(time, 0);
}

// An IMT slot counts as filled once it no longer holds the vtable trampoline of its slot index;
// in llvm-only mode no slot ever counts as filled.
TEST_F(StartupOrder, ImtEntryIsInitedOnceItsTrampolineIsReplaced)
{
    const VornRuntimeCallbacks cb = *vorn_get_runtime_callbacks();
    constexpr int imt_slot = 5;
    void *words[VORN_IMT_SIZE + 1] = {};
    auto *vtable = reinterpret_cast<VornVtable *>(&words[VORN_IMT_SIZE]);
    void *trampoline = mini_get_vtable_trampoline(vtable, imt_slot - VORN_IMT_SIZE);
    int other_code;
    struct Case {
        void *slot_value;
        bool llvm_only;
        bool inited;
    };
    const Case cases[] = {
        {trampoline, false, false},
        {&other_code, false, true},
        {nullptr, false, true},
        {trampoline, true, false},
        {&other_code, true, false},
    };
    for (const Case &c : cases) {
        words[imt_slot] = c.slot_value;
        vorn_llvm_only = c.llvm_only;
        EXPECT_EQ(cb.imt_entry_inited(vtable, imt_slot), c.inited)
            << "slot value " << c.slot_value << " llvm-only " << c.llvm_only;
        vorn_llvm_only = false;
    }
}

VornClass *corlib_class(const char *name_space, const char *name)
{
    VornClass *klass = vorn_class_try_load_from_name(vorn_get_corlib(), name_space, name);
    EXPECT_NE(klass, nullptr) << name_space << "." << name;
    return klass;
}

VornClass *instance_over(VornClass *definition, VornClass *argument)
{
    VornType *type = m_class_get_byval_arg(argument);
    VornGenericContext context {};
    context.class_inst = vorn_metadata_get_generic_inst(1, &type);
    VornError error;
    error_init(&error);
    VornClass *instance = vorn_class_inflate_generic_class_checked(definition, &context, &error);
    EXPECT_TRUE(is_ok(&error));
    return instance;
}

// The class initialisation hook marks the core library's vector types as SIMD types: three
// numerics types by name, and the one-parameter vector types over a primitive other than
// Boolean and Char.
TEST_F(StartupOrder, CoreVectorTypesAreMarkedSimd)
{
    struct Case {
        const char *name_space;
        const char *name;
        const char *argument; // a System type, or null for a non-generic class
        bool simd;
    };
    const Case cases[] = {
        {"System.Numerics", "Vector4", nullptr, true},
        {"System.Numerics", "Quaternion", nullptr, true},
        {"System.Numerics", "Plane", nullptr, true},
        {"System.Numerics", "Vector2", nullptr, false},
        {"System.Runtime.Intrinsics", "Vector128`1", "Int32", true},
        {"System.Runtime.Intrinsics", "Vector128`1", "Double", true},
        {"System.Runtime.Intrinsics", "Vector64`1", "Byte", true},
        {"System.Numerics", "Vector`1", "Int64", true},
        {"System.Runtime.Intrinsics", "Vector128`1", "Boolean", false},
        {"System.Runtime.Intrinsics", "Vector128`1", "Char", false},
        {"System.Runtime.Intrinsics", "Vector128`1", "Object", false},
    };
    for (const Case &c : cases) {
        VornClass *klass = corlib_class(c.name_space, c.name);
        ASSERT_NE(klass, nullptr);
        if (c.argument) {
            VornClass *argument = corlib_class("System", c.argument);
            ASSERT_NE(argument, nullptr);
            klass = instance_over(klass, argument);
        }
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(klass->simd_type, c.simd) << c.name_space << "." << c.name << " " << (c.argument ? c.argument : "");
    }
}

// The interpreter is off, so start-up leaves the stub table installed and the collector's
// callback table holds the provenance query alone.
TEST_F(StartupOrder, InstallsTheStubInterpreterTableAndTheJitGcHooks)
{
    EXPECT_EQ(mini_get_interp_callbacks(), &vorn_interp_stub_callbacks);
    const VornGCCallbacks *gc = vorn_gc_get_gc_callbacks();
    ASSERT_NE(gc->get_provenance_func, nullptr);
    EXPECT_EQ(gc->get_provenance_func(), nullptr) << "no managed frame is on this stack";
    for (size_t slot = 0; slot < sizeof(VornGCCallbacks) / sizeof(void *); slot++) {
        void *value = reinterpret_cast<void *const *>(gc)[slot];
        EXPECT_EQ(value != nullptr, slot == 4) << "slot " << slot;
    }
}

TEST_F(StartupOrder, MainThreadIsLeftGcSafe)
{
    VornThreadInfo *info = vorn_thread_info_current();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(vorn_thread_info_current_state(info), STATE_BLOCKING);
}

}  // namespace
