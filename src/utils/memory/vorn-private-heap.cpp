// Boundary-tag heap. Every chunk has a 16-byte header (the previous chunk's size when that
// one is free, then this chunk's size with flag bits); payloads are 16-byte aligned. Free
// chunks sit in size-class bins (exact classes below 1 KiB, powers of two above) with a bitmap
// of non-empty bins. Segments grow in 64 KiB multiples and end in an in-use fence chunk of
// size 0; requests of 256 KiB and more get a mapping of their own. A segment that becomes
// entirely free is given back once more than 2 MiB of such free space would be kept.
#include "utils/memory/vorn-private-heap.h"

#include "utils/memory/vorn-mmap.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

// Hands out, aligns and takes back blocks of executable memory. The public functions take the one
// lock and everything below them runs under it, because the bins, their bitmap and both region
// lists are plain globals. An ordinary request is rounded to a chunk size, looked up in the bins,
// backed by a new segment when nothing fits, and split; freeing merges the chunk with its free
// neighbours and files the result. Large requests bypass the bins and are recognised on free by
// the kMapped bit.
constexpr size_t kAlign = 16;
constexpr size_t kHeader = 16;
constexpr size_t kMinChunk = 32;
constexpr size_t kGrowth = 64 * 1024;
constexpr size_t kMapThreshold = 256 * 1024;
constexpr size_t kKeepFree = 2 * 1024 * 1024;
constexpr uint32_t kHeapFlags = VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_EXEC | VORN_MMAP_JIT;
// Chunk sizes are multiples of 16, which leaves the low bits of a head free to carry these flags.
constexpr size_t kInUse = 1, kPrevInUse = 2, kMapped = 4, kFlagBits = 7;
constexpr size_t kMapMagic = 0x5EC7104A11CEull;
constexpr int kSmallBins = 64, kBinCount = kSmallBins + 48;

// The links share their bytes with the payload, so they mean something only while the chunk is
// free, and they are why a chunk is never smaller than 32 bytes. In a kMapped chunk prev_size
// holds the distance back to the region header instead.
struct Chunk {
    size_t prev_size;
    size_t head;
    Chunk* fd; // free chunks only
    Chunk* bk;
};

struct Segment { // 32 bytes, so the first chunk stays 16-byte aligned
    Segment* next;
    Segment* prev;
    size_t size;
    size_t magic;
};

Chunk* bins[kBinCount];
uint64_t bin_map[(kBinCount + 63) / 64];
Segment* segments;
Segment* mapped_regions;
size_t free_segment_bytes;
std::mutex* heap_lock;
std::once_flag heap_once;

size_t chunk_size(const Chunk* c) { return c->head & ~kFlagBits; }
Chunk* next_chunk(Chunk* c) { return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(c) + chunk_size(c)); }
void* payload(Chunk* c) { return reinterpret_cast<char*>(c) + kHeader; }
Chunk* chunk_of(void* mem) { return reinterpret_cast<Chunk*>(static_cast<char*>(mem) - kHeader); }
Chunk* first_chunk(Segment* s) { return reinterpret_cast<Chunk*>(s + 1); }

[[noreturn]] void heap_corrupted() { abort(); }

void create_heap_lock()
{
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || (page & (page - 1)) != 0)
        abort();
    heap_lock = new std::mutex;
}

// Below 1024 bytes a bin holds one size, so 48 goes to bin 3. From there on a bin covers a range:
// 5008 has log2 12 and lands in bin 66, with 4096 to 8191. The last bin also takes everything
// larger.
int bin_index(size_t size)
{
    if (size < kSmallBins * kAlign)
        return static_cast<int>(size / kAlign);
    int log2 = 63 - __builtin_clzll(size);
    int index = kSmallBins + (log2 - 10);
    return index < kBinCount ? index : kBinCount - 1;
}

void bin_insert(Chunk* c)
{
    int index = bin_index(chunk_size(c));
    c->bk = nullptr;
    c->fd = bins[index];
    if (c->fd)
        c->fd->bk = c;
    bins[index] = c;
    bin_map[index / 64] |= uint64_t(1) << (index % 64);
}

