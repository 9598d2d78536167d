// The working record of one transformation of a method into interpreter code, the records it
// owns (blocks, instructions, variables, evaluation-stack entries, call sites), and the functions
// the transformation's phases share: import (IL to instructions over variables), block
// optimisation, frame offsets, emission and the driver. Everything a transformation allocates
// comes from its arena and dies with it; only the code, data items and per-method tables are
// copied out. IL, tokens, signatures and clauses are untrusted: the import reports every bad
// input through `invalid_il` or the error record, never by stopping the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/core/interp-records.h"
#include "interp/core/interp-types.h"
#include "interp/opcodes/mintops.h"
#include "utils/diagnostics/vorn-error.h"

struct GArray;
struct GHashTable;
struct GList;
struct GPtrArray;
struct GString;
struct GSList;
struct InterpBranchReloc;
struct SeqPoint;
struct VornDebugLineNumberEntry;
struct VornBitSet;
struct VornClass;
struct VornClassField;
struct VornGenericContext;
struct VornIlBlock;
struct VornJitICallInfo;
struct VornMemManager;
struct VornMemPool;
struct VornMethod;
struct VornMethodHeader;
struct VornMethodSignature;
struct VornProfilerCoverageInfo;
struct VornType;

// Kinds of value on the import-time evaluation stack; arithmetic families add them to their
// first opcode, so their order is I4, I8, R4, R8.
enum StackType : uint8_t {
    STACK_TYPE_I4 = 0,
    STACK_TYPE_I8 = 1,
    STACK_TYPE_R4 = 2,
    STACK_TYPE_R8 = 3,
    STACK_TYPE_O = 4,
    STACK_TYPE_VT = 5,
    STACK_TYPE_MP = 6,
    STACK_TYPE_F = 7,
};
constexpr uint8_t STACK_TYPE_I = STACK_TYPE_I8;
extern const char *const stack_type_string[8];
// The stack type of each mint type (MINT_TYPE_I1 to MINT_TYPE_VT).
extern const uint8_t stack_type[10];

// Instruction flags.
enum : uint32_t {
    INTERP_INST_FLAG_SP_NONEMPTY_STACK = 0x1,
    INTERP_INST_FLAG_SP_METHOD_ENTRY = 0x2,
    INTERP_INST_FLAG_SP_METHOD_EXIT = 0x4,
    INTERP_INST_FLAG_SP_NESTED_CALL = 0x8,
    INTERP_INST_FLAG_HAS_CALL_SITE = 0x20,
    INTERP_INST_FLAG_CALL_ACTIVE = 0x40,
    INTERP_INST_FLAG_PROTECTED_ALLOC = 0x80,
};

// Variable flags.
enum : uint32_t {
    INTERP_LOCAL_FLAG_UNREAD = 0x1,
    INTERP_LOCAL_FLAG_EXECUTION_STACK = 0x2,
    INTERP_LOCAL_FLAG_CALL_ARGS = 0x4,
    INTERP_LOCAL_FLAG_FIXED_SLOT = 0x8,
    INTERP_LOCAL_FLAG_NOT_CALL_ARG = 0x10,
    INTERP_LOCAL_FLAG_CPROP_MARK = 0x20,
    INTERP_LOCAL_FLAG_BLOCK_ONLY = 0x40,
    INTERP_LOCAL_FLAG_ALIGN16 = 0x80,
};

// A source position holding this stands for every argument of the instruction's call site.
constexpr int32_t CALL_ARGS_SREG = -2;
// The kinds of native signature of "calli.nat.fast" (2n void, 2n + 1 pointer result, n <= 6).
constexpr int32_t MINT_ICALLSIG_MAX = 14;
// The last key of a patchpoint map.
constexpr int32_t INTERP_PATCHPOINT_END = 0x7fffffff;
// The JIT helper-call ids are below this.
constexpr uint32_t INTERP_MAX_DATA_ITEMS = 65536;

struct InterpBlock;
struct InterpInstr;

// A growable array in a transform's arena, empty when zeroed. Growing copies the items into a
// block twice the size and leaves the old block to the arena, which goes with the transform.
template <typename T>
struct InterpArenaArray {
    T *items;
    int32_t count;
    int32_t capacity;
};

