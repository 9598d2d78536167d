// Runtime generic contexts: the info kinds with their names and patch kinds, method contexts
// (one per method, kept in its memory manager), the value of an entry for one instantiation, the
// slot templates of generic type definitions and the lazily grown slot arrays of class and method
// contexts. Slot values are created outside any lock and installed under the class's memory
// manager's lock only into an empty slot, so racing fillers agree on one value; readers take no
// lock because a slot is written once, with a non-null value.
#include "engine/generic-sharing/generic-sharing.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing-values.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/types/class-init.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

// --- info kinds -------------------------------------------------------------------------------------

namespace {

// One row of info_kinds: the kind's name without its enum prefix, and the patch kind that goes
// with it, or -1 where it has none. KIND(KLASS, CLASS), for example, expands to the string KLASS
// and VORN_PATCH_INFO_CLASS.
struct InfoKind {
    const char *name;
    int patch;
};

#define KIND(name, patch) {#name, VORN_PATCH_INFO_##patch}
#define KIND_NO_PATCH(name) {#name, -1}
// Rows are found by position, so their order must be that of the VORN_RGCTX_INFO_ values. A
// missing row would shift those after it and leave a null name and patch 0 at the end; the array
// bound rejects surplus rows but does not notice missing ones.
const InfoKind info_kinds[VORN_RGCTX_INFO_COUNT] = {
    KIND(STATIC_DATA, CLASS),
    KIND(KLASS, CLASS),
    KIND(ELEMENT_KLASS, CLASS),
    KIND(VTABLE, CLASS),
    KIND(TYPE, CLASS),
    KIND(REFLECTION_TYPE, CLASS),
    KIND(METHOD, METHOD),
    KIND(GENERIC_METHOD_CODE, METHOD),
    KIND(GSHAREDVT_OUT_WRAPPER, METHOD),
    KIND(CLASS_FIELD, FIELD),
    KIND(METHOD_RGCTX, METHOD),
    KIND_NO_PATCH(METHOD_CONTEXT),
    KIND_NO_PATCH(REMOTING_INVOKE_WITH_CHECK),
    KIND(METHOD_DELEGATE_CODE, METHOD),
    KIND(CAST_CACHE, CLASS),
    KIND(ARRAY_ELEMENT_SIZE, CLASS),
    KIND(VALUE_SIZE, CLASS),
    KIND(FIELD_OFFSET, FIELD),
    KIND(METHOD_GSHAREDVT_OUT_TRAMPOLINE, GSHAREDVT_CALL),
    KIND(METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT, GSHAREDVT_CALL),
    KIND(SIG_GSHAREDVT_OUT_TRAMPOLINE_CALLI, SIGNATURE),
    KIND_NO_PATCH(SIG_GSHAREDVT_IN_TRAMPOLINE_CALLI),
    KIND(CLASS_BOX_TYPE, CLASS),
    KIND(METHOD_GSHAREDVT_INFO, GSHAREDVT_METHOD),
    KIND(LOCAL_OFFSET, CLASS),
    KIND(MEMCPY, CLASS),
    KIND(BZERO, CLASS),
    KIND(NULLABLE_CLASS_BOX, CLASS),
    KIND(NULLABLE_CLASS_UNBOX, CLASS),
    KIND(VIRT_METHOD_CODE, VIRT_METHOD),
    KIND(VIRT_METHOD_BOX_TYPE, VIRT_METHOD),
    KIND(CLASS_IS_REF_OR_CONTAINS_REFS, CLASS),
    KIND(DELEGATE_TRAMP_INFO, DELEGATE_INFO),
    KIND(METHOD_FTNDESC, METHOD),
    KIND(CLASS_SIZEOF, CLASS),
    KIND(INTERP_METHOD, METHOD),
    KIND(LLVMONLY_INTERP_ENTRY, METHOD),
    KIND(VIRT_METHOD, VIRT_METHOD),
    KIND(GSHAREDVT_CONSTRAINED_CALL_INFO, VIRT_METHOD),
};
#undef KIND
#undef KIND_NO_PATCH

// Upper bound on the arrays chained for one context. Sizes double from array to array, so a short
// chain already covers large slot numbers.
constexpr int kMaxArrays = 30;

// Counters of the contexts (inert: nothing reads them but a counters dump).
struct Counters {
    // Most of these are bumped with relaxed atomics because they order nothing else; max_slot is
    // written plainly, under templates_lock.
    int32_t template_num, template_bytes, oti_num, oti_bytes, oti_markers, oti_data, max_slot;
    int32_t rgctx_num, rgctx_arrays, rgctx_bytes, mrgctx_arrays, mrgctx_bytes;
} counters;

// Kinds whose data is a single VornMethod. instantiate_info inflates that method and hands it to
// method_value, so a kind added here also needs a case there; without one, as for METHOD_FTNDESC,
// the method is inflated and the entry then ends in a not-supported error.
bool is_method_kind(uint32_t k)
{
    switch (k) {
    case VORN_RGCTX_INFO_METHOD:
    case VORN_RGCTX_INFO_GENERIC_METHOD_CODE:
    case VORN_RGCTX_INFO_GSHAREDVT_OUT_WRAPPER:
    case VORN_RGCTX_INFO_METHOD_RGCTX:
    case VORN_RGCTX_INFO_METHOD_CONTEXT:
    case VORN_RGCTX_INFO_REMOTING_INVOKE_WITH_CHECK:
    case VORN_RGCTX_INFO_METHOD_DELEGATE_CODE:
    case VORN_RGCTX_INFO_METHOD_FTNDESC:
    case VORN_RGCTX_INFO_INTERP_METHOD:
    case VORN_RGCTX_INFO_LLVMONLY_INTERP_ENTRY:
        return true;
    default:
        return false;
    }
}

// Kinds whose data is a VornClassField of the open class, translated by inflate_field before use.
bool is_field_kind(uint32_t k) { return k == VORN_RGCTX_INFO_CLASS_FIELD || k == VORN_RGCTX_INFO_FIELD_OFFSET; }

}  // namespace

