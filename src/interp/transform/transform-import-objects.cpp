// Import of the IL opcodes that touch objects and types: value copies through pointers, strings
// and tokens, fields, boxing and unboxing, type tests, typed references and arrays. Tokens are
// untrusted: a class, field or method that does not resolve ends the import with its error, and
// stack kinds these opcodes have no form for mark the body invalid. A value stored through a
// typed store is first widened to the width the store writes (an I4 into a 64-bit slot, an R4
// into a double and back), so no stale half of a 32-bit slot reaches memory.
#include <cstring>

#include "eglib/glib.h"
#include "engine/compile/jit-compile-services.h"
#include "interp/transform/transform.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-signature.h"
#include "metadata/errors/exception-errors.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"

namespace {

// The top byte of a metadata token is its table: 0x1B000003 is row 3 of this one.
constexpr uint32_t TYPESPEC_TABLE = 0x1B;

int value_size(VornClass *klass)
{
    uint32_t align = 0;
    return vorn_class_value_size(klass, &align);
}

uint32_t token_operand(InterpTransformState *td) { return static_cast<uint32_t>(interp_read32(interp_il_operand(td))); }

// Adds an instruction with its registers filled in, -1 meaning none, and returns it so that
// callers can set its data operands. Sources are popped first and dreg is read from the slot
// pushed afterwards.
InterpInstr *emit(InterpTransformState *td, int opcode, int dreg, int s1 = -1, int s2 = -1)
{
    InterpInstr *ins = interp_add_ins(td, opcode);
    ins->dreg = dreg;
    interp_ins_set_sregs2(ins, s1, s2);
    return ins;
}

VornGenericContext *context(InterpTransformState *td) { return td->generic_context; }

// Tokens belong to the method whose IL is being read, so during inlining they resolve against
// import_method rather than td->method.
VornMethod *importing(InterpTransformState *td) { return td->import_method ? td->import_method : td->method; }

// A resolved class, or null with the error record naming why.
VornClass *checked_class(InterpTransformState *td, VornClass *klass, uint32_t token)
{
    // A class that carries a load failure is treated as unresolved. Otherwise an error is composed
    // only if the lookup left none, so a more precise one is kept. Callers need to test only for
    // null.
    if (klass && vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(td->error, klass);
        return nullptr;
    }
    if (!klass && is_ok(td->error))
        vorn_error_set_generic_error(td->error, "System", "TypeLoadException",
                                     "Could not resolve the type of token 0x%08x", token);
    return klass;
}

// Outside wrappers the lookup's own error is the one reported: a token of an emitted module that
// names no type is invalid code, not a type that failed to load.
VornClass *class_of_token(InterpTransformState *td, uint32_t token)
{
    VornMethod *method = importing(td);
    // A wrapper's tokens do not come from the image's metadata, so mini_get_class handles them.
    // For an ordinary method the class is initialised here before its failure state is read.
    if (method->wrapper_type != VORN_WRAPPER_NONE)
        return checked_class(td, mini_get_class(method, token, context(td)), token);
    VornClass *klass = vorn_class_get_and_inflate_typespec_checked(method->klass->image, token, context(td), td->error);
    if (klass)
        vorn_class_init_internal(klass);
    return checked_class(td, klass, token);
}

// Differs from class_of_token in two ways: wrapper data is taken as the class pointer directly,
// and the class is not initialised here.
VornClass *typespec_of_token(InterpTransformState *td, uint32_t token)
{
    VornMethod *method = importing(td);
    VornClass *klass;
    if (method->wrapper_type != VORN_WRAPPER_NONE)
        klass = static_cast<VornClass *>(vorn_method_get_wrapper_data(method, token));
    else
        klass = vorn_class_get_and_inflate_typespec_checked(method->klass->image, token, context(td), td->error);
    return checked_class(td, klass, token);
}

VornVtable *class_vtable(InterpTransformState *td, VornClass *klass)
{
    return vorn_class_vtable_checked(klass, td->error);
}

// The widening a typed store needs for a value of another width (see the file comment).
void widen_store_value(InterpTransformState *td, InterpStackSlot *entry, int mt)
{
    // The slot is converted in place, so this must run before pop_var takes it. The I4 case
    // sign-extends: -1 is written as eight 0xFF bytes. Other pairs are left as they are.
    if (mt == MINT_TYPE_I8 && entry->type == STACK_TYPE_I4)
        interp_add_conv(td, entry, nullptr, STACK_TYPE_I8, MINT_CONV_I8_I4);
    else if (mt == MINT_TYPE_R8 && entry->type == STACK_TYPE_R4)
        interp_add_conv(td, entry, nullptr, STACK_TYPE_R8, MINT_CONV_R8_R4);
    else if (mt == MINT_TYPE_R4 && entry->type == STACK_TYPE_R8)
        interp_add_conv(td, entry, nullptr, STACK_TYPE_R4, MINT_CONV_R4_R8);
}

bool is_object_entry(int type)
{
    return type == STACK_TYPE_O || type == STACK_TYPE_MP || type == STACK_TYPE_I8 || type == STACK_TYPE_F;
}

// --- copies, strings, tokens ----------------------------------------------------------------------

void do_cpobj(InterpTransformState *td)
{
    uint32_t token = token_operand(td);
    VornMethod *method = importing(td);
    VornClass *klass = checked_class(
        td, vorn_class_get_and_inflate_typespec_checked(method->klass->image, token, context(td), td->error), token);
    if (!klass || !check_stack(td, 2))
        return;
    if (m_class_is_valuetype(klass)) {
        // A value type has three forms: primitive kinds and structs holding references carry the
        // class as a data item, while a reference-free struct needs just its size, checked before
        // it is cut to the 16-bit operand.
        int mt = interp_mint_type(td, m_class_get_byval_arg(klass));
        int src = pop_var(td);
        int dst = pop_var(td);
        InterpInstr *ins;
        if (mt != MINT_TYPE_VT) {
            ins = emit(td, MINT_CPOBJ, -1, dst, src);
            ins->data[0] = get_data_item_index(td, klass);
        } else if (type_has_references(m_class_get_byval_arg(klass))) {
            ins = emit(td, MINT_CPOBJ_VT, -1, dst, src);
            ins->data[0] = get_data_item_index(td, klass);
        } else {
            int size = value_size(klass);
            if (!interp_size_fits(td, size))
                return;
            ins = emit(td, MINT_CPOBJ_VT_NOREF, -1, dst, src);
            ins->data[0] = static_cast<uint16_t>(size);
        }
        return;
    }
    // A reference type is copied as one pointer: the source address is replaced by a temporary
    // slot that receives the reference, then both slots are dropped and the temporary is stored
    // through dst, which sat below it.
    int src = pop_var(td);
    push_simple_type(td, STACK_TYPE_I8);
    int value = td->sp[-1].local;
    emit(td, MINT_LDIND_I8, value, src);
    int dst = td->sp[-2].local;
    td->sp -= 2;
    emit(td, MINT_STIND_REF, -1, dst, value);
}

void do_ldstr(InterpTransformState *td)
{
    uint32_t token = token_operand(td);
    VornMethod *method = importing(td);
    push_type(td, STACK_TYPE_O, vorn_defaults.string_class);
    int dreg = td->sp[-1].local;
    // The text has three sources. A dynamic method records the token's low 24 bits (0x70000005
    // gives 5) without resolving them, other wrappers record the pointer from their wrapper data,
    // and ordinary code resolves the string now, so a failed lookup stops here with nothing
    // emitted.
    if (method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD) {
        emit(td, MINT_LDSTR_DYNAMIC, dreg)->data[0] =
            get_data_item_index(td, reinterpret_cast<void *>(uintptr_t{token & 0xffffff}));
    } else if (method->wrapper_type != VORN_WRAPPER_NONE) {
        void *cstr = vorn_method_get_wrapper_data(method, token);
        emit(td, MINT_LDSTR_CSTR, dreg)->data[0] = get_data_item_index(td, cstr);
    } else {
        VornString *s = vorn_ldstr_checked(method->klass->image, token & 0xffffff, td->error);
        if (!s)
            return;
        emit(td, MINT_LDSTR, dreg)->data[0] = get_data_item_index(td, s);
    }
}

// The method called by a call or callvirt at ip, when it lies in the body and starts no other
// block; null otherwise.
VornMethod *call_at(InterpTransformState *td, const unsigned char *ip)
{
    // The bounds test comes first, because the opcode and its token may be read only once five
    // bytes are known to remain.
    if (ip + 5 > td->il_end || (*ip != VORN_CEE_CALL && *ip != VORN_CEE_CALLVIRT))
        return nullptr;
    // If another block starts at this call, a branch can land on it, so it must not be folded into
    // the instruction before it.
    InterpBlock *bb = td->il_to_block[ip - td->il_start];
    if (bb && bb != td->cur_block)
        return nullptr;
    // This is only a probe: lookup errors go to a local record and are discarded, leaving
    // td->error alone. An unresolved call just means that nothing is folded.
    VornError error;
    error_init(&error);
    VornMethod *method = importing(td);
    VornMethod *called = interp_get_method(method, static_cast<uint32_t>(interp_read32(ip + 1)), method->klass->image,
                                           context(td), &error);
    vorn_error_cleanup(&error);
    return called;
}

bool is_type_method(VornMethod *method, const char *name)
{
    return method && method->klass == vorn_defaults.systemtype_class && strcmp(method->name, name) == 0;
}

void *resolve_ldtoken(InterpTransformState *td, uint32_t token, VornClass **handle_class)
{
    VornMethod *method = importing(td);
    if (method->wrapper_type == VORN_WRAPPER_NONE)
        return vorn_ldtoken_checked(method->klass->image, token, handle_class, context(td), td->error);
    // Wrapper data holds the handle at token and its class at token + 1. For a type handle the
    // stored value is a class, which is turned into its VornType and, under a generic context,
    // inflated.
    void *handle = vorn_method_get_wrapper_data(method, token);
    *handle_class = static_cast<VornClass *>(vorn_method_get_wrapper_data(method, token + 1));
    if (!handle || !*handle_class) {
        interp_mark_invalid(td);
        return nullptr;
    }
    if (*handle_class == vorn_defaults.typehandle_class) {
        VornType *type = m_class_get_byval_arg(static_cast<VornClass *>(handle));
        if (context(td))
            type = vorn_class_inflate_generic_type_checked(type, context(td), td->error);
        handle = type;
    }
    return handle;
}

void do_ldtoken(InterpTransformState *td)
{
    uint32_t token = token_operand(td);
    VornClass *handle_class = nullptr;
    void *handle = resolve_ldtoken(td, token, &handle_class);
    if (!handle)
        return;
    VornError error;
    error_init(&error);
    bool inited = vorn_class_init_checked(handle_class, &error);
    vorn_error_cleanup(&error);
    // The handle class must be a struct exactly one pointer wide, since the handle is pushed below
    // as a single pointer.
    if (!inited || interp_mint_type(td, m_class_get_byval_arg(handle_class)) != MINT_TYPE_VT ||
        value_size(handle_class) != static_cast<int>(sizeof(void *)))
        return interp_mark_invalid(td);
    // Two sequences are folded. ldtoken with GetTypeFromHandle loads the type object directly and
    // consumes 5 + 5 = 10 bytes; with get_IsValueType behind it the answer is a constant and 15
    // bytes are consumed. Otherwise the bare handle is pushed and ip moves by 5. Because the
    // length varies, this method moves ip itself.
    const unsigned char *next = td->ip + 5;
    if (handle_class == vorn_defaults.typehandle_class && is_type_method(call_at(td, next), "GetTypeFromHandle")) {
        auto *type = static_cast<VornType *>(handle);
        VornClass *tclass = vorn_class_from_vorn_type_internal(type);
        // An open constructed type is excluded, since whether a type parameter is a value type is
        // not known until it is instantiated.
        if (tclass && is_type_method(call_at(td, next + 5), "get_IsValueType") &&
            !vorn_class_is_open_constructed_type(m_class_get_byval_arg(tclass))) {
            push_ldc_i4(td, m_class_is_valuetype(tclass) ? 1 : 0);
            td->ip += 15;
            return;
        }
        VornObject *type_object = vorn_type_get_object_checked(type, td->error);
        if (!type_object)
            return;
        push_type(td, STACK_TYPE_O, vorn_defaults.runtimetype_class);
        emit(td, MINT_VORN_LDPTR, td->sp[-1].local)->data[0] = get_data_item_index(td, type_object);
        td->ip += 10;
        return;
    }
    push_type_vt(td, handle_class, sizeof(void *));
    emit(td, MINT_VORN_LDPTR, td->sp[-1].local)->data[0] = get_data_item_index(td, handle);
    td->ip += 5;
}

void do_sizeof(InterpTransformState *td)
{
    uint32_t token = token_operand(td);
    VornMethod *method = importing(td);
    VornType *type;
    // A typespec token outside wrappers, dynamic images and generic contexts is sized from the
    // type it decodes to; the other cases go through the class. Either way the result is pushed as
    // a constant.
    if ((token >> 24) == TYPESPEC_TABLE && !context(td) && !method->klass->image->dynamic &&
        method->wrapper_type == VORN_WRAPPER_NONE) {
        type = vorn_type_create_from_typespec_checked(method->klass->image, token, td->error);
    } else {
        VornClass *klass = class_of_token(td, token);
        type = klass ? m_class_get_byval_arg(klass) : nullptr;
    }
    if (!type)
        return;
    int32_t align = 0;
    push_ldc_i4(td, vorn_type_size(type, &align));
}

void do_initobj(InterpTransformState *td)
{
    VornClass *klass = class_of_token(td, token_operand(td));
    if (!klass || !check_stack(td, 1))
        return;
    if (m_class_is_valuetype(klass)) {
        int size = value_size(klass);
        if (!interp_size_fits(td, size))
            return;
        InterpInstr *ins = emit(td, MINT_INITOBJ, -1, pop_var(td));
        ins->data[0] = static_cast<uint16_t>(size);
        return;
    }
    // For a reference type, initobj stores null: a temporary slot above the address is loaded with
    // a 64-bit zero, both slots are dropped, and the zero is stored through the address.
    push_simple_type(td, STACK_TYPE_O);
    int zero = td->sp[-1].local;
    emit(td, MINT_LDC_I8_0, zero);
    int address = td->sp[-2].local;
    td->sp -= 2;
    emit(td, MINT_STIND_REF, -1, address, zero);
}

// --- fields ---------------------------------------------------------------------------------------

struct FieldRef {
    VornClassField *field;
    VornClass *klass;       // declaring class
    VornClass *field_class; // class of the field's type
    // Storage kind of the field; it is added to MINT_LDFLD_I1 or MINT_STFLD_I1 to pick the opcode.
    int mt;
    bool is_static;
};

// Shared first step of the field opcodes; on false, callers return without reporting anything
// more.
bool resolve_field(InterpTransformState *td, FieldRef *ref)
{
    VornMethod *method = importing(td);
    ref->field = interp_field_from_token(method, token_operand(td), &ref->klass, context(td), td->error);
    if (!ref->field)
        return false;
    VornType *ftype = ref->field->type;
    ref->is_static = vorn_field_get_flags(ref->field) & FIELD_ATTRIBUTE_STATIC;
    ref->mt = interp_mint_type(td, ftype);
    ref->field_class = vorn_class_from_vorn_type_internal(ftype);
    if (!ref->field_class) {
        interp_mark_invalid(td);
        return false;
    }
    // An instance field's offset is usable only once its declaring class is initialised and its
    // fields are set up. Static accesses do not read an offset here.
    if (!ref->is_static) {
        if (!vorn_class_init_checked(ref->klass, td->error))
            return false;
        vorn_class_setup_fields(ref->klass);
    }
    return true;
}

// Recorded offsets count from the start of a boxed object. A value type's data is addressed
// without the header, so that is subtracted: with a 16-byte header, an offset of 24 becomes 8.
int field_offset(const FieldRef &ref)
{
    int offset = m_field_get_offset(ref.field);
    return m_class_is_valuetype(ref.klass) ? offset - VORN_OBJECT_HEADER_SIZE : offset;
}

// Zero means the field is not a struct; do_ldfld then takes the width of the read from its own
// table.
int field_value_size(const FieldRef &ref) { return ref.mt == MINT_TYPE_VT ? value_size(ref.field_class) : 0; }

void push_field_value(InterpTransformState *td, const FieldRef &ref)
{
    if (ref.mt == MINT_TYPE_VT)
        push_type_vt(td, ref.field_class, field_value_size(ref));
    else
        push_type(td, stack_type[ref.mt], ref.field_class);
}

void do_ldfld(InterpTransformState *td)
{
    FieldRef ref{};
    if (!resolve_field(td, &ref) || !check_stack(td, 1))
        return;
    td->prefixes.volatile_mark = false;
    // A static field has no use for the object on the stack, so its slot is dropped before the
    // static load pushes the value.
    if (ref.is_static) {
        td->sp--;
        return interp_emit_sfld_access(td, ref.field, ref.field_class, ref.mt, true, td->error);
    }
    InterpStackSlot *object = td->sp - 1;
    int size = field_value_size(ref);
    if (!interp_size_fits(td, size))
        return;
    // The object is a struct held by value, so the field is read out of its local and no address
    // is involved. The read must end inside that local: with a size of 8, an int at offset 4 ends
    // at 8 and passes, while a long there would end at 12 and is invalid.
    if (object->type == STACK_TYPE_VT) {
        int offset = field_offset(ref);
        // Bytes read per kind, in MINT_TYPE order: I1, U1, I2, U2, I4, I8, R4, R8, O.
        static const int widths[] = {1, 1, 2, 2, 4, 8, 4, 8, 8};
        int read = ref.mt == MINT_TYPE_VT ? size : widths[ref.mt];
        if (m_field_is_from_update(ref.field) || !m_class_is_valuetype(ref.klass) || offset < 0 ||
            offset + read > td->locals[object->local].size)
            return interp_mark_invalid(td);
        int value = pop_var(td);
        push_field_value(td, ref);
        InterpInstr *ins = emit(td, MINT_MOV_SRC_OFF, td->sp[-1].local, value);
        ins->data[0] = static_cast<uint16_t>(offset);
        ins->data[1] = static_cast<uint16_t>(ref.mt);
        ins->data[2] = static_cast<uint16_t>(size);
        return;
    }
    // A field added by a metadata update is reached through an address that a helper works out,
    // and is then loaded from it, instead of by a fixed offset in the object.
    if (m_field_is_from_update(ref.field)) {
        interp_emit_metadata_update_ldflda(td, ref.field);
        return interp_emit_ldobj(td, ref.field_class);
    }
    if (!is_object_entry(object->type))
        return interp_mark_invalid(td);
    int obj = pop_var(td);
    push_field_value(td, ref);
    InterpInstr *ins = emit(td, MINT_LDFLD_I1 + ref.mt, td->sp[-1].local, obj);
    ins->data[0] = static_cast<uint16_t>(field_offset(ref));
    if (ref.mt == MINT_TYPE_VT)
        ins->data[1] = static_cast<uint16_t>(size);
}
// The field opcodes are picked by adding mt to the I1 form, so both opcode runs must follow the
// MINT_TYPE order; a kind inserted into just one of them breaks the build here.
static_assert(MINT_LDFLD_VT - MINT_LDFLD_I1 == MINT_TYPE_VT && MINT_STFLD_VT - MINT_STFLD_I1 == MINT_TYPE_VT);

void do_ldflda(InterpTransformState *td)
{
    FieldRef ref{};
    if (!resolve_field(td, &ref) || !check_stack(td, 1))
        return;
    if (ref.is_static) {
        td->sp--;
        return interp_emit_ldsflda(td, ref.field, td->error);
    }
    if (m_field_is_from_update(ref.field))
        return interp_emit_metadata_update_ldflda(td, ref.field);
    int type = td->sp[-1].type;
    int offset = field_offset(ref);
    if (type != STACK_TYPE_O && type != STACK_TYPE_I8 && type != STACK_TYPE_MP)
        return interp_mark_invalid(td);
    int obj = pop_var(td);
    push_simple_type(td, STACK_TYPE_MP);
    int dreg = td->sp[-1].local;
    // A managed pointer at offset 0 already is the field address, so a plain move does. For other
    // offsets managed pointers have an opcode of their own, apart from the one for object
    // references and native integers.
    if (type == STACK_TYPE_MP && offset == 0)
        emit(td, MINT_MOV_8, dreg, obj);
    else
        emit(td, type == STACK_TYPE_MP ? MINT_LDFLDA_UNSAFE : MINT_LDFLDA, dreg, obj)->data[0] =
            static_cast<uint16_t>(offset);
}

// The value sits above the object, but the address helper works on the top of the stack. So the
// value is parked in a local, the object is turned into the field address, and the value is
// reloaded above it for the store.
void store_updated_field(InterpTransformState *td, const FieldRef &ref)
{
    int temp = create_interp_local(td, m_class_get_byval_arg(ref.field_class));
    store_local(td, temp);
    interp_emit_metadata_update_ldflda(td, ref.field);
    load_local(td, temp);
    interp_emit_stobj(td, ref.field_class, false);
}

void do_stfld(InterpTransformState *td)
{
    FieldRef ref{};
    if (!resolve_field(td, &ref) || !check_stack(td, 2))
        return;
    td->prefixes.volatile_mark = false;
    if (ref.is_static) {
        // For a static field the value is on top with the unused object under it: the access
        // consumes the value, and the extra decrement drops the object.
        interp_emit_sfld_access(td, ref.field, ref.field_class, ref.mt, false, td->error);
        td->sp--;
        class_vtable(td, ref.field_class);
        return;
    }
    if (m_field_is_from_update(ref.field))
        return store_updated_field(td, ref);
    if (!is_object_entry(td->sp[-2].type))
        return interp_mark_invalid(td);
    // This must precede the pops, because the conversion changes the slot that pop_var then hands
    // out.
    widen_store_value(td, td->sp - 1, ref.mt);
    int value = pop_var(td);
    int obj = pop_var(td);
    int offset = field_offset(ref);
    if (ref.mt != MINT_TYPE_VT) {
        emit(td, MINT_STFLD_I1 + ref.mt, -1, obj, value)->data[0] = static_cast<uint16_t>(offset);
        return;
    }
    if (!class_vtable(td, ref.field_class))
        return;
    int size = value_size(ref.field_class);
    if (!interp_size_fits(td, size))
        return;
    // data[1] has two meanings: a struct with references carries the data item of its class, one
    // without them its size in bytes.
    bool refs = type_has_references(ref.field->type);
    InterpInstr *ins = emit(td, refs ? MINT_STFLD_VT : MINT_STFLD_VT_NOREF, -1, obj, value);
    ins->data[0] = static_cast<uint16_t>(offset);
    ins->data[1] = refs ? get_data_item_index(td, ref.field_class) : static_cast<uint16_t>(size);
}

bool is_little_endian_field(VornClassField *field)
{
    VornClass *parent = m_field_get_parent(field);
    return parent->image == vorn_defaults.corlib && strcmp(parent->name_space, "System") == 0 &&
           strcmp(parent->name, "BitConverter") == 0 && strcmp(field->name, "IsLittleEndian") == 0;
}

void do_static_field(InterpTransformState *td, int op)
{
    FieldRef ref{};
    if (!resolve_field(td, &ref))
        return;
    switch (op) {
    case VORN_CEE_LDSFLD:
        // BitConverter.IsLittleEndian is answered with the constant 1, and no static field access
        // is emitted for it.
        if (is_little_endian_field(ref.field))
            return push_ldc_i4(td, 1);
        return interp_emit_sfld_access(td, ref.field, ref.field_class, ref.mt, true, td->error);
    case VORN_CEE_LDSFLDA:
        return interp_emit_ldsflda(td, ref.field, td->error);
    default:
        if (!check_stack(td, 1))
            return;
        // The remaining opcode is stsfld. The value is converted to the field's type and then
        // widened, both in its slot, before the access consumes it.
        emit_convert(td, td->sp - 1, ref.field->type);
        widen_store_value(td, td->sp - 1, ref.mt);
        if (!class_vtable(td, ref.field_class))
            return;
        return interp_emit_sfld_access(td, ref.field, ref.field_class, ref.mt, false, td->error);
    }
}

// --- boxing ---------------------------------------------------------------------------------------

// Calls one of Nullable`1's own helpers (private: the call skips the visibility check).
bool call_nullable_helper(InterpTransformState *td, VornClass *klass, const char *name)
{
    VornMethod *target = vorn_class_get_method_from_name_checked(klass, name, 1, 0, td->error);
    if (!target) {
        if (is_ok(td->error))
            interp_mark_invalid(td);
        return false;
    }
    // The call is imported as if it stood in the IL, which may move ip. Restoring it lets the
    // dispatcher step over the box or unbox opcode exactly once. The helper takes one parameter,
    // and its result replaces the operand on the stack.
    const unsigned char *ip = td->ip;
    bool ok = interp_transform_call(td, importing(td), target, context(td), nullptr, false, td->error, false, false, false);
    td->ip = ip;
    return ok;
}

// A nullable over an enum goes through UnboxExact, others through Unbox.
const char *unbox_helper(VornClass *nullable)
{
    VornClass *param = vorn_class_get_nullable_param(nullable);
    return param && m_class_is_enumtype(param) ? "UnboxExact" : "Unbox";
}

void do_box(InterpTransformState *td)
{
    VornClass *klass = class_of_token(td, token_operand(td));
    if (!klass || !check_stack(td, 1))
        return;
    // A nullable needs its helper because boxing an empty one must give a null reference, and
    // boxing a full one must give a box of the underlying type.
    if (vorn_class_is_nullable(klass)) {
        call_nullable_helper(td, klass, "Box");
        return;
    }
    // A reference type is already an object, so box leaves the operand untouched.
    if (!m_class_is_valuetype(klass))
        return;
    if (klass->is_byreflike) {
        vorn_error_set_bad_image(td->error, klass->image, "Cannot box IsByRefLike type '%s.%s'", klass->name_space,
                                 klass->name);
        return;
    }
    int mt = interp_mint_type(td, m_class_get_byval_arg(klass));
    emit_convert(td, td->sp - 1, m_class_get_byval_arg(klass));
    widen_store_value(td, td->sp - 1, mt);
    VornVtable *vtable = class_vtable(td, klass);
    if (!vtable)
        return;
    int value = pop_var(td);
    push_type(td, STACK_TYPE_O, klass);
    emit(td, mt == MINT_TYPE_VT ? MINT_BOX_VT : MINT_BOX, td->sp[-1].local, value)->data[0] =
        get_data_item_index(td, vtable);
}

// The value a nullable helper returned, stored into a fresh local whose address is pushed.
void push_nullable_address(InterpTransformState *td, VornClass *klass)
{
    // unbox has to yield an address, while the helper returns a value, so the value gets a local
    // of its own. Raising indirects records that this local is also reached through a pointer and
    // not just by its number.
    int var = create_interp_local(td, m_class_get_byval_arg(klass));
    store_local(td, var);
    InterpInstr *ins = interp_add_ins(td, MINT_LDLOCA_S);
    ins->sregs[0] = var;
    td->locals[var].indirects++;
    push_simple_type(td, STACK_TYPE_MP);
    ins->dreg = td->sp[-1].local;
}

void do_unbox(InterpTransformState *td)
{
    VornClass *klass = typespec_of_token(td, token_operand(td));
    if (!klass || !check_stack(td, 1))
        return;
    if (vorn_class_is_nullable(klass)) {
        if (call_nullable_helper(td, klass, unbox_helper(klass)))
            push_nullable_address(td, klass);
        return;
    }
    int obj = pop_var(td);
    push_simple_type(td, STACK_TYPE_MP);
    emit(td, MINT_UNBOX, td->sp[-1].local, obj)->data[0] = get_data_item_index(td, klass);
}

// box followed by unbox.any of the same class in one block: the value is used directly.
bool cancel_box(InterpTransformState *td, VornClass *klass)
{
    InterpInstr *last = td->last_ins;
    // The box must be the last instruction emitted and lie in the current block, must have
    // produced the slot on top, and must be of this very class. Anything weaker could drop a box
    // that other code still needs.
    if (!last || last != td->cur_block->last_ins || (last->opcode != MINT_BOX && last->opcode != MINT_BOX_VT) ||
        td->sp[-1].klass != klass || last->dreg != td->sp[-1].local)
        return false;
    // The top slot is pointed back at the box's source local and described anew from it, with its
    // size rounded up to a multiple of 8: 12 becomes 16.
    int source = last->sregs[0];
    interp_clear_ins(last);
    InterpStackSlot *top = td->sp - 1;
    int mt = td->locals[source].mint_type;
    top->type = stack_type[mt];
    top->klass = klass;
    top->local = source;
    top->size = (td->locals[source].size + 7) & ~7;
    return true;
}

void do_unbox_any(InterpTransformState *td)
{
    VornClass *klass = class_of_token(td, token_operand(td));
    if (!klass || !check_stack(td, 1))
        return;
    if (cancel_box(td, klass))
        return;
    // On a reference type unbox.any acts as castclass. interp_handle_isinst steps over the opcode
    // itself, so ip is put back for the dispatcher to advance.
    if (!m_class_is_valuetype(klass)) {
        const unsigned char *ip = td->ip;
        interp_handle_isinst(td, klass, false);
        td->ip = ip;
        return;
    }
    if (vorn_class_is_nullable(klass)) {
        call_nullable_helper(td, klass, unbox_helper(klass));
        return;
    }
    int obj = pop_var(td);
    push_simple_type(td, STACK_TYPE_MP);
    // The unbox yields the address of the data inside the box; the load behind it replaces that
    // address with the value.
    emit(td, MINT_UNBOX, td->sp[-1].local, obj)->data[0] = get_data_item_index(td, klass);
    interp_emit_ldobj(td, klass);
}

// --- typed references and checks ------------------------------------------------------------------

void do_typed_reference(InterpTransformState *td, int op)
{
    if (!check_stack(td, 1))
        return;
    // refanytype has no token operand, so it is finished before token_operand is read.
    if (op == VORN_CEE_REFANYTYPE) {
        int typedref = pop_var(td);
        push_type_vt(td, vorn_defaults.typehandle_class, value_size(vorn_defaults.typehandle_class));
        emit(td, MINT_REFANYTYPE, td->sp[-1].local, typedref);
        return;
    }
    VornClass *klass = class_of_token(td, token_operand(td));
    if (!klass)
        return;
    // mkrefany pushes a struct three pointers wide, 24 bytes with 8-byte pointers, whereas
    // refanyval pushes just an address.
    int source = pop_var(td);
    if (op == VORN_CEE_REFANYVAL)
        push_simple_type(td, STACK_TYPE_MP);
    else
        push_type_vt(td, vorn_defaults.typed_reference_class, 3 * sizeof(void *));
    emit(td, op == VORN_CEE_REFANYVAL ? MINT_REFANYVAL : MINT_MKREFANY, td->sp[-1].local, source)->data[0] =
        get_data_item_index(td, klass);
}

void do_ckfinite(InterpTransformState *td)
{
    if (!check_stack(td, 1))
        return;
    int type = td->sp[-1].type;
    if (type != STACK_TYPE_R4 && type != STACK_TYPE_R8)
        return interp_mark_invalid(td);
    int source = pop_var(td);
    push_simple_type(td, type);
    emit(td, type == STACK_TYPE_R4 ? MINT_CKFINITE_R4 : MINT_CKFINITE_R8, td->sp[-1].local, source);
}

// --- arrays ---------------------------------------------------------------------------------------

void do_newarr(InterpTransformState *td)
{
    VornClass *klass = class_of_token(td, token_operand(td));
    if (!klass || !check_stack(td, 1))
        return;
    VornClass *array_class = vorn_class_create_array(klass, 1);
    VornVtable *vtable = array_class ? class_vtable(td, array_class) : nullptr;
    if (!vtable)
        return;
    int lentype = td->sp[-1].type;
    if (lentype != STACK_TYPE_I4 && lentype != STACK_TYPE_I8)
        return interp_mark_invalid(td);
    // Both length kinds go through a checked conversion to unsigned 32 bits, so a length of -1, or
    // an I8 of 4294967296, overflows at run time instead of being cut to a wrong size.
    interp_add_conv(td, td->sp - 1, nullptr, STACK_TYPE_I4,
                    lentype == STACK_TYPE_I4 ? MINT_CONV_OVF_U4_I4 : MINT_CONV_OVF_U4_I8);
    int length = pop_var(td);
    push_type(td, STACK_TYPE_O, array_class);
    emit(td, MINT_NEWARR, td->sp[-1].local, length)->data[0] = get_data_item_index(td, vtable);
}

void do_ldelema(InterpTransformState *td)
{
    VornClass *klass = class_of_token(td, token_operand(td));
    // The readonly mark is taken and cleared before the first return, so a failed ldelema does not
    // leave it set for a later instruction.
    bool readonly = td->prefixes.readonly_mark;
    td->prefixes.readonly_mark = false;
    if (!klass)
        return;
    VornClass *array_class = vorn_class_create_array(klass, 1);
    if (!array_class)
        return interp_mark_invalid(td);
    // The element check exists for covariant arrays, such as a string[] seen as object[], where an
    // object address into the array would allow a wrong store. Value types, wrappers and readonly
    // accesses do without it, and then a null class is passed on.
    bool unchecked = m_class_is_valuetype(klass) || importing(td)->wrapper_type != VORN_WRAPPER_NONE || readonly;
    if (!unchecked && !class_vtable(td, klass))
        return;
    interp_emit_ldelema(td, array_class, unchecked ? nullptr : klass);
}

// Both tables are indexed by the MINT_TYPE value: entry 4 is the I4 form, entry 8 the reference
// form. A kind outside the range, structs included, gives -1, so callers deal with structs before
// asking.
int element_opcode(int mt, bool load)
{
    static const int loads[] = {MINT_LDELEM_I1, MINT_LDELEM_U1, MINT_LDELEM_I2, MINT_LDELEM_U2, MINT_LDELEM_I4,
                                MINT_LDELEM_I8, MINT_LDELEM_R4, MINT_LDELEM_R8, MINT_LDELEM_REF};
    static const int stores[] = {MINT_STELEM_I1, MINT_STELEM_U1, MINT_STELEM_I2, MINT_STELEM_U2, MINT_STELEM_I4,
                                 MINT_STELEM_I8, MINT_STELEM_R4, MINT_STELEM_R8, MINT_STELEM_REF};
    if (mt < MINT_TYPE_I1 || mt > MINT_TYPE_O)
        return -1;
    return load ? loads[mt] : stores[mt];
}

void report_element_kind(InterpTransformState *td, VornClass *klass, int mt, bool load)
{
    // The description is owned here and must be freed after printing.
    char *desc = vorn_type_full_name(m_class_get_byval_arg(klass));
    vorneg_g_print(load ? "LDELEM: %s -> %d (%s)\n" : "STELEM: %s -> %d (%s)\n", klass->name, mt, desc);
    vorneg_g_free(desc);
    interp_mark_invalid(td);
}

void do_ldelem_token(InterpTransformState *td)
{
    VornClass *klass = class_of_token(td, token_operand(td));
    if (!klass)
        return;
    int mt = interp_mint_type(td, m_class_get_byval_arg(klass));
    if (mt != MINT_TYPE_VT) {
        int opcode = element_opcode(mt, true);
        if (opcode < 0)
            return report_element_kind(td, klass, mt, true);
        int type = stack_type[mt];
        // handle_ldelem advances ip for the short opcodes it also serves. Here the dispatcher adds
        // the length of the token form, so ip is put back first.
        const unsigned char *ip = td->ip;
        handle_ldelem(td, opcode, type);
        td->ip = ip;
        return;
    }
    int size = value_size(klass);
    if (!interp_size_fits(td, size) || !check_stack(td, 2))
        return;
    // The index is on top for a load and is narrowed in its slot before it is popped.
    interp_narrow_index(td, td->sp - 1);
    int index = pop_var(td);
    int array = pop_var(td);
    push_type_vt(td, klass, size);
    emit(td, MINT_LDELEM_VT, td->sp[-1].local, array, index)->data[0] = static_cast<uint16_t>(size);
}

void do_stelem_token(InterpTransformState *td)
{
    if (VornClass *klass = class_of_token(td, token_operand(td)))
        interp_emit_stelem(td, klass);
}

struct ElementOp {
    int il_op;
    int opcode;
    int8_t type; // pushed kind of a load; -1 for a store
    int8_t store_mt; // width a store writes, for widening its value
};

// The native integer forms share the I8 opcodes. Small loads push an I4, as the stack has no
// narrower integer kind.
const ElementOp element_ops[] = {
    {VORN_CEE_LDELEM_I1, MINT_LDELEM_I1, STACK_TYPE_I4, -1}, {VORN_CEE_LDELEM_U1, MINT_LDELEM_U1, STACK_TYPE_I4, -1},
    {VORN_CEE_LDELEM_I2, MINT_LDELEM_I2, STACK_TYPE_I4, -1}, {VORN_CEE_LDELEM_U2, MINT_LDELEM_U2, STACK_TYPE_I4, -1},
    {VORN_CEE_LDELEM_I4, MINT_LDELEM_I4, STACK_TYPE_I4, -1}, {VORN_CEE_LDELEM_U4, MINT_LDELEM_U4, STACK_TYPE_I4, -1},
    {VORN_CEE_LDELEM_I8, MINT_LDELEM_I8, STACK_TYPE_I8, -1}, {VORN_CEE_LDELEM_I, MINT_LDELEM_I8, STACK_TYPE_I8, -1},
    {VORN_CEE_LDELEM_R4, MINT_LDELEM_R4, STACK_TYPE_R4, -1}, {VORN_CEE_LDELEM_R8, MINT_LDELEM_R8, STACK_TYPE_R8, -1},
    {VORN_CEE_LDELEM_REF, MINT_LDELEM_REF, STACK_TYPE_O, -1},
    {VORN_CEE_STELEM_I1, MINT_STELEM_I1, -1, MINT_TYPE_I1}, {VORN_CEE_STELEM_I2, MINT_STELEM_I2, -1, MINT_TYPE_I2},
    {VORN_CEE_STELEM_I4, MINT_STELEM_I4, -1, MINT_TYPE_I4}, {VORN_CEE_STELEM_I8, MINT_STELEM_I8, -1, MINT_TYPE_I8},
    {VORN_CEE_STELEM_I, MINT_STELEM_I8, -1, MINT_TYPE_I8}, {VORN_CEE_STELEM_R4, MINT_STELEM_R4, -1, MINT_TYPE_R4},
    {VORN_CEE_STELEM_R8, MINT_STELEM_R8, -1, MINT_TYPE_R8}, {VORN_CEE_STELEM_REF, MINT_STELEM_REF, -1, MINT_TYPE_O},
};

// Handles the array opcodes that carry no token. Their helpers advance ip, so nothing is added
// here; false lets the dispatcher go on to its switch.
bool import_element_op(InterpTransformState *td, int op)
{
    for (const ElementOp &entry : element_ops) {
        if (entry.il_op != op)
            continue;
        if (entry.type >= 0) {
            handle_ldelem(td, entry.opcode, entry.type);
        } else {
            // The top slot is touched only when array, index and value are all present; with
            // fewer, it might not exist.
            if (td->sp - td->stack >= 3)
                widen_store_value(td, td->sp - 1, entry.store_mt);
            handle_stelem(td, entry.opcode);
        }
        return true;
    }
    return false;
}

} // namespace

