// The records every interpreter execution goes through: InterpMethod (one per method and memory
// manager, holding the transformed code and what a call needs), InterpFrame (one activation),
// ThreadContext (one per thread: its 1 MiB value stack, its frame-data allocator and the pending
// resume state of exception handling), and the functions of the callback table that only read or
// manage them. An InterpMethod's first word is its method and its second the link of its memory
// manager's interp_code_hash chain: other threads may walk the chain through it at any time, so
// nothing but that table ever writes either word after insertion. Transform outputs are written
// completely before `transformed` is set after a full fence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/core/interp-services.h"

struct VornClass;
struct VornExceptionClause;
struct VornJitInfo;
struct VornMemManager;
struct VornMemPool;
struct VornMethod;
struct VornMethodSignature;
struct VornType;

// How a call from interpreter code reaches a method.
enum : int32_t {
    IMETHOD_CODE_INTERP = 0,
    IMETHOD_CODE_COMPILED = 1,
    IMETHOD_CODE_UNKNOWN = 2,
};

constexpr int32_t MINT_STACK_SLOT_SIZE = 8;
constexpr int32_t MINT_STACK_ALIGNMENT = 16;

struct InterpMethod {
    VornMethod *method;
    InterpMethod *next; // chain of the memory manager's interp_code_hash
    // For an optimized twin: the record it was made from, which it replaces in interp_code_hash;
    // frames started before the tier-up still run that one's code, and traces name its JIT info.
    InterpMethod *unoptimized_imethod;
    uint16_t *code;
    void **data_items;
    uint32_t *local_offsets;
    uint32_t *arg_offsets; // lazily built, published by compare-and-swap
    uint32_t *clause_data_offsets;
    void *jit_call_info;
    void *jit_entry;
    void *llvmonly_unbox_entry;
    VornType *rtype;
    VornType **param_types;
    VornJitInfo *jinfo;
    void *del_info;
    VornExceptionClause *clauses;
    int32_t *patchpoint_data; // pairs ended by one 0x7fffffff
    InterpMethod *optimized_imethod;
    uint32_t locals_size; // the call-area offset
    uint32_t alloca_size; // the whole local area of a frame, a multiple of 16
    int32_t num_clauses;
    int32_t transformed;
    int32_t param_count;
    int32_t hasthis;
    int32_t prof_flags;
    int32_t code_type;
    int32_t entry_count;
    int32_t ref_slot_offset; // frame offset of the by-reference slot variable, -1 none
    uint8_t init_locals : 1;
    uint8_t vararg : 1;
    uint8_t optimized : 1;
    uint8_t needs_thread_attach : 1;
    uint8_t is_invoke : 1;
    uint8_t is_verbose : 1;
    uint8_t tier_up_failed : 1; // its optimized transform failed: it stays unoptimized
};
static_assert(offsetof(InterpMethod, method) == 0 && offsetof(InterpMethod, next) == sizeof(void *));

struct InterpFrameState {
    const uint16_t *ip;
};

struct ClauseArgs;

// A frame that runs one of its method's clauses in an invocation of its own (a copy of the
// method's frame, without parent) names that clause in clause_args; null for every other frame.
struct InterpFrame {
    InterpFrame *parent;
    InterpMethod *imethod;
    void *retval;
    void *stack;
    InterpFrame *next_free;
    InterpFrameState state;
    const ClauseArgs *clause_args;
    // Set in the bottom frame of a run that compiled code entered (through an entry address): an
    // exception the run does not catch goes on to that code.
    int32_t entered_from_compiled;
};

struct FrameDataFragment {
    uint8_t *pos;
    uint8_t *end;
    FrameDataFragment *next;
    alignas(8) uint8_t data[];
};
static_assert(offsetof(FrameDataFragment, data) == 24);

struct FrameDataInfo {
    InterpFrame *frame;
    FrameDataFragment *frag;
    uint8_t *pos;
};

struct FrameDataAllocator {
    FrameDataFragment *first;
    FrameDataFragment *current;
    FrameDataInfo *infos;
    int32_t infos_len;
    int32_t infos_capacity;
};

// The first fragment's size (head included), and the least size of later ones.
constexpr size_t INTERP_FIRST_FRAGMENT_SIZE = 8192;
constexpr size_t INTERP_LATER_FRAGMENT_MIN = 4096;

// The resume state the dispatcher leaves for the loop returning from a call out: with a
// handler_frame and a handler_ip, the catch handler to continue at (the frames below it are
// unwound); with a handler_frame and no handler_ip, the frames through handler_frame are unwound
// and the exception leaves them, unless handler_ei names the finally or fault clause
// (VornExceptionClause) of handler_frame that raised it, which it then continues from; with no
// handler_frame, the exception is thrown again from the calling instruction.
// A run of the loop entered from native code: where its native frame is, and the stack pointer
// and frame-data depth to go back to when it ends. A run the dispatcher unwound past (its handler
// lay further out) never ends by itself; its mark is found dead, below the native frame of later
// interpreter code, and dropped then.
struct InterpEntryMark {
    uintptr_t native_frame;
    uint8_t *stack_pointer;
    int32_t frame_data_level;
};

// Child frames for the calls an invocation of the loop makes: the first block lies on the
// invocation's native stack, further blocks come from the thread's context, which lists them with
// the native address of the invocation that took them (its first block). The dispatcher may jump
// past an invocation without ending it; every block of an invocation deeper on the native stack
// than code running now is then free to go (see interp_release_frame_blocks).
constexpr int INTERP_FRAME_BLOCK_FRAMES = 64;

struct InterpFrameBlock {
    InterpFrame frames[INTERP_FRAME_BLOCK_FRAMES];
    int32_t used;
    InterpFrameBlock *more; // the invocation's next block
    uintptr_t owner; // the address of the invocation's first block
    InterpFrameBlock *listed_next; // the context's list
};