// Returns a constant string that the caller must not free. LOCAL_OFFSET gets the unknown text
// although it has a row in the table.
const char *vorn_rgctx_info_type_to_str(int info_type)
{
    if (info_type < 0 || info_type >= VORN_RGCTX_INFO_COUNT || info_type == VORN_RGCTX_INFO_LOCAL_OFFSET)
        return "<UNKNOWN RGCTX INFO TYPE>";
    return info_kinds[info_type].name;
}

// A result of -1 means either an info type out of range or a kind without a patch kind; callers
// cannot tell the two apart.
int mini_rgctx_info_type_to_patch_info_type(int info_type)
{
    if (info_type < 0 || info_type >= VORN_RGCTX_INFO_COUNT)
        return -1;
    return info_kinds[info_type].patch;
}

// Size in words of array n of a context, counting the link word and, for array 0 of a method
// context, the header words. Class contexts get 32, 64, 128 and so on, method contexts 6, 12, 24.
// walk_to_slot derives slot positions from these sizes, so changing them moves every slot behind
// the first array.
int vorn_class_rgctx_get_array_size(int n, bool is_method)
{
    g_assert(n >= 0 && n < kMaxArrays);
    return (is_method ? 6 : 32) << n;
}

// --- method contexts --------------------------------------------------------------------------------

void *mini_method_get_rgctx(VornMethod *method, VornError *error)
{
    error_init(error);
    // The vtable is needed on both paths: it is the whole answer for a method that needs no
    // context of its own, and the class_vtable of the record otherwise. Callers therefore receive
    // one of two different structures, depending on mini_method_needs_mrgctx.
    VornVtable *vtable = vorn_class_vtable_checked(method->klass, error);
    if (!vtable)
        return nullptr;
    if (!mini_method_needs_mrgctx(method))
        return vtable;
    // A record for an open definition would have no type arguments to instantiate its slots with.
    g_assert(!vorn_class_is_gtd(vtable->klass));
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    // The lock covers just the table access. It is released before the record is built and taken
    // again for the insertion, which is why the table is consulted a second time below.
    vorn_mem_manager_lock(mm);
    if (!jit_mm->mrgctx_hash)
        jit_mm->mrgctx_hash = vorneg_g_hash_table_new(nullptr, nullptr);
    void *found = vorneg_g_hash_table_lookup(jit_mm->mrgctx_hash, method);
    vorn_mem_manager_unlock(mm);
    if (found)
        return found;
    auto *ctx = static_cast<VornMethodRuntimeGenericContext *>(
        vorn_mem_manager_alloc0(mm, sizeof(VornMethodRuntimeGenericContext)));
    ctx->class_vtable = vtable;
    ctx->method = method;
    // A method without a generic context gets a null method_inst; fill_slot then treats it as
    // having zero method type arguments.
    VornGenericContext *gctx = vorn_method_get_context_general(method, true);
    ctx->method_inst = gctx ? gctx->method_inst : nullptr;
    __atomic_add_fetch(&counters.mrgctx_arrays, 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&counters.mrgctx_bytes, int32_t(sizeof(VornMethodRuntimeGenericContext)), __ATOMIC_RELAXED);
    vorn_mem_manager_lock(mm);
    // Two threads may build a record each: the later insertion wins, and the table answers one.
    g_hash_table_insert(jit_mm->mrgctx_hash, method, ctx);
    void *res = vorneg_g_hash_table_lookup(jit_mm->mrgctx_hash, method);
    vorn_mem_manager_unlock(mm);
    return res;
}

// --- inflation and instantiation --------------------------------------------------------------------

namespace {

// Inflates the type with the context and returns its class, or null with the error set. The class
// outlives the temporary type it was found through.
VornClass *inflate_class_of(VornType *type, VornGenericContext *context, VornError *error)
{
    VornType *t = vorn_class_inflate_generic_type_checked(type, context, error);
    if (!is_ok(error))
        return nullptr;
    VornClass *k = vorn_class_from_vorn_type_internal(t);
    vorn_metadata_free_type(t);  // a heap copy: only its class is kept
    if (!k)
        vorn_error_set_type_load_class(error, nullptr, "Could not inflate generic type");
    return k;
}

// Array classes have no generic definition to inflate from: the method of the instantiation's
// array class with the same name and the inflated signature.
VornMethod *array_method(VornClass *array_class, VornMethod *method, VornGenericContext *context, VornError *error)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    VornMethodSignature *inflated = sig ? inflate_generic_signature_checked(sig, context, error) : nullptr;
    if (!inflated) {
        // A method without a signature reaches this point with no error recorded yet, whereas a
        // failed inflation has already set its own, which must not be overwritten.
        if (is_ok(error))
            vorn_error_set_type_load_class(error, array_class, "Could not inflate the signature of %s", method->name);
        return nullptr;
    }
    vorn_class_setup_methods(array_class);
    // If setting up the methods left no method table, the count is 0, the loop is skipped and the
    // lookup ends in the error below.
    uint32_t count = array_class->methods ? vorn_class_get_method_count(array_class) : 0;
    VornMethod *found = nullptr;
    for (uint32_t i = 0; i < count && !found; ++i) {
        VornMethod *m = array_class->methods[i];
        // The name alone cannot tell overloads apart, so the signature has to match as well. It is
        // compared in inflated form because the candidates belong to the instantiated array class.
        if (m && strcmp(m->name, method->name) == 0 && vorn_metadata_signature_equal(vorn_method_signature(m), inflated))
            found = m;
    }
    // Inflation may hand back the signature it was given; that one belongs to the method and must
    // not be freed.
    if (inflated != sig)
        vorn_metadata_free_inflated_signature(inflated);
    if (!found)
        vorn_error_set_type_load_class(error, array_class, "No array method %s with that signature", method->name);
    return found;
}

