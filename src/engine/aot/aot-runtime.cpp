// Loading precompiled modules: the assembly load hook, the library and its file info, the
// usability checks, the separate data file and the module record, and the queries the engine asks
// of a loaded module. Everything the loader reads from a module is bounded first: each table by
// the data file's size or by the library segment that holds it, the image table inside its table,
// method entries below `nmethods`; a malformed module is unusable (fatal only in precompiled-only
// mode), never read out of bounds.
#include "engine/aot/aot-runtime.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-decode.h"
#include "engine/aot/aot-module.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/trampolines/trampolines.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/tables/jit-info.h"

// Turns an assembly load into either a registered module record or a lasting "no module" mark on
// the image. The load hook opens the shared library named after the image, copies the info it
// exports into a record, puts that through the version, table, usability and range checks in turn,
// and publishes the record in the image's `aot_module` field last, so that readers without the
// lock see a finished one. A failed check leaves a message string, and its presence is what causes
// rejection. Registered modules sit in one hash table under `aot_mutex`, which address lookups and
// snapshots walk. vorn_aot_init has to run first, since it creates the mutexes and the table.
extern bool vorn_aot_only;

VornAotMode vorn_aot_mode = VORN_AOT_MODE_NONE;
// Stays -1 unless vorn_aot_init finds a valid number in VORN_LASTAOT.
int32_t vorn_last_aot_method = -1;

namespace {

// Initialized as recursive: load_aot_module holds it across the whole load, and register_module
// takes it again on the same thread.
vorn_mutex_t aot_mutex;
vorn_mutex_t aot_page_mutex;
GHashTable *aot_modules;  // assembly -> module
// Together with the high address, starts as an empty range (low at the maximum, high at null), so
// vorn_aot_code_in_modules answers false until a module with code is registered.
uint8_t *aot_code_low_addr = reinterpret_cast<uint8_t *>(UINTPTR_MAX);
uint8_t *aot_code_high_addr;
// Set once by register_module, which asserts that no second core library module arrives;
// vorn_aot_core_module falls back to it.
VornAotModule *mscorlib_aot_module;
bool make_unreadable;
int32_t n_pagefaults;
int32_t async_jit_info_size;
VornLoadAotDataFunc aot_data_load_func;
void *aot_data_func_user_data;

constexpr char CORLIB_NAME[] = "System.Private.CoreLib";
constexpr uint8_t X86_CALL_REL32 = 0xE8;
// One opcode byte plus a four-byte signed displacement.
constexpr size_t METHOD_ADDRESS_ENTRY = 5;

#define aot_trace(...) vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_AOT, __VA_ARGS__)

// Bytes from addr to the end of the loaded library segment holding it; 0 when none does.
struct SegmentQuery {
    uintptr_t addr;
    size_t span;
};

// Callback for dl_iterate_phdr: returning 1 ends the walk at the first match, 0 moves on to the
// next loaded object. A segment at 0x1000 with a memory size of 0x500 gives address 0x1400 a span
// of 0x100.
int segment_span_of(struct dl_phdr_info *info, size_t, void *data)
{
    auto *q = static_cast<SegmentQuery *>(data);
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // `p_vaddr` is relative to the object's load base, so the base is added to get a run-time
        // address.
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        uintptr_t end = start + ph.p_memsz;
        if (q->addr >= start && q->addr < end) {
            q->span = end - q->addr;
            return 1;
        }
    }
    return 0;
}

// A null or unmapped address yields 0, so a caller that compares a needed size with the span
// rejects such pointers without a separate test.
size_t library_span(const void *addr)
{
    SegmentQuery q{reinterpret_cast<uintptr_t>(addr), 0};
    if (addr)
        dl_iterate_phdr(segment_span_of, &q);
    return q.span;
}

// The protection the program headers give the segment holding addr, never writable and
// executable at once; -1 when no loaded segment holds it.
struct ProtectionQuery {
    uintptr_t addr;
    int prot;
};

int segment_protection_of(struct dl_phdr_info *info, size_t, void *data)
{
    auto *q = static_cast<ProtectionQuery *>(data);
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type != PT_LOAD || q->addr < start || q->addr >= start + ph.p_memsz)
            continue;
        int prot = ((ph.p_flags & PF_R) ? PROT_READ : 0) | ((ph.p_flags & PF_W) ? PROT_WRITE : 0) |
                   ((ph.p_flags & PF_X) ? PROT_EXEC : 0);
        // A segment flagged read, write and execute comes back as read and execute.
        if ((prot & PROT_WRITE) && (prot & PROT_EXEC))
            prot &= ~PROT_WRITE;
        q->prot = prot;
        return 1;
    }
    return 0;
}

