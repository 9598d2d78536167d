// Values of the runtime generic context kinds built on lookups (see generic-sharing-values.h).
// The helper methods and their code are process-wide facts of the core library: each is looked
// up or compiled once and published with release order, so racing threads agree on one.
#include "engine/generic-sharing/generic-sharing-values.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <cstdio>

#include "engine/generic-sharing/gsharedvt-adapters.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/compile/jit-runtime.h"
#include "engine/trampolines/mini-trampolines.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-services.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "metadata/relations/vtable-setup.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/tables/jit-info.h"
#include "vm/types/vtable.h"

namespace {

// Helper variants of one kind: the general form, then the aligned forms for sizes 1, 2, 4, 8.
constexpr int kHelperForms = 5;

// Picks an index into kHelperForms. Size 4 with alignment 4 or 8 gives form 3; size 8 with
// alignment 4 is under-aligned and gives form 0, as does size 3 or 16 with any alignment.
int helper_form(int32_t size, int32_t align)
{
    bool small = size == 1 || size == 2 || size == 4 || size == 8;
    if (!small || align < size)
        return 0;
    return size == 1 ? 1 : size == 2 ? 2 : size == 4 ? 3 : 4;
}

// The first call for each copy/form pair looks the method up by name; later calls return the
// stored pointer. Form 3 of a copy, for example, asks for memcpy_aligned_4 with 3 parameters,
// while a clear takes 2.
VornMethod *helper_method(bool copy, int form, VornError *error)
{
    // Indexed by operation (0 clear, 1 copy), then by form. Two threads may both find a cell empty
    // and both do the lookup, which is harmless because they store the same method.
    static std::atomic<VornMethod *> methods[2][kHelperForms];
    std::atomic<VornMethod *> &cell = methods[copy][form];
    if (VornMethod *m = cell.load(std::memory_order_acquire))
        return m;
    static const int sizes[kHelperForms] = {0, 1, 2, 4, 8};
    char name[32];
    if (form == 0)
        snprintf(name, sizeof name, "%s", copy ? "memcpy" : "bzero");
    else
        snprintf(name, sizeof name, "%s_aligned_%d", copy ? "memcpy" : "bzero", sizes[form]);
    VornMethod *m = vorn_class_get_method_from_name(vorn_defaults.string_class, name, copy ? 3 : 2);
    // A failed lookup leaves the cell empty, so the next call tries again and reports its own
    // error.
    if (!m) {
        vorn_error_set_execution_engine(error, "Could not lookup method %s in %s", name,
                                        m_class_get_name(vorn_defaults.string_class));
        return nullptr;
    }
    cell.store(m, std::memory_order_release);
    return m;
}

// A sealed class has no subclasses, so an override found in its own vtable is the one every
// non-null receiver of that type will run.
bool is_sealed(VornClass *klass) { return (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_SEALED) != 0; }

// The vtable position of method in klass: its slot, plus klass's offset of the interface for an
// interface method. -1 with the error set when klass does not implement it.
int override_position(VornClass *klass, VornMethod *method, bool variance, VornError *error)
{
    // The vtable must be built before klass->vtable and vtable_size are read below, and building
    // it can itself mark the class as failed.
    vorn_class_setup_vtable(klass);
    if (vorn_class_has_failure(klass) || !klass->vtable) {
        vorn_error_set_type_load_class(error, klass, "Could not set up the vtable of the class");
        return -1;
    }
    int offset = 0;
    // A class method keeps offset 0, since its slot already counts from the start of the vtable.
    // An interface method's slot is relative to its interface: slot 3 of an interface placed at
    // offset 12 is position 15.
    if (m_class_is_interface(method->klass)) {
        bool non_exact = false;
        offset = variance ? vorn_class_interface_offset_with_variance(klass, method->klass, &non_exact)
                          : vorn_class_interface_offset(klass, method->klass);
        if (offset == -1) {
            vorn_error_set_type_load_class(error, klass, "The class does not implement the interface of %s",
                                           method->name);
            return -1;
        }
    }
    int slot = vorn_method_get_vtable_slot(method);
    // The range test has to come before the element read. An empty cell is treated like a missing
    // slot, so callers can dereference the entry at a non-negative position without a check.
    if (slot == -1 || offset + slot >= klass->vtable_size || !klass->vtable[offset + slot]) {
        vorn_error_set_type_load_class(error, klass, "No vtable slot of %s in the class", method->name);
        return -1;
    }
    return offset + slot;
}

// The override of method in klass, inflated with method's own type arguments when it has any.
VornMethod *find_override(VornClass *klass, VornMethod *method, bool variance, VornError *error)
{
    int position = override_position(klass, method, variance, error);
    if (position < 0)
        return nullptr;
    VornMethod *res = klass->vtable[position];
    VornGenericContext *own = method->is_inflated ? vorn_method_get_context(method) : nullptr;
    // Without method type arguments the vtable entry is already the final method. Otherwise the
    // vtable holds one entry for all instantiations, and the caller's arguments must be applied to
    // it.
    if (!own || !own->method_inst)
        return res;
    VornGenericContext ctx{};
    // The class arguments come from the class that declares the override, which may be a base of
    // klass with different type arguments; those of klass or of method->klass could be the wrong
    // ones.
    if (vorn_class_is_ginst(res->klass))
        ctx.class_inst = vorn_class_get_generic_class(res->klass)->context.class_inst;
    ctx.method_inst = own->method_inst;
    // Inflation starts from the generic declaration, so an entry that is already inflated is first
    // taken back to it; its class arguments were saved in ctx above.
    if (res->is_inflated)
        res = reinterpret_cast<VornMethodInflated *>(res)->declaring;
    return vorn_class_inflate_generic_method_checked(res, &ctx, error);
}

// Callable code of m, reached with its context when its code is shared.
void *callable_code(VornMethod *m, VornError *error)
{
    void *code = vorn_jit_compile_method(m, error);
    if (!code)
        return nullptr;
    return mini_add_method_trampoline(m, code, vorn_method_needs_static_rgctx_invoke(m, false), false);
}

// True for methods declared by Object, Enum or Enum's parent, ValueType. Their code expects an
// object as receiver, so a struct that inherits ToString from ValueType has to be boxed for the
// call.
bool from_root_value_class(VornMethod *m)
{
    VornClass *k = m->klass;
    return k == vorn_defaults.object_class || k == vorn_defaults.enum_class ||
           k == m_class_get_parent(vorn_defaults.enum_class);
}

}  // namespace

