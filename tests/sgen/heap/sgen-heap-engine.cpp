// The heap tests' engine, fresh processes, classes and trace recording; see sgen-heap-engine.h.
#include "sgen/heap/sgen-heap-engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "eglib/gmem.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "sgen/jit/sgen-jit-engine.h"
#include "sgen/jit/sgen-runtime-classes.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "support/child-process.h"
#include "support/death-test-child.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

// Gives the heap tests one engine per process, the classes they allocate and memory of their own.
// A test that needs a separate engine calls fresh_process, which runs this binary again on that
// test alone and marks the child through environment variables; there the same call returns true
// and the test body runs. The global environment reads the variables before the first test,
// because the engine takes its options only at its start. The allocation helpers rely on the
// vtables that classes() caches during that set-up.
extern char **environ;

namespace sgen_heap {

// The variables that make a process of this binary the fresh process of one test.
constexpr char FRESH_TEST_VAR[] = "SGEN_HEAP_FRESH_TEST";
// Carries the collector options to the child's SetUp, which passes them to the engine start as an
// argument.
constexpr char FRESH_PARAMS_VAR[] = "SGEN_HEAP_FRESH_GC_PARAMS";
// A fresh process that has not ended by then is killed.
constexpr int FRESH_PROCESS_SECONDS = 240;

static std::string current_test_name()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no TestInfo and the name is empty. The "Suite.Name" form is
    // also what --gtest_filter accepts.
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

bool in_fresh_process()
{
    const char *name = getenv(FRESH_TEST_VAR);
    return name && current_test_name() == name;
}

// Starts this binary on the one test with the environment of a fresh process.
static child::End run_fresh(const std::string &test, const char *gc_params, const char *gc_debug)
{
    // Inherited copies of the four variables are dropped first: a duplicate could hide the new
    // value, and a null gc_debug has to leave VORN_GC_DEBUG unset.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        if (key != FRESH_TEST_VAR && key != FRESH_PARAMS_VAR && key != "VORN_GC_DEBUG" && key != "VORN_GC_PARAMS")
            env.push_back(entry);
    }
    env.push_back(std::string(FRESH_TEST_VAR) + "=" + test);
    env.push_back(std::string(FRESH_PARAMS_VAR) + "=" + gc_params);
    if (gc_debug)
        env.push_back(std::string("VORN_GC_DEBUG=") + gc_debug);
    std::string filter = "--gtest_filter=" + test;
    std::vector<char *> envp;
    // The pointers refer to the strings' own buffers, so env must not change from here until
    // execve has copied them.
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char *argv[] = {exe, filter.data(), nullptr};
    return child::run(
        [&] {
            // execve returns only on failure, so 127 is reached only when the binary could not be
            // started.
            execve(exe, argv, envp.data());
            return 127;
        },
        FRESH_PROCESS_SECONDS);
}

bool fresh_process(const char *gc_params, const char *gc_debug)
{
    if (in_fresh_process())
        return true;
    std::string test = current_test_name();
    child::End end = run_fresh(test, gc_params, gc_debug);
    const std::string &output = end.output;
    int status = child::exit_code(end);
    // A test that skipped itself there is skipped here too.
    if (status == 0 && output.find("[  SKIPPED ] 1 test,") != std::string::npos) {
        // GTEST_SKIP contains a return without a value, which this bool function cannot use
        // directly; the lambda confines it.
        [&] { GTEST_SKIP() << "the fresh process skipped it:\n" << output; }();
        return false;
    }
    EXPECT_EQ(status, 0) << "the fresh process of " << test << " (VORN_GC_PARAMS=" << gc_params
                         << (gc_debug ? std::string(", VORN_GC_DEBUG=") + gc_debug : std::string()) << "):\n"
                         << output;
    // A passing fresh process ran exactly this test.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    // False after success as well as failure, so that SGEN_HEAP_FRESH_PROCESS leaves the test body
    // in the parent.
    return false;
}

// Starts the engine before the first test, with the options of a fresh process when this is
// one; the test thread then stays GC-unsafe, as managed code runs.
class HeapEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Only the variable's presence is checked, since no test is current yet and
        // in_fresh_process() would return false here.
        const char *params = getenv(FRESH_TEST_VAR) ? getenv(FRESH_PARAMS_VAR) : nullptr;
        // The first call fixes the options for the whole process: fixture_image keeps its image in
        // a static, so later calls ignore their argument.
        VornImage *image = sgen_jit::fixture_image(params ? params : HEAP_GC_PARAMS);
        ASSERT_NE(image, nullptr) << "the fixture did not load";
        test_death_child::abort_quietly_in_death_test_child();
        test_host_start::enter_managed_thread();
        // The classes' vtables are made now: making them allocates, which tests that count
        // their own allocations must not see.
        const HeapClasses &c = classes();
        ASSERT_TRUE(c.object && c.bytes && c.objects && c.ints2 && c.string && c.pair_array && c.pair && c.plain_pair && c.wide &&
                    c.triple_array);
        for (auto &row : c.plain)
            for (GCVTable *vt : row)
                ASSERT_NE(vt, nullptr);
    }
};

