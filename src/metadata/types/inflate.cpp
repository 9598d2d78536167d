// Generic inflation. Inflating a type answers NULL internally for "unchanged", so callers can
// return the shared form of the input; every changed result is a fresh record owned by the
// caller (heap) or the image pool. Inflated methods are interned in the inflated-method cache
// of the memory manager that owns their instantiation: a candidate is built outside the
// manager's lock and looked up again under it before insertion, so racing threads agree on
// one record. Type inflation recurses once per level of the type, which the signature reader
// already bounds.
#include "metadata/types/inflate.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-layout.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "metadata/types/metadata-types.h"
#include "metadata/errors/exception-errors.h"

namespace {

// Property keys under which a method's extra records are filed in its image: one for the generic
// container, one for the word of flag bits below.
constexpr uint32_t PROPERTY_GENERIC_CONTAINER = 0;
constexpr uint32_t PROPERTY_INFREQUENT_BITS = 2;
// Each flag is its own bit in one word per method, so both can be set independently: with both set
// the word reads 3.
constexpr uint32_t BIT_REABSTRACTED = 1u << 0;
constexpr uint32_t BIT_COVARIANT_OVERRIDE = 1u << 1;

// Declared ahead because the helpers below recurse through it for modifiers, elements and pointer
// targets. A NULL answer has two meanings, unchanged or failed, and only the error tells them
// apart.
VornType *inflate_type(VornImage *image, VornType *type, VornGenericContext *context, VornError *error);

// With a NULL image the copy is on the heap and the caller must free it; otherwise it belongs to
// the image's pool and must not be freed singly.
VornType *copy_type(VornImage *image, const VornType *type) { return vorn_metadata_type_dup(image, type); }

// Inflates the modifier types; NULL with a clear error when none changed.
VornType *inflate_modifiers(VornImage *image, VornType *type, VornGenericContext *context, VornError *error)
{
    g_assert(type->has_cmods);
    // Any count a list holds is inflated: the parser accepts exactly the limit, and lists joined
    // by earlier inflations may hold more.
    int count = vorn_type_custom_modifier_count(type);
    size_t list_size = vorn_sizeof_aggregate_modifiers(count);
    // Zeroed so that a NULL type marks an entry that did not change or was not reached; the second
    // pass and the final loop both rely on this.
    auto *candidate = static_cast<VornAmodList *>(vorneg_malloc0(list_size));
    candidate->count = static_cast<uint8_t>(count);
    bool changed = false;
    for (int i = 0; i < count && is_ok(error); i++) {
        bool required = false;
        VornType *mod = vorn_type_get_custom_modifier(type, static_cast<uint8_t>(i), &required, error);
        if (!mod)
            break;
        // Inflated on the heap even when an image is given, because these types are temporaries
        // that are freed at the end.
        VornType *inflated = inflate_type(nullptr, mod, context, error);
        candidate->modifiers[i].required = required;
        candidate->modifiers[i].type = inflated;
        changed |= inflated != nullptr;
    }
    VornType *result = nullptr;
    if (is_ok(error) && changed) {
        // Once one modifier has changed, the new list needs all the others too. For modifiers [A,
        // T] with T bound to int, the first pass leaves [NULL, int] and this one completes it to
        // [copy of A, int]. The copies let the cleanup free each entry alike.
        for (int i = 0; i < count; i++) {
            if (candidate->modifiers[i].type)
                continue;
            bool required = false;
            VornType *mod = vorn_type_get_custom_modifier(type, static_cast<uint8_t>(i), &required, error);
            g_assert(is_ok(error));
            candidate->modifiers[i].type = copy_type(nullptr, mod);
        }
        // A full type record is put together on the stack: the plain part comes from the input,
        // the modifier part is the new list. Only sizeof(VornType) bytes are copied, since what
        // follows the input's plain part is its old modifier list.
        VornTypeFull temp;
        memset(&temp, 0, sizeof(temp));
        memcpy(&temp.type, type, sizeof(VornType));
        temp.type.has_cmods = 1;
        temp.is_aggregate = 1;
        // The candidate and its types are freed below, so the result has to refer to the canonical
        // list and not to the candidate.
        temp.mods.amods = vorn_metadata_get_canonical_aggregate_modifiers(candidate);
        result = copy_type(image, &temp.type);
    }
    // Runs on success and failure alike; after a failure the remaining entries are still NULL from
    // the zeroed allocation.
    for (int i = 0; i < count; i++)
        vorn_metadata_free_type(candidate->modifiers[i].type);
    vorneg_g_free(candidate);
    return result;
}

// Replaces a type variable by the argument at its position in the instantiation. The error names
// the variable's number and name, and tells a method variable (MVAR) from a class variable (VAR).
VornType *inflate_var(VornImage *image, VornType *type, VornGenericInst *inst, bool is_mvar, VornError *error)
{
    // A context may bind only one of the two kinds. With no method instantiation, for instance,
    // each MVAR stays as it is while VARs are replaced.
    if (!inst)
        return nullptr;
    VornGenericParam *param = type->data.generic_param;
    const char *pname = param->name ? param->name : "";
    // Positions count from 0, so with two arguments the numbers 0 and 1 are valid and 2 is an
    // error.
    if (param->num >= inst->type_argc) {
        if (is_mvar)
            vorn_error_set_bad_image(error, image, "MVAR %d (%s) cannot be expanded in this context with %d instantiations",
                                     param->num, pname, static_cast<int>(inst->type_argc));
        else
            vorn_error_set_bad_image(error, image, "VAR %hu (%s) cannot be expanded in this context with %d instantiations",
                                     param->num, pname, static_cast<int>(inst->type_argc));
        return nullptr;
    }
    // This argument belongs to an interned instantiation shared by its users, so it must not be
    // modified; the changes below go to a fresh duplicate.
    VornType *arg = inst->type_argv[param->num];
    if (!vorn_type_is_valid_generic_argument(arg)) {
        vorn_error_set_bad_image(error, image, is_mvar ? "MVAR %d (%s) cannot be expanded with type 0x%x"
                                                       : "VAR %d (%s) cannot be expanded with type 0x%x",
                                 param->num, pname, arg->type);
        return nullptr;
    }
    VornType *result = vorn_metadata_type_dup_with_cmods(image, arg, type);
    // A class variable is by reference if either the use or the argument is; a method variable
    // follows the use alone. With a by-value use and a by-reference argument, VAR gives byref 1
    // and MVAR gives byref 0.
    result->byref = is_mvar ? type->byref : (type->byref || arg->byref);
    // Attributes describe the place where the variable is used, so they come from the variable's
    // type and not from the argument.
    result->attrs = type->attrs;
    return result;
}

// Shared by both array kinds: inflates the element class through its by-value type and puts the
// resulting class into a copy of the array type. Rank and the rest of the array's shape stay as in
// the input.
VornType *inflate_element(VornImage *image, VornType *type, VornClass *eklass, VornGenericContext *context,
                          VornError *error)
{
    VornType *inflated = inflate_type(nullptr, &eklass->byval_arg, context, error);
    if (!inflated)
        return nullptr;
    VornType *copy = copy_type(image, type);
    VornClass *new_class = vorn_class_from_vorn_type_internal(inflated);
    // ARRAY keeps its element class in a separate array record, SZARRAY directly in the type. The
    // write through data.array depends on the copy having its own array record; with a shared one
    // it would change the input type as well.
    if (type->type == VORN_TYPE_ARRAY)
        copy->data.array->eklass = new_class;
    else
        copy->data.klass = new_class;
    // The inflated element type was only needed to find its class, so it is freed once the class
    // is known.
    vorn_metadata_free_type(inflated);
    return copy;
}

// A plain reference to a generic definition stands for the definition over its own parameters.
// Inflating it turns that parameter list into real arguments: for a definition C<T> and a context
// with int, [T] becomes [int] and the type becomes the GENERICINST C<int>.
VornType *inflate_class_type(VornImage *image, VornType *type, VornGenericContext *context, VornError *error)
{
    VornClass *klass = type->data.klass;
    if (!vorn_class_is_gtd(klass))
        return nullptr;
    VornGenericInst *own = vorn_class_get_generic_container(klass)->context.class_inst;
    VornGenericInst *inst = vorn_metadata_inflate_generic_inst(own, context, error);
    // Instantiations are interned, so getting the same pointer back proves that nothing changed.
    // NULL means failure, with the reason already in the error.
    if (!inst || inst == own)
        return nullptr;
    VornType *copy = copy_type(image, type);
    copy->type = VORN_TYPE_GENERICINST;
    copy->data.generic_class = vorn_metadata_lookup_generic_class(klass, inst, vorn_image_is_dynamic(klass->image));
    return copy;
}

// Inflates the arguments of an existing instantiation and looks up the generic class for the new
// list, keeping the same definition and dynamic flag.
VornType *inflate_ginst_type(VornImage *image, VornType *type, VornGenericContext *context, VornError *error)
{
    VornGenericClass *gclass = type->data.generic_class;
    VornGenericInst *own = gclass->context.class_inst;
    // A closed argument list mentions no type variables, so inflation cannot change it and the
    // work is skipped.
    if (!own->is_open)
        return nullptr;
    VornGenericInst *inst = vorn_metadata_inflate_generic_inst(own, context, error);
    if (!inst || inst == own)
        return nullptr;
    VornGenericClass *new_gclass = vorn_metadata_lookup_generic_class(gclass->container_class, inst, gclass->is_dynamic);
    // Generic classes are interned as well, so an equal pointer means the type is unchanged and no
    // copy is needed.
    if (new_gclass == gclass)
        return nullptr;
    VornType *copy = copy_type(image, type);
    copy->data.generic_class = new_gclass;
    return copy;
}

VornType *inflate_by_kind(VornImage *image, VornType *type, VornGenericContext *context, VornError *error)
{
    switch (type->type) {
    case VORN_TYPE_PTR: {
        // Unlike the element types of arrays, this target is kept: the copy made below refers to
        // it, so it is not freed here on success.
        VornType *target = inflate_type(nullptr, type->data.type, context, error);
        if (!target)
            return nullptr;
        // The copy carries a copy of the old target: freed here when on the heap; a copy in the
        // image's pool stays with the pool.
        VornType *copy = copy_type(image, type);
        if (!image)
            vorn_metadata_free_type(copy->data.type);
        copy->data.type = target;
        return copy;
    }
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        return inflate_class_type(image, type, context, error);
    case VORN_TYPE_VAR:
        return inflate_var(image, type, context->class_inst, false, error);
    case VORN_TYPE_MVAR:
        return inflate_var(image, type, context->method_inst, true, error);
    case VORN_TYPE_ARRAY:
        return inflate_element(image, type, type->data.array->eklass, context, error);
    case VORN_TYPE_SZARRAY:
        return inflate_element(image, type, type->data.klass, context, error);
    case VORN_TYPE_GENERICINST:
        return inflate_ginst_type(image, type, context, error);
    default:
        return nullptr;
    }
}

// Works in two steps, first the custom modifiers and then the type itself. Either step may leave
// its part unchanged, and the answer is NULL only if both do or one of them fails.
VornType *inflate_type(VornImage *image, VornType *type, VornGenericContext *context, VornError *error)
{
    VornType *with_mods = nullptr;
    if (type->has_cmods) {
        with_mods = inflate_modifiers(image, type, context, error);
        if (!is_ok(error))
            return nullptr;
        // The second step starts from the type with the new modifiers, so a copy it makes carries
        // them along.
        if (with_mods)
            type = with_mods;
    }
    VornType *result = inflate_by_kind(image, type, context, error);
    if (!is_ok(error)) {
        // Only a heap intermediate can be freed; one in the image's pool stays until the pool
        // goes.
        if (!image)
            vorn_metadata_free_type(with_mods);
        return nullptr;
    }
    // The type itself did not change, so the answer is the version with new modifiers, or NULL if
    // those did not change either.
    if (!result)
        return with_mods;
    // The second step returned a separate record, so the intermediate is no longer referred to.
    if (with_mods && !image)
        vorn_metadata_free_type(with_mods);
    // Relaxed order is enough for a statistic on which no other data depends. A change to the
    // modifiers alone returns earlier and is not counted.
    __atomic_fetch_add(&vorn_stats.inflated_type_count, 1, __ATOMIC_RELAXED);
    return result;
}

// Mixes the same fields that inflated_method_equal compares, so equal keys hash alike. Both
// functions read only the declaring method and the context, which is why a candidate with just
// these filled in can serve as a lookup key.
uint32_t inflated_method_hash(const void *key)
{
    auto *m = static_cast<const VornMethodInflated *>(key);
    return vorn_metadata_generic_context_hash(&m->context) ^ vorn_aligned_addr_hash(m->declaring);
}

// Comparing pointers is enough because argument lists are interned: two equal lists are the same
// record.
bool inflated_method_equal(const void *a, const void *b)
{
    auto *ma = static_cast<const VornMethodInflated *>(a);
    auto *mb = static_cast<const VornMethodInflated *>(b);
    return ma->declaring == mb->declaring && ma->context.class_inst == mb->context.class_inst &&
           ma->context.method_inst == mb->context.method_inst;
}

// Frees a record together with what it owns. It serves as the cache's value destructor and for
// candidates that are given up, and may be used only after copy_method_record and
// copy_wrapper_data have run; before that, a candidate is released with a plain free.
void free_inflated_method(void *value)
{
    auto *imethod = static_cast<VornMethodInflated *>(value);
    VornMethod *method = &imethod->method.method;
    if (method->signature)
        vorn_metadata_free_inflated_signature(method->signature);
    if (method->wrapper_type)
        vorneg_g_free(reinterpret_cast<VornMethodWrapper *>(method)->method_data);
    vorneg_g_free(imethod);
}

// Collects the images of the declaring method and of the types in both argument lists, then picks
// the manager for that set. The record therefore lives with the images it mentions.
VornMemManager *mem_manager_for_method(VornMethodInflated *imethod)
{
    VornImageSet set;
    vorn_image_set_init(&set);
    vorn_image_set_add(&set, imethod->declaring->klass->image);
    // Either list may be NULL; the loop condition checks that before reading the count.
    for (VornGenericInst *inst : {imethod->context.class_inst, imethod->context.method_inst})
        for (uint32_t i = 0; inst && i < inst->type_argc; i++)
            vorn_image_set_collect_type(&set, inst->type_argv[i]);
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);
    return mm;
}