intptr_t rgctx_class_box_type(VornClass *klass)
{
    // The order of the tests matters: a Nullable instance is a value type too, so it is told apart
    // only after reference types are out of the way.
    if (!m_class_is_valuetype(klass))
        return VORN_GSHAREDVT_BOX_TYPE_REF;
    return vorn_class_is_nullable(klass) ? VORN_GSHAREDVT_BOX_TYPE_NULLABLE : VORN_GSHAREDVT_BOX_TYPE_VTYPE;
}

// Maps the type to a helper form and returns that helper's compiled code, cached per operation and
// form. Types with the same form share one cell: a 4-byte struct aligned to 4 and an int both use
// form 3.
void *rgctx_block_helper_code(uint32_t kind, VornType *type, VornError *error)
{
    // These defaults describe a reference, a single 8-byte pointer, and so select form 4.
    // vorn_type_size replaces both values for other types.
    int32_t align = 8, size = 8;
    if (!vorn_type_is_reference(type))
        size = vorn_type_size(type, &align);
    bool copy = kind == VORN_RGCTX_INFO_MEMCPY;
    int form = helper_form(size, align);
    static std::atomic<void *> codes[2][kHelperForms];
    std::atomic<void *> &cell = codes[copy][form];
    if (void *code = cell.load(std::memory_order_acquire))
        return code;
    VornMethod *m = helper_method(copy, form, error);
    void *code = m ? vorn_jit_compile_method(m, error) : nullptr;
    if (!code)
        return nullptr;
    // Orders everything written while compiling before the store that publishes the pointer, so a
    // thread that loads it with acquire sees finished code. Failures return earlier and are never
    // cached.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cell.store(code, std::memory_order_release);
    return code;
}