// Turns a method of the open code into the one of this instantiation: the declaring class is
// inflated first, then the method is looked up or inflated on it. Returns null with the error set
// on failure.
VornMethod *inflate_method(VornMethod *method, VornGenericContext *context, VornError *error)
{
    if (method->wrapper_type) {
        vorn_error_set_not_supported(error, "runtime generic context entry of a wrapper");
        return nullptr;
    }
    VornClass *k = inflate_class_of(m_class_get_byval_arg(method->klass), context, error);
    if (!k)
        return nullptr;
    // Both array forms, general and single-dimension zero-based, take the lookup by name and
    // signature.
    uint8_t kind = m_class_get_byval_arg(k)->type;
    if (kind == VORN_TYPE_ARRAY || kind == VORN_TYPE_SZARRAY)
        return array_method(k, method, context, error);
    VornMethod *res = vorn_class_inflate_generic_method_full_checked(method, k, context, error);
    // Callers use the method together with the class just inflated, so a result that belongs to
    // another class is refused instead of being stored in a slot.
    if (res && res->klass != k) {
        vorn_error_set_type_load_class(error, k, "inflated method of another class");
        return nullptr;
    }
    return res;
}

// Maps a field of the open class to the field at the same index of the inflated class. For the
// third field of the definition the index is 2, and the result is the address of fields[2] of the
// instantiation.
VornClassField *inflate_field(VornClassField *field, VornGenericContext *context, VornError *error)
{
    VornClass *parent = m_field_get_parent(field);
    // The index below is a pointer difference, which has meaning only for a field that lies inside
    // its parent's fields array.
    if (m_field_is_from_update(field) || !parent->fields) {
        vorn_error_set_not_supported(error, "runtime generic context entry of a field without a class");
        return nullptr;
    }
    ptrdiff_t index = field - parent->fields;
    VornClass *k = inflate_class_of(m_class_get_byval_arg(parent), context, error);
    if (!k)
        return nullptr;
    // An instantiation may not have its fields array yet. The check that follows covers both a
    // setup that produced none and an index outside the array.
    vorn_class_setup_fields(k);
    if (!k->fields || index < 0 || static_cast<uint32_t>(index) >= vorn_class_get_field_count(k)) {
        vorn_error_set_type_load_class(error, k, "Could not set up the fields of the class");
        return nullptr;
    }
    return &k->fields[index];
}

// Computes the value of a kind that depends on a type alone. The caller frees t right afterwards,
// so no case may return t or keep a pointer to it. Small integers such as sizes are returned cast
// to a pointer. The kinds handled here must match is_type_value_kind, or a kind would end in the
// default case as null without an error.
void *type_value(uint32_t kind, VornMemManager *mm, VornClass *k, VornType *t, VornError *error)
{
    switch (kind) {
    case VORN_RGCTX_INFO_STATIC_DATA: {
        VornVtable *vt = vorn_class_vtable_checked(k, error);
        return vt ? vorn_vtable_get_static_field_data(vt) : nullptr;
    }
    case VORN_RGCTX_INFO_KLASS:
        return k;
    case VORN_RGCTX_INFO_ELEMENT_KLASS:
        return m_class_get_element_class(k);
    case VORN_RGCTX_INFO_VTABLE:
        return vorn_class_vtable_checked(k, error);
    case VORN_RGCTX_INFO_CAST_CACHE: {
        // Two words: the first starts as zero, the second names the class. Each call allocates a
        // new cell, so when two threads fill the same slot the exchange in fill_slot decides which
        // cell is used.
        auto *cell = static_cast<void **>(vorn_mem_manager_alloc0(mm, 2 * sizeof(void *)));
        cell[1] = k;
        return cell;
    }
    case VORN_RGCTX_INFO_ARRAY_ELEMENT_SIZE:
        return reinterpret_cast<void *>(intptr_t(vorn_class_array_element_size(k)));
    case VORN_RGCTX_INFO_VALUE_SIZE:
        // A reference counts as one 8-byte pointer, whatever the size of the object it refers to.
        if (vorn_type_is_reference(t))
            return reinterpret_cast<void *>(intptr_t(8));
        return reinterpret_cast<void *>(intptr_t(vorn_class_value_size(k, nullptr)));
    case VORN_RGCTX_INFO_CLASS_BOX_TYPE:
        if (vorn_type_is_reference(t))
            return reinterpret_cast<void *>(VORN_GSHAREDVT_BOX_TYPE_REF);
        return reinterpret_cast<void *>(rgctx_class_box_type(k));
    case VORN_RGCTX_INFO_MEMCPY:
    case VORN_RGCTX_INFO_BZERO:
        return rgctx_block_helper_code(kind, t, error);
    case VORN_RGCTX_INFO_NULLABLE_CLASS_BOX:
    case VORN_RGCTX_INFO_NULLABLE_CLASS_UNBOX:
        return rgctx_nullable_class_value(kind, k, error);
    case VORN_RGCTX_INFO_CLASS_IS_REF_OR_CONTAINS_REFS:
        // has_references is read on the next step and is valid only once the class has been
        // initialised.
        if (!vorn_class_init_checked(k, error))
            return nullptr;
        // The answers are 2 for yes and 1 for no, never 0, because a zero value would look like an
        // empty slot.
        return reinterpret_cast<void *>(intptr_t(vorn_type_is_reference(t) || k->has_references ? 2 : 1));
    case VORN_RGCTX_INFO_CLASS_SIZEOF: {
        // vorn_type_size also reports an alignment, which is not part of this value.
        int32_t align = 0;
        return reinterpret_cast<void *>(intptr_t(vorn_type_size(t, &align)));
    }
    default:
        return nullptr;
    }
}

