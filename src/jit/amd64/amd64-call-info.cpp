// System V placement of signatures (see amd64-call-info.h). Struct layouts come from images, so
// classification accepts every layout the type loader accepts: overlapping or unordered fields,
// a size beyond the last field, a struct-typed last field, empty structs and fixed buffers all
// end in registers or memory, never in an assertion; the flattened field list never holds a
// struct-typed entry.
#include "jit/amd64/amd64-call-info.h"

#include <cstring>

#include "eglib/garray.h"
#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"

namespace {

// The running counters of one placement: integer and xmm registers used, stack bytes.
struct PlaceState {
    // Counts registers handed out and is not a register number: param_regs[gr] is the next one.
    uint32_t gr;
    uint32_t fr;
    uint32_t stack_size;
};

// The general rule: the next integer register, else an 8-byte stack slot.
void add_general(PlaceState &st, ArgInfo *ainfo)
{
    // Recorded for register arguments too, where it is just the stack size so far. With System V's
    // six integer registers, a seventh word gets offset 0 and an eighth offset 8.
    ainfo->offset = (int32_t)st.stack_size;
    if (st.gr >= AMD64_PARAM_REGS) {
        ainfo->storage = ArgOnStack;
        ainfo->arg_size = 8;
        st.stack_size += 8;
    } else {
        ainfo->storage = ArgInIReg;
        ainfo->reg = param_regs[st.gr];
        st.gr++;
    }
}

void add_float(PlaceState &st, ArgInfo *ainfo, bool is_double)
{
    ainfo->offset = (int32_t)st.stack_size;
    if (st.fr >= AMD64_FLOAT_PARAM_REGS) {
        ainfo->storage = ArgOnStack;
        ainfo->arg_size = 8;
        st.stack_size += 8;
    } else {
        ainfo->storage = is_double ? ArgInDoubleReg : ArgInFloatReg;
        ainfo->reg = (uint8_t)st.fr;
        st.fr++;
    }
}

// The vararg cookie: registers count as used, so it and every later argument go on the stack.
void add_sig_cookie(PlaceState &st, CallInfo *cinfo)
{
    st.gr = AMD64_PARAM_REGS;
    st.fr = AMD64_FLOAT_PARAM_REGS;
    add_general(st, &cinfo->sig_cookie);
}

bool is_native_layout(VornMethodSignature *sig) { return vorn_signature_has_native_layout(sig); }

// Rounds up to whole stack slots: 0 stays 0, 9 becomes 16.
uint32_t align8(uint32_t v) { return (v + 7) & ~7u; }

// Widens an eightbyte's data size to 1, 2, 4 or 8, so 3 gives 4 and 5 gives 8. Size 0 means "no
// second eightbyte" for the second one and counts as 1 for the first.
int round_quad(int size, bool second)
{
    if (second && size <= 0)
        return 0;
    if (size <= 1)
        return 1;
    if (size <= 2)
        return 2;
    if (size <= 4)
        return 4;
    return 8;
}

// Depends on the element type codes from boolean to R8 being contiguous; a byref is an address
// whatever it points to, so it is excluded.
bool is_primitive_kind(VornType *type)
{
    if (type->byref)
        return false;
    return (type->type >= VORN_TYPE_BOOLEAN && type->type <= VORN_TYPE_R8) || type->type == VORN_TYPE_I ||
           type->type == VORN_TYPE_U;
}

void append_field(GArray *fields, VornType *type, uint32_t size, uint32_t offset)
{
    FlatField f = {type, size, offset};
    g_array_append_val(fields, f);
}

// A struct whose fields end before its native size: the field that ends furthest (the last
// one in a sequential layout; with explicit offsets a field listed earlier may end later) is
// repeated over the tail when primitive (a fixed buffer), else stretched to the end.
void extend_last_field(GArray *fields, uint32_t first_entry, uint32_t end)
{
    // Entries before first_entry belong to an enclosing struct's earlier fields and must stay
    // untouched; with no entries of its own the struct has nothing to extend.
    if (fields->len <= first_entry)
        return;
    uint32_t furthest = first_entry;
    for (uint32_t i = first_entry; i < fields->len; i++) {
        const FlatField &f = g_array_index(fields, FlatField, i);
        const FlatField &best = g_array_index(fields, FlatField, furthest);
        if (f.offset + f.size >= best.offset + best.size)
            furthest = i;
    }
    // A copy, because appending may reallocate the array and leave a reference dangling.
    FlatField last = g_array_index(fields, FlatField, furthest);
    if (last.offset + last.size >= end)
        return;
    if (is_primitive_kind(last.type) && last.size > 0) {
        // A 4-byte element at offset 0 in a struct of 16 bytes gains entries at 4, 8 and 12. If
        // the size does not divide evenly the last entry runs past `end`, and classify_native cuts
        // it off.
        for (uint32_t at = last.offset + last.size; at < end; at += last.size)
            append_field(fields, last.type, last.size, at);
    } else {
        g_array_index(fields, FlatField, furthest).size = end - last.offset;
    }
}

// Nesting of struct-typed fields followed at most; the loader refuses cyclic layouts, this bounds
// the walk whatever a class says.
constexpr int MAX_FIELD_NESTING = 64;

void collect_nested(VornClass *klass, GArray *fields, int base, bool native, bool unicode, int depth);

// Flattens a struct in its marshalled layout. Offsets are relative to the outermost struct: a
// field at 4 inside a struct at base 8 is listed at 12. A nested struct extends its own tail
// before the enclosing one does, since the recursion finishes first.
void collect_native(VornClass *klass, GArray *fields, int base, bool unicode, int depth)
{
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    g_assert(info);
    uint32_t first_entry = fields->len;
    for (uint32_t i = 0; i < info->num_fields; i++) {
        VornClassField *field = info->fields[i].field;
        uint32_t offset = (uint32_t)base + info->fields[i].offset;
        if (vorn_type_is_struct(field->type)) {
            collect_nested(vorn_class_from_vorn_type(field->type), fields, (int)offset, true, unicode, depth + 1);
        } else {
            uint32_t align;
            int32_t size = vorn_marshal_type_size(field->type, info->fields[i].mspec, &align, true, unicode);
            append_field(fields, field->type, (uint32_t)size, offset);
        }
    }
    extend_last_field(fields, first_entry, (uint32_t)base + info->native_size);
}

// Flattens a struct in its runtime layout. No tail is extended here; for a managed signature
// classify_managed goes by size alone, and the list serves only the check for a field across the
// eightbyte boundary.
void collect_managed(VornClass *klass, GArray *fields, int base, int depth)
{
    vorn_class_setup_fields(klass);
    uint32_t count = vorn_class_get_field_count(klass);
    for (uint32_t i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (field->type->attrs & 0x10)  // static
            continue;
        if (m_field_is_from_update(field))
            vorn_assertion_message(__FILE__, __LINE__, "!m_field_is_from_update (field)");
        if (!m_class_is_fields_inited(m_field_get_parent(field)))
            vorn_assertion_message(__FILE__, __LINE__, "m_class_is_fields_inited (m_field_get_parent (field))");
        // A field at offset 24 of a struct with base 0 is listed at 8, so offset 16 counts as the
        // struct's first byte.
        int offset = base + field->offset - 16;
        if (vorn_type_is_struct(field->type)) {
            collect_nested(vorn_class_from_vorn_type(field->type), fields, offset, false, false, depth + 1);
        } else {
            int32_t align;
            append_field(fields, field->type, (uint32_t)vorn_type_size(field->type, &align), (uint32_t)offset);
        }
    }
}

void collect_nested(VornClass *klass, GArray *fields, int base, bool native, bool unicode, int depth)
{
    // A class that is null, has failed or lies too deep contributes no entries, and the walk goes
    // on with its siblings. The outermost struct is depth 0, so depth 64 is still walked and 65 is
    // not.
    if (!klass || klass->has_failure || depth > MAX_FIELD_NESTING)
        return;
    if (native)
        collect_native(klass, fields, base, unicode, depth);
    else
        collect_managed(klass, fields, base, depth);
}

// The class of the first `nquads` eightbytes of a native struct of struct_size (≤ 16) bytes.
// An eightbyte's data size is the furthest end of its fields, within the struct: with
// overlapping or unordered fields the last one listed may end sooner, and a repeated tail
// element may run past the struct.
void classify_native(GArray *fields, uint32_t struct_size, int nquads, ArgClass args[2], int quadsize[2])
{
    // An int at 0, a float at 4 and a double at 8 give INTEGER with 8 bytes, then SSE with 8
    // bytes.
    for (int q = 0; q < nquads; q++) {
        ArgClass cls = ARG_CLASS_NO_CLASS;
        for (uint32_t i = 0; i < fields->len; i++) {
            const FlatField &f = g_array_index(fields, FlatField, i);
            bool in_quad = q == 0 ? f.offset < 8 : f.offset >= 8;
            if (!in_quad)
                continue;
            // Cuts an entry off at the struct's end: in a 10-byte struct an entry at 8 of size 4
            // ends at 10, so the second eightbyte holds 2 bytes.
            uint32_t end = f.offset + f.size < struct_size ? f.offset + f.size : struct_size;
            if ((int)end - 8 * q > quadsize[q])
                quadsize[q] = (int)end - 8 * q;
            cls = merge_argument_class_from_type(f.type, cls);
        }
        // A quad with no field (data only in the padding of an over-sized struct) is still
        // passed; its bits are undefined, so any register class carries it.
        args[q] = cls == ARG_CLASS_NO_CLASS ? ARG_CLASS_INTEGER : cls;
    }
    if (args[0] == ARG_CLASS_MEMORY || args[1] == ARG_CLASS_MEMORY)
        args[0] = args[1] = ARG_CLASS_MEMORY;
}

// True for an 8-byte field at offset 4, which covers 4 to 12. Offset 8 is the one eightbyte
// boundary inside a struct of at most 16 bytes.
bool straddles_eightbyte(GArray *fields)
{
    for (uint32_t i = 0; i < fields->len; i++) {
        const FlatField &f = g_array_index(fields, FlatField, i);
        if (f.offset < 8 && f.offset + f.size > 8)
            return true;
    }
    return false;
}

// For a return, the buffer's address is what gets passed, and place_vret_and_this finds a place
// for it later. The stack bytes counted here then go into place_return's own PlaceState and are
// dropped with it.
void place_in_memory(PlaceState &st, ArgInfo *ainfo, uint32_t size, bool is_return)
{
    ainfo->offset = (int32_t)st.stack_size;
    st.stack_size += align8(size);
    if (is_return) {
        ainfo->storage = ArgValuetypeAddrInIReg;
    } else {
        ainfo->storage = ArgOnStack;
        ainfo->arg_size = (int32_t)align8(size);
    }
}

// Assigns registers to the eightbytes; false (counters untouched) when any must go to memory.
bool assign_eightbytes(PlaceState &st, ArgInfo *ainfo, ArgClass args[2], int nquads, bool is_return)
{
    // With one integer register left and two INTEGER eightbytes, the first takes it and the second
    // finds none; restoring the counters leaves that register for a later argument.
    PlaceState saved = st;
    for (int q = 0; q < nquads; q++) {
        if (args[q] == ARG_CLASS_INTEGER) {
            // System V returns integers in rax and rdx, hence the limit of two.
            if (st.gr >= AMD64_PARAM_REGS || (is_return && st.gr >= 2)) {
                args[q] = ARG_CLASS_MEMORY;
            } else {
                ainfo->pair_storage[q] = ArgInIReg;
                ainfo->pair_regs[q] = is_return ? return_regs[st.gr] : param_regs[st.gr];
                st.gr++;
            }
        } else if (args[q] == ARG_CLASS_SSE) {
            if (st.fr >= AMD64_FLOAT_PARAM_REGS) {
                args[q] = ARG_CLASS_MEMORY;
            } else {
                // Reads pair_size, so place_eightbytes has to fill it before calling.
                ainfo->pair_storage[q] = ainfo->pair_size[q] <= 4 ? ArgInFloatReg : ArgInDoubleReg;
                ainfo->pair_regs[q] = (uint8_t)st.fr;
                st.fr++;
            }
        }
    }
    if (args[0] == ARG_CLASS_MEMORY || args[1] == ARG_CLASS_MEMORY) {
        st.gr = saved.gr;
        st.fr = saved.fr;
        return false;
    }
    return true;
}

// nregs is not written here: it stays 0 from the zeroed CallInfo, and nregs 0 is how the call
// context code recognises a struct without data. place_eightbytes starts from this state and then
// sets nregs.
void set_empty(ArgInfo *ainfo)
{
    ainfo->storage = ArgValuetypeInReg;
    ainfo->pair_storage[0] = ainfo->pair_storage[1] = ArgNone;
}

// Managed structs: one or two INTEGER eightbytes, the second counted as a full eightbyte.
void classify_managed(uint32_t struct_size, int nquads, ArgClass args[2], int quadsize[2])
{
    int n = (int)struct_size;
    // A 12-byte struct gives 8 and 8; a 4-byte one gives 4 and 0.
    quadsize[0] = n < 8 ? n : 8;
    quadsize[1] = n >= 8 ? (n - 8 > 8 ? n - 8 : 8) : 0;
    args[0] = ARG_CLASS_INTEGER;
    args[1] = nquads == 2 ? ARG_CLASS_INTEGER : ARG_CLASS_NO_CLASS;
}

// Registers for the eightbytes, or the stack when any of them finds none (never split).
void place_eightbytes(PlaceState &st, ArgInfo *ainfo, ArgClass args[2], const int quadsize[2], int nquads,
                      bool is_return, uint32_t memory_size)
{
    set_empty(ainfo);
    ainfo->pair_size[0] = round_quad(quadsize[0], false);
    ainfo->pair_size[1] = round_quad(quadsize[1], true);
    ainfo->nregs = nquads;
    if (!assign_eightbytes(st, ainfo, args, nquads, is_return))
        place_in_memory(st, ainfo, memory_size, is_return);
}

// A struct of `size` stack bytes (≤ 16) that may go in registers.
void place_small_struct(VornMethodSignature *sig, ArgInfo *ainfo, VornClass *klass, uint32_t size, bool is_return,
                        PlaceState &st)
{
    bool native = is_native_layout(sig);
    uint32_t struct_size = native ? vorn_marshal_load_type_info(klass)->native_size
                                  : (uint32_t)vorn_class_value_size(klass, nullptr);
    GArray *fields = vorneg_g_array_new(false, true, sizeof(FlatField));
    collect_field_info_nested(klass, fields, 0, native, klass->unicode);
    int nquads = size <= 8 ? 1 : 2;
    ArgClass args[2] = {ARG_CLASS_NO_CLASS, ARG_CLASS_NO_CLASS};
    int quadsize[2] = {0, 0};
    // The order of these tests matters: a straddling field forces memory for managed and native
    // signatures alike, a managed struct is placed by size even when it has no fields, and only a
    // native struct without fields takes no register at all.
    if (straddles_eightbyte(fields)) {
        place_in_memory(st, ainfo, size, is_return);
    } else if (!sig->pinvoke) {
        classify_managed(struct_size, nquads, args, quadsize);
        place_eightbytes(st, ainfo, args, quadsize, nquads, is_return, (uint32_t)nquads * 8);
    } else if (fields->len == 0) {
        set_empty(ainfo);
    } else {
        classify_native(fields, struct_size, nquads, args, quadsize);
        place_eightbytes(st, ainfo, args, quadsize, nquads, is_return, align8(struct_size));
    }
    vorneg_g_array_free(fields, true);
}

void add_valuetype(VornMethodSignature *sig, ArgInfo *ainfo, VornType *type, bool is_return, PlaceState &st)
{
    VornClass *klass = vorn_class_from_vorn_type(type);
    uint32_t align;
    int32_t ialign;
    uint32_t size = is_native_layout(sig) ? (uint32_t)vorn_type_native_stack_size(type, &align)
                                          : (uint32_t)mini_type_stack_size(type, &ialign);
    bool in_memory;
    // Managed code returns a struct in a register only when its stack size is 8, yet may pass up
    // to 16 bytes in registers, so a 16-byte struct can be passed in two registers but is returned
    // through a buffer. Native signatures have one limit of 16 bytes both ways.
    if (!sig->pinvoke && ((is_return && size == 8) || (!is_return && size <= 16)))
        in_memory = false;
    else
        in_memory = !sig->pinvoke || size == 0 || size > 16;
    // Tested first, since an empty native struct also has in_memory set.
    if (size == 0)
        set_empty(ainfo);
    else if (in_memory || !klass || klass->has_failure)
        place_in_memory(st, ainfo, size, is_return);
    else
        place_small_struct(sig, ainfo, klass, size, is_return, st);
}

// Return value placement.
void place_return(VornMethodSignature *sig, CallInfo *cinfo)
{
    VornType *ret_type = mini_get_underlying_type(sig->ret);
    switch (ret_type->type) {
    case VORN_TYPE_VOID:
        return;
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2:
    case VORN_TYPE_I4: case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8:
    case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR: case VORN_TYPE_OBJECT:
        cinfo->ret.storage = ArgInIReg;
        cinfo->ret.reg = 0;
        return;
    case VORN_TYPE_R4:
    case VORN_TYPE_R8:
        cinfo->ret.storage = ret_type->type == VORN_TYPE_R4 ? ArgInFloatReg : ArgInDoubleReg;
        cinfo->ret.reg = 0;
        return;
    case VORN_TYPE_GENERICINST:
        // A class instance is a reference whatever its arguments (a list over a shared parameter).
        if (!vorn_type_is_struct(ret_type)) {
            cinfo->ret.storage = ArgInIReg;
            cinfo->ret.reg = 0;
            return;
        }
        // The value goes through a caller-supplied buffer, like a struct too large for registers;
        // place_vret_and_this treats both kinds alike.
        if (mini_is_gsharedvt_type(ret_type)) {
            cinfo->ret.storage = ArgGsharedvtVariableInReg;
            return;
        }
        [[fallthrough]];
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_TYPEDBYREF: {
        // Counters of its own, so that result registers do not use up argument registers.
        PlaceState fresh = {0, 0, 0};
        add_valuetype(sig, &cinfo->ret, ret_type, true, fresh);
        if (cinfo->ret.storage == ArgInIReg)
            vorn_assertion_message(__FILE__, __LINE__, "cinfo->ret.storage != ArgInIReg");
        return;
    }
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        if (!mini_is_gsharedvt_type(ret_type))
            vorn_assertion_message(__FILE__, __LINE__, "mini_is_gsharedvt_type (ret_type)");
        cinfo->ret.storage = ArgGsharedvtVariableInReg;
        return;
    default:
        g_error("Can't handle as return value 0x%x", ret_type->type);
    }
}

// Places parameter i in args[hasthis + i], since entry 0 is `this` when there is one. Integers
// narrower than 8 bytes also record their width and sign, though they take a full register or
// slot.
void place_param(VornMethodSignature *sig, CallInfo *cinfo, int i, PlaceState &st)
{
    ArgInfo *ainfo = &cinfo->args[sig->hasthis + i];
    VornType *ptype = mini_get_underlying_type(sig->params[i]);
    switch (ptype->type) {
    case VORN_TYPE_I1:
        ainfo->is_signed = 1;
        [[fallthrough]];
    case VORN_TYPE_U1:
        add_general(st, ainfo);
        ainfo->small_arg_size = 1;
        return;
    case VORN_TYPE_I2:
        ainfo->is_signed = 1;
        [[fallthrough]];
    case VORN_TYPE_U2:
        add_general(st, ainfo);
        ainfo->small_arg_size = 2;
        return;
    case VORN_TYPE_I4:
        ainfo->is_signed = 1;
        [[fallthrough]];
    case VORN_TYPE_U4:
        add_general(st, ainfo);
        ainfo->small_arg_size = 4;
        return;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U:
    case VORN_TYPE_FNPTR: case VORN_TYPE_OBJECT:
        add_general(st, ainfo);
        return;
    case VORN_TYPE_R4:
    case VORN_TYPE_R8:
        add_float(st, ainfo, ptype->type == VORN_TYPE_R8);
        return;
    case VORN_TYPE_GENERICINST:
        if (!vorn_type_is_struct(ptype) && !mini_is_gsharedvt_variable_type(ptype)) {
            add_general(st, ainfo);
            return;
        }
        if (mini_is_gsharedvt_variable_type(ptype)) {
            // add_general picks the register or slot; only the storage kind is then changed, so
            // reg and offset stay valid.
            add_general(st, ainfo);
            ainfo->storage = ainfo->storage == ArgInIReg ? ArgGSharedVtInReg : ArgGSharedVtOnStack;
            return;
        }
        [[fallthrough]];
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_TYPEDBYREF:
        add_valuetype(sig, ainfo, ptype, false, st);
        return;
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        if (!mini_is_gsharedvt_type(ptype))
            vorn_assertion_message(__FILE__, __LINE__, "mini_is_gsharedvt_type (ptype)");
        add_general(st, ainfo);
        ainfo->storage = ainfo->storage == ArgInIReg ? ArgGSharedVtInReg : ArgGSharedVtOnStack;
        return;
    default:
        g_assert_not_reached();
    }
}

bool is_vararg(VornMethodSignature *sig) { return !sig->pinvoke && sig->call_convention == VORN_CALL_VARARG; }

// The hidden return-buffer address and `this`; returns the first parameter to place.
int place_vret_and_this(VornMethodSignature *sig, CallInfo *cinfo, PlaceState &st)
{
    // Saved because add_general overwrites ret.storage with a plain register or stack kind; the
    // buffer kind is put back after the place is chosen.
    uint8_t r = cinfo->ret.storage;
    bool by_buffer = r == ArgValuetypeAddrInIReg || r == ArgGsharedvtVariableInReg;
    int start = 0;
    // Managed calls put a leading reference ahead of the buffer address. For a static method
    // taking (object, int) with a buffer, the object gets the first integer register, the buffer
    // the second and the int the third; start 1 keeps the loop in get_call_info from placing the
    // object again.
    if (by_buffer && !sig->pinvoke &&
        (sig->hasthis || (sig->param_count > 0 && vorn_type_is_reference(mini_get_underlying_type(sig->params[0]))))) {
        if (sig->hasthis) {
            add_general(st, &cinfo->args[0]);
        } else {
            add_general(st, &cinfo->args[sig->hasthis + 0]);
            start = 1;
        }
        add_general(st, &cinfo->ret);
        cinfo->ret.storage = r;
        cinfo->vret_arg_index = 1;
        return start;
    }
    if (sig->hasthis)
        add_general(st, &cinfo->args[0]);
    if (by_buffer) {
        add_general(st, &cinfo->ret);
        cinfo->ret.storage = r;
    }
    return start;
}

} // namespace

