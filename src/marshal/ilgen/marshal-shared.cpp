// Structure conversion and the other shared marshalling IL. Field types and marshal specs come
// from untrusted images: combinations the conversion cannot express become throws in the
// generated body, never a failure of the builder. Runtime methods looked up on first use are
// published after the lookup with a barrier; concurrent first uses store equal values.
#include "marshal/ilgen/marshal-shared.h"

#include <algorithm>
#include <atomic>

#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/bodies/marshal-bodies.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-desc.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Structures nest only as deep as their classes do; this bounds the conversion of a malformed
// image whose classes the loader accepted.
constexpr int kMaxStructDepth = 64;

// One conversion code and the icall that carries it out. store_ref tells how the result is stored:
// true for a managed reference, which needs a reference store, false for a native pointer or no
// result.
struct ConvIcall {
    int conv;
    VornJitICallId id;
    bool store_ref;
};

// Several codes may share an icall, as 5, 6 and 37 do, but each code occurs once, so the first
// match is the only one. Codes converted by inline IL, such as 1, 2, 20, 28, 33 and 34, have no
// row and must not be looked up.
constexpr ConvIcall conv_icalls[] = {
    {3, VORN_JIT_ICALL_vorn_string_to_bstr, false},
    {4, VORN_JIT_ICALL_vorn_string_to_utf8str, false},
    {5, VORN_JIT_ICALL_ves_icall_string_new_wrapper, true},
    {6, VORN_JIT_ICALL_ves_icall_string_new_wrapper, true},
    {7, VORN_JIT_ICALL_vorn_marshal_string_to_utf16, false},
    {8, VORN_JIT_ICALL_ves_icall_vorn_string_from_utf16, true},
    {9, VORN_JIT_ICALL_vorn_string_to_utf8str, false},
    {10, VORN_JIT_ICALL_vorn_string_to_ansibstr, false},
    {11, VORN_JIT_ICALL_vorn_string_to_tbstr, false},
    {12, VORN_JIT_ICALL_vorn_string_to_byvalstr, false},
    {13, VORN_JIT_ICALL_vorn_string_to_byvalwstr, false},
    {14, VORN_JIT_ICALL_vorn_string_builder_to_utf8, false},
    {15, VORN_JIT_ICALL_vorn_string_builder_to_utf8, false},
    {16, VORN_JIT_ICALL_vorn_string_builder_to_utf16, false},
    {17, VORN_JIT_ICALL_vorn_string_utf8_to_builder, true},
    {18, VORN_JIT_ICALL_vorn_string_utf8_to_builder, true},
    {19, VORN_JIT_ICALL_vorn_string_utf16_to_builder, true},
    {21, VORN_JIT_ICALL_vorn_array_to_byte_byvalarray, false},
    {22, VORN_JIT_ICALL_vorn_array_to_savearray, false},
    {23, VORN_JIT_ICALL_vorn_array_to_lparray, false},
    {24, VORN_JIT_ICALL_vorn_free_lparray, false},
    {29, VORN_JIT_ICALL_vorn_delegate_to_ftnptr, false},
    {30, VORN_JIT_ICALL_vorn_ftnptr_to_delegate, true},
    {31, VORN_JIT_ICALL_vorn_marshal_free_array, false},
    {32, VORN_JIT_ICALL_vorn_string_from_bstr_icall, true},
    {35, VORN_JIT_ICALL_vorn_string_to_utf8str, false},
    {36, VORN_JIT_ICALL_vorn_string_builder_to_utf8, false},
    {37, VORN_JIT_ICALL_ves_icall_string_new_wrapper, true},
    {38, VORN_JIT_ICALL_vorn_string_utf8_to_builder, true},
    {40, VORN_JIT_ICALL_vorn_string_from_ansibstr, true},
    {41, VORN_JIT_ICALL_vorn_string_from_tbstr, true},
};

// The string conversion back from native that undoes a string-to-native code.
int reverse_string_conv(int conv)
{
    // The cases match the string codes that vorn_marshal_shared_emit_ptr_to_object_conv passes
    // here, and the two lists must stay in step. Code 4, for example, turns a string into UTF-8
    // and gives 5, whose icall makes a string again. Every result listed here has a row in
    // conv_icalls.
    switch (conv) {
    case 3: return 32;
    case 4: return 5;
    case 7: return 8;
    case 9: return 6;
    case 10: return 40;
    case 11: return 41;
    case 35: return 37;
    default: return VORN_MARSHAL_CONV_INVALID;
    }
}

// Counts the structure conversions now being built on this thread, not anything at run time of the
// generated body. Parent classes are converted through the same entry, so inheritance uses up the
// depth as nesting does.
thread_local int struct_depth;

// Local 0 holds the source address and local 1 the destination. The destination is pushed first
// because an indirect store expects the address beneath the value: a load then replaces the source
// address by its value, and the store consumes both. A block copy needs the same order with the
// size on top.
void emit_ldloc01(VornMethodBuilder *mb)
{
    vorn_mb_emit_ldloc(mb, 1);
    vorn_mb_emit_ldloc(mb, 0);
}

// The store opcode is not asked for, since each caller already knows which store follows. The code
// must have a row in conv_icalls.
void emit_call_conv(VornMethodBuilder *mb, int conv)
{
    vorn_mb_emit_icall_id(mb, vorn_marshal_shared_conv_to_icall(conv, nullptr));
}

// Takes ownership of msg, which is why callers pass a fresh string and free only the type name
// they formatted into it.
void emit_marshal_directive(VornMethodBuilder *mb, char *msg)
{
    vorn_marshal_shared_mb_emit_exception_marshal_directive(mb, msg);
}

// Two native-int locals that keep locals 0 and 1 across a nested conversion.
struct SavedPointers {
    // Minus one means that no locals have been added yet. One object can serve many fields of the
    // same class, while a nested conversion makes its own, so an inner save cannot overwrite an
    // outer one.
    int src = -1, dst = -1;
};

void save_pointers(VornMethodBuilder *mb, SavedPointers &saved)
{
    // The locals are added once, but the copying code is emitted on every call, since the pointers
    // have moved on by the next field.
    if (saved.src < 0) {
        saved.src = vorn_mb_add_local(mb, vorn_get_int_type());
        saved.dst = vorn_mb_add_local(mb, vorn_get_int_type());
    }
    vorn_mb_emit_ldloc(mb, 0);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(saved.src));
    vorn_mb_emit_ldloc(mb, 1);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(saved.dst));
}

