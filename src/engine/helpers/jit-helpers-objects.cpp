// Array creation through an array class's constructor, core-library objects and strings by
// row, class initialisation, static field addresses, stelem.ref checks and token handles for
// compiled code (see jit-helpers.h). Every failure is the thread's pending exception with a
// null result. The constructor method and the argument counts come from compiled IL: a count
// that does not fit the array class fails like a bad program instead of stopping the process.
#include "engine/helpers/jit-helpers.h"

#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/class-init.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// Turns the counts, rows, tokens and pointers that compiled code holds into arrays, objects,
// strings, addresses and handles. The array helpers check their argument count against the
// constructor and the array class before they read any length, then widen the lengths to machine
// words. Plain lengths end in new_with_lengths, while jagged arrays and explicit lower bounds have
// their own allocation calls. The other helpers mostly run a lookup that fills a local VornError
// and turn a failure into the pending exception. Static field addresses depend on order: class set
// up, vtable made, class constructor run, then storage located.
constexpr uint32_t TYPEDEF_TOKEN = 0x02000000;
// Sizes the stack buffers: 32 dimensions, or 64 argument words when each dimension also brings a
// lower bound.
constexpr int MAX_RANK = 32;

// The error decides, not the pointer: a result that comes with an error set is dropped and null
// returned in its place.
template <typename T> T *pending_on_failure(T *result, VornError *error)
{
    if (is_ok(error))
        return result;
    vorn_error_set_pending_exception(error);
    return nullptr;
}

void raise_bad_count(const char *what, int count, int rank)
{
    VornError error;
    error_init(&error);
    vorn_error_set_invalid_program(&error, "Array constructor with %d %s for rank %d", count, what, rank);
    vorn_error_set_pending_exception(&error);
}

// Tells int[,] from int[]. The rank alone cannot, because a one-dimensional array type that allows
// lower bounds also has rank 1.
bool is_multi_dim(VornClass *array_class) { return array_class->byval_arg.type == VORN_TYPE_ARRAY; }

// Levels of single-dimension array types nested in the class (int[][] has 2).
int vector_depth(VornClass *klass)
{
    int depth = 0;
    // For int[][] the walk counts int[][] and int[], then stops at int. A multi-dimensional
    // element type stops it too, and a very deep nest is cut off at 33.
    for (; klass && klass->byval_arg.type == VORN_TYPE_SZARRAY && depth <= MAX_RANK; klass = klass->element_class)
        depth++;
    return depth;
}

// Lengths (and zero lower bounds for a multi-dimensional type) for rank dimensions.
VornArray *new_with_lengths(VornClass *array_class, uintptr_t *lengths)
{
    VornError error;
    error_init(&error);
    // Covers the largest rank, so one zero is available per dimension whatever the class. A vector
    // type gets a null pointer instead of these bounds.
    intptr_t zeros[MAX_RANK] = {};
    VornArray *array =
        vorn_array_new_full_checked(array_class, lengths, is_multi_dim(array_class) ? zeros : nullptr, &error);
    return pending_on_failure(array, &error);
}

VornArray *array_new_fixed(VornMethod *cm, const int32_t *lengths, int n)
{
    VornClass *array_class = cm->klass;
    int pcount = vorn_method_signature(cm)->param_count;
    // Both the constructor's parameter count and the number of lengths passed must equal the rank.
    // The int[,] constructor with lower bounds has four parameters, so it is refused here even
    // through vorn_array_new_4; vorn_array_new_n_icall handles that form.
    if (array_class->rank != pcount || array_class->rank != n) {
        raise_bad_count("lengths", n, array_class->rank);
        return nullptr;
    }
    // Four words are enough because the callers pass one to four lengths.
    uintptr_t words[4];
    for (int i = 0; i < n; i++)
        words[i] = (uintptr_t)(intptr_t)lengths[i];  // a negative length is refused as an overflow
    return new_with_lengths(array_class, words);
}

// The argument word as the IL's 32-bit value, sign-extended.
intptr_t arg_word(const intptr_t *params, int i) { return (intptr_t)(int32_t)params[i]; }

} // namespace

VornArray *vorn_array_new_1(VornMethod *cm, int32_t length)
{
    return array_new_fixed(cm, &length, 1);
}