struct ThreadContext {
    int32_t has_resume_state;
    InterpFrame *handler_frame;
    const uint16_t *handler_ip;
    void *handler_ei;
    uintptr_t exc_gchandle; // the GC handle of the exception being thrown or resumed, 0 none
    uint8_t *stack_start;
    uint8_t *stack_end;
    uint8_t *stack_real_end;
    uint8_t *stack_pointer;
    FrameDataAllocator data_stack;
    InterpEntryMark *entry_marks;
    int32_t entry_marks_len;
    int32_t entry_marks_capacity;
    InterpFrameBlock *frame_blocks; // every block taken from the context and not yet released
};

// The value stack of a thread, its usable part, and where frames start.
constexpr size_t INTERP_STACK_SIZE = 0x100000;
constexpr size_t INTERP_STACK_USABLE = 0xFE000;
constexpr size_t INTERP_STACK_FIRST_FRAME = 16;

struct ClauseArgs {
    const uint16_t *start_ip;
    const uint16_t *end_ip;
    InterpFrame *exec_frame;
    int32_t run_to_end;
};

// Finds or creates the record of a method; never fails.
InterpMethod *vorn_interp_get_imethod(VornMethod *method);
// The memory manager a method's records and lasting transform results belong to.
VornMemManager *interp_method_mem_manager(VornMethod *method);
// A dynamic method's private arena (created on first use), or null for any other method.
VornMemPool *interp_dynamic_method_arena(VornMethod *method);
// Zeroed memory that lives as long as the method: its private arena when dynamic, else its
// memory manager.
void *interp_method_alloc0(VornMethod *method, size_t size);
// Reports each chunk of a dynamic method's private arena (its records, transformed code and
// data): a thread running the method in the interpreter holds an address in one of them in its
// registers or on its native stack (the loop's instruction pointer, the frame's record). Nothing
// for a method without an arena.
typedef void (*VornInterpChunkFunc)(void *start, size_t size, void *user_data);
void interp_dynamic_method_chunks(VornMethod *method, VornInterpChunkFunc report, void *user_data);

// Argument offsets: index 0 is 'this' when there is one; index param_count + hasthis gives the
// total size rounded up to 8.
uint32_t get_arg_offset_fast(InterpMethod *imethod, VornMethodSignature *sig, int index);
uint32_t get_arg_offset(InterpMethod *imethod, VornMethodSignature *sig, int index);
VornMemManager *get_default_mem_manager(void);

// The calling thread's context, created on first use (the thread must have engine data).
ThreadContext *get_context(void);
void *frame_data_allocator_alloc(FrameDataAllocator *stack, InterpFrame *frame, size_t size);
FrameDataFragment *frame_data_allocator_add_frag(FrameDataAllocator *stack, size_t size);
// Releases what a frame allocated, restoring the position before its first allocation.
void frame_data_allocator_pop(FrameDataAllocator *stack, InterpFrame *frame);

// Runs of the loop entered from native code. interp_enter_run marks one whose entry function's
// native frame is native_frame (the stack pointer is the run's base) and returns the mark's
// depth; interp_leave_run ends it (and any dead run marked above it), restoring the stack pointer
// and frame data. interp_drop_abandoned_runs ends the runs whose native frames lie at or below
// native_frame, the frame of code running now: the dispatcher unwound past them.
int32_t interp_enter_run(ThreadContext *context, uintptr_t native_frame);
void interp_leave_run(ThreadContext *context, int32_t depth);
void interp_drop_abandoned_runs(ThreadContext *context, uintptr_t native_frame);
// A zeroed block of child frames for the invocation whose first block is at owner, listed in the
// context until released.
InterpFrameBlock *interp_take_frame_block(ThreadContext *context, uintptr_t owner);
// Frees every listed block whose invocation lies at or below native address `at` (the first block
// of code that is starting or ending there: anything deeper has returned or been jumped past).
void interp_release_frame_blocks(ThreadContext *context, uintptr_t at);
// How many blocks the context lists.
int32_t interp_listed_frame_blocks(const ThreadContext *context);
// Calls report(start, size, search) for the frames handed out in each block the context of a
// stopped thread lists (nothing for a thread without one): the frames of calls nested deeper
// than an invocation's first block holds, whose method records and instruction pointers are
// nowhere on the native stack. Frames kept for reuse by a finished call are reported too. Runs
// with the world stopped: it neither allocates nor locks, and relies on the list staying
// walkable at every instruction of the thread (a block is listed only once filled in, and
// unlinked before it is freed).
struct VornThreadInfo;
void interp_thread_frame_blocks(VornThreadInfo *thread, void (*report)(const void *start, size_t size, void *search),
                                void *search);

// The limit lifted for a stack overflow drops back once the frames that overflowed are gone, so
// that a second overflow gets the same headroom.
void interp_restore_stack_limit(ThreadContext *context);

void vorn_interp_error_cleanup(VornError *error);

// Callback-table slots 4, 15, 29, 33, 34, 35, 37, 38 (and the test of slot 39).
void interp_free_method(VornMethod *method);
VornJitInfo *interp_find_jit_info(VornMethod *method);
void interp_free_context(void *context);
void interp_mark_stack(void *thread_info, VornInterpPinFunc pin_func, void *gc_data, bool precise);
void interp_jit_info_foreach(VornInterpJitInfoFunc func, void *user_data);
bool interp_sufficient_stack(size_t size);
void *interp_get_interp_method(VornMethod *method);
VornJitInfo *interp_compile_interp_method(VornMethod *method, VornError *error);
bool interp_jit_call_can_be_supported(VornMethod *method, VornMethodSignature *sig, bool is_virtual);
