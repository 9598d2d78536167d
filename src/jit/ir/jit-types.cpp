// Type-driven choices of the IR: load, store and move opcodes for a type, and the evaluation-stack
// kind a type denotes (and back). Every type is first reduced with mini_get_underlying_type, so
// by-reference types act as native int, enums as their base type and Boolean/Char as U1/U2.
#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/types/inflate.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/class-members-query.h"

// Maps metadata types to what the IR needs: opcodes to load, store or move a value, and its kind
// on the evaluation stack. The three opcode choosers share one pattern: reduce the type, switch on
// its kind, and ask about SIMD before falling back to a plain value-type opcode.
// mini_type_to_stack_type gives the stack kind, mini_type_to_eval_stack_type records it with the
// class on an instruction, and type_from_stack_type goes back from such an instruction to a type.
// The last two functions turn the IL indirect load and store opcodes into classes. The cfg is only
// read, and a kind nobody handles stops the compile with an error.
static VornClass *type_class(VornType *type)
{
    return vorn_class_from_vorn_type_internal(type);
}

// All tests must hold: the SIMD option is on, the class is marked simd_type, and its value takes
// exactly 16 bytes. A marked class of 8 bytes is therefore handled as an ordinary struct. A null
// class gives false, so callers need not test for it.
bool mini_class_is_simd(uint32_t opt, VornClass *klass)
{
    if (!(opt & VORN_OPT_SIMD) || !klass || !klass->simd_type)
        return false;
    // Needed as an out argument of the size query; the alignment itself plays no part in the
    // answer.
    uint32_t align = 0;
    return vorn_class_value_size(klass, &align) == 16;
}

// Once reduced, a type variable is one that shared code treats as a value type of a layout known
// at run time only: it needs shared code, and it must stand for a value type.
static void assert_value_type_var(VornCfg *cfg, VornType *type)
{
    // A type variable outside shared code would mean that the method was not inflated before it
    // got here.
    g_assert(cfg->gshared);
    g_assertf(mini_type_var_is_vt(type), "%s", "mini_type_var_is_vt (type)");
}

// Loads narrower than a register keep signed and unsigned apart, because the value is sign- or
// zero-extended as it is read. I8 and U8 fill the register, so one opcode serves both.
int vorn_type_to_load_membase(VornCfg *cfg, VornType *type)
{
    type = mini_get_underlying_type(type);
    switch (type->type) {
    case VORN_TYPE_I1: return OP_LOADI1_MEMBASE;
    case VORN_TYPE_U1: return OP_LOADU1_MEMBASE;
    case VORN_TYPE_I2: return OP_LOADI2_MEMBASE;
    case VORN_TYPE_U2: return OP_LOADU2_MEMBASE;
    case VORN_TYPE_I4: return OP_LOADI4_MEMBASE;
    case VORN_TYPE_U4: return OP_LOADU4_MEMBASE;
    case VORN_TYPE_I8: case VORN_TYPE_U8: return OP_LOADI8_MEMBASE;
    case VORN_TYPE_R4: return OP_LOADR4_MEMBASE;
    case VORN_TYPE_R8: return OP_LOADR8_MEMBASE;
    case VORN_TYPE_VALUETYPE:
        return mini_class_is_simd(cfg->opt, type_class(type)) ? OP_LOADX_MEMBASE : OP_LOADV_MEMBASE;
    case VORN_TYPE_TYPEDBYREF: return OP_LOADV_MEMBASE;
    case VORN_TYPE_GENERICINST:
        // SIMD has to be asked first, since a generic SIMD type is also a struct and would
        // otherwise load as OP_LOADV_MEMBASE. An instance that is not a struct is a reference and
        // loads as a pointer.
        if (mini_class_is_simd(cfg->opt, type_class(type)))
            return OP_LOADX_MEMBASE;
        return vorn_type_is_struct(type) ? OP_LOADV_MEMBASE : OP_LOAD_MEMBASE;
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        assert_value_type_var(cfg, type);
        return OP_LOADV_MEMBASE;
    case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR: case VORN_TYPE_OBJECT:
    case VORN_TYPE_CLASS: case VORN_TYPE_STRING: case VORN_TYPE_SZARRAY: case VORN_TYPE_ARRAY:
        return OP_LOAD_MEMBASE;
    default:
        g_error("unknown type 0x%02x in type_to_load_membase", type->type);
    }
}

