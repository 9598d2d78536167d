// The one-line IL disassembler and its formatting hooks: the default helper prints
// "IL_%04x: ", the opcode name padded to ten characters, the operand (branch targets as
// "IL_%04x"), and a line feed. The method-level entry points are in method-desc.h.
#pragma once

#include <cstdint>

struct GString;
struct VornImage;
struct VornMethod;
struct VornMethodHeader;

struct VornDisassemblyHelper;
typedef char *(*VornDisIndenter)(VornDisassemblyHelper *dh, VornMethod *method, uint32_t ip_offset);
typedef char *(*VornDisTokenHandler)(VornDisassemblyHelper *dh, VornMethod *method, uint32_t token);

struct VornDisassemblyHelper {
    const char *line_end;     // after each instruction, or NULL
    const char *offset_label; // printf format of the instruction's offset, or NULL
    const char *target_label; // printf format of a branch target; NULL prints displacements
    VornDisIndenter indent_callback;
    VornDisTokenHandler token_callback;
    void *user_data;
};

// Appends the instruction at ip of the body (with the default helper when dh is NULL) and
// answers the pointer after it, or end for an instruction that does not lie whole before end.
const unsigned char *vorn_disasm_one_into(GString *str, VornDisassemblyHelper *dh, VornImage *image, VornMethod *method,
                                          const VornMethodHeader *header, const unsigned char *ip,
                                          const unsigned char *end);
// The listing of a parsed body of an image, for tools that read bodies without loading classes;
// method may be NULL (token callbacks then get NULL).
char *vorn_disasm_code_with_header(VornDisassemblyHelper *dh, VornImage *image, VornMethod *method,
                                   VornMethodHeader *header);