struct InterpCallSite {
    int32_t *arg_vars; // ends with -1; null in unoptimized code
    int32_t args_offset;
    union {
        InterpArenaArray<InterpInstr *> pending_calls; // the calls whose arguments were live here
        int32_t args_end_offset;
    };
};

struct InterpInstr {
    uint16_t opcode;
    InterpInstr *next;
    InterpInstr *prev;
    int32_t il_offset;
    uint32_t flags;
    int32_t dreg;
    int32_t sregs[3];
    union {
        InterpBlock *target_bb;
        InterpBlock **target_table;
        InterpCallSite *call_site;
    } info;
    uint16_t data[]; // the opcode's length minus one units
};

struct InterpStackSlot {
    VornClass *klass;
    uint8_t type;
    uint8_t flags;
    int32_t local;
    int32_t offset;
    int32_t size;
};

struct InterpBlock {
    int32_t il_offset;
    InterpArenaArray<SeqPoint *> seq_points; // in emission order
    SeqPoint *last_seq_point;
    InterpInstr *first_ins;
    InterpInstr *last_ins;
    InterpBlock *next_bb;
    // Edge counts are 32-bit: a switch of untrusted IL may name more targets than 16 bits hold.
    int32_t in_count;
    int32_t in_capacity;
    InterpBlock **in_bb;
    int32_t out_count;
    int32_t out_capacity;
    InterpBlock **out_bb;
    int32_t native_offset;
    int32_t estimated_offset;
    int32_t entry_depth;
    InterpStackSlot *entry_stack;
    int32_t index;
    SeqPoint **preceding_seq_points;
    uint32_t preceding_seq_point_count;
    uint32_t reached : 1;
    uint32_t eh_entry : 1;
    uint32_t dead : 1;
    uint32_t keeps_patchpoint : 1;
    uint32_t emits_patchpoint : 1;
    uint32_t contains_call_instruction : 1;
    uint32_t link_mark : 1; // scratch: already linked from the instruction being imported
};

struct InterpVarInfo {
    VornType *type;
    int32_t mint_type;
    uint32_t flags;
    int32_t indirects;
    int32_t offset;
    int32_t size;
    union {
        int32_t live_first;
        int32_t stack_offset;
    };
    int32_t live_last;
    int32_t home_block;
    union {
        InterpInstr *def_ins;
        InterpInstr *call_ins;
    };
};

// The prefixes that wait for the instruction they modify.
struct InterpPrefixes {
    VornClass *constrained_class;
    bool volatile_mark;
    bool readonly_mark;
    bool tail_mark;
    bool save_last_error;
};

struct InterpTransformState;
void *interp_arena_alloc0(InterpTransformState *td, size_t size);

// Appends to an arena array (see InterpArenaArray).
template <typename T>
void interp_array_push(InterpTransformState *td, InterpArenaArray<T> *array, const T &item)
{
    if (array->count == array->capacity) {
        int32_t grown = array->capacity ? array->capacity * 2 : 8;
        T *bigger = static_cast<T *>(interp_arena_alloc0(td, sizeof(T) * static_cast<size_t>(grown)));
        for (int32_t i = 0; i < array->count; ++i)
            bigger[i] = array->items[i];
        array->items = bigger;
        array->capacity = grown;
    }
    array->items[array->count++] = item;
}

// The data items' index: an open-addressing table from item to index, in the arena.
struct InterpItemIndex {
    void **keys;
    uint32_t *indexes;
    uint32_t capacity; // a power of two, or 0 before the first item
    uint32_t count;
    uint32_t null_index_plus_one; // the null item's index + 1, or 0 before it is added
};

