// Anonymous memory with per-kind accounting and a limit, file mappings, protections, the page
// size and physical memory. Caches (page size, kernel version) are single words filled on
// first use without a lock. The per-kind counters and the total move by separate
// compare-and-swap loops, kind first; the limit test is not a reservation, so concurrent
// reservations may pass the limit together.
#include "utils/memory/vorn-mmap.h"

#include "eglib/glib.h"
#include "platform/mach-host.h"
#include "utils/memory/vorn-code-region.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/os/vorn-proclib.h"
#include "utils/threads/vorn-threads.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks the calling thread's record as inside a critical region around a map or unmap call,
// so a suspend initiator that stops it there resumes it and retries later. Threads without a
// record (and processes without the thread layer) have nothing to mark.
class VornCriticalRegionGuard {
public:
    // The state is a flag, not a depth counter: the end of an inner guard would clear it for the
    // outer one as well. Guards must therefore not be nested on one thread, which is why their
    // scopes are kept tight around the system calls.
    VornCriticalRegionGuard()
        : info_(vorn_thread_info_current_unchecked())
    {
        if (info_)
            __atomic_store_n(&info_->inside_critical_region, 1, __ATOMIC_SEQ_CST);
    }
    ~VornCriticalRegionGuard()
    {
        if (info_)
            __atomic_store_n(&info_->inside_critical_region, 0, __ATOMIC_SEQ_CST);
    }
    VornCriticalRegionGuard(const VornCriticalRegionGuard&) = delete;
    VornCriticalRegionGuard& operator=(const VornCriticalRegionGuard&) = delete;

private:
    VornThreadInfo* info_;
};

std::atomic<int> saved_pagesize{0};
std::atomic<int> kernel_major_version{0};
// Zero means no limit.
std::atomic<uint64_t> allocation_limit{0};

volatile int64_t allocation_count[VORN_MEM_ACCOUNT_MAX];
volatile int64_t total_allocation_count;

// Indexed by VornMemAccountType, so the order must follow the enumeration; an entry missing at the
// end would be a null name.
const char* const account_type_names[VORN_MEM_ACCOUNT_MAX] = {
    "code",           "hazard pointers",    "mem manager",  "SGen internal", "SGen nursery",
    "SGen LOS",       "SGen mark&sweep",    "SGen card table", "SGen shadow card table",
    "SGen debugging", "SGen binary protocol", "exceptions", "profiler", "interp stack", "other",
};

// The compare-and-swap returns the value it found. If another thread changed the counter after it
// was read, that value differs from old and the addition is retried from a fresh read, so no
// update is lost.
void account_add(volatile int64_t* counter, int64_t delta)
{
    int64_t old;
    do {
        old = *counter;
    } while (vorn_atomic_cas_i64(counter, old + delta, old) != old);
}

void account_mem(VornMemAccountType type, int64_t delta)
{
    account_add(&allocation_count[type], delta);
    account_add(&total_allocation_count, delta);
}

// The leading number of the kernel release; failing to learn it is a broken invariant.
void learn_kernel_version()
{
    if (kernel_major_version.load(std::memory_order_acquire) != 0)
        return;
    char buf[256];
    memset(buf, 0, sizeof buf);
    // One byte less than the buffer is offered, so the zeroed last byte always terminates the
    // string for sscanf. A release such as "23.4.0" gives 23. Threads that race here store the
    // same number.
    size_t size = sizeof buf - 1;
    int err = sysctlbyname("kern.osrelease", buf, &size, nullptr, 0);
    g_assert(err == 0);
    int version = 0;
    err = sscanf(buf, "%d", &version);
    g_assert(err == 1);
    g_assert(version > 0);
    kernel_major_version.store(version, std::memory_order_release);
}

// The three flags are passed on as PROT_ bits without translation, so their values must match
// those of the system. Other flags, such as the fixed or JIT ones, are dropped.
int protection_of(uint32_t flags) { return static_cast<int>(flags & (VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_EXEC)); }

