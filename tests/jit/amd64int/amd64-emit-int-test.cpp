// The integer, compare, branch and memory emitters (and the floating-point scaled indexed forms):
// each row of the byte table against the expected bytes, and every row's instruction
// sequence against the system disassembler's reading of the emitted bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "amd64int-support.h"
#include "engine/patch/jump-info.h"
#include "eglib/glib.h"
#include "jit/amd64/amd64-emit-float.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-print.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

using Build = std::function<VornInst *(EmitUnit &)>;

// Returns the instruction it was given so that a table row can stay a single expression. The
// immediate slot is not always an arithmetic operand: the lea rows pass their displacement through
// it (OP_AMD64_LEA_MEMBASE with -8 reads as [rsp-0x8]), and the absolute loads pass the address
// itself.
VornInst *with_imm(VornInst *i, int64_t imm)
{
    i->inst_imm = imm;
    return i;
}
// For the constant loads, which take their value from inst_c0. That slot is the same storage as
// inst_offset, so an instruction cannot carry both a c0 constant and a displacement.
VornInst *with_c0(VornInst *i, int64_t c0)
{
    i->inst_c0 = c0;
    return i;
}
// Fills both constant slots. Rows whose operand is a register pass 0 for the immediate, while rows
// that store or combine a constant use both: offset 8 with immediate 1 gives "add DWORD PTR
// [rbx+0x8],0x1".
VornInst *with_offset_imm(VornInst *i, int64_t off, int64_t imm)
{
    i->inst_offset = off;
    i->inst_imm = imm;
    return i;
}
// A scaled indexed access: displacement and shift (the peephole's folded element address).
VornInst *scaled(VornInst *i, int64_t off, uint64_t shift)
{
    i->inst_offset = off;
    // The backend field holds the shift count, not the scale: 2 reads as *4 and 3 as *8. Other
    // opcodes use the same field differently; the atomic stores and barriers below keep their
    // memory ordering in it.
    i->backend = shift;
    return i;
}

// One instruction and its expected reading. The row stores a builder instead of a finished
// instruction because an instruction is made by an EmitUnit, and the unit does not exist until the
// test body runs.
struct TextCase {
    // Free text: case_name turns it into a legal test name and appends the row index, so spaces,
    // punctuation and even repeated names are fine here.
    const char *name;
    Build build;
    const char *text; // the disassembler's reading, instructions joined by "; "
};