// Needs an earlier save_pointers on the same object, and the saving code must lie on the run-time
// path that leads here; otherwise the locals have not been filled.
void restore_pointers(VornMethodBuilder *mb, const SavedPointers &saved)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(saved.src));
    vorn_mb_emit_stloc(mb, 0);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(saved.dst));
    vorn_mb_emit_stloc(mb, 1);
}

VornClass *field_class(VornType *type) { return vorn_class_from_vorn_type(type); }

char *type_full_name(VornClass *klass) { return vorn_type_full_name(m_class_get_byval_arg(klass)); }

// The class itself counts as well as its subclasses. If the class cannot be found, nothing is a
// safe handle and the ordinary layout rules apply to all types.
bool is_safe_handle(VornClass *klass)
{
    VornClass *sh = vorn_class_try_get_safehandle_class();
    return sh && (klass == sh || vorn_class_is_subclass_of_internal(klass, sh, false));
}

// Loads the array in the managed field (local 0) and pushes the address of its first element.
void emit_array_data_of_field(VornMethodBuilder *mb, uint32_t local)
{
    vorn_mb_emit_ldloc(mb, local);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_icon(mb, VORN_LAYOUT_ARRAY_DATA);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
}

// Pushes min(length of the array in local arr, count) as int32.
void emit_min_length(VornMethodBuilder *mb, int arr, int count)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(arr));
    vorn_mb_emit_byte(mb, VORN_CEE_LDLEN);
    vorn_mb_emit_byte(mb, VORN_CEE_CONV_I4);
    vorn_mb_emit_byte(mb, VORN_CEE_DUP);
    vorn_mb_emit_icon(mb, count);
    uint32_t keep = vorn_mb_emit_branch(mb, VORN_CEE_BLT);
    vorn_mb_emit_byte(mb, VORN_CEE_POP);
    vorn_mb_emit_icon(mb, count);
    vorn_mb_patch_branch(mb, keep);
}

// A loop over the elements of the array in local arr, converting each with the structure
// conversion; the element address goes to local elem_local (0 to native, 1 to managed). The
// loop runs over at most count elements, so the native buffer is never overrun.
void emit_element_loop(VornMethodBuilder *mb, VornClass *eclass, int arr, int count, bool to_object)
{
    int index = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    int limit = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    // The limit is computed once before the loop. An array of 3 elements with a count of 5 gives 3
    // rounds, and a count of 0 gives none.
    emit_min_length(mb, arr, count);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(limit));
    vorn_mb_emit_icon(mb, 0);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(index));
    uint32_t loop = vorn_mb_get_label(mb);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(index));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(limit));
    // The test stands at the top, so an empty array leaves at once. The exit is patched after the
    // backward branch is emitted, as its target is not known before.
    uint32_t done = vorn_mb_emit_branch(mb, VORN_CEE_BGE);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(arr));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(index));
    vorn_mb_emit_op(mb, VORN_CEE_LDELEMA, eclass);
    vorn_mb_emit_stloc(mb, to_object ? 1 : 0);
    // The conversion is emitted once, inside the loop, and runs for every element. Any locals it
    // adds are therefore reused from round to round.
    vorn_marshal_shared_emit_struct_conv(mb, eclass, to_object);
    vorn_mb_emit_add_to_local(mb, static_cast<uint16_t>(index), 1);
    vorn_mb_emit_branch_label(mb, VORN_CEE_BR, loop);
    vorn_mb_patch_branch(mb, done);
}

// An element that is not a value type counts as 8 bytes; a value type counts with its native size,
// which may differ from its managed size.
int32_t byvalarray_element_size(VornClass *eclass)
{
    if (!m_class_is_valuetype(eclass))
        return 8;
    return vorn_class_native_size(eclass, nullptr);
}

// Blittable elements have the same bytes on both sides, so an array of them is copied as one block
// instead of element by element.
bool elements_blittable(VornClass *eclass) { return m_class_is_valuetype(eclass) && eclass->blittable; }

// Local 0 addresses the field that holds the array reference and local 1 the array embedded in the
// native structure. A missing spec or a negative element count becomes a count of 0.
void emit_byvalarray_to_native(VornMethodBuilder *mb, VornType *type, VornMarshalSpec *mspec)
{
    VornClass *eclass = m_class_get_element_class(field_class(type));
    int32_t count = mspec ? std::max(mspec->data.array_data.num_elem, 0) : 0;
    int32_t esize = byvalarray_element_size(eclass);
    // The element loop indexes with a single number, so arrays that are not single-dimension,
    // zero-based vectors are accepted only when their elements can be copied as a block.
    if (type->type != VORN_TYPE_SZARRAY && !elements_blittable(eclass)) {
        char *name = vorn_type_full_name(type);
        emit_marshal_directive(
            mb, vorneg_g_strdup_printf("Structure field of type %s can't be marshalled as ByValArray", name));
        vorneg_g_free(name);
        return;
    }
    // A null array skips the whole conversion and leaves the native bytes as they were. Without
    // the branch the length or data of a null reference would be read.
    vorn_mb_emit_ldloc(mb, 0);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
    uint32_t is_null = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    if (elements_blittable(eclass)) {
        // Stacks the operands of the block copy in order: destination, source, then the byte size
        // computed below.
        vorn_mb_emit_ldloc(mb, 1);
        emit_array_data_of_field(mb, 0);
        if (type->type == VORN_TYPE_SZARRAY) {
            int arr = vorn_mb_add_local(mb, vorn_get_object_type());
            vorn_mb_emit_ldloc(mb, 0);
            vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
            vorn_mb_emit_stloc(mb, static_cast<uint32_t>(arr));
            // Copies no more than the array holds: with 4-byte elements, an array of 3 and a count
            // of 5, the size is 3 * 4 = 12 bytes, and the rest of the native array is not written.
            emit_min_length(mb, arr, count);
            vorn_mb_emit_icon(mb, esize);
            vorn_mb_emit_byte(mb, VORN_CEE_MUL);
        } else {
            vorn_mb_emit_icon(mb, esize * count);
        }
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
    } else {
        int arr = vorn_mb_add_local(mb, vorn_get_object_type());
        SavedPointers saved;
        vorn_mb_emit_ldloc(mb, 0);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        vorn_mb_emit_stloc(mb, static_cast<uint32_t>(arr));
        // The loop uses local 0 for element addresses and moves local 1, while the caller still
        // needs both to point at this field when it steps to the next one.
        save_pointers(mb, saved);
        emit_element_loop(mb, eclass, arr, count, false);
        restore_pointers(mb, saved);
    }
    // The branch target comes after the restore, because on the null path the saving code has not
    // run and the saved locals must not be read.
    vorn_mb_patch_branch(mb, is_null);
}

