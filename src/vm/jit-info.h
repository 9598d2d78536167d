// The JIT info table: one VornJitInfo per piece of machine code (a compiled method, a trampoline,
// a precompiled method), and a table that maps any code address to the entry covering it.
//
// The table is a copy-on-write array of chunks of at most 64 entries whose code ranges ascend and
// never overlap. Writers hold one recursive mutex; readers take no lock, protect the table with
// hazard slot 0 and each entry with slot 1, and are safe in signal handlers. A removed entry
// becomes a tombstone (null d.method) that keeps its range, so the order holds with it in place.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornClass;
struct VornImage;
struct VornMethod;
struct VornTrampInfo;
struct VornInternalHashTable;

// A native exception clause, in the order exception dispatch tries them.
struct VornJitExceptionClause {
    uint32_t flags; // 0 typed catch, 1 filter, 2 finally, 4 fault
    int32_t exvar_offset;
    void *try_start;
    void *try_end;
    void *handler_start;
    int32_t clause_index;
    uint32_t try_offset, try_len, handler_offset, handler_len;
    union {
        VornClass *catch_class;
        void *filter;
        void *handler_end;
    } data;
};

struct VornGenericSharingContext {
    intptr_t is_gsharedvt;
};

// Where a value lives for the code offsets from `from` to `to`.
struct VornLocListEntry {
    uint32_t is_reg;
    uint32_t reg;
    int32_t offset;
    uint32_t from;
    uint32_t to;
};

// Where a method's generic context lives in its frames: in register this_reg, or at this_offset
// from it when the value is not in a register.
struct VornGenericJitInfo {
    VornGenericSharingContext *generic_sharing_context;
    int32_t nlocs;
    VornLocListEntry *locations;
    int32_t this_offset;
    uint8_t this_reg;
    uint8_t has_this : 1;
    uint8_t this_in_reg : 1;
};

// Code inside a try range that does not belong to it (a call to a finally handler).
struct VornTryBlockHole {
    uint32_t offset;
    uint16_t clause;
    uint16_t length;
};

struct VornTryBlockHoleTableJitInfo {
    uint16_t num_holes;
    VornTryBlockHole holes[];
};

struct VornArchEHJitInfo {
    uint32_t stack_size;
    uint32_t epilog_size;
};

struct VornThunkJitInfo {
    uint32_t thunks_offset;
    uint32_t thunks_size;
};

struct VornUnwindJitInfo {
    uint8_t *unw_info;
    uint32_t unw_info_len;
};

// Flags of vorn_jit_info_size and vorn_jit_info_init: bit i becomes flag bit 15 + i of the entry.
enum VornJitInfoFlags : uint32_t {
    JIT_INFO_NONE = 0,
    JIT_INFO_HAS_GENERIC_JIT_INFO = 1 << 0,
    JIT_INFO_HAS_TRY_BLOCK_HOLES = 1 << 1,
    JIT_INFO_HAS_ARCH_EH_INFO = 1 << 2,
    JIT_INFO_HAS_THUNK_INFO = 1 << 3,
    JIT_INFO_HAS_UNWIND_INFO = 1 << 4,
};

// A variable-length record: this header, num_clauses clauses, then the trailer parts its flags
// announce, back to back in flag order.
struct VornJitInfo {
    union {
        VornMethod *method;
        VornImage *image;
        void *aot_module;
        VornTrampInfo *tramp_info;
    } d;
    VornJitInfo *next;
    void *code_start;
    uint32_t unwind_info;
    int32_t code_size;
    uint32_t num_clauses : 15;
    uint32_t has_generic_jit_info : 1;
    uint32_t has_try_block_holes : 1;
    uint32_t has_arch_eh_info : 1;
    uint32_t has_thunk_info : 1;
    uint32_t has_unwind_info : 1;
    uint32_t from_aot : 1;
    uint32_t from_llvm : 1;
    uint32_t reserved_22 : 2;
    uint32_t async : 1;
    uint32_t reserved_25 : 2;
    uint32_t is_trampoline : 1;
    uint32_t is_interp : 1;
    void *gc_info;
    void *seq_points;
    VornJitExceptionClause clauses[];
};