// Builder arguments are destination, first source, second source. Two-address operations repeat
// the destination as first source, because their emitters assert that the two are equal. For
// memory destinations the first register is the base: OP_STOREI4_MEMBASE_REG with RSP, R8 writes
// r8d to [rsp+0x8]. Negative immediates are printed at operand width, so -1 is 0xffffffff in a
// 32-bit xor and -2 is 0xfffffffffffffffe in a 64-bit or. In the atomic adds, xadd leaves the old
// memory value in the register, and the add after it produces the new sum.
const TextCase text_cases[] = {
    {"int_add", [](EmitUnit &u) { return u.ins(OP_INT_ADD, RBX, RBX, R9); }, "add ebx,r9d"},
    {"long_sub", [](EmitUnit &u) { return u.ins(OP_LONG_SUB, R12, R12, RSI); }, "sub r12,rsi"},
    {"long_xor", [](EmitUnit &u) { return u.ins(OP_LONG_XOR, RAX, RAX, RAX); }, "xor rax,rax"},
    {"int_and_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_AND_IMM, RDI, RDI), 0xff); }, "and edi,0xff"},
    {"long_or_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_LONG_OR_IMM, R8, R8), -2); },
     "or r8,0xfffffffffffffffe"},
    {"int_sbb_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_SBB_IMM, RCX, RCX), 1); }, "sbb ecx,0x1"},
    {"int_mul", [](EmitUnit &u) { return u.ins(OP_INT_MUL, RDX, RDX, R15); }, "imul edx,r15d"},
    {"long_neg", [](EmitUnit &u) { return u.ins(OP_LONG_NEG, R13, R13); }, "neg r13"},
    {"int_not", [](EmitUnit &u) { return u.ins(OP_INT_NOT, RSI, RSI); }, "not esi"},
    {"int_shl", [](EmitUnit &u) { return u.ins(OP_INT_SHL, RBX, RBX, RCX); }, "shl ebx,cl"},
    {"long_shr", [](EmitUnit &u) { return u.ins(OP_LONG_SHR, RDX, RDX, RCX); }, "sar rdx,cl"},
    {"long_shr_un", [](EmitUnit &u) { return u.ins(OP_LONG_SHR_UN, R9, R9, RCX); }, "shr r9,cl"},
    {"shr_un_imm is 32-bit", [](EmitUnit &u) { return with_imm(u.ins(OP_SHR_UN_IMM, RAX, RAX), 3); }, "shr eax,0x3"},
    {"shl_imm is 64-bit", [](EmitUnit &u) { return with_imm(u.ins(OP_SHL_IMM, RAX, RAX), 3); }, "shl rax,0x3"},
    {"long_shr_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_LONG_SHR_IMM, RSI, RSI), 63); }, "sar rsi,0x3f"},
    {"mul_imm 2, other reg", [](EmitUnit &u) { return with_imm(u.ins(OP_MUL_IMM, RBX, RSI), 2); },
     "mov rbx,rsi; add rbx,rbx"},
    {"mul_imm 3", [](EmitUnit &u) { return with_imm(u.ins(OP_MUL_IMM, RBX, RSI), 3); }, "lea rbx,[rsi+rsi*2]"},
    {"int_mul_imm 5", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_MUL_IMM, RBX, R13), 5); },
     "lea rbx,[r13+r13*4+0x0]"},
    {"long_mul_imm 9", [](EmitUnit &u) { return with_imm(u.ins(OP_LONG_MUL_IMM, RAX, RDX), 9); },
     "lea rax,[rdx+rdx*8]"},
    {"int_mul_imm 1000", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_MUL_IMM, RCX, RDX), 1000); },
     "imul ecx,edx,0x3e8"},
    {"mul_imm 0", [](EmitUnit &u) { return with_imm(u.ins(OP_MUL_IMM, RCX, RDX), 0); }, "imul rcx,rdx,0x0"},
    {"int_div", [](EmitUnit &u) { return u.ins(OP_INT_DIV, RAX, RAX, RBX); }, "cdq; idiv ebx"},
    {"long_rem", [](EmitUnit &u) { return u.ins(OP_LONG_REM, RDX, RAX, R8); }, "cqo; idiv r8"},
    {"int_div_un", [](EmitUnit &u) { return u.ins(OP_INT_DIV_UN, RAX, RAX, RCX); }, "xor rdx,rdx; div ecx"},
    {"long_rem_un", [](EmitUnit &u) { return u.ins(OP_LONG_REM_UN, RDX, RAX, RSI); }, "xor rdx,rdx; div rsi"},
    {"int_min", [](EmitUnit &u) { return u.ins(OP_INT_MIN, RBX, RBX, RSI); }, "cmp ebx,esi; cmovg ebx,esi"},
    {"long_max", [](EmitUnit &u) { return u.ins(OP_LONG_MAX, RBX, RBX, RSI); }, "cmp rbx,rsi; cmovl rbx,rsi"},
    {"int_min_un", [](EmitUnit &u) { return u.ins(OP_INT_MIN_UN, RBX, RBX, RSI); }, "cmp ebx,esi; cmova ebx,esi"},
    {"long_max_un", [](EmitUnit &u) { return u.ins(OP_LONG_MAX_UN, RBX, RBX, RSI); }, "cmp rbx,rsi; cmovb rbx,rsi"},
    {"int_conv_to_i1 from sil", [](EmitUnit &u) { return u.ins(OP_INT_CONV_TO_I1, RAX, RSI); }, "movsx rax,sil"},
    {"sext_i2", [](EmitUnit &u) { return u.ins(OP_SEXT_I2, R8, RDI); }, "movsx r8,di"},
    {"sext_i4", [](EmitUnit &u) { return u.ins(OP_SEXT_I4, RDX, RCX); }, "movsxd rdx,ecx"},
    {"long_conv_to_u1 from dil", [](EmitUnit &u) { return u.ins(OP_LONG_CONV_TO_U1, RDI, RDI); }, "movzx rdi,dil"},
    {"int_conv_to_u2", [](EmitUnit &u) { return u.ins(OP_INT_CONV_TO_U2, RBX, R9); }, "movzx rbx,r9w"},
    {"zext_i4", [](EmitUnit &u) { return u.ins(OP_ZEXT_I4, RBX, RBX); }, "mov ebx,ebx"},
    {"move", [](EmitUnit &u) { return u.ins(OP_MOVE, R15, RAX); }, "mov r15,rax"},
    {"i8const above 32 bits", [](EmitUnit &u) { return with_c0(u.ins(OP_I8CONST, R12), 0x123456789); },
     "movabs r12,0x123456789"},
    {"x86_add_membase_imm", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_ADD_MEMBASE_IMM, RBX), 8, 1); },
     "add DWORD PTR [rbx+0x8],0x1"},
    {"amd64_sub_membase_reg",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_AMD64_SUB_MEMBASE_REG, RBP, RDX), -16, 0); },
     "sub QWORD PTR [rbp-0x10],rdx"},
    {"x86_xor_reg_membase",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_XOR_REG_MEMBASE, RCX, RCX, RSP), 0x100, 0); },
     "xor ecx,DWORD PTR [rsp+0x100]"},
    {"x86_mul_reg_membase",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_MUL_REG_MEMBASE, RCX, RCX, R12), 4, 0); },
     "imul ecx,DWORD PTR [r12+0x4]"},
    {"x86_dec_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_DEC_MEMBASE, -1, R13), 0, 0); },
     "dec DWORD PTR [r13+0x0]"},
    {"x86_inc_reg", [](EmitUnit &u) { return u.ins(OP_X86_INC_REG, RSI, RSI); }, "inc esi"},
    {"x86_lea shift 2",
     [](EmitUnit &u) {
         // The displacement goes in the immediate slot and the scale in backend as a shift: 12 and
         // 2 give rbx + rcx * 4 + 0xc.
         VornInst *i = with_imm(u.ins(OP_X86_LEA, RAX, RBX, RCX), 12);
         i->backend = 2;
         return i;
     },
     "lea rax,[rbx+rcx*4+0xc]"},
    {"amd64_lea_membase", [](EmitUnit &u) { return with_imm(u.ins(OP_AMD64_LEA_MEMBASE, RAX, RSP), -8); },
     "lea rax,[rsp-0x8]"},
    {"x86_lea_membase keeps 32 bits", [](EmitUnit &u) { return with_imm(u.ins(OP_X86_LEA_MEMBASE, RAX, RDX), 1); },
     "lea eax,[rdx+0x1]"},
    {"x86_lea_membase wraps at 32 bits",
     [](EmitUnit &u) { return with_imm(u.ins(OP_X86_LEA_MEMBASE, R9, R13), -0x80000000LL); }, "lea r9d,[r13-0x80000000]"},
    {"x86_xchg", [](EmitUnit &u) { return u.ins(OP_X86_XCHG, -1, RBX, R8); }, "xchg ebx,r8d"},
    {"int_addcc", [](EmitUnit &u) { return u.ins(OP_INT_ADDCC, RBX, RBX, RCX); }, "add ebx,ecx"},
    {"addcc", [](EmitUnit &u) { return u.ins(OP_ADDCC, R8, R8, R9); }, "add r8,r9"},
    {"laddcc", [](EmitUnit &u) { return u.ins(OP_LADDCC, RAX, RAX, RDX); }, "add rax,rdx"},
    {"int_subcc", [](EmitUnit &u) { return u.ins(OP_INT_SUBCC, RSI, RSI, RDI); }, "sub esi,edi"},
    {"subcc", [](EmitUnit &u) { return u.ins(OP_SUBCC, R10, R10, RBX); }, "sub r10,rbx"},
    {"lsubcc", [](EmitUnit &u) { return u.ins(OP_LSUBCC, RCX, RCX, RAX); }, "sub rcx,rax"},
    {"int_or", [](EmitUnit &u) { return u.ins(OP_INT_OR, RDX, RDX, R14); }, "or edx,r14d"},
    {"long_and", [](EmitUnit &u) { return u.ins(OP_LONG_AND, R15, R15, RBX); }, "and r15,rbx"},
    {"int_neg", [](EmitUnit &u) { return u.ins(OP_INT_NEG, RAX, RAX); }, "neg eax"},
    {"long_not", [](EmitUnit &u) { return u.ins(OP_LONG_NOT, R10, R10); }, "not r10"},
    {"int_or_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_OR_IMM, RBX, RBX), 0x40); }, "or ebx,0x40"},
    {"or_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_OR_IMM, RBX, RBX), 0x1000); }, "or rbx,0x1000"},
    {"int_xor_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_XOR_IMM, RCX, RCX), -1); }, "xor ecx,0xffffffff"},
    {"xor_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_XOR_IMM, R9, R9), 7); }, "xor r9,0x7"},
    {"long_xor_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_LONG_XOR_IMM, RAX, RAX), 0x12345); }, "xor rax,0x12345"},
    {"and_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_AND_IMM, RDI, RDI), 0xf0); }, "and rdi,0xf0"},
    {"long_and_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_LONG_AND_IMM, RSI, RSI), -16); },
     "and rsi,0xfffffffffffffff0"},
    {"sub_imm", [](EmitUnit &u) { return with_imm(u.ins(OP_SUB_IMM, RDX, RDX), 0x20); }, "sub rdx,0x20"},
    {"shr_imm is 64-bit", [](EmitUnit &u) { return with_imm(u.ins(OP_SHR_IMM, RDX, RDX), 63); }, "sar rdx,0x3f"},
    {"int_conv_to_u1", [](EmitUnit &u) { return u.ins(OP_INT_CONV_TO_U1, RAX, RBX); }, "movzx rax,bl"},
    {"long_conv_to_i1 from bpl", [](EmitUnit &u) { return u.ins(OP_LONG_CONV_TO_I1, RCX, RBP); }, "movsx rcx,bpl"},
    {"long_conv_to_i2", [](EmitUnit &u) { return u.ins(OP_LONG_CONV_TO_I2, R11, R12); }, "movsx r11,r12w"},
    {"long_conv_to_u2", [](EmitUnit &u) { return u.ins(OP_LONG_CONV_TO_U2, RDX, RAX); }, "movzx rdx,ax"},
    {"x86_or_membase_imm", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_OR_MEMBASE_IMM, RDI), 4, 0x80); },
     "or DWORD PTR [rdi+0x4],0x80"},
    {"amd64_and_membase_imm",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_AMD64_AND_MEMBASE_IMM, R12), 0x200, -2); },
     "and QWORD PTR [r12+0x200],0xfffffffffffffffe"},
    {"x86_sub_membase_reg", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_SUB_MEMBASE_REG, RBX, RCX), 8, 0); },
     "sub DWORD PTR [rbx+0x8],ecx"},
    {"amd64_xor_membase_reg",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_AMD64_XOR_MEMBASE_REG, RSI, R8), -8, 0); },
     "xor QWORD PTR [rsi-0x8],r8"},
    {"x86_add_reg_membase",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_ADD_REG_MEMBASE, RAX, RAX, RBP), -0x20, 0); },
     "add eax,DWORD PTR [rbp-0x20]"},
    {"amd64_or_reg_membase",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_AMD64_OR_REG_MEMBASE, R9, R9, RDX), 0x10, 0); },
     "or r9,QWORD PTR [rdx+0x10]"},
    {"x86_inc_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_INC_MEMBASE, -1, RAX), 12, 0); },
     "inc DWORD PTR [rax+0xc]"},
    {"x86_dec_reg", [](EmitUnit &u) { return u.ins(OP_X86_DEC_REG, R13, R13); }, "dec r13d"},
    {"x86_test_null", [](EmitUnit &u) { return u.ins(OP_X86_TEST_NULL, -1, RCX); }, "test ecx,ecx"},
    {"lzcnt32", [](EmitUnit &u) { return u.ins(OP_LZCNT32, RBX, RDI); }, "lzcnt ebx,edi"},
    {"popcnt64", [](EmitUnit &u) { return u.ins(OP_POPCNT64, R14, RSI); }, "popcnt r14,rsi"},
    {"amd64_test_null", [](EmitUnit &u) { return u.ins(OP_AMD64_TEST_NULL, -1, RDI); }, "test rdi,rdi"},
    {"lzcnt64", [](EmitUnit &u) { return u.ins(OP_LZCNT64, RAX, R9); }, "lzcnt rax,r9"},
    {"popcnt32", [](EmitUnit &u) { return u.ins(OP_POPCNT32, RCX, RDX); }, "popcnt ecx,edx"},
    {"icompare", [](EmitUnit &u) { return u.ins(OP_ICOMPARE, -1, RAX, RBX); }, "cmp eax,ebx"},
    {"compare_imm 0", [](EmitUnit &u) { return with_imm(u.ins(OP_COMPARE_IMM, -1, R8), 0); }, "cmp r8,0x0"},
    {"icompare_imm 1000", [](EmitUnit &u) { return with_imm(u.ins(OP_ICOMPARE_IMM, -1, RSI), 1000); },
     "cmp esi,0x3e8"},
    {"x86_compare_membase8_imm",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_X86_COMPARE_MEMBASE8_IMM, -1, RDI), 3, 7); },
     "cmp BYTE PTR [rdi+0x3],0x7"},
    {"amd64_icompare_membase_reg",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_AMD64_ICOMPARE_MEMBASE_REG, -1, RBX, RCX), 24, 0); },
     "cmp DWORD PTR [rbx+0x18],ecx"},
    {"amd64_compare_reg_membase",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_AMD64_COMPARE_REG_MEMBASE, -1, RBX, RCX), 24, 0); },
     "cmp rbx,QWORD PTR [rcx+0x18]"},
    {"ceq into rax", [](EmitUnit &u) { return u.ins(OP_CEQ, RAX); }, "sete al; movzx rax,al"},
    {"int_clt_un into r9", [](EmitUnit &u) { return u.ins(OP_INT_CLT_UN, R9); }, "setb r9b; movzx r9,r9b"},
    {"int_cle into rdi", [](EmitUnit &u) { return u.ins(OP_INT_CLE, RDI); }, "setle dil; movzx rdi,dil"},
    {"int_cge_un", [](EmitUnit &u) { return u.ins(OP_INT_CGE_UN, RCX); }, "setae cl; movzx rcx,cl"},
    {"cmov_lgt_un", [](EmitUnit &u) { return u.ins(OP_CMOV_LGT_UN, RCX, RCX, R8); }, "cmova rcx,r8"},
    {"cmov_ine_un", [](EmitUnit &u) { return u.ins(OP_CMOV_INE_UN, RCX, RCX, R8); }, "cmovne rcx,r8"},
    {"br_reg", [](EmitUnit &u) { return u.ins(OP_BR_REG, -1, R12); }, "jmp r12"},
    {"load_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOAD_MEMBASE, RAX, R12), 0, 0); },
     "mov rax,QWORD PTR [r12]"},
    {"loadi4_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOADI4_MEMBASE, RAX, RBX), 8, 0); },
     "movsxd rax,DWORD PTR [rbx+0x8]"},
    {"loadu4_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOADU4_MEMBASE, RAX, RBX), 8, 0); },
     "mov eax,DWORD PTR [rbx+0x8]"},
    {"loadi2_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOADI2_MEMBASE, RAX, RBX), 0x200, 0); },
     "movsx rax,WORD PTR [rbx+0x200]"},
    {"loadu2_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOADU2_MEMBASE, RAX, RBX), 2, 0); },
     "movzx eax,WORD PTR [rbx+0x2]"},
    {"loadi1_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOADI1_MEMBASE, RSI, R13), 0, 0); },
     "movsx rsi,BYTE PTR [r13+0x0]"},
    {"loadu1_membase", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOADU1_MEMBASE, RSI, RAX), -1, 0); },
     "movzx esi,BYTE PTR [rax-0x1]"},
    {"amd64_loadi8_memindex", [](EmitUnit &u) { return u.ins(OP_AMD64_LOADI8_MEMINDEX, RDX, RAX, R9); },
     "mov rdx,QWORD PTR [rax+r9*1]"},
    {"loadi4_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_LOADI4_MEMINDEX, RAX, R15, RAX), 0x20, 2); },
     "movsxd rax,DWORD PTR [r15+rax*4+0x20]"},
    {"loadu4_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_LOADU4_MEMINDEX, R9, RBX, R12), 0x20, 2); },
     "mov r9d,DWORD PTR [rbx+r12*4+0x20]"},
    {"loadu1_memindex r13 base", [](EmitUnit &u) { return scaled(u.ins(OP_LOADU1_MEMINDEX, RSI, R13, R12), 0, 0); },
     "movzx esi,BYTE PTR [r13+r12*1+0x0]"},
    {"loadi1_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_LOADI1_MEMINDEX, RSI, RAX, RCX), 0x20, 0); },
     "movsx rsi,BYTE PTR [rax+rcx*1+0x20]"},
    {"loadi2_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_LOADI2_MEMINDEX, RAX, RBX, RCX), 0x10, 1); },
     "movsx rax,WORD PTR [rbx+rcx*2+0x10]"},
    {"loadu2_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_LOADU2_MEMINDEX, RAX, RBX, RCX), 0x10, 1); },
     "movzx eax,WORD PTR [rbx+rcx*2+0x10]"},
    {"load_memindex rsp base", [](EmitUnit &u) { return scaled(u.ins(OP_LOAD_MEMINDEX, RDX, RSP, R9), 0x20, 3); },
     "mov rdx,QWORD PTR [rsp+r9*8+0x20]"},
    {"loadi8_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_LOADI8_MEMINDEX, RDX, RBP, RAX), -8, 3); },
     "mov rdx,QWORD PTR [rbp+rax*8-0x8]"},
    {"storei4_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_STOREI4_MEMINDEX, R15, RAX, RCX), 0x20, 2); },
     "mov DWORD PTR [r15+rax*4+0x20],ecx"},
    {"storei1_memindex from sil", [](EmitUnit &u) { return scaled(u.ins(OP_STOREI1_MEMINDEX, RBX, RDX, RSI), 0x20, 0); },
     "mov BYTE PTR [rbx+rdx*1+0x20],sil"},
    {"storei2_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_STOREI2_MEMINDEX, RBP, RCX, RSI), 0x20, 1); },
     "mov WORD PTR [rbp+rcx*2+0x20],si"},
    {"storei8_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_STOREI8_MEMINDEX, R12, R13, RAX), INT32_MAX, 3); },
     "mov QWORD PTR [r12+r13*8+0x7fffffff],rax"},
    {"store_memindex", [](EmitUnit &u) { return scaled(u.ins(OP_STORE_MEMINDEX, RDI, RSI, R8), 0x20, 3); },
     "mov QWORD PTR [rdi+rsi*8+0x20],r8"},
    {"storei1_membase_reg from sil",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STOREI1_MEMBASE_REG, RBX, RSI), 5, 0); },
     "mov BYTE PTR [rbx+0x5],sil"},
    {"storei2_membase_reg", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STOREI2_MEMBASE_REG, RBX, RSI), 5, 0); },
     "mov WORD PTR [rbx+0x5],si"},
    {"storei4_membase_reg", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STOREI4_MEMBASE_REG, RSP, R8), 8, 0); },
     "mov DWORD PTR [rsp+0x8],r8d"},
    {"store_membase_reg", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STORE_MEMBASE_REG, RBP, R8), -8, 0); },
     "mov QWORD PTR [rbp-0x8],r8"},
    {"storei8_membase_imm -1",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STOREI8_MEMBASE_IMM, RDI), 16, -1); },
     "mov QWORD PTR [rdi+0x10],0xffffffffffffffff"},
    {"storei2_membase_imm", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STOREI2_MEMBASE_IMM, RDI), 0, 0x12345); },
     "mov WORD PTR [rdi],0x2345"},
    {"load_mem low", [](EmitUnit &u) { return with_imm(u.ins(OP_LOAD_MEM, RCX), 0x1000); },
     "mov rcx,QWORD PTR ds:0x1000"},
    {"loadu1_mem high", [](EmitUnit &u) { return with_imm(u.ins(OP_LOADU1_MEM, RCX), 0x80000000); },
     "mov ecx,0x80000000; movzx rcx,BYTE PTR [rcx]"},
    {"loadi4_mem", [](EmitUnit &u) { return with_imm(u.ins(OP_LOADI4_MEM, RCX), 0x2000); },
     "mov ecx,0x2000; movsxd rcx,DWORD PTR [rcx]"},
    {"loadi8_mem high", [](EmitUnit &u) { return with_imm(u.ins(OP_LOADI8_MEM, R8), 0x123456789); },
     "movabs r8,0x123456789; mov r8,QWORD PTR [r8]"},
    {"check_this", [](EmitUnit &u) { return u.ins(OP_CHECK_THIS, -1, RSI); }, "cmp BYTE PTR [rsi],sil"},
    {"atomic_add_i4", [](EmitUnit &u) { return u.ins(OP_ATOMIC_ADD_I4, RAX, RDI, RSI); },
     "mov eax,esi; lock xadd DWORD PTR [rdi],eax; add eax,esi"},
    {"atomic_add_i8 dreg = sreg1", [](EmitUnit &u) { return u.ins(OP_ATOMIC_ADD_I8, RDI, RDI, RSI); },
     "mov r11,rsi; lock xadd QWORD PTR [rdi],r11; add r11,rsi; mov rdi,r11"},
    {"atomic_exchange_i8", [](EmitUnit &u) { return u.ins(OP_ATOMIC_EXCHANGE_I8, RAX, RDI, RSI); },
     "mov r11,rsi; xchg QWORD PTR [rdi],r11; mov rax,r11"},
    {"atomic_cas_i4",
     [](EmitUnit &u) {
         VornInst *i = u.ins(OP_ATOMIC_CAS_I4, RBX, RDI, RSI);
         // The comparand has to be in rax, which the emitter asserts, since cmpxchg compares
         // against eax implicitly. The old memory value also comes back in eax, so with rbx as
         // destination one more mov is expected after the locked instruction.
         i->sreg3 = RAX;
         return i;
     },
     "lock cmpxchg DWORD PTR [rdi],esi; mov ebx,eax"},
    {"atomic_load_i2", [](EmitUnit &u) { return u.ins(OP_ATOMIC_LOAD_I2, RAX, RDI); }, "movsx rax,WORD PTR [rdi]"},
    {"atomic_load_u4", [](EmitUnit &u) { return u.ins(OP_ATOMIC_LOAD_U4, RAX, RDI); }, "mov eax,DWORD PTR [rdi]"},
    {"atomic_load_r8", [](EmitUnit &u) { return u.ins(OP_ATOMIC_LOAD_R8, 3, RDI); }, "movsd xmm3,QWORD PTR [rdi]"},
    {"atomic_store_i4 seq-cst",
     [](EmitUnit &u) {
         VornInst *i = u.ins(OP_ATOMIC_STORE_I4, RDI, RSI);
         // Ordering 3 asks for sequential consistency. A plain x86 store may still be passed by a
         // later load from another address, so the store has to be followed by mfence.
         i->backend = 3;
         return i;
     },
     "mov DWORD PTR [rdi],esi; mfence"},
    {"atomic_store_u8 release",
     [](EmitUnit &u) {
         VornInst *i = u.ins(OP_ATOMIC_STORE_U8, RDI, RSI);
         // Ordering 2 is release. x86 does not move a store ahead of earlier loads or stores, so
         // the bare mov is enough and a fence here would be a regression in the emitted code.
         i->backend = 2;
         return i;
     },
     "mov QWORD PTR [rdi],rsi"},
    {"atomic_store_r4 seq-cst",
     [](EmitUnit &u) {
         // The source 9 is an xmm register number, not a general register; the opcode decides
         // which register file a number refers to. The fence after the store is the same as in the
         // integer form.
         VornInst *i = u.ins(OP_ATOMIC_STORE_R4, RDI, 9);
         i->backend = 3;
         return i;
     },
     "movss DWORD PTR [rdi],xmm9; mfence"},
    {"memory_barrier full",
     [](EmitUnit &u) {
         VornInst *i = u.ins(OP_MEMORY_BARRIER);
         // The full barrier is the ordering that costs an instruction. The byte table below has
         // its counterpart, the acquire barrier, which writes nothing.
         i->backend = 3;
         return i;
     },
     "mfence"},
};

