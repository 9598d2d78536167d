// Mint types, value sizes, the compiled-code test and the code printer (see interp-types.h).
#include "interp/core/interp-types.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-runtime.h"
#include "engine/runtime/debug-options.h"
#include "interp/core/interp-options.h"
#include "interp/core/interp-records.h"
#include "interp/opcodes/mintops.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/types/vtable.h"

namespace {

// Enums continue with their underlying type and generic instances with their definition; a
// malformed image can make either chain loop, so the walk is bounded.
constexpr int MAX_TYPE_CHAIN = 16;

// Byref is tested before the element type, so a reference to an I1 gives MINT_TYPE_I8, not
// MINT_TYPE_I1. The first call passes depth 0 and each hop adds one: depths 0 to 16 are examined,
// and a chain that reaches 17 ends as MINT_TYPE_NONE.
int mint_type_of_element(VornType *type, int depth)
{
    if (!type || depth > MAX_TYPE_CHAIN)
        return MINT_TYPE_NONE;
    if (type->byref)
        return MINT_TYPE_I8;
    switch (type->type) {
    case VORN_TYPE_I1: return MINT_TYPE_I1;
    case VORN_TYPE_U1: case VORN_TYPE_BOOLEAN: return MINT_TYPE_U1;
    case VORN_TYPE_I2: return MINT_TYPE_I2;
    case VORN_TYPE_U2: case VORN_TYPE_CHAR: return MINT_TYPE_U2;
    // Signedness survives only in the 8- and 16-bit types; from 32 bits up the signed and unsigned
    // forms share one mint type.
    case VORN_TYPE_I4: case VORN_TYPE_U4: return MINT_TYPE_I4;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_PTR: case VORN_TYPE_FNPTR:
        return MINT_TYPE_I8;
    case VORN_TYPE_R4: return MINT_TYPE_R4;
    case VORN_TYPE_R8: return MINT_TYPE_R8;
    case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_OBJECT: case VORN_TYPE_SZARRAY: case VORN_TYPE_ARRAY:
        return MINT_TYPE_O;
    case VORN_TYPE_VALUETYPE:
        // An enum over U1 recurses once and comes back as MINT_TYPE_U1, while a plain struct, or a
        // type with no class set, stays MINT_TYPE_VT.
        if (type->data.klass && m_class_is_enumtype(type->data.klass))
            return mint_type_of_element(vorn_class_enum_basetype_internal(type->data.klass), depth + 1);
        return MINT_TYPE_VT;
    case VORN_TYPE_TYPEDBYREF: return MINT_TYPE_VT;
    case VORN_TYPE_GENERICINST:
        if (!type->data.generic_class || !type->data.generic_class->container_class)
            return MINT_TYPE_NONE;
        // The definition's own type decides: an instance of a generic class ends as MINT_TYPE_O,
        // one of a generic struct as MINT_TYPE_VT.
        return mint_type_of_element(m_class_get_byval_arg(type->data.generic_class->container_class), depth + 1);
    case VORN_TYPE_VOID: return MINT_TYPE_VOID;
    default:
        return MINT_TYPE_NONE;
    }
}

bool is_simd_class(VornType *type)
{
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    return klass && klass->simd_type;
}

// Precompiled code of a method that is not synchronized (the precompiled modules of this engine
// carry no per-method flags, so found code is always callable).
bool precompiled_code_exists(VornMethod *method)
{
    if (method->iflags & METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED)
        return false;
    // The error stays local and is cleaned up on each path that used it: a class whose vtable
    // cannot be made just counts as having no precompiled code.
    VornError error;
    error_init(&error);
    if (!vorn_class_vtable_checked(method->klass, &error)) {
        vorn_error_cleanup(&error);
        return false;
    }
    void *code = vorn_aot_get_method(method, &error);
    // The outcome is read before the cleanup, which ends the use of the error.
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return code && ok;
}

} // namespace

int vorn_mint_type(VornType *type)
{
    int mt = mint_type_of_element(type, 0);
    // A null type yields MINT_TYPE_NONE silently. The warning shows the outer type's element, even
    // when the walk stopped further down an enum or generic chain.
    if (mt == MINT_TYPE_NONE && type)
        g_warning("got type 0x%02x", type->type);
    return mt;
}

int vorn_interp_type_size(VornType *type, int mt, int *align)
{
    // Only value types have a size of their own, passed on as vorn_type_size gives it and not
    // rounded up to slots here. Any other value fills one whole slot, so even a MINT_TYPE_U1 takes
    // 8 bytes.
    if (mt == MINT_TYPE_VT) {
        // The type's natural alignment is dropped, because frames know only slot alignment and the
        // wider SIMD one.
        int32_t ignored = 0;
        int32_t size = vorn_type_size(type, &ignored);
        *align = is_simd_class(type) ? MINT_STACK_ALIGNMENT : MINT_STACK_SLOT_SIZE;
        return size;
    }
    *align = MINT_STACK_SLOT_SIZE;
    return MINT_STACK_SLOT_SIZE;
}

// The general test comes first and can only refuse. After it, ahead-of-time-only mode asks for
// existing precompiled code, and otherwise the method's class must be listed in
// vorn_interp_jit_classes; with an empty list the answer is false.
bool vorn_interp_jit_call_supported(VornMethod *method, VornMethodSignature *sig)
{
    if (!interp_jit_call_can_be_supported(method, sig, vorn_llvm_only))
        return false;
    if (vorn_aot_only)
        return precompiled_code_exists(method);
    const char *name = method->klass->name;
    // Only klass->name is compared, so a listed name matches each class that carries it.
    for (GSList *l = vorn_interp_jit_classes; l; l = l->next)
        if (strcmp(name, static_cast<const char *>(l->data)) == 0)
            return true;
    return false;
}

// Each instruction is read as opcode, optional destination, sources, then data. With one
// destination and two sources, p moves from unit 1 to unit 4, where the data starts. Printed
// offsets count 16-bit units, not bytes.
void dump_interp_code(const uint16_t *start, const uint16_t *end, void **data_items)
{
    for (const uint16_t *ip = start; ip < end; ip = vorn_interp_dis_mintop_len(ip)) {
        int opcode = *ip;
        GString *line = vorneg_g_string_new("");
        vorneg_g_string_append_printf(line, "IR_%04x: %-14s", static_cast<int>(ip - start), vorn_interp_opname(opcode));
        const uint16_t *p = ip + 1;
        if (vorn_interp_op_dregs[opcode])
            vorneg_g_string_append_printf(line, " [%d <-", *p++);
        else
            vorneg_g_string_append(line, " [nil <-");
        int sregs = vorn_interp_op_sregs[opcode];
        for (int i = 0; i < sregs; ++i)
            vorneg_g_string_append_printf(line, " %d", *p++);
        vorneg_g_string_append(line, sregs ? "]," : " nil],");
        // The returned text belongs to this loop, which frees it after printing.
        char *data = dump_interp_ins_data(nullptr, static_cast<int32_t>(ip - start), p, opcode, data_items);
        vorneg_g_print("%s%s\n", line->str, data);
        vorneg_g_free(data);
        vorneg_g_string_free(line, true);
    }
}