// Must be called with the manager's lock held, since it creates the table on first use and reads
// it. A caller that finds nothing can insert right away, because the table exists after this call.
VornMethodInflated *cached_method(VornMemManager *mm, VornMethodInflated *candidate)
{
    // The key and the value are the same record, so only the value gets a destructor; one for the
    // key too would free the record twice.
    if (!mm->gmethod_cache)
        mm->gmethod_cache = vorneg_g_hash_table_new_full(inflated_method_hash, inflated_method_equal, nullptr,
                                                         free_inflated_method);
    return static_cast<VornMethodInflated *>(vorneg_g_hash_table_lookup(mm->gmethod_cache, candidate));
}

// Peels earlier instantiations; answers M itself when composing changes nothing.
VornMethod *peel_inflated(VornMethod *method, VornGenericContext *context, bool *same, VornError *error)
{
    *same = false;
    // Each round rewrites the record's own arguments through the context and moves on to its
    // declaring method. If M was inflated with [U] and the context binds U to int, the composed
    // list is [int], and the loop goes on with the declaring method and that list.
    while (method->is_inflated) {
        auto *imethod = reinterpret_cast<VornMethodInflated *>(method);
        // Starts empty so that a list the record lacks stays absent; the caller's list is used
        // only to inflate the record's arguments and never replaces a missing one.
        VornGenericContext composed = {nullptr, nullptr};
        if (imethod->context.class_inst) {
            composed.class_inst = vorn_metadata_inflate_generic_inst(imethod->context.class_inst, context, error);
            if (!is_ok(error))
                return nullptr;
        }
        if (imethod->context.method_inst) {
            composed.method_inst = vorn_metadata_inflate_generic_inst(imethod->context.method_inst, context, error);
            if (!is_ok(error))
                return nullptr;
        }
        *context = composed;
        // Interned lists make this pointer test exact. The existing record is already the answer,
        // and returning it avoids building an equal one.
        if (composed.class_inst == imethod->context.class_inst && composed.method_inst == imethod->context.method_inst) {
            *same = true;
            return method;
        }
        method = imethod->declaring;
    }
    return method;
}

