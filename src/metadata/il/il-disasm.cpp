// The one-line IL disassembler: opcode names padded to ten characters, operands by argument
// kind, labels and line ends from a helper record. IL is untrusted: an instruction is printed
// only when it lies whole inside the body (the opcode reader's bound), otherwise its first byte
// is printed as invalid and the listing ends.
#include "metadata/il/il-disasm.h"

#include <cstring>
#include <string>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/il/method-header.h"
#include "metadata/il/opcodes.h"

namespace {

// Turns IL bytes into text by appending to one GString. The listing function calls
// vorn_disasm_one_into until the returned pointer reaches the end; each call writes indent, offset
// label, opcode name, operand and line end in that order. vorn_opcode_value_and_size first proves
// that the whole instruction fits, so the operand helpers below read bytes without bounds checks
// of their own. A helper record passed by the caller replaces these default formats and may add
// callbacks for indentation and tokens.
VornDisassemblyHelper default_dh = {"\n", "IL_%04x: ", "IL_%04x", nullptr, nullptr, nullptr};

// Assembles the operand byte by byte in little-endian order, so it needs no alignment. The top
// byte is shifted as unsigned because it may reach the sign bit: FE FF FF FF gives -2.
int32_t read_i32(const unsigned char *p)
{
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void append_target(GString *str, VornDisassemblyHelper *dh, int64_t next, int32_t displacement)
{
    // Displacements count from the end of the instruction: a two-byte branch at 0x10 with
    // displacement -4 has next 0x12 and prints IL_000e. The 64-bit sum cannot overflow before the
    // cast.
    if (dh->target_label)
        vorneg_g_string_append_printf(str, dh->target_label, static_cast<uint32_t>(next + displacement));
    else
        vorneg_g_string_append_printf(str, "%d", displacement);
}

void append_user_string(GString *str, VornImage *image, uint32_t token)
{
    const char *entry = vorn_metadata_user_string(image, vorn_metadata_token_index(token));
    const char *data;
    uint32_t length = vorn_metadata_decode_blob_size(entry, &data);
    // The heap entry holds UTF-16 code units and one trailing flag byte.
    std::u16string units(length / 2, u'\0');
    // Halving the length drops the flag byte: a two-character string stored in 5 bytes yields 2
    // units. Copying gives the converter aligned units, which heap data does not promise.
    memcpy(units.data(), data, units.size() * 2);
    char *utf8 = vorneg_g_utf16_to_utf8(units.data(), static_cast<ptrdiff_t>(units.size()), nullptr, nullptr, nullptr);
    vorneg_g_string_append_printf(str, "\"%s\"", utf8 ? utf8 : "");
    vorneg_g_free(utf8);
}

void append_token(GString *str, VornDisassemblyHelper *dh, VornMethod *method, uint32_t token)
{
    if (dh->token_callback) {
        // The callback hands over an allocated string, which is freed here; NULL prints nothing.
        char *text = dh->token_callback(dh, method, token);
        vorneg_g_string_append(str, text ? text : "");
        vorneg_g_free(text);
    } else {
        vorneg_g_string_append_printf(str, "0x%08x", token);
    }
}

} // namespace

// Appends one instruction and answers the pointer after it; a cut or invalid instruction
// prints its first byte and answers end.
const unsigned char *vorn_disasm_one_into(GString *str, VornDisassemblyHelper *dh, VornImage *image, VornMethod *method,
                                          const VornMethodHeader *header, const unsigned char *ip,
                                          const unsigned char *end)
{
    if (!dh)
        dh = &default_dh;
    uint32_t offset = static_cast<uint32_t>(ip - header->code);
    if (dh->indent_callback) {
        char *indent = dh->indent_callback(dh, method, offset);
        vorneg_g_string_append(str, indent ? indent : "");
        vorneg_g_free(indent);
    }
    if (dh->offset_label)
        vorneg_g_string_append_printf(str, dh->offset_label, offset);
    // The reader moves cursor to the second byte of a two-byte opcode, so ip stays untouched for
    // the invalid-byte text and the return value.
    const unsigned char *cursor = ip;
    int opcode;
    int size = vorn_opcode_value_and_size(&cursor, end, &opcode);
    if (size < 0) {
        vorneg_g_string_append_printf(str, "<invalid 0x%02x>", *ip);
        if (dh->line_end)
            vorneg_g_string_append(str, dh->line_end);
        return end;
    }
    vorneg_g_string_append_printf(str, "%-10s", vorn_opcode_name(opcode));
    const unsigned char *operand = cursor + 1;
    // For a switch, size covers the whole jump table, so its targets count from the byte after the
    // last entry.
    int64_t next = static_cast<int64_t>(offset) + size;
    uint8_t argument = vorn_opcodes[opcode].argument;
    g_assert(argument <= InlineI8);
    switch (argument) {
    case InlineNone:
        break;
    case InlineString:
        if (!image->dynamic && !(method && method->dynamic))
            append_user_string(str, image, static_cast<uint32_t>(read_i32(operand)));
        break;
    case InlineVar:
        vorneg_g_string_append_printf(str, "%d", operand[0] | (operand[1] << 8));
        break;
    case ShortInlineVar:
        vorneg_g_string_append_printf(str, "%d", operand[0]);
        break;
    case InlineBrTarget:
        append_target(str, dh, next, read_i32(operand));
        break;
    case ShortInlineBrTarget:
        append_target(str, dh, next, static_cast<int8_t>(operand[0]));
        break;
    case InlineSwitch: {
        uint32_t count = static_cast<uint32_t>(read_i32(operand));
        vorneg_g_string_append_c(str, '(');
        for (uint32_t i = 0; i < count; ++i) {
            if (i)
                vorneg_g_string_append(str, ", ");
            // The size check has already bounded count by the bytes left in the body; 4ull keeps
            // the index arithmetic in 64 bits.
            append_target(str, dh, next, read_i32(operand + 4 + 4ull * i));
        }
        vorneg_g_string_append_c(str, ')');
        break;
    }
    case InlineR: {
        double d;
        memcpy(&d, operand, 8);
        vorneg_g_string_append_printf(str, "%g", d);
        break;
    }
    case ShortInlineR: {
        float f;
        memcpy(&f, operand, 4);
        vorneg_g_string_append_printf(str, "%g", static_cast<double>(f));
        break;
    }
    case InlineI:
        vorneg_g_string_append_printf(str, "%d", read_i32(operand));
        break;
    case ShortInlineI:
        vorneg_g_string_append_printf(str, "%d", static_cast<int8_t>(operand[0]));
        break;
    case InlineI8:
        break;
    default:
        // Reached by the type, field, method, token and signature kinds, which carry a four-byte
        // token.
        append_token(str, dh, method, static_cast<uint32_t>(read_i32(operand)));
        break;
    }
    if (dh->line_end)
        vorneg_g_string_append(str, dh->line_end);
    return ip + size;
}

// The caller owns the returned string, which is empty for a zero-length body. The loop ends
// because each pass moves at least one byte or jumps to end.
char *vorn_disasm_code_with_header(VornDisassemblyHelper *dh, VornImage *image, VornMethod *method,
                                   VornMethodHeader *header)
{
    GString *str = vorneg_g_string_new("");
    const unsigned char *ip = header->code;
    const unsigned char *end = header->code + header->code_size;
    while (ip < end)
        ip = vorn_disasm_one_into(str, dh, image, method, header, ip, end);
    return vorneg_g_string_free(str, false);
}
