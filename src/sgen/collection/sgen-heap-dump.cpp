// The nursery verification and content dump, the scan-start check, and the XML heap dump written
// after every collection when a dump file is set. All run on the collecting thread with the world
// stopped, read the heap and change no object; the nursery walks step over zero words by 8 bytes
// and over each object's canary when canaries are on.
#include "sgen/collection/sgen-heap-check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "metadata/image/mempool.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-roots.h"

bool do_scan_starts_check;
bool do_verify_nursery;
bool do_dump_nursery_content;

namespace {

FILE *heap_dump_file;
constexpr size_t CLASS_NAME_BUFFER_SIZE = 1024;
char class_name_buffer[CLASS_NAME_BUFFER_SIZE];

bool is_filler(const char *p) { return ((const mword *)p)[1] == ~(mword)0; }

size_t canary_step(void) { return sgen_nursery_canaries_enabled() ? CANARY_SIZE : 0; }

// The vtable to name an object by: a forwarded object's is its copy's.
GCVTable *vtable_of(GCObject *obj)
{
    GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
    return SGEN_LOAD_VTABLE(forwarded ? forwarded : obj);
}

// Reports every scan start that points strictly inside [start, end).
void verify_scan_starts(char *start, char *end)
{
    GCMemSection *section = sgen_nursery_section;
    for (size_t i = 0; i < section->num_scan_start; ++i) {
        char *addr = section->scan_starts[i];
        if (addr > start && addr < end)
            sgen_debug_log(0, "NFC-BAD SCAN START [%lu] %p for obj [%p %p]\n", (unsigned long)i, (void *)addr,
                           (void *)start, (void *)end);
    }
}

// One object of the nursery verification; returns the bytes to step.
size_t verify_nursery_object(char *cur, char *hole_start, bool dump)
{
    GCObject *obj = (GCObject *)cur;
    if (SGEN_OBJECT_IS_FORWARDED(obj))
        sgen_debug_log(0, "FORWARDED OBJ %p\n", (void *)cur);
    else if (SGEN_OBJECT_IS_PINNED(obj))
        sgen_debug_log(0, "PINNED OBJ %p\n", (void *)cur);
    size_t exact = sgen_safe_object_get_size(obj);
    size_t size = sgen_align_up(exact);
    verify_scan_starts(cur, cur + size);
    bool filler = is_filler(cur);
    if (dump) {
        if (cur > hole_start)
            sgen_debug_log(0, "HOLE [%p %p %d]\n", (void *)hole_start, (void *)cur, (int)(cur - hole_start));
        GCVTable *vtable = vtable_of(obj);
        sgen_debug_log(0, "OBJ  [%p %p %d %d %s.%s %d]\n", (void *)cur, (void *)(cur + size), (int)size, (int)exact,
                       sgen_client().vtable_get_namespace(vtable), sgen_client().vtable_get_name(vtable), filler ? 1 : 0);
    }
    if (sgen_nursery_canaries_enabled() && !filler) {
        sgen_check_canary_for_object(obj);
        size += CANARY_SIZE;
    }
    return size;
}

// The class name without '<', '>' and '"', cut to fit the buffer.
const char *filtered_class_name(const char *name)
{
    size_t n = 0;
    for (const char *p = name; *p && n < CLASS_NAME_BUFFER_SIZE - 1; ++p)
        if (*p != '<' && *p != '>' && *p != '"')
            class_name_buffer[n++] = *p;
    class_name_buffer[n] = 0;
    return class_name_buffer;
}

void dump_object(GCObject *obj, bool dump_location)
{
    GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
    size_t size = sgen_safe_object_get_size(obj);
    fprintf(heap_dump_file, "<object class=\"%s.%s\" size=\"%ld\"", sgen_client().vtable_get_namespace(vtable),
            filtered_class_name(sgen_client().vtable_get_name(vtable)), (long)size);
    if (dump_location) {
        const char *location = sgen_ptr_in_nursery(obj)                ? "nursery"
                               : size <= SGEN_MAX_SMALL_OBJ_SIZE        ? "major"
                                                                        : "LOS";
        fprintf(heap_dump_file, " location=\"%s\"", location);
    }
    fprintf(heap_dump_file, "/>\n");
}

void dump_los_object(GCObject *obj, size_t, void *) { dump_object(obj, false); }

// Opens a dump or trace file for writing from its start: never through a symbolic link, never a
// file that is not a regular file owned by this user with one name (so an environment value
// cannot make the collector truncate a device, a pipe or someone else's file); -1 on failure.
int open_owned_regular_file(const char *path, int mode)
{
    int fd;
    do
        fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
        fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int sgen_open_debug_output_file(const char *path, int mode) { return open_owned_regular_file(path, mode); }

void sgen_debug_verify_nursery(bool dump)
{
    if (sgen_nursery_canaries_enabled())
        sgen_debug_log(0, "Checking nursery canaries...\n");
    sgen_nursery_allocator_prepare_for_pinning();
    char *start = sgen_nursery_section->data;
    char *end = start + sgen_nursery_max_size;
    char *hole_start = start;
    for (char *cur = start; cur < end;) {
        if (!*(mword *)cur) {
            cur += sizeof(mword);
            continue;
        }
        cur += verify_nursery_object(cur, hole_start, dump);
        hole_start = cur;
    }
}

void sgen_debug_check_nursery_is_clean(void)
{
    char *cur = sgen_nursery_section->data;
    char *end = cur + sgen_nursery_max_size;
    while (cur < end) {
        if (!*(mword *)cur) {
            cur += sizeof(mword);
            continue;
        }
        GCObject *obj = (GCObject *)cur;
        g_assertf(!SGEN_OBJECT_IS_FORWARDED(obj), "%s", "!object_is_forwarded (cur)");
        g_assertf(!SGEN_OBJECT_IS_PINNED(obj), "%s", "!object_is_pinned (cur)");
        size_t size = sgen_safe_object_get_size_aligned(obj);
        verify_scan_starts(cur, cur + size);
        cur += size + (sgen_nursery_canaries_enabled() && !is_filler(cur) ? CANARY_SIZE : 0);
    }
}

void sgen_check_nursery_scan_starts(void)
{
    GCMemSection *section = sgen_nursery_section;
    for (size_t i = 0; i < section->num_scan_start; ++i) {
        char *p = section->scan_starts[i];
        // A bump pointer recorded as a scan start may still name unused, zeroed space, or the
        // filler that covers the unused rest of a buffer once the nursery was made walkable (the
        // nursery verification of "nursery-canaries" does that first): fillers are not objects.
        if (!p || !*(mword *)p || is_filler(p))
            continue;
        size_t size = sgen_safe_object_get_size((GCObject *)p);
        if (size < 16 || size > SGEN_MAX_SMALL_OBJ_SIZE)
            g_error("Weird object size at scan starts.");
    }
    sgen_major_collector.check_scan_starts();
}

void sgen_debug_enable_heap_dump(const char *filename)
{
    int fd = open_owned_regular_file(filename, 0600);
    if (fd < 0)
        return;
    FILE *file = ftruncate(fd, 0) == 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        close(fd);
        return;
    }
    heap_dump_file = file;
    fprintf(heap_dump_file, "<sgen-dump>\n");
    sgen_pin_stats_enable();
}

bool sgen_heap_dump_enabled(void) { return heap_dump_file != nullptr; }

void sgen_dump_occupied(char *start, char *end, char *section_start)
{
    fprintf(heap_dump_file, "<occupied offset=\"%ld\" size=\"%ld\"/>\n", (long)(start - section_start),
            (long)(end - start));
}

void sgen_dump_section(GCMemSection *section, const char *type)
{
    char *start = section->data, *end = section->end_data;
    char *occ_start = nullptr;
    fprintf(heap_dump_file, "<section type=\"%s\" size=\"%lu\">\n", type, (unsigned long)(end - start));
    while (start < end) {
        if (!*(mword *)start) {
            if (occ_start) {
                sgen_dump_occupied(occ_start, start, section->data);
                occ_start = nullptr;
            }
            start += sizeof(mword);
            continue;
        }
        if (!occ_start)
            occ_start = start;
        start += sgen_safe_object_get_size_aligned((GCObject *)start) + canary_step();
    }
    if (occ_start)
        sgen_dump_occupied(occ_start, start, section->data);
    fprintf(heap_dump_file, "</section>\n");
}

void sgen_debug_dump_heap(const char *type, int num, const char *reason)
{
    if (!heap_dump_file)
        return;
    fprintf(heap_dump_file, "<collection type=\"%s\" num=\"%d\"", type, num);
    if (reason)
        fprintf(heap_dump_file, " reason=\"%s\"", reason);
    fprintf(heap_dump_file, ">\n");
    fprintf(heap_dump_file, "<other-mem-usage type=\"mempools\" size=\"%ld\"/>\n",
            (long)vorn_mempool_get_bytes_allocated());
    fprintf(heap_dump_file, "<pinned type=\"stack\" bytes=\"%lu\"/>\n",
            (unsigned long)sgen_pin_stats_get_pinned_byte_count(PIN_KIND_STACK));
    fprintf(heap_dump_file, "<pinned type=\"other\" bytes=\"%lu\"/>\n",
            (unsigned long)sgen_pin_stats_get_pinned_byte_count(PIN_KIND_OTHER));
    fprintf(heap_dump_file, "<pinned-objects>\n");
    SgenPointerQueue *pinned = sgen_pin_stats_get_object_list();
    for (size_t i = 0; i < pinned->next_slot; ++i)
        dump_object((GCObject *)pinned->data[i], true);
    fprintf(heap_dump_file, "</pinned-objects>\n");
    sgen_dump_section(sgen_nursery_section, "nursery");
    sgen_major_collector.dump_heap(heap_dump_file);
    fprintf(heap_dump_file, "<los>\n");
    sgen_los_iterate_objects(dump_los_object, nullptr);
    fprintf(heap_dump_file, "</los>\n");
    fprintf(heap_dump_file, "</collection>\n");
    // Written out per collection so that a dump survives a process that ends abruptly.
    fflush(heap_dump_file);
}
