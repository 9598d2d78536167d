// Native debugger records (see native-debugger-records.h). Record bodies: fixed headers in native
// order, then big-endian 32-bit counts and values; a string is its BE32 length and bytes.
#include "engine/debugger/native-debugger-records.h"

#include <algorithm>

#include <atomic>
#include <initializer_list>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "engine/debugger/seq-point-lookup.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/debug/pdb-reader.h"
#include "metadata/debug/seq-points.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/method-full-name.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/os/vorn-time.h"

extern "C" {

// The debugger's way in, found by its exported symbol name. all_entries is the head of the list
// and is set once, by the first add_entry; entry, type, size and addr are overwritten for each new
// record, so a debugger stopped in the register function can read the newest one without walking
// the list.
__attribute__((used, retain, visibility("default"))) VornJitDebugDescriptor __vorn_jit_debug_descriptor = {
    0x00010000, 0, nullptr, nullptr, 0, 0, 0, nullptr};

// Empty: the debugger's breakpoint. The asm keeps the call from being folded away.
__attribute__((noinline, used, retain, visibility("default"))) void __vorn_jit_debug_register_code(void)
{
    __asm__ volatile("" ::: "memory");
}

}  // extern "C"

namespace {

constexpr char kRegionMagic[] = "VORN_JIT_OBJECT_FILE";
constexpr size_t kRegionRecordSize = 48;
constexpr size_t kInitialRecordSize = 256;
constexpr uint32_t kReturnAddressDwarfReg = 16;
constexpr int COUNTER_JIT_TIME = (1 << 8) | 5;

// lock guards everything here except enabled, which is read atomically without it. last_entry is
// the list's tail, kept so that appending needs no walk.
struct State {
    bool enabled;
    vorn_mutex_t lock;
    uint32_t id_generator;
    GHashTable *region_ids;          // code-region start → region id
    GHashTable *dynamic_region_ids;  // dynamic method → region id
    VornJitDebugEntry *last_entry;
    int32_t entry_count;
    int64_t time_spent;
};
State state;

// Scoped hold of state.lock. It nests: register_codegen_region still holds it when add_entry takes
// it again, so the mutex has to be recursive.
struct Locked {
    Locked() { vorn_os_mutex_lock(&state.lock); }
    ~Locked() { vorn_os_mutex_unlock(&state.lock); }
};

// A record under construction.
struct Record {
    std::vector<uint8_t> bytes;
    Record() { bytes.reserve(kInitialRecordSize); }
    void raw(const void *data, size_t size)
    {
        auto *p = static_cast<const uint8_t *>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    // Writes sizeof(T) bytes in host order, so the argument's type fixes the field's width;
    // callers cast or use typed literals for that reason.
    template <typename T>
    void native(T value) { raw(&value, sizeof value); }
    // Most significant byte first whatever the host order: 0x01020304 is written as 01 02 03 04.
    void be32(uint32_t value)
    {
        uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
        raw(b, 4);
    }
    // No terminator is written, and null text becomes a bare zero length. "abc" gives 00 00 00 03
    // 61 62 63.
    void string(const char *text)
    {
        uint32_t length = text ? static_cast<uint32_t>(strlen(text)) : 0;
        be32(length);
        raw(text, length);
    }
};

// The caller must hold state.lock. The first id is 1, so a null result from the id tables can mean
// "not there".
uint32_t next_id(void) { return ++state.id_generator; }

// Copies the record into a block of its exact size, links it at the list's tail and calls the
// debugger's hook. Copying happens before the lock is taken; linking, the descriptor update and
// the hook call share one hold of it, so no other thread can change the descriptor while the
// debugger is stopped on this record.
void add_entry(uint32_t type, const Record &record)
{
    auto *copy = static_cast<uint8_t *>(vorneg_malloc(record.bytes.size()));
    memcpy(copy, record.bytes.data(), record.bytes.size());
    VornJitDebugEntry *entry = g_new0(VornJitDebugEntry, 1);
    entry->type = type;
    entry->size = record.bytes.size();
    entry->addr = copy;
    // The entry's fields and bytes must be written before the entry becomes reachable through the
    // list.
    std::atomic_thread_fence(std::memory_order_release);
    Locked lock;
    if (state.last_entry)
        state.last_entry->next = entry;
    else
        __vorn_jit_debug_descriptor.all_entries = entry;
    state.last_entry = entry;
    __vorn_jit_debug_descriptor.entry = entry;
    __vorn_jit_debug_descriptor.type = entry->type;
    __vorn_jit_debug_descriptor.size = entry->size;
    __vorn_jit_debug_descriptor.addr = entry->addr;
    // Descriptor and list stores have to be complete before the call on which the debugger stops
    // and reads them.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Time the debugger spends stopped in the hook counts too.
    int64_t start = vorn_time_track_start();
    __vorn_jit_debug_register_code();
    vorn_time_track_end(&state.time_spent, start);
    state.entry_count++;
}

void send_region_record(const uint8_t *start, uint32_t size, uint32_t id)
{
    Record record;
    record.raw(kRegionMagic, sizeof kRegionMagic - 1);
    // The magic is 20 bytes without its terminator; 12 zero bytes pad it to 32. The start address
    // then sits at 32, the size at 40 and the id at 44, which makes kRegionRecordSize 48.
    record.bytes.resize(32, 0);
    record.native(reinterpret_cast<uint64_t>(start));
    record.native(size);
    record.native(id);
    g_assert(record.bytes.size() == kRegionRecordSize);
    add_entry(VORN_JIT_DEBUG_CODE_REGION, record);
}

// The region's id; a region seen for the first time (and each dynamic method's code) gets a new
// id and a region record.
uint32_t register_codegen_region(const uint8_t *start, uint32_t size, bool dynamic)
{
    // Held from the lookup until the region record is appended: two threads cannot give one region
    // two ids, and whoever finds the id in the table knows its region record is already listed.
    Locked lock;
    if (!dynamic) {
        if (void *known = vorneg_g_hash_table_lookup(state.region_ids, start))
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(known));
    }
    uint32_t id = next_id();
    if (!dynamic)
        g_hash_table_insert(state.region_ids, const_cast<uint8_t *>(start), reinterpret_cast<void *>(uintptr_t{id}));
    send_region_record(start, size, id);
    return id;
}

struct RegionSearch {
    const uint8_t *code;
    const uint8_t *start;
    uint32_t size;
    bool found;
};

// Code manager callback that tests a half-open range: with start 0x1000 and csize 0x100, 0x10FF
// matches and 0x1100 does not. On a hit it fills in the search and returns 1.
int find_region(void *data, int csize, int, void *user_data)
{
    auto *search = static_cast<RegionSearch *>(user_data);
    auto *start = static_cast<const uint8_t *>(data);
    if (search->code >= start && search->code < start + csize) {
        *search = {search->code, start, static_cast<uint32_t>(csize), true};
        return 1;
    }
    return 0;
}

// Layout: one byte for the return address register, a count, then four 32-bit words per operation.
// Since the count comes first, the list is walked once to count and again to write. Operations
// from the epilogue marker onwards are left out; an empty list gives a count of 0.
void write_unwind_block(Record &record, GSList *ops)
{
    static_assert(kReturnAddressDwarfReg < 256, "ret_reg < 256");
    record.native(static_cast<uint8_t>(kReturnAddressDwarfReg));
    uint32_t count = 0;
    for (GSList *l = ops; l; l = l->next, count++)
        if (static_cast<VornUnwindOp *>(l->data)->op == DW_CFA_vorn_advance_loc_to_epilogue)
            break;
    record.be32(count);
    GSList *l = ops;
    for (uint32_t i = 0; i < count; i++, l = l->next) {
        auto *op = static_cast<VornUnwindOp *>(l->data);
        record.be32(op->op);
        record.be32(op->when);
        // The debugger expects DWARF register numbers, which differ from the hardware encoding.
        record.be32(static_cast<uint32_t>(vorn_hw_reg_to_dwarf_reg(op->reg)));
        record.be32(static_cast<uint32_t>(op->val));
    }
}

// point refers into the array write_line_table gets from the symbol reader, so that array must
// outlive the lines.
struct LinePoint {
    int32_t native_offset;
    const VornSymSeqPoint *point;
    int32_t source_file;
};

// The line table: source files, then the symbol points that have native code, by native offset;
// points without code are left out.
void write_line_table(Record &record, VornMethod *method)
{
    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method);
    VornSeqPointInfo *seq_points = minfo ? vorn_get_seq_points(method) : nullptr;
    // Without symbols or sequence points the table is still present, as zero files and zero lines,
    // so the record keeps its shape.
    if (!seq_points) {
        record.be32(0);
        record.be32(0);
        return;
    }
    GPtrArray *files = nullptr;
    int *file_of_point = nullptr;
    VornSymSeqPoint *points = nullptr;
    int count = 0;
    vorn_debug_get_seq_points(minfo, nullptr, &files, &file_of_point, &points, &count);
    uint32_t file_count = files ? files->len : 0;
    record.be32(file_count);
    for (uint32_t i = 0; i < file_count; i++) {
        auto *source = static_cast<VornDebugSourceInfo *>(g_ptr_array_index(files, i));
        record.string(source->source_file);
        // A fixed 16-byte field, left all zero when the source has no hash.
        uint8_t hash[16] = {};
        if (source->hash)
            memcpy(hash, source->hash, sizeof hash);
        record.raw(hash, sizeof hash);
    }
    std::vector<LinePoint> lines;
    for (int i = 0; i < count; i++) {
        // Joins two tables by IL offset: the symbols supply line and column, the JIT's sequence
        // points supply the native offset.
        SeqPoint sp;
        // A point that was never emitted (native offset -1) has no line to give the debugger.
        if (vorn_seq_point_find_by_il_offset(seq_points, points[i].il_offset, &sp) && sp.native_offset >= 0)
            lines.push_back({sp.native_offset, &points[i], file_of_point ? file_of_point[i] : 0});
    }
    // Stable, so points sharing a native offset stay in the order the symbols list them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LinePoint &a, const LinePoint &b) { return a.native_offset < b.native_offset; });
    record.be32(static_cast<uint32_t>(lines.size()));
    for (const LinePoint &line : lines) {
        const VornSymSeqPoint *p = line.point;
        // Seven words, 28 bytes per line; the order is part of the record format.
        for (int32_t value : {line.native_offset, p->il_offset, p->line, line.source_file, p->column, p->end_line,
                              p->end_column})
            record.be32(static_cast<uint32_t>(value));
    }
    vorneg_g_free(file_of_point);
    vorneg_g_free(points);
    if (files)
        vorneg_g_ptr_array_free(files, true);
}

