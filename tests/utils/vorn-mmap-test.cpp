// Virtual memory: per-kind accounting and the limit, aligned reservations, generated-code
// memory in the executable region, discarding protections, file mappings and the read-based
// fallback, physical-memory facts and their failure answers.
#include "utils/memory/vorn-mmap.h"

#include "platform/mach-host.h"
#include "utils/attached-thread.h"
#include "utils/captured-log.h"
#include "utils/memory/vorn-code-region.h"
#include "utils/threads/vorn-threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Exercises the virtual-memory layer against the system's own answers and against its byte
// counters. The counters outlive a single case, so cases compare with values saved at their start,
// not with zero. Freeing takes the size and the kind from the caller, and a mismatch would shift
// the balance for whatever runs next. The file cases share a fixture that writes a temporary file,
// and platform failures come from scripted answers that must be set just before the call meant to
// receive them.
const uint32_t kReadWrite = VORN_MMAP_READ | VORN_MMAP_WRITE;

TEST(VornValloc, PageSizeAndGranuleAgreeWithTheSystem)
{
    EXPECT_EQ(vorn_pagesize(), sysconf(_SC_PAGESIZE));
    EXPECT_EQ(vorn_valloc_granule(), vorn_pagesize());
}

TEST(VornValloc, ReservationsAreCountedUnderTheirKindAndTheTotal)
{
    int64_t kind_before = vorn_mem_account_get(VORN_MEM_ACCOUNT_PROFILER);
    int64_t total_before = vorn_mem_account_get_total();
    void* mem = vorn_valloc(nullptr, 3 * 4096, kReadWrite, VORN_MEM_ACCOUNT_PROFILER);
    ASSERT_NE(mem, nullptr);
    // Writing the whole range shows that all three pages are mapped and writable; a mapping
    // shorter than requested would fault here.
    memset(mem, 0x5A, 3 * 4096);
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_PROFILER), kind_before + 3 * 4096);
    EXPECT_EQ(vorn_mem_account_get_total(), total_before + 3 * 4096);
    EXPECT_EQ(vorn_vfree(mem, 3 * 4096, VORN_MEM_ACCOUNT_PROFILER), 0);
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_PROFILER), kind_before);
    EXPECT_EQ(vorn_mem_account_get_total(), total_before);
}

TEST(VornValloc, FailedUnmapStillLowersTheCounters)
{
    int64_t before = vorn_mem_account_get(VORN_MEM_ACCOUNT_OTHER);
    // Address 1 is not page-aligned, so the unmap is refused. The counter falls all the same: it
    // follows the size passed in, not the outcome.
    EXPECT_EQ(vorn_vfree(reinterpret_cast<void*>(uintptr_t(1)), 4096, VORN_MEM_ACCOUNT_OTHER), -1);
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_OTHER), before - 4096);
    // Put the counter back so later cases see balanced books.
    void* mem = vorn_valloc(nullptr, 4096, kReadWrite, VORN_MEM_ACCOUNT_OTHER);
    ASSERT_NE(mem, nullptr);
    // Unmaps behind the accounting's back. The 4096 added by the reservation stays and cancels the
    // 4096 lost above; vorn_vfree would subtract it again and leave the counter short.
    munmap(mem, 4096);
}