// An empty fixture: it exists to carry the row as a test parameter, so a wrong row fails under its
// own name and the remaining rows still run.
class EmitText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EmitText, DisassemblesAsExpected)
{
    EmitUnit u;
    // The builder runs first, as the argument, and creates the instruction in the same unit that
    // then emits it. The unit is local to the test, so no patches or code carry over from one row
    // to the next.
    std::vector<uint8_t> bytes = u.emit(GetParam().build(u));
    EXPECT_EQ(disassemble_joined(bytes), GetParam().text);
}

// GoogleTest accepts only letters, digits and underscores in parameter names and requires them to
// be unique. Other characters become underscores and the index settles clashes: row 12,
// "shr_un_imm is 32-bit", becomes shr_un_imm_is_32_bit_12. Inserting a row renumbers the ones
// after it, which matters to anyone filtering tests by full name.
std::string case_name(const ::testing::TestParamInfo<TextCase> &info)
{
    std::string s = info.param.name;
    // The loop edits the copy made above, leaving the table's text alone. The cast in the test is
    // needed because isalnum is undefined for negative values, which a plain char can hold.
    for (char &c : s)
        if (!isalnum((unsigned char)c))
            c = '_';
    return s + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Rows, EmitText, ::testing::ValuesIn(text_cases), case_name);

