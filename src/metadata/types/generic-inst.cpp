// Interning of generic argument lists and generic classes in the memory manager of the images
// they mention, the image sets that choose that manager, and the loading of generic
// containers, parameters and constraints from the GenericParam tables. Argument lists intern
// under the loader lock; generic classes are looked up lock-free and created under the loader
// lock; ids come from one atomic counter, so equal ids mean the same instantiation.
#include "metadata/types/generic-inst.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/errors/exception-errors.h"

namespace {

// Last id handed out. vorn_metadata_get_canonical_generic_inst increments before it reads, so the
// first interned list gets 1 and 0 stays the mark of a candidate that has not been interned.
uint32_t next_generic_inst_id;


// Value destructor of ginst_cache. The argument types were duplicated with a null image when the
// list was interned, so they are freed one by one; the list record itself came from the memory
// manager's allocator and is not freed here.
void free_generic_inst_args(void *value)
{
    auto *ginst = static_cast<VornGenericInst *>(value);
    for (uint32_t i = 0; i < ginst->type_argc; i++)
        vorn_metadata_free_type(ginst->type_argv[i]);
}

// Value destructor of gclass_cache. An instance whose class was never created has a null
// cached_class, and an id of 0 means there is nothing to give back, so both are skipped.
void release_gclass_interface_id(void *value)
{
    auto *gclass = static_cast<VornGenericClass *>(value);
    if (gclass->cached_class && m_class_get_interface_id(gclass->cached_class))
        vorn_unload_interface_id(gclass->cached_class);
}

// Accepts a null list, because a context may lack its class or its method arguments. It and
// vorn_image_set_collect_type call each other, so an argument that is itself an instance adds the
// images of its own arguments too.
void collect_ginst(VornImageSet *set, VornGenericInst *ginst)
{
    for (uint32_t i = 0; ginst && i < ginst->type_argc; i++)
        vorn_image_set_collect_type(set, ginst->type_argv[i]);
}

VornConcurrentHashTable *gclass_cache_of(VornMemManager *mm)
{
    // Fast path without the lock: the acquire load pairs with the release store below, so a thread
    // that sees the pointer also sees the finished table.
    VornConcurrentHashTable *table = __atomic_load_n(&mm->gclass_cache, __ATOMIC_ACQUIRE);
    if (table)
        return table;
    vorn_mem_manager_lock(mm);
    // Read again under the lock, since another thread may have created the table after the first
    // load. Without this check a second table would replace the first, and the classes interned
    // there would get duplicates.
    table = mm->gclass_cache;
    if (!table) {
        // Key and value are the same record, so only the value destructor is given; a key
        // destructor would handle each record twice.
        table = vorn_conc_hashtable_new_full(vorn_generic_class_hash, vorn_generic_class_equal, nullptr,
                                            release_gclass_interface_id);
        vorn_memory_barrier();
        __atomic_store_n(&mm->gclass_cache, table, __ATOMIC_RELEASE);
    }
    vorn_mem_manager_unlock(mm);
    return table;
}

// The first 0-based row of a sorted table whose column holds value, or -1.
int sorted_table_first_row(VornImage *image, uint32_t table, uint32_t col, uint32_t value)
{
    const VornTableInfo *t = vorn_metadata_get_table(image, table);
    if (!t)
        return -1;
    // Narrows the half-open range [lo, hi): rows before lo hold less than value, rows from hi on
    // hold value or more. With a column of 2, 4, 4, 7 and value 4, hi goes 4, 2, 1, then lo
    // becomes 1, the first of the two equal rows. An unsorted column would give wrong answers.
    int lo = 0, hi = static_cast<int>(table_info_get_rows(t));
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (vorn_metadata_decode_row_col(t, mid, col) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo equals the row count when every row is smaller or the table is empty, so the bound is
    // tested before the row is decoded.
    if (lo < static_cast<int>(table_info_get_rows(t)) && vorn_metadata_decode_row_col(t, lo, col) == value)
        return lo;
    return -1;
}

uint32_t table_rows(VornImage *image, uint32_t table)
{
    const VornTableInfo *t = vorn_metadata_get_table(image, table);
    return t ? table_info_get_rows(t) : 0;
}

} // namespace

// After this call images points into the set itself, so a set must not be copied by value: the
// copy would still use the original's inline array.
void vorn_image_set_init(VornImageSet *set)
{
    set->images = set->inline_images;
    set->count = 0;
    set->capacity = static_cast<int>(G_N_ELEMENTS(set->inline_images));
}

// Keeps each image once, in the order of first arrival, and ignores null. The search is linear.
void vorn_image_set_add(VornImageSet *set, VornImage *image)
{
    if (!image)
        return;
    for (int i = 0; i < set->count; i++)
        if (set->images[i] == image)
            return;
    if (set->count == set->capacity) {
        // Doubles the capacity with a floor of 16: a capacity of 4 would become 16, and 16 becomes
        // 32.
        int capacity = set->capacity * 2 < 16 ? 16 : set->capacity * 2;
        auto **images = g_new(VornImage *, capacity);
        memcpy(images, set->images, sizeof(VornImage *) * set->count);
        // The inline array is part of the set and must never reach the allocator; only an array
        // from an earlier growth is freed.
        if (set->images != set->inline_images)
            vorneg_g_free(set->images);
        set->images = images;
        set->capacity = capacity;
    }
    set->images[set->count++] = image;
}

// Leaves the set empty and back on its inline array, so it can be filled again and a second call
// frees nothing.
void vorn_image_set_free(VornImageSet *set)
{
    if (set->images != set->inline_images)
        vorneg_g_free(set->images);
    vorn_image_set_init(set);
}

// Adds the image of every class the type mentions. Types that wrap a single other type are
// followed by the loop, branching ones by recursion. For int[][] the loop steps to int[], then to
// int, which adds the core library. A null type adds nothing.
void vorn_image_set_collect_type(VornImageSet *set, VornType *type)
{
    while (type) {
        // Each aggregate modifier carries a type of its own, which may come from another image
        // than the type it modifies.
        if (type->has_cmods && reinterpret_cast<VornTypeFull *>(type)->is_aggregate) {
            VornAmodList *amods = reinterpret_cast<VornTypeFull *>(type)->mods.amods;
            for (int i = 0; amods && i < amods->count; i++)
                vorn_image_set_collect_type(set, amods->modifiers[i].type);
        }
        switch (type->type) {
        case VORN_TYPE_PTR:
            type = type->data.type;
            continue;
        case VORN_TYPE_CLASS:
        case VORN_TYPE_VALUETYPE:
            vorn_image_set_add(set, m_class_get_image(type->data.klass));
            return;
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR:
            // A type variable counts for the image that owns it and also for its shared
            // constraint; a null constraint ends the loop.
            vorn_image_set_add(set, vorn_get_image_for_generic_param(type->data.generic_param));
            type = type->data.generic_param->shared_constraint;
            continue;
        case VORN_TYPE_ARRAY:
            type = m_class_get_byval_arg(type->data.array->eklass);
            continue;
        case VORN_TYPE_SZARRAY:
            type = m_class_get_byval_arg(type->data.klass);
            continue;
        case VORN_TYPE_GENERICINST:
            // The definition's image alone is not enough: the arguments may come from other
            // images, and the chosen manager has to cover them as well.
            vorn_image_set_add(set, m_class_get_image(type->data.generic_class->container_class));
            collect_ginst(set, type->data.generic_class->context.class_inst);
            return;
        case VORN_TYPE_FNPTR: {
            VornMethodSignature *sig = type->data.method;
            vorn_image_set_collect_type(set, sig->ret);
            for (int i = 0; i < sig->param_count && sig->params[i]; i++)
                vorn_image_set_collect_type(set, sig->params[i]);
            return;
        }
        default:
            // The remaining codes, such as the primitives, string and object, are counted as the
            // core library's, so even a list of plain integers yields an image.
            vorn_image_set_add(set, vorn_get_corlib());
            return;
        }
    }
}

// The callers free the set right after this call, so the set's array is lent for its duration
// only.
VornMemManager *vorn_image_set_get_mem_manager(VornImageSet *set)
{
    return vorn_mem_manager_get_generic(set->images, set->count);
}

// The arguments sit inline at the end of the record, so the size depends on their number: with
// 8-byte pointers, three arguments add 24 bytes to the offset of type_argv.
size_t vorn_generic_inst_size(int type_argc)
{
    return offsetof(VornGenericInst, type_argv) + sizeof(VornType *) * static_cast<size_t>(type_argc);
}

// Builds a temporary candidate and trades it for the interned list with equal arguments. The
// result belongs to the cache and must not be freed; the caller keeps type_argv and its types,
// whose entries must not be null.
VornGenericInst *vorn_metadata_get_generic_inst(int type_argc, VornType **type_argv)
{
    bool is_open = false;
    for (int i = 0; i < type_argc && !is_open; i++)
        is_open = vorn_class_is_open_constructed_type(type_argv[i]);
    size_t size = vorn_generic_inst_size(type_argc);
    // Up to 16 arguments fit in this stack buffer, so common lookups need no heap allocation;
    // longer lists take a heap block, freed below.
    alignas(VornGenericInst) uint8_t inline_buffer[offsetof(VornGenericInst, type_argv) + 16 * sizeof(VornType *)];
    auto *candidate = reinterpret_cast<VornGenericInst *>(type_argc <= 16 ? inline_buffer : vorneg_malloc(size));
    candidate->id = 0;
    candidate->type_argc = static_cast<uint32_t>(type_argc);
    candidate->is_open = is_open;
    for (int i = 0; i < type_argc; i++) {
        VornType *t = type_argv[i];
        // A bare generic definition is replaced by the definition over its own parameters, so both
        // spellings of such an argument end up in the same interned list.
        if ((t->type == VORN_TYPE_CLASS || t->type == VORN_TYPE_VALUETYPE) && vorn_class_is_gtd(t->data.klass))
            t = vorn_class_gtd_get_canonical_inst(t->data.klass);
        candidate->type_argv[i] = t;
    }
    VornGenericInst *res = vorn_metadata_get_canonical_generic_inst(candidate);
    if (reinterpret_cast<uint8_t *>(candidate) != inline_buffer)
        vorneg_g_free(candidate);
    return res;
}

// Reads the candidate without keeping it: on a miss a deep copy is interned, so the caller may
// free the candidate or let it go out of scope afterwards.
VornGenericInst *vorn_metadata_get_canonical_generic_inst(VornGenericInst *candidate)
{
    VornImageSet set;
    vorn_image_set_init(&set);
    collect_ginst(&set, candidate);
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);