// Gate in front of type_value: instantiate_info calls it for exactly these kinds, so the two
// switches have to change together.
bool is_type_value_kind(uint32_t kind)
{
    switch (kind) {
    case VORN_RGCTX_INFO_STATIC_DATA:
    case VORN_RGCTX_INFO_KLASS:
    case VORN_RGCTX_INFO_ELEMENT_KLASS:
    case VORN_RGCTX_INFO_VTABLE:
    case VORN_RGCTX_INFO_CAST_CACHE:
    case VORN_RGCTX_INFO_ARRAY_ELEMENT_SIZE:
    case VORN_RGCTX_INFO_VALUE_SIZE:
    case VORN_RGCTX_INFO_CLASS_BOX_TYPE:
    case VORN_RGCTX_INFO_CLASS_IS_REF_OR_CONTAINS_REFS:
    case VORN_RGCTX_INFO_CLASS_SIZEOF:
    case VORN_RGCTX_INFO_MEMCPY:
    case VORN_RGCTX_INFO_BZERO:
    case VORN_RGCTX_INFO_NULLABLE_CLASS_BOX:
    case VORN_RGCTX_INFO_NULLABLE_CLASS_UNBOX:
        return true;
    default:
        return false;
    }
}

// The value of FIELD_OFFSET is never 0 (the offset plus one), so compiled code can tell a
// filled slot from an empty one; a value type's fields lie 16 bytes earlier than in its box.
void *field_offset_value(VornClassField *field, VornError *error)
{
    // Special static fields have no offset inside the class's static data. Creating the vtable
    // comes before the query for the field's special offset, and a field still without one is
    // fatal.
    if (vorn_class_field_is_special_static(field)) {
        VornVtable *vt = vorn_class_vtable_checked(m_field_get_parent(field), error);
        if (!vt)
            return nullptr;
        uint32_t offset = 0;
        if (!vorn_special_static_field_offset(field, &offset))
            g_error("addr");
        return reinterpret_cast<void *>(uintptr_t(offset) + 1);
    }
    // An instance field at offset 24 of a reference class gives 25. A value type's instance field
    // at offset 16, the first one after the object header, gives 16 + 1 - 16 = 1. Static fields
    // keep their offset plus one even in a value type. Code using the value has to take the one
    // off again.
    intptr_t offset = m_field_get_offset(field) + 1;
    bool is_static = (field->type->attrs & FIELD_ATTRIBUTE_STATIC) != 0;
    if (!is_static && m_class_is_valuetype(m_field_get_parent(field)))
        offset -= 16;
    return reinterpret_cast<void *>(offset);
}

// The interpreter's record of m or its llvm-only entry, through the installed interpreter.
void *interp_value(uint32_t kind, VornMethod *m, VornError *error)
{
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    bool record = kind == VORN_RGCTX_INFO_INTERP_METHOD;
    // Each kind needs a different callback, so an interpreter that provides just one of them still
    // serves that kind.
    bool provided = interp && (record ? interp->get_interp_method != nullptr
                                      : interp->create_method_pointer_llvmonly != nullptr);
    if (!provided) {
        vorn_error_set_not_supported(error, "runtime generic context entry %s without an interpreter",
                                     vorn_rgctx_info_type_to_str(kind));
        return nullptr;
    }
    if (record)
        return interp->get_interp_method(m);
    return interp->create_method_pointer_llvmonly(m, false, error);
}

// Computes the value of a kind that depends on a single, already inflated method. Kinds that
// is_method_kind accepts but this switch does not list reach the default case and report not
// supported.
void *method_value(uint32_t kind, VornMemManager *mm, VornMethod *m, VornError *error)
{
    switch (kind) {
    case VORN_RGCTX_INFO_METHOD:
        return m;
    case VORN_RGCTX_INFO_GENERIC_METHOD_CODE: {
        void *code = vorn_jit_compile_method(m, error);
        if (!code)
            return nullptr;
        // The compiled address alone is not enough where the method expects its generic context as
        // an extra argument; the flag computed here tells the trampoline code whether that is so.
        return mini_add_method_trampoline(m, code, vorn_method_needs_static_rgctx_invoke(m, false), false);
    }
    case VORN_RGCTX_INFO_METHOD_RGCTX:
        g_assert(m->is_inflated);
        return mini_method_get_rgctx(m, error);
    case VORN_RGCTX_INFO_METHOD_CONTEXT: {
        // The value is the method's type argument list, not the context around it, so the method
        // must have type arguments of its own.
        VornGenericContext *ctx = vorn_method_get_context_general(m, true);
        g_assert(ctx && ctx->method_inst);
        return ctx->method_inst;
    }
    case VORN_RGCTX_INFO_METHOD_DELEGATE_CODE:
        // The slot holds the address of a zeroed one-word cell. The slot itself is thus non-null
        // from the start, while the cell's content begins as null.
        return vorn_mem_manager_alloc0(mm, sizeof(void *));
    case VORN_RGCTX_INFO_INTERP_METHOD:
    case VORN_RGCTX_INFO_LLVMONLY_INTERP_ENTRY:
        return interp_value(kind, m, error);
    default:
        vorn_error_set_not_supported(error, "runtime generic context entry %s", vorn_rgctx_info_type_to_str(kind));
        return nullptr;
    }
}

// {class, method} data: the class first, then the method (two words).
bool is_class_method_kind(uint32_t kind)
{
    return kind == VORN_RGCTX_INFO_VIRT_METHOD || kind == VORN_RGCTX_INFO_VIRT_METHOD_CODE ||
           kind == VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE || kind == VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO;
}

// Inflates the delegate class and, if the key names one, the target method, then builds the
// trampoline information for the pair. A key without a method is valid and passes null on; a
// method that fails to inflate is an error.
void *delegate_tramp_info_value(VornDelegateInfoKey *key, VornGenericContext *context, VornError *error)
{
    VornClass *k = inflate_class_of(m_class_get_byval_arg(key->klass), context, error);
    if (!k)
        return nullptr;
    // Only a delegate class has the Invoke method the information is built around.
    if (!vorn_class_is_delegate(k) || !vorn_class_get_method_from_name(k, "Invoke", -1)) {
        vorn_error_set_type_load_class(error, k, "Delegate trampoline information of a class that is no delegate");
        return nullptr;
    }
    VornMethod *m = key->method ? inflate_method(key->method, context, error) : nullptr;
    if (key->method && !m)
        return nullptr;
    return vorn_create_delegate_trampoline_info(k, m, key->is_virtual);
}

}  // namespace