static_assert(offsetof(VornJitInfo, code_start) == 16 && offsetof(VornJitInfo, unwind_info) == 24);
static_assert(offsetof(VornJitInfo, code_size) == 28 && offsetof(VornJitInfo, clauses) == 56);

constexpr int VORN_JIT_INFO_TABLE_CHUNK_SIZE = 64;

struct VornJitInfoTableChunk {
    int32_t refcount;
    volatile int32_t num_elements;
    volatile uint8_t *last_code_end;
    VornJitInfo *tombstones;
    VornJitInfo *volatile data[VORN_JIT_INFO_TABLE_CHUNK_SIZE];
};

struct VornJitInfoTable {
    int32_t num_chunks;
    int32_t num_valid;
    VornJitInfoTableChunk *chunks[];
};

inline bool IS_JIT_INFO_TOMBSTONE(const VornJitInfo *ji)
{
    return ji->d.method == nullptr;
}

// Creates the table with one empty chunk (and, the first time, the writers' mutex).
void vorn_jit_info_tables_init(void);
// The current table of compiled code, for diagnostics.
VornJitInfoTable *vorn_jit_info_table_get_current(void);
size_t vorn_jit_info_size(uint32_t flags, int num_clauses, int num_holes);
void vorn_jit_info_init(VornJitInfo *ji, VornMethod *method, uint8_t *code, int code_size, uint32_t flags,
                        int num_clauses, int num_holes);
void vorn_jit_info_table_add(VornJitInfo *ji);
void vorn_jit_info_table_remove(VornJitInfo *ji);
// Called (outside the table's lock) for each entry added from now on and for each entry before it
// is removed; one listener, installed before code is compiled (the system-unwinder registration).
struct VornJitInfoListener {
    void (*added)(VornJitInfo *ji);
    void (*removed)(VornJitInfo *ji);
};
void vorn_jit_info_set_listener(const VornJitInfoListener *listener);
void vorn_jit_info_add_aot_module(VornImage *image, void *start, void *end);

// The entry covering addr, or null. try_aot lets the lookup fall back to precompiled modules;
// without allow_trampolines a trampoline's entry counts as no hit.
VornJitInfo *vorn_jit_info_table_find_internal(void *addr, bool try_aot, bool allow_trampolines);

VornMethod *vorn_jit_info_get_method(VornJitInfo *ji);
VornGenericJitInfo *vorn_jit_info_get_generic_jit_info(VornJitInfo *ji);
VornGenericSharingContext *vorn_jit_info_get_generic_sharing_context(VornJitInfo *ji);
VornTryBlockHoleTableJitInfo *vorn_jit_info_get_try_block_hole_table_info(VornJitInfo *ji);
VornArchEHJitInfo *vorn_jit_info_get_arch_eh_info(VornJitInfo *ji);
VornThunkJitInfo *vorn_jit_info_get_thunk_info(VornJitInfo *ji);
VornUnwindJitInfo *vorn_jit_info_get_unwind_info(VornJitInfo *ji);

// A memory manager's method-code hash: entries keyed by their method, chained through `next`.
void vorn_jit_code_hash_init(VornInternalHashTable *table);

// Precompiled-module lookup: given the module's image and an address inside its range, the
// decoded entry or null. Installed by the runtime callbacks (the precompiled-code loader).
typedef VornJitInfo *(*VornJitInfoFindAotFunc)(VornImage *image, void *addr);
void vorn_jit_info_set_find_aot(VornJitInfoFindAotFunc func);

// Statistics: insertions, removals and lookups.
struct VornJitInfoStats {
    int32_t inserts;
    int32_t removes;
    int32_t lookups;
};
VornJitInfoStats vorn_jit_info_get_stats(void);