// Used where the disassembly would hide what matters: which of several encodings was chosen, how
// long it is, or that nothing was written.
struct ByteCase {
    // Becomes the test name without an index, so two names must still differ once punctuation has
    // turned into underscores; "a-b" and "a b" would collide.
    const char *name;
    Build build;
    // An empty list is a real expectation: the emitter must write no bytes, as for a move of a
    // register to itself.
    std::vector<uint8_t> bytes;
};

// The rows sit on the edges between encodings. 0x80000000 fits an unsigned 32-bit mov, which
// zero-extends, while -1 needs the full 64-bit immediate. An add of -1 fits a sign-extended byte
// (0x83), but 300 is 0x12C and takes four bytes (0x81). Shift count 325 is 0x145 and keeps 0x45. A
// setcc into rsi needs the 0x40 prefix, or register code 6 would mean dh instead of sil. A base of
// rsp needs the extra byte 0x24, and a base of rbp an explicit zero displacement.
const ByteCase byte_cases[] = {
    {"iconst 0 is the 5-byte mov", [](EmitUnit &u) { return with_c0(u.ins(OP_ICONST, RBX), 0); },
     {0xBB, 0, 0, 0, 0}},
    {"iconst -1 is the 10-byte mov", [](EmitUnit &u) { return with_c0(u.ins(OP_ICONST, RBX), -1); },
     {0x48, 0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"i8const 0x80000000 is the 5-byte mov", [](EmitUnit &u) { return with_c0(u.ins(OP_I8CONST, RDX), 0x80000000); },
     {0xBA, 0, 0, 0, 0x80}},
    {"int_add_imm -1", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_ADD_IMM, RCX, RCX), -1); }, {0x83, 0xC1, 0xFF}},
    {"int_add_imm 300", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_ADD_IMM, RCX, RCX), 300); },
     {0x81, 0xC1, 0x2C, 0x01, 0, 0}},
    {"int_shl_imm 325 keeps the low byte", [](EmitUnit &u) { return with_imm(u.ins(OP_INT_SHL_IMM, RAX, RAX), 325); },
     {0xC1, 0xE0, 0x45}},
    {"mul_imm 2 same register is one add", [](EmitUnit &u) { return with_imm(u.ins(OP_MUL_IMM, RBX, RBX), 2); },
     {0x48, 0x01, 0xDB}},
    {"mul_imm 4 is imul", [](EmitUnit &u) { return with_imm(u.ins(OP_MUL_IMM, RBX, RBX), 4); },
     {0x48, 0x6B, 0xDB, 0x04}},
    {"move to the same register is nothing", [](EmitUnit &u) { return u.ins(OP_MOVE, RSI, RSI); }, {}},
    {"int_cgt into rsi", [](EmitUnit &u) { return u.ins(OP_INT_CGT, RSI); }, {0x40, 0x0F, 0x9F, 0xC6, 0x48, 0x0F, 0xB6, 0xF6}},
    {"cmov_ilt is the 64-bit cmovl", [](EmitUnit &u) { return u.ins(OP_CMOV_ILT, RAX, RAX, RCX); },
     {0x48, 0x0F, 0x4C, 0xC1}},
    {"load_membase rbx from [rsp]", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOAD_MEMBASE, RBX, RSP), 0, 0); },
     {0x48, 0x8B, 0x1C, 0x24}},
    {"load_membase rbx from [rbp]", [](EmitUnit &u) { return with_offset_imm(u.ins(OP_LOAD_MEMBASE, RBX, RBP), 0, 0); },
     {0x48, 0x8B, 0x5D, 0x00}},
    {"storei1_membase_imm 0x1234 stores 0x34",
     [](EmitUnit &u) { return with_offset_imm(u.ins(OP_STOREI1_MEMBASE_IMM, RAX), 0, 0x1234); }, {0xC6, 0x00, 0x34}},
    {"memory_barrier acquire is nothing",
     [](EmitUnit &u) {
         VornInst *i = u.ins(OP_MEMORY_BARRIER);
         // Ordering 1 is acquire. x86 already keeps loads in order with the loads and stores that
         // follow them, so no instruction is needed and the expected list is empty.
         i->backend = 1;
         return i;
     },
     {}},
    {"relaxed_nop is pause", [](EmitUnit &u) { return u.ins(OP_RELAXED_NOP); }, {0xF3, 0x90}},
};

class EmitBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(EmitBytes, MatchesTable)
{
    EmitUnit u;
    // Comparing whole vectors checks length as well as content, so a longer encoding with the same
    // meaning fails here although a comparison of disassembly could accept it.
    EXPECT_EQ(u.emit(GetParam().build(u)), GetParam().bytes);
}

// Unlike case_name this adds no index, which keeps the names stable when rows are inserted but
// leaves uniqueness to the table. "int_add_imm -1" becomes int_add_imm__1, with two underscores,
// and so stays distinct from a possible "int_add_imm 1".
std::string byte_case_name(const ::testing::TestParamInfo<ByteCase> &info)
{
    std::string s = info.param.name;
    for (char &c : s)
        if (!isalnum((unsigned char)c))
            c = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Table, EmitBytes, ::testing::ValuesIn(byte_cases), byte_case_name);

// Unsigned multiplication with overflow: what is saved around the one-operand mul.
struct MulOvfCase {
    int dreg, sreg1, sreg2;
    // The jo still has a zero displacement, so it reads as a jump to the next address, which
    // equals the total length. In the first row 3 + 1 + 2 + 1 bytes precede the 6-byte jo, giving
    // 0xd.
    const char *text;
};

// The one-operand mul multiplies eax by its operand and overwrites both edx and eax, so whichever
// of rax and rdx is not the destination has to be pushed and popped. The jo can come last because
// mov, push and pop leave the flags alone. When a source is already in rax the other one becomes
// the operand and no loading mov is expected.
const MulOvfCase mul_ovf_cases[] = {
    {RAX, RBX, RCX, "mov rax,rbx; push rdx; mul ecx; pop rdx; jo 0xd"},
    {RDX, RBX, RCX, "push rax; mov rax,rbx; mul ecx; mov rdx,rax; pop rax; jo 0x10"},
    // A source in rax outlives the mul: the result goes elsewhere, so rax is restored.
    {RBX, RCX, RAX, "push rax; push rdx; mul ecx; mov rbx,rax; pop rdx; pop rax; jo 0xf"},
    {RBX, RAX, RCX, "push rax; push rdx; mul ecx; mov rbx,rax; pop rdx; pop rax; jo 0xf"},
    {RDX, RAX, RAX, "push rax; mul eax; mov rdx,rax; pop rax; jo 0xd"},
};

