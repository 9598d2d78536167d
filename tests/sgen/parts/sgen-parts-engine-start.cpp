// Engine start-up of the collector's part tests; see sgen-parts-engine.h.
#include "sgen/parts/sgen-parts-engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sched.h>
#include <mutex>
#include <vector>

#include "icall/registry/icall.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "support/death-test-child.h"
#include "vm/objects/object.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

// The engine keeps its process-wide records (the threads start-up attached, their objects) until
// the process ends, as a runtime does: the leak check leaves start-up's allocations out. The native
// records of a thread the runtime started belong to its managed thread object, which only the
// collector's heap (not read by the leak check) holds until a collection finalizes it.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS
           "leak:vorn_thread_init_object\nleak:start_wrapper\n";
}

namespace sgen_parts {

namespace {

constexpr char FIXTURE[] = SGEN_PARTS_FIXTURE_DIR "/SgenPartsFix.dll";

SweepSwitches switches_at_start;

std::mutex finalized_mutex;
std::vector<int64_t> finalized;

std::atomic<bool> finalizers_held{false};
std::atomic<bool> finalizer_waiting{false};

void record_finalize(VornObject *obj)
{
    if (finalizers_held) {
        finalizer_waiting = true;
        test_host_start::in_gc_safe([] {
            while (finalizers_held)
                sched_yield();
        });
        finalizer_waiting = false;
    }
    std::lock_guard<std::mutex> guard(finalized_mutex);
    finalized.push_back(((int64_t *)obj)[2]);
}

class PartsEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        test_host_start::start_engine_as_host(SGEN_PARTS_FIXTURE_DIR, FIXTURE);
        test_death_child::abort_quietly_in_death_test_child();
        test_host_start::enter_managed_thread();
        switches_at_start = {lazy_sweep, concurrent_sweep};
        for (const char *name : {"Parts.Finalizable::Finalize", "NS.A::Finalize", "NS.B::Finalize", "NS.C::Finalize",
                                 "Bare::Finalize"})
            vorn_dangerous_add_raw_internal_call(name, reinterpret_cast<const void *>(&record_finalize));
    }
};

const ::testing::Environment *const parts_engine_environment =
    ::testing::AddGlobalTestEnvironment(new PartsEngineEnvironment);

} // namespace

SweepSwitches sweep_switches_at_start() { return switches_at_start; }

VornImage *fixture_image()
{
    static VornImage *image = test_host_start::open_assembly_image(FIXTURE);
    return image;
}

VornClass *fixture_class(const char *name_space, const char *name)
{
    VornImage *image = fixture_image();
    if (!image)
        return nullptr;
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(image, name_space, name, &error);
    vorn_error_cleanup(&error);
    if (klass)
        vorn_class_setup_fields(klass);
    return klass;
}

void *test_block(size_t size, size_t align)
{
    // Never destroyed: the blocks stay reachable until the process ends.
    static std::mutex *mutex = new std::mutex;
    static std::vector<void *> *blocks = new std::vector<void *>;
    void *p = nullptr;
    if (posix_memalign(&p, align < sizeof(void *) ? sizeof(void *) : align, size ? size : 1) != 0)
        abort();
    memset(p, 0, size);
    std::lock_guard<std::mutex> guard(*mutex);
    blocks->push_back(p);
    return p;
}

GCObject *new_fixture_object(const char *name_space, const char *name, int64_t id)
{
    VornClass *klass = fixture_class(name_space, name);
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(klass, &error);
    vorn_error_cleanup(&error);
    if (obj)
        ((int64_t *)obj)[2] = id;
    return (GCObject *)obj;
}

std::vector<int64_t> finalized_ids()
{
    std::lock_guard<std::mutex> guard(finalized_mutex);
    return finalized;
}

void clear_finalized()
{
    std::lock_guard<std::mutex> guard(finalized_mutex);
    finalized.clear();
}

void hold_finalizers(bool hold) { finalizers_held = hold; }
bool a_finalizer_is_held() { return finalizer_waiting; }

void wait_for_pending_finalizers() { ves_icall_System_GC_WaitForPendingFinalizers(); }

} // namespace sgen_parts