// Initialised before main, so the registration precedes RUN_ALL_TESTS; googletest owns the object
// and deletes it.
const ::testing::Environment *const heap_engine_environment =
    ::testing::AddGlobalTestEnvironment(new HeapEngineEnvironment);

using sgen_engine::vtable_of;

const HeapClasses &classes()
{
    static const HeapClasses made = [] {
        // Value-initialised, so whatever is not found stays null and fails the assertions in
        // SetUp.
        HeapClasses c{};
        const sgen_test::ShadowClasses &shadow = sgen_jit::runtime_shadow_classes();
        for (int r = 0; r < 4; ++r)
            for (int p = 0; p < 4; ++p)
                c.plain[r][p] = shadow.plain[r][p];
        c.objects = shadow.ref_array;
        c.pair_array = shadow.struct_array;
        c.string = shadow.string;
        c.object = vtable_of(vorn_defaults.object_class);
        c.bytes = vtable_of(vorn_class_create_array(vorn_defaults.byte_class, 1));
        c.ints2 = vtable_of(vorn_class_create_array(vorn_defaults.int32_class, 2));
        c.pair = vorn_class_from_name(sgen_jit::fixture_image(), "", "ShadowPair");
        if (!vtable_of(c.pair))
            c.pair = nullptr;
        VornImage *heap_fixture = test_host_start::open_assembly_image(SGEN_HEAP_FIXTURE);
        if (heap_fixture) {
            c.plain_pair = vorn_class_from_name(heap_fixture, "", "PlainPair");
            // A value type's layout and reference descriptor are ready once its vtable is.
            if (!vtable_of(c.plain_pair))
                c.plain_pair = nullptr;
            c.wide = vtable_of(vorn_class_from_name(heap_fixture, "", "Wide"));
            VornClass *triple = vorn_class_from_name(heap_fixture, "", "Triple");
            c.triple_array = triple ? vtable_of(vorn_class_create_array(triple, 1)) : nullptr;
        }
        return c;
    }();
    return made;
}

GCObject *new_bytes(size_t size)
{
    // The length is what remains after the 32-byte header: size 8008 gives 7976. A size below 32
    // would wrap around.
    return (GCObject *)vorn_gc_alloc_vector(classes().bytes, size, size - VORN_SIZEOF_VORN_ARRAY);
}

VornArray *new_objects(size_t length)
{
    // Eight bytes for each reference: length 10 makes 32 + 80 = 112 bytes.
    return vorn_gc_alloc_vector(classes().objects, VORN_SIZEOF_VORN_ARRAY + 8 * length, length);
}

GCObject *alloc_sized(size_t size)
{
    // Sizes 16 and 24 are smaller than an array header and need classes of their own; any other
    // size must be at least 32.
    if (size == 16)
        return sgen_alloc_obj(classes().object, 16);
    if (size == 24)
        return sgen_alloc_obj(classes().plain[0][0], 24);
    return new_bytes(size);
}

GCObject **elements(VornArray *array) { return (GCObject **)((char *)array + VORN_SIZEOF_VORN_ARRAY); }


void *aligned_block(size_t size, size_t align)
{
    // Never destroyed: the blocks stay reachable until the process ends.
    static std::vector<void *> *kept = new std::vector<void *>;
    void *p = nullptr;
    // posix_memalign rejects alignments below a pointer's size, so 4 becomes 8; a request for 0
    // bytes asks for 1.
    if (posix_memalign(&p, align < sizeof(void *) ? sizeof(void *) : align, size ? size : 1) != 0)
        abort();
    memset(p, 0, size);
    kept->push_back(p);
    return p;
}

char *setup_test_nursery(size_t size)
{
    static char *block;
    static size_t block_size;
    // A repeated size reuses the block; a new size gets another one, while the former stays
    // allocated in the kept list.
    if (block_size != size) {
        // Aligned to its own size, which is why size must be a power of two.
        block = (char *)aligned_block(size, size);
        block_size = size;
    }
    // A reused block still holds the objects of the previous set-up.
    memset(block, 0, size);
    GCMemSection *section = (GCMemSection *)aligned_block(sizeof(GCMemSection), 8);
    section->data = block;
    section->end_data = block + size;
    // Rounded up, so a partial last stretch gets its own scan start.
    section->num_scan_start = (size + SGEN_SCAN_START_SIZE - 1) / SGEN_SCAN_START_SIZE;
    section->scan_starts = (char **)aligned_block(sizeof(char *) * section->num_scan_start, 8);
    sgen_nursery_section = section;
    sgen_fragment_allocator_release(&mutator_allocator);
    vorneg_g_free(sgen_space_bitmap);
    sgen_nursery_allocator_set_nursery_bounds(block, size, size);
    sgen_update_heap_boundaries((mword)block, (mword)block + size);
    // Allocation buffers handed out earlier may still point into the former nursery, so they are
    // dropped once the new bounds are in place.
    sgen_clear_tlabs();
    return block;
}

} // namespace sgen_heap