// The error text speaks of MVAR because this is called for method argument lists, which may come
// straight from the caller's context without passing through inflate_var.
bool context_arguments_valid(VornGenericInst *inst, VornError *error, VornImage *image)
{
    for (uint32_t i = 0; inst && i < inst->type_argc; i++) {
        if (!vorn_type_is_valid_generic_argument(inst->type_argv[i])) {
            vorn_error_set_bad_image(error, image, "MVAR %u cannot be expanded with type 0x%x", i,
                                     inst->type_argv[i]->type);
            return false;
        }
    }
    return true;
}

// Finds the class that the inflated method belongs to. A matching hint saves inflating the class
// type; otherwise the declaring class is inflated with the method's context.
VornClass *class_of_inflated(VornMethod *method, VornClass *hint, VornGenericContext *context, VornError *error)
{
    if (hint && vorn_class_is_ginst(hint)) {
        VornGenericClass *gclass = vorn_class_get_generic_class(hint);
        // A hint that is an instantiation is kept only if it has the same definition and the same
        // interned argument list; a class over other arguments would give the method a wrong
        // owner.
        if (gclass->container_class != method->klass || gclass->context.class_inst != context->class_inst)
            hint = nullptr;
    }
    if (vorn_class_is_gtd(method->klass) && hint)
        return hint;
    VornType *inflated = inflate_type(nullptr, &method->klass->byval_arg, context, error);
    if (!is_ok(error))
        return nullptr;
    // With a clear error, NULL means the class does not depend on the context, so the declaring
    // class itself is used.
    if (!inflated)
        return method->klass;
    VornClass *klass = vorn_class_from_vorn_type_internal(inflated);
    vorn_metadata_free_type(inflated);
    return klass;
}