void *rgctx_virt_method_value(uint32_t kind, VornClass *klass, VornMethod *method, VornError *error)
{
    // The box type query accepts only an exact interface match, while the two method kinds also
    // accept a match through variance.
    bool variance = kind != VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE;
    VornMethod *res = find_override(klass, method, variance, error);
    if (!res)
        return nullptr;
    switch (kind) {
    case VORN_RGCTX_INFO_VIRT_METHOD:
        return res;
    case VORN_RGCTX_INFO_VIRT_METHOD_CODE:
        return callable_code(res, error);
    default:
        // The box type travels as a small integer in a pointer. Its values are 1 to 3, so null
        // still means failure alone.
        return reinterpret_cast<void *>(rgctx_class_box_type(res->klass));
    }
}

// An enum's hash code is its underlying value's: the primitive's own GetHashCode, called on the
// value itself, as unshared code calls it. Null for any other call.
static VornMethod *enum_hash_method(VornClass *klass, VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    // The parameter count is checked along with the name, so an overload of GetHashCode that takes
    // arguments goes through the ordinary override search.
    if (!m_class_is_enumtype(klass) || strcmp(method->name, "GetHashCode") != 0 || !sig || sig->param_count != 0)
        return nullptr;
    VornType *base = vorn_class_enum_basetype(klass);
    VornClass *primitive = base ? vorn_class_from_vorn_type(base) : nullptr;
    return primitive ? vorn_class_get_method_from_name(primitive, "GetHashCode", 0) : nullptr;
}

// Returns null only on failure. A call that cannot be settled here still yields a valid record,
// marked unresolved with method and code null, so readers must look at call_type before using the
// code.
void *rgctx_constrained_call_info(VornMemManager *mem_manager, VornClass *klass, VornMethod *method,
                                  VornError *error)
{
    auto *info = static_cast<VornGSharedVtConstrainedCallInfo *>(
        vorn_mem_manager_alloc0(mem_manager, sizeof(VornGSharedVtConstrainedCallInfo)));
    info->klass = klass;
    info->call_type = VORN_CONSTRAINED_CALL_UNRESOLVED;
    VornMethodSignature *sig = vorn_method_signature(method);
    bool is_virtual = (method->flags & METHOD_ATTRIBUTE_VIRTUAL) != 0;
    bool value_type = m_class_is_valuetype(klass);
    // An unsealed reference type stays unresolved because the receiver may be an instance of a
    // subclass with its own override. Value types have no subclasses, so their own vtable is
    // enough.
    if (!is_virtual || !sig || sig->pinvoke || !(value_type || is_sealed(klass)))
        return info;
    // Tried before the vtable search, which for an enum that inherits GetHashCode would find
    // Enum's method and lead to a boxed call.
    VornMethod *enum_hash = value_type ? enum_hash_method(klass, method) : nullptr;
    VornMethod *res = enum_hash ? enum_hash : find_override(klass, method, true, error);
    void *code = res ? callable_code(res, error) : nullptr;
    if (!code)
        return nullptr;
    info->method = res;
    info->code = code;
    if (enum_hash)
        info->call_type = VORN_CONSTRAINED_CALL_VTYPE_OWN;
    else if (!value_type)
        info->call_type = VORN_CONSTRAINED_CALL_SEALED_REF;
    else
        info->call_type = from_root_value_class(res) ? VORN_CONSTRAINED_CALL_VTYPE_BOXED
                                                     : VORN_CONSTRAINED_CALL_VTYPE_OWN;
    return info;
}