TEST(VornValloc, LimitRefusesTheReservationThatReachesIt)
{
    int64_t total = vorn_mem_account_get_total();
    const size_t room = 64 * 4096;
    // The limit is an absolute figure for the total over the kinds, so the present total has to be
    // added. With room = 262144, a request of 262144 reaches the limit and is refused, 262143
    // still fits, and one more byte is then refused. The size is therefore checked in bytes, not
    // rounded up to pages.
    vorn_valloc_set_limit(static_cast<uint64_t>(total) + room);
    EXPECT_EQ(vorn_valloc(nullptr, room, kReadWrite, VORN_MEM_ACCOUNT_OTHER), nullptr);
    void* mem = vorn_valloc(nullptr, room - 1, kReadWrite, VORN_MEM_ACCOUNT_OTHER);
    EXPECT_NE(mem, nullptr);
    EXPECT_EQ(vorn_valloc(nullptr, 1, kReadWrite, VORN_MEM_ACCOUNT_OTHER), nullptr);
    // Zero lifts the limit. The checks above are EXPECT and not ASSERT, so a failure there still
    // gets here; a limit left in force would make later reservations fail.
    vorn_valloc_set_limit(0);
    vorn_vfree(mem, room - 1, VORN_MEM_ACCOUNT_OTHER);
}

TEST(VornValloc, AlignedReservationChargesExactlyItsSize)
{
    // Runs the same checks on ordinary memory and on generated-code memory, since the JIT flag
    // sends a request to a different source of pages.
    for (uint32_t flags : {kReadWrite, kReadWrite | VORN_MMAP_EXEC | VORN_MMAP_JIT}) {
        for (int round = 0; round < 4; round++) {
            int64_t before = vorn_mem_account_get(VORN_MEM_ACCOUNT_INTERP_STACK);
            void* mem = vorn_valloc_aligned(0x10000, 0x10000, flags, VORN_MEM_ACCOUNT_INTERP_STACK);
            ASSERT_NE(mem, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(mem) % 0x10000, 0u);
            // Any extra space taken to reach the alignment must be off the books again: the charge
            // is 65536 bytes, without slack.
            EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_INTERP_STACK), before + 0x10000);
            memset(mem, 1, 0x10000);
            EXPECT_EQ(vorn_vfree(mem, 0x10000, VORN_MEM_ACCOUNT_INTERP_STACK), 0);
            EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_INTERP_STACK), before);
        }
    }
}

// A size whose slack for the alignment wraps around the address space cannot be had; it must
// not turn into a small reservation that the trimming then runs past.
TEST(VornValloc, AlignedReservationWhoseSlackWrapsIsRefused)
{
    int64_t before = vorn_mem_account_get(VORN_MEM_ACCOUNT_INTERP_STACK);
    for (size_t alignment : {size_t(0x2000), size_t(0x10000)}) {
        // This size is 4096 short of wrapping. Adding an alignment of 0x2000 wraps to 4096, and
        // adding 0x10000 wraps to 0xF000, both small enough to be granted if the sum were not
        // checked.
        EXPECT_EQ(vorn_valloc_aligned(SIZE_MAX - 0xFFF, alignment, kReadWrite, VORN_MEM_ACCOUNT_INTERP_STACK), nullptr);
        // The exact edge: size plus alignment wraps to 0.
        EXPECT_EQ(vorn_valloc_aligned(SIZE_MAX - alignment + 1, alignment, kReadWrite, VORN_MEM_ACCOUNT_INTERP_STACK),
                  nullptr);
    }
    // A refused request must leave no charge behind.
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_INTERP_STACK), before);
}

TEST(VornValloc, GeneratedCodeMemoryComesFromTheRegionNearTheExecutable)
{
    const uint32_t jit = VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_EXEC | VORN_MMAP_JIT;
    void* code = vorn_valloc(nullptr, 8192, jit, VORN_MEM_ACCOUNT_CODE);
    // Also executable but without the JIT flag, so the checks below show that execute permission
    // alone does not place memory in the region.
    void* data = vorn_valloc(nullptr, 8192, kReadWrite | VORN_MMAP_EXEC, VORN_MEM_ACCOUNT_OTHER);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(vorn_code_region_contains(code, 8192));
    EXPECT_FALSE(vorn_code_region_contains(data, 8192));
    // A hint inside the region at a free page is taken exactly.
    char* run = static_cast<char*>(vorn_valloc(nullptr, 3 * 4096, jit, VORN_MEM_ACCOUNT_CODE));
    ASSERT_NE(run, nullptr);
    // Gives back just the last page of the run, which leaves a page in the region known to be
    // free. A reservation may thus be freed in parts.
    vorn_vfree(run + 2 * 4096, 4096, VORN_MEM_ACCOUNT_CODE);
    void* next = vorn_valloc(run + 2 * 4096, 4096, jit, VORN_MEM_ACCOUNT_CODE);
    EXPECT_EQ(next, run + 2 * 4096);
    // Covers the retaken third page too, as it is back at its old address.
    vorn_vfree(run, 3 * 4096, VORN_MEM_ACCOUNT_CODE);
    vorn_vfree(code, 8192, VORN_MEM_ACCOUNT_CODE);
    vorn_vfree(data, 8192, VORN_MEM_ACCOUNT_OTHER);
}