struct InterpTransformState {
    VornMethod *method;
    VornMethod *import_method; // the inlinee while an inlined body is imported, else null
    VornMethodHeader *header;
    InterpMethod *rtm;
    const unsigned char *il_start;
    const unsigned char *ip;
    const unsigned char *cur_il_ins;
    const unsigned char *il_end;
    InterpInstr *last_ins;
    int32_t il_size;
    int32_t *il_to_code;
    int32_t cur_il_offset;
    uint16_t *new_code;
    uint16_t *new_code_end;
    // The block of the method's memory the finished record's pieces are carved from.
    uint8_t *owner_block;
    size_t owner_left;
    int32_t method_il_size;
    InterpStackSlot *stack;
    InterpStackSlot *sp;
    int32_t max_stack_depth;
    int32_t stack_capacity;
    int32_t call_area_offset;
    int32_t frame_vars_size;
    int32_t max_stack_size;
    InterpVarInfo *locals;
    int32_t discard_var;
    int32_t ref_slot_var;
    int32_t *local_ref_count;
    int32_t il_locals_start;
    int32_t il_locals_bytes;
    int32_t locals_count;
    int32_t locals_alloc;
    int32_t data_count;
    int32_t data_alloc;
    void **data_slots;
    InterpItemIndex data_index;
    GSList *imethod_slots;
    // Headers of inlined bodies, freed with the state: the locals made for an inlined body keep
    // the types its header owns until the last pass has run.
    GSList *inlined_headers;
    int32_t *il_clause_index;
    int32_t *clause_vars;
    int32_t want_seq_points;
    int32_t want_debugger_seq_points;
    InterpArenaArray<SeqPoint *> seq_point_list;
    InterpBlock **il_to_block;
    InterpBlock *entry_block;
    InterpBlock *cur_block;
    int32_t block_count;
    VornMemPool *arena;
    VornMemManager *mem_manager;
    InterpArenaArray<InterpBlock *> all_blocks;
    InterpArenaArray<InterpBranchReloc *> branch_relocs;
    int32_t verbose;
    InterpArenaArray<VornDebugLineNumberEntry> line_map;
    int32_t coverage_on;
    VornProfilerCoverageInfo *coverage;
    int32_t inline_depth;
    int32_t patchpoint_count;
    int32_t *patchpoint_map;
    GList *no_inline_methods;
    VornError *error;
    VornGenericContext *generic_context;
    // The arguments and IL locals of the body being imported, as variable numbers.
    int32_t *arg_vars;
    int32_t *il_local_vars;
    int32_t il_local_count;
    // Import of the current body.
    InterpBlock *inline_exit_block;
    // The stack depth the current body starts from: the caller's entries below it (an inlined
    // body's) are not the body's to read, pop or drop; 0 at the top level.
    int32_t body_stack_base;
    VornBitSet *symbolic_seq_points;
    bool seq_points_without_debug_info;
    InterpInstr *last_call_seq_point;
    InterpPrefixes prefixes;
    int32_t il_locals_first_var; // variable number of IL local 0 at the top level
    int32_t arglist_var;
    int32_t call_handler_count;
    bool fallthru_throw_emitted; // the body's last instruction may fall through into a throw
    bool refused;                // an inlined body declined something it cannot inline
    uint32_t uses_localloc : 1;
    uint32_t no_inlining : 1;
    uint32_t inline_aggressive : 1;
    uint32_t optimized : 1;
    uint32_t invalid_il : 1;
    uint32_t inlined_one_call : 1;
};

// --- the records (transform-records.cpp) --------------------------------------------------------