// Copies the declaring method into the new record and resets what must differ. The size depends on
// the kind of method, and the wrapper layout takes precedence over the P/Invoke one.
void copy_method_record(VornMethodInflated *imethod, VornMethod *method, bool pinvoke)
{
    static_assert(sizeof(VornMethodWrapper) <= sizeof(imethod->method));
    size_t size = pinvoke ? sizeof(VornMethodPInvoke) : sizeof(VornMethod);
    if (method->wrapper_type)
        size = sizeof(VornMethodWrapper);
    memcpy(&imethod->method, method, size);
    VornMethod *copy = &imethod->method.method;
    copy->is_inflated = 1;
    copy->sre_method = 0;
    copy->is_generic = 0;
    // The signature depends on the instantiation. The declaring method's pointer must also not
    // stay here, because free_inflated_method would free it as if this record owned it.
    copy->signature = nullptr;
}

// Must follow copy_method_record, whose raw copy leaves both methods pointing to one data array.
// Each record frees its own array, so the copy needs a separate one.
void copy_wrapper_data(VornMethodInflated *imethod, VornMethod *method)
{
    if (!method->wrapper_type)
        return;
    void **data = reinterpret_cast<VornMethodWrapper *>(method)->method_data;
    auto *copy = reinterpret_cast<VornMethodWrapper *>(&imethod->method.method);
    if (!data) {
        copy->method_data = nullptr;
        return;
    }
    // Slot 0 holds the number of entries after it. For a value of 3, four slots are copied, which
    // is 32 bytes with 8-byte pointers.
    size_t count = reinterpret_cast<uintptr_t>(data[0]);
    copy->method_data = static_cast<void **>(vorneg_g_memdup(data, static_cast<uint32_t>((count + 1) * sizeof(void *))));
}