TEST(VornValloc, FixedGeneratedCodeReservationFailsOnUsedPages)
{
    const uint32_t jit = VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_EXEC | VORN_MMAP_JIT;
    void* code = vorn_valloc(nullptr, 4096, jit, VORN_MEM_ACCOUNT_CODE);
    ASSERT_NE(code, nullptr);
    // A fixed request on a page in use must be refused. A bare MAP_FIXED mapping would silently
    // replace what is there.
    EXPECT_EQ(vorn_valloc(code, 4096, jit | VORN_MMAP_FIXED, VORN_MEM_ACCOUNT_CODE), nullptr);
    vorn_vfree(code, 4096, VORN_MEM_ACCOUNT_CODE);
    void* again = vorn_valloc(code, 4096, jit | VORN_MMAP_FIXED, VORN_MEM_ACCOUNT_CODE);
    EXPECT_EQ(again, code);
    // The volatile access keeps the read from being optimised away; a page taken again after a
    // free has to read as zero.
    EXPECT_EQ(*static_cast<volatile char*>(again), 0);
    vorn_vfree(again, 4096, VORN_MEM_ACCOUNT_CODE);
    // Nor may a fixed mapping of ordinary memory land on the executable region.
    EXPECT_EQ(vorn_valloc(code, 4096, kReadWrite | VORN_MMAP_FIXED, VORN_MEM_ACCOUNT_OTHER), nullptr);
}

TEST(VornVallocDeathTest, KernelVersionThatCannotBeLearnedIsFatal)
{
    // In this style the child runs the test binary anew. A plain forked child would inherit a
    // version already learned by an earlier case, and the scripted answer would go unused.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the version is learned once per process
    EXPECT_DEATH(
        {
            vorn_mach_host_script_answer(VORN_MACH_SYSCTL, EIO, 1);
            vorn_valloc(nullptr, 4096, kReadWrite, VORN_MEM_ACCOUNT_OTHER);
        },
        "err == 0");
    // The query itself succeeds here, so the first check passes and a later one, on what was read
    // from the text, has to stop the process.
    EXPECT_DEATH(
        {
            vorn_mach_host_script_answer(VORN_MACH_SYSCTL, 0, 1); // success with no text
            vorn_valloc(nullptr, 4096, kReadWrite, VORN_MEM_ACCOUNT_OTHER);
        },
        "err == 1");
}