// A new array of the declared count replaces whatever the managed field held, so its length comes
// from the spec and not from the native data. A count of 0 gives an empty array, not null.
void emit_byvalarray_to_managed(VornMethodBuilder *mb, VornType *type, VornMarshalSpec *mspec)
{
    VornClass *eclass = m_class_get_element_class(field_class(type));
    int32_t count = mspec ? std::max(mspec->data.array_data.num_elem, 0) : 0;
    // The array is made with newarr, which creates only vectors, so any other array type becomes a
    // throw even when its elements are blittable.
    if (type->type != VORN_TYPE_SZARRAY) {
        char *name = vorn_type_full_name(type);
        emit_marshal_directive(
            mb, vorneg_g_strdup_printf("Structure field of type %s can't be marshalled as ByValArray", name));
        vorneg_g_free(name);
        return;
    }
    vorn_mb_emit_ldloc(mb, 1);
    vorn_mb_emit_icon(mb, count);
    vorn_mb_emit_op(mb, VORN_CEE_NEWARR, eclass);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    if (elements_blittable(eclass)) {
        // The array was stored in the field just above, so its data can be addressed without a
        // null test. It is the destination here, hence local 1.
        emit_array_data_of_field(mb, 1);
        vorn_mb_emit_ldloc(mb, 0);
        vorn_mb_emit_icon(mb, byvalarray_element_size(eclass) * count);
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
        return;
    }
    int arr = vorn_mb_add_local(mb, vorn_get_object_type());
    SavedPointers saved;
    vorn_mb_emit_ldloc(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(arr));
    // The loop sets local 1 to each element address, so the address of the field itself must be
    // kept for the caller.
    save_pointers(mb, saved);
    emit_element_loop(mb, eclass, arr, count, true);
    restore_pointers(mb, saved);
}

// Frees the old native string of the destination when the delete-old flag (local 2) is set.
void emit_free_old_string(VornMethodBuilder *mb)
{
    vorn_mb_emit_ldloc(mb, 2);
    uint32_t skip = vorn_mb_emit_short_branch(mb, VORN_CEE_BRFALSE_S);
    vorn_mb_emit_ldloc(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorneg_g_free);
    vorn_mb_patch_short_branch(mb, skip);
}

// The managed field holds a reference to an object whose contents are embedded in the native
// structure. A null reference writes nothing to the native side.
void emit_object_struct_to_native(VornMethodBuilder *mb, VornType *type)
{
    SavedPointers saved;
    vorn_mb_emit_ldloc(mb, 0);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    uint32_t is_null = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    save_pointers(mb, saved);
    vorn_mb_emit_ldloc(mb, 0);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    // Field data begins after the object header, so the source pointer is moved there before the
    // fields are converted.
    vorn_mb_emit_icon(mb, VORN_LAYOUT_OBJECT_HEADER);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_stloc(mb, 0);
    vorn_marshal_shared_emit_struct_conv(mb, field_class(type), false);
    restore_pointers(mb, saved);
    vorn_mb_patch_branch(mb, is_null);
}