// Dynamic methods have a code manager of their own; other methods use their memory manager's. May
// return null.
VornCodeManager *code_manager_of(VornMethod *method)
{
    if (method->dynamic)
        return vorn_dynamic_code_manager(method);
    VornMemManager *mm = m_method_get_mem_manager(method);
    return mm ? mm->code_manager : nullptr;
}

// 24 bytes in native order: address, this record's own id, the id of the region containing the
// code, code size and a zero word.
void write_code_header(Record &record, const uint8_t *code, uint32_t id, uint32_t region_id, uint32_t size)
{
    record.native(reinterpret_cast<uint64_t>(code));
    record.native(id);
    record.native(region_id);
    record.native(size);
    record.native(uint32_t{0});
}

}  // namespace

void vorn_lldb_init(const char *)
{
    vorn_os_mutex_init_recursive(&state.lock);
    state.region_ids = vorneg_g_hash_table_new(nullptr, nullptr);
    state.dynamic_region_ids = vorneg_g_hash_table_new(nullptr, nullptr);
    vorn_counters_register("Time spent in LLDB", COUNTER_JIT_TIME, &state.time_spent);
    // Set last, with release order, so a thread that sees enabled as true also sees the
    // initialised lock and tables.
    __atomic_store_n(&state.enabled, true, __ATOMIC_RELEASE);
}

