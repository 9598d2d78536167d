// The four catching sends of catching-sends.h and their forwarder. An entry saves the argument
// registers in a QuorvexSendFrame on its own stack (rbp-208) and calls quorvex_dyn_send_guarded;
// afterwards it returns the callee's results from the frame. quorvex_dyn_forward copies the
// stack arguments below itself, reloads the registers and calls the real send. Both carry
// call-frame information, so an exception the guard does not catch unwinds through them.

        .set FRAME_SIZE, 208
        .set F_XMM, 0
        .set F_RAX, 128
        .set F_RDI, 136
        .set F_RSI, 144
        .set F_RDX, 152
        .set F_RCX, 160
        .set F_R8, 168
        .set F_R9, 176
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

// The frame base in \base: xmm0-xmm7 and the general argument registers in, or out.
.macro LOAD_ARGUMENTS base
        movaps F_XMM+0(\base), %xmm0
        movaps F_XMM+16(\base), %xmm1
        movaps F_XMM+32(\base), %xmm2
        movaps F_XMM+48(\base), %xmm3
        movaps F_XMM+64(\base), %xmm4
        movaps F_XMM+80(\base), %xmm5
        movaps F_XMM+96(\base), %xmm6
        movaps F_XMM+112(\base), %xmm7
        mov F_RAX(\base), %rax
        mov F_RDI(\base), %rdi
        mov F_RSI(\base), %rsi
        mov F_RDX(\base), %rdx
        mov F_RCX(\base), %rcx
        mov F_R8(\base), %r8
        mov F_R9(\base), %r9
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
        movaps %xmm0, F_XMM+0(%rsp)
        movaps %xmm1, F_XMM+16(%rsp)
        movaps %xmm2, F_XMM+32(%rsp)
        movaps %xmm3, F_XMM+48(%rsp)
        movaps %xmm4, F_XMM+64(%rsp)
        movaps %xmm5, F_XMM+80(%rsp)
        movaps %xmm6, F_XMM+96(%rsp)
        movaps %xmm7, F_XMM+112(%rsp)
        mov %rax, F_RAX(%rsp)
        mov %rdi, F_RDI(%rsp)
        mov %rsi, F_RSI(%rsp)
        mov %rdx, F_RDX(%rsp)
        mov %rcx, F_RCX(%rsp)
        mov %r8, F_R8(%rsp)
        mov %r9, F_R9(%rsp)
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
2:      LOAD_ARGUMENTS %rbx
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