// A null handle throws at run time, as there is no object to take the native value from. Otherwise
// the pointer-sized value of its "handle" field is copied to the destination. No reference count
// is taken here.
void emit_safehandle_to_native(VornMethodBuilder *mb)
{
    vorn_mb_emit_ldloc(mb, 0);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    uint32_t not_null = vorn_mb_emit_branch(mb, VORN_CEE_BRTRUE);
    vorn_mb_emit_exception(mb, "ArgumentNullException", nullptr);
    vorn_mb_patch_branch(mb, not_null);
    emit_ldloc01(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    VornClass *sh = vorn_class_try_get_safehandle_class();
    VornClassField *handle = sh ? vorn_class_get_field_from_name_full(sh, "handle", nullptr) : nullptr;
    // The field is found by name so that its real offset is used; if it cannot be found, the first
    // position after the object header is taken.
    vorn_mb_emit_ldflda(mb, handle ? handle->offset : VORN_LAYOUT_OBJECT_HEADER);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
}

// With a ByValTStr spec and a nonzero count, the counted icall gets the source address and the
// count, so the string need not rely on a terminator. In other cases the icall gets only the
// source address. Either result is stored as a reference in the managed field.
void emit_byvalstr_to_managed(VornMethodBuilder *mb, VornMarshalSpec *mspec, VornJitICallId counted,
                              VornJitICallId terminated)
{
    emit_ldloc01(mb);
    if (mspec && mspec->native == VORN_NATIVE_BYVALTSTR && mspec->data.array_data.num_elem) {
        vorn_mb_emit_icon(mb, mspec->data.array_data.num_elem);
        vorn_mb_emit_icall_id(mb, counted);
    } else {
        vorn_mb_emit_icall_id(mb, terminated);
    }
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
}

// Code 1 reads a 2-byte native value and any other code a 4-byte one. Any nonzero value becomes
// exactly 1, so a native -1 or 7 is stored as the managed byte 1.
void emit_bool_to_managed(VornMethodBuilder *mb, int conv)
{
    emit_ldloc01(mb);
    vorn_mb_emit_byte(mb, conv == 1 ? VORN_CEE_LDIND_I2 : VORN_CEE_LDIND_I4);
    // The branch distances are written by hand and count from the end of each branch. The 3 skips
    // ldc.i4.1 (1 byte) and br.s with its operand (2 bytes), landing on ldc.i4.0; the 1 skips that
    // ldc.i4.0. An instruction added in between needs new distances.
    vorn_mb_emit_byte(mb, VORN_CEE_BRFALSE_S);
    vorn_mb_emit_byte(mb, 3);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    vorn_mb_emit_byte(mb, VORN_CEE_BR_S);
    vorn_mb_emit_byte(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I1);
}

// Offsets and sizes of one field of a layout.
struct FieldSpan {
    int32_t msize, nsize;
};

// A span reaches from the start of one field to the start of the next, so padding is included and
// both pointers land exactly on the next field. With managed offsets 16 and 24 and native offsets
// 0 and 4, the first span is 8 managed and 4 native bytes.
FieldSpan field_span(VornClass *klass, VornMarshalType *info, uint32_t i)
{
    VornMarshalField &f = info->fields[i];
    if (i + 1 < info->num_fields) {
        VornMarshalField &next = info->fields[i + 1];
        return {next.field->offset - f.field->offset, static_cast<int32_t>(next.offset) - static_cast<int32_t>(f.offset)};
    }
    // The last field has no successor and reaches to the end of the instance and of the native
    // structure, which leaves a following child class or array element at the right place.
    return {klass->instance_size - f.field->offset, static_cast<int32_t>(info->native_size) - static_cast<int32_t>(f.offset)};
}

// Copies a field that needs no conversion code; answers false when its type cannot be marshalled
// (the throw is emitted). *nsize may be replaced by a fixed buffer's size.
bool emit_plain_field(VornMethodBuilder *mb, VornClassField *field, VornType *ftype, uint32_t ntype, bool to_object,
                      int native_string_encoding, int32_t *nsize, SavedPointers &saved)
{
    VornType *t = ftype;
    // An enum is copied as its underlying type, so the switch below sees a plain integer instead
    // of a structure.
    if (!t->byref && t->type == VORN_TYPE_VALUETYPE && m_class_is_enumtype(t->data.klass) &&
        vorn_class_enum_basetype(t->data.klass))
        t = vorn_class_enum_basetype(t->data.klass);
    // By-reference fields and native integers are one pointer wide on both sides and are copied
    // unchanged, whatever type a reference points to.
    if (t->byref || t->type == VORN_TYPE_I || t->type == VORN_TYPE_U) {
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
        return true;
    }
    switch (t->type) {
    case VORN_TYPE_CHAR:
        // A character narrowed to one byte: to native it is read as 2 bytes and the low byte is
        // stored, so 0x0141 becomes 0x41; to managed, one byte is zero-extended to 2. Otherwise
        // the case falls through to the ordinary copy.
        if (ntype == VORN_NATIVE_U1 && native_string_encoding != VORN_NATIVE_LPWSTR) {
            emit_ldloc01(mb);
            vorn_mb_emit_byte(mb, to_object ? VORN_CEE_LDIND_U1 : VORN_CEE_LDIND_U2);
            vorn_mb_emit_byte(mb, to_object ? VORN_CEE_STIND_I2 : VORN_CEE_STIND_I1);
            return true;
        }
        [[fallthrough]];
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2:
    case VORN_TYPE_I4: case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_R4:
    case VORN_TYPE_R8: case VORN_TYPE_PTR: case VORN_TYPE_FNPTR:
        emit_ldloc01(mb);
        // Load and store are chosen from the same type, so the width is the same on both sides.
        vorn_mb_emit_opcode(mb, vorn_type_to_ldind(t));
        vorn_mb_emit_opcode(mb, vorn_type_to_stind(t));
        return true;
    case VORN_TYPE_GENERICINST:
        // A generic class instance is a reference and has no inline conversion; a generic
        // structure falls through and is converted like any other value type.
        if (!vorn_type_generic_inst_is_valuetype(t)) {
            char *name = vorn_type_full_name(t);
            emit_marshal_directive(mb, vorneg_g_strdup_printf("Generic type %s cannot be marshaled as field in a struct.",
                                                              name));
            vorneg_g_free(name);
            return false;
        }
        [[fallthrough]];
    case VORN_TYPE_VALUETYPE: {
        // The nested conversion moves both pointers by its own account. They are put back so that
        // the caller alone steps over the field, by the spans it has computed.
        save_pointers(mb, saved);
        VornType *etype = nullptr;
        int len = 0;
        // A fixed buffer is declared as a structure that shows only its first element; the real
        // length comes from the attribute on the field. Converting it as a plain structure would
        // miss the other elements.
        if (vorn_marshal_shared_get_fixed_buffer_attr(field, &etype, &len)) {
            int usize = 0;
            vorn_marshal_shared_emit_fixed_buf_conv(mb, t, etype, len, to_object, &usize);
            *nsize = usize;
        } else {
            vorn_marshal_shared_emit_struct_conv(mb, field_class(t), to_object);
        }
        restore_pointers(mb, saved);
        return true;
    }
    case VORN_TYPE_OBJECT:
        emit_marshal_directive(mb, vorneg_strdup("COM support was disabled at compilation time."));
        return false;
    default:
        emit_marshal_directive(mb, vorneg_g_strdup_printf("marshaling type %02x not implemented", t->type));
        return false;
    }
}

// A native span of 0 means the next field starts at the same native offset. It matters only if one
// of the two is a reference, since overlapping plain data is allowed. The last field has no
// neighbour to compare with.
bool overlapping_reference(VornMarshalType *info, uint32_t i, int32_t nsize)
{
    if (nsize != 0 || i + 1 >= info->num_fields)
        return false;
    return vorn_type_is_reference(info->fields[i].field->type) ||
           vorn_type_is_reference(info->fields[i + 1].field->type);
}

// The fields of one class (its parent already converted); false when a throw ended the body.
bool emit_fields(VornMethodBuilder *mb, VornClass *klass, VornMarshalType *info, bool to_object,
                 int native_string_encoding)
{
    bool explicit_layout = (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT;
    bool safe_handle = is_safe_handle(klass);
    SavedPointers saved;
    for (uint32_t i = 0; i < info->num_fields; i++) {
        VornClassField *field = info->fields[i].field;
        VornType *ftype = field->type;
        // Static fields are not part of an instance, so they emit no code and move neither
        // pointer.
        if (ftype->attrs & FIELD_ATTRIBUTE_STATIC)
            continue;
        int32_t conv = 0;
        VornError error;
        error_init(&error);
        uint32_t ntype = vorn_type_to_unmanaged_checked(ftype, info->fields[i].mspec, klass->unicode, &conv, &error);
        // A field type and spec that do not go together become a throw carrying the error's text.
        // The text is duplicated because the cleanup on the next line ends the life of the error
        // that owns it.
        if (!is_ok(&error)) {
            emit_marshal_directive(mb, vorneg_strdup(vorn_error_get_message(&error)));
            vorn_error_cleanup(&error);
            return false;
        }
        FieldSpan span = field_span(klass, info, i);
        if (explicit_layout && !safe_handle && overlapping_reference(info, i, span.nsize)) {
            char *name = type_full_name(klass);
            emit_marshal_directive(mb, vorneg_g_strdup_printf(
                                           "Type %s which has an [ExplicitLayout] attribute cannot have a reference "
                                           "field at the same offset as another field.",
                                           name));
            vorneg_g_free(name);
            return false;
        }
        // A nonzero code selects one of the special conversions; 0 means that the bytes can be
        // copied or that the field is a nested structure. Special conversions may change locals 0
        // and 1, so they run between a save and a restore.
        if (conv) {
            save_pointers(mb, saved);
            if (to_object)
                vorn_marshal_shared_emit_ptr_to_object_conv(mb, ftype, conv, info->fields[i].mspec);
            else
                vorn_marshal_shared_emit_object_to_ptr_conv(mb, ftype, conv, info->fields[i].mspec);
            restore_pointers(mb, saved);
        } else if (!emit_plain_field(mb, field, ftype, ntype, to_object, native_string_encoding, &span.nsize, saved)) {
            return false;
        }
        // Local 0 is the source. It moves by the managed span when writing to native and by the
        // native span when reading back, and local 1 moves by the other. Mixing them up would
        // misplace every later field.
        vorn_mb_emit_add_to_local(mb, 0, to_object ? span.nsize : span.msize);
        vorn_mb_emit_add_to_local(mb, 1, to_object ? span.msize : span.nsize);
    }
    return true;
}

// Converts the parent first, because inherited fields come first in both layouts, then the fields
// of the class itself by block copy or one by one.
void emit_struct_conv_body(VornMethodBuilder *mb, VornClass *klass, bool to_object, int offset_of_first_child_field,
                           int native_string_encoding)
{
    // The parent is told where the first field of this class lies, so that the managed pointer
    // ends up there even when there is padding between the two classes. The conversion runs on the
    // same locals, with no save in between.
    if (VornClass *parent = m_class_get_parent(klass))
        vorn_marshal_shared_emit_struct_conv_full(mb, parent, to_object,
                                                  vorn_marshal_shared_offset_of_first_nonstatic_field(klass), -1);
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    // With no native size the class has nothing of its own to copy. This return comes after the
    // parent step, so inherited fields are still converted.
    if (info->native_size == 0)
        return;
    if (klass->blittable) {
        uint32_t align = 0;
        int32_t usize = vorn_class_value_size(klass, &align);
        // A block copy is right only if both forms have the same size. A mismatch means that the
        // type information contradicts itself, and it ends the process instead of building a wrong
        // copy.
        if (usize != static_cast<int32_t>(info->native_size))
            g_error("* Assertion at %s:%d, condition `%s' not met", __FILE__, __LINE__, "usize == info->native_size");
        emit_ldloc01(mb);
        vorn_mb_emit_icon(mb, usize);
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
        // The native side moves by the bytes copied, the managed side by the offset its caller
        // gave. For an outermost structure that offset is 0, so only the native pointer moves, as
        // an element loop needs.
        vorn_mb_emit_add_to_local(mb, 0, to_object ? usize : offset_of_first_child_field);
        vorn_mb_emit_add_to_local(mb, 1, to_object ? offset_of_first_child_field : usize);
        return;
    }
    // Layout bits of 0 mean automatic layout, where the runtime picks the field order and no
    // native form is defined. Safe handles are exempt from this test.
    if (!is_safe_handle(klass) && (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == 0) {
        char *name = type_full_name(klass);
        emit_marshal_directive(
            mb, vorneg_g_strdup_printf("Type %s which is passed to unmanaged code must have a StructLayout attribute.",
                                       name));
        vorneg_g_free(name);
        return;
    }
    emit_fields(mb, klass, info, to_object, native_string_encoding);
}

// Stays null until the lookup succeeds. A failed lookup stores null again, so the next call simply
// tries once more.
std::atomic<VornClass *> fixed_buffer_attribute_class{nullptr};

VornClass *fixed_buffer_class(void)
{
    VornClass *klass = fixed_buffer_attribute_class.load(std::memory_order_acquire);
    if (klass)
        return klass;
    klass = vorn_class_try_load_from_name(vorn_defaults.corlib, "System.Runtime.CompilerServices",
                                          "FixedBufferAttribute");
    vorn_memory_barrier();
    fixed_buffer_attribute_class.store(klass, std::memory_order_release);
    return klass;
}

// Through the supertype tables, which a class read only as an attribute's constructor owner has
// not made yet: both are made first.
bool derives_from(VornClass *klass, VornClass *base)
{
    if (!klass || !base)
        return false;
    vorn_class_setup_supertypes(klass);
    vorn_class_setup_supertypes(base);
    if (!klass->supertypes || base->idepth == 0 || klass->idepth < base->idepth)
        return false;
    return klass->supertypes[base->idepth - 1] == base;
}

// These two are plain pointers because their addresses are handed out by the getters below; the
// writer uses atomic built-ins on them instead.
VornMethod *sh_dangerous_add_ref;
VornMethod *sh_dangerous_release;
std::atomic<VornMethod *> get_instance_method{nullptr};

}  // namespace

// Answers the icall of a conversion code and, if asked, the opcode that stores its result. An
// unknown code is an error of the calling builder and not of the image, so it ends in g_error;
// callers must choose the code from cases they know.
VornJitICallId vorn_marshal_shared_conv_to_icall(int conv, int *ind_store_type)
{
    for (const ConvIcall &c : conv_icalls) {
        if (c.conv != conv)
            continue;
        if (ind_store_type)
            *ind_store_type = c.store_ref ? VORN_CEE_STIND_REF : VORN_CEE_STIND_I;
        return c.id;
    }
    g_error("should not be reached");
}

// For a structure that is not the parent part of another: there is no child field to move to, and
// -1 stands for no particular string encoding.
void vorn_marshal_shared_emit_struct_conv(VornMethodBuilder *mb, VornClass *klass, bool to_object)
{
    vorn_marshal_shared_emit_struct_conv_full(mb, klass, to_object, 0, -1);
}

void vorn_marshal_shared_emit_struct_conv_full(VornMethodBuilder *mb, VornClass *klass, bool to_object,
                                               int offset_of_first_child_field, int native_string_encoding)
{
    // The counter is raised and lowered around the body builder, and the refusal returns before
    // raising it, so it is back at its old value after every call. At 64 active conversions the
    // next one emits a throw in place of its code.
    if (struct_depth >= kMaxStructDepth) {
        emit_marshal_directive(mb, vorneg_strdup("Structure nesting is too deep to be marshalled."));
        return;
    }
    struct_depth++;
    emit_struct_conv_body(mb, klass, to_object, offset_of_first_child_field, native_string_encoding);
    struct_depth--;
}

// Emits the managed-to-native step of one field: local 0 holds the address of the managed field,
// local 1 that of the native one. The pointers are not guaranteed to be unchanged afterwards, so
// the caller saves them. An unknown code becomes a throw in the generated body.
void vorn_marshal_shared_emit_object_to_ptr_conv(VornMethodBuilder *mb, VornType *type, int conv,
                                                 VornMarshalSpec *mspec)
{
    switch (conv) {
    case 1:
        // The managed byte is negated, so true is written as -1: 1 becomes 0xFFFF in the 2-byte
        // native field, and 0 stays 0.
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_U1);
        vorn_mb_emit_byte(mb, VORN_CEE_NEG);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I2);
        break;
    case 2:
        // True stays 1 here and is only widened from one byte to a 4-byte field.
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_U1);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I4);
        break;
    case 3: case 4: case 7: case 9: case 10: case 11: case 35:
        // The old string is released before the new pointer replaces it.
        emit_free_old_string(mb);
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        emit_call_conv(mb, conv);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
        break;
    case 12: case 13:
        if (!mspec)
            g_error("* Assertion at %s:%d, condition `%s' not met", __FILE__, __LINE__, "mspec");
        // The icall takes the destination address, the string and the element count from the
        // stack, so no store follows. The count exists only in the spec, which is why a spec is
        // required.
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        vorn_mb_emit_icon(mb, mspec->data.array_data.num_elem);
        emit_call_conv(mb, conv);
        break;
    case 20:
        emit_byvalarray_to_native(mb, type, mspec);
        break;
    case 21: {
        // A null array jumps over the call and leaves the native bytes unchanged. The icall itself
        // receives the destination, the array and the count, so there is no store after it.
        vorn_mb_emit_ldloc(mb, 0);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        uint32_t is_null = vorn_mb_emit_short_branch(mb, VORN_CEE_BRFALSE_S);
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        vorn_mb_emit_icon(mb, mspec ? mspec->data.array_data.num_elem : 0);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_array_to_byte_byvalarray);
        vorn_mb_patch_short_branch(mb, is_null);
        break;
    }
    case 22: case 23: case 29:
        // The array or delegate is turned into a single native pointer by the icall, and that
        // pointer is stored in the native field.
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        emit_call_conv(mb, conv);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
        break;
    case 28:
        emit_object_struct_to_native(mb, type);
        break;
    case 33:
        emit_safehandle_to_native(mb);
        break;
    case 34:
        // Copies one pointer-sized value that lies 8 bytes into the managed field; the part before
        // it is not written to the native side.
        emit_ldloc01(mb);
        vorn_mb_emit_icon(mb, 8);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
        break;
    default:
        emit_marshal_directive(mb, vorneg_g_strdup_printf("marshalling conversion %d not implemented", conv));
        break;
    }
}