void* map_anonymous(void* addr, size_t length, int prot, int mflags)
{
    void* ptr = mmap(addr, length, prot, mflags, -1, 0);
    if (ptr != MAP_FAILED)
        return ptr;
    // If an anonymous mapping is refused, a mapping of the zero device gives equally zero-filled
    // memory. A read-only descriptor suffices for writable pages because the mapping is private,
    // and closing it leaves the mapping in place.
    int fd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ptr = mmap(addr, length, prot, mflags & ~MAP_ANONYMOUS, fd, 0);
    close(fd);
    return ptr == MAP_FAILED ? nullptr : ptr;
}

// Memory for generated code comes from the executable region, within reach of the executable.
void* valloc_code_region(void* addr, size_t length, uint32_t flags)
{
    // A fixed request demands exactly that address; any other address is only a preference.
    return vorn_code_region_alloc(addr, length, protection_of(flags), (flags & VORN_MMAP_FIXED) != 0);
}

int unmap_range(void* addr, size_t length)
{
    // Region pages must go back through the region, which tracks which of its pages are in use; a
    // plain munmap would leave that record stale and open a hole in the reserved range.
    if (vorn_code_region_contains(addr, length))
        return vorn_code_region_free(addr, length);
    return munmap(addr, length);
}

// Gives back part of a reservation and its accounting (the trims of an aligned reservation).
void trim(void* addr, size_t length, VornMemAccountType type)
{
    VornCriticalRegionGuard critical;
    unmap_range(addr, length);
    account_mem(type, -static_cast<int64_t>(length));
}

} // namespace

int vorn_pagesize(void)
{
    // Relaxed order is enough because the word guards no other data, and threads that race on
    // first use store the same answer. Should sysconf fail, 64 KiB is assumed.
    int size = saved_pagesize.load(std::memory_order_relaxed);
    if (size)
        return size;
    long answer = sysconf(_SC_PAGESIZE);
    size = answer > 0 ? static_cast<int>(answer) : 64 * 1024;
    saved_pagesize.store(size, std::memory_order_relaxed);
    return size;
}

int vorn_valloc_granule(void) { return vorn_pagesize(); }

void vorn_valloc_set_limit(uint64_t size) { allocation_limit.store(size, std::memory_order_relaxed); }

void* vorn_valloc(void* addr, size_t length, uint32_t flags, VornMemAccountType type)
{
    uint64_t limit = allocation_limit.load(std::memory_order_relaxed);
    // Reaching the limit already counts as exceeding it: with a limit of 1000 and 900 in use, 100
    // more bytes are refused and 99 are allowed.
    if (limit && static_cast<uint64_t>(total_allocation_count) + length >= limit)
        return nullptr;
    learn_kernel_version();
    void* ptr;
    {
        VornCriticalRegionGuard critical;
        // Only the JIT flag selects the executable region. Non-executable code chunks lack it and
        // take the ordinary path, where an address without the fixed flag is just a hint to mmap.
        if (flags & VORN_MMAP_JIT) {
            ptr = valloc_code_region(addr, length, flags);
        } else if ((flags & VORN_MMAP_FIXED) && vorn_code_region_overlaps(addr, length)) {
            ptr = nullptr; // a fixed mapping would replace generated code
        } else {
            int mflags = MAP_ANONYMOUS | MAP_PRIVATE | ((flags & VORN_MMAP_FIXED) ? MAP_FIXED : 0);
            ptr = map_anonymous(addr, length, protection_of(flags), mflags);
        }
    }
    if (!ptr)
        return nullptr;
    // Counted only after the mapping has succeeded and outside the critical region, so failed
    // requests leave the counters unchanged.
    account_mem(type, static_cast<int64_t>(length));
    return ptr;
}

