// The table of 40 functions through which the engine reaches the interpreter (the interpreter
// fills it; start-up installs it in the interpreter switch, engine/interp-glue/interp-switch.h). The slot
// order is an interface: slot n sits at n words into the table, whichever table is installed.
#pragma once

#include <cstddef>
#include <cstdint>

// Gives the engine a single struct of plain function pointers for calling the interpreter, so
// neither side has to link against the other's functions by name. The pointer to the table is kept
// by the interpreter switch: mini_install_interp_callbacks stores it, mini_get_interp_callbacks
// returns it, and until the first install the getter returns null. Engine types are only
// forward-declared because the signatures use pointers to them alone. The assertions at the end
// pin the size of the table and the position of selected slots at compile time.
struct VornError;
struct VornJitInfo;
struct VornJitTls;
struct VornMethod;
struct VornMethodSignature;
struct VornObject;
struct VornStackFrameInfo;

// A plain function pointer cannot carry captured state, so whatever the visitor needs has to
// travel through `user_data`.
typedef bool (*VornInterpJitInfoFunc)(VornMethod *method, void *code, void *user_data);
// The collector's pinning callback handed to `mark_stack` for every word that may be a reference.
typedef void (*VornInterpPinFunc)(void *addr, void *user_data);

// Every member must stay one pointer wide, with no data members or virtual functions, or the slot
// numbers stop matching word offsets. With 8-byte pointers, slot 4 sits at byte 32; an entry
// inserted ahead of it would push it to byte 40.
struct VornEECallbacks {
    void (*entry_from_trampoline)(void *a, void *b, void *c, void *d, void *e, void *f);        // 0
    void (*to_native_trampoline)(void *a, void *b, void *c, void *d, void *e, void *f);         // 1
    void *(*create_method_pointer)(VornMethod *method, bool compile, VornError *error);         // 2
    void *(*create_method_pointer_llvmonly)(VornMethod *method, bool unbox, VornError *error);  // 3
    void (*free_method)(VornMethod *method);                                                     // 4
    VornObject *(*runtime_invoke)(VornMethod *method, void *obj, void **params, VornObject **exc,
                                  VornError *error);                                             // 5
    void (*init_delegate)(VornObject *del, void **out_tramp_info, VornError *error);           // 6
    void (*delegate_ctor)(void *this_handle, void *target_handle, void *addr, VornError *error); // 7
    void (*set_resume_state)(VornJitTls *jit_tls, VornObject *ex, void *clause, void *interp_frame,
                             void *handler_ip);                                                  // 8
    // Reads back part of what slot 8 takes: the frame and the handler address, plus a flag. The
    // exception and the clause have no output here, and the const `jit_tls` means the state cannot
    // be cleared through this pointer.
    void (*get_resume_state)(const VornJitTls *jit_tls, bool *has_resume_state, void **interp_frame,
                             void **handler_ip);                                                 // 9
    bool (*run_finally)(VornStackFrameInfo *frame, int clause_index);                           // 10
    bool (*run_filter)(VornStackFrameInfo *frame, VornObject *ex, int clause_index, void *handler_ip,
                       void *handler_ip_end);                                                    // 11
    bool (*run_clause_with_il_state)(void *il_state, int clause_index, VornObject *ex,
                                     bool *filtered);                                            // 12
    // Returns nothing, so the caller supplies the iterator's storage; it has to be initialised
    // here before slot 14 is called on it.
    void (*frame_iter_init)(void *iter, void *interp_exit_data);                                // 13
    bool (*frame_iter_next)(void *iter, VornStackFrameInfo *frame);                             // 14
    VornJitInfo *(*find_jit_info)(VornMethod *method);                                          // 15
    void (*set_breakpoint)(VornJitInfo *jinfo, void *ip);                                       // 16
    void (*clear_breakpoint)(VornJitInfo *jinfo, void *ip);                                     // 17
    // Frames are passed as `void *` from here to slot 26, which keeps their layout out of this
    // header.
    VornJitInfo *(*frame_get_jit_info)(void *frame);                                            // 18
    void *(*frame_get_ip)(void *frame);                                                          // 19
    void *(*frame_get_arg)(void *frame, int pos);                                                // 20
    void *(*frame_get_local)(void *frame, int pos);                                              // 21
    void *(*frame_get_this)(void *frame);                                                        // 22
    void (*frame_arg_to_data)(void *frame, VornMethodSignature *sig, int index, void *data);    // 23
    // The opposite direction to slot 23: `data` is the source here, hence const, and the frame is
    // what gets written.
    void (*data_to_frame_arg)(void *frame, VornMethodSignature *sig, int index, const void *data); // 24
    void *(*frame_arg_to_storage)(void *frame, VornMethodSignature *sig, int index);            // 25
    void *(*frame_get_parent)(void *frame);                                                      // 26
    void (*start_single_stepping)(void);                                                         // 27
    void (*stop_single_stepping)(void);                                                          // 28
    void (*free_context)(void *context);                                                         // 29
    void (*set_optimizations)(int32_t opts);                                                     // 30
    void (*invalidate_transformed)(void);                                                        // 31
    void (*cleanup)(void);                                                                       // 32
    void (*mark_stack)(void *thread_info, VornInterpPinFunc pin_func, void *gc_data, bool precise); // 33
    void (*jit_info_foreach)(VornInterpJitInfoFunc func, void *user_data);                      // 34
    bool (*sufficient_stack)(size_t size);                                                       // 35
    void (*entry_llvmonly)(void *res, void **args, void *imethod);                              // 36
    void *(*get_interp_method)(VornMethod *method);                                              // 37
    VornJitInfo *(*compile_interp_method)(VornMethod *method, VornError *error);                // 38
    // The last slot, so an entry appended after it leaves every existing offset alone but still
    // needs VORN_EE_CALLBACK_SLOTS raised.
    bool (*jit_call_can_be_supported)(VornMethod *method, VornMethodSignature *sig,
                                      bool is_virtual);                                          // 39
};

// One more than the highest slot number, since numbering starts at 0: 39 + 1 = 40.
constexpr size_t VORN_EE_CALLBACK_SLOTS = 40;
// Catches an entry added or removed without updating the count; with 8-byte pointers the table is
// 320 bytes. It cannot see a change of order, which is why offsets are checked as well.
static_assert(sizeof(VornEECallbacks) == VORN_EE_CALLBACK_SLOTS * sizeof(void *));
// These checkpoints catch shifts that keep the size. If one entry were added after slot 4 and
// another dropped after slot 8, the total would stay 40, but set_resume_state would land on word 9
// and fail its check. Swapping two entries that lie between checkpoints passes them all, so the
// numbers beside the members must be kept right by hand.
static_assert(offsetof(VornEECallbacks, entry_from_trampoline) == 0 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, free_method) == 4 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, set_resume_state) == 8 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, find_jit_info) == 15 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, frame_get_arg) == 20 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, frame_get_parent) == 26 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, free_context) == 29 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, mark_stack) == 33 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, sufficient_stack) == 35 * sizeof(void *));
static_assert(offsetof(VornEECallbacks, get_interp_method) == 37 * sizeof(void *));
// Together with the size check this proves that nothing follows slot 39.
static_assert(offsetof(VornEECallbacks, jit_call_can_be_supported) == 39 * sizeof(void *));