TEST(VornValloc, ConcurrentReservationsKeepTheBooksBalanced)
{
    const uint32_t jit = VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_EXEC | VORN_MMAP_JIT;
    int64_t kind_before = vorn_mem_account_get(VORN_MEM_ACCOUNT_PROFILER);
    int64_t total_before = vorn_mem_account_get_total();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run; the rest is shared by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; i++) {
                // Mixes one to three pages with both sources of memory. For t = 1 and i = 4 the
                // sum is 5, which gives 3 pages and, being odd, generated-code memory.
                size_t size = 4096 * (1 + (i + t) % 3);
                uint32_t flags = (i + t) % 2 ? jit : kReadWrite;
                auto* mem = static_cast<char*>(vorn_valloc(nullptr, size, flags, VORN_MEM_ACCOUNT_PROFILER));
                if (!mem) {
                    failures++;
                    continue;
                }
                mem[0] = mem[size - 1] = static_cast<char>(t);
                if (vorn_vfree(mem, size, VORN_MEM_ACCOUNT_PROFILER) != 0)
                    failures++;
            }
        });
    }
    // The counters can be compared only after every thread has finished. A lost update in an
    // unsynchronised add or subtract would then show as a lasting difference.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(vorn_mem_account_get(VORN_MEM_ACCOUNT_PROFILER), kind_before);
    EXPECT_EQ(vorn_mem_account_get_total(), total_before);
}

TEST(VornMprotect, DiscardZeroesThenChangesProtection)
{
    auto* mem = static_cast<unsigned char*>(vorn_valloc(nullptr, 2 * 4096, kReadWrite, VORN_MEM_ACCOUNT_OTHER));
    ASSERT_NE(mem, nullptr);
    memset(mem, 0xEE, 2 * 4096);
    ASSERT_EQ(vorn_mprotect(mem, 2 * 4096, kReadWrite | VORN_MMAP_DISCARD), 0);
    // Steps of 511 give 17 samples, from 0 to 8176, at a different offset within the page each
    // time and with both pages covered.
    for (int i = 0; i < 2 * 4096; i += 511)
        EXPECT_EQ(mem[i], 0) << i;
    EXPECT_EQ(vorn_mprotect(mem, 2 * 4096, VORN_MMAP_READ), 0);
    // Address 4097 is not page-aligned, so the change of protection is refused.
    EXPECT_EQ(vorn_mprotect(reinterpret_cast<void*>(uintptr_t(4096 + 1)), 4096, VORN_MMAP_READ), -1);
    vorn_vfree(mem, 2 * 4096, VORN_MEM_ACCOUNT_OTHER);
}

// Gives each test its own 10000-byte file and keeps the expected bytes in contents_. The length is
// not a multiple of 4096, so the last page is only partly filled.
class VornFileMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkstemp writes the chosen name over the X's, so this must be a writable array, and path_
        // is copied from it only afterwards.
        char pattern[] = "/tmp/vorn-mmap-test-XXXXXX";
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        path_ = pattern;
        // The alphabet repeats every 26 bytes and 4096 is not a multiple of 26, so data read from
        // the wrong page would not match.
        for (int i = 0; i < 10000; i++)
            contents_.push_back(static_cast<char>('a' + i % 26));
        ASSERT_EQ(write(fd, contents_.data(), contents_.size()), static_cast<ssize_t>(contents_.size()));
        close(fd);
    }
    void TearDown() override { unlink(path_.c_str()); }
    std::string path_;
    std::string contents_;
};

TEST_F(VornFileMapTest, MapsTheFileReadOnlyAndKeepsTheMappingAfterClose)
{
    VornFileMap* fmap = vorn_file_map_open(path_.c_str());
    ASSERT_NE(fmap, nullptr);
    EXPECT_EQ(vorn_file_map_size(fmap), contents_.size());
    void* handle = nullptr;
    void* mem = vorn_file_map(contents_.size(), VORN_MMAP_READ | VORN_MMAP_PRIVATE, vorn_file_map_fd(fmap), 0, &handle);
    ASSERT_NE(mem, nullptr);
    // The handle carries the mapped length, which unmapping needs because it is given nothing else
    // but the address.
    EXPECT_EQ(reinterpret_cast<size_t>(handle), contents_.size());
    // Closed before the comparison on purpose: a mapping holds its own reference to the file and
    // does not need the descriptor.
    EXPECT_EQ(vorn_file_map_close(fmap), 0);
    EXPECT_EQ(memcmp(mem, contents_.data(), contents_.size()), 0);
    EXPECT_EQ(vorn_file_unmap(mem, handle), 0);
    EXPECT_EQ(vorn_file_map_open("/nonexistent/vorn/file"), nullptr);
}