    // Held from the lookup through the insert. Otherwise two threads could both miss and intern
    // equal lists under different ids, and comparing lists by pointer would fail.
    vorn_loader_lock();
    if (!mm->ginst_cache)
        mm->ginst_cache = vorneg_g_hash_table_new_full(vorn_metadata_generic_inst_hash, vorn_metadata_generic_inst_equal,
                                                       nullptr, free_generic_inst_args);
    auto *ginst = static_cast<VornGenericInst *>(vorneg_g_hash_table_lookup(mm->ginst_cache, candidate));
    if (!ginst) {
        ginst = static_cast<VornGenericInst *>(
            vorn_mem_manager_alloc0(mm, static_cast<uint32_t>(vorn_generic_inst_size(candidate->type_argc))));
        ginst->id = __atomic_add_fetch(&next_generic_inst_id, 1, __ATOMIC_SEQ_CST);
        ginst->type_argc = candidate->type_argc;
        ginst->is_open = candidate->is_open;
        // The types are copied because the caller's may be short-lived:
        // vorn_get_shared_generic_inst frees its own as soon as the list comes back.
        for (uint32_t i = 0; i < candidate->type_argc; i++)
            ginst->type_argv[i] = vorn_metadata_type_dup_with_cmods(nullptr, candidate->type_argv[i],
                                                                    candidate->type_argv[i]);
        // The list is its own key, so it has to be filled before it goes in, and its arguments
        // must not change while it is cached.
        g_hash_table_insert(mm->ginst_cache, ginst, ginst);
    }
    vorn_loader_unlock();
    return ginst;
}