// Signed and unsigned kinds share a store opcode here, as a store writes the low bits and extends
// nothing. Otherwise the cases mirror vorn_type_to_load_membase, and a kind added to one normally
// needs its partner in the other, so that a value is read back the way it was written.
int vorn_type_to_store_membase(VornCfg *cfg, VornType *type)
{
    type = mini_get_underlying_type(type);
    switch (type->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: return OP_STOREI1_MEMBASE_REG;
    case VORN_TYPE_I2: case VORN_TYPE_U2: return OP_STOREI2_MEMBASE_REG;
    case VORN_TYPE_I4: case VORN_TYPE_U4: return OP_STOREI4_MEMBASE_REG;
    case VORN_TYPE_I8: case VORN_TYPE_U8: return OP_STOREI8_MEMBASE_REG;
    case VORN_TYPE_R4: return OP_STORER4_MEMBASE_REG;
    case VORN_TYPE_R8: return OP_STORER8_MEMBASE_REG;
    case VORN_TYPE_VALUETYPE:
        return mini_class_is_simd(cfg->opt, type_class(type)) ? OP_STOREX_MEMBASE : OP_STOREV_MEMBASE;
    case VORN_TYPE_GENERICINST:
        if (mini_class_is_simd(cfg->opt, type_class(type)))
            return OP_STOREX_MEMBASE;
        return vorn_type_is_struct(type) ? OP_STOREV_MEMBASE : OP_STORE_MEMBASE_REG;
    case VORN_TYPE_TYPEDBYREF: return OP_STOREV_MEMBASE;
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        assert_value_type_var(cfg, type);
        return OP_STOREV_MEMBASE;
    case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR: case VORN_TYPE_OBJECT:
    case VORN_TYPE_CLASS: case VORN_TYPE_STRING: case VORN_TYPE_SZARRAY: case VORN_TYPE_ARRAY:
        return OP_STORE_MEMBASE_REG;
    default:
        g_error("unknown type 0x%02x in type_to_store_membase", type->type);
    }
}

// Chooses in two steps: the element-type table settles scalars and references, and what remains is
// decided by kind. The second switch is reached only for kinds whose table entry is none of the
// five listed in the first.
int vorn_type_to_regmove(VornCfg *cfg, VornType *type)
{
    // A by-reference type is an address whatever it points at, so it moves as an integer register,
    // with no need to reduce it.
    if (type->byref)
        return OP_MOVE;
    type = mini_get_underlying_type(type);
    switch (vorn_element_type_facts(type->type).stack) {
    case VornElementStack::Int32: case VornElementStack::Int64: case VornElementStack::NativeInt:
    case VornElementStack::Object:
        return OP_MOVE;
    // When float32_kept is set, an R4 stays in single precision and needs its own move; otherwise
    // it is moved like a double.
    case VornElementStack::Float32: return cfg->float32_kept ? OP_RMOVE : OP_FMOVE;
    case VornElementStack::Float64: return OP_FMOVE;
    default: break;
    }
    switch (type->type) {
    case VORN_TYPE_VALUETYPE:
        return mini_class_is_simd(cfg->opt, type_class(type)) ? OP_XMOVE : OP_VMOVE;
    case VORN_TYPE_TYPEDBYREF: return OP_VMOVE;
    case VORN_TYPE_GENERICINST:
        if (mini_class_is_simd(cfg->opt, type_class(type)))
            return OP_XMOVE;
        return vorn_type_is_struct(type) ? OP_VMOVE : OP_MOVE;
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        assert_value_type_var(cfg, type);
        return OP_VMOVE;
    default:
        g_error("unknown type 0x%02x in type_to_regstore", type->type);
    }
}