// The way back: local 0 now addresses the native field and local 1 the managed one. The codes are
// those of the managed-to-native direction, so each case undoes what its code did there.
void vorn_marshal_shared_emit_ptr_to_object_conv(VornMethodBuilder *mb, VornType *type, int conv,
                                                 VornMarshalSpec *mspec)
{
    switch (conv) {
    case 1: case 2:
        emit_bool_to_managed(mb, conv);
        break;
    case 3: case 4: case 7: case 9: case 10: case 11: case 35:
        // Reads the native pointer, makes a managed string with the reverse conversion and stores
        // it as a reference. The native string is not freed here.
        emit_ldloc01(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        emit_call_conv(mb, reverse_string_conv(conv));
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
        break;
    case 12:
        emit_byvalstr_to_managed(mb, mspec, VORN_JIT_ICALL_vorn_string_from_byvalstr,
                                 VORN_JIT_ICALL_ves_icall_string_new_wrapper);
        break;
    case 13:
        emit_byvalstr_to_managed(mb, mspec, VORN_JIT_ICALL_vorn_string_from_byvalwstr,
                                 VORN_JIT_ICALL_ves_icall_vorn_string_from_utf16);
        break;
    case 20:
        emit_byvalarray_to_managed(mb, type, mspec);
        break;
    case 21: {
        int32_t count = mspec ? std::max(mspec->data.array_data.num_elem, 0) : 0;
        // The new character array is stored in the managed field first and then loaded from there
        // again, so that the icall can fill it from the native bytes. Without a spec, or with a
        // negative count, the array is empty.
        vorn_mb_emit_ldloc(mb, 1);
        vorn_mb_emit_icon(mb, count);
        vorn_mb_emit_op(mb, VORN_CEE_NEWARR, vorn_defaults.char_class);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
        vorn_mb_emit_ldloc(mb, 1);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
        vorn_mb_emit_ldloc(mb, 0);
        vorn_mb_emit_icon(mb, count);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_byvalarray_to_byte_array);
        break;
    }
    case 23: {
        emit_marshal_directive(mb, vorneg_g_strdup_printf("Structure field of type %s can't be marshalled as LPArray",
                                                          m_class_get_name(field_class(type))));
        break;
    }
    case 28: {
        VornClass *klass = field_class(type);
        SavedPointers saved;
        // A new object is made and stored before it is filled, because the native structure embeds
        // the contents and has no null form. Every read from native thus yields a non-null object.
        vorn_mb_emit_ldloc(mb, 1);
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_NEWOBJ);
        // The class travels as an entry in the builder's data, and the instruction carries only
        // its 4-byte index.
        vorn_mb_emit_i4(mb, static_cast<int32_t>(vorn_mb_add_data(mb, klass)));
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
        save_pointers(mb, saved);
        // Moves the destination from the field to the first byte after the header of the new
        // object. Local 1 must be saved before this, as the address of the field is needed again
        // for the next one.
        vorn_mb_emit_ldloc(mb, 1);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_icon(mb, VORN_LAYOUT_OBJECT_HEADER);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        vorn_mb_emit_stloc(mb, 1);
        vorn_marshal_shared_emit_struct_conv(mb, klass, true);
        restore_pointers(mb, saved);
        break;
    }
    case 29:
        vorn_mb_emit_ldloc(mb, 1);
        // A function pointer alone does not tell its delegate type, so the class of the field is
        // passed to the icall ahead of the pointer.
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_CLASSCONST);
        vorn_mb_emit_i4(mb, static_cast<int32_t>(vorn_mb_add_data(mb, field_class(type))));
        vorn_mb_emit_ldloc(mb, 0);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_ftnptr_to_delegate);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
        break;
    // These codes emit nothing on the way back: the managed field keeps its value, and the caller
    // still steps over it.
    case 33: case 34:
        break;
    default:
        emit_marshal_directive(mb, vorneg_g_strdup_printf("marshaling conversion %d not implemented", conv));
        break;
    }
}