// The -1 start value survives when no segment matches; a real protection is never negative, so
// callers can test for `prot < 0`.
int segment_protection(const void *addr)
{
    ProtectionQuery q{reinterpret_cast<uintptr_t>(addr), -1};
    dl_iterate_phdr(segment_protection_of, &q);
    return q.prot;
}

uintptr_t page_of(const void *addr)
{
    // The mask works because page sizes are powers of two: with 4096-byte pages, 0x12345 becomes
    // 0x12000.
    uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    return reinterpret_cast<uintptr_t>(addr) & ~(page - 1);
}

// Page-fault statistics: the module's pages after the first, up to the one holding mem_end,
// become inaccessible; each fault restores one page (vorn_aot_handle_pagefault).
void make_pages_unreadable(VornAotModule *amodule)
{
    uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Starts one page on because the first page may also hold bytes that lie before `mem_begin`.
    uintptr_t start = page_of(amodule->mem_begin) + page;
    uintptr_t end = page_of(amodule->mem_end);
    if (!amodule->mem_end || end < start)
        return;
    // The extra page covers the one that holds `mem_end`. With 0x1000-byte pages, `mem_begin`
    // 0x10010 and `mem_end` 0x13008, start is 0x11000, end is 0x13000 and the length is 0x3000, so
    // 0x11000 to 0x13fff is protected.
    int err = mprotect(reinterpret_cast<void *>(start), end - start + page, PROT_NONE);
    g_assert(err == 0);
}

// The first registered module that `holds` accepts, under `aot_mutex`; null for none.
template <typename Pred>
VornAotModule *find_module_where(Pred holds)
{
    // The result stays usable after the unlock because registered modules are not taken out of the
    // table again. `holds` runs with the lock held, so it should stay short.
    VornAotModule *found = nullptr;
    vorn_os_mutex_lock(&aot_mutex);
    GHashTableIter iter;
    void *value;
    vorneg_g_hash_table_iter_init(&iter, aot_modules);
    while (!found && vorneg_g_hash_table_iter_next(&iter, nullptr, &value)) {
        if (holds(static_cast<const VornAotModule *>(value)))
            found = static_cast<VornAotModule *>(value);
    }
    vorn_os_mutex_unlock(&aot_mutex);
    return found;
}

// The module's unusable-state message (a new string), replacing any earlier one.
void set_msg(char **msg, char *text)
{
    // Frees the old text first, so `*msg` must be null or a heap string on entry. Ownership of
    // `text` passes to `*msg`, and whoever holds that pointer at the end frees it.
    vorneg_g_free(*msg);
    *msg = text;
}

bool is_decimal(const char *s)
{
    // The empty string is refused here; otherwise the loop would accept it without having seen a
    // digit.
    if (!*s)
        return false;
    for (; *s; s++)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// Where the separate data lives: the host's hook, else NAME.aotdata mapped read-only; the whole
// file must hold `datafile_size` bytes.
bool map_data_file(VornAotModule *amodule, VornImage *image, char **msg)
{
    uint32_t size = amodule->info.datafile_size;
    // A registered host hook takes the place of the file altogether: when it returns null the load
    // fails, with no second try on disk. `data_mapped` stays false on this path, which keeps
    // free_module from unmapping memory that was not mapped here.
    if (aot_data_load_func) {
        void *handle = nullptr;
        amodule->data = static_cast<const uint8_t *>(aot_data_load_func(amodule->assembly, int(size), aot_data_func_user_data, &handle));
        amodule->data_size = size;
        if (!amodule->data)
            set_msg(msg, vorneg_g_strdup_printf("the host supplied no data for '%s'", image->name));
        return amodule->data != nullptr;
    }
    char *path = vorneg_g_strdup_printf("%s.aotdata", image->filename);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    // The size comparison matters because touching a mapped page beyond the end of a file raises
    // SIGBUS. A file longer than `size` is accepted and only the first `size` bytes are mapped.
    bool ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) >= size;
    if (!ok) {
        set_msg(msg, vorneg_g_strdup_printf(fd < 0 ? "data file '%s' is missing" : "data file '%s' is shorter than %u bytes",
                                            path, size));
    } else if (size > 0) {
        void *map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            set_msg(msg, vorneg_g_strdup_printf("data file '%s' cannot be mapped: %s", path, strerror(errno)));
            ok = false;
        } else {
            amodule->data = static_cast<uint8_t *>(map);
            amodule->data_size = size;
            // Tells free_module that the bytes came from mmap and have to be unmapped.
            amodule->data_mapped = true;
        }
    }
    // A mapping outlives its descriptor, so closing here is correct on success as well as on
    // failure. An expected size of 0 skips mmap, which rejects zero lengths, and leaves `data`
    // null with `data_size` 0.
    if (fd >= 0)
        close(fd);
    vorneg_g_free(path);
    return ok;
}

