// The record a precompiled module exports as `vorn_aot_file_info` (format 185), its file flags
// and the order of its twelve data tables. The layout is read from a library the user chose to
// load, so it is pinned byte for byte: the writer of modules and this engine must agree on it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t VORN_AOT_FILE_VERSION = 185;
// Blocks of precompiled trampolines a module carries.
constexpr int VORN_AOT_TRAMP_BLOCKS = 6;

// Single bits to be combined, so 0x22 means FULL_AOT with SAFEPOINTS. No enumerator has the value
// 0x80.
enum VornAotFileFlags : uint32_t {
    VORN_AOT_FILE_FLAG_WITH_LLVM = 0x1,
    VORN_AOT_FILE_FLAG_FULL_AOT = 0x2,
    VORN_AOT_FILE_FLAG_DEBUG = 0x4,
    VORN_AOT_FILE_FLAG_LLVM_THUMB = 0x8,
    VORN_AOT_FILE_FLAG_LLVM_ONLY = 0x10,
    VORN_AOT_FILE_FLAG_SAFEPOINTS = 0x20,
    VORN_AOT_FILE_FLAG_SEPARATE_DATA = 0x40,
    VORN_AOT_FILE_FLAG_INTERP = 0x100,
    VORN_AOT_FILE_FLAG_CODE_EXEC_ONLY = 0x200,
};

// The data tables, in the order of the file info's pointers and of `table_offsets`.
enum VornAotTable : int {
    // The values count up from 0 and index both `tables` and `table_offsets`, so inserting or
    // reordering an entry changes which table every later name selects.
    VORN_AOT_TABLE_BLOB,
    // A 16-bit bucket count, then pairs of 16-bit values: a TypeDef row and the next pair in the
    // chain, where 0 ends it.
    VORN_AOT_TABLE_CLASS_NAME,
    VORN_AOT_TABLE_CLASS_INFO_OFFSETS,
    VORN_AOT_TABLE_METHOD_INFO_OFFSETS,
    VORN_AOT_TABLE_EX_INFO_OFFSETS,
    // Unlike the offset tables read by vorn_aot_get_offset, this is a count followed by (method
    // index, blob offset) word pairs. They must be sorted by index, since extra_method_of searches
    // them by halves.
    VORN_AOT_TABLE_EXTRA_METHOD_INFO_OFFSETS,
    // Five header words (20 bytes), then chained entries. The bucket is vorn_aot_method_hash
    // modulo the bucket count, so a module written with another hash would have its methods
    // missed.
    VORN_AOT_TABLE_EXTRA_METHOD_TABLE,
    VORN_AOT_TABLE_GOT_INFO_OFFSETS,
    VORN_AOT_TABLE_LLVM_GOT_INFO_OFFSETS,
    VORN_AOT_TABLE_IMAGE_TABLE,
    VORN_AOT_TABLE_WEAK_FIELD_INDEXES,
    // One byte for each method index; an index past the end reads as no flags.
    VORN_AOT_TABLE_METHOD_FLAGS,
    VORN_AOT_TABLE_NUM,
};