// Expects an interned inst, since it is compared by pointer with the container's own list, and a
// container_class that has a generic container. The argument counts must agree or the assertion
// ends the process.
VornGenericClass *vorn_metadata_lookup_generic_class(VornClass *container_class, VornGenericInst *inst,
                                                      bool is_dynamic)
{
    VornGenericContainer *container = vorn_class_get_generic_container(container_class);
    bool is_tb_open = is_dynamic && !m_class_is_wastypebuilder(container_class) &&
                      container->type_argc == static_cast<int32_t>(inst->type_argc) &&
                      inst == container->context.class_inst;
    g_assert(vorn_class_get_generic_container (container_class)->type_argc == static_cast<int32_t>(inst->type_argc));

    VornImageSet set;
    vorn_image_set_init(&set);
    // The definition and the arguments choose the manager together, so the same instance request
    // always searches the same kind of cache.
    vorn_image_set_add(&set, m_class_get_image(container_class));
    collect_ginst(&set, inst);
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);
    VornConcurrentHashTable *cache = gclass_cache_of(mm);

    // Stack record used only as a lookup key; it carries the definition, the arguments and both
    // flags.
    VornGenericClass helper{};
    helper.container_class = container_class;
    helper.context.class_inst = inst;
    helper.is_dynamic = is_dynamic;
    helper.is_tb_open = is_tb_open;
    auto *gclass = static_cast<VornGenericClass *>(vorn_conc_hashtable_lookup(cache, &helper));
    g_assert(!helper.cached_class);
    if (gclass)
        return gclass;

    // The lookup is not repeated under the lock. If two threads miss together, both allocate, and
    // the insert hands the later one the record already there, which is why the result is taken
    // from existing first.
    vorn_loader_lock();
    gclass = static_cast<VornGenericClass *>(vorn_mem_manager_alloc0(mm, sizeof(VornGenericClass)));
    gclass->is_dynamic = is_dynamic;
    gclass->is_tb_open = is_tb_open;
    gclass->container_class = container_class;
    gclass->context.class_inst = inst;
    gclass->context.method_inst = nullptr;
    gclass->owner = mm;
    // A definition over its own parameters is the definition itself, so its class is known at
    // once. An instance marked is_tb_open is left without a class here.
    if (inst == container->context.class_inst && !is_tb_open)
        gclass->cached_class = container_class;
    // Lock-free readers can see the record from this point, so every field is set before it.
    auto *existing = static_cast<VornGenericClass *>(vorn_conc_hashtable_insert(cache, gclass, gclass));
    vorn_loader_unlock();
    return existing ? existing : gclass;
}

