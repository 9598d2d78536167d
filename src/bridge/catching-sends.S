// The four catching sends of catching-sends.h and their forwarder. An entry saves the argument
// registers in a QuorvexSendFrame on its own stack (rbp-208) and calls quorvex_dyn_send_guarded;
// afterwards it returns the callee's results from the frame. quorvex_dyn_forward copies the
// stack arguments below itself, reloads the registers and calls the real send. Both carry
// call-frame information, so an exception the guard does not catch unwinds through them.

#include "platform/objc/argument-registers.h"

        .set FRAME_SIZE, 208
        .set F_XMM, 0
        .set F_RAX, 128
        .set F_RDI, 136
        .set F_RDX, 152
        .set F_R12, 184
        .set F_STACK_ARGUMENTS, 192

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



.macro CATCHING_SEND name, target, kind
BEGIN \name
        push %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_offset %rbp, -16
        mov %rsp, %rbp
        .cfi_def_cfa_register %rbp
        sub $FRAME_SIZE, %rsp
        mov %r12, F_R12(%rsp)
        .cfi_offset %r12, -16-FRAME_SIZE+F_R12
        STORE_ARGUMENT_REGISTERS %rsp, F_XMM, F_RDI, F_RAX
        lea 16(%rbp), %r11
        mov %r11, F_STACK_ARGUMENTS(%rsp)
        mov %rsp, %r12
        mov %rsp, %rdi
        mov \target@GOTPCREL(%rip), %rsi
        mov $\kind, %edx
        call quorvex_dyn_send_guarded@PLT
        mov F_RAX(%r12), %rax
        mov F_RDX(%r12), %rdx
        movaps F_XMM+0(%r12), %xmm0
        movaps F_XMM+16(%r12), %xmm1
        mov F_R12(%r12), %r12
        mov %rbp, %rsp
        pop %rbp
        .cfi_def_cfa %rsp, 8
        ret
END \name
.endm

CATCHING_SEND quorvex_dyn_objc_msgSend, objc_msgSend, 0
CATCHING_SEND quorvex_dyn_objc_msgSendSuper, objc_msgSendSuper, 1
CATCHING_SEND quorvex_dyn_objc_msgSend_stret, objc_msgSend_stret, 2
CATCHING_SEND quorvex_dyn_objc_msgSendSuper_stret, objc_msgSendSuper_stret, 3

// quorvex_dyn_forward (frame, target, reserve, copy)
BEGIN quorvex_dyn_forward
        push %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_offset %rbp, -16
        mov %rsp, %rbp
        .cfi_def_cfa_register %rbp
        push %rbx
        .cfi_offset %rbx, -24
        push %r12
        .cfi_offset %r12, -32
        mov %rdi, %rbx
        mov %rsi, %r12
        sub %rdx, %rsp
        mov F_STACK_ARGUMENTS(%rbx), %rsi
        // Eight bytes at a time, from the highest address down.
1:      test %rcx, %rcx
        jz 2f
        sub $8, %rcx
        mov (%rsi,%rcx), %rax
        mov %rax, (%rsp,%rcx)
        jmp 1b
2:      LOAD_ARGUMENT_REGISTERS %rbx, F_XMM, F_RDI, F_RAX
        call *%r12
        mov %rax, F_RAX(%rbx)
        mov %rdx, F_RDX(%rbx)
        movaps %xmm0, F_XMM+0(%rbx)
        movaps %xmm1, F_XMM+16(%rbx)
        lea -16(%rbp), %rsp
        pop %r12
        pop %rbx
        pop %rbp
        .cfi_def_cfa %rsp, 8
        ret
END quorvex_dyn_forward

        .section .note.GNU-stack,"",@progbits
