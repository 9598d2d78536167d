// Thread-static storage: placement of fields in the chunks (first field, a field that does not
// fit the rest of a chunk, one larger than a whole chunk, one larger than every chunk), per-thread
// chunks of later threads, the collector's view of reference slots, and release at detach.
// Placement depends on everything allocated before, so it runs in a child process.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "sgen/collection/sgen-roots.h"
#include "support/host-start.h"
#include "threads-fixture.h"
#include "vm/objects/object-services.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"
#include "metadata/assembly/assembly-load-context.h"

namespace threads_test {
namespace {

// The root the collector holds at start, whatever its kind; null when none is registered there.
RootRecord *root_at(void *start)
{
    for (int type = ROOT_TYPE_NORMAL; type < ROOT_TYPE_NUM; type++)
        if (RootRecord *root = sgen_roots_lookup(type, static_cast<char *>(start)))
            return root;
    return nullptr;
}

uint32_t alloc(int32_t size, uintptr_t refs = 0, int numbits = 0)
{
    uintptr_t bitmap[1] = {refs};
    return vorn_alloc_special_static_data(SPECIAL_STATIC_THREAD, size, 8, refs ? bitmap : nullptr, numbits);
}

// Each mismatch as a line on standard error; the exit code says whether there was any.
[[noreturn]] void placement_in_fresh_process()
{
    start_runtime();
    test_host_start::enter_managed_thread();
    vorn_thread_internal_attach(nullptr);
    struct Case {
        int32_t size;
        uint32_t expected;
    } cases[] = {
        {8, 64u << 6},                  // the first field: after chunk 0's pointers
        {1000, 1},                      // does not fit the rest of chunk 0: chunk 1 at 0
        {5000, 2},                      // larger than chunk 1: the first chunk that holds it
        {16777216, VORN_SPECIAL_STATIC_NONE}, // no chunk holds it
        {8, (5000u << 6) | 2},          // later fields continue where the last one ended
    };
    int bad = 0;
    for (const Case &c : cases) {
        uint32_t got = alloc(c.size);
        if (got != c.expected) {
            fprintf(stderr, "size %d: got 0x%x, expected 0x%x\n", c.size, got, c.expected);
            bad++;
        }
    }
    _exit(bad);
}

TEST(ThreadStatics, FieldsArePlacedInTheFirstChunkThatHoldsThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(placement_in_fresh_process(), testing::ExitedWithCode(0), "^$");
}

using ThreadStaticData = ThreadsTest;

TEST_F(ThreadStaticData, EachThreadHasItsOwnChunksAndLaterThreadsGetThem)
{
    uint32_t small = alloc(8, 1, 1);
    uint32_t large = alloc(5000);
    VornThreadInternal *self = vorn_thread_internal_current();
    ASSERT_NE(self->static_data, nullptr);
    auto *mine = static_cast<VornObject **>(vorn_get_special_static_data(small));
    VornObject *obj = new_object();
    *mine = obj;
    static_cast<uint8_t *>(vorn_get_special_static_data(large))[4999] = 7;
    std::atomic<bool> fresh{false};
    void *chunks_seen = nullptr;
    std::thread later = managed_thread([&] {
        VornThreadInternal *t = vorn_thread_internal_current();
        chunks_seen = t->static_data;
        auto *theirs = static_cast<VornObject **>(vorn_get_special_static_data(small));
        fresh = *theirs == nullptr && static_cast<uint8_t *>(vorn_get_special_static_data(large))[4999] == 0;
        *theirs = obj;
    });
    join_gc_safe(later);
    EXPECT_TRUE(fresh.load()) << "a later thread gets zeroed chunks of its own";
    EXPECT_EQ(*mine, obj);
    EXPECT_EQ(root_at(chunks_seen), nullptr) << "the chunks die with their thread";
    RootRecord *root = root_at(self->static_data);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->msg, "ThreadStatic Fields");
    // The collector's marker reports the reference slot while the thread lives.
    static std::vector<VornObject **> marked;
    marked.clear();
    mark_tls_slots(self->static_data, [](VornObject **slot, void *) { marked.push_back(slot); }, nullptr);
    EXPECT_NE(std::find(marked.begin(), marked.end(), mine), marked.end());
    *mine = nullptr;
    marked.clear();
    mark_tls_slots(self->static_data, [](VornObject **slot, void *) { marked.push_back(slot); }, nullptr);
    EXPECT_EQ(std::find(marked.begin(), marked.end(), mine), marked.end()) << "null slots are skipped";
}

TEST_F(ThreadStaticData, AFieldLargerThanEveryChunkFailsItsClass)
{
    VornImage *image = test_host_start::open_assembly_image(THREADS_FIXTURE_DIR "/ThreadStaticsFix.dll");
    ASSERT_NE(image, nullptr);
    Error error;
    EXPECT_NE(vorn_class_vtable_checked(vorn_class_try_load_from_name(image, "Fix", "Fits"), error.get()), nullptr);
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(vorn_class_vtable_checked(vorn_class_try_load_from_name(image, "Fix", "TooLarge"), error.get()), nullptr);
    EXPECT_EQ(error.exception().rfind("System.TypeLoadException", 0), 0u);
}

} // namespace
} // namespace threads_test