VornMemManager *vorn_metadata_get_mem_manager_for_type(VornType *type)
{
    VornImageSet set;
    vorn_image_set_init(&set);
    vorn_image_set_collect_type(&set, type);
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);
    return mm;
}

VornMemManager *vorn_metadata_get_mem_manager_for_class(VornClass *klass)
{
    return vorn_metadata_get_mem_manager_for_type(m_class_get_byval_arg(klass));
}

// The method must be an inflated one, as the cast is not checked. The manager follows from the
// declaring method's image and both argument lists.
VornMemManager *vorn_metadata_get_mem_manager_for_method(VornMethod *method)
{
    auto *imethod = reinterpret_cast<VornMethodInflated *>(method);
    VornMethod *declaring = imethod->declaring;
    VornImageSet set;
    vorn_image_set_init(&set);
    VornImage *image = m_class_get_image(declaring->klass);
    vorn_image_set_add(&set, image);
    collect_ginst(&set, imethod->context.class_inst);
    collect_ginst(&set, imethod->context.method_inst);
    // For a dynamic image the types of the signature count too; the signature is loaded if the
    // declaring method does not hold one yet.
    if (image && image->dynamic) {
        VornMethodSignature *sig = declaring->signature ? declaring->signature : vorn_method_signature(declaring);
        if (sig) {
            vorn_image_set_collect_type(&set, sig->ret);
            for (int i = 0; i < sig->param_count && sig->params[i]; i++)
                vorn_image_set_collect_type(&set, sig->params[i]);
        }
    }
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);
    return mm;
}

// Returns the 1-based row of the owner's first parameter, or 0 when it has none. Only type
// definition and method tokens are accepted; others end the process. When the early return is
// taken, owner is left unwritten, so callers set it beforehand.
uint32_t vorn_metadata_get_generic_param_row(VornImage *image, uint32_t token, uint32_t *owner)
{
    g_assert(owner);
    if (table_rows(image, VORN_TABLE_GENERICPARAM) == 0 && !image->has_updates)
        return 0;
    uint32_t table = vorn_metadata_token_table(token);
    if (table != VORN_TABLE_TYPEDEF && table != VORN_TABLE_METHOD)
        g_error("wrong token %x to get_generic_param_row", token);
    *owner = (vorn_metadata_token_index(token) << 1) | (table == VORN_TABLE_METHOD ? 1 : 0);
    // The owner is a coded index, the row shifted left by one with the low bit set for methods:
    // token 0x02000005 gives 10 and 0x06000005 gives 11. The table is sorted by this value, as the
    // binary search needs.
    int row = sorted_table_first_row(image, VORN_TABLE_GENERICPARAM, VORN_GENERICPARAM_OWNER, *owner);
    return row < 0 ? 0 : static_cast<uint32_t>(row) + 1;
}