// Fills the block in entry order, and the order matters: each local's offset depends on the locals
// placed before it. Word 0 is written last, once the total is known, and no block is returned if
// an entry fails.
void *rgctx_gsharedvt_info_value(VornMemManager *mem_manager, VornGSharedVtMethodInfo *info,
                                 VornGenericContext *context, VornClass *klass, VornError *error)
{
    auto *words = static_cast<void **>(vorn_mem_manager_alloc0(mem_manager, (1 + info->num_entries) * sizeof(void *)));
    int32_t locals_size = 0;
    for (uint32_t i = 0; i < info->num_entries; ++i) {
        VornRuntimeGenericContextInfoTemplate *e = &info->entries[i];
        // A block inside a block has no meaning: compiled code never asks for one.
        if (e->info_type == VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO) {
            vorn_error_set_execution_engine(error, "runtime-info block inside a runtime-info block");
            return nullptr;
        }
        if (e->info_type != VORN_RGCTX_INFO_LOCAL_OFFSET) {
            // The error is tested instead of the value because null can be a proper result, as for
            // the Nullable routines of a class that is not Nullable.
            words[i + 1] = instantiate_info(mem_manager, e->info_type, e->data, context, klass, error);
            if (!is_ok(error))
                return nullptr;
            continue;
        }
        VornType *t = vorn_class_inflate_generic_type_checked(static_cast<VornType *>(e->data), context, error);
        if (!is_ok(error))
            return nullptr;
        int32_t align = 8, size = 8;
        if (!vorn_type_is_reference(t))
            size = vorn_type_size(t, &align);
        // Each local gets at least 8-byte alignment, and a struct at least 16, whatever its type
        // asks for.
        if (align < 8)
            align = 8;
        if (vorn_type_is_struct(t) && align < 16)
            align = 16;
        vorn_metadata_free_type(t);
        // Rounds up to the alignment, which must be a power of two. A reference, a 24-byte struct
        // and another reference get offsets 0, 16 and 40: the struct starts at (8 + 15) & ~15 =
        // 16, and the total is 48.
        locals_size = (locals_size + align - 1) & ~(align - 1);
        words[i + 1] = reinterpret_cast<void *>(intptr_t(locals_size));
        locals_size += size;
    }
    *reinterpret_cast<int32_t *>(words) = locals_size;
    return words;
}

// --- gsharedvt call adapters ----------------------------------------------------------------------

namespace {

bool code_is_gsharedvt(void *code)
{
    // Code without a JIT info record, and trampolines, count as not shared over value types; the
    // sharing context is read only for real method code.
    VornJitInfo *ji = vorn_jit_info_table_find_internal(code, false, false);
    VornGenericSharingContext *gsctx = ji && !ji->is_trampoline ? vorn_jit_info_get_generic_sharing_context(ji)
                                                                : nullptr;
    return gsctx && gsctx->is_gsharedvt;
}

// The byte offset of method's slot from its receiver's vtable pointer (negative in the IMT), or
// the delegate-invoke marker.
int32_t vcall_offset(VornMethod *method)
{
    VornClass *k = method->klass;
    if (m_class_get_parent(k) == vorn_defaults.multicastdelegate_class && strcmp(method->name, "Invoke") == 0)
        return GSHAREDVT_DELEGATE_INVOKE;
    // IMT slots lie just below the vtable pointer, so the last slot is one pointer size before it
    // and slot 0 is the farthest away.
    if (m_class_is_interface(k))
        return (int32_t)sizeof(void *) * (vorn_method_get_imt_slot(method) - VORN_IMT_SIZE);
    return (int32_t)(offsetof(VornVtable, vtable) + sizeof(void *) * vorn_method_get_vtable_index(method));
}

// Code shared over value types compiled for method with another signature than the caller's is
// entered through an in adapter.
void *shared_code_entry(void *code, VornMethod *method, VornError *error)
{
    // The record is used without a null check: callers must pass only code that code_is_gsharedvt
    // has accepted, which proves the record exists.
    VornJitInfo *ji = vorn_jit_info_table_find_internal(code, false, false);
    VornMethodSignature *compiled_sig = vorn_method_signature(vorn_jit_info_get_method(ji));
    return mini_get_gsharedvt_wrapper(true, code, vorn_method_signature(method), compiled_sig, GSHAREDVT_DIRECT_CALL,
                                      false, error);
}

}  // namespace

