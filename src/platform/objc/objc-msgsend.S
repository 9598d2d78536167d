// The four message sends of objc-msgsend.h over the GNU runtime's method look-up. Each saves the
// argument registers (rdi, rsi, rdx, rcx, r8, r9, rax with the vector count of a variadic call,
// xmm0-xmm7), asks the runtime for the method's implementation, restores them and tail-jumps to
// it, so the method finds its arguments, stack included, exactly as the caller passed them. The
// save area is 184 bytes: with the return address it keeps the stack 16-byte aligned for the
// look-up call. Every entry has call-frame information, so an exception unwinds through it.

        .set SAVE_SIZE, 184
        .set XMM_AREA, 0
        .set GPR_AREA, 128

.macro SAVE_ARGUMENTS
        sub $SAVE_SIZE, %rsp
        .cfi_adjust_cfa_offset SAVE_SIZE
        movaps %xmm0, XMM_AREA+0(%rsp)
        movaps %xmm1, XMM_AREA+16(%rsp)
        movaps %xmm2, XMM_AREA+32(%rsp)
        movaps %xmm3, XMM_AREA+48(%rsp)
        movaps %xmm4, XMM_AREA+64(%rsp)
        movaps %xmm5, XMM_AREA+80(%rsp)
        movaps %xmm6, XMM_AREA+96(%rsp)
        movaps %xmm7, XMM_AREA+112(%rsp)
        mov %rdi, GPR_AREA+0(%rsp)
        mov %rsi, GPR_AREA+8(%rsp)
        mov %rdx, GPR_AREA+16(%rsp)
        mov %rcx, GPR_AREA+24(%rsp)
        mov %r8, GPR_AREA+32(%rsp)
        mov %r9, GPR_AREA+40(%rsp)
        mov %rax, GPR_AREA+48(%rsp)
.endm

// Restores the arguments, keeping the implementation (in rax) in r11.
.macro RESTORE_ARGUMENTS_AND_JUMP
        mov %rax, %r11
        movaps XMM_AREA+0(%rsp), %xmm0
        movaps XMM_AREA+16(%rsp), %xmm1
        movaps XMM_AREA+32(%rsp), %xmm2
        movaps XMM_AREA+48(%rsp), %xmm3
        movaps XMM_AREA+64(%rsp), %xmm4
        movaps XMM_AREA+80(%rsp), %xmm5
        movaps XMM_AREA+96(%rsp), %xmm6
        movaps XMM_AREA+112(%rsp), %xmm7
        mov GPR_AREA+0(%rsp), %rdi
        mov GPR_AREA+8(%rsp), %rsi
        mov GPR_AREA+16(%rsp), %rdx
        mov GPR_AREA+24(%rsp), %rcx
        mov GPR_AREA+32(%rsp), %r8
        mov GPR_AREA+40(%rsp), %r9
        mov GPR_AREA+48(%rsp), %rax
        add $SAVE_SIZE, %rsp
        .cfi_adjust_cfa_offset -SAVE_SIZE
.endm

.macro NIL_RESULT
        xor %eax, %eax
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
        SAVE_ARGUMENTS
        call objc_msg_lookup@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        jmp *%r11
1:      NIL_RESULT
END objc_msgSend

// objc_msgSendSuper (super record, selector, ...): self becomes the record's receiver.
BEGIN objc_msgSendSuper
        cmpq $0, (%rdi)
        je 1f
        SAVE_ARGUMENTS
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
        SAVE_ARGUMENTS
        mov %rsi, %rdi
        mov %rdx, %rsi
        call objc_msg_lookup@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        jmp *%r11
1:      mov %rdi, %rax
        xor %edx, %edx
        xorps %xmm0, %xmm0
        xorps %xmm1, %xmm1
        ret
END objc_msgSend_stret

// objc_msgSendSuper_stret (result buffer, super record, selector, ...)
BEGIN objc_msgSendSuper_stret
        cmpq $0, (%rsi)
        je 1f
        SAVE_ARGUMENTS
        mov %rsi, %rdi
        mov %rdx, %rsi
        call objc_msg_lookup_super@PLT
        RESTORE_ARGUMENTS_AND_JUMP
        mov (%rsi), %rsi
        jmp *%r11
1:      mov %rdi, %rax
        xor %edx, %edx
        xorps %xmm0, %xmm0
        xorps %xmm1, %xmm1
        ret
END objc_msgSendSuper_stret

        .section .note.GNU-stack,"",@progbits