// Finds the flag word of a method. Without create, NULL means that no flag was ever set; with
// create, the word is allocated from the image and starts at 0.
uint32_t *infrequent_bits(VornMethod *method, bool create)
{
    VornImage *image = method->klass->image;
    auto *bits = static_cast<uint32_t *>(vorn_image_property_lookup(image, method, PROPERTY_INFREQUENT_BITS));
    if (bits || !create)
        return bits;
    vorn_image_lock(image);
    // Another thread may have added the word between the first lookup and the lock. Without this
    // second look, a new word would replace it and lose the flags already set there.
    bits = static_cast<uint32_t *>(vorn_image_property_lookup(image, method, PROPERTY_INFREQUENT_BITS));
    if (!bits) {
        bits = static_cast<uint32_t *>(vorn_image_alloc0(image, sizeof(uint32_t)));
        vorn_image_property_insert(image, method, PROPERTY_INFREQUENT_BITS, bits);
    }
    vorn_image_unlock(image);
    return bits;
}

bool get_infrequent_bit(VornMethod *method, uint32_t bit)
{
    // Flags are kept on the declaring method, so all its instantiations answer alike. One step is
    // enough, because a declaring method is itself never inflated.
    if (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    g_assert(!method->is_inflated);
    uint32_t *bits = infrequent_bits(method, false);
    return bits && (__atomic_load_n(bits, __ATOMIC_ACQUIRE) & bit);
}

void set_infrequent_bit(VornMethod *method, uint32_t bit)
{
    g_assert(!method->is_inflated);
    // The atomic OR keeps the other flag when two threads set different bits of the same word at
    // once.
    __atomic_fetch_or(infrequent_bits(method, true), bit, __ATOMIC_SEQ_CST);
}

template <typename T>
int index_in(T *array, uint32_t count, T *member)
{
    // Valid members lie from array up to, but not including, array + count. A pointer outside that
    // range gives -1, which callers must check before indexing.
    if (!array || member < array || member >= array + count)
        return -1;
    return static_cast<int>(member - array);
}

// Valid only for an instantiated class; the callers check that first.
VornClass *definition_of(VornClass *klass) { return vorn_class_get_generic_class(klass)->container_class; }

} // namespace

// Turns the internal NULL for "unchanged" into a usable type, so a NULL result here means an
// error. The result may be fresh or shared, and callers in this file hand either one to
// vorn_metadata_free_type.
VornType *vorn_class_inflate_generic_type_with_mempool(VornImage *image, VornType *type,
                                                       VornGenericContext *context, VornError *error)
{
    error_init(error);
    // Without a context nothing is inflated, but the caller still gets a shared type or a copy.
    VornType *inflated = context ? inflate_type(image, type, context, error) : nullptr;
    if (!is_ok(error))
        return nullptr;
    if (inflated)
        return inflated;
    // Types with custom modifiers skip the shared lookup and are copied, modifiers included.
    if (!type->has_cmods) {
        if (VornType *shared = vorn_metadata_get_shared_type(type))
            return shared;
    }
    return copy_type(image, type);
}

VornType *vorn_class_inflate_generic_type_checked(VornType *type, VornGenericContext *context, VornError *error)
{
    return vorn_class_inflate_generic_type_with_mempool(nullptr, type, context, error);
}

VornClass *vorn_class_inflate_generic_class_checked(VornClass *gklass, VornGenericContext *context, VornError *error)
{
    VornType *inflated = vorn_class_inflate_generic_type_checked(&gklass->byval_arg, context, error);
    if (!inflated)
        return nullptr;
    // The type only serves to find the class and is freed right afterwards.
    VornClass *klass = vorn_class_from_vorn_type_internal(inflated);
    vorn_metadata_free_type(inflated);
    return klass;
}

// Inflates each argument and interns the new list. If the arguments come out equal, the answer is
// the very same pointer, which callers use to detect that nothing changed.
VornGenericInst *vorn_metadata_inflate_generic_inst(VornGenericInst *ginst, VornGenericContext *context,
                                                    VornError *error)
{
    error_init(error);
    if (!ginst->is_open)
        return ginst;
    auto **argv = static_cast<VornType **>(vorneg_g_calloc(ginst->type_argc, sizeof(VornType *)));
    uint32_t made = 0;
    for (; made < ginst->type_argc; made++) {
        argv[made] = vorn_class_inflate_generic_type_checked(ginst->type_argv[made], context, error);
        // Stopping at the first failure matters: each call resets the error, so going on would
        // wipe out the reason.
        if (!argv[made])
            break;
    }
    VornGenericInst *result = nullptr;
    if (made == ginst->type_argc)
        result = vorn_metadata_get_generic_inst(static_cast<int>(ginst->type_argc), argv);
    // Only the first made entries were filled. After a failure at index 2, entries 0 and 1 are
    // freed.
    for (uint32_t i = 0; i < made; i++)
        vorn_metadata_free_type(argv[i]);
    vorneg_g_free(argv);
    return result;
}