bool vorn_metadata_has_generic_params(VornImage *image, uint32_t token)
{
    uint32_t owner = 0;
    return vorn_metadata_get_generic_param_row(image, token, &owner) != 0;
}

// Returns null when the token has no parameters. The container and its parameters are allocated
// from the image and so share its lifetime. Constraints are not read here; they need the finished
// container and are loaded by vorn_metadata_load_generic_param_constraints_checked.
VornGenericContainer *vorn_metadata_load_generic_params(VornImage *image, uint32_t token,
                                                        VornGenericContainer *parent_container, void *real_owner)
{
    uint32_t owner = 0;
    uint32_t first = vorn_metadata_get_generic_param_row(image, token, &owner);
    if (!first)
        return nullptr;
    auto *container = static_cast<VornGenericContainer *>(vorn_image_alloc0(image, sizeof(VornGenericContainer)));
    // With no owner yet, the container records the image instead and is marked anonymous, which
    // tells readers of the owner field which member is in use.
    if (real_owner) {
        container->owner.raw = real_owner;
    } else {
        container->owner.image = image;
        container->is_anonymous = 1;
    }
    const VornTableInfo *t = vorn_metadata_get_table(image, VORN_TABLE_GENERICPARAM);
    uint32_t rows = table_info_get_rows(t);
    uint32_t count = 0;
    // Rows of one owner are adjacent, so counting stops at the first other owner. first is
    // 1-based: with first 5 and two parameters, the 0-based rows 4 and 5 match and row 6 ends the
    // loop.
    while (first - 1 + count < rows && vorn_metadata_decode_row_col(t, static_cast<int>(first - 1 + count), VORN_GENERICPARAM_OWNER) == owner)
        count++;
    auto *params = static_cast<VornGenericParam *>(vorn_image_alloc0(image, sizeof(VornGenericParam) * count));
    for (uint32_t i = 0; i < count; i++) {
        int row = static_cast<int>(first - 1 + i);
        VornGenericParam *param = &params[i];
        param->owner = container;
        param->num = static_cast<uint16_t>(vorn_metadata_decode_row_col(t, row, VORN_GENERICPARAM_NUMBER));
        param->flags = static_cast<uint16_t>(vorn_metadata_decode_row_col(t, row, VORN_GENERICPARAM_FLAGS));
        param->name = vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(t, row, VORN_GENERICPARAM_NAME));
        // A token has the table number in its top byte and a 1-based row below, hence the row + 1.
        param->token = (VORN_TABLE_GENERICPARAM << 24) | static_cast<uint32_t>(row + 1);
        // A number that differs from the position is only reported; the parameter keeps the
        // table's number and loading goes on.
        if (param->num != i)
            g_warning("GenericParam table unsorted or hole in generic param sequence: token %d", row + 1);
    }
    // The count, the parameters and is_method must be set before vorn_get_shared_generic_inst runs
    // below, because it reads all three.
    container->type_argc = static_cast<int32_t>(count);
    container->type_params = params;
    container->parent = parent_container;
    container->is_method = vorn_metadata_token_table(token) == VORN_TABLE_METHOD;
    g_assert(container->parent == NULL || container->is_method);
    if (container->is_method) {
        // A generic method sees the type arguments of its enclosing class through the parent; in a
        // class that is not generic this stays null.
        container->context.class_inst = parent_container ? parent_container->context.class_inst : nullptr;
        container->context.method_inst = vorn_get_shared_generic_inst(container);
    } else {
        container->context.class_inst = vorn_get_shared_generic_inst(container);
    }
    return container;
}

