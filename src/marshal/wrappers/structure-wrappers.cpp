// Structure-copy wrapper front ends. Each class's two wrappers live in its native layout record:
// built with no lock held, then set under the marshalling mutex when the slot is still empty;
// a thread that loses the race frees its method and answers the winner's. The StructureToPtr
// method whose name and signature the first wrapper takes, and the signature of the second,
// are found or made once and published after a fence.
#include "marshal/wrappers/structure-wrappers.h"

#include <atomic>

#include "eglib/goutput.h"
#include "icall/registry/icall-signatures.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

std::atomic<VornMethod *> structure_to_ptr_method{nullptr};
std::atomic<VornMethodSignature *> ptr_to_struct_sig{nullptr};

VornMethod *marshal_structure_to_ptr()
{
    if (VornMethod *m = structure_to_ptr_method.load(std::memory_order_acquire))
        return m;
    VornClass *marshal = vorn_class_load_from_name(vorn_defaults.corlib, "System.Runtime.InteropServices", "Marshal");
    VornMethod *stoptr = marshal ? vorn_class_get_method_from_name(marshal, "StructureToPtr", 3) : nullptr;
    g_assert(stoptr);
    structure_to_ptr_method.store(stoptr, std::memory_order_release);
    return stoptr;
}

VornMethodSignature *struct_to_ptr_signature(VornMethod *stoptr)
{
    VornMethodSignature *sig = vorn_method_signature(stoptr);
    if (!sig->pinvoke)
        return sig;
    sig = vorn_metadata_signature_dup_full(vorn_defaults.corlib, sig);
    sig->pinvoke = 0;
    return sig;
}

// void (native int, object), copied once into the core library.
VornMethodSignature *ptr_to_struct_signature()
{
    if (VornMethodSignature *sig = ptr_to_struct_sig.load(std::memory_order_acquire))
        return sig;
    VornMethodSignature *sig = vorn_metadata_signature_dup_full(vorn_defaults.corlib, vorn_icall_sig_void_ptr_object);
    sig->pinvoke = 0;
    VornMethodSignature *expected = nullptr;
    if (!ptr_to_struct_sig.compare_exchange_strong(expected, sig, std::memory_order_acq_rel))
        return expected;  // the loser's copy stays in the image's memory
    return sig;
}

// Sets *slot to built unless another thread set it first; answers the slot's method.
VornMethod *publish(VornMethod **slot, VornMethod *built)
{
    vorn_marshal_lock();
    if (!*slot) {
        vorn_memory_barrier();
        *slot = built;
        built = nullptr;
    }
    VornMethod *res = *slot;
    vorn_marshal_unlock();
    if (built)
        vorn_free_method(built);
    return res;
}

VornMethod *slot_value(VornMethod **slot)
{
    vorn_marshal_lock();
    VornMethod *res = *slot;
    vorn_marshal_unlock();
    return res;
}

}  // namespace

VornMethod *vorn_marshal_get_struct_to_ptr(VornClass *klass)
{
    g_assert(klass);
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    if (VornMethod *res = slot_value(&info->str_to_ptr))
        return res;
    VornMethod *stoptr = marshal_structure_to_ptr();
    VornMethodBuilder *mb = vorn_mb_new(klass, stoptr->name, VORN_WRAPPER_OTHER);
    vorn_marshal_get_lightweight_callbacks()->emit_struct_to_ptr(mb, klass);
    VornWrapperInfo *winfo = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_STRUCT_TO_PTR);
    VornMethod *built = vorn_mb_create(mb, struct_to_ptr_signature(stoptr), 0, winfo);
    vorn_mb_free(mb);
    return publish(&info->str_to_ptr, built);
}

VornMethod *vorn_marshal_get_ptr_to_struct(VornClass *klass)
{
    g_assert(klass);
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    if (VornMethod *res = slot_value(&info->ptr_to_str))
        return res;
    VornMethodBuilder *mb = vorn_mb_new(klass, "PtrToStructure", VORN_WRAPPER_OTHER);
    vorn_marshal_get_lightweight_callbacks()->emit_ptr_to_struct(mb, klass);
    VornWrapperInfo *winfo = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_PTR_TO_STRUCT);
    VornMethod *built = vorn_mb_create(mb, ptr_to_struct_signature(), 0, winfo);
    vorn_mb_free(mb);
    return publish(&info->ptr_to_str, built);
}