// Folds one more field into the class of its eightbyte by the System V merge rules: start from
// NO_CLASS and feed the result back in for the next field. Memory beats everything, then INTEGER
// beats SSE, so an int and a float sharing an eightbyte travel in an integer register.
ArgClass merge_argument_class_from_type(VornType *type, ArgClass class1)
{
    VornType *ptype = mini_get_underlying_type(type);
    ArgClass class2;
    // The reduced type is object for every reference and never boolean or char.
    if (ptype->type == VORN_TYPE_GENERICINST)
        class2 = vorn_type_is_struct(ptype) ? ARG_CLASS_MEMORY : ARG_CLASS_INTEGER;
    else if (vorn_element_is_word(ptype->type))
        class2 = ARG_CLASS_INTEGER;
    else if (vorn_element_is_float(ptype->type))
        class2 = ARG_CLASS_SSE;
    else
        // Nested structs are flattened, so no other kind is expected; memory carries anything.
        class2 = ARG_CLASS_MEMORY;
    if (class1 == class2)
        return class1;
    if (class1 == ARG_CLASS_NO_CLASS)
        return class2;
    if (class2 == ARG_CLASS_NO_CLASS)
        return class1;
    if (class1 == ARG_CLASS_MEMORY || class2 == ARG_CLASS_MEMORY)
        return ARG_CLASS_MEMORY;
    if (class1 == ARG_CLASS_INTEGER || class2 == ARG_CLASS_INTEGER)
        return ARG_CLASS_INTEGER;
    return ARG_CLASS_SSE;
}