// Central dispatch from kind to value. The layout of data depends on the kind: a method, a field,
// a type, a signature, a two-word pair or a key record, so a kind registered with the wrong sort
// of data would be cast to the wrong type. The data describes open code; the context supplies the
// type arguments. Values that need storage come from mem_manager or from the image of klass.
void *instantiate_info(VornMemManager *mem_manager, uint32_t info_type, void *data, VornGenericContext *context,
                       VornClass *klass, VornError *error)
{
    error_init(error);
    // Null data gives null without an error. Callers must not take that for success:
    // template_entry filters out such slots, and mini_init_method_rgctx turns a missing value into
    // an error.
    if (!data)
        return nullptr;
    if (info_type >= VORN_RGCTX_INFO_COUNT) {
        vorn_error_set_execution_engine(error, "runtime generic context kind %u", info_type);
        return nullptr;
    }
    if (is_method_kind(info_type)) {
        VornMethod *m = inflate_method(static_cast<VornMethod *>(data), context, error);
        return m ? method_value(info_type, mem_manager, m, error) : nullptr;
    }
    if (is_class_method_kind(info_type)) {
        // The method is inflated only if the class was, so the error of the first failure is the
        // one reported.
        auto **pair = static_cast<void **>(data);
        VornClass *k = inflate_class_of(m_class_get_byval_arg(static_cast<VornClass *>(pair[0])), context, error);
        VornMethod *m = k ? inflate_method(static_cast<VornMethod *>(pair[1]), context, error) : nullptr;
        if (!m)
            return nullptr;
        if (info_type == VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO)
            return rgctx_constrained_call_info(mem_manager, k, m, error);
        return rgctx_virt_method_value(info_type, k, m, error);
    }
    if (info_type == VORN_RGCTX_INFO_DELEGATE_TRAMP_INFO)
        return delegate_tramp_info_value(static_cast<VornDelegateInfoKey *>(data), context, error);
    if (info_type == VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE ||
        info_type == VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT) {
        // In this pair the first word is a signature and the second the method, unlike the class
        // and method pairs above. The signature is passed on as it is; only the method is
        // inflated.
        auto **pair = static_cast<void **>(data);
        VornMethod *m = inflate_method(static_cast<VornMethod *>(pair[1]), context, error);
        return m ? rgctx_gsharedvt_call_value(info_type, static_cast<VornMethodSignature *>(pair[0]), m, error)
                 : nullptr;
    }
    if (info_type == VORN_RGCTX_INFO_SIG_GSHAREDVT_OUT_TRAMPOLINE_CALLI ||
        info_type == VORN_RGCTX_INFO_SIG_GSHAREDVT_IN_TRAMPOLINE_CALLI) {
        auto *sig = static_cast<VornMethodSignature *>(data);
        // Both forms are passed on: the inflated signature describes the actual call, the original
        // one the call as the shared code sees it.
        VornMethodSignature *inflated = inflate_generic_signature_checked(sig, context, error);
        return inflated ? rgctx_gsharedvt_calli_value(info_type, inflated, sig, error) : nullptr;
    }
    if (info_type == VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO)
        return rgctx_gsharedvt_info_value(mem_manager, static_cast<VornGSharedVtMethodInfo *>(data), context, klass,
                                          error);
    if (is_field_kind(info_type)) {
        VornClassField *f = inflate_field(static_cast<VornClassField *>(data), context, error);
        if (!f)
            return nullptr;
        return info_type == VORN_RGCTX_INFO_CLASS_FIELD ? f : field_offset_value(f, error);
    }
    if (is_type_value_kind(info_type) || info_type == VORN_RGCTX_INFO_TYPE ||
        info_type == VORN_RGCTX_INFO_REFLECTION_TYPE) {
        auto *type = static_cast<VornType *>(data);
        if (info_type == VORN_RGCTX_INFO_TYPE || info_type == VORN_RGCTX_INFO_REFLECTION_TYPE) {
            // The value keeps the type: it lives in the class's image memory.
            VornImage *image = klass ? m_class_get_image(klass) : nullptr;
            // This inflated type is not freed, unlike the heap copy further down, because for TYPE
            // it is itself the value. Without a class the image is null.
            VornType *t = vorn_class_inflate_generic_type_with_mempool(image, type, context, error);
            if (!is_ok(error))
                return nullptr;
            if (info_type == VORN_RGCTX_INFO_TYPE)
                return t;
            // One type object per type: the reflection object of the class's own type, not of
            // the freshly inflated copy.
            VornClass *k = vorn_class_from_vorn_type_internal(t);
            if (!k) {
                vorn_error_set_type_load_class(error, nullptr, "Could not inflate generic type");
                return nullptr;
            }
            // By-reference types have a type object of their own, so T& must map to the class's
            // by-reference type and not to its plain one.
            return vorn_type_get_object_checked(t->byref ? m_class_get_this_arg(k) : m_class_get_byval_arg(k), error);
        }
        // A temporary heap copy, freed once its class and kind have been read.
        VornType *t = vorn_class_inflate_generic_type_checked(type, context, error);
        if (!is_ok(error))
            return nullptr;
        VornClass *k = vorn_class_from_vorn_type_internal(t);
        void *value = nullptr;
        if (!k)
            vorn_error_set_type_load_class(error, nullptr, "Could not inflate generic type");
        else
            value = type_value(info_type, mem_manager, k, t, error);
        // Reached on success and on failure alike; type_value has finished with the type by now.
        vorn_metadata_free_type(t);
        return value;
    }
    vorn_error_set_not_supported(error, "runtime generic context entry %s", vorn_rgctx_info_type_to_str(info_type));
    return nullptr;
}