// Void and generic instances are dealt with before the table: void has no stack value, and for an
// instance the kind alone does not tell a struct from a reference.
VornStackType mini_type_to_stack_type(VornCfg *cfg, VornType *type)
{
    type = mini_get_underlying_type(type);
    switch (type->type) {
    case VORN_TYPE_VOID: return EVAL_STACK_INVALID;
    case VORN_TYPE_GENERICINST:
        return vorn_type_is_struct(type) ? EVAL_STACK_VALUETYPE : EVAL_STACK_OBJECT;
    default: break;
    }
    switch (vorn_element_type_facts(type->type).stack) {
    case VornElementStack::Int32: return EVAL_STACK_INT32;
    case VornElementStack::Int64: return EVAL_STACK_INT64;
    case VornElementStack::NativeInt: return EVAL_STACK_NATIVE_INT;
    // The compile decides which stack kind R4 values have, so the answer comes from the cfg and
    // not from the type.
    case VornElementStack::Float32: return static_cast<VornStackType>(cfg->r4_stack_type);
    case VornElementStack::Float64: return EVAL_STACK_FLOAT64;
    case VornElementStack::Object: return EVAL_STACK_OBJECT;
    case VornElementStack::ValueType: return EVAL_STACK_VALUETYPE;
    default:
        // Table entries such as None and ManagedPointer end here, so a caller must not pass a kind
        // that has them.
        g_assert_not_reached();
    }
}

// Whether values of the stack kind are numbers, native ints or references.
static bool is_scalar_stack(VornElementStack stack)
{
    // Works by exclusion: a new member of VornElementStack counts as scalar until it is named
    // here.
    return stack != VornElementStack::None && stack != VornElementStack::ManagedPointer &&
           stack != VornElementStack::ValueType;
}

// The kinds other than numbers, native ints and references that have a stack form.
static bool has_stack_form(uint8_t kind)
{
    return kind == VORN_TYPE_VOID || kind == VORN_TYPE_VALUETYPE || kind == VORN_TYPE_GENERICINST ||
           kind == VORN_TYPE_TYPEDBYREF || kind == VORN_TYPE_VAR || kind == VORN_TYPE_MVAR;
}

// Sets both klass and type of inst. For an enum based on I4, klass is the enum's own class while
// type becomes EVAL_STACK_INT32, so later steps can still tell which enum it was.
void mini_type_to_eval_stack_type(VornCfg *cfg, VornType *type, VornInst *inst)
{
    VornType *reduced = mini_get_underlying_type(type);
    // A kind without a stack form is reported before its class is looked up: there is none.
    if (!is_scalar_stack(vorn_element_type_facts(reduced->type).stack) && !has_stack_form(reduced->type))
        g_error("unknown type 0x%02x in eval stack type", reduced->type);
    // The unreduced type is used to keep the exact class. A by-reference type is the exception: it
    // takes the class of its reduced form, native int, rather than that of the type it points at.
    inst->klass = type_class(type->byref ? reduced : type);
    switch (reduced->type) {
    case VORN_TYPE_VOID: case VORN_TYPE_VALUETYPE: case VORN_TYPE_GENERICINST:
        // For void this stores EVAL_STACK_INVALID, which marks that there is no value to use.
        inst->type = mini_type_to_stack_type(cfg, reduced);
        return;
    case VORN_TYPE_TYPEDBYREF:
        // Replaces the class found above with the well-known one for typed references.
        inst->klass = vorn_defaults.typed_reference_class;
        inst->type = EVAL_STACK_VALUETYPE;
        return;
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        // Only a parameter shared over value types stays a type variable once reduced: a value of
        // a layout known at run time only.
        g_assert(cfg->gshared);
        // Stricter than assert_value_type_var, which the opcode choosers use: gshared alone is not
        // enough here.
        g_assert(cfg->gsharedvt);
        inst->type = EVAL_STACK_VALUETYPE;
        return;
    default:
        inst->type = mini_type_to_stack_type(cfg, reduced);
        return;
    }
}