// The floating-point scaled indexed forms, emitted by the float family's emitters.
TEST(EmitScaledIndex, FloatLoadsAndStores)
{
    // These opcodes are looked up through amd64_get_emitter, so the family has to be registered
    // before the loop starts.
    amd64_register_float_emitters();
    struct Case {
        // The columns change meaning with direction. A load has the xmm number first, then base
        // and index; a store has base, index and then the xmm number. So RDI, R9, 15 reads as
        // [rdi+r9*8+0x20],xmm15.
        int opcode, dreg, sreg1, sreg2;
        uint64_t shift;
        const char *text;
    };
    // The r13 and rsp bases are deliberate edges: in x86 encoding r13 as a base cannot go without
    // a displacement, and rsp can be a base but not an index. The displacement 0x20 is common to
    // the rows and is added in the loop.
    const Case cases[] = {
        {OP_LOADR8_MEMINDEX, 9, RAX, RCX, 3, "movsd xmm9,QWORD PTR [rax+rcx*8+0x20]"},
        {OP_LOADR4_MEMINDEX, 1, R13, R12, 2, "movss xmm1,DWORD PTR [r13+r12*4+0x20]"},
        {OP_STORER8_MEMINDEX, RDI, R9, 15, 3, "movsd QWORD PTR [rdi+r9*8+0x20],xmm15"},
        {OP_STORER4_MEMINDEX, RSP, RSI, 1, 2, "movss DWORD PTR [rsp+rsi*4+0x20],xmm1"},
    };
    for (const Case &c : cases) {
        EmitUnit u;
        VornInst *i = scaled(u.ins(c.opcode, c.dreg, c.sreg1, c.sreg2), 0x20, c.shift);
        uint8_t *code = u.buffer.data();
        Amd64Emitter emit = amd64_get_emitter(c.opcode);
        // The pointer is called next, so a missing emitter has to stop the test here with the
        // opcode's name.
        ASSERT_NE(emit, nullptr) << vorn_inst_name(c.opcode);
        emit(u.cfg, u.bb, i, code);
        // The emitter moves the code pointer past what it wrote, so the range from the buffer's
        // start to that pointer is the instruction.
        std::vector<uint8_t> bytes(u.buffer.data(), code);
        EXPECT_EQ(disassemble_joined(bytes), c.text) << vorn_inst_name(c.opcode);
    }
}