VornArray *vorn_array_new_2(VornMethod *cm, int32_t l1, int32_t l2)
{
    const int32_t lengths[] = {l1, l2};
    return array_new_fixed(cm, lengths, 2);
}

VornArray *vorn_array_new_3(VornMethod *cm, int32_t l1, int32_t l2, int32_t l3)
{
    const int32_t lengths[] = {l1, l2, l3};
    return array_new_fixed(cm, lengths, 3);
}

VornArray *vorn_array_new_4(VornMethod *cm, int32_t l1, int32_t l2, int32_t l3, int32_t l4)
{
    const int32_t lengths[] = {l1, l2, l3, l4};
    return array_new_fixed(cm, lengths, 4);
}

VornArray *vorn_array_new_n_icall(VornMethod *cm, int32_t pcount, intptr_t *params)
{
    g_assert(cm && "cm");
    g_assert(params && "params");
    VornClass *array_class = cm->klass;
    int rank = array_class->rank;
    // Checked before anything is copied: a larger count would overrun the 64-word buffer, and one
    // that differs from the signature would read params wrongly.
    if (pcount <= 0 || pcount > 2 * MAX_RANK || pcount != vorn_method_signature(cm)->param_count) {
        raise_bad_count("arguments", pcount, rank);
        return nullptr;
    }
    uintptr_t lengths[2 * MAX_RANK];
    // More arguments than the rank of a vector type means a jagged array, one length per level:
    // int[][] accepts two, and three are refused. This test must precede the one for twice the
    // rank, since two arguments are also twice a vector's rank of 1.
    if (!is_multi_dim(array_class) && pcount > rank) {
        if (pcount > vector_depth(array_class)) {
            raise_bad_count("levels", pcount, rank);
            return nullptr;
        }
        for (int i = 0; i < pcount; i++)
            lengths[i] = (uintptr_t)arg_word(params, i);
        VornError error;
        error_init(&error);
        return pending_on_failure(vorn_array_new_jagged_checked(array_class, pcount, lengths, &error), &error);
    }
    // One argument per dimension: lengths only, so int[,] with two arguments gets zero lower
    // bounds.
    if (pcount == rank) {
        for (int i = 0; i < rank; i++)
            lengths[i] = (uintptr_t)arg_word(params, i);
        return new_with_lengths(array_class, lengths);
    }
    // What remains must be a bound and a length for each dimension; three arguments for rank 2
    // fail here.
    if (pcount != 2 * rank) {
        raise_bad_count("arguments", pcount, rank);
        return nullptr;
    }
    // Lower bounds first, then lengths.
    intptr_t bounds[MAX_RANK];
    // For rank 2, the words {1, 5, 3, 4} give bounds {1, 5} and lengths {3, 4}, so the indices run
    // 1 to 3 and 5 to 8. The earlier limit of 64 words keeps the rank within the 32 bounds.
    for (int i = 0; i < rank; i++) {
        bounds[i] = arg_word(params, i);
        lengths[i] = (uintptr_t)arg_word(params, rank + i);
    }
    VornError error;
    error_init(&error);
    return pending_on_failure(vorn_array_new_full_checked(array_class, lengths, bounds, &error), &error);
}

VornString *vorn_helper_ldstr(VornImage *image, int32_t index)
{
    VornError error;
    error_init(&error);
    return pending_on_failure(vorn_ldstr_checked(image, (uint32_t)index, &error), &error);
}

VornString *vorn_helper_ldstr_mscorlib(int32_t index)
{
    return vorn_helper_ldstr(vorn_get_corlib(), index);
}

VornObject *vorn_helper_newobj_mscorlib(int32_t index)
{
    VornError error;
    error_init(&error);
    // The index is a row of the type-definition table, and adding the table's token base makes the
    // token: row 5 becomes 0x02000005.
    VornClass *klass = vorn_class_get_checked(vorn_get_corlib(), TYPEDEF_TOKEN + (uint32_t)index, &error);
    if (!klass) {
        if (is_ok(&error))
            vorn_error_set_type_load_name(&error, nullptr, nullptr, "Could not load type 0x%08x",
                                          TYPEDEF_TOKEN + (uint32_t)index);
        vorn_error_set_pending_exception(&error);
        return nullptr;
    }
    return pending_on_failure(vorn_object_new_checked(klass, &error), &error);
}