void *rgctx_gsharedvt_call_value(uint32_t kind, VornMethodSignature *call_sig, VornMethod *method, VornError *error)
{
    if (!method->is_inflated) {
        vorn_error_set_invalid_program(error, "gsharedvt call of a method that is not inflated");
        return nullptr;
    }
    void *addr = nullptr;
    int32_t offset = GSHAREDVT_DIRECT_CALL;
    if (kind == VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT) {
        // No method is compiled for a virtual call. The address stays null and the adapter gets
        // the slot offset instead, as the target depends on the receiver.
        offset = vcall_offset(method);
    } else {
        addr = vorn_jit_compile_method(method, error);
        if (addr && code_is_gsharedvt(addr)) {
            VornMethodSignature *own_sig = vorn_method_signature(method);
            if (call_sig == own_sig || vorn_metadata_signature_equal(call_sig, own_sig))
                return addr;
            // The in adapter becomes the target of the out adapter made at the end, so such a call
            // passes through both.
            addr = shared_code_entry(addr, method, error);
        }
        if (!addr)
            return nullptr;
    }
    return mini_get_gsharedvt_wrapper(false, addr, vorn_method_signature(method), call_sig, offset, false, error);
}

void *rgctx_gsharedvt_calli_value(uint32_t kind, VornMethodSignature *inflated_sig, VornMethodSignature *shared_sig,
                                  VornError *error)
{
    bool in = kind == VORN_RGCTX_INFO_SIG_GSHAREDVT_IN_TRAMPOLINE_CALLI;
    // The target address is null because an indirect call learns it only when it is made. Both
    // kinds pass the signatures in the same order and differ only in direction.
    return mini_get_gsharedvt_wrapper(in, nullptr, inflated_sig, shared_sig, GSHAREDVT_DIRECT_CALL, true, error);
}


void *rgctx_nullable_class_value(uint32_t kind, VornClass *klass, VornError *error)
{
    // Null here is an answer, not a failure: the error stays unset, so callers have to check the
    // error to tell the two apart.
    if (!vorn_class_is_nullable(klass))
        return nullptr;
    const char *name = kind == VORN_RGCTX_INFO_NULLABLE_CLASS_BOX ? "Box" : "Unbox";
    VornMethod *m = vorn_class_get_method_from_name(klass, name, 1);
    if (!m) {
        vorn_error_set_type_load_class(error, klass, "Nullable routine %s is missing", name);
        return nullptr;
    }
    void *code = vorn_jit_compile_method(m, error);
    if (!code)
        return nullptr;
    if (!code_is_gsharedvt(code)) {
        // Shared code passes the Nullable by reference, as the method's form shared over value
        // types takes it; the out adapter passes it on by value.
        VornMethod *shared = mini_get_shared_method_full(m, VORN_SHARE_MODE_GSHAREDVT, error);
        if (!shared)
            return nullptr;
        code = mini_get_gsharedvt_wrapper(false, code, vorn_method_signature(m), vorn_method_signature(shared),
                                          GSHAREDVT_DIRECT_CALL, false, error);
        if (!code)
            return nullptr;
    }
    // The trampoline is bound to m itself, not to the shared form, which was needed only for its
    // signature.
    return vorn_create_static_rgctx_trampoline(m, code);
}