TEST(EmitMulOvfUn, SavesOnlyWhatTheResultDoesNotReplace)
{
    for (const MulOvfCase &c : mul_ovf_cases) {
        EmitUnit u;
        std::vector<uint8_t> bytes = u.emit(u.ins(OP_INT_MUL_OVF_UN, c.dreg, c.sreg1, c.sreg2));
        std::string text = disassemble_joined(bytes);
        EXPECT_EQ(text, c.text) << "dreg " << c.dreg;
        // An assertion and not an expectation, because the lines below read through the pointer.
        ASSERT_NE(u.cfg->patches, nullptr);
        EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_EXC);
        // The instruction was built without an exception name, so this one comes from the emitter
        // itself, unlike the conditional-exception opcodes, which carry the name in inst_p1.
        EXPECT_STREQ(u.cfg->patches->data.name, "OverflowException");
        // The patch records where the jo starts, not where its displacement lies. The jo is last
        // and 6 bytes long, two of opcode and four of displacement, so the first row, 13 bytes in
        // all, has its patch at 7.
        EXPECT_EQ(u.cfg->patches->ip.i, (intptr_t)bytes.size() - 6);
    }
}

// Branches: backward targets are resolved now; forward ones are BB patches, short only when the
// estimate is on and the target's estimated start is within a signed byte.
struct BranchCase {
    int opcode; // OP_BR: the unconditional jump of the branch helper
    int target_offset; // 0: not yet emitted
    // Offset in the buffer at which the branch starts; displacements and the patch position are
    // counted from the same origin.
    int at;
    bool estimate;
    // The target's estimated start, which matters for forward branches because their real offset
    // is not known yet.
    int max_offset;
    // For a forward branch the displacement is still zero, so the printed address is where the
    // branch ends and shows the length chosen: from 0x20, 0x22 is a 2-byte form, 0x25 the 5-byte
    // jmp and 0x26 the 6-byte conditional jump.
    const char *text;
    bool patched;
};

// The forward rows come in groups that differ in one input. With the estimate on and the target
// expected at 0x40, the distance from 0x20 is 0x20 and the short form is chosen. At 0xA0 it is
// 0x80, one more than a signed byte can hold, and the long form is expected. With the estimate
// off, even the near target gets the long form. The backward rows print the true target whatever
// the length, so ShortBackwardEdges checks their bytes separately.
const BranchCase branch_cases[] = {
    {OP_BR, 0x10, 0x20, false, 0, "jmp 0x10", false},
    {OP_BR, 0x10, 0x90, false, 0, "jmp 0x10", false},
    {OP_INT_BLT, 0x10, 0x20, false, 0, "jl 0x10", false},
    {OP_LONG_BGT_UN, 0x10, 0x100, false, 0, "ja 0x10", false},
    {OP_BR, 0, 0x20, false, 0x40, "jmp 0x25", true},
    {OP_BR, 0, 0x20, true, 0x40, "jmp 0x22", true},
    {OP_BR, 0, 0x20, true, 0xA0, "jmp 0x25", true},
    {OP_INT_BGE_UN, 0, 0x20, false, 0x40, "jae 0x26", true},
    {OP_INT_BGE_UN, 0, 0x20, true, 0x40, "jae 0x22", true},
    {OP_LONG_BEQ, 0, 0x20, true, 0xA0, "je 0x26", true},
};

// Emits the row's branch at its offset and returns just the branch's bytes. Conditional branches
// go through the integer emitter as instructions, while OP_BR calls the shared helper directly.
// The caller sets up the target block's offsets beforehand, as both paths decide the form from
// them.
std::vector<uint8_t> emit_branch(EmitUnit &u, const BranchCase &c, VornBasicBlock *target)
{
    if (c.opcode != OP_BR) {
        VornInst *i = u.ins(c.opcode);
        // The instruction keeps a pointer to this array, so it is static to stay valid after the
        // function returns. Each call replaces the first entry, the taken target; the second stays
        // null.
        static VornBasicBlock *targets[2];
        targets[0] = target;
        i->inst_many_bb = targets;
        return u.emit(i, c.at);
    }
    uint8_t *start = u.buffer.data() + c.at;
    uint8_t *code = start;
    // The offset argument and the code pointer must describe the same place, since the pointer
    // says where to write and the offset is what the distance to the target is computed from.
    amd64_emit_branch_to_bb(u.cfg, code, c.at, target, -1, true);
    return std::vector<uint8_t>(start, code);
}