// Failures answer null (or a size of 0) and leave the handle untouched.
TEST_F(VornFileMapTest, FailedMappingsAnswerNullAndLeaveTheHandleAlone)
{
    // A recognisable non-null value tells a handle left alone from one that was set to null.
    void* const untouched = reinterpret_cast<void*>(uintptr_t(0x1234));
    void* handle = untouched;
    EXPECT_EQ(vorn_file_map(100, VORN_MMAP_READ | VORN_MMAP_PRIVATE, -1, 0, &handle), nullptr);
    EXPECT_EQ(handle, untouched);
    VornFileMap* fmap = vorn_file_map_open(path_.c_str());
    ASSERT_NE(fmap, nullptr);
    int fd = vorn_file_map_fd(fmap);
    // An offset that is not a multiple of the page size cannot be mapped.
    EXPECT_EQ(vorn_file_map(100, VORN_MMAP_READ | VORN_MMAP_PRIVATE, fd, 17, &handle), nullptr);
    EXPECT_EQ(handle, untouched);
    EXPECT_EQ(vorn_file_map_close(fmap), 0);
    EXPECT_EQ(vorn_file_map_size(fmap), 0u); // its descriptor is closed now
    EXPECT_EQ(vorn_file_map_close(fmap), -1);
}

TEST_F(VornFileMapTest, ReadFallbackCopiesTheRegionAndRestoresThePosition)
{
    VornFileMap* fmap = vorn_file_map_open(path_.c_str());
    ASSERT_NE(fmap, nullptr);
    int fd = vorn_file_map_fd(fmap);
    // Parks the position at 17, away from both 0 and the region read, so that a missing restore
    // shows up below.
    ASSERT_EQ(lseek(fd, 17, SEEK_SET), 17);
    void* handle = reinterpret_cast<void*>(1);
    // Offset 4000 is not a multiple of the page size, which the real mapping refuses. The fallback
    // reads instead, and bytes 4000 to 4099 even cross a page boundary.
    auto* mem = static_cast<char*>(vorn_file_map_fileio(100, VORN_MMAP_READ, fd, 4000, &handle));
    ASSERT_NE(mem, nullptr);
    // The handle started as 1, so the null was written by the call. Unlike a real mapping, the
    // buffer records no length here.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(std::string(mem, 100), contents_.substr(4000, 100));
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 17);
    EXPECT_EQ(vorn_file_unmap_fileio(mem, handle), 0);

    // A region running past the end of the file is refused (its buffer freed, as the
    // sanitizer build checks).
    handle = reinterpret_cast<void*>(1);
    // One byte more than the file holds: a short read must count as failure, not as a partly
    // filled buffer.
    EXPECT_EQ(vorn_file_map_fileio(contents_.size() + 1, VORN_MMAP_READ, fd, 0, &handle), nullptr);
    // Seeking past the end is allowed by the system, so this failure shows only when the read
    // yields nothing.
    EXPECT_EQ(vorn_file_map_fileio(10, VORN_MMAP_READ, fd, contents_.size() + 5, &handle), nullptr);
    EXPECT_EQ(vorn_file_map_fileio(10, VORN_MMAP_READ, -1, 0, &handle), nullptr);
    vorn_file_map_close(fmap);
}

TEST(VornPhysicalMemory, SizesComeFromTheSystemWithFixedFallbacks)
{
    uint64_t ram = vorn_determine_physical_ram_size();
    EXPECT_EQ(ram, uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE)));
    uint64_t available = vorn_determine_physical_ram_available_size();
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, ram);

    // Fails the next query once. Getting the fallback of 134217728 bytes (128 MiB) after a real
    // answer above also shows that the size is asked for on each call, not remembered.
    vorn_mach_host_script_answer(VORN_MACH_SYSCTL, EIO, 1);
    EXPECT_EQ(vorn_determine_physical_ram_size(), 134217728u);
}