// The bin is worked out from the size in the head, so a chunk must be unlinked before its head is
// rewritten; otherwise the wrong bin's list and bitmap bit would be changed.
void bin_unlink(Chunk* c)
{
    int index = bin_index(chunk_size(c));
    if (c->bk)
        c->bk->fd = c->fd;
    else
        bins[index] = c->fd;
    if (c->fd)
        c->fd->bk = c->bk;
    if (!bins[index])
        bin_map[index / 64] &= ~(uint64_t(1) << (index % 64));
}

int next_nonempty_bin(int from)
{
    for (int index = from; index < kBinCount; index++) {
        uint64_t word = bin_map[index / 64] >> (index % 64);
        if (word)
            return index + __builtin_ctzll(word);
        // Moves to the last bin of this bitmap word, so that the loop's increment lands on the
        // next word: from bin 5 the index becomes 63, then 64.
        index |= 63;
    }
    return -1;
}

// The first free chunk of at least `need` bytes, unlinked; null when none.
Chunk* take_free_chunk(size_t need)
{
    for (int index = next_nonempty_bin(bin_index(need)); index >= 0; index = next_nonempty_bin(index + 1)) {
        for (Chunk* c = bins[index]; c; c = c->fd) {
            // The test matters in the power-of-two bins: a need of 1504 starts in bin 64, which
            // may also hold a chunk of 1040.
            if (chunk_size(c) >= need) {
                bin_unlink(c);
                return c;
            }
        }
    }
    return nullptr;
}

void set_in_use(Chunk* c, size_t size)
{
    c->head = size | kInUse | (c->head & kPrevInUse);
    next_chunk(c)->head |= kPrevInUse;
}

// Marks `c` free with `size` bytes and files it.
void make_free(Chunk* c, size_t size)
{
    c->head = size | (c->head & kPrevInUse);
    Chunk* next = next_chunk(c);
    // The following chunk learns that its predecessor is free and how big it is, which lets a
    // later free of that chunk step back and merge. For the last chunk of a segment the follower
    // is the fence.
    next->head &= ~kPrevInUse;
    next->prev_size = size;
    bin_insert(c);
}

// Uses the first `need` bytes of a free (unlinked) chunk and files the rest.
void* use_chunk(Chunk* c, size_t need)
{
    size_t size = chunk_size(c);
    // A remainder below 32 bytes could not hold the free-list links, so it stays with the
    // allocation: 48 out of 96 leaves a free chunk of 48, but 48 out of 64 hands over all 64.
    if (size - need >= kMinChunk) {
        c->head = need | kInUse | (c->head & kPrevInUse);
        Chunk* rest = next_chunk(c);
        // Set first because make_free carries this bit over from the old head, and the bytes here
        // were payload until now.
        rest->head = kPrevInUse;
        make_free(rest, size - need);
    } else {
        set_in_use(c, size);
    }
    return payload(c);
}

bool add_segment(size_t need)
{
    // Leaves room for the segment header and the fence before rounding up: a need of 100000
    // becomes 100048, which gives 131072 bytes.
    size_t size = (need + sizeof(Segment) + kHeader + kGrowth - 1) / kGrowth * kGrowth;
    auto* s = static_cast<Segment*>(vorn_valloc(nullptr, size, kHeapFlags, VORN_MEM_ACCOUNT_CODE));
    if (!s)
        return false;
    *s = Segment{segments, nullptr, size, kMapMagic};
    if (segments)
        segments->prev = s;
    segments = s;
    Chunk* fence = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(s) + size - kHeader);
    // Being in use, the fence stops a forward merge at the segment's end, just as kPrevInUse on
    // the first chunk stops a backward one at its start.
    fence->head = kInUse;
    Chunk* c = first_chunk(s);
    c->head = kPrevInUse;
    make_free(c, reinterpret_cast<char*>(fence) - reinterpret_cast<char*>(c));
    return true;
}

void release_segment(Segment* s)
{
    (s->prev ? s->prev->next : segments) = s->next;
    if (s->next)
        s->next->prev = s->prev;
    vorn_vfree(s, s->size, VORN_MEM_ACCOUNT_CODE);
}

