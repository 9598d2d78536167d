// Trace texts of the transformation: one instruction of the intermediate code, the data units of
// an instruction (shared with the dump of finished code, where branch targets are code offsets),
// and a block's links.
#include <cinttypes>
#include <cstring>

#include "eglib/glib.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-full-name.h"
#include "vm/objects/object-layout.h"

namespace {

// With an instruction the target is its linked block, or BB-1 when none is set, and the
// displacement is ignored. Without one the target is computed: offset 0x10 and displacement -6
// give IR_000a.
void append_target(GString *s, InterpInstr *ins, int32_t ins_offset, int32_t displacement, const char *prefix)
{
    if (ins)
        vorneg_g_string_append_printf(s, "%sBB%d", prefix, ins->info.target_bb ? ins->info.target_bb->index : -1);
    else
        vorneg_g_string_append_printf(s, "%sIR_%04x", prefix, ins_offset + displacement);
}

// A null class adds no text at all, so an empty data item leaves the operand blank.
void append_item_class(GString *s, VornClass *klass)
{
    if (klass)
        vorneg_g_string_append_printf(s, " %s.%s", klass->name_space, klass->name);
}

// Each pair takes two units, the left one first: the units 8, 16, 24, 32 print as " 8 <- 16, 24 <-
// 32".
void append_pairs(GString *s, const uint16_t *data, int pairs)
{
    for (int i = 0; i < pairs; ++i)
        vorneg_g_string_append_printf(s, "%s %u <- %u", i ? "," : "", data[2 * i], data[2 * i + 1]);
}

// The first two units hold the number of targets and each target takes two more, so target 2
// starts at unit 6. In finished code the stored value is printed as it is, with no instruction
// offset added, unlike in append_target.
void append_switch(GString *s, InterpInstr *ins, const uint16_t *data)
{
    uint32_t n = static_cast<uint32_t>(vorn_interp_read32(data));
    vorneg_g_string_append(s, "(");
    for (uint32_t i = 0; i < n; ++i) {
        if (i)
            vorneg_g_string_append(s, ", ");
        if (ins)
            vorneg_g_string_append_printf(s, "BB%d", ins->info.target_table[i]->index);
        else
            vorneg_g_string_append_printf(s, "IR_%04x", vorn_interp_read32(data + 2 + 2 * i));
    }
    vorneg_g_string_append(s, ")");
}

} // namespace

// Pass a null ins for finished code; targets are then worked out from ins_offset and data. For the
// method, class and vtable forms, data[0] is an index into data_items. The returned string belongs
// to the caller, who frees it with vorneg_g_free, and it is empty for an opcode without data.
char *dump_interp_ins_data(InterpInstr *ins, int32_t ins_offset, const uint16_t *data, int opcode, void **data_items)
{
    GString *s = vorneg_g_string_new("");
    switch (vorn_interp_opargtype[opcode]) {
    case MINT_ARG_NONE: break;
    // The cast decides the sign: the unit 0xffff prints as -1 here and as 65535 in the next case.
    case MINT_ARG_SHORT: vorneg_g_string_append_printf(s, " %d", static_cast<int16_t>(data[0])); break;
    case MINT_ARG_USHORT: vorneg_g_string_append_printf(s, " %u", data[0]); break;
    case MINT_ARG_INT: vorneg_g_string_append_printf(s, " %d", vorn_interp_read32(data)); break;
    case MINT_ARG_LONG: vorneg_g_string_append_printf(s, " %" PRId64, vorn_interp_read64(data)); break;
    case MINT_ARG_FLOAT: {
        float f;
        // The data is an array of 16-bit units and need not be aligned for a float, so the bytes
        // are copied instead of read through a cast pointer. The double below is read the same
        // way.
        memcpy(&f, data, sizeof f);
        vorneg_g_string_append_printf(s, " %g", static_cast<double>(f));
        break;
    }
    case MINT_ARG_DOUBLE: {
        double d;
        memcpy(&d, data, sizeof d);
        vorneg_g_string_append_printf(s, " %g", d);
        break;
    }
    case MINT_ARG_BRANCH: append_target(s, ins, ins_offset, vorn_interp_read32(data), " "); break;
    // A short displacement is one signed unit, so 0xfffa means 6 back; the long form above takes
    // two units.
    case MINT_ARG_SHORT_BRANCH: append_target(s, ins, ins_offset, static_cast<int16_t>(data[0]), " "); break;
    case MINT_ARG_SWITCH: append_switch(s, ins, data); break;
    case MINT_ARG_METHOD: {
        auto *imethod = static_cast<InterpMethod *>(data_items[data[0]]);
        char *name = imethod ? vorn_method_full_name(imethod->method, true) : nullptr;
        vorneg_g_string_append_printf(s, " %s", name ? name : "(null)");
        vorneg_g_free(name);
        break;
    }
    case MINT_ARG_CLASS: append_item_class(s, static_cast<VornClass *>(data_items[data[0]])); break;
    case MINT_ARG_VTABLE: {
        auto *vtable = static_cast<VornVtable *>(data_items[data[0]]);
        append_item_class(s, vtable ? vtable->klass : nullptr);
        break;
    }
    case MINT_ARG_TWO_SHORTS:
        vorneg_g_string_append_printf(s, " %d,%d", static_cast<int16_t>(data[0]), static_cast<int16_t>(data[1]));
        break;
    case MINT_ARG_TWO_INTS:
        vorneg_g_string_append_printf(s, " %u,%u", static_cast<uint32_t>(vorn_interp_read32(data)),
                                      static_cast<uint32_t>(vorn_interp_read32(data + 2)));
        break;
    case MINT_ARG_SHORT_AND_INT:
        // The int begins right after the short, at unit 1, and not at an even unit.
        vorneg_g_string_append_printf(s, " %u,%u", data[0], static_cast<uint32_t>(vorn_interp_read32(data + 1)));
        break;
    case MINT_ARG_SHORT_AND_SHORT_BRANCH:
        vorneg_g_string_append_printf(s, " %u,", data[0]);
        append_target(s, ins, ins_offset, static_cast<int16_t>(data[1]), " ");
        break;
    case MINT_ARG_PAIR2: append_pairs(s, data, 2); break;
    case MINT_ARG_PAIR3: append_pairs(s, data, 3); break;
    case MINT_ARG_PAIR4: append_pairs(s, data, 4); break;
    // An operand kind not listed above gives a visible text instead of stopping the dump.
    default: vorneg_g_string_append(s, "unknown arg type\n"); break;
    }
    // Frees the GString but keeps its character buffer, which is what the caller receives.
    return vorneg_g_string_free(s, false);
}