// Points each table at its bytes and bounds it.
bool locate_tables(VornAotModule *amodule, VornImage *image, char **msg)
{
    // A table's length here is an upper bound, the distance to the end of its container, and not
    // the table's own size. Parsers rely on it to stop in time, not to find where the table ends.
    const VornAotFileInfo &info = amodule->info;
    if (info.flags & VORN_AOT_FILE_FLAG_SEPARATE_DATA) {
        if (!map_data_file(amodule, image, msg))
            return false;
        for (int i = 0; i < VORN_AOT_TABLE_NUM; i++) {
            uint32_t off = info.table_offsets[i];
            // An offset equal to the data size passes and gives an empty table. With 4096 bytes of
            // data, offset 4000 leaves a length of 96, offset 4096 leaves 0, and 4097 is refused;
            // the subtraction below therefore can't wrap.
            if (off > amodule->data_size) {
                set_msg(msg, vorneg_g_strdup_printf("table %d lies outside the data file", i));
                return false;
            }
            amodule->tables[i] = amodule->data + off;
            amodule->table_len[i] = amodule->data_size - off;
        }
        return true;
    }
    for (int i = 0; i < VORN_AOT_TABLE_NUM; i++) {
        amodule->tables[i] = static_cast<const uint8_t *>(info.tables[i]);
        amodule->table_len[i] = library_span(info.tables[i]);
        // A null table is allowed and has length 0, meaning absent. A pointer that is not null but
        // has no span lies in no loaded segment, so the module is refused.
        if (info.tables[i] && !amodule->table_len[i]) {
            set_msg(msg, vorneg_g_strdup_printf("table %d lies outside the module", i));
            return false;
        }
    }
    return true;
}

// The collector's mask as the module records it (the low 32 bits).
#define GPOINTER_TO_UINT(p) (uint32_t(uintptr_t(p)))

// Compares what the module's code was built to assume with this process: alignment of doubles and
// 64-bit integers, number of trampolines, and the card table's shift and mask. It runs only after
// the version and usability checks have passed, and a mismatch stops the process instead of
// setting a message.
void layout_assertions(const VornAotFileInfo *info)
{
    const uint32_t align_double = alignof(double);
    const uint32_t align_int64 = alignof(int64_t);
    int card_table_shift_bits = 0;
    mword card_table_mask = 0;
    vorn_gc_get_card_table(&card_table_shift_bits, &card_table_mask);
    g_assert(info->double_align == align_double);
    g_assert(info->long_align == align_int64);
    g_assert(info->generic_tramp_num == VORN_TRAMPOLINE_NUM);
    g_assert(info->card_table_shift_bits == uint32_t(card_table_shift_bits));
    g_assert(info->card_table_mask == GPOINTER_TO_UINT (card_table_mask));
}

// The code address of each method index from its call entry; false when an entry is not a call
// or leaves the JIT code range.
bool fill_methods(VornAotModule *amodule, char **msg)
{
    const VornAotFileInfo &info = amodule->info;
    uint32_t n = info.nmethods;
    auto *table = static_cast<const uint8_t *>(info.method_addresses);
    // Dividing the span by the entry size, instead of multiplying `n`, avoids any overflow. A span
    // of 52 bytes holds 10 whole entries, so `n` = 11 is refused.
    if (n && (!table || library_span(table) / METHOD_ADDRESS_ENTRY < n)) {
        set_msg(msg, vorneg_g_strdup_printf("method address table holds fewer than %u entries", n));
        return false;
    }
    // Allocates at least one slot, so the array exists even for a module with no methods. On a
    // later failure the array stays in the record, and free_module releases it.
    amodule->methods = g_new0(uint8_t *, n ? n : 1);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t *entry = table + size_t(i) * METHOD_ADDRESS_ENTRY;
        int32_t rel;
        // The displacement sits one byte into a five-byte entry and is generally unaligned, hence
        // memcpy in place of a direct load.
        memcpy(&rel, entry + 1, sizeof rel);
        // An x86 call displacement counts from the end of the instruction. For `i` = 2 the entry
        // is at table + 10, so a displacement of -15 gives 10 + 5 - 15 = 0, the table's own start.
        const uint8_t *target = entry + METHOD_ADDRESS_ENTRY + rel;
        bool in_code = target >= amodule->jit_code_start && target < amodule->jit_code_end;
        if (entry[0] != X86_CALL_REL32 || (target != table && !in_code)) {
            set_msg(msg, vorneg_g_strdup_printf("method %u has a malformed address entry", i));
            return false;
        }
        // A call to the start of the table marks a method without code. It is stored as
        // VORN_AOT_NO_CODE, so the table's address is never taken for a method's code.
        amodule->methods[i] = target == table ? VORN_AOT_NO_CODE : const_cast<uint8_t *>(target);
    }
    return true;
}