TEST(EmitBranch, BackwardResolvedForwardPatched)
{
    for (const BranchCase &c : branch_cases) {
        // A new unit per row starts with an empty patch list, which the check for unpatched rows
        // depends on.
        EmitUnit u;
        if (c.estimate)
            u.cfg->opt |= VORN_OPT_BRANCH;
        VornBasicBlock *target = new_bb(u.cfg);
        // Zero marks the target as not yet emitted, so backward rows use a nonzero offset, 0x10.
        target->native_offset = c.target_offset;
        target->max_offset = c.max_offset;
        std::vector<uint8_t> bytes = emit_branch(u, c, target);
        // Disassembly starts at the beginning of the buffer so that printed jump targets are
        // buffer offsets. The branch is therefore the last instruction in the text, and the bytes
        // before it must decode to instructions that end exactly where it starts.
        std::vector<uint8_t> whole(u.buffer.begin(), u.buffer.begin() + c.at + (long)bytes.size());
        std::vector<std::string> text = disassemble(whole);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), c.text) << vorn_inst_name(c.opcode) << " at " << c.at;
        // A backward branch is complete when written and must leave no patch behind; a forward one
        // must leave one, or its displacement would stay zero.
        EXPECT_EQ(u.cfg->patches != nullptr, c.patched);
        if (c.patched) {
            EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_BB);
            EXPECT_EQ(u.cfg->patches->ip.i, c.at);
            EXPECT_EQ(u.cfg->patches->data.bb, target);
        }
    }
}

// The target is close enough for a short jump and the option is on, so the block count of 800 is
// what has to force the long form.
TEST(EmitBranch, EstimateOffAtEightHundredBlocks)
{
    EmitUnit u;
    u.cfg->opt |= VORN_OPT_BRANCH;
    u.cfg->max_block_num = 800;
    VornBasicBlock *target = new_bb(u.cfg);
    target->max_offset = 0x20;
    uint8_t *code = u.buffer.data();
    amd64_emit_branch_to_bb(u.cfg, code, 0, target, -1, true);
    // Five bytes is the 32-bit jmp; a result of 2 would mean the estimate was still in use.
    EXPECT_EQ(code - u.buffer.data(), 5);
}

// Pins the length of resolved backward jumps, which the printed target alone cannot show. Both
// branches share one unit and target but are written at separate offsets, so they do not overlap.
TEST(EmitBranch, ShortBackwardEdges)
{
    EmitUnit u;
    VornBasicBlock *target = new_bb(u.cfg);
    target->native_offset = 0x10;
    BranchCase near{OP_BR, 0x10, 0x20, false, 0, "", false};
    BranchCase far{OP_BR, 0x10, 0x90, false, 0, "", false};
    // The short jump ends at 0x22, and 0x10 - 0x22 is -18, or 0xEE as a signed byte.
    EXPECT_EQ(emit_branch(u, near, target), (std::vector<uint8_t>{0xEB, 0xEE}));
    // A short jump from 0x90 would end at 0x92 and need -130, below the signed-byte minimum of
    // -128. The 5-byte form ends at 0x95, so its displacement is -0x85, stored low byte first as
    // 7B FF FF FF.
    EXPECT_EQ(emit_branch(u, far, target), (std::vector<uint8_t>{0xE9, 0x7B, 0xFF, 0xFF, 0xFF}));
}

// Conditional exceptions: an EXC patch with the name, or a branch to a local handler.
TEST(EmitCondExc, CarryIsJbToTheStub)
{
    EmitUnit u;
    VornInst *i = u.ins(OP_COND_EXC_C);
    // The exception name travels in the instruction's pointer operand. The cast is there because
    // that field is not const; the literal lives for the whole program, so the patch may keep
    // pointing at it.
    i->inst_p1 = const_cast<char *>("OverflowException");
    std::vector<uint8_t> bytes = u.emit(i);
    // 0F 82 is jb with a 32-bit displacement, taken when the carry flag is set. The four zero
    // bytes stay until the patch is resolved.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0F, 0x82, 0, 0, 0, 0}));
    ASSERT_NE(u.cfg->patches, nullptr);
    EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_EXC);
    EXPECT_STREQ(u.cfg->patches->data.name, "OverflowException");
}

TEST(EmitConvOvf, RangeCheckThenMove)
{
    EmitUnit u;
    // The compare is unsigned, so ja also catches values with the top bit set. The jump is
    // unresolved and shows the address after itself: 7 bytes of cmp plus 6 of ja give 0xd. The
    // move comes after the check, so the destination is not written when the exception is raised.
    EXPECT_EQ(disassemble_joined(u.emit(u.ins(OP_LONG_CONV_TO_OVF_I4_UN, RAX, RBX))),
              "cmp rbx,0x7fffffff; ja 0xd; mov rax,rbx");
    EmitUnit v;
    EXPECT_EQ(disassemble_joined(v.emit(v.ins(OP_LONG_CONV_TO_OVF_U4, RAX, RBX))), "cmp rbx,0x0; jl 0xa; mov rax,rbx");
}

TEST(EmitDispatch, OnlyTheseFamilies)
{
    EXPECT_TRUE(amd64_has_int_emitter(OP_INT_ADD));
    EXPECT_TRUE(amd64_has_int_emitter(OP_ATOMIC_CAS_I8));
    EXPECT_FALSE(amd64_has_int_emitter(OP_FLOAT_ADD));
    EXPECT_FALSE(amd64_has_int_emitter(OP_CALL));
    // The two ends of the opcode range: one below the first opcode and OP_LAST, the exclusive
    // upper bound. The lookup has to answer false for both.
    EXPECT_FALSE(amd64_has_int_emitter(OP_LOAD - 1));
    EXPECT_FALSE(amd64_has_int_emitter(OP_LAST));
    EmitUnit u;
    uint8_t *code = u.buffer.data();
    VornInst *f = u.ins(OP_FLOAT_ADD, 0, 0, 1);
    // A refused instruction must return false and also leave the code pointer where it was, so
    // that nothing is added to the code for an opcode outside these families.
    EXPECT_FALSE(amd64_emit_int_ins(u.cfg, u.bb, f, code));
    EXPECT_EQ(code, u.buffer.data());
}

} // namespace