void collect_field_info_nested(VornClass *klass, GArray *fields, int base, bool native, bool unicode)
{
    collect_nested(klass, fields, base, native, unicode, 0);
}

// Builds the full placement of a signature: the result kind first, then `this` and the buffer
// address, then the parameters in order, all advancing one PlaceState. With a null pool the result
// is heap memory that the caller frees with vorneg_g_free; otherwise it lives as long as the pool.
CallInfo *get_call_info(VornMemPool *mp, VornMethodSignature *sig)
{
    int nargs = sig->param_count + sig->hasthis;
    uint32_t bytes = (uint32_t)(offsetof(CallInfo, args) + sizeof(ArgInfo) * (size_t)(nargs + 1));
    // Zeroed memory matters: flags, nregs and the cookie are written only where they apply.
    CallInfo *cinfo = static_cast<CallInfo *>(mp ? vorn_mempool_alloc0(mp, bytes) : vorneg_malloc0(bytes));
    cinfo->nargs = nargs;
    cinfo->gsharedvt = mini_is_gsharedvt_variable_signature(sig);
    PlaceState st = {0, 0, 0};

    // place_vret_and_this reads ret.storage, so this comes first.
    place_return(sig, cinfo);
    int start = place_vret_and_this(sig, cinfo, st);
    // The cookie goes in at one of three points: here with no arguments at all, before the
    // parameter at sentinelpos, or after the last one when no variable arguments follow. With
    // three int parameters and sentinelpos 1, parameter 0 uses a register and parameters 1 and 2
    // go on the stack.
    if (is_vararg(sig) && nargs == 0)
        add_sig_cookie(st, cinfo);
    for (int i = start; i < sig->param_count; i++) {
        if (is_vararg(sig) && i == sig->sentinelpos)
            add_sig_cookie(st, cinfo);
        place_param(sig, cinfo, i, st);
    }
    if (is_vararg(sig) && nargs > 0 && sig->param_count == sig->sentinelpos)
        add_sig_cookie(st, cinfo);

    cinfo->stack_usage = st.stack_size;
    cinfo->int_reg_usage = st.gr;
    cinfo->float_reg_usage = st.fr;
    return cinfo;
}