bool read_image_table(VornAotModule *amodule, char **msg)
{
    const uint8_t *table = amodule->tables[VORN_AOT_TABLE_IMAGE_TABLE];
    if (!vorn_aot_parse_image_table(table, amodule->table_len[VORN_AOT_TABLE_IMAGE_TABLE], &amodule->image_refs,
                                    &amodule->image_table_len)) {
        set_msg(msg, vorneg_strdup("the image table is malformed"));
        return false;
    }
    // Slots start out null, one for each image reference; build_module fills slot 0.
    amodule->image_table = g_new0(VornImage *, amodule->image_table_len);
    return true;
}

// The record's ranges, tables and methods.
bool build_module(VornAotModule *amodule, VornImage *image, char **msg)
{
    // Nothing is visible to other threads yet, so returning false halfway is harmless: the caller
    // discards the record, and free_module releases whatever was already allocated.
    const VornAotFileInfo &info = amodule->info;
    amodule->jit_code_start = static_cast<uint8_t *>(info.jit_code_start);
    amodule->jit_code_end = static_cast<uint8_t *>(info.jit_code_end);
    size_t code_span = library_span(info.jit_code_start);
    // The order test comes first because a reversed range would give a negative difference, which
    // turns into a huge size_t. An empty range is accepted, even with both ends null.
    if (amodule->jit_code_end < amodule->jit_code_start ||
        size_t(amodule->jit_code_end - amodule->jit_code_start) > code_span) {
        set_msg(msg, vorneg_strdup("the JIT code range lies outside the module"));
        return false;
    }
    if (info.nextra_methods > info.nmethods) {
        set_msg(msg, vorneg_strdup("more extra methods than methods"));
        return false;
    }
    amodule->mem_begin = amodule->jit_code_start;
    amodule->mem_end = static_cast<uint8_t *>(info.mem_end);
    amodule->plt = static_cast<uint8_t *>(info.plt);
    amodule->plt_end = static_cast<uint8_t *>(info.plt_end);
    amodule->got = static_cast<void **>(info.jit_got);
    // Summed in 64 bits so that two large 32-bit counts can't wrap to a small total and slip past
    // the bound below. A total of 0 lets the module have no GOT at all.
    uint64_t got_words = uint64_t(info.plt_got_offset_base) + info.plt_size;
    if (got_words && (!amodule->got || library_span(amodule->got) / sizeof(void *) < got_words)) {
        set_msg(msg, vorneg_strdup("the GOT lies outside the module"));
        return false;
    }
    if (amodule->plt_end < amodule->plt || size_t(amodule->plt_end - amodule->plt) > library_span(amodule->plt)) {
        set_msg(msg, vorneg_strdup("the PLT lies outside the module"));
        return false;
    }
    amodule->unwind_table = static_cast<const uint8_t *>(info.unwind_info);
    amodule->unwind_len = library_span(info.unwind_info);
    if (!read_image_table(amodule, msg) || !fill_methods(amodule, msg))
        return false;
    // Slot 0 stands for the module's own image. This must follow read_image_table, which allocates
    // the array.
    amodule->image_table[0] = image;
    return true;
}