// Takes a class rather than a token and leaves ip where it was, so the caller decides how far to
// step.
void interp_emit_stelem(InterpTransformState *td, VornClass *klass)
{
    int mt = interp_mint_type(td, m_class_get_byval_arg(klass));
    if (mt != MINT_TYPE_VT) {
        int opcode = element_opcode(mt, false);
        if (opcode < 0)
            return report_element_kind(td, klass, mt, false);
        if (check_stack(td, 3))
            widen_store_value(td, td->sp - 1, mt);
        const unsigned char *ip = td->ip;
        handle_stelem(td, opcode);
        td->ip = ip;
        return;
    }
    int size = value_size(klass);
    if (!interp_size_fits(td, size) || !check_stack(td, 3))
        return;
    // The value lies above the index here, so the index is one slot lower than in do_ldelem_token.
    interp_narrow_index(td, td->sp - 2);
    int value = pop_var(td);
    int index = pop_var(td);
    int array = pop_var(td);
    bool refs = type_has_references(m_class_get_byval_arg(klass));
    InterpInstr *ins = interp_add_ins(td, refs ? MINT_STELEM_VT : MINT_STELEM_VT_NOREF);
    interp_ins_set_sregs3(ins, array, index, value);
    ins->data[0] = get_data_item_index(td, klass);
    ins->data[1] = static_cast<uint16_t>(size);
}