// Destination 5 with sources 3 and 4 reads " [5 <- 3 4],", and with no sources " [5 <- nil],"; the
// operand text follows. The caller frees the result.
char *interp_ins_text(InterpInstr *ins, void **data_items)
{
    int opcode = ins->opcode;
    GString *s = vorneg_g_string_new("");
    // Four digits are a minimum: an il_offset of -1 prints as ffffffff.
    vorneg_g_string_append_printf(s, "IL_%04x: %-14s", static_cast<uint32_t>(ins->il_offset), vorn_interp_opname(opcode));
    if (vorn_interp_op_dregs[opcode])
        vorneg_g_string_append_printf(s, " [%d <-", ins->dreg);
    else
        vorneg_g_string_append(s, " [nil <-");
    int sregs = vorn_interp_op_sregs[opcode];
    for (int i = 0; i < sregs; ++i) {
        // This marker stands for a whole argument list, printed after "c:" up to its closing -1.
        // The call site is read only for call instructions; without one the list stays empty.
        if (ins->sregs[i] != CALL_ARGS_SREG) {
            vorneg_g_string_append_printf(s, " %d", ins->sregs[i]);
            continue;
        }
        vorneg_g_string_append(s, " c:");
        InterpCallSite *site = interp_ins_is_call(ins) ? ins->info.call_site : nullptr;
        for (int32_t *a = site ? site->arg_vars : nullptr; a && *a != -1; ++a)
            vorneg_g_string_append_printf(s, " %d", *a);
    }
    vorneg_g_string_append(s, sregs ? "]," : " nil],");
    // The var whose address is taken sits in sregs[0] and not in the data units, so it is printed
    // from there.
    if (opcode == MINT_LDLOCA_S) {
        vorneg_g_string_append_printf(s, " %d", ins->sregs[0]);
    } else {
        // Since ins is not null, branch and switch targets come out as block numbers, and
        // il_offset has no effect on them.
        char *data = dump_interp_ins_data(ins, ins->il_offset, ins->data, opcode, data_items);
        vorneg_g_string_append(s, data);
        vorneg_g_free(data);
    }
    return vorneg_g_string_free(s, false);
}

void dump_interp_inst(InterpInstr *ins, void **data_items)
{
    char *text = interp_ins_text(ins, data_items);
    vorneg_g_print("%s\n", text);
    vorneg_g_free(text);
}

// Gives for example "IN (1 4), OUT (nil)". The GString itself is returned, so the caller has to
// free it and its buffer.
GString *get_interp_bb_links(InterpBlock *bb)
{
    GString *s = vorneg_g_string_new("");
    auto list = [&](const char *label, InterpBlock **blocks, int32_t count, const char *end) {
        if (!count) {
            vorneg_g_string_append_printf(s, "%s (nil)%s", label, end);
            return;
        }
        vorneg_g_string_append_printf(s, "%s (", label);
        for (int32_t i = 0; i < count; ++i)
            vorneg_g_string_append_printf(s, i ? " %d" : "%d", blocks[i]->index);
        vorneg_g_string_append_printf(s, ")%s", end);
    };
    list("IN", bb->in_bb, bb->in_count, ", ");
    list("OUT", bb->out_bb, bb->out_count, "");
    return s;
}

void dump_interp_bb(InterpBlock *bb, void **data_items)
{
    vorneg_g_print("BB%d:\n", bb->index);
    // Deleted instructions stay linked as nops, so they are skipped here along with sequence
    // points. A block holding nothing else prints only its heading.
    for (InterpInstr *ins = bb->first_ins; ins; ins = ins->next)
        if (ins->opcode != MINT_NOP && ins->opcode != MINT_IL_SEQ_POINT)
            dump_interp_inst(ins, data_items);
}
