// Assembler macros (for .S files) that store and load the System V argument registers of a call:
// xmm0-xmm7 (16 bytes each, 16-byte aligned) at \xmm, rdi, rsi, rdx, rcx, r8, r9 in a row at
// \gpr, and rax (the vector count of a variadic call) at \rax, all relative to \base.
#pragma once

.macro STORE_ARGUMENT_REGISTERS base, xmm, gpr, rax
        movaps %xmm0, \xmm+0(\base)
        movaps %xmm1, \xmm+16(\base)
        movaps %xmm2, \xmm+32(\base)
        movaps %xmm3, \xmm+48(\base)
        movaps %xmm4, \xmm+64(\base)
        movaps %xmm5, \xmm+80(\base)
        movaps %xmm6, \xmm+96(\base)
        movaps %xmm7, \xmm+112(\base)
        mov %rdi, \gpr+0(\base)
        mov %rsi, \gpr+8(\base)
        mov %rdx, \gpr+16(\base)
        mov %rcx, \gpr+24(\base)
        mov %r8, \gpr+32(\base)
        mov %r9, \gpr+40(\base)
        mov %rax, \rax(\base)
.endm

.macro LOAD_ARGUMENT_REGISTERS base, xmm, gpr, rax
        movaps \xmm+0(\base), %xmm0
        movaps \xmm+16(\base), %xmm1
        movaps \xmm+32(\base), %xmm2
        movaps \xmm+48(\base), %xmm3
        movaps \xmm+64(\base), %xmm4
        movaps \xmm+80(\base), %xmm5
        movaps \xmm+96(\base), %xmm6
        movaps \xmm+112(\base), %xmm7
        mov \gpr+0(\base), %rdi
        mov \gpr+8(\base), %rsi
        mov \gpr+16(\base), %rdx
        mov \gpr+24(\base), %rcx
        mov \gpr+32(\base), %r8
        mov \gpr+40(\base), %r9
        mov \rax(\base), %rax
.endm