// Besides plain constants this carries answers worked out at import, such as those of sizeof and
// get_IsValueType.
void push_ldc_i4(InterpTransformState *td, int32_t value)
{
    push_simple_type(td, STACK_TYPE_I4);
    interp_get_ldc_i4_from_const(td, nullptr, value, td->sp[-1].local);
}

// Returns false for an opcode not handled here, and true even when the import failed, since
// failures are reported through td. Most helpers leave ip alone and the step at the end covers
// them; ldtoken, castclass, isinst and the array opcodes without a token advance it themselves and
// return early.
bool interp_import_object_op(InterpTransformState *td, int op, bool *falls_through)
{
    (void)falls_through;
    if (import_element_op(td, op))
        return true;
    // A two-byte opcode with a four-byte token takes 6 bytes, a one-byte opcode with its token 5.
    // The cases without a token override this.
    int size = op >= VORN_CEE_FE_FIRST ? 6 : 5;
    switch (op) {
    case VORN_CEE_CPOBJ: do_cpobj(td); break;
    case VORN_CEE_LDOBJ: {
        td->prefixes.volatile_mark = false;
        if (VornClass *klass = typespec_of_token(td, token_operand(td)))
            interp_emit_ldobj(td, klass);
        break;
    }
    case VORN_CEE_STOBJ: {
        td->prefixes.volatile_mark = false;
        VornClass *klass = class_of_token(td, token_operand(td));
        if (klass && check_stack(td, 2)) {
            // The value on top is widened to the kind of klass while it is still in its slot,
            // before the store consumes it.
            widen_store_value(td, td->sp - 1, interp_mint_type(td, m_class_get_byval_arg(klass)));
            interp_emit_stobj(td, klass, false);
        }
        break;
    }
    case VORN_CEE_LDSTR: do_ldstr(td); break;
    case VORN_CEE_LDTOKEN: do_ldtoken(td); return true;
    case VORN_CEE_SIZEOF: do_sizeof(td); break;
    case VORN_CEE_INITOBJ: do_initobj(td); break;
    case VORN_CEE_LDFLD: do_ldfld(td); break;
    case VORN_CEE_LDFLDA: do_ldflda(td); break;
    case VORN_CEE_STFLD: do_stfld(td); break;
    case VORN_CEE_LDSFLD: case VORN_CEE_LDSFLDA: case VORN_CEE_STSFLD: do_static_field(td, op); break;
    case VORN_CEE_BOX: do_box(td); break;
    case VORN_CEE_UNBOX: do_unbox(td); break;
    case VORN_CEE_UNBOX_ANY: do_unbox_any(td); break;
    case VORN_CEE_CASTCLASS: case VORN_CEE_ISINST:
        // interp_handle_isinst steps over the opcode itself, so the 5 bytes are added here only
        // when the lookup failed.
        if (VornClass *klass = class_of_token(td, token_operand(td)))
            interp_handle_isinst(td, klass, op == VORN_CEE_ISINST);
        else
            td->ip += 5;
        return true;
    case VORN_CEE_REFANYVAL: case VORN_CEE_MKREFANY: case VORN_CEE_REFANYTYPE:
        do_typed_reference(td, op);
        size = op == VORN_CEE_REFANYTYPE ? 2 : 5;
        break;
    case VORN_CEE_CKFINITE: do_ckfinite(td); size = 1; break;
    case VORN_CEE_NEWARR: do_newarr(td); break;
    case VORN_CEE_LDLEN:
        if (check_stack(td, 1)) {
            int array = pop_var(td);
            push_simple_type(td, STACK_TYPE_I4);
            emit(td, MINT_LDLEN, td->sp[-1].local, array);
        }
        size = 1;
        break;
    case VORN_CEE_LDELEMA: do_ldelema(td); break;
    case VORN_CEE_LDELEM: do_ldelem_token(td); break;
    case VORN_CEE_STELEM: do_stelem_token(td); break;
    default:
        return false;
    }
    td->ip += size;
    return true;
}
