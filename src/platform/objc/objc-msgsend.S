// The four message sends of objc-msgsend.h over the GNU runtime's method look-up.
//
// Fast path: the implementation is read from the class's dispatch table the way the runtime's
// objc_msg_lookup reads it (measured on libobjc4: the table at class offset 0x40; its bucket
// array at 0, its capacity at 0x28; a selector's index word holds the bucket in its low half and
// the slot in its high half, 32 slots a bucket), touching only r10, r11 and the red zone (rax
// carries a variadic call's vector count). A miss (no entry yet, an index past the table, a class
// not yet initialised) takes the slow path: the argument registers (rdi, rsi, rdx, rcx, r8, r9,
// rax, xmm0-xmm7) are saved, the runtime looks the method up (forwarding and +initialize
// included), and the registers come back before the tail jump, so the method finds its
// arguments, stack included, exactly as the caller passed them. The save area is 184 bytes: with
// the return address it keeps the stack 16-byte aligned for the look-up call. Every entry has
// call-frame information, so an exception unwinds through it. objc-shim tests pin the layout.

#include "platform/objc/argument-registers.h"

        .set CLASS_DISPATCH_TABLE, 0x40
        .set TABLE_BUCKETS, 0
        .set TABLE_CAPACITY, 0x28
        .set BUCKET_SHIFT, 5

        .set SAVE_SIZE, 184
        .set XMM_AREA, 0
        .set GPR_AREA, 128

.macro SAVE_ARGUMENTS
        sub $SAVE_SIZE, %rsp
        .cfi_adjust_cfa_offset SAVE_SIZE
        STORE_ARGUMENT_REGISTERS %rsp, XMM_AREA, GPR_AREA, GPR_AREA+48
.endm

// Restores the arguments, keeping the implementation (in rax) in r11.
.macro RESTORE_ARGUMENTS_AND_JUMP
        mov %rax, %r11
        LOAD_ARGUMENT_REGISTERS %rsp, XMM_AREA, GPR_AREA, GPR_AREA+48
        add $SAVE_SIZE, %rsp
        .cfi_adjust_cfa_offset -SAVE_SIZE
.endm

// The implementation for the class in r10 and the selector at \selector, into r11; jumps to
// \miss when the dispatch table has none. Leaves every argument register as it was.
.macro DISPATCH_TABLE_LOOKUP selector, miss
        mov CLASS_DISPATCH_TABLE(%r10), %r10
        mov %rax, -8(%rsp)
        mov (\selector), %r11
        mov %r11d, %eax
        shl $BUCKET_SHIFT, %eax
        shr $32, %r11
        add %r11d, %eax
        cmp TABLE_CAPACITY(%r10), %rax
        jae 8f
        mov (\selector), %eax
        mov TABLE_BUCKETS(%r10), %r10
        mov (%r10,%rax,8), %r10
        mov (%r10,%r11,8), %r11
        mov -8(%rsp), %rax
        test %r11, %r11
        jz \miss
        jmp 9f
8:      mov -8(%rsp), %rax
        jmp \miss
9:
.endm

.macro NIL_RESULT
        xor %eax, %eax
        xor %edx, %edx
        xorps %xmm0, %xmm0
        xorps %xmm1, %xmm1
        ret
.endm

// A nil receiver of a _stret send: the result buffer (rdi) comes back in rax, untouched.
.macro NIL_STRET_RESULT
        mov %rdi, %rax
        xor %edx, %edx
        xorps %xmm0, %xmm0
        xorps %xmm1, %xmm1
        ret
.endm

.macro BEGIN name
        .text
        .globl \name
        .type \name, @function
        .p2align 4
\name:
        .cfi_startproc
.endm

.macro END name
        .cfi_endproc
        .size \name, .-\name
.endm

// objc_msgSend (receiver, selector, ...)
BEGIN objc_msgSend
        test %rdi, %rdi
        jz 1f
        mov (%rdi), %r10
        DISPATCH_TABLE_LOOKUP %rsi, 2f
        jmp *%r11
2:      SAVE_ARGUMENTS
        call objc_msg_lookup@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        jmp *%r11
1:      NIL_RESULT
END objc_msgSend

// objc_msgSendSuper (super record, selector, ...): self becomes the record's receiver.
BEGIN objc_msgSendSuper
        cmpq $0, (%rdi)
        je 1f
        mov 8(%rdi), %r10
        DISPATCH_TABLE_LOOKUP %rsi, 2f
        mov (%rdi), %rdi
        jmp *%r11
2:      SAVE_ARGUMENTS
        call objc_msg_lookup_super@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        mov (%rdi), %rdi
        jmp *%r11
1:      NIL_RESULT
END objc_msgSendSuper

// objc_msgSend_stret (result buffer, receiver, selector, ...)
BEGIN objc_msgSend_stret
        test %rsi, %rsi
        jz 1f
        mov (%rsi), %r10
        DISPATCH_TABLE_LOOKUP %rdx, 2f
        jmp *%r11
2:      SAVE_ARGUMENTS
        mov %rsi, %rdi
        mov %rdx, %rsi
        call objc_msg_lookup@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        jmp *%r11
1:      NIL_STRET_RESULT
END objc_msgSend_stret

// objc_msgSendSuper_stret (result buffer, super record, selector, ...)
BEGIN objc_msgSendSuper_stret
        cmpq $0, (%rsi)
        je 1f
        mov 8(%rsi), %r10
        DISPATCH_TABLE_LOOKUP %rdx, 2f
        mov (%rsi), %rsi
        jmp *%r11
2:      SAVE_ARGUMENTS
        mov %rsi, %rdi
        mov %rdx, %rsi
        call objc_msg_lookup_super@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        mov (%rsi), %rsi
        jmp *%r11
1:      NIL_STRET_RESULT
END objc_msgSendSuper_stret

// vorn_objc_dispatch_table_lookup (receiver, selector): the fast path alone; null on a miss.
BEGIN vorn_objc_dispatch_table_lookup
        mov (%rdi), %r10
        DISPATCH_TABLE_LOOKUP %rsi, 1f
        mov %r11, %rax
        ret
1:      xor %eax, %eax
        ret
END vorn_objc_dispatch_table_lookup

        .section .note.GNU-stack,"",@progbits