namespace {

// Expects gp_row as a 1-based row. On success the parameter has a null-terminated array, or null
// when it has no constraints; on failure the error is set and constraints stays null.
bool load_param_constraints(VornImage *image, uint32_t gp_row, VornGenericContainer *container,
                            VornGenericParam *param, VornError *error)
{
    param->constraints = nullptr;
    int first = sorted_table_first_row(image, VORN_TABLE_GENERICPARAMCONSTRAINT, VORN_GENERICPARAMCONSTRAINT_OWNER, gp_row);
    if (first < 0)
        return true;
    const VornTableInfo *t = vorn_metadata_get_table(image, VORN_TABLE_GENERICPARAMCONSTRAINT);
    uint32_t rows = table_info_get_rows(t);
    GPtrArray *found = vorneg_g_ptr_array_new();
    for (uint32_t row = static_cast<uint32_t>(first);
         row < rows && vorn_metadata_decode_row_col(t, static_cast<int>(row), VORN_GENERICPARAMCONSTRAINT_OWNER) == gp_row; row++) {
        uint32_t dor = vorn_metadata_decode_row_col(t, static_cast<int>(row), VORN_GENERICPARAMCONSTRAINT_CONSTRAINT);
        VornClass *klass = nullptr;
        // The two low tag bits select one of three tables, so the fourth value, 3, names none and
        // is rejected before a token is made from it.
        if (vorn_coded_tag(dor, VORN_TYPEDEFORREF_BITS) > VORN_TYPEDEFORREF_TYPESPEC)
            vorn_error_set_bad_image(error, image, "Invalid TypeDefOrRef coded index 0x%x in generic parameter constraint", dor);
        else
            klass = vorn_class_get_and_inflate_typespec_checked(image, vorn_metadata_token_from_dor(dor),
                                                                &container->context, error);
        // Covers both the bad index, where the error is already set, and a load that gave no
        // class; the inner test keeps the first message instead of overwriting it.
        if (!klass) {
            if (is_ok(error))
                vorn_error_set_bad_image(error, image, "Could not load generic parameter constraint 0x%x", dor);
            vorneg_g_ptr_array_free(found, true);
            return false;
        }
        vorneg_g_ptr_array_add(found, klass);
    }
    // One extra slot in zeroed memory forms the terminating null.
    auto **constraints = static_cast<VornClass **>(vorn_image_alloc0(image, sizeof(VornClass *) * (found->len + 1)));
    for (uint32_t i = 0; i < found->len; i++)
        constraints[i] = static_cast<VornClass *>(found->pdata[i]);
    // Stored only after every constraint has loaded, so a partial array is never seen in the
    // parameter.
    param->constraints = constraints;
    vorneg_g_ptr_array_free(found, true);
    return true;
}

} // namespace

// The container's context must already be set, since a constraint may mention the parameters
// themselves, as in T : IComparable<T>. After a failure the parameters before the failing one keep
// the constraints already loaded.
bool vorn_metadata_load_generic_param_constraints_checked(VornImage *image, uint32_t token,
                                                          VornGenericContainer *container, VornError *error)
{
    uint32_t owner = 0;
    uint32_t first = vorn_metadata_get_generic_param_row(image, token, &owner);
    if (!first || container->type_argc <= 0)
        return true;
    // Parameter i was read from row first + i, so the position gives the constraint owner: with
    // first 5, parameter 2 is row 7.
    for (int i = 0; i < container->type_argc; i++)
        if (!load_param_constraints(image, first + static_cast<uint32_t>(i), container, &container->type_params[i], error))
            return false;
    return true;
}

// Makes the list of a container's own parameters, the one a definition's context holds. The
// container needs its parameters, count and is_method beforehand.
VornGenericInst *vorn_get_shared_generic_inst(VornGenericContainer *container)
{
    int n = container->type_argc;
    auto **types = g_new0(VornType *, n > 0 ? n : 1);
    for (int i = 0; i < n; i++) {
        types[i] = g_new0(VornType, 1);
        types[i]->type = container->is_method ? VORN_TYPE_MVAR : VORN_TYPE_VAR;
        types[i]->data.generic_param = &container->type_params[i];
    }
    VornGenericInst *res = vorn_metadata_get_generic_inst(n, types);
    // The interned list holds copies of these types, so the temporaries can go whether the list
    // was new or found.
    for (int i = 0; i < n; i++)
        vorneg_g_free(types[i]);
    vorneg_g_free(types);
    return res;
}