void register_module(VornAotModule *amodule, VornImage *image)
{
    vorn_os_mutex_lock(&aot_mutex);
    // A module with no code must leave the global range alone: a null start would otherwise pull
    // the low bound down to 0 and make the quick address test accept far too much.
    if (amodule->jit_code_start < amodule->jit_code_end) {
        aot_code_low_addr = std::min(aot_code_low_addr, amodule->jit_code_start);
        aot_code_high_addr = std::max(aot_code_high_addr, std::max(amodule->jit_code_end, amodule->plt_end));
    }
    g_hash_table_insert(aot_modules, amodule->assembly, amodule);
    vorn_os_mutex_unlock(&aot_mutex);
    if (make_unreadable)
        make_pages_unreadable(amodule);
    // Done before the final store, so the JIT info tables already know the code range when the
    // module becomes visible through the image.
    vorn_jit_info_add_aot_module(image, amodule->jit_code_start, amodule->jit_code_end);
    bool corlib = strcmp(image->assembly_name ? image->assembly_name : "", CORLIB_NAME) == 0;
    if (corlib) {
        g_assert(!mscorlib_aot_module);
        mscorlib_aot_module = amodule;
    }
    memcpy(image->aotid, amodule->info.aotid, sizeof image->aotid);
    // The release store pairs with the acquire loads in load_aot_module and vorn_aot_image_module:
    // a reader that sees the pointer also sees the fields written before it. It has to stay the
    // last step.
    __atomic_store_n(&image->aot_module, amodule, __ATOMIC_RELEASE);
}

void free_module(VornAotModule *amodule)
{
    if (amodule->data_mapped)
        munmap(const_cast<uint8_t *>(amodule->data), amodule->data_size);
    vorneg_g_free(amodule->methods);
    vorneg_g_free(amodule->image_refs);
    vorneg_g_free(amodule->image_table);
    vorneg_g_free(amodule->aot_name);
    vorneg_g_free(amodule);
}

void mark_no_module(VornImage *image)
{
    // A distinct non-null marker, so the load hook can tell "tried and absent" from "not tried
    // yet" and doesn't search again for this image.
    __atomic_store_n(&image->aot_module, AOT_MODULE_NOT_FOUND, __ATOMIC_RELEASE);
}

bool image_has_methods(VornImage *image)
{
    return table_info_get_rows(&image->tables[VORN_TABLE_METHOD]) > 0;
}

// An unusable module.
void reject_module(VornAotModule *amodule, VornImage *image, const char *msg)
{
    // In precompiled-only mode g_error ends the process, so the cleanup below runs only in the
    // other modes. `msg` is a heap copy and doesn't depend on the library that is closed next.
    if (vorn_aot_only)
        g_error("Failed to load AOT module '%s' while running in aot-only mode: %s.\n", amodule->aot_name, msg);
    aot_trace("AOT: module %s is unusable: %s.", amodule->aot_name, msg);
    if (amodule->library)
        dlclose(amodule->library);
    // Frees `aot_name` too, so the trace above has to come before it.
    free_module(amodule);
    mark_no_module(image);
}

// Loading from a library that opened; the module owns `library` from here on.
void load_from_library(VornAssembly *assembly, VornImage *image, char *aot_name, void *library)
{
    auto *info = static_cast<const VornAotFileInfo *>(dlsym(library, "vorn_aot_file_info"));
    if (!info) {
        aot_trace("AOT: module %s exports no vorn_aot_file_info; the image has no module.", aot_name);
        dlclose(library);
        // An image with no methods needs no code, so a missing module is fatal only when there is
        // something to run.
        if (vorn_aot_only && image_has_methods(image))
            g_error("Failed to load AOT module '%s' ('%s') in aot-only mode.\n", aot_name, image->name);
        vorneg_g_free(aot_name);
        mark_no_module(image);
        return;
    }
    auto *version_symbol = static_cast<const char *>(dlsym(library, "vorn_aot_version"));
    // Takes over `aot_name`: from here free_module releases it, while the early return above has
    // to free it by hand.
    VornAotModule *amodule = vorn_aot_module_new(assembly, aot_name, info);
    amodule->library = library;
    char *msg = nullptr;
    // Reports through `msg` alone: null afterwards means the module is registered, anything else
    // means it must be rejected.
    vorn_aot_load_checked(amodule, image, version_symbol, &msg);
    if (msg) {
        reject_module(amodule, image, msg);
        vorneg_g_free(msg);
        return;
    }
    aot_trace("AOT: image '%s' found.", aot_name);
}