// Length and type must be those used for the reservation; a different type would skew two per-kind
// counters while the total still looked right.
int vorn_vfree(void* addr, size_t length, VornMemAccountType type)
{
    int res;
    {
        VornCriticalRegionGuard critical;
        res = unmap_range(addr, length);
    }
    account_mem(type, -static_cast<int64_t>(length));
    return res;
}

// Reserves size plus alignment bytes and trims both ends. With size and alignment 0x10000 and a
// mapping at 0x104000, the result is 0x110000, 0xC000 bytes are trimmed in front and 0x4000
// behind. The alignment must be a power of two, and size and alignment whole pages, because the
// trims unmap the surplus.
void* vorn_valloc_aligned(size_t size, size_t alignment, uint32_t flags, VornMemAccountType type)
{
    if (size > SIZE_MAX - alignment)
        return nullptr; // the reservation with its slack would wrap around the address space
    char* mem = static_cast<char*>(vorn_valloc(nullptr, size + alignment, flags, type));
    if (!mem)
        return nullptr;
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mem) + alignment - 1) & ~(alignment - 1));
    g_assert(aligned >= mem && aligned + size <= mem + size + alignment && !((size_t)aligned & (alignment - 1)));
    if (aligned > mem)
        trim(mem, static_cast<size_t>(aligned - mem), type);
    // The rounding moves the start by less than alignment, so some tail is left over; if the
    // mapping was aligned from the start, the tail is a full alignment.
    if (aligned + size < mem + size + alignment)
        trim(aligned + size, static_cast<size_t>((mem + size + alignment) - (aligned + size)), type);
    return aligned;
}

int vorn_mprotect(void* addr, size_t length, uint32_t flags)
{
    if (flags & VORN_MMAP_DISCARD) {
        // The advice calls may do nothing and their results are ignored, so the explicit clearing
        // is what makes the contents zero. It must precede mprotect, which may remove write
        // access, and it needs the range to be writable on entry.
        memset(addr, 0, length);
        madvise(addr, length, MADV_DONTNEED);
        madvise(addr, length, MADV_FREE);
    }
    return mprotect(addr, length, protection_of(flags));
}

const char* vorn_mem_account_type_name(VornMemAccountType type)
{
    return type >= 0 && type < VORN_MEM_ACCOUNT_MAX ? account_type_names[type] : "unknown";
}

void vorn_mem_account_register_counters(void)
{
    for (int i = 0; i < VORN_MEM_ACCOUNT_MAX; i++) {
        char descr[128];
        snprintf(descr, sizeof descr, "%s%s", "Valloc ", account_type_names[i]);
        // The counter is registered by address, which stays valid because the array has static
        // storage.
        vorn_counters_register(descr, 0x41002002, const_cast<int64_t*>(&allocation_count[i]));
    }
}

// Indexes directly, so the type must be a valid kind; only the name lookup has a fallback for
// others.
int64_t vorn_mem_account_get(VornMemAccountType type) { return allocation_count[type]; }

int64_t vorn_mem_account_get_total(void) { return total_allocation_count; }

VornFileMap* vorn_file_map_open(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd == 0) { // descriptor 0 would read as the null (failed) handle: move it up
        // Asks for the lowest free descriptor from 1 upwards. If that fails, moved is -1 and the
        // function returns null like any failed open.
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
        close(fd);
        fd = moved;
    }
    return fd < 0 ? nullptr : reinterpret_cast<VornFileMap*>(static_cast<intptr_t>(fd));
}

// Zero stands both for an empty file and for a failed fstat.
uint64_t vorn_file_map_size(VornFileMap* fmap)
{
    struct stat buf;
    if (fstat(vorn_file_map_fd(fmap), &buf) < 0)
        return 0;
    return static_cast<uint64_t>(buf.st_size);
}

// The handle is the descriptor number itself cast to a pointer, so there is no object behind it to
// dereference or free.
int vorn_file_map_fd(VornFileMap* fmap) { return static_cast<int>(reinterpret_cast<intptr_t>(fmap)); }

