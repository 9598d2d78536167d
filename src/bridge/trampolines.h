// The x86-64 side of Objective-C methods implemented in managed code. The managed registrar
// installs one of eleven stubs as a method's IMP; a stub loads its TrampolineKind into r11 and
// jumps to quorvex_x86_64_common_trampoline, which saves every System V argument register in a
// TrampolineFrame on its own stack and calls quorvex_arch_trampoline. That hands the call to the
// platform-independent body (quorvex_invoke_trampoline) with an argument iterator that reads the
// arguments out of the frame and the caller's stack, and a return writer that fills the frame's
// result slots (or the caller's structure buffer); the common trampoline then loads rax, rdx,
// xmm0 and xmm1 from the frame and returns to the Objective-C caller.
//
// Arguments and results are classified as the System V ABI classifies them, from the native
// layout of their encoding (argument-layout.h): a value of up to 16 bytes takes one register per
// eight-byte word (integer or vector by its members), and one whose words do not all fit the
// registers left goes whole to the stack, as does every larger value. This is the only file
// that knows the calling convention.
#pragma once

#include <stddef.h>

#include "bridge/bridge-types.h"
#include "bridge/invoke-trampoline.h"

QUORVEX_BEGIN_DECLS

// The kind word each stub loads; readers use its low 32 bits.
enum TrampolineKind {
    QUORVEX_TRAMPOLINE_KIND_STATIC = 0x1,       // the receiver is a class
    QUORVEX_TRAMPOLINE_KIND_CONSTRUCTOR = 0x2,  // compared whole
    QUORVEX_TRAMPOLINE_KIND_FPRET_SINGLE = 0x4,
    QUORVEX_TRAMPOLINE_KIND_FPRET_DOUBLE = 0x8,
    QUORVEX_TRAMPOLINE_KIND_STRET = 0x10,       // rdi carries the caller's result buffer
    QUORVEX_TRAMPOLINE_KIND_LONGRET = 0x20,
};

// The common trampoline's record of a call; the assembly addresses it by these offsets.
struct TrampolineFrame {
    uint64_t kind;             // 0: r11
    uint64_t integer[6];       // 8: rdi, rsi, rdx, rcx, r8, r9
    uint64_t frame_pointer;    // 56: the trampoline's rbp; stack arguments start 16 above it
    uint64_t integer_result[2];  // 64: loaded into rax and rdx on return (72 starts as rdx)
    uint8_t vector[8][16];     // 80: xmm0-xmm7; xmm0 and xmm1 are loaded back as the results
};

#define QUORVEX_FRAME_INTEGER_AREA 48
#define QUORVEX_FRAME_VECTOR_SLOTS 32   // 4-byte slots of the vector area

// Where the iterator stands in one call's arguments.
struct ParamIterator {
    struct TrampolineFrame *frame;
    int32_t int_offset;    // next unread byte of the integer area (a multiple of 8)
    int32_t float_index;   // next unread 4-byte slot of the vector area (a multiple of 4)
    uint8_t *stack;        // next unread byte of the caller's stack arguments
};

// The stubs: IMPs, called with the method's own function type.
void quorvex_trampoline(void);
void quorvex_static_trampoline(void);
void quorvex_ctor_trampoline(void);
void quorvex_fpret_single_trampoline(void);
void quorvex_static_fpret_single_trampoline(void);
void quorvex_fpret_double_trampoline(void);
void quorvex_static_fpret_double_trampoline(void);
void quorvex_stret_trampoline(void);
void quorvex_static_stret_trampoline(void);
void quorvex_longret_trampoline(void);
void quorvex_static_longret_trampoline(void);
void quorvex_x86_64_common_trampoline(void);

void quorvex_arch_trampoline(struct TrampolineFrame *frame);

// The body quorvex_arch_trampoline hands every call to: quorvex_invoke_trampoline, unless a test
// of the calling convention puts its own recorder here.
typedef void (*QuorvexTrampolineBody)(uint32_t kind, id self, SEL selector, QuorvexIteratorFunction iterator,
                                      QuorvexWriterFunction writer, void *context);
extern QuorvexTrampolineBody quorvex_trampoline_body;

// Reads the next argument of `type` into target (null skips it). `size` is the room at target
// as the caller measured the type (quorvex_objc_type_size); no more than that, and never less
// than 8 bytes, is written.
void param_iter_next(enum IteratorAction action, void *context, const char *type, size_t size, void *target,
                     GCHandle *exception_gchandle);

// Writes the converted return value into the frame's result slots or the caller's buffer.
void marshal_return_value(void *context, const char *type, size_t size, struct VornObject *value,
                          struct VornType *return_type, bool retain, struct VornMethod *method,
                          struct MethodDescription *desc, GCHandle *exception_gchandle);

// A strong handle to a new managed exception with the message, which it frees.
GCHandle quorvex_create_exception_handle(char *message);

QUORVEX_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(TrampolineFrame) == 208);
static_assert(offsetof(TrampolineFrame, kind) == 0);
static_assert(offsetof(TrampolineFrame, integer) == 8);
static_assert(offsetof(TrampolineFrame, frame_pointer) == 56);
static_assert(offsetof(TrampolineFrame, integer_result) == 64);
static_assert(offsetof(TrampolineFrame, vector) == 80);
static_assert(offsetof(TrampolineFrame, vector[7]) == 192);
#endif