bool vorn_lldb_enabled(void) { return __atomic_load_n(&state.enabled, __ATOMIC_ACQUIRE); }

// Finds the region holding the code, registers it if needed, then builds and appends the method
// record. The region record therefore precedes the method record that names its id. The code must
// already lie in one of the method's code manager's regions, or the assertion fails.
void vorn_lldb_save_method_code(VornMethod *method, uint8_t *code, uint32_t code_length, GSList *unwind_ops)
{
    if (!vorn_lldb_enabled())
        return;
    RegionSearch udata{code, nullptr, 0, false};
    if (VornCodeManager *cman = code_manager_of(method))
        vorn_code_manager_foreach(cman, find_region, &udata);
    g_assert(udata.found);
    uint32_t region_id = register_codegen_region(udata.start, udata.size, method->dynamic);
    uint32_t id;
    {
        Locked lock;
        // Remembered so that vorn_lldb_remove_method can name the region later.
        if (method->dynamic)
            g_hash_table_insert(state.dynamic_region_ids, method, reinterpret_cast<void *>(uintptr_t{region_id}));
        // The lock is dropped before the record is built, so other threads may append in between;
        // list order need not follow id order.
        id = next_id();
    }
    Record record;
    write_code_header(record, code, id, region_id, code_length);
    write_unwind_block(record, unwind_ops);
    char *name = vorn_method_full_name(method, true);
    record.string(name);
    vorneg_g_free(name);
    write_line_table(record, method);
    add_entry(VORN_JIT_DEBUG_METHOD, record);
}