// Converts the elements of a fixed buffer and reports its native size through out_usize, which
// replaces the field's native span. Both pointers may be moved, so the caller restores them.
void vorn_marshal_shared_emit_fixed_buf_conv(VornMethodBuilder *mb, VornType *type, VornType *etype, int len,
                                             bool to_object, int *out_usize)
{
    VornClass *eklass = vorn_class_from_vorn_type(etype);
    uint32_t align = 0;
    int32_t n = vorn_class_native_size(eklass, &align);
    int32_t v = vorn_class_value_size(eklass, &align);
    // The declared length is cut to what the structure can hold before any size is derived from
    // it, since it comes from an attribute.
    len = vorn_marshal_shared_fixed_buffer_length(type, etype, len);
    bool unicode = vorn_class_from_vorn_type(type)->unicode;
    if (eklass->blittable) {
        emit_ldloc01(mb);
        vorn_mb_emit_icon(mb, len * n);
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
        *out_usize = len * v;
        return;
    }
    // The loop below copies single values by an indirect load and store, so it can handle only
    // primitives and pointers; other element types throw.
    if (!vorn_type_is_primitive(etype) && etype->type != VORN_TYPE_PTR) {
        emit_marshal_directive(mb, vorneg_strdup("Fixed buffers of this element type cannot be marshalled."));
        *out_usize = len * v;
        return;
    }
    // Characters become one byte each when the declaring structure is not Unicode. In that case
    // only the native side is narrow, and which pointer is native depends on the direction.
    bool ansi_char = etype->type == VORN_TYPE_CHAR && !unicode;
    int ld = ansi_char ? (to_object ? VORN_CEE_LDIND_U1 : VORN_CEE_LDIND_U2) : vorn_type_to_ldind(etype);
    int st = ansi_char ? (to_object ? VORN_CEE_STIND_I2 : VORN_CEE_STIND_I1) : vorn_type_to_stind(etype);
    // For 16 narrowed characters the managed pointer moves 2 bytes a round and the native one 1,
    // so 32 managed bytes match a native size of 16. In all other cases both step by the value
    // size of the element.
    int src_step = ansi_char && to_object ? 1 : v;
    int dst_step = ansi_char && !to_object ? 1 : v;
    int index = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    vorn_mb_emit_icon(mb, 0);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(index));
    uint32_t loop = vorn_mb_get_label(mb);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(index));
    // The length is a constant known while building, so a length of 0 leaves the loop at the first
    // test.
    vorn_mb_emit_icon(mb, len);
    uint32_t done = vorn_mb_emit_branch(mb, VORN_CEE_BGE);
    emit_ldloc01(mb);
    vorn_mb_emit_opcode(mb, ld);
    vorn_mb_emit_opcode(mb, st);
    vorn_mb_emit_add_to_local(mb, 0, src_step);
    vorn_mb_emit_add_to_local(mb, 1, dst_step);
    vorn_mb_emit_add_to_local(mb, static_cast<uint16_t>(index), 1);
    vorn_mb_emit_branch_label(mb, VORN_CEE_BR, loop);
    vorn_mb_patch_branch(mb, done);
    *out_usize = len * (ansi_char ? 1 : v);
}