void load_aot_module(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    VornImage *image = assembly->image;
    // Non-null means either a module or the "not found" mark, so an image that already has an
    // answer is left as it is.
    if (__atomic_load_n(&image->aot_module, __ATOMIC_ACQUIRE))
        return;
    if (vorn_aot_mode == VORN_AOT_MODE_NONE) {
        mark_no_module(image);
        return;
    }
    // These images are skipped without a mark. The field stays null, which vorn_aot_image_module
    // also reports as no module.
    if (image->dynamic || (alc && vorn_alc_is_collectible(alc)) || !image->filename)
        return;
    // The suffix is appended and not substituted: "/app/Foo.dll" gives "/app/Foo.dll.so".
    char *aot_name = vorneg_g_strdup_printf("%s.so", image->filename);
    // A relative name would make the dynamic loader search its paths.
    void *library = aot_name[0] == '/' ? dlopen(aot_name, RTLD_LAZY | RTLD_LOCAL) : nullptr;
    if (!library) {
        // dlerror is asked only if dlopen really ran; for a relative name it could return nothing
        // or an unrelated earlier error.
        const char *why = aot_name[0] == '/' ? dlerror() : "not an absolute path";
        aot_trace("AOT: image '%s' not found: %s", aot_name, why ? why : "");
        if (vorn_aot_only && image_has_methods(image))
            g_error("Failed to load AOT module '%s' ('%s') in aot-only mode.\n", aot_name, image->name);
        vorneg_g_free(aot_name);
        mark_no_module(image);
        return;
    }
    vorn_os_mutex_lock(&aot_mutex);
    load_from_library(assembly, image, aot_name, library);
    vorn_os_mutex_unlock(&aot_mutex);
}

}  // namespace

VornAotModule *vorn_aot_module_new(VornAssembly *assembly, char *aot_name, const VornAotFileInfo *info)
{
    auto *amodule = g_new0(VornAotModule, 1);
    amodule->assembly = assembly;
    amodule->aot_name = aot_name;
    // Copies the info into the record, so later code reads `amodule->info`. The pointers inside it
    // still lead into the library, which must stay open as long as the module is used.
    memcpy(&amodule->info, info, sizeof *info);
    vorn_os_mutex_init_recursive(&amodule->mutex);
    return amodule;
}

// The order is part of the contract. The version comes first because the other fields mean
// something only in the expected format, and the tables are located before the usability checks
// because the collector name is read from the blob. On failure `*msg` is set and nothing has been
// registered.
void vorn_aot_load_checked(VornAotModule *amodule, VornImage *image, const char *version_symbol, char **msg)
{
    const VornAotFileInfo *info = &amodule->info;
    int32_t version = vorn_aot_format_version(version_symbol, info);
    if (version != int32_t(VORN_AOT_FILE_VERSION)) {
        set_msg(msg, vorneg_g_strdup_printf("wrong file format version (expected %d got %d)",
                                            int(VORN_AOT_FILE_VERSION), int(version)));
        return;
    }
    if (!locate_tables(amodule, image, msg))
        return;
    VornAotUsabilityFacts facts;
    vorn_aot_usability_facts(image, &facts);
    // The collector name the module was made for lies in its blob.
    if (info->gc_name_index != -1) {
        // The cursor is bounded by the blob's length, so an index beyond it, or a string that
        // doesn't end inside it, yields null and is reported below.
        VornAotCursor c = vorn_aot_cursor(amodule->tables[VORN_AOT_TABLE_BLOB],
                                          amodule->table_len[VORN_AOT_TABLE_BLOB], uint32_t(info->gc_name_index));
        facts.module_gc_name = decode_cstring(&c);
        if (!facts.module_gc_name) {
            set_msg(msg, vorneg_strdup("the collector name lies outside the blob"));
            return;
        }
    }
    if (!vorn_aot_check_usable(info, &facts, msg))
        return;
    layout_assertions(info);
    if (!build_module(amodule, image, msg))
        return;
    register_module(amodule, image);
}

int32_t vorn_aot_format_version(const char *version_symbol, const VornAotFileInfo *info)
{
    // Without the separate symbol the version comes from the info structure itself.
    if (!version_symbol)
        return int32_t(info->version);
    // Looks at 16 bytes at most, so an unterminated symbol isn't scanned without limit. "12" gives
    // 12, while "12a" or an empty string gives -1, which the caller reports as a wrong version.
    if (strnlen(version_symbol, 16) >= 16 || !is_decimal(version_symbol))
        return -1;
    return int32_t(strtol(version_symbol, nullptr, 10));
}