// Peels earlier instantiations, completes the context, looks in the cache, builds the record
// without holding the lock, then looks again and inserts. The answer may be the input method
// itself when the context has nothing to bind.
VornMethod *vorn_class_inflate_generic_method_full_checked(VornMethod *method, VornClass *klass_hint,
                                                           VornGenericContext *context, VornError *error)
{
    error_init(error);
    // Peeling rewrites the context, so it works on a local copy and leaves the caller's untouched.
    VornGenericContext ctx = *context;
    bool same;
    method = peel_inflated(method, &ctx, &same, error);
    if (!method || same)
        return method;
    // An argument list counts only if the method or its class has parameters for it. If neither
    // applies, the definition is returned and no record is made.
    bool method_applies = method->is_generic && ctx.method_inst;
    bool class_applies = vorn_class_is_gtd(method->klass) && ctx.class_inst;
    if (!method_applies && !class_applies)
        return method;

    auto *candidate = static_cast<VornMethodInflated *>(vorneg_malloc0(sizeof(VornMethodInflated)));
    candidate->declaring = method;
    candidate->context = ctx;
    // A missing list is filled with the definition's own parameters. For C<T>.M<U> with only T
    // bound to int, the context becomes [int] and [U]; a later inflation can then replace U, since
    // peel_inflated ignores lists that a record lacks.
    if (!ctx.method_inst && method->is_generic)
        candidate->context.method_inst = vorn_method_get_generic_container(method)->context.method_inst;
    if (!ctx.class_inst && vorn_class_is_gtd(method->klass))
        candidate->context.class_inst = vorn_class_get_generic_container(method->klass)->context.class_inst;
    g_assert(!vorn_class_is_ginst(method->klass));
    // A class without parameters has no use for a class list. Dropping it lets contexts that
    // differ only there share one record.
    if (!vorn_class_is_gtd(method->klass) && !vorn_class_is_ginst(method->klass))
        candidate->context.class_inst = nullptr;

    VornMemManager *mm = mem_manager_for_method(candidate);
    vorn_mem_manager_lock(mm);
    VornMethodInflated *hit = cached_method(mm, candidate);
    vorn_mem_manager_unlock(mm);
    if (hit) {
        // So far the candidate owns nothing besides its own memory, so a plain free is enough.
        vorneg_g_free(candidate);
        return &hit->method.method;
    }
    // Counted before the record is complete, so candidates that fail or lose the race below are
    // included.
    __atomic_fetch_add(&vorn_stats.inflated_method_count, 1, __ATOMIC_RELAXED);
    __atomic_fetch_add(&vorn_inflated_methods_size, static_cast<int64_t>(sizeof(VornMethodInflated)), __ATOMIC_RELAXED);
    // A separate error is used because its text is dropped; the caller gets one that names the
    // class and method instead.
    VornError sig_error;
    error_init(&sig_error);
    // Needed here for the pinvoke flag, which decides how much of the method record is copied. The
    // signature itself is not stored in the new record.
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, &sig_error);
    vorn_error_cleanup(&sig_error);
    if (!sig) {
        char *cname = vorn_type_get_full_name(method->klass);
        vorn_error_set_bad_image(error, method->klass->image, "Could not resolve signature of method %s:%s", cname,
                                 method->name);
        vorneg_g_free(cname);
        vorneg_g_free(candidate);
        return nullptr;
    }
    copy_method_record(candidate, method, sig->pinvoke);
    copy_wrapper_data(candidate, method);
    VornMethod *result = &candidate->method.method;
    if (candidate->context.method_inst) {
        // Still over its own parameters, so the method remains generic and shares the definition's
        // container. The flag has to be set first, because the setter asserts it and the raw copy
        // cleared it.
        if (method->is_generic && candidate->context.method_inst == vorn_method_get_generic_container(method)->context.method_inst) {
            result->is_generic = 1;
            vorn_method_set_generic_container(result, vorn_method_get_generic_container(method));
        }
        if (!context_arguments_valid(candidate->context.method_inst, error, method->klass->image)) {
            free_inflated_method(candidate);
            return nullptr;
        }
    }
    VornClass *klass = class_of_inflated(method, klass_hint, &candidate->context, error);
    if (!klass) {
        free_inflated_method(candidate);
        return nullptr;
    }
    // Replaces the declaring class taken over by the raw copy, and must be in place before the
    // record is published in the cache.
    result->klass = klass;
    vorn_mem_manager_lock(mm);
    // The lock was released while the record was built, so another thread may have inserted an
    // equal one. Its record wins and this candidate is freed, so all callers get the same pointer.
    hit = cached_method(mm, candidate);
    if (!hit) {
        candidate->owner = mm;
        g_hash_table_insert(mm->gmethod_cache, candidate, candidate);
    }
    vorn_mem_manager_unlock(mm);
    if (hit) {
        free_inflated_method(candidate);
        return &hit->method.method;
    }
    return result;
}