void ves_icall_runtime_class_init(VornVtable *vtable)
{
    VornError error;
    error_init(&error);
    // There is no result to test, so a failed class constructor shows only as the pending
    // exception.
    if (!vorn_runtime_class_init_full(vtable, &error))
        vorn_error_set_pending_exception(&error);
}

void vorn_generic_class_init(VornVtable *vtable)
{
    ves_icall_runtime_class_init(vtable);
}

void *vorn_class_static_field_address(VornClassField *field)
{
    // The two low bits of the word hold flags, not address, and must be cleared before use: a
    // value ending in 0x1003 means a class at 0x1000.
    auto *parent = reinterpret_cast<VornClass *>(field->parent_and_flags & ~(uintptr_t)3);
    VornError error;
    error_init(&error);
    vorn_class_init_internal(parent);
    VornVtable *vtable = vorn_class_vtable_checked(parent, &error);
    if (!vtable)
        return pending_on_failure<void>(nullptr, &error);
    // The flag skips the call once the class is initialised. Otherwise the class constructor runs
    // before the address is handed out, so compiled code does not read a field ahead of its
    // initialiser.
    if (!vtable->initialized && !vorn_runtime_class_init_full(vtable, &error))
        return pending_on_failure<void>(nullptr, &error);
    // Special statics have storage per thread, so the offset is resolved for the calling thread
    // and the address must not be reused on another one.
    if (vorn_class_field_is_special_static(field)) {
        uint32_t offset = 0;
        if (vorn_special_static_field_offset(field, &offset))
            return vorn_get_special_static_data(offset);
    } else if (auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vtable))) {
        return data + field->offset;
    }
    // Reached by a special static without a recorded offset and by an ordinary static whose vtable
    // has no data block.
    vorn_error_set_type_load_class(&error, parent, "Static field %s has no storage", field->name);
    return pending_on_failure<void>(nullptr, &error);
}

// Only checks whether the store is allowed; the element itself is not written here.
void vorn_helper_stelem_ref_check(VornArray *array, VornObject *value)
{
    VornError error;
    error_init(&error);
    // Tested before the value, so storing null into a null array still raises the null reference.
    if (!array) {
        vorn_set_pending_exception(vorn_get_exception_null_reference());
        return;
    }
    // Null fits every array of references and needs no type check.
    if (!value)
        return;
    // The element type comes from the array object itself, not from its declared type: a string[]
    // held as object[] refuses a boxed int.
    VornClass *element_class = vorn_object_get_class(reinterpret_cast<VornObject *>(array))->element_class;
    if (vorn_object_isinst_checked(value, element_class, &error))
        return;
    // A null answer with a clean error is a real mismatch; if the check itself failed, its own
    // error is raised instead.
    if (is_ok(&error))
        vorn_set_pending_exception(vorn_get_exception_array_type_mismatch());
    else
        vorn_error_set_pending_exception(&error);
}

void *vorn_ldtoken_wrapper(VornImage *image, int32_t token, VornGenericContext *context)
{
    VornError error;
    error_init(&error);
    VornClass *handle_class = nullptr;
    void *handle = vorn_ldtoken_checked(image, (uint32_t)token, &handle_class, context, &error);
    if (!handle || !is_ok(&error)) {
        // A null handle without an error still needs an exception, so one naming the token is
        // made.
        if (is_ok(&error))
            vorn_error_set_type_load_name(&error, nullptr, nullptr, "Could not load token 0x%08x", (uint32_t)token);
        return pending_on_failure<void>(nullptr, &error);
    }
    if (handle_class)
        vorn_class_init_internal(handle_class);
    return handle;
}

void *vorn_ldtoken_wrapper_generic_shared(VornImage *image, int32_t token, VornMethod *method)
{
    // An inflated method brings its actual type arguments. Otherwise the method is taken as a
    // generic definition and the token is resolved against its own type parameters.
    if (vorn_method_signature(method)->is_inflated)
        return vorn_ldtoken_wrapper(image, token, vorn_method_get_context(method));
    VornGenericContainer *container = vorn_method_get_generic_container(method);
    // A method that is neither inflated nor a generic definition has no context to offer, and the
    // process stops here.
    g_assert(container && "generic_container");
    return vorn_ldtoken_wrapper(image, token, &container->context);
}