// Looks in the global code manager first, then in the default load context's. Unlike a method, a
// trampoline whose region is not found is skipped without a record.
void vorn_lldb_save_trampoline_info(VornTrampInfo *info)
{
    if (!vorn_lldb_enabled() || !info || !info->code)
        return;
    RegionSearch search{info->code, nullptr, 0, false};
    vorn_global_codeman_foreach(find_region, &search);
    if (!search.found) {
        VornMemManager *mm = vorn_alc_get_default() ? vorn_alc_get_default()->memory_manager : nullptr;
        if (mm && mm->code_manager)
            vorn_code_manager_foreach(mm->code_manager, find_region, &search);
    }
    if (!search.found)
        return;
    uint32_t region_id = register_codegen_region(search.start, search.size, false);
    uint32_t id;
    {
        Locked lock;
        id = next_id();
    }
    Record record;
    write_code_header(record, info->code, id, region_id, static_cast<uint32_t>(info->code_size));
    write_unwind_block(record, info->unwind_ops);
    record.string(info->name);
    add_entry(VORN_JIT_DEBUG_TRAMPOLINE, record);
}

void vorn_lldb_save_specific_trampoline_info(void *, int, uint8_t *, uint32_t) {}

// For dynamic methods only. Each one's code was registered as a new region, so the region id alone
// tells the debugger what went away. Earlier records stay in the list.
void vorn_lldb_remove_method(VornMethod *method)
{
    if (!vorn_lldb_enabled())
        return;
    g_assert(method->dynamic);
    uint32_t region_id;
    {
        Locked lock;
        region_id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(state.dynamic_region_ids, method)));
        // The key is the method's address, so the entry must not outlive the method.
        vorneg_g_hash_table_remove(state.dynamic_region_ids, method);
    }
    Record record;
    record.native(region_id);
    add_entry(VORN_JIT_DEBUG_METHOD_REMOVED, record);
}