VornMethod *vorn_class_inflate_generic_method_checked(VornMethod *method, VornGenericContext *context,
                                                      VornError *error)
{
    return vorn_class_inflate_generic_method_full_checked(method, nullptr, context, error);
}

// Maps a kind to its core class, or NULL for kinds that carry further data, such as arrays or
// instantiations.
static VornClass *core_class_of_kind(uint8_t kind)
{
    switch (kind) {
    case VORN_TYPE_VOID: return vorn_defaults.void_class;
    case VORN_TYPE_BOOLEAN: return vorn_defaults.boolean_class;
    case VORN_TYPE_CHAR: return vorn_defaults.char_class;
    case VORN_TYPE_I1: return vorn_defaults.sbyte_class;
    case VORN_TYPE_U1: return vorn_defaults.byte_class;
    case VORN_TYPE_I2: return vorn_defaults.int16_class;
    case VORN_TYPE_U2: return vorn_defaults.uint16_class;
    case VORN_TYPE_I4: return vorn_defaults.int32_class;
    case VORN_TYPE_U4: return vorn_defaults.uint32_class;
    case VORN_TYPE_I8: return vorn_defaults.int64_class;
    case VORN_TYPE_U8: return vorn_defaults.uint64_class;
    case VORN_TYPE_R4: return vorn_defaults.single_class;
    case VORN_TYPE_R8: return vorn_defaults.double_class;
    case VORN_TYPE_STRING: return vorn_defaults.string_class;
    case VORN_TYPE_TYPEDBYREF: return vorn_defaults.typed_reference_class;
    case VORN_TYPE_I: return vorn_defaults.int_class;
    case VORN_TYPE_U: return vorn_defaults.uint_class;
    case VORN_TYPE_OBJECT: return vorn_defaults.object_class;
    default: return nullptr;
    }
}

VornClass *vorn_class_from_vorn_type_internal(VornType *type)
{
    g_assert(type);
    switch (type->type) {
    case VORN_TYPE_VOID: case VORN_TYPE_BOOLEAN: case VORN_TYPE_CHAR: case VORN_TYPE_I1: case VORN_TYPE_U1:
    case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4: case VORN_TYPE_U4: case VORN_TYPE_I8:
    case VORN_TYPE_U8: case VORN_TYPE_R4: case VORN_TYPE_R8: case VORN_TYPE_STRING: case VORN_TYPE_TYPEDBYREF:
    case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_OBJECT:
        // A class recorded in the type takes precedence; the core class is the fallback for types
        // that hold only a kind.
        return type->data.klass ? type->data.klass : core_class_of_kind(type->type);
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        return type->data.klass;
    case VORN_TYPE_PTR:
        return vorn_class_create_ptr(type->data.type);
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        return vorn_class_create_generic_parameter(type->data.generic_param);
    case VORN_TYPE_ARRAY:
        // ARRAY and SZARRAY stay distinct even at rank 1: the former asks for a bounded array, the
        // latter for a plain vector.
        return vorn_class_create_bounded_array(type->data.array->eklass, type->data.array->rank, true);
    case VORN_TYPE_SZARRAY:
        return vorn_class_create_array(type->data.klass, 1);
    case VORN_TYPE_GENERICINST:
        return vorn_class_create_generic_inst(type->data.generic_class);
    case VORN_TYPE_FNPTR:
        return vorn_class_create_fnptr(type->data.method);
    default:
        g_warning("vorn_class_from_vorn_type_internal: implement me 0x%02x\n", type->type);
        g_assert_not_reached();
    }
}

// Looks only at element_class and does not check that the class is an enum, so callers must know
// that. A class that is its own element class gives NULL.
VornType *vorn_class_enum_basetype_internal(VornClass *klass)
{
    return klass->element_class == klass ? nullptr : &klass->element_class->byval_arg;
}

// Strips pointers and arrays until a deciding kind is reached: for a pointer to T[], the steps are
// PTR, SZARRAY, then VAR, which gives true. A generic definition counts as open too. After 1024
// levels the loop gives up and the answer is false.
bool vorn_class_is_open_constructed_type(VornType *t)
{
    for (int depth = 0; depth < 1024; depth++) {
        switch (t->type) {
        case VORN_TYPE_PTR:
            t = t->data.type;
            continue;
        case VORN_TYPE_ARRAY:
            t = &t->data.array->eklass->byval_arg;
            continue;
        case VORN_TYPE_SZARRAY:
            t = &t->data.klass->byval_arg;
            continue;
        case VORN_TYPE_CLASS:
        case VORN_TYPE_VALUETYPE:
            return vorn_class_is_gtd(t->data.klass);
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR:
            return true;
        case VORN_TYPE_GENERICINST:
            return t->data.generic_class->context.class_inst->is_open;
        default:
            return false;
        }
    }
    return false;
}