int vorn_file_map_close(VornFileMap* fmap) { return close(vorn_file_map_fd(fmap)); }

// The offset must be a multiple of the page size, as mmap requires. The length is returned through
// ret_handle because vorn_file_unmap needs it for munmap; on failure ret_handle is left untouched.
void* vorn_file_map(size_t length, uint32_t flags, int fd, uint64_t offset, void** ret_handle)
{
    int mflags = 0;
    if (flags & VORN_MMAP_PRIVATE)
        mflags |= MAP_PRIVATE;
    if (flags & VORN_MMAP_SHARED)
        mflags |= MAP_SHARED;
    if (flags & VORN_MMAP_FIXED)
        mflags |= MAP_FIXED;
    void* ptr;
    {
        VornCriticalRegionGuard critical;
        ptr = mmap(nullptr, length, protection_of(flags), mflags, fd, static_cast<off_t>(offset));
    }
    if (ptr == MAP_FAILED)
        return nullptr;
    *ret_handle = reinterpret_cast<void*>(length);
    return ptr;
}

int vorn_file_unmap(void* addr, void* handle)
{
    VornCriticalRegionGuard critical;
    return munmap(addr, reinterpret_cast<size_t>(handle));
}

// Reads the range into heap memory instead of mapping it, so later changes to the file do not
// show. It moves the descriptor's shared file position and puts it back on success, so nobody else
// may use the descriptor meanwhile. The result must be released with vorn_file_unmap_fileio.
void* vorn_file_map_fileio(size_t length, uint32_t, int fd, uint64_t offset, void** ret_handle)
{
    char* ptr = static_cast<char*>(vorneg_try_malloc(length));
    if (!ptr)
        return nullptr;
    off_t cur_offset = lseek(fd, 0, SEEK_CUR);
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
        vorneg_g_free(ptr);
        return nullptr;
    }
    size_t done = 0;
    while (done < length) {
        // A read may deliver less than asked, so the loop continues from done. An interrupted read
        // is repeated; end of file or another error stops it, and a short result is then discarded
        // rather than returned.
        ssize_t got = read(fd, ptr + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done < length) {
        vorneg_g_free(ptr);
        return nullptr;
    }
    lseek(fd, cur_offset, SEEK_SET);
    *ret_handle = nullptr;
    return ptr;
}

int vorn_file_unmap_fileio(void* addr, void*)
{
    vorneg_g_free(addr);
    return 0;
}

uint64_t vorn_determine_physical_ram_size(void)
{
    int mib[2] = {CTL_HW, HW_MEMSIZE};
    uint64_t memsize = 0;
    size_t length = sizeof memsize;
    // If the query fails or reports zero, 128 MiB is assumed, so callers never receive 0.
    if (sysctl(mib, 2, &memsize, &length, nullptr, 0) != 0 || memsize == 0)
        return 134217728;
    return memsize;
}

uint64_t vorn_determine_physical_ram_available_size(void)
{
    host_t host = mach_host_self();
    vm_size_t page_size = 0;
    vm_statistics_data_t vmstat;
    mach_msg_type_number_t count = HOST_VM_INFO_COUNT;
    kern_return_t ret;
    do {
        // An aborted call is simply repeated; any other failure ends in the warning and a result
        // of 0.
        ret = host_statistics(host, HOST_VM_INFO, reinterpret_cast<host_info_t>(&vmstat), &count);
    } while (ret == KERN_ABORTED);
    if (ret == KERN_SUCCESS)
        ret = host_page_size(host, &page_size);
    if (ret != KERN_SUCCESS) {
        g_warning("Vorn was unable to retrieve memory usage!");
        return 0;
    }
    // The statistics count pages, so 1000 free pages of 16384 bytes give 16384000. Only pages on
    // the free count are included, not inactive ones that the system could reclaim.
    return static_cast<uint64_t>(vmstat.free_count) * page_size;
}