InterpInstr *interp_add_ins(InterpTransformState *td, int opcode);
InterpInstr *interp_add_ins_explicit(InterpTransformState *td, int opcode, int len);
InterpInstr *interp_insert_ins(InterpTransformState *td, InterpInstr *prev, int opcode);
InterpInstr *interp_insert_ins_bb(InterpTransformState *td, InterpBlock *bb, InterpInstr *prev, int opcode);
// Makes an instruction "nop" in place.
void interp_clear_ins(InterpInstr *ins);
bool interp_ins_is_nop(const InterpInstr *ins);
// The first and last instruction of a block that is neither "nop" nor "il_seq_point".
InterpInstr *interp_first_ins(InterpBlock *bb);
InterpInstr *interp_last_ins(InterpBlock *bb);
InterpInstr *interp_prev_ins(InterpInstr *ins);
InterpBlock *interp_alloc_bb(InterpTransformState *td, int32_t il_offset);
void interp_link_bblocks(InterpTransformState *td, InterpBlock *from, InterpBlock *to);
void interp_unlink_bblocks(InterpBlock *from, InterpBlock *to);
int create_interp_local(InterpTransformState *td, VornType *type);
int create_interp_local_explicit(InterpTransformState *td, VornType *type, int size);
void push_var(InterpTransformState *td, int var);
InterpInstr *interp_get_ldc_i4_from_const(InterpTransformState *td, InterpInstr *ins, int32_t value, int dreg);
int32_t interp_get_const_from_ldc_i4(InterpInstr *ins);
bool interp_ins_is_ldc_i4(const InterpInstr *ins);
bool interp_emit_load_const(InterpTransformState *td, const void *address, int mt);
void interp_generate_icall_throw(InterpTransformState *td, VornJitICallInfo *info, void *arg1, void *arg2);
bool get_sreg_imm(InterpTransformState *td, int var, int16_t *imm, int range);
int get_mov_for_type(int mt, bool extend);
bool interp_type_as_ptr(VornType *type);
int interp_get_icall_sig(VornMethodSignature *sig);
// The length in units of an instruction ("switch" by its target count).
int interp_ins_len(const InterpInstr *ins);
bool interp_ins_is_call(const InterpInstr *ins);
bool interp_is_branch(int opcode);
bool interp_is_cond_branch(int opcode);
// The short form of a long branch opcode ("br" gives "br.s"), or -1.
int interp_short_branch(int opcode);
uint16_t get_data_item_index(InterpTransformState *td, void *ptr);
// Without the 16-bit limit: the wide static-field forms take 32-bit item indexes.
uint32_t get_data_item_index_wide(InterpTransformState *td, void *ptr);
uint16_t get_data_item_index_imethod(InterpTransformState *td, InterpMethod *imethod);
uint16_t get_data_item_index_nonshared(InterpTransformState *td);
// Drops the data items from index count on (an abandoned inline attempt added them).
void interp_truncate_data_items(InterpTransformState *td, int32_t count);
// Whether the data-item table may still take one item (past 65536 the method is refused).
bool interp_data_items_full(InterpTransformState *td);
// A call's argument list: leading free entries, the variables of count stack entries from
// `from` on, and a closing -1.
int32_t *interp_arg_list(InterpTransformState *td, const InterpStackSlot *from, int count, int leading);
void *imethod_alloc0(InterpTransformState *td, size_t size);

// --- the evaluation stack and the simple emitters (transform-stack.cpp) --------------------------

bool check_stack(InterpTransformState *td, int n);
void ensure_stack(InterpTransformState *td, int n);
void push_type_explicit(InterpTransformState *td, int type, VornClass *klass, int size);
void push_simple_type(InterpTransformState *td, int type);
// Pushes an I4 entry loaded with the constant.
void push_ldc_i4(InterpTransformState *td, int32_t value);
void push_type(InterpTransformState *td, int type, VornClass *klass);
void push_type_vt(InterpTransformState *td, VornClass *klass, int size);
// Pushes a value of the mint type (a value type of the class with its size).
void push_mint_type(InterpTransformState *td, int mt, VornClass *klass);
void set_type_and_local(InterpTransformState *td, InterpStackSlot *entry, int type, VornClass *klass);
VornType *get_type_from_stack(int type, VornClass *klass);
void interp_ins_set_dreg(InterpInstr *ins, int dreg);
void interp_ins_set_sreg(InterpInstr *ins, int sreg);
void interp_ins_set_sregs2(InterpInstr *ins, int s1, int s2);
void interp_ins_set_sregs3(InterpInstr *ins, int s1, int s2, int s3);
// The top entry's variable after popping it; the caller checked the depth.
int pop_var(InterpTransformState *td);
// Pops two values, pushes a result of result_type and adds opcode from the two to the result.
InterpInstr *add_binary(InterpTransformState *td, int opcode, int result_type);
void load_arg(InterpTransformState *td, int n);
void store_arg(InterpTransformState *td, int n);
void load_local(InterpTransformState *td, int var);
void store_local(InterpTransformState *td, int var);
void init_bb_stack_state(InterpTransformState *td, InterpBlock *bb);
void fixup_newbb_stack_locals(InterpTransformState *td, InterpBlock *bb);
void handle_branch(InterpTransformState *td, int opcode, int32_t delta);
void one_arg_branch(InterpTransformState *td, int opcode, int32_t offset, int inst_size);
void two_arg_branch(InterpTransformState *td, int opcode, int32_t offset, int inst_size);
bool should_insert_seq_point(InterpTransformState *td);
bool is_ip_protected(VornMethodHeader *header, int32_t il_offset);
void interp_generate_ipe_bad_fallthru(InterpTransformState *td);
void interp_generate_ipe_throw_with_msg(InterpTransformState *td, VornError *error);
// Widens the two entries on top to a common kind (an I4 beside an I8 or pointer, an R4 beside an
// R8; objects, pointers and function pointers count as I8) and answers it; *mismatch tells that
// the kinds still differ. With part_of_next the widenings carry IL offset -1.
int widen_operands(InterpTransformState *td, bool *mismatch, bool part_of_next);
void binary_arith_op(InterpTransformState *td, int opcode);
void shift_op(InterpTransformState *td, int opcode);
void unary_arith_op(InterpTransformState *td, int opcode);
InterpInstr *interp_add_conv(InterpTransformState *td, InterpStackSlot *entry, InterpInstr *prev, int type, int opcode);
void emit_convert(InterpTransformState *td, InterpStackSlot *entry, VornType *target);
// The mint type of a type the import meets; a type outside the table marks the body invalid.
int interp_mint_type(InterpTransformState *td, VornType *type);
// A value size the 16-bit operands can carry; a larger one marks the body invalid.
bool interp_size_fits(InterpTransformState *td, int64_t size);
void interp_mark_invalid(InterpTransformState *td);