void vorn_aot_usability_facts(VornImage *image, VornAotUsabilityFacts *facts)
{
    *facts = VornAotUsabilityFacts{};
    facts->image_guid = image->guid;
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    // Falls back to an empty string, never null, because vorn_aot_check_usable passes it to
    // strcmp.
    facts->runtime_build = callbacks && callbacks->get_runtime_build_version ? callbacks->get_runtime_build_version() : "";
    facts->aot_only = vorn_aot_only;
    facts->corlib = image->assembly_name && strcmp(image->assembly_name, CORLIB_NAME) == 0;
    facts->gc_name = vorn_gc_get_gc_name();
    facts->safepoints_required =
        vorn_threads_is_cooperative_suspension_enabled() || vorn_threads_is_hybrid_suspension_enabled();
}

// Works from `info` and `facts` alone, without touching global state. It runs through all the
// checks instead of stopping at the first failure, and since each message replaces the one before,
// `*msg` ends up describing the last check that failed.
bool vorn_aot_check_usable(const VornAotFileInfo *info, const VornAotUsabilityFacts *facts, char **msg)
{
    bool usable = true;
    auto fail = [&](char *text) {
        set_msg(msg, text);
        usable = false;
    };
    const uint32_t flags = info->flags;
    const bool full = flags & VORN_AOT_FILE_FLAG_FULL_AOT;
    const bool interp = flags & VORN_AOT_FILE_FLAG_INTERP;
    if (!facts->image_guid || !info->assembly_guid || strcmp(facts->image_guid, info->assembly_guid) != 0)
        fail(vorneg_strdup("doesn't match assembly"));
    // An absent or empty version string in the module skips this comparison.
    if (info->runtime_version && info->runtime_version[0] && strcmp(info->runtime_version, facts->runtime_build) != 0)
        fail(vorneg_g_strdup_printf("compiled against runtime version '%s' while this runtime has version '%s'",
                                    info->runtime_version, facts->runtime_build));
    // This check and the next are mirror images: precompiled-only mode needs a full or interpreter
    // module, and any other mode refuses a full one.
    if (facts->aot_only && !full && !interp)
        fail(vorneg_strdup("not compiled with --aot=full"));
    if (!facts->aot_only && full)
        fail(vorneg_strdup("compiled with --aot=full"));
    if (facts->interp && !interp && facts->corlib)
        fail(vorneg_strdup("not compiled with --aot=interp"));
    if (facts->llvm_only && !(flags & VORN_AOT_FILE_FLAG_LLVM_ONLY))
        fail(vorneg_strdup("not compiled with --aot=llvmonly"));
    if (facts->llvm && !(flags & VORN_AOT_FILE_FLAG_WITH_LLVM))
        fail(vorneg_strdup("not compiled with --aot=llvm"));
    if (facts->debugging && !(flags & VORN_AOT_FILE_FLAG_DEBUG) && !full && !interp)
        fail(vorneg_strdup("not compiled for debugging"));
    // One shared bit is enough to refuse: `opts` 0b0110 with excluded 0b0100 leaves 0b0100.
    if (info->opts & facts->excluded_opts)
        fail(vorneg_strdup("compiled with unsupported CPU optimizations"));
    if (info->gc_name_index != -1 && facts->module_gc_name && strcmp(facts->module_gc_name, facts->gc_name) != 0)
        fail(vorneg_g_strdup_printf("compiled against GC %s, while the current runtime uses GC %s.\n",
                                    facts->module_gc_name, facts->gc_name));
    if (!(flags & VORN_AOT_FILE_FLAG_SAFEPOINTS) && facts->safepoints_required)
        fail(vorneg_strdup("not compiled with safepoints"));
    if (flags & VORN_AOT_FILE_FLAG_CODE_EXEC_ONLY)
        fail(vorneg_strdup("compiled targeting a runtime configured as CODE_EXEC_ONLY"));
    return usable;
}

void vorn_aot_set_mode(VornAotMode mode)
{
    vorn_aot_mode = mode;
    vorn_aot_only = mode == VORN_AOT_MODE_FULL;
    // No code is made at run time: the trampolines and dispatch functions come from the core
    // library's module.
    vorn_ee_features.use_aot_trampolines = vorn_aot_only;
}

void vorn_aot_init(void)
{
    vorn_os_mutex_init_recursive(&aot_mutex);
    vorn_os_mutex_init_recursive(&aot_page_mutex);
    aot_modules = vorneg_g_hash_table_new(nullptr, nullptr);
    // Installed after the mutexes and the table exist, because the hook uses both as soon as an
    // assembly loads.
    vorn_install_assembly_load_hook_v2(load_aot_module, nullptr, false);
    // Addresses inside a module's code range get their JIT info from the module.
    vorn_jit_info_set_find_aot(vorn_aot_find_jit_info);
    vorn_counters_register("Async JIT info size", 0, &async_jit_info_size);
    const char *last = getenv("VORN_LASTAOT");
    // Fewer than 10 digits means at most 999999999, which fits in an int32_t; longer or
    // non-decimal values are ignored.
    if (last && is_decimal(last) && strlen(last) < 10)
        vorn_last_aot_method = int32_t(strtol(last, nullptr, 10));
}