// Limits the declared length to the number of elements that fit in the structure: a length of 10
// with 4-byte elements in 32 bytes gives min(10, 8) = 8. A length or size that is not positive
// gives 0, which also keeps the division from having a zero divisor.
int vorn_marshal_shared_fixed_buffer_length(VornType *type, VornType *etype, int len)
{
    uint32_t align = 0;
    int32_t element = vorn_class_value_size(vorn_class_from_vorn_type(etype), &align);
    int32_t room = vorn_class_value_size(vorn_class_from_vorn_type(type), &align);
    if (len <= 0 || element <= 0 || room <= 0)
        return 0;
    return std::min(len, room / element);
}

// Answers true and fills both results only when the attribute gives an element type and a length.
// In every other case, a failed read included, the results are left alone and the caller converts
// the field as a plain structure.
bool vorn_marshal_shared_get_fixed_buffer_attr(VornClassField *field, VornType **out_etype, int *out_len)
{
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *cinfo = vorn_custom_attrs_from_field_checked(m_field_get_parent(field), field, &error);
    if (!is_ok(&error) || !cinfo) {
        vorn_error_cleanup(&error);
        return false;
    }
    VornClass *attr_class = fixed_buffer_class();
    bool found = false;
    for (int i = 0; i < cinfo->num_attrs && !found; i++) {
        VornCustomAttrEntry &entry = cinfo->attrs[i];
        // Entries without a constructor are passed over. The test accepts classes derived from the
        // attribute, and nothing matches when the attribute class itself cannot be loaded.
        if (!entry.ctor || !attr_class || !derives_from(entry.ctor->klass, attr_class))
            continue;
        VornDecodeCustomAttr *args = vorn_reflection_create_custom_attr_data_args_noalloc(
            cinfo->image, entry.ctor, entry.data, entry.data_size, &error);
        if (!is_ok(&error) || !args) {
            vorn_error_cleanup(&error);
            break;
        }
        // The first argument is the element type and the second the length. Both are checked down
        // to their values, since a decoded list may be short or hold empty entries. They are
        // copied out before the list is released.
        if (args->typed_args_num >= 2 && args->typed_args[0] && args->typed_args[1] && args->typed_args[0]->value &&
            args->typed_args[1]->value) {
            *out_etype = static_cast<VornType *>(args->typed_args[0]->value);
            *out_len = *static_cast<int32_t *>(args->typed_args[1]->value);
            found = true;
        }
        vorn_reflection_free_custom_attr_data_args_noalloc(args);
        // Only the first matching attribute is considered, whether or not its arguments were
        // usable.
        break;
    }
    // A cached record stays in use elsewhere, so only an uncached one is released here.
    if (!cinfo->cached)
        vorn_custom_attrs_free(cinfo);
    return found;
}