bool vorn_type_is_valid_generic_argument(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_VOID:
    case VORN_TYPE_TYPEDBYREF:
        return false;
    case VORN_TYPE_VALUETYPE:
        return !type->data.klass->is_byreflike;
    case VORN_TYPE_GENERICINST: {
        // The flags are read from the definition, so the instantiated class need not be created
        // for this check.
        VornClass *def = type->data.generic_class->container_class;
        return !(def->valuetype && def->is_byreflike);
    }
    default:
        return true;
    }
}

VornGenericContext *vorn_generic_class_get_context(VornGenericClass *gclass) { return &gclass->context; }

VornGenericContext *vorn_class_get_context(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    return gclass ? &gclass->context : nullptr;
}

VornGenericContext *vorn_method_get_context(VornMethod *method)
{
    return method->is_inflated ? &reinterpret_cast<VornMethodInflated *>(method)->context : nullptr;
}

// For a method that is not inflated, the flag chooses between NULL and the definition's own
// context. The method's container is tried before that of its class.
VornGenericContext *vorn_method_get_context_general(VornMethod *method, bool uninflated)
{
    if (method->is_inflated)
        return vorn_method_get_context(method);
    if (!uninflated)
        return nullptr;
    if (method->is_generic)
        return &vorn_method_get_generic_container(method)->context;
    if (vorn_class_is_gtd(method->klass))
        return &vorn_class_get_generic_container(method->klass)->context;
    return nullptr;
}

VornGenericContainer *vorn_method_get_generic_container(VornMethod *method)
{
    if (!method->is_generic)
        return nullptr;
    auto *container = static_cast<VornGenericContainer *>(
        vorn_image_property_lookup(method->klass->image, method, PROPERTY_GENERIC_CONTAINER));
    // A method marked generic must have had its container stored, so a missing one is a broken
    // invariant and not a normal case.
    g_assert(container);
    return container;
}

void vorn_method_set_generic_container(VornMethod *method, VornGenericContainer *container)
{
    // The getter answers NULL for methods without this flag, so a container stored on one would
    // never be found.
    g_assert(method->is_generic);
    vorn_image_property_insert(method->klass->image, method, PROPERTY_GENERIC_CONTAINER, container);
}

bool vorn_method_get_is_reabstracted(VornMethod *method) { return get_infrequent_bit(method, BIT_REABSTRACTED); }

bool vorn_method_get_is_covariant_override_impl(VornMethod *method)
{
    return get_infrequent_bit(method, BIT_COVARIANT_OVERRIDE);
}

// Takes only a method that is not inflated and asserts this, whereas the getter also accepts
// inflated ones and looks at their definition.
void vorn_method_set_is_reabstracted(VornMethod *method) { set_infrequent_bit(method, BIT_REABSTRACTED); }

void vorn_method_set_is_covariant_override_impl(VornMethod *method)
{
    set_infrequent_bit(method, BIT_COVARIANT_OVERRIDE);
}

VornClassField *vorn_metadata_get_corresponding_field_from_generic_type_definition(VornClassField *field)
{
    VornClass *klass = m_field_get_parent(field);
    if (!vorn_class_is_ginst(klass))
        return field;
    VornClass *gtd = definition_of(klass);
    // Such a field is matched by its token in the definition, not by its position in the fields
    // array.
    if (m_field_is_from_update(field))
        return vorn_class_get_field(gtd, vorn_class_get_field_token(field));
    // An instantiation lists its fields in the definition's order, so position identifies the
    // match: the field at index 2 maps to the definition's field at index 2.
    int index = index_in(klass->fields, vorn_class_get_field_count(klass), field);
    // Has to come before gtd->fields is read, as the array may not be set up yet; if it is still
    // NULL, so is the answer.
    vorn_class_setup_basic_field_info(gtd);
    return index >= 0 && gtd->fields ? &gtd->fields[index] : nullptr;
}

VornEvent *vorn_metadata_get_corresponding_event_from_generic_type_definition(VornEvent *event)
{
    VornClass *klass = event->parent;
    if (!vorn_class_is_ginst(klass))
        return event;
    VornClass *gtd = definition_of(klass);
    VornClassEventInfo *info = vorn_class_get_event_info(klass), *gtd_info = vorn_class_get_event_info(gtd);
    if (!info || !gtd_info)
        return nullptr;
    // Matches by position as for fields. An event outside the instantiation's own array gives
    // NULL.
    int index = index_in(info->events, info->count, event);
    return index >= 0 ? &gtd_info->events[index] : nullptr;
}

VornProperty *vorn_metadata_get_corresponding_property_from_generic_type_definition(VornProperty *property)
{
    VornClass *klass = property->parent;
    if (!vorn_class_is_ginst(klass))
        return property;
    VornClass *gtd = definition_of(klass);
    VornClassPropertyInfo *info = vorn_class_get_property_info(klass), *gtd_info = vorn_class_get_property_info(gtd);
    if (!info || !gtd_info)
        return nullptr;
    // The same match by position; the property must be an element of this array, since a copy of
    // it elsewhere in memory is not found.
    int index = index_in(info->properties, info->count, property);
    return index >= 0 ? &gtd_info->properties[index] : nullptr;
}