// A request of its own mapping: region header, then the chunk at `alignment`.
void* map_large(size_t need, size_t alignment)
{
    // The extra `alignment` bytes cover the worst shift of the payload. In a region starting at
    // 0x10000 with alignment 4096, the payload moves from 0x10030 up to 0x11000 and its chunk
    // header sits at 0x10FF0.
    size_t size = sizeof(Segment) + kHeader + need + alignment;
    auto* region = static_cast<Segment*>(vorn_valloc(nullptr, size, kHeapFlags, VORN_MEM_ACCOUNT_CODE));
    if (!region)
        return nullptr;
    *region = Segment{mapped_regions, nullptr, size, kMapMagic};
    if (mapped_regions)
        mapped_regions->prev = region;
    mapped_regions = region;
    uintptr_t mem = reinterpret_cast<uintptr_t>(region + 1) + kHeader;
    mem = (mem + alignment - 1) & ~(alignment - 1);
    Chunk* c = chunk_of(reinterpret_cast<void*>(mem));
    c->prev_size = reinterpret_cast<char*>(c) - reinterpret_cast<char*>(region);
    c->head = need | kInUse | kMapped;
    return payload(c);
}

void free_large(Chunk* c)
{
    auto* region = reinterpret_cast<Segment*>(reinterpret_cast<char*>(c) - c->prev_size);
    bool known = false;
    // The computed address is looked up in the list before its magic is read, so a bad prev_size
    // does not lead to a read through a stray pointer.
    for (Segment* r = mapped_regions; r && !known; r = r->next)
        known = r == region;
    if (!known || region->magic != kMapMagic)
        heap_corrupted();
    (region->prev ? region->prev->next : mapped_regions) = region->next;
    if (region->next)
        region->next->prev = region->prev;
    vorn_vfree(region, region->size, VORN_MEM_ACCOUNT_CODE);
}

Segment* segment_holding(Chunk* c)
{
    for (Segment* s = segments; s; s = s->next) {
        char* start = reinterpret_cast<char*>(first_chunk(s));
        // The end is the fence's address and is excluded, so the fence itself is never accepted as
        // a chunk to free.
        char* end = reinterpret_cast<char*>(s) + s->size - kHeader;
        if (reinterpret_cast<char*>(c) >= start && reinterpret_cast<char*>(c) < end)
            return s;
    }
    return nullptr;
}

bool spans_whole_segment(Chunk* c, Segment* s)
{
    return c == first_chunk(s) && chunk_size(c) == s->size - sizeof(Segment) - kHeader;
}

// A wholly free segment that is taken into use again no longer counts as kept free space.
void note_segment_reused(Chunk* c)
{
    Segment* s = segment_holding(c);
    if (s && spans_whole_segment(c, s) && free_segment_bytes >= s->size)
        free_segment_bytes -= s->size;
}

// Merges forward, then backward, so no two free chunks stay adjacent: freeing 64 bytes between
// free chunks of 32 and 128 files one chunk of 224 at the lower address. prev_size may be read
// only when kPrevInUse is clear, since only make_free keeps it up to date.
void free_chunk(Chunk* c)
{
    Segment* s = segment_holding(c);
    if (!s || !(c->head & kInUse) || reinterpret_cast<uintptr_t>(c) % kAlign != 0)
        heap_corrupted();
    size_t size = chunk_size(c);
    Chunk* next = next_chunk(c);
    if (!(next->head & kInUse)) {
        bin_unlink(next);
        size += chunk_size(next);
    }
    if (!(c->head & kPrevInUse)) {
        Chunk* prev = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(c) - c->prev_size);
        bin_unlink(prev);
        size += chunk_size(prev);
        c = prev;
    }
    make_free(c, size);
    if (!spans_whole_segment(c, s))
        return;
    if (free_segment_bytes + s->size > kKeepFree) {
        // The chunk's links lie inside the segment, so it must leave its bin before the memory is
        // given back.
        bin_unlink(c);
        release_segment(s);
    } else {
        free_segment_bytes += s->size;
    }
}

// Adds the header and rounds up to 16: 20 becomes 48, and 0 becomes 16 and is raised to the
// minimum of 32.
size_t request_to_chunk(size_t size)
{
    size_t need = (size + kHeader + kAlign - 1) & ~(kAlign - 1);
    return need < kMinChunk ? kMinChunk : need;
}