// Measures from the end of the object header, because field offsets include the header while the
// conversion pointers start after it. With a 16-byte header and a first field at offset 24 the
// answer is 8. A class with no instance field gives 0.
int vorn_marshal_shared_offset_of_first_nonstatic_field(VornClass *klass)
{
    vorn_class_setup_fields(klass);
    uint32_t count = vorn_class_get_field_count(klass);
    for (uint32_t i = 0; i < count && klass->fields; i++) {
        VornClassField *field = &klass->fields[i];
        uint32_t flags = vorn_field_get_flags(field);
        if (flags & FIELD_ATTRIBUTE_STATIC)
            continue;
        // A field named "_Deleted" with both bits of 0x600 set is passed over like a static one;
        // either condition alone is not enough.
        if ((flags & 0x600) == 0x600 && field->name && strcmp(field->name, "_Deleted") == 0)
            continue;
        g_assert(!m_field_is_from_update(field));
        return field->offset - VORN_LAYOUT_OBJECT_HEADER;
    }
    return 0;
}

// The emitted code pushes the type object of klass and the cookie, then calls the two-argument
// GetCustomMarshalerInstance, whose result stays on the stack for the code that follows.
void vorn_marshal_shared_emit_marshal_custom_get_instance(VornMethodBuilder *mb, VornClass *klass,
                                                          VornMarshalSpec *spec)
{
    VornMethod *get_instance = get_instance_method.load(std::memory_order_acquire);
    if (!get_instance) {
        VornClass *marshal = vorn_class_load_from_name(vorn_defaults.corlib, "System.Runtime.InteropServices",
                                                       "Marshal");
        get_instance = vorn_marshal_shared_get_method_nofail(marshal, "GetCustomMarshalerInstance", 2, 0);
        get_instance_method.store(get_instance, std::memory_order_release);
    }
    // Turns the class constant into its type object at run time, which is the first argument of
    // the call. The cookie is the second, so it must be pushed after this.
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_CLASSCONST);
    vorn_mb_emit_i4(mb, static_cast<int32_t>(vorn_mb_add_data(mb, klass)));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_get_type_object);
    const char *cookie = spec ? spec->data.custom_data.custom_cookie : nullptr;
    // The cookie text is duplicated through the builder, so the emitted instruction does not
    // depend on the spec's own string. A missing cookie is passed as null, as the call always
    // needs two arguments.
    if (cookie)
        vorn_mb_emit_ldstr(mb, vorn_mb_strdup(mb, cookie));
    else
        vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
    vorn_mb_emit_op(mb, VORN_CEE_CALL, get_instance);
}

// Meant for methods the runtime cannot work without: a failed lookup ends in g_error, so callers
// use the result without a null test. The null check on klass serves only the message.
VornMethod *vorn_marshal_shared_get_method_nofail(VornClass *klass, const char *method_name, int num_params,
                                                  int flags)
{
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, method_name, num_params, flags, &error);
    if (!is_ok(&error) || !method)
        g_error("Could not lookup method %s in %s", method_name, klass ? m_class_get_name(klass) : "(null)");
    return method;
}

// Must have run before the methods behind the two getters are used. Running it again finds the
// same methods and stores them once more, so no guard is needed here.
void vorn_marshal_shared_init_safe_handle(void)
{
    VornClass *sh = vorn_class_try_get_safehandle_class();
    if (!sh)
        g_error("Could not lookup method %s in %s", "DangerousAddRef", "SafeHandle");
    VornMethod *add_ref = vorn_marshal_shared_get_method_nofail(sh, "DangerousAddRef", 1, 0);
    VornMethod *release = vorn_marshal_shared_get_method_nofail(sh, "DangerousRelease", 0, 0);
    // Both lookups finish before either slot is written, and the release store makes a method's
    // contents visible to a thread that reads the pointer with acquire order.
    __atomic_store_n(&sh_dangerous_add_ref, add_ref, __ATOMIC_RELEASE);
    __atomic_store_n(&sh_dangerous_release, release, __ATOMIC_RELEASE);
}

VornMethod **vorn_marshal_shared_get_sh_dangerous_add_ref(void) { return &sh_dangerous_add_ref; }
VornMethod **vorn_marshal_shared_get_sh_dangerous_release(void) { return &sh_dangerous_release; }

// False only when the parameter is marked out and not in. With no attribute at all the data flows
// both ways, so this and vorn_marshal_shared_is_out are both true.
bool vorn_marshal_shared_is_in(const VornType *t)
{
    return !((t->attrs & PARAM_ATTRIBUTE_OUT) && !(t->attrs & PARAM_ATTRIBUTE_IN));
}

bool vorn_marshal_shared_is_out(const VornType *t)
{
    return !((t->attrs & PARAM_ATTRIBUTE_IN) && !(t->attrs & PARAM_ATTRIBUTE_OUT));
}

// The message is allocated here and released by the call below, which takes ownership of it.
void vorn_mb_emit_auto_layout_exception(VornMethodBuilder *mb, VornClass *klass)
{
    char *msg = vorneg_g_strdup_printf("The type `%s.%s' layout needs to be Sequential or Explicit",
                                       m_class_get_name_space(klass), m_class_get_name(klass));
    vorn_marshal_shared_mb_emit_exception_marshal_directive(mb, msg);
}

void vorn_marshal_shared_mb_emit_exception_marshal_directive(VornMethodBuilder *mb, char *msg)
{
    // The text is copied through the builder first because the throw instruction outlives msg,
    // which is freed right after. Callers must therefore not use or free msg once they have passed
    // it in.
    vorn_mb_emit_exception_full(mb, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                vorn_mb_strdup(mb, msg));
    vorneg_g_free(msg);
}