// Two 32-bit words, then pointers from offset 8, then 32-bit fields from offset 320. Grouping by
// size keeps the compiler from adding gaps between fields.
struct VornAotFileInfo {
    uint32_t version;
    uint32_t dummy;
    void *jit_got;
    void *vorn_eh_frame;
    void *llvm_get_method;
    void *llvm_get_unbox_tramp;
    void *llvm_init_aotconst;
    void *jit_code_start;
    void *jit_code_end;
    void *method_addresses;
    void *llvm_unbox_tramp_indexes;
    void *llvm_unbox_trampolines;
    void *tables[VORN_AOT_TABLE_NUM];
    void *mem_end;
    const char *assembly_guid;
    const char *runtime_version;
    void *trampolines[VORN_AOT_TRAMP_BLOCKS];
    void *globals;
    const char *assembly_name;
    void *plt;
    void *plt_end;
    void *unwind_info;
    void *unbox_trampoline_indexes;
    void *unbox_trampoline_indexes_end;
    void *unbox_trampoline_addresses;
    uint32_t plt_got_offset_base;
    uint32_t plt_got_info_offset_base;
    uint32_t got_size;
    uint32_t llvm_got_size;
    uint32_t plt_size;
    // Includes the extra methods: vorn_aot_get_method subtracts `nextra_methods` to bound the
    // indexes it derives from tokens.
    uint32_t nmethods;
    uint32_t nextra_methods;
    uint32_t flags;
    uint32_t opts;
    uint32_t simd_opts;
    int32_t gc_name_index;
    uint32_t num_rgctx_fetch_trampolines;
    uint32_t double_align;
    uint32_t long_align;
    uint32_t generic_tramp_num;
    uint32_t card_table_shift_bits;
    uint32_t card_table_mask;
    uint32_t tramp_page_size;
    uint32_t call_table_entry_size;
    uint32_t nshared_got_entries;
    uint32_t datafile_size;
    uint32_t llvm_unbox_tramp_num;
    uint32_t llvm_unbox_tramp_elemsize;
    uint32_t neager_methods;
    uint32_t eager_method_tokens;
    uint32_t table_offsets[VORN_AOT_TABLE_NUM];
    uint32_t num_trampolines[VORN_AOT_TRAMP_BLOCKS];
    uint32_t trampoline_got_offset_base[VORN_AOT_TRAMP_BLOCKS];
    uint32_t trampoline_size[VORN_AOT_TRAMP_BLOCKS];
    uint32_t tramp_page_code_offsets[VORN_AOT_TRAMP_BLOCKS];
    uint8_t aotid[16];
    // Fills the last four bytes, 580 to 583, bringing the size to a multiple of the 8-byte pointer
    // alignment.
    uint32_t padding;
};

// These offsets hold only with 8-byte pointers; a 32-bit build stops here.
static_assert(sizeof(VornAotFileInfo) == 584);
static_assert(offsetof(VornAotFileInfo, jit_got) == 8);
static_assert(offsetof(VornAotFileInfo, llvm_get_method) == 24);
static_assert(offsetof(VornAotFileInfo, jit_code_start) == 48);
static_assert(offsetof(VornAotFileInfo, method_addresses) == 64);
static_assert(offsetof(VornAotFileInfo, tables) == 88);
// 88 plus twelve 8-byte pointers is 184, so a thirteenth table fails to compile until the layout
// is revised.
static_assert(offsetof(VornAotFileInfo, mem_end) == 184);
static_assert(offsetof(VornAotFileInfo, assembly_guid) == 192);
static_assert(offsetof(VornAotFileInfo, runtime_version) == 200);
static_assert(offsetof(VornAotFileInfo, trampolines) == 208);
static_assert(offsetof(VornAotFileInfo, globals) == 256);
static_assert(offsetof(VornAotFileInfo, plt) == 272);
static_assert(offsetof(VornAotFileInfo, unwind_info) == 288);
static_assert(offsetof(VornAotFileInfo, unbox_trampoline_addresses) == 312);
static_assert(offsetof(VornAotFileInfo, plt_got_offset_base) == 320);
static_assert(offsetof(VornAotFileInfo, llvm_got_size) == 332);
static_assert(offsetof(VornAotFileInfo, nmethods) == 340);
static_assert(offsetof(VornAotFileInfo, flags) == 348);
static_assert(offsetof(VornAotFileInfo, gc_name_index) == 360);
static_assert(offsetof(VornAotFileInfo, double_align) == 368);
static_assert(offsetof(VornAotFileInfo, generic_tramp_num) == 376);
static_assert(offsetof(VornAotFileInfo, card_table_shift_bits) == 380);
static_assert(offsetof(VornAotFileInfo, nshared_got_entries) == 396);
static_assert(offsetof(VornAotFileInfo, datafile_size) == 400);
static_assert(offsetof(VornAotFileInfo, llvm_unbox_tramp_num) == 404);
static_assert(offsetof(VornAotFileInfo, neager_methods) == 412);
// 25 single words follow offset 320, and 320 + 25 * 4 = 420. A counter added or dropped among them
// shows up here, if not at an earlier check.
static_assert(offsetof(VornAotFileInfo, table_offsets) == 420);
static_assert(offsetof(VornAotFileInfo, num_trampolines) == 468);
static_assert(offsetof(VornAotFileInfo, trampoline_got_offset_base) == 492);
static_assert(offsetof(VornAotFileInfo, trampoline_size) == 516);
// Four arrays of six words separate this from `table_offsets`' end at 468: 468 + 4 * 24 = 564.
static_assert(offsetof(VornAotFileInfo, aotid) == 564);