void vorn_install_load_aot_data_hook(VornLoadAotDataFunc load_func, VornFreeAotDataFunc, void *user_data)
{
    aot_data_load_func = load_func;
    aot_data_func_user_data = user_data;
}

// Affects only modules registered afterwards, since register_module reads the flag once for each
// module.
void vorn_aot_set_make_unreadable(bool unreadable)
{
    make_unreadable = unreadable;
    vorn_counters_register("AOT: pagefaults", 0, &n_pagefaults);
}

bool vorn_aot_is_pagefault(void *addr)
{
    if (!make_unreadable)
        return false;
    auto *p = static_cast<uint8_t *>(addr);
    return find_module_where([p](const VornAotModule *m) { return p >= m->mem_begin && p < m->mem_end; });
}

// Brings back a single page, so the counter grows by one for each page touched. The protection is
// read again from the program headers because mprotect has overwritten the original; an address
// outside every loaded segment trips the assertion.
void vorn_aot_handle_pagefault(void *addr)
{
    vorn_os_mutex_lock(&aot_page_mutex);
    int prot = segment_protection(addr);
    int res = prot < 0 ? -1 : mprotect(reinterpret_cast<void *>(page_of(addr)), size_t(sysconf(_SC_PAGESIZE)), prot);
    g_assert(res == 0);
    n_pagefaults++;
    vorn_os_mutex_unlock(&aot_page_mutex);
}

// Hides the "not found" marker from callers: they get null both for an image without a module and
// for one that hasn't been tried.
VornAotModule *vorn_aot_image_module(VornImage *image)
{
    auto *amodule = static_cast<VornAotModule *>(__atomic_load_n(&image->aot_module, __ATOMIC_ACQUIRE));
    return amodule == AOT_MODULE_NOT_FOUND ? nullptr : amodule;
}

VornAotModule *vorn_aot_core_module(void)
{
    // Prefers the module of the registered core library image. The remembered pointer covers the
    // time before `vorn_defaults.corlib` is set; calling this with neither present is a fatal
    // assertion.
    VornAotModule *amodule = vorn_defaults.corlib ? vorn_aot_image_module(vorn_defaults.corlib) : nullptr;
    if (!amodule)
        amodule = mscorlib_aot_module;
    g_assert(amodule);
    return amodule;
}

VornAotModule *vorn_aot_find_module(const void *addr)
{
    // A cheap range test that spares most foreign addresses the lock and the walk over the table.
    if (!vorn_aot_code_in_modules(addr))
        return nullptr;
    auto *p = static_cast<const uint8_t *>(addr);
    return find_module_where([p](const VornAotModule *m) {
        return (p >= m->jit_code_start && p <= m->jit_code_end) || (p >= m->plt && p < m->plt_end);
    });
}

// Copies the module pointers out under the lock, so the caller can walk them without holding it.
// The caller owns the array but not the modules; the order is the hash table's and carries no
// meaning.
VornAotModule **vorn_aot_modules_snapshot(uint32_t *count)
{
    vorn_os_mutex_lock(&aot_mutex);
    uint32_t n = aot_modules ? vorneg_g_hash_table_size(aot_modules) : 0;
    // The extra zeroed slot keeps the array null-terminated and makes it non-empty even when there
    // are no modules.
    auto **out = g_new0(VornAotModule *, n + 1);
    uint32_t i = 0;
    if (aot_modules) {
        GHashTableIter iter;
        void *value;
        vorneg_g_hash_table_iter_init(&iter, aot_modules);
        while (i < n && vorneg_g_hash_table_iter_next(&iter, nullptr, &value))
            out[i++] = static_cast<VornAotModule *>(value);
    }
    vorn_os_mutex_unlock(&aot_mutex);
    *count = i;
    return out;
}

// Tests one range spanning all modules, so true means only "maybe": an address in a gap between
// two modules passes as well. vorn_aot_find_module gives the exact answer.
bool vorn_aot_code_in_modules(const void *addr)
{
    auto *p = static_cast<const uint8_t *>(addr);
    return p >= aot_code_low_addr && p <= aot_code_high_addr;
}
