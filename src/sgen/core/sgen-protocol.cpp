// The binary protocol: writers on any thread append fixed-size little-endian entries to a list of
// 64 KiB buffers without locks (a writer count raised by compare-and-swap, space reserved by
// compare-and-swap); a flush by the collecting thread takes the buffers exclusively (count -1),
// writes them oldest first and, with a size limit, rotates over numbered files keeping at most two.
// Every output file is created new (mode 0600): an existing name is never reused or truncated.
// Invariant: a buffer's bytes [0, index) are complete entries whenever the writer count is 0.
#include "sgen/core/sgen-protocol.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>

#include "eglib/glib.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/core/sgen-thread-pool.h"
#include "utils/threads/vorn-threads-posix.h"

namespace {

// Records collector events as a compact byte stream and writes it to a trace file. The event
// functions pack their arguments into a Payload and hand it to protocol_entry, which joins the
// writer count, reserves space in the newest buffer, copies the bytes and leaves. A flush detaches
// the buffer list, writes it out and frees it, switching files between buffers when the size limit
// is reached. sgen_binary_protocol_init must run first, since writers and flushes return at once
// while the descriptor is negative. A write error closes the file and so turns recording off.
constexpr size_t BINARY_PROTOCOL_BUFFER_BYTES = 65536;
// The 16 bytes are the fields in front of the data, which leaves 65520 bytes for entries.
constexpr int32_t BINARY_PROTOCOL_BUFFER_SIZE = (int32_t)(BINARY_PROTOCOL_BUFFER_BYTES - 16);
constexpr uint64_t HEADER_CHECK = 0x00DE7EC7AB1EC0DEULL;
constexpr int32_t PROTOCOL_VERSION = 2;
// The trace names heap addresses: readable by the owner only.
constexpr int PROTOCOL_FILE_MODE = 0600;

struct BinaryProtocolBuffer {
    // The next older buffer: new ones are pushed at the head.
    BinaryProtocolBuffer *volatile next;
    // Bytes reserved so far, and so the offset of the next entry. It rises before the entry's
    // bytes are copied in.
    volatile int32_t index;
    int32_t pad;
    uint8_t buffer[BINARY_PROTOCOL_BUFFER_SIZE];
};
static_assert(sizeof(BinaryProtocolBuffer) == BINARY_PROTOCOL_BUFFER_BYTES);
// A change to the fields before the data must keep them at 16 bytes or adjust the size constant
// too.
static_assert(offsetof(BinaryProtocolBuffer, buffer) == 16);

int binary_protocol_file = -1;
// The whole file name without a size limit, the part before ".index" with one.
std::string filename_or_prefix;
// Zero or less means a single file without a limit.
long long file_size_limit;
int32_t current_file_index;
long long current_file_size;
BinaryProtocolBuffer *volatile binary_protocol_buffers;
// A positive value counts the writers inside, 0 is idle and -1 is a flush. Writers wait while it
// is negative; a flush enters only from 0.
volatile int32_t binary_protocol_use_count;

// An entry's payload, packed in the file's field order without padding.
struct Payload {
    // put does not check this bound, so a new entry type must fit. The largest payload here, from
    // world_payload, takes 4 + 5 * 8 = 44 bytes.
    uint8_t bytes[64];
    size_t size = 0;
    template <typename T> Payload &put(T value)
    {
        // memcpy, because fields are packed and may be unaligned: an 8-byte value after one int32
        // lands at offset 4.
        memcpy(bytes + size, &value, sizeof value);
        size += sizeof value;
        return *this;
    }
    Payload &i32(int32_t v) { return put(v); }
    Payload &i64(int64_t v) { return put(v); }
    Payload &u64(uint64_t v) { return put(v); }
    Payload &b32(bool v) { return put((int32_t)(v ? 1 : 0)); }
    // Widened to 64 bits, so the field has the same width for any pointer size.
    Payload &ptr(const void *v) { return put((uint64_t)(uintptr_t)v); }
};

std::string indexed_name(int32_t index)
{
    if (file_size_limit <= 0)
        g_error("Indexed binary protocol filename must only be used with file size limit");
    return filename_or_prefix + "." + std::to_string(index);
}

// One close: the descriptor is released even when the call is interrupted, so a retry could
// close a descriptor another thread has just been given.
void close_file(void)
{
    close(binary_protocol_file);
    binary_protocol_file = -1;
}

// Creates the current file: always a new regular file of ours (never an existing name, never
// through a symbolic link), so a taken name is an open failure rather than a file we truncate.
// The advisory lock keeps a second writer of the same name out while it is ours.
int create_new_file(const char *name)
{
    int fd;
    // Only an interrupted open is retried; a taken name fails with EEXIST and ends the loop.
    do
        fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PROTOCOL_FILE_MODE);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The start and length stay 0, which makes the lock cover the whole file however far it grows.
    // F_SETLK fails at once instead of waiting.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// With assert_on_failure false, a failure just leaves the descriptor at -1, which lets
// sgen_binary_protocol_init try a second name.
void binary_protocol_open_file(bool assert_on_failure)
{
    std::string name = file_size_limit > 0 ? indexed_name(current_file_index) : filename_or_prefix;
    binary_protocol_file = create_new_file(name.c_str());
    if (binary_protocol_file < 0 && assert_on_failure)
        g_error("sgen binary protocol: failed to open file");
}

// Joins as a writer, yielding while a flush holds the count. Writers do not exclude each other, so
// a thread already inside can enter again without waiting for itself.
void lock_recursive(void)
{
    for (;;) {
        int32_t old = __atomic_load_n(&binary_protocol_use_count, __ATOMIC_SEQ_CST);
        if (old < 0) {
            sched_yield();
            continue;
        }
        if (__atomic_compare_exchange_n(&binary_protocol_use_count, &old, old + 1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            break;
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

void unlock_recursive(void)
{
    // The entry's bytes must be visible before the count drops, so that a flush which sees 0 also
    // sees complete entries.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    for (;;) {
        int32_t old = __atomic_load_n(&binary_protocol_use_count, __ATOMIC_SEQ_CST);
        g_assertf(old > 0, "%s", "Locked use count must be at least 1");
        if (__atomic_compare_exchange_n(&binary_protocol_use_count, &old, old - 1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            return;
    }
}

// Does not wait for writers or another flush: any count other than 0 gives false. The loop repeats
// only when the count changed between the load and the exchange.
bool try_lock_exclusive(void)
{
    int32_t expected = 0;
    for (;;) {
        if (__atomic_load_n(&binary_protocol_use_count, __ATOMIC_SEQ_CST) != 0)
            return false;
        expected = 0;
        if (__atomic_compare_exchange_n(&binary_protocol_use_count, &expected, -1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            break;
    }
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return true;
}

void unlock_exclusive(void)
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    g_assertf(binary_protocol_use_count == -1, "%s", "Exclusively locked count must be -1");
    int32_t expected = -1;
    if (!__atomic_compare_exchange_n(&binary_protocol_use_count, &expected, 0, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST))
        g_error("Somebody messed with the exclusive lock");
}

BinaryProtocolBuffer *new_buffer(BinaryProtocolBuffer *next)
{
    BinaryProtocolBuffer *buffer = (BinaryProtocolBuffer *)sgen_alloc_os_memory(
        sizeof(BinaryProtocolBuffer), SGEN_ALLOC_ACTIVATE, "debugging memory", VORN_MEM_ACCOUNT_SGEN_BINARY_PROTOCOL);
    buffer->next = next;
    // Set before reserve publishes the buffer, so no other writer can see an unset offset.
    buffer->index = 0;
    return buffer;
}

void free_buffer(BinaryProtocolBuffer *buffer)
{
    sgen_free_os_memory(buffer, sizeof(BinaryProtocolBuffer), 0, VORN_MEM_ACCOUNT_SGEN_BINARY_PROTOCOL);
}

// Reserves size bytes in the head buffer (pushing a new head when it is full); the buffer and
// the reserved offset.
BinaryProtocolBuffer *reserve(int32_t size, int32_t *offset)
{
    for (;;) {
        // The caller must be inside lock_recursive, which keeps a flush from freeing this buffer
        // while it is in use.
        BinaryProtocolBuffer *head = binary_protocol_buffers;
        // At index 65500 a 46-byte entry would end at 65546, past 65520, so a new head is pushed.
        // Entries are not split across buffers.
        if (!head || head->index + size > BINARY_PROTOCOL_BUFFER_SIZE) {
            BinaryProtocolBuffer *fresh = new_buffer(head);
            // Several writers may find the head full at once. One push wins; the others free their
            // own buffer and retry with the new head.
            if (!__atomic_compare_exchange_n(&binary_protocol_buffers, &head, fresh, false, __ATOMIC_SEQ_CST,
                                             __ATOMIC_SEQ_CST))
                free_buffer(fresh);
            continue;
        }
        for (;;) {
            int32_t index = __atomic_load_n(&head->index, __ATOMIC_SEQ_CST);
            // Other writers may have used up the space since the check above, so go back and read
            // the head again.
            if (index + size > BINARY_PROTOCOL_BUFFER_SIZE)
                break;
            // The winner alone owns [index, index + size) and can fill it without further locking.
            if (__atomic_compare_exchange_n(&head->index, &index, index + size, false, __ATOMIC_SEQ_CST,
                                            __ATOMIC_SEQ_CST)) {
                *offset = index;
                return head;
            }
        }
    }
}

void protocol_entry(uint8_t type, const Payload &payload)
{
    if (binary_protocol_file < 0)
        return;
    lock_recursive();
    // The header entry has no worker byte; the other types carry it right after the type byte.
    bool has_worker = type != PROTOCOL_ID_HEADER;
    // A collection begin entry takes 1 + 8 + 1 = 10 bytes.
    int32_t size = (int32_t)(1 + payload.size + (has_worker ? 1 : 0));
    int32_t offset;
    BinaryProtocolBuffer *buffer = reserve(size, &offset);
    uint8_t *p = buffer->buffer + offset;
    *p++ = type;
    if (has_worker)
        *p++ = (uint8_t)sgen_thread_pool_is_thread_pool_thread(vorn_native_thread_id_get());
    memcpy(p, payload.bytes, payload.size);
    g_assertf(offset + size <= BINARY_PROTOCOL_BUFFER_SIZE, "%s", "index <= BINARY_PROTOCOL_BUFFER_SIZE");
    // Must come after the copy: once the count is 0, a flush may write and free this buffer.
    unlock_recursive();
}

// Writes all of [data, data + size); false after a write error other than an interruption.
bool write_fully(const uint8_t *data, size_t size)
{
    // write may take fewer bytes than asked: after 4096 of 65520, the next round asks for the
    // other 61424.
    while (size) {
        ssize_t n = write(binary_protocol_file, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 also counts as failure, since the loop would otherwise make no progress.
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// Closing index 3 deletes file 2 and opens file 4, so files 3 and 4 remain. It runs between
// buffers, so no entry is cut in two by the change of file.
void rotate_file(void)
{
    close_file();
    if (current_file_index > 0)
        unlink(indexed_name(current_file_index - 1).c_str());
    ++current_file_index;
    current_file_size = 0;
    binary_protocol_open_file(true);
}

void write_buffer(BinaryProtocolBuffer *buffer)
{
    // A writer that pushes a buffer stays inside until it has reserved its space, and a fresh head
    // has room for any entry, so under the exclusive lock no listed buffer is empty.
    g_assertf(buffer->index > 0, "%s", "buffer->index > 0");
    // After a failed write the descriptor is -1, so the remaining buffers of this flush are freed
    // without being written.
    if (binary_protocol_file >= 0 && !write_fully(buffer->buffer, (size_t)buffer->index))
        close_file();
    current_file_size += buffer->index;
    free_buffer(buffer);
    // Tested after a whole buffer, so a file can pass the limit by almost one buffer: with a limit
    // of 100000, two buffers of 65520 bytes give 131040 before the switch.
    if (binary_protocol_file >= 0 && file_size_limit > 0 && current_file_size >= file_size_limit)
        rotate_file();
}

void write_buffers(void)
{
    size_t count = 0;
    for (BinaryProtocolBuffer *b = binary_protocol_buffers; b; b = b->next)
        ++count;
    if (!count)
        return;
    // The list links only from newer to older, so an array is needed to walk it backwards.
    BinaryProtocolBuffer **array = (BinaryProtocolBuffer **)sgen_alloc_internal_dynamic(
        sizeof(BinaryProtocolBuffer *) * count, INTERNAL_MEM_BINARY_PROTOCOL, true);
    size_t i = 0;
    for (BinaryProtocolBuffer *b = binary_protocol_buffers; b; b = b->next)
        array[i++] = b;
    g_assertf(i == count, "%s", "Binary protocol buffer count error");
    // Detached first because write_buffer frees each buffer; the next entry then finds no head and
    // allocates one.
    binary_protocol_buffers = nullptr;
    while (i > 0)
        write_buffer(array[--i]);
    sgen_free_internal_dynamic(array, sizeof(BinaryProtocolBuffer *) * count, INTERNAL_MEM_BINARY_PROTOCOL);
}

}  // namespace

void sgen_binary_protocol_init(const char *filename, long long limit)
{
    file_size_limit = limit;
    filename_or_prefix = filename;
    current_file_index = 0;
    current_file_size = 0;
    binary_protocol_open_file(false);
    // The first name may already exist, for example from an earlier run. For process 6699 the name
    // "trace" becomes "trace.1a2b", or "trace.1a2b.0" with a size limit.
    if (binary_protocol_file < 0) {
        char pid[32];
        snprintf(pid, sizeof pid, ".%x", (unsigned)getpid());
        filename_or_prefix = std::string(filename) + pid;
        binary_protocol_open_file(true);
    }
    Payload header;
    // The field order is the file format: 8 + 4 + 4 + 4 = 20 bytes after the type byte.
    header.u64(HEADER_CHECK).i32(PROTOCOL_VERSION).i32((int32_t)sizeof(void *)).i32(1);
    protocol_entry(PROTOCOL_ID_HEADER, header);
    sgen_binary_protocol_flush_buffers(false);
}

bool sgen_binary_protocol_is_enabled(void) { return binary_protocol_file != -1; }

bool sgen_binary_protocol_flush_buffers(bool force)
{
    if (binary_protocol_file < 0)
        return false;
    // With force the lock is neither taken nor released, so the caller must make sure that no
    // writer or other flush is running. Without force, a busy count leaves the entries buffered
    // for a later flush.
    if (!force && !try_lock_exclusive())
        return false;
    write_buffers();
    if (!force)
        unlock_exclusive();
    return true;
}

void sgen_binary_protocol_collection_requested(int generation, size_t requested_size, bool force)
{
    protocol_entry(PROTOCOL_ID_COLLECTION_REQUESTED, Payload().i32(generation).u64(requested_size).b32(force));
}

void sgen_binary_protocol_collection_begin(int index, int generation)
{
    sgen_client_binary_protocol_collection_begin(index, generation);
    protocol_entry(PROTOCOL_ID_COLLECTION_BEGIN, Payload().i32(index).i32(generation));
    // Skipped if a writer is inside at this moment; the entry then goes out with a later flush.
    sgen_binary_protocol_flush_buffers(false);
}

void sgen_binary_protocol_collection_end(int index, int generation, long long num_objects_scanned,
                                         long long num_unique_objects_scanned)
{
    sgen_client_binary_protocol_collection_end(index, generation, num_objects_scanned, num_unique_objects_scanned);
    protocol_entry(PROTOCOL_ID_COLLECTION_END,
                   Payload().i32(index).i32(generation).i64(num_objects_scanned).i64(num_unique_objects_scanned));
    sgen_binary_protocol_flush_buffers(false);
}

// An entry without payload is two bytes long, the type and the worker byte.
void sgen_binary_protocol_concurrent_start(void) { protocol_entry(PROTOCOL_ID_CONCURRENT_START, Payload()); }
void sgen_binary_protocol_concurrent_update(void) { protocol_entry(PROTOCOL_ID_CONCURRENT_UPDATE, Payload()); }
void sgen_binary_protocol_concurrent_finish(void) { protocol_entry(PROTOCOL_ID_CONCURRENT_FINISH, Payload()); }

void sgen_binary_protocol_sweep_begin(int generation, bool full_sweep)
{
    protocol_entry(PROTOCOL_ID_SWEEP_BEGIN, Payload().i32(generation).b32(full_sweep));
}

void sgen_binary_protocol_sweep_end(int generation, bool full_sweep)
{
    protocol_entry(PROTOCOL_ID_SWEEP_END, Payload().i32(generation).b32(full_sweep));
}

void sgen_binary_protocol_world_stopping(int generation, long long timestamp, void *thread)
{
    protocol_entry(PROTOCOL_ID_WORLD_STOPPING, Payload().i32(generation).i64(timestamp).ptr(thread));
}

// Shared by the stopped and restarting entries, so both keep the same 44-byte layout.
static Payload world_payload(int generation, long long timestamp, long long total_major_cards,
                             long long marked_major_cards, long long total_los_cards, long long marked_los_cards)
{
    return Payload().i32(generation).i64(timestamp).i64(total_major_cards).i64(marked_major_cards).i64(total_los_cards).i64(
        marked_los_cards);
}

void sgen_binary_protocol_world_stopped(int generation, long long timestamp, long long total_major_cards,
                                        long long marked_major_cards, long long total_los_cards,
                                        long long marked_los_cards)
{
    protocol_entry(PROTOCOL_ID_WORLD_STOPPED, world_payload(generation, timestamp, total_major_cards, marked_major_cards,
                                                            total_los_cards, marked_los_cards));
}

void sgen_binary_protocol_world_restarting(int generation, long long timestamp, long long total_major_cards,
                                           long long marked_major_cards, long long total_los_cards,
                                           long long marked_los_cards)
{
    protocol_entry(PROTOCOL_ID_WORLD_RESTARTING, world_payload(generation, timestamp, total_major_cards,
                                                               marked_major_cards, total_los_cards, marked_los_cards));
}

void sgen_binary_protocol_world_restarted(int generation, long long timestamp)
{
    protocol_entry(PROTOCOL_ID_WORLD_RESTARTED, Payload().i32(generation).i64(timestamp));
}

void sgen_binary_protocol_thread_suspend(void *thread, void *stopped_ip)
{
    protocol_entry(PROTOCOL_ID_THREAD_SUSPEND, Payload().ptr(thread).ptr(stopped_ip));
}

void sgen_binary_protocol_thread_restart(void *thread) { protocol_entry(PROTOCOL_ID_THREAD_RESTART, Payload().ptr(thread)); }
void sgen_binary_protocol_thread_register(void *thread) { protocol_entry(PROTOCOL_ID_THREAD_REGISTER, Payload().ptr(thread)); }

void sgen_binary_protocol_thread_unregister(void *thread)
{
    protocol_entry(PROTOCOL_ID_THREAD_UNREGISTER, Payload().ptr(thread));
}

void sgen_binary_protocol_missing_remset(void *obj, void *obj_vtable, int offset, void *value, void *value_vtable,
                                         bool value_pinned)
{
    // No padding follows the 4-byte offset, so value starts at byte 8 + 8 + 4 = 20 of the payload.
    protocol_entry(PROTOCOL_ID_MISSING_REMSET,
                   Payload().ptr(obj).ptr(obj_vtable).i32(offset).ptr(value).ptr(value_vtable).b32(value_pinned));
}

void sgen_binary_protocol_cement(void *addr, void *vtable, size_t size)
{
    protocol_entry(PROTOCOL_ID_CEMENT, Payload().ptr(addr).ptr(vtable).u64(size));
}

void sgen_binary_protocol_cement_reset(void) { protocol_entry(PROTOCOL_ID_CEMENT_RESET, Payload()); }

void sgen_binary_protocol_evacuating_blocks(size_t block_size)
{
    protocol_entry(PROTOCOL_ID_EVACUATING_BLOCKS, Payload().u64(block_size));
}

void sgen_binary_protocol_concurrent_sweep_end(long long timestamp)
{
    protocol_entry(PROTOCOL_ID_CONCURRENT_SWEEP_END, Payload().i64(timestamp));
}

void sgen_binary_protocol_pin_stats(int objects_pinned_in_nursery, size_t bytes_pinned_in_nursery,
                                    int objects_pinned_in_major, size_t bytes_pinned_in_major)
{
    // Counts take 4 bytes and sizes 8, which makes 24 in all.
    protocol_entry(PROTOCOL_ID_PIN_STATS, Payload()
                                              .i32(objects_pinned_in_nursery)
                                              .u64(bytes_pinned_in_nursery)
                                              .i32(objects_pinned_in_major)
                                              .u64(bytes_pinned_in_major));
}

void sgen_binary_protocol_worker_finish_stats(int worker_index, int generation, bool forced, long long major_scan,
                                              long long los_scan, long long work_time)
{
    // Three 4-byte fields, then three 8-byte ones: 36 bytes.
    protocol_entry(PROTOCOL_ID_WORKER_FINISH_STATS,
                   Payload().i32(worker_index).i32(generation).b32(forced).i64(major_scan).i64(los_scan).i64(work_time));
}

void sgen_binary_protocol_collection_end_stats(long long major_scan, long long los_scan, long long finish_stack)
{
    protocol_entry(PROTOCOL_ID_COLLECTION_END_STATS, Payload().i64(major_scan).i64(los_scan).i64(finish_stack));
}
