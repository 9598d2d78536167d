// The eleven method stubs and the common trampoline of trampolines.h. A stub is a 7-byte move of
// its kind into r11 and a 5-byte jump. The common trampoline builds a TrampolineFrame (208 bytes,
// 16-byte aligned below the saved rbp), calls quorvex_arch_trampoline with its address, then
// returns rax, rdx, xmm0 and xmm1 from the frame. It carries call-frame information, so an
// exception raised by the body unwinds through it to the Objective-C caller.

        .set FRAME_SIZE, 208
        .set F_KIND, 0
        .set F_INTEGER, 8
        .set F_FRAME_POINTER, 56
        .set F_INTEGER_RESULT, 64
        .set F_VECTOR, 80

        .text

.macro STUB name, kind
        .globl \name
        .type \name, @function
        .p2align 4
\name:
        .cfi_startproc
        .byte 0x49, 0xc7, 0xc3          // mov $kind, %r11 (sign-extended 32-bit immediate)
        .long \kind
        .byte 0xe9                      // jmp rel32
        .long quorvex_x86_64_common_trampoline - . - 4
        .cfi_endproc
        .size \name, .-\name
.endm

STUB quorvex_trampoline, 0
STUB quorvex_static_trampoline, 1
STUB quorvex_ctor_trampoline, 2
STUB quorvex_fpret_single_trampoline, 4
STUB quorvex_static_fpret_single_trampoline, 5
STUB quorvex_fpret_double_trampoline, 8
STUB quorvex_static_fpret_double_trampoline, 9
STUB quorvex_stret_trampoline, 0x10
STUB quorvex_static_stret_trampoline, 0x11
STUB quorvex_longret_trampoline, 0x20
STUB quorvex_static_longret_trampoline, 0x21

        .globl quorvex_x86_64_common_trampoline
        .type quorvex_x86_64_common_trampoline, @function
        .p2align 4
quorvex_x86_64_common_trampoline:
        .cfi_startproc
        push %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_offset %rbp, -16
        mov %rsp, %rbp
        .cfi_def_cfa_register %rbp
        sub $FRAME_SIZE, %rsp
        mov %r11, F_KIND(%rsp)
        mov %rdi, F_INTEGER+0(%rsp)
        mov %rsi, F_INTEGER+8(%rsp)
        mov %rdx, F_INTEGER+16(%rsp)
        mov %rcx, F_INTEGER+24(%rsp)
        mov %r8, F_INTEGER+32(%rsp)
        mov %r9, F_INTEGER+40(%rsp)
        mov %rbp, F_FRAME_POINTER(%rsp)
        mov %rdx, F_INTEGER_RESULT+8(%rsp)
        movaps %xmm0, F_VECTOR+0(%rsp)
        movaps %xmm1, F_VECTOR+16(%rsp)
        movaps %xmm2, F_VECTOR+32(%rsp)
        movaps %xmm3, F_VECTOR+48(%rsp)
        movaps %xmm4, F_VECTOR+64(%rsp)
        movaps %xmm5, F_VECTOR+80(%rsp)
        movaps %xmm6, F_VECTOR+96(%rsp)
        movaps %xmm7, F_VECTOR+112(%rsp)
        mov %rsp, %rdi
        call quorvex_arch_trampoline@PLT
        mov F_INTEGER_RESULT+0(%rsp), %rax
        mov F_INTEGER_RESULT+8(%rsp), %rdx
        movaps F_VECTOR+0(%rsp), %xmm0
        movaps F_VECTOR+16(%rsp), %xmm1
        mov %rbp, %rsp
        pop %rbp
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .size quorvex_x86_64_common_trampoline, .-quorvex_x86_64_common_trampoline

        .section .note.GNU-stack,"",@progbits