// Entry for callers that hold no slot array. klass must not be null, since its memory manager
// supplies the storage for the value.
void *mini_instantiate_gshared_info(uint32_t info_type, void *data, VornGenericContext *context, VornClass *klass,
                                    VornError *error)
{
    return instantiate_info(m_class_get_mem_manager(klass), info_type, data, context, klass, error);
}

// --- templates --------------------------------------------------------------------------------------

namespace {

// Templates of generic type definitions. No image is ever unloaded, so one table guarded by one
// lock holds them all for the life of the process.
std::mutex templates_lock;
// Keyed by generic definition. The pointer is null until the first template is requested and is
// read and written under templates_lock.
std::unordered_map<VornClass *, VornRuntimeGenericContextTemplate *> *templates;

// Every instantiation of a generic class maps to its definition, so List<int> and List<string>
// share one template and therefore one slot numbering. A class that is no instantiation stands for
// itself.
VornClass *definition_of(VornClass *klass)
{
    return vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : klass;
}

// Recognises a placeholder by pointer identity with the object type. A marked slot counts as
// occupied, since its data is not null, but is not copied into the templates of subclasses.
bool is_marker(void *data) { return data == m_class_get_byval_arg(vorn_defaults.object_class); }

// Returns the address of the head pointer, not the head itself, so that set_slot_locked can attach
// the first entry. Lists are kept per number of method type arguments: count 0 is the class's own
// list. With grow false a missing list yields null and nothing is changed.
VornRuntimeGenericContextInfoTemplate **list_head(VornRuntimeGenericContextTemplate *t, int type_argc, bool grow)
{
    if (type_argc == 0)
        return &t->infos;
    auto **link = reinterpret_cast<GSList **>(&t->method_templates);
    // The n-th node belongs to methods with n type arguments. Asking for 3 on an empty list with
    // grow set creates three nodes and returns the data field of the third; the first two stay
    // without entries.
    for (int i = 1;; ++i) {
        if (!*link) {
            if (!grow)
                return nullptr;
            *link = vorneg_g_slist_append(nullptr, nullptr);
        }
        if (i == type_argc)
            return reinterpret_cast<VornRuntimeGenericContextInfoTemplate **>(&(*link)->data);
        link = &(*link)->next;
    }
}

// Stores into slot under templates_lock.
void set_slot_locked(VornRuntimeGenericContextTemplate *t, int type_argc, int slot, void *data, uint32_t info_type)
{
    VornRuntimeGenericContextInfoTemplate **oti = list_head(t, type_argc, true);
    // Creates the entries up to the requested slot. Storing slot 3 into an empty list makes four,
    // and entries 0 to 2 keep null data, which template_entry reports as absent.
    for (int i = 0;; ++i) {
        if (!*oti) {
            *oti = g_new0(VornRuntimeGenericContextInfoTemplate, 1);
            __atomic_add_fetch(&counters.oti_num, 1, __ATOMIC_RELAXED);
        }
        if (i == slot)
            break;
        oti = &(*oti)->next;
    }
    // An entry is written once. template_entry hands out pointers that are read after the lock is
    // released, so changing a filled entry would race with those readers.
    g_assert(!(*oti)->data);
    (*oti)->data = data;
    (*oti)->info_type = info_type;
    __atomic_add_fetch(is_marker(data) ? &counters.oti_markers : &counters.oti_data, 1, __ATOMIC_RELAXED);
    if (slot > counters.max_slot)
        counters.max_slot = slot;
}

// Finds or creates the template of a definition. The caller holds templates_lock, which is not
// recursive, so the recursion for the parent must come back here and not go through
// vorn_class_get_runtime_generic_context_template, which would deadlock.
VornRuntimeGenericContextTemplate *template_locked(VornClass *def)
{
    if (!templates)
        templates = new std::unordered_map<VornClass *, VornRuntimeGenericContextTemplate *>();
    // The iterator is not used for the later insertion, because creating the parent's template can
    // insert into the map and rehash it.
    auto it = templates->find(def);
    if (it != templates->end())
        return it->second;
    auto *t = g_new0(VornRuntimeGenericContextTemplate, 1);
    __atomic_add_fetch(&counters.template_num, 1, __ATOMIC_RELAXED);
    VornClass *parent = m_class_get_parent(def);
    if (parent && vorn_class_is_ginst(parent)) {
        // A subclass starts with every data slot its parent's definition has registered.
        VornRuntimeGenericContextTemplate *pt = template_locked(definition_of(parent));
        // Slot numbers are kept, so code shared with the parent finds the same information in a
        // subclass. With data in the parent's slots 0 and 2 and a marker in 1, the new template
        // gets entries 0 and 2 and an empty entry 1. Lists for generic methods are not copied.
        int slot = 0;
        for (auto *o = pt->infos; o; o = o->next, ++slot)
            if (o->data && !is_marker(o->data))
                set_slot_locked(t, 0, slot, o->data, o->info_type);
    }
    (*templates)[def] = t;
    return t;
}

// The template entry of slot, or null when the template has no such slot.
VornRuntimeGenericContextInfoTemplate *template_entry(VornClass *klass, int type_argc, uint32_t slot)
{
    // The lock ends with this function, yet the returned entry may still be used: entries are not
    // freed and their contents do not change once data is set.
    std::lock_guard<std::mutex> lock(templates_lock);
    VornRuntimeGenericContextTemplate *t = template_locked(definition_of(klass));
    VornRuntimeGenericContextInfoTemplate **head = list_head(t, type_argc, false);
    VornRuntimeGenericContextInfoTemplate *o = head ? *head : nullptr;
    for (uint32_t i = 0; o && i < slot; ++i)
        o = o->next;
    return o && o->data ? o : nullptr;
}

}  // namespace

