// Engine start-up of the collection tests; see sgen-collect-engine.h.
#include "sgen/collect/sgen-collect-engine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "icall/registry/icall.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "sgen/spaces/sgen-alloc.h"
#include "support/death-test-child.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

// Beyond start-up's records: the class names the handle and pinning statistics count by are keys
// of the collector's own tables, in memory the leak check does not read.
extern "C" const char *__lsan_default_suppressions()
{
    // Adjacent string literals join into one list, one pattern per line; LeakSanitizer drops a
    // leak when a frame of its allocation stack matches a pattern.
    return VORN_TEST_START_UP_LEAKS "leak:sgen_stats_class_name\n";
}

namespace sgen_collect {

static constexpr char FIXTURE[] = SGEN_COLLECT_FIXTURE_DIR "/SgenCollectFix.dll";

// Built on the first call, so it exists whenever a finalizer first runs. Code that touches ids
// directly must hold the record's mutex, as the functions below do.
FinalizedRecord &finalized()
{
    static FinalizedRecord record;
    return record;
}

std::vector<uint64_t> finalized_ids()
{
    // The returned copy is made before the guard is released, so a finalizer running meanwhile
    // cannot change it.
    std::lock_guard<std::mutex> guard(finalized().mutex);
    return finalized().ids;
}

void clear_finalized()
{
    std::lock_guard<std::mutex> guard(finalized().mutex);
    finalized().ids.clear();
}

// Test.Finalizable::Finalize and Test.Critical::Finalize.
static void record_finalize(VornObject *obj)
{
    std::lock_guard<std::mutex> guard(finalized().mutex);
    // Word 2 starts 16 bytes into the object. Both fixture classes share this recorder, so their
    // ids land in one list in the order the finalizers ran.
    finalized().ids.push_back(word((GCObject *)obj, 2));
}

namespace {

class CollectEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Read in each process: expect_child_passes sets the variable before the child re-runs the
        // binary. Unset and empty both select the default.
        const char *params = getenv(GC_PARAMS_VARIABLE);
        test_host_start::start_engine_as_host(SGEN_COLLECT_FIXTURE_DIR, FIXTURE,
                                              params && *params ? params : DEFAULT_GC_PARAMS);
        test_death_child::abort_quietly_in_death_test_child();
        vorn_dangerous_add_raw_internal_call("Test.Finalizable::Finalize",
                                             reinterpret_cast<const void *>(&record_finalize));
        vorn_dangerous_add_raw_internal_call("Test.Critical::Finalize", reinterpret_cast<const void *>(&record_finalize));
        test_host_start::enter_managed_thread();
    }
};

// Registered during static initialization, so SetUp runs inside RUN_ALL_TESTS before the first
// test. GoogleTest owns and deletes the environment.
const ::testing::Environment *const collect_engine_environment =
    ::testing::AddGlobalTestEnvironment(new CollectEngineEnvironment);

} // namespace

VornImage *fixture_image()
{
    static VornImage *image = test_host_start::open_assembly_image(FIXTURE);
    return image;
}

VornClass *fixture_class(const char *name_space, const char *name)
{
    VornImage *image = fixture_image();
    return image ? vorn_class_from_name(image, name_space, name) : nullptr;
}

GCVTable *vtable(const char *name_space, const char *name)
{
    VornClass *klass = fixture_class(name_space, name);
    // Aborting ends a death-test child by signal, which can't pass for the expected exit status 0.
    if (!klass) {
        fprintf(stderr, "fixture class %s.%s did not load\n", name_space, name);
        abort();
    }
    VornError error;
    error_init(&error);
    VornVtable *vt = vorn_class_vtable_checked(klass, &error);
    // The outcome is saved before the cleanup, after which the error must not be consulted.
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    if (!ok || !vt) {
        fprintf(stderr, "no vtable for %s.%s\n", name_space, name);
        abort();
    }
    return vt;
}

GCVTable *vtable(const char *name) { return vtable("Test", name); }

size_t instance_size(GCVTable *vt) { return (size_t)vorn_class_instance_size(vt->klass); }

// The size comes from the class alone, so this suits fixed-size instances, not arrays, whose size
// depends on their length.
GCObject *alloc(GCVTable *vt) { return sgen_alloc_obj(vt, instance_size(vt)); }

} // namespace sgen_collect