TEST(VornPhysicalMemory, AbortedStatisticsAreRetriedAndOtherFailuresWarn)
{
    // Three aborted answers in a row must be absorbed within the single call below.
    vorn_mach_host_script_answer(VORN_MACH_HOST_STATISTICS, KERN_ABORTED, 3);
    EXPECT_GT(vorn_determine_physical_ram_available_size(), 0u);

    CapturedLog log;
    // Scripted only once: if this failure were retried, the next, real answer would give a size
    // above 0 and the check for 0 would fail.
    vorn_mach_host_script_answer(VORN_MACH_HOST_STATISTICS, KERN_FAILURE, 1);
    EXPECT_EQ(vorn_determine_physical_ram_available_size(), 0u);
    EXPECT_TRUE(log.contains(G_LOG_LEVEL_WARNING, "Vorn was unable to retrieve memory usage!"));
}

// Unmapping a large populated range takes long enough for a second thread to see the
// record's flag raised; it must be lowered again once the call is over. On a loaded machine with
// few cores the sampler is often off its core during the window, so the unmap is tried again
// until it is seen, for up to 30 seconds rather than a fixed number of times.
TEST(VornValloc, MapAndUnmapCallsRaiseTheInsideCriticalRegionFlag)
{
    // The flag lives in the thread's record, so the calling thread has to be attached for the
    // whole case.
    AttachedThread self;
    VornThreadInfo* info = self.info();
    const size_t size = 64 << 20;
    std::atomic<bool> seen{false};
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seen.load() && std::chrono::steady_clock::now() < give_up) {
        auto* mem = static_cast<char*>(vorn_valloc(nullptr, size, kReadWrite, VORN_MEM_ACCOUNT_OTHER));
        ASSERT_NE(mem, nullptr);
        EXPECT_EQ(__atomic_load_n(&info->inside_critical_region, __ATOMIC_SEQ_CST), 0);
        // Touches each of the 16384 pages so that it is really backed; untouched pages would leave
        // the unmap little to do and the window too short to observe.
        for (size_t at = 0; at < size; at += 4096)
            mem[at] = 1;
        std::atomic<bool> done{false}, sampling{false};
        std::thread sampler([&] {
            sampling = true;
            // Stops at the first sighting, so a later sample cannot overwrite seen with false.
            while (!done.load() && !seen.load())
                seen = __atomic_load_n(&info->inside_critical_region, __ATOMIC_SEQ_CST) == 1;
        });
        // Waits until the sampler is running; otherwise the unmap could be over before the first
        // sample.
        while (!sampling.load())
            std::this_thread::yield();
        vorn_vfree(mem, size, VORN_MEM_ACCOUNT_OTHER);
        // Ends the sampler in a round that saw nothing. It must be joined before done and sampling
        // go out of scope.
        done = true;
        sampler.join();
        EXPECT_EQ(__atomic_load_n(&info->inside_critical_region, __ATOMIC_SEQ_CST), 0);
    }
    EXPECT_TRUE(seen.load());
}

TEST(VornMemAccount, KindsHaveTheirNames)
{
    // Compares the exact text, so a change of case or spacing fails. Three kinds are sampled; a
    // wrong name for another would pass unnoticed.
    EXPECT_STREQ(vorn_mem_account_type_name(VORN_MEM_ACCOUNT_CODE), "code");
    EXPECT_STREQ(vorn_mem_account_type_name(VORN_MEM_ACCOUNT_SGEN_MARKSWEEP), "SGen mark&sweep");
    EXPECT_STREQ(vorn_mem_account_type_name(VORN_MEM_ACCOUNT_OTHER), "other");
    vorn_mem_account_register_counters(); // registration keeps nothing; it must not fail
}

} // namespace