VornRuntimeGenericContextTemplate *vorn_class_get_runtime_generic_context_template(VornClass *klass)
{
    std::lock_guard<std::mutex> lock(templates_lock);
    return template_locked(definition_of(klass));
}

// Registers the data of one slot for a class and a number of method type arguments. The slot must
// still be empty; registering it twice fails an assertion.
void rgctx_template_set_slot(VornClass *klass, int type_argc, int slot, void *data, uint32_t info_type)
{
    g_assert(slot >= 0 && type_argc >= 0);
    std::lock_guard<std::mutex> lock(templates_lock);
    set_slot_locked(template_locked(definition_of(klass)), type_argc, slot, data, info_type);
}

// --- lazy slot arrays -------------------------------------------------------------------------------

namespace {

// Array 0 of a method context is the record itself: four header words, then the link and slot 0.
constexpr int kMethodHeaderWords = 4;

// The address of slot in the arrays from array0; missing arrays are allocated when mm is given
// (the caller holds its lock), else the walk ends with null.
void **walk_to_slot(void **array0, uint32_t slot, bool is_method, VornMemManager *mm, VornError *error)
{
    // first is the number of the first slot held by the current array. It is 64 bits wide so that
    // adding up the array sizes cannot wrap around a 32-bit slot number.
    void **arr = array0;
    uint64_t first = 0;
    for (int n = 0; n < kMaxArrays; ++n) {
        // One word of each array is the link to the next, and array 0 of a method context also
        // loses its four header words. Class array 0 thus holds 32 - 1 = 31 slots, method array 0
        // just 6 - 1 - 4 = 1.
        int header = (n == 0 && is_method) ? kMethodHeaderWords : 0;
        uint64_t nslots = uint64_t(vorn_class_rgctx_get_array_size(n, is_method)) - 1 - header;
        // Class slot 40: array 0 covers slots 0 to 30, so the walk moves on with first = 31 and
        // returns word 1 + 9 = 10 of array 1. Method slot 5: array 0 holds slot 0 only, so the
        // result is word 1 + 4 = 5 of array 1.
        if (slot < first + nslots)
            return &arr[header + 1 + (slot - first)];
        first += nslots;
        // Pairs with the release store below: a walker without the lock that sees the link also
        // sees the array behind it zeroed, so an unfilled slot reads as null and not as garbage.
        auto *next = static_cast<void **>(__atomic_load_n(&arr[header], __ATOMIC_ACQUIRE));
        if (!next) {
            if (!mm)
                return nullptr;
            uint32_t bytes = uint32_t(vorn_class_rgctx_get_array_size(n + 1, is_method)) * sizeof(void *);
            next = static_cast<void **>(vorn_mem_manager_alloc0(mm, bytes));
            __atomic_add_fetch(is_method ? &counters.mrgctx_arrays : &counters.rgctx_arrays, 1, __ATOMIC_RELAXED);
            __atomic_add_fetch(is_method ? &counters.mrgctx_bytes : &counters.rgctx_bytes, int32_t(bytes),
                               __ATOMIC_RELAXED);
            __atomic_store_n(&arr[header], next, __ATOMIC_RELEASE);
        }
        arr = next;
    }
    vorn_error_set_execution_engine(error, "runtime generic context slot %u out of range", slot);
    return nullptr;
}

// Returns the value of a slot, creating it on first use: a walk without the lock, then the
// template lookup, then array growth under the lock, and finally instantiation and installation. A
// failure leaves the slot empty, so a later call tries again.
void *fill_slot(VornClass *klass, void **array0, uint32_t slot, bool is_method, VornGenericInst *method_inst,
                VornError *error)
{
    error_init(error);
    // Fast path. A null memory manager keeps the walk from allocating, so an array that does not
    // exist yet simply means the slot is empty.
    if (void **p = walk_to_slot(array0, slot, is_method, nullptr, error))
        if (void *v = __atomic_load_n(p, __ATOMIC_ACQUIRE))
            return v;
    // Selects the template list by the number of method type arguments. Two generic methods of one
    // class with the same number therefore share a list and its slot numbers.
    int type_argc = is_method ? (method_inst ? int(method_inst->type_argc) : 0) : 0;
    VornRuntimeGenericContextInfoTemplate *oti = template_entry(klass, type_argc, slot);
    if (!oti) {
        vorn_error_set_execution_engine(error, "runtime generic context slot %u has no template", slot);
        return nullptr;
    }
    VornMemManager *mm = m_class_get_mem_manager(klass);
    vorn_mem_manager_lock(mm);
    // The address stays valid after unlocking because growth links new arrays and does not move
    // existing ones.
    void **p = walk_to_slot(array0, slot, is_method, mm, error);
    vorn_mem_manager_unlock(mm);
    if (!p)
        return nullptr;
    // The class arguments come from the instantiated class and the method arguments from the
    // context record; either may be null when that side is not generic.
    VornGenericContext ctx{};
    if (vorn_class_is_ginst(klass))
        ctx.class_inst = vorn_class_get_generic_class(klass)->context.class_inst;
    ctx.method_inst = method_inst;
    // Runs without the memory manager's lock because it can compile a method or, for METHOD_RGCTX,
    // enter mini_method_get_rgctx, which takes such a lock itself.
    void *value = instantiate_info(mm, oti->info_type, oti->data, &ctx, klass, error);
    if (!is_ok(error))
        return nullptr;
    // Null marks an empty slot, so a kind whose value could be null cannot be stored here; it
    // would be computed again on each call.
    g_assert(value);
    void *expected = nullptr;
    // Another filler may have stored first: its value is the slot's value.
    if (!__atomic_compare_exchange_n(p, &expected, value, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return expected;
    return value;
}

}  // namespace

// Fills a slot of a class context. The first call for a vtable also creates array 0, of 32 words;
// later arrays are added by walk_to_slot.
void *vorn_class_fill_runtime_generic_context(VornVtable *class_vtable, uint32_t slot, VornError *error)
{
    error_init(error);
    auto *array0 = static_cast<void **>(__atomic_load_n(&class_vtable->runtime_generic_context, __ATOMIC_ACQUIRE));
    if (!array0) {
        VornMemManager *mm = m_class_get_mem_manager(class_vtable->klass);
        uint32_t bytes = uint32_t(vorn_class_rgctx_get_array_size(0, false)) * sizeof(void *);
        auto *fresh = static_cast<void **>(vorn_mem_manager_alloc0(mm, bytes));
        __atomic_add_fetch(&counters.rgctx_num, 1, __ATOMIC_RELAXED);
        __atomic_add_fetch(&counters.rgctx_bytes, int32_t(bytes), __ATOMIC_RELAXED);
        vorn_mem_manager_lock(mm);
        void *expected = nullptr;
        // Installs the array only if the field is still null, so values that another thread has
        // already put into its array are not lost.
        __atomic_compare_exchange_n(&class_vtable->runtime_generic_context, &expected, fresh, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE);
        vorn_mem_manager_unlock(mm);
        // Read back instead of using fresh: if another thread came first, the field holds its
        // array and fresh remains unused.
        array0 = static_cast<void **>(class_vtable->runtime_generic_context);
    }
    return fill_slot(class_vtable->klass, array0, slot, false, nullptr, error);
}

// The record itself serves as array 0, so there is nothing to create here and its words are
// addressed directly. mrgctx must be a method record, not the vtable that mini_method_get_rgctx
// returns for methods without one.
void *vorn_method_fill_runtime_generic_context(void *mrgctx, uint32_t slot, VornError *error)
{
    auto *ctx = static_cast<VornMethodRuntimeGenericContext *>(mrgctx);
    return fill_slot(ctx->class_vtable->klass, reinterpret_cast<void **>(ctx), slot, true, ctx->method_inst, error);
}

// --- method entries -----------------------------------------------------------------------------

void mini_init_method_rgctx(VornMethodRuntimeGenericContext *mrgctx, VornGSharedMethodInfo *info)
{
    // entries doubles as the flag for a finished record, since it is stored last, after all values
    // are in place.
    if (__atomic_load_n(&mrgctx->entries, __ATOMIC_ACQUIRE))
        return;
    VornMethod *method = mrgctx->method;
    VornGenericContext ctx{};
    if (vorn_class_is_ginst(method->klass))
        ctx.class_inst = vorn_class_get_generic_class(method->klass)->context.class_inst;
    ctx.method_inst = mrgctx->method_inst;
    constexpr uint32_t inline_entries = 6;
    static_assert(sizeof(mrgctx->infos) / sizeof(void *) == inline_entries);
    // The first six values live in the record. The count must agree with the size of a method
    // context's first array, and both checks fail if one of the two is changed alone.
    g_assert(vorn_class_rgctx_get_array_size(0, true) == int(inline_entries));
    uint32_t n = info->num_entries;
    // Sized for all entries plus one, so the request is not empty even when n is 0 and entries can
    // still become non-null. With n = 8 that is 9 words, of which the first two hold entries 6 and
    // 7.
    auto *overflow = static_cast<void **>(vorn_mem_manager_alloc0(mini_get_default_mem_manager(), (n + 1) * sizeof(void *)));
    for (uint32_t i = 0; i < n; ++i) {
        VornError error;
        const VornRuntimeGenericContextInfoTemplate &e = info->entries[i];
        void *value = mini_instantiate_gshared_info(e.info_type, e.data, &ctx, method->klass, &error);
        // Unlike fill_slot, which asserts, this path reports a missing value as an error.
        if (is_ok(&error) && !value)
            vorn_error_set_execution_engine(&error, "runtime generic context entry %s has no value",
                                            vorn_rgctx_info_type_to_str(int(e.info_type)));
        // The failure is raised as a pending managed exception, as this function returns nothing.
        // entries stays null, so the next call starts again from the first entry.
        if (!is_ok(&error)) {
            vorn_error_set_pending_exception(&error);
            return;
        }
        if (i < inline_entries)
            __atomic_store_n(&mrgctx->infos[i], value, __ATOMIC_RELAXED);
        else
            overflow[i - inline_entries] = value;
    }
    // Every value has to be visible before entries is: a thread that finds entries set reads the
    // values without any further check.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&mrgctx->entries, overflow, __ATOMIC_RELEASE);
}

// --- start-up ---------------------------------------------------------------------------------------

void vorn_generic_sharing_init(void)
{
    constexpr int kGenerics = 2048;
    // The registry receives addresses, so counters must keep static storage for as long as it may
    // be dumped.
    vorn_counters_register("RGCTX template num allocated", kGenerics, &counters.template_num);
    vorn_counters_register("RGCTX template bytes allocated", kGenerics, &counters.template_bytes);
    vorn_counters_register("RGCTX oti num allocated", kGenerics, &counters.oti_num);
    vorn_counters_register("RGCTX oti bytes allocated", kGenerics, &counters.oti_bytes);
    vorn_counters_register("RGCTX oti num markers", kGenerics, &counters.oti_markers);
    vorn_counters_register("RGCTX oti num data", kGenerics, &counters.oti_data);
    vorn_counters_register("RGCTX max slot number", kGenerics, &counters.max_slot);
    vorn_counters_register("RGCTX num allocated", kGenerics, &counters.rgctx_num);
    vorn_counters_register("RGCTX num arrays allocated", kGenerics, &counters.rgctx_arrays);
    vorn_counters_register("RGCTX bytes allocated", kGenerics, &counters.rgctx_bytes);
    vorn_counters_register("MRGCTX num arrays allocated", kGenerics, &counters.mrgctx_arrays);
    vorn_counters_register("MRGCTX bytes allocated", kGenerics, &counters.mrgctx_bytes);
}