// The way back is coarser than the way in. A value loaded as a byte has the kind EVAL_STACK_INT32
// and comes back as int32, and any reference comes back as object, whatever klass says. Only
// managed pointers and value types consult klass.
VornType *type_from_stack_type(VornInst *ins)
{
    switch (ins->type) {
    case EVAL_STACK_INT32: return m_class_get_byval_arg(vorn_defaults.int32_class);
    case EVAL_STACK_INT64: return m_class_get_byval_arg(vorn_defaults.int64_class);
    case EVAL_STACK_NATIVE_INT: return m_class_get_byval_arg(vorn_defaults.int_class);
    case EVAL_STACK_FLOAT64: return m_class_get_byval_arg(vorn_defaults.double_class);
    case EVAL_STACK_FLOAT32: return m_class_get_byval_arg(vorn_defaults.single_class);
    case EVAL_STACK_OBJECT: return m_class_get_byval_arg(vorn_defaults.object_class);
    // A wrapper's vorn_objaddr of a value whose class the importer does not know yields a managed
    // pointer without a target class: it is still a byref, spilled as one to an object.
    case EVAL_STACK_MANAGED_PTR: return m_class_get_this_arg(ins->klass ? ins->klass : vorn_defaults.object_class);
    case EVAL_STACK_VALUETYPE: return m_class_get_byval_arg(ins->klass);
    default:
        g_error("stack type %d to vorntype not handled\n", ins->type);
    }
}

// The table follows the numbering of the ldind opcodes, so the distance from VORN_CEE_LDIND_I1 is
// the index: distance 4 gives int32_class and distance 7 int_class. It is built on each call and
// so reads vorn_defaults as it is at that moment.
VornClass *ldind_to_type(int op)
{
    VornClass *const classes[] = {
        vorn_defaults.sbyte_class, vorn_defaults.byte_class, vorn_defaults.int16_class, vorn_defaults.uint16_class,
        vorn_defaults.int32_class, vorn_defaults.uint32_class, vorn_defaults.int64_class, vorn_defaults.int_class,
        vorn_defaults.single_class, vorn_defaults.double_class, vorn_defaults.object_class,
    };
    // Ties the opcode range to the 11 entries. It checks the distance only, so the order of the
    // entries has to be kept by hand.
    static_assert(VORN_CEE_LDIND_REF - VORN_CEE_LDIND_I1 == 10);
    if (op < VORN_CEE_LDIND_I1 || op > VORN_CEE_LDIND_REF)
        g_error("Unknown ldind type %d", op);
    return classes[op - VORN_CEE_LDIND_I1];
}

// A switch rather than a table, because CIL numbers stind.i apart from the other stores. There are
// no unsigned stores, so a byte or a char being written shows up as the signed class of the same
// width.
VornClass *stind_to_type(int op)
{
    switch (op) {
    case VORN_CEE_STIND_REF: return vorn_defaults.object_class;
    case VORN_CEE_STIND_I1: return vorn_defaults.sbyte_class;
    case VORN_CEE_STIND_I2: return vorn_defaults.int16_class;
    case VORN_CEE_STIND_I4: return vorn_defaults.int32_class;
    case VORN_CEE_STIND_I8: return vorn_defaults.int64_class;
    case VORN_CEE_STIND_R4: return vorn_defaults.single_class;
    case VORN_CEE_STIND_R8: return vorn_defaults.double_class;
    case VORN_CEE_STIND_I: return vorn_defaults.int_class;
    default:
        g_error("Unknown stind type %d", op);
    }
}