// --- memory access, fields, arrays, type checks (transform-memory.cpp) --------------------------

void handle_ldind(InterpTransformState *td, int opcode, int type);
void handle_stind(InterpTransformState *td, int opcode);
void interp_emit_ldobj(InterpTransformState *td, VornClass *klass);
void interp_emit_stobj(InterpTransformState *td, VornClass *klass, bool reverse_order);
int interp_get_ldind_for_mt(int mt);
void interp_emit_memory_barrier(InterpTransformState *td, int kind);
VornClassField *interp_field_from_token(VornMethod *method, uint32_t token, VornClass **klass,
                                        VornGenericContext *context, VornError *error);
void interp_emit_ldsflda(InterpTransformState *td, VornClassField *field, VornError *error);
void interp_emit_sfld_access(InterpTransformState *td, VornClassField *field, VornClass *field_class, int mt,
                             bool is_load, VornError *error);
void interp_emit_metadata_update_ldflda(InterpTransformState *td, VornClassField *field);
// Makes a native-int index entry an I4 that is -1 whenever the index lies outside [0, 2^31), so a
// bounds check on it fails instead of seeing the index's low half.
void interp_narrow_index(InterpTransformState *td, InterpStackSlot *entry);
void handle_ldelem(InterpTransformState *td, int opcode, int type);
void handle_stelem(InterpTransformState *td, int opcode);
void interp_emit_ldelema(InterpTransformState *td, VornClass *array_class, VornClass *check_class);
// Pops count entries into a call site read by an instruction whose first source is
// CALL_ARGS_SREG; the arguments are listed in both modes.
InterpCallSite *pop_call_args(InterpTransformState *td, int count);
void interp_handle_isinst(InterpTransformState *td, VornClass *klass, bool isinst);
VornMethod *interp_get_method(VornMethod *method, uint32_t token, VornImage *image, VornGenericContext *context,
                              VornError *error);
bool type_has_references(VornType *type);
// The element store of stelem with the class as its token: the array, index and value are on
// the stack (transform-import-objects.cpp).
void interp_emit_stelem(InterpTransformState *td, VornClass *klass);

// --- the import (transform-import*.cpp) ----------------------------------------------------------

bool generate_code(InterpTransformState *td, VornMethod *method, VornMethodHeader *header,
                   VornGenericContext *generic_context, VornError *error);
// The variable of argument n / IL local n of the body being imported.
int interp_arg_var(InterpTransformState *td, int n);
int interp_il_local_var(InterpTransformState *td, int n);
void interp_method_compute_offsets(InterpTransformState *td, InterpMethod *imethod, VornMethodSignature *sig,
                                   VornMethodHeader *header, VornError *error);
void init_last_ins_call(InterpTransformState *td);
int32_t *create_call_args(InterpTransformState *td, int count);
int get_stack_size(InterpTransformState *td, InterpStackSlot *sp, int count);
bool interp_transform_call(InterpTransformState *td, VornMethod *method, VornMethod *target_method,
                           VornGenericContext *generic_context, VornClass *constrained_class, bool readonly,
                           VornError *error, bool check_visibility, bool save_last_error, bool tailcall);