void* allocate_locked(size_t size)
{
    if (size > SIZE_MAX / 2) {
        errno = ENOMEM;
        return nullptr;
    }
    size_t need = request_to_chunk(size);
    // The threshold applies to the chunk, header included, so requests from 262113 bytes up
    // already get their own mapping.
    if (need >= kMapThreshold)
        return map_large(need, kAlign);
    Chunk* c = take_free_chunk(need);
    if (!c) {
        if (!add_segment(need)) {
            errno = ENOMEM;
            return nullptr;
        }
        c = take_free_chunk(need);
    }
    if (!c)
        return nullptr;
    // The whole-segment test compares sizes, so it has to see the chunk before use_chunk splits
    // it.
    note_segment_reused(c);
    return use_chunk(c, need);
}

// Allocates with room to spare, then frees the bytes before the aligned chunk.
void* allocate_aligned_locked(size_t alignment, size_t size)
{
    size_t need = request_to_chunk(size);
    if (need + alignment + kMinChunk >= kMapThreshold)
        return map_large(need, alignment);
    void* mem = allocate_locked(need + alignment + kMinChunk);
    if (!mem)
        return nullptr;
    Chunk* c = chunk_of(mem);
    // Skips at least 32 bytes so that the part in front can be a chunk of its own. With alignment
    // 64, a block at 0x1030 moves to 0x1080, because 0x1040 would leave only 16 bytes.
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(mem) + kMinChunk + alignment - 1) & ~(alignment - 1);
    if (reinterpret_cast<uintptr_t>(mem) % alignment == 0)
        aligned = reinterpret_cast<uintptr_t>(mem);
    if (aligned != reinterpret_cast<uintptr_t>(mem)) {
        Chunk* moved = chunk_of(reinterpret_cast<void*>(aligned));
        size_t lead = reinterpret_cast<char*>(moved) - reinterpret_cast<char*>(c);
        // Computed before c's head shrinks to the lead. kPrevInUse stays clear because the lead is
        // freed next, and both parts are marked in use so that free_chunk accepts the lead and
        // does not merge it with the moved chunk.
        moved->head = (chunk_size(c) - lead) | kInUse;
        c->head = lead | kInUse | (c->head & kPrevInUse);
        free_chunk(c);
        c = moved;
    }
    size_t size_now = chunk_size(c);
    if (size_now - need >= kMinChunk) {
        c->head = need | kInUse | (c->head & kPrevInUse);
        Chunk* rest = next_chunk(c);
        // Presented as a chunk in use, so that free_chunk accepts it and can merge it with a free
        // chunk behind it.
        rest->head = (size_now - need) | kInUse | kPrevInUse;
        free_chunk(rest);
    }
    return payload(c);
}

std::mutex& lock()
{
    std::call_once(heap_once, create_heap_lock);
    return *heap_lock;
}

} // namespace

void* vorn_dlmalloc(size_t size)
{
    std::lock_guard<std::mutex> guard(lock());
    return allocate_locked(size);
}

void* vorn_dlmemalign(size_t alignment, size_t size)
{
    // Delegated before locking, because vorn_dlmalloc takes the same lock and std::mutex is not
    // recursive.
    if (alignment <= kAlign)
        return vorn_dlmalloc(size);
    if (alignment < kMinChunk)
        alignment = kMinChunk;
    // Rounds up to the next power of two, which the masking further down depends on: 48 has its
    // top bit at position 5 and becomes 64.
    if (alignment & (alignment - 1))
        alignment = size_t(1) << (64 - __builtin_clzll(alignment));
    if (alignment == 0 || size >= SIZE_MAX / 2 - alignment - kMinChunk) {
        errno = ENOMEM;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(lock());
    return allocate_aligned_locked(alignment, size);
}

void vorn_dlfree(void* mem)
{
    if (!mem)
        return;
    std::lock_guard<std::mutex> guard(lock());
    Chunk* c = chunk_of(mem);
    if (c->head & kMapped)
        free_large(c);
    else
        free_chunk(c);
}