// arg_info needs param_count + 1 entries, with parameter k in entry k + 1 and entry 0 for `this`.
// Offsets come from the position, not from the placement: with `this`, parameters 0 and 1 get 8
// and 16, without it 0 and 8. Only the returned stack size is taken from get_call_info.
int vorn_arch_get_argument_info(VornMethodSignature *csig, int param_count, VornJitArgumentInfo *arg_info)
{
    CallInfo *cinfo = get_call_info(nullptr, csig);
    uint32_t stack_usage = cinfo->stack_usage;
    if (csig->hasthis)
        arg_info[0].offset = 0;
    for (int k = 0; k < param_count; k++) {
        arg_info[k + 1].offset = (uint16_t)((k + (csig->hasthis ? 1 : 0)) * 8);
        arg_info[k + 1].size = 0;
    }
    vorneg_g_free(cinfo);
    return (int)stack_usage;
}

// A tail call reuses the caller's incoming argument area, so the callee may need no more stack
// than the caller was given, and both must return in the same kind of place. The checks stop at
// the first that fails.
bool vorn_arch_tailcall_supported(VornCfg *, VornMethodSignature *caller_sig, VornMethodSignature *callee_sig, bool)
{
    CallInfo *caller_info = get_call_info(nullptr, caller_sig);
    CallInfo *callee_info = get_call_info(nullptr, callee_sig);
    bool res = vorn_is_supported_tailcall_helper(callee_info->stack_usage <= caller_info->stack_usage,
                                                 "callee_info->stack_usage <= caller_info->stack_usage") &&
               vorn_is_supported_tailcall_helper(callee_info->ret.storage == caller_info->ret.storage,
                                                 "callee_info->ret.storage == caller_info->ret.storage") &&
               vorn_is_supported_tailcall_helper(callee_info->stack_usage < (1u << 30),
                                                 "callee_info->stack_usage < (1 << 30)") &&
               vorn_is_supported_tailcall_helper(caller_info->stack_usage < (1u << 30),
                                                 "caller_info->stack_usage < (1 << 30)");
    // An argument passed by address may point into the frame that the tail call gives up, so it
    // rules the call out.
    for (int i = 0; res && i < callee_sig->param_count; i++) {
        const ArgInfo &a = callee_info->args[callee_sig->hasthis + i];
        res = vorn_is_supported_tailcall_helper(a.storage != ArgValuetypeAddrInIReg,
                                                "ainfo [i].storage != ArgValuetypeAddrInIReg") &&
              vorn_is_supported_tailcall_helper(a.storage != ArgValuetypeAddrOnStack,
                                                "ainfo [i].storage != ArgValuetypeAddrOnStack");
    }
    vorneg_g_free(caller_info);
    vorneg_g_free(callee_info);
    return res;
}

// With a null mem_manager the caller owns a heap block and releases it through
// vorn_arch_free_interp_native_call_info; otherwise the result is a copy that belongs to the
// memory manager and must not be passed there.
CallInfo *vorn_arch_get_interp_native_call_info(VornMemManager *mem_manager, VornMethodSignature *sig)
{
    CallInfo *info = get_call_info(nullptr, sig);
    if (!mem_manager)
        return info;
    // Must match the byte count that get_call_info allocates, because the whole block is copied.
    size_t bytes = offsetof(CallInfo, args) + sizeof(ArgInfo) * (size_t)(info->nargs + 1);
    CallInfo *copy = static_cast<CallInfo *>(vorn_mem_manager_alloc0(mem_manager, (uint32_t)bytes));
    std::memcpy(copy, info, bytes);
    vorneg_g_free(info);
    return copy;
}

void vorn_arch_free_interp_native_call_info(CallInfo *info) { vorneg_g_free(info); }