bool interp_handle_intrinsics(InterpTransformState *td, VornMethod *target_method, VornClass *constrained_class,
                              VornMethodSignature *csignature, bool readonly, int *op);
// The rows of Unsafe, RuntimeHelpers, Interlocked, Thread, JitHelpers, RuntimeFeature, Object,
// Type, the spans, MemoryMarshal and Debugger: true when the replacement was emitted,
// else the opcode to emit in *op (left -1 when the method is called).
bool interp_runtime_intrinsic(InterpTransformState *td, VornMethod *target, VornClass *constrained,
                              VornMethodSignature *sig, int *op);
// The rows of SpanHelpers, Marvin, Utf16Utility and ASCIIUtility, answered as
// interp_runtime_intrinsic answers.
bool interp_text_intrinsic(InterpTransformState *td, VornMethod *target, VornMethodSignature *sig, int *op);
void interp_realign_simd_params(InterpTransformState *td, InterpStackSlot *first, int count, int moved);
int interp_create_ref_handle_var(InterpTransformState *td);
// The address of the IL instruction's operand (after its one- or two-byte opcode).
const unsigned char *interp_il_operand(InterpTransformState *td);
int32_t interp_read32(const unsigned char *p);
// The internal-opcode rule shared with the JIT: only wrappers the runtime builds may use them.
bool interp_internal_opcodes_allowed(VornMethod *method);

// Translators of IL opcode families; each returns false when the opcode is not its own. On a
// translated opcode *falls_through tells whether control may continue with the next instruction.
bool interp_import_simple_op(InterpTransformState *td, int op, bool *falls_through);
bool interp_import_object_op(InterpTransformState *td, int op, bool *falls_through);
bool interp_import_call_op(InterpTransformState *td, int op, bool *falls_through);
bool interp_import_eh_op(InterpTransformState *td, int op, bool *falls_through);
bool interp_import_internal_op(InterpTransformState *td, int op, bool *falls_through);

// --- later phases --------------------------------------------------------------------------------

int interp_optimize_bblocks(InterpTransformState *td);
// Copy and constant propagation (transform-cprop*.cpp); leaves `local_ref_count` for the next pass.
void interp_cprop(InterpTransformState *td);
// Fuses instruction pairs into super-instructions (transform-super.cpp); needs `local_ref_count`.
void interp_super_instructions(InterpTransformState *td);
void recursively_make_pred_seq_points(InterpTransformState *td, InterpBlock *bb);
void initialize_global_vars(InterpTransformState *td);
void interp_alloc_offsets(InterpTransformState *td);
int compute_native_offset_estimates(InterpTransformState *td);
void generate(VornMethod *method, VornMethodHeader *header, InterpMethod *rtm, VornGenericContext *generic_context,
              VornError *error);
void vorn_interp_transform_method(InterpMethod *imethod, ThreadContext *context, VornError *error);
void vorn_interp_transform_init(void);
VornMethodHeader *interp_method_get_header(VornMethod *method, VornError *error);

// --- trace dumps (transform-dump.cpp) -------------------------------------------------------------

void dump_interp_inst(InterpInstr *ins, void **data_items);
// The text of one instruction, as dump_interp_inst prints it (without the line end); freed by the caller.
char *interp_ins_text(InterpInstr *ins, void **data_items);
char *dump_interp_ins_data(InterpInstr *ins, int32_t ins_offset, const uint16_t *data, int opcode,
                           void **data_items);
GString *get_interp_bb_links(InterpBlock *bb);
void dump_interp_bb(InterpBlock *bb, void **data_items);

// --- inlining and tiering (transform-inline.cpp, interp-tiering.cpp) -------------------------------
bool interp_method_check_inlining(InterpTransformState *td, VornMethod *method, VornMethodSignature *csignature);
// Keeps an inlined body's header until the transformation ends (see inlined_headers).
void interp_keep_inlined_header(InterpTransformState *td, VornMethodHeader *header);
bool interp_inline_method(InterpTransformState *td, VornMethod *target_method, VornMethodHeader *header,
                          VornError *error);
bool interp_inline_newobj(InterpTransformState *td, VornMethod *method, VornMethodSignature *csignature, int ret_mt,
                          InterpStackSlot *sp_params, bool is_protected);
bool vorn_interp_tiering_enabled(void);
void vorn_interp_register_imethod_data_items(void **data_items, GSList *indexes);
