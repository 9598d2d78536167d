// Field records and layout. Field setup resolves field types and checks them without the
// loader lock, then lays the class out under it. Layout publishes instance data (offsets,
// instance size, alignment, flags) before statics so a static field of the class's own type
// can ask for its size; the classes laid out for the size of a static field's value type get
// their instance data only, since laying out their statics too could expand generic types
// without end (`static S<S<T>> f` in S<T>). A per-thread list of classes in setup stops recursion through
// self-containing value types, a value-type field that instantiates its own class's generic
// definition is one as well, and a bounded depth of nested layouts turns any other chain of
// generic expansion into a class failure. Explicit offsets from metadata are bounded before any
// byte map is built from them.
#include "metadata/class/class-layout.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/nesting-limits.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"

namespace {

// An instance size includes the 16-byte object header, so the header is added to the limit: a
// value type with exactly 1048576 bytes of fields (instance size 1048592) still passes
// check_value_type_size.
constexpr int32_t MAX_VALUE_TYPE_SIZE = 1048576 + VORN_OBJECT_HEADER_SIZE;
// Bounds the expanded field, element size times length, without the object header.
constexpr int32_t MAX_INLINE_ARRAY_SIZE = 1048576;
// Explicit offsets past this are refused before the overlap map is built.
constexpr int64_t MAX_EXPLICIT_EXTENT = 64 * 1024 * 1024;

// Points at a vector on the stack of the outermost vorn_class_setup_fields call on this thread,
// and is null when no set-up is running.
thread_local std::vector<VornClass *> *classes_in_setup;
thread_local int layout_depth;
// Set while the type of a static field is laid out: every class laid out beneath stops after
// its instance data (its statics wait until the class itself is set up).
thread_local bool instance_data_only;

void full_barrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

int field_count(VornClass *klass) { return static_cast<int>(vorn_class_get_field_count(klass)); }

// A field whose type has not been resolved yet has a null type and counts as an instance field, so
// the answer is final only after check_fields has accepted the class.
bool is_static(VornClassField *field) { return field->type && (field->type->attrs & FIELD_ATTRIBUTE_STATIC); }

// Both special-name bits and the name must match. A deleted field keeps its record, so field
// indexes stay in step with the metadata rows, but it gets no room in the layout.
bool is_deleted(VornClassField *field)
{
    return field->type && (field->type->attrs & (FIELD_ATTRIBUTE_SPECIAL_NAME | FIELD_ATTRIBUTE_RT_SPECIAL_NAME)) ==
               (FIELD_ATTRIBUTE_SPECIAL_NAME | FIELD_ATTRIBUTE_RT_SPECIAL_NAME) && strcmp(field->name, "_Deleted") == 0;
}

// Records a failure through the engine's deferred hook when there is one; true when the hook
// took it (the caller then stops its loop).
bool deferred_failure(VornClass *klass, const char *message)
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (callbacks && callbacks->set_type_load_failure)
        return callbacks->set_type_load_failure(klass, message);
    // The message goes in as an argument and not as the format, so a percent sign in it is printed
    // as it is.
    vorn_class_set_type_load_failure(klass, "%s", message);
    return true;
}

bool in_setup(VornClass *klass)
{
    if (!classes_in_setup)
        return false;
    for (VornClass *k : *classes_in_setup)
        if (k == klass)
            return true;
    return false;
}

// The class whose layout a value-type field embeds, or NULL.
VornClass *embedded_struct_class(VornType *type)
{
    // A byref is stored as a pointer, so the struct it points to adds nothing to the layout and
    // need not be laid out first.
    if (type->byref)
        return nullptr;
    // A type without a class pointer, which a typed reference can be, falls back to the runtime's
    // typed reference class.
    if (type->type == VORN_TYPE_VALUETYPE || type->type == VORN_TYPE_TYPEDBYREF)
        return type->data.klass ? type->data.klass : vorn_defaults.typed_reference_class;
    if (type->type == VORN_TYPE_GENERICINST && vorn_type_generic_inst_is_valuetype(type))
        return vorn_class_from_vorn_type_internal(type);
    return nullptr;
}

// Makes an embedded struct's sizes final; false (with a failure on klass) when they cannot be.
bool embedded_sizes_ready(VornClass *klass, VornType *type)
{
    VornClass *sclass = embedded_struct_class(type);
    if (!sclass)
        return true;
    // This call can return with size_inited still clear, either because sclass failed or because
    // it is already being set up further up this thread. With `struct A { B b; }` and `struct B {
    // A a; }`, setting up A sets up B, B asks for the size of A, in_setup ends that request at
    // once, and B is marked as recursive. A then fails because B did.
    vorn_class_init_sizes(sclass);
    if (sclass->size_inited)
        return true;
    vorn_class_set_type_load_failure(klass, "Recursive type definition detected %s.%s", sclass->name_space,
                                     sclass->name);
    return false;
}

// Replaces an enum by its underlying type and an unconstrained type parameter by object. Callers
// that test the result for references therefore treat a field of type T as a reference, which
// gives it pointer alignment.
VornType *reduced_type(VornType *type)
{
    VornType *underlying = vorn_type_get_underlying_type(type);
    return vorn_type_get_basic_type_from_generic(underlying ? underlying : type);
}

// Tells whether a field of this type stores object references, directly or inside an embedded
// struct. Answering can start the layout of another class, so it may recurse into field set-up.
bool type_has_references(VornClass *owner, VornType *type)
{
    if (vorn_type_is_reference(type) && !type->byref)
        return true;
    if (type->byref)
        return false;
    if (type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR) {
        VornGenericParam *param = type->data.generic_param;
        if (!param->shared_constraint)
            return false;
        VornClass *cclass = vorn_class_from_vorn_type_internal(param->shared_constraint);
        // has_references is stored by publish_instance_data together with the size, so the sizes
        // must be made ready before the bit is read.
        vorn_class_init_sizes(cclass);
        return cclass->has_references;
    }
    if (VornClass *sclass = embedded_struct_class(type)) {
        vorn_class_init_sizes(sclass);
        return sclass->has_references;
    }
    (void)owner;
    return false;
}

// Reads has_byref_fields without preparing the struct's sizes. The caller must have done that
// first, as compute_layout does through type_has_references.
bool type_has_byref_fields(VornType *type)
{
    if (type->byref)
        return true;
    VornClass *sclass = embedded_struct_class(type);
    return sclass && sclass->has_byref_fields;
}

// Size and alignment of a field of the given type; false when it cannot be computed.
bool field_size(VornClass *klass, VornType *type, int32_t *size, int32_t *align)
{
    // The pointer size is known without looking at the target, so a ref field cannot start a
    // nested layout.
    if (type->byref) {
        *size = 8;
        *align = 8;
        return true;
    }
    if (!embedded_sizes_ready(klass, type))
        return false;
    *align = 1;
    *size = vorn_type_size(type, align);
    // align_up builds a mask from the alignment. With 0 the mask would clear every bit and place
    // the field at offset 0, so 1 is the least value let through.
    if (*align < 1)
        *align = 1;
    return *size >= 0;
}

// Decides from the constraints alone, since the argument is not known here. A class constraint
// rules blittability out, a shared constraint passes on the answer of its class, `where T :
// struct` counts as blittable, and a parameter with none of these does not.
bool generic_param_blittable(VornGenericParam *param)
{
    if (param->flags & GENERIC_PARAMETER_ATTRIBUTE_REFERENCE_TYPE_CONSTRAINT)
        return false;
    if (param->shared_constraint) {
        VornClass *cclass = vorn_class_from_vorn_type_internal(param->shared_constraint);
        return cclass->blittable;
    }
    if (param->flags & GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT)
        return true;
    return false;
}

// The generic definition a class is or instantiates, or NULL.
VornClass *generic_definition(VornClass *klass)
{
    if (vorn_class_is_gtd(klass))
        return klass;
    return vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : nullptr;
}

// A value-type field whose class instantiates the generic definition of the class that holds it
// embeds that definition again at every level (`S<S<T>> f` in S<T>): the size is unbounded.
bool embeds_own_definition(VornClass *klass, VornClass *fclass)
{
    if (!fclass->valuetype || !vorn_class_is_ginst(fclass))
        return false;
    VornClass *definition = generic_definition(klass);
    // The arguments are not compared, so `S<int> f` in S<T> is refused too: S<int> would hold
    // another S<int> in the same field.
    if (definition && generic_definition(fclass) == definition) {
        vorn_class_set_type_load_failure(klass, "Recursive type definition detected %s.%s", fclass->name_space,
                                         fclass->name);
        return true;
    }
    return false;
}

// Blittability and any_field_has_auto_layout; false when layout must end.
bool compute_blittable(VornClass *klass, bool *blittable)
{
    // The parent's answers are the starting point, so a class below a non-blittable parent cannot
    // become blittable again here.
    VornClass *parent = klass->parent;
    *blittable = parent ? parent->blittable : true;
    bool any_auto = parent ? parent->any_field_has_auto_layout : false;
    uint32_t layout = vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK;
    int count = field_count(klass);
    // The count includes static fields. System.ValueType is exempt because structs derive from it
    // and take their starting value from it; marking it would make them non-blittable as well.
    if (layout == TYPE_ATTRIBUTE_AUTO_LAYOUT && count > 0 && !vorn_class_is_corlib_type(klass, "System", "ValueType")) {
        *blittable = false;
        any_auto = true;
    }
    // The loop ends at the first non-blittable field, so the classes of later fields may not be
    // set up here. The layout functions ask for the sizes they need themselves.
    for (int i = 0; i < count && *blittable; i++) {
        VornClassField *field = &klass->fields[i];
        if (is_static(field) || is_deleted(field))
            continue;
        VornType *type = field->type;
        if (type->byref || vorn_type_is_reference(type)) {
            *blittable = false;
        } else if (type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR) {
            *blittable = generic_param_blittable(type->data.generic_param);
        } else {
            VornClass *fclass = vorn_class_from_vorn_type_internal(type);
            // This has to come before the set-up of fclass, which would otherwise go on to expand
            // the next, larger instantiation.
            if (fclass && embeds_own_definition(klass, fclass))
                return false;
            // A primitive wraps a field of its own type (System.Int32 holds an int32). For such a
            // field the blittable bit that klass already carries decides, without another set-up.
            if (fclass && fclass != klass)
                vorn_class_setup_fields(fclass);
            if (fclass && fclass->has_failure) {
                // Copies the field class's failure only to quote its text. The message belongs to
                // the local error, so the cleanup has to wait until the new failure has been
                // formatted.
                VornError cause;
                error_init(&cause);
                vorn_error_set_for_class_failure(&cause, fclass);
                vorn_class_set_type_load_failure(klass, "Could not set up field '%s' due to: %s", field->name,
                                                 vorn_error_get_message(&cause));
                vorn_error_cleanup(&cause);
                return false;
            }
            if (!fclass || !fclass->blittable)
                *blittable = false;
        }
    }
    // A separate pass, because the loop above may have stopped before it saw every field.
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (!is_static(field) && field->type->type == VORN_TYPE_VALUETYPE && field->type->data.klass &&
            field->type->data.klass->any_field_has_auto_layout)
            any_auto = true;
    }
    klass->any_field_has_auto_layout = any_auto;
    return true;
}

// Collects the results of one layout run. Sizes, offsets and reference flags reach the class only
// in publish_instance_data, so a layout that fails before then leaves the offsets of the fields
// untouched.
struct LayoutState {
    VornClass *klass;
    int32_t instance_size;
    // The parent's size plus any explicit size. It is a lower bound for the result, not the place
    // where fields start.
    int32_t base_size;
    // 0 means that no packing was given.
    int32_t packing;
    int32_t explicit_size;
    bool sre;
    uint8_t min_align;
    bool has_references;
    bool has_byref_fields;
    bool blittable;
    // Parallel to the class's field array and counted from the object start. Entries of static and
    // deleted fields stay 0 and are not copied back.
    std::vector<int32_t> offsets;
};

// The alignment must be a power of two: 20 aligned to 8 gives (20 + 7) & ~7 = 24. The sum is made
// in 64 bits, and callers keep the value small enough for the 32-bit result.
int32_t align_up(int64_t value, int32_t align) { return static_cast<int32_t>((value + align - 1) & ~static_cast<int64_t>(align - 1)); }

// Multiplies the size of an inline array's field by the array length and counts the field, so that
// layout_sequential can insist on exactly one. Other classes pass through unchanged.
bool inline_array_size(LayoutState &s, int32_t *size, int *counted)
{
    if (!s.klass->is_inlinearray)
        return true;
    int64_t total = static_cast<int64_t>(*size) * s.klass->inlinearray_value;
    (*counted)++;
    // The product is made in 64 bits so that it cannot wrap before the test. For 4-byte elements a
    // length of 262144 gives 1048576 and passes, while 262145 gives 1048580 and is refused.
    if (total <= 0 || total > MAX_INLINE_ARRAY_SIZE) {
        deferred_failure(s.klass, "Inline array struct size out of bounds, abnormally large.");
        return false;
    }
    *size = static_cast<int32_t>(total);
    return true;
}

// Places fields one after another behind the parent's. With references_first, fields that hold
// references go first: after a 16-byte header, `int a; object b; byte c;` becomes b at 16, a at 24
// and c at 28, and the end at 29 rounds up to 32. In declared order they would sit at 16, 24 and
// 32 and need 40 bytes.
bool layout_sequential(LayoutState &s, bool references_first)
{
    VornClass *klass = s.klass;
    int count = field_count(klass);
    int32_t start = VORN_OBJECT_HEADER_SIZE;
    if (klass->parent) {
        vorn_class_setup_fields(klass->parent);
        if (klass->parent->has_failure) {
            vorn_class_set_type_load_failure(klass, "Cannot initialize parent class");
            return false;
        }
        // Fields start where the parent ends, even if an explicit size was given; that size is
        // only applied as a minimum at the end.
        start = klass->parent->instance_size;
    }
    int64_t instance_size = start;
    int counted = 0;
    int64_t position = start;
    for (int pass = 0; pass < (references_first ? 2 : 1); pass++) {
        for (int i = 0; i < count; i++) {
            VornClassField *field = &klass->fields[i];
            if (is_static(field) || is_deleted(field))
                continue;
            VornType *type = field->type;
            // Pass 0 takes the fields that hold references, including structs with references
            // inside, and pass 1 takes the rest. Both passes must use the same test, or a field
            // would be placed twice or not at all.
            if (references_first && (pass == 0) != type_has_references(klass, reduced_type(type)))
                continue;
            // Such a field, alone in a class that inherits no bytes, takes no room and keeps
            // offset 0.
            if (count == 1 && strcmp(field->name, "$PRIVATE$") == 0 && instance_size == VORN_OBJECT_HEADER_SIZE)
                continue;
            int32_t size, align;
            if (!field_size(klass, type, &size, &align))
                return false;
            if (!inline_array_size(s, &size, &counted))
                break;
            // Packing can only lower an alignment: with packing 4 a long drops from 8 to 4, while
            // a short stays at 2.
            if (s.packing)
                align = align < s.packing ? align : s.packing;
            // This must follow the packing step, since references stay pointer-aligned whatever
            // packing the class asks for.
            if (type_has_references(klass, reduced_type(type)))
                align = 8;
            s.min_align = s.min_align > align ? s.min_align : static_cast<uint8_t>(align);
            int32_t offset = align_up(position, align);
            if (offset <= 0 && !vorn_image_is_dynamic(klass->image)) {
                vorn_class_set_type_load_failure(klass, "Field '%s' has an invalid offset", field->name);
                return false;
            }
            s.offsets[i] = offset;
            position = static_cast<int64_t>(offset) + size;
            // Capping the 64-bit position well below the 32-bit limit leaves room for rounding up
            // the next offset and the final size.
            if (position > INT32_MAX / 2) {
                vorn_class_set_type_load_failure(klass, "Field '%s' has an invalid offset", field->name);
                return false;
            }
        }
        instance_size = instance_size > position ? instance_size : position;
        // Rounding the end keeps the fields aligned in consecutive array elements. A struct of a
        // long and a byte ends at 16 + 9 = 25 and becomes 32, so its elements are 16 bytes apart.
        instance_size = align_up(instance_size, s.min_align);
    }
    // Reached with a count of 0 when the struct has no usable instance field, and with 2 or more
    // when it has too many. The has_failure test keeps the hook from being called again for a
    // class already refused.
    if (klass->is_inlinearray && counted != 1 && !klass->has_failure)
        deferred_failure(klass, "Inline array struct must have a single field.");
    // An explicit size, or the SIMD register size of the vector storage class "Register", raises
    // the base above the fields' extent.
    if (s.base_size > instance_size)
        instance_size = s.base_size;
    s.instance_size = static_cast<int32_t>(instance_size);
    return true;
}

// Marks the bytes of one field (recursing into structs); the conflicting offset or -1.
int64_t mark_field(std::vector<uint8_t> &map, VornType *type, int64_t offset, int64_t report_offset, int depth)
{
    if (depth > 64)
        return -1;
    VornClass *sclass = embedded_struct_class(type);
    // Only a struct with final offsets can be walked field by field. Any other falls through and
    // is marked as one block of plain data.
    if (sclass && sclass->fields && sclass->size_inited && !sclass->has_failure) {
        int count = field_count(sclass);
        for (int i = 0; i < count; i++) {
            VornClassField *f = &sclass->fields[i];
            if (!f->type || is_static(f) || is_deleted(f))
                continue;
            // The inner offset includes the header of the boxed struct, which an embedded copy
            // lacks. A struct at offset 24 with an inner field at 20 has that field at 24 + 20 -
            // 16 = 28.
            int64_t conflict = mark_field(map, f->type, offset + f->offset - VORN_OBJECT_HEADER_SIZE, report_offset, depth + 1);
            if (conflict >= 0)
                return conflict;
        }
        return -1;
    }
    // Each byte of the map holds 0 when free, 1 for an object reference, 2 for a byref and 3 for
    // plain data.
    uint8_t kind = type->byref ? 2 : vorn_type_is_reference(type) ? 1 : 3;
    int32_t align = 1;
    int64_t size = type->byref ? 8 : vorn_type_size(type, &align);
    for (int64_t b = offset; b < offset + size && b < static_cast<int64_t>(map.size()); b++) {
        if (b < 0)
            continue;
        // Bytes of the same kind may overlap, so a union of two ints or of two object fields
        // passes. An object over an int is refused, because the same bytes would be both a
        // reference and a number. The offset reported is that of the outermost field, even if the
        // clash lies deep inside a struct.
        if (map[b] && map[b] != kind)
            return report_offset;
        map[b] = kind;
    }
    return -1;
}

// The map takes one byte for each byte of the instance, header included. The extent comes from
// layout_explicit, which has already bounded it, so hostile offsets cannot force a huge
// allocation.
void check_overlaps(LayoutState &s, int64_t extent)
{
    VornClass *klass = s.klass;
    std::vector<uint8_t> map(static_cast<size_t>(extent), 0);
    int count = field_count(klass);
    for (int i = 0; i < count && !klass->has_failure; i++) {
        VornClassField *field = &klass->fields[i];
        if (is_static(field) || is_deleted(field))
            continue;
        int64_t conflict = mark_field(map, field->type, s.offsets[i], s.offsets[i], 0);
        if (conflict >= 0)
            vorn_class_set_type_load_failure(klass,
                                             "Could not load type '%s' because it contains an object field at offset %d "
                                             "that is incorrectly aligned or overlapped by a non-object field.",
                                             klass->name, static_cast<int>(conflict - VORN_OBJECT_HEADER_SIZE));
    }
}

bool layout_explicit(LayoutState &s)
{
    VornClass *klass = s.klass;
    int count = field_count(klass);
    int64_t extent = 0;
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (is_static(field) || is_deleted(field))
            continue;
        int32_t size, align;
        if (!field_size(klass, field->type, &size, &align))
            return false;
        if (s.packing)
            align = align < s.packing ? align : s.packing;
        s.min_align = s.min_align > align ? s.min_align : static_cast<uint8_t>(align);
        // For a class under construction the field record already holds the declared offset;
        // otherwise the value is read from metadata.
        uint32_t raw = field->offset;
        if (!s.sre)
            vorn_metadata_field_info(klass->image, vorn_class_get_first_field_idx(klass) + i, &raw, nullptr, nullptr);
        // Declared offsets do not count the header, so a declared 8 becomes 24. Adding in 64 bits
        // keeps a declared 0x7FFFFFFF from wrapping to a negative offset and slipping past the
        // test below.
        int64_t offset = static_cast<int64_t>(static_cast<int32_t>(raw)) + VORN_OBJECT_HEADER_SIZE;
        if (offset < 0 || offset + size > MAX_EXPLICIT_EXTENT) {
            vorn_class_set_type_load_failure(klass, "Field '%s' has an invalid offset", field->name);
            return false;
        }
        s.offsets[i] = static_cast<int32_t>(offset);
        bool refs = type_has_references(klass, reduced_type(field->type));
        // A declared offset of 4 becomes 20, which is not a multiple of 8. The loop goes on after
        // recording the failure, and vorn_class_layout_fields stops on has_failure before anything
        // is published.
        if ((refs || field->type->byref) && offset % 8 != 0)
            vorn_class_set_type_load_failure(
                klass, "Reference typed field '%s' has explicit offset that is not pointer-size aligned.", field->name);
        extent = extent > offset + size ? extent : offset + size;
    }
    // Without references or byrefs an overlap cannot mix kinds, so plain unions skip the cost of
    // the map.
    if (s.has_references || s.has_byref_fields)
        check_overlaps(s, extent);
    int64_t instance_size = s.base_size > extent ? s.base_size : extent;
    // An explicit size is taken as it stands. With size 5 on a 16-byte base the instance size
    // stays 21, where rounding to an alignment of 4 would give 24.
    if (!s.explicit_size)
        instance_size = align_up(instance_size, s.min_align);
    s.instance_size = static_cast<int32_t>(instance_size);
    return true;
}

void report_size_mismatch(LayoutState &s)
{
    VornClass *klass = s.klass;
    g_warning("%s\n", klass->name);
    g_warning("%d %d %d %d\n", klass->instance_size, s.instance_size, klass->blittable, s.blittable);
    vorn_class_set_type_load_failure(klass, "Instance size of %s.%s differs from its preset size", klass->name_space,
                                     klass->name);
}

void publish_instance_data(LayoutState &s)
{
    VornClass *klass = s.klass;
    // The size may already be set, either beforehand or by an earlier run that stopped after the
    // instance data. Other code may have used it by then, so a new result must match it and cannot
    // replace it.
    bool preset = klass->instance_size != 0 && !vorn_image_is_dynamic(klass->image) &&
                  klass->byval_arg.type != VORN_TYPE_FNPTR;
    if (preset && klass->instance_size != s.instance_size) {
        report_size_mismatch(s);
        return;
    }
    klass->instance_size = s.instance_size;
    klass->blittable = s.blittable;
    klass->packing_size = static_cast<uint32_t>(s.packing) & 0xF;
    klass->has_references = s.has_references;
    klass->has_byref_fields = s.has_byref_fields;
    klass->min_align = s.min_align;
    int count = field_count(klass);
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (!is_static(field) && !is_deleted(field))
            field->offset = s.offsets[i];
    }
    if (klass->rank)
        klass->sizes.element_size = vorn_class_array_element_size(klass->element_class);
    // Readers that see size_inited take no lock, so every store above must be visible first. A new
    // instance field value has to be stored before this point.
    full_barrier();
    klass->size_inited = 1;
}

// Assigns offsets in the static area, which starts at 0 with no header: a static int gets 0, a
// static long after it gets 8, and the area is 16 bytes. Literal fields are constants and get no
// slot.
bool layout_statics(VornClass *klass, std::vector<int32_t> &offsets, int32_t *static_size, bool *static_refs)
{
    int count = field_count(klass);
    int64_t size = 0;
    bool any = false;
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (!is_static(field) || (field->type->attrs & FIELD_ATTRIBUTE_LITERAL) || is_deleted(field))
            continue;
        any = true;
        VornClass *fclass = vorn_class_from_vorn_type_internal(field->type);
        // The instance size of klass is already published by now, so `static S Zero` in S needs no
        // further set-up.
        if (fclass != klass) {
            // Only the size of the field's type matters here. The flag is put back right after the
            // call so that it does not cut short the set-up of unrelated classes.
            bool saved = instance_data_only;
            instance_data_only = true;
            embedded_sizes_ready(klass, field->type);
            instance_data_only = saved;
        }
        if (fclass && fclass->has_failure) {
            vorn_class_set_type_load_failure(klass, "Field '%s' has an invalid type.", field->name);
            return false;
        }
        int32_t fsize = 8, align = 8;
        // vorn_type_size is asked only when the embedded struct's size is final. A byref keeps the
        // pointer-sized default of 8.
        if (!field->type->byref && (!embedded_struct_class(field->type) || embedded_struct_class(field->type)->size_inited))
            fsize = vorn_type_size(field->type, &align);
        if (align < 1)
            align = 1;
        offsets[i] = align_up(size, align);
        size = static_cast<int64_t>(offsets[i]) + fsize;
        if (type_has_references(klass, reduced_type(field->type)))
            *static_refs = true;
    }
    // Static fields that take no bytes at all still yield a nonzero area, so a size of 0 means
    // that the class has no static storage.
    if (any && size == 0)
        size = 8;
    *static_size = static_cast<int32_t>(size);
    return true;
}

// Enforces where ref structs may be stored: in no static field of any class, and in instance
// fields only of another ref struct. Ref fields themselves are skipped, since check_fields has
// judged them.
bool check_byreflike_fields(VornClass *klass)
{
    int count = field_count(klass);
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        VornType *type = field->type;
        if ((type->attrs & FIELD_ATTRIBUTE_LITERAL) || type->byref)
            continue;
        if (type->type != VORN_TYPE_VALUETYPE && type->type != VORN_TYPE_GENERICINST && type->type != VORN_TYPE_TYPEDBYREF)
            continue;
        VornClass *fclass = vorn_class_from_vorn_type_internal(type);
        if (!fclass || !fclass->is_byreflike)
            continue;
        if (is_static(field)) {
            vorn_class_set_type_load_failure(klass, "Static ByRefLike field '%s' is not allowed", field->name);
            return false;
        }
        if (!klass->is_byreflike) {
            vorn_class_set_type_load_failure(klass, "Instance ByRefLike field '%s' not in a ref struct", field->name);
            return false;
        }
    }
    return true;
}

void check_value_type_size(VornClass *klass)
{
    if (!klass->valuetype)
        return;
    if (klass->instance_size >= 1 && klass->instance_size <= MAX_VALUE_TYPE_SIZE)
        return;
    // A value type with either text anywhere in its name is let through whatever its size.
    if (strstr(klass->name, "StaticArrayInitTypeSize") || strstr(klass->name, "$ArrayType"))
        return;
    vorn_class_set_type_load_failure(klass, "Value type instance size (%d) cannot be zero, negative, or bigger than 1Mb",
                                     klass->instance_size);
}

bool compute_layout(LayoutState &s)
{
    VornClass *klass = s.klass;
    uint32_t layout = vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK;
    int count = field_count(klass);
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (is_static(field))
            continue;
        VornType *type = reduced_type(field->type);
        // The order matters: this call makes the sizes of an embedded struct final, and
        // type_has_byref_fields below then reads a bit stored along with them.
        if (type_has_references(klass, type))
            s.has_references = true;
        if (type_has_byref_fields(field->type))
            s.has_byref_fields = true;
    }
    // Fields are reordered only in auto-layout reference types. Value types and sequential classes
    // keep the declared order.
    if (layout == TYPE_ATTRIBUTE_AUTO_LAYOUT || layout == TYPE_ATTRIBUTE_SEQUENTIAL_LAYOUT)
        return layout_sequential(s, layout == TYPE_ATTRIBUTE_AUTO_LAYOUT && !klass->valuetype);
    if (layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT)
        return layout_explicit(s);
    s.instance_size = s.base_size;
    return true;
}

// Takes the type of the first instance field as the enum's element and cast class. It must run
// before the blittability step, which is followed by reading the flags of element_class.
bool setup_enum_element(VornClass *klass)
{
    int count = field_count(klass);
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        if (is_static(field))
            continue;
        VornClass *fclass = vorn_class_from_vorn_type_internal(field->type);
        klass->element_class = klass->cast_class = fclass;
        break;
    }
    // Catches an enum without an instance field, and one whose element class would be the enum
    // itself.
    if (!vorn_class_enum_basetype_internal(klass) || klass->element_class == klass) {
        vorn_class_set_type_load_failure(klass, "The enumeration's base type is invalid.");
        return false;
    }
    return true;
}

// Overrides the computed size for types that have no fields to measure. A pointer takes the header
// plus 8 bytes, 24 in all, and a type parameter takes the header plus the size of its type. It has
// to run before the data is published.
void by_type_kind(LayoutState &s)
{
    VornClass *klass = s.klass;
    uint8_t kind = klass->byval_arg.type;
    if (kind == VORN_TYPE_PTR) {
        s.instance_size = 24;
    } else if (kind == VORN_TYPE_VAR || kind == VORN_TYPE_MVAR) {
        int32_t align = 1;
        s.instance_size = VORN_OBJECT_HEADER_SIZE + vorn_type_size(&klass->byval_arg, &align);
        s.min_align = static_cast<uint8_t>(align);
    }
}

// Validates each field's type before layout; false when a failure was recorded.
bool check_fields(VornClass *klass, uint32_t layout)
{
    int count = field_count(klass);
    for (int i = 0; i < count; i++) {
        VornClassField *field = &klass->fields[i];
        VornError error;
        error_init(&error);
        VornType *type = vorn_field_get_type_checked(field, &error);
        bool failed = !is_ok(&error);
        vorn_error_cleanup(&error);
        // The layout steps read field->type without a null test, so a field whose type does not
        // resolve must end the set-up here.
        if (failed || !type) {
            // Resolving the type may already have recorded a more precise failure, which is kept.
            if (!klass->has_failure)
                vorn_class_set_type_load_failure(klass, "could not resolve %s:%s", klass->name, field->name);
            return false;
        }
        if (!vorn_type_get_underlying_type(type)) {
            vorn_class_set_type_load_failure(klass, "Field '%s' is an enum type with a bad underlying type", field->name);
            return false;
        }
        if (is_deleted(field))
            continue;
        if (layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT && !is_static(field)) {
            uint32_t offset = 0;
            vorn_metadata_field_info(klass->image, vorn_class_get_first_field_idx(klass) + i, &offset, nullptr, nullptr);
            const char *message = nullptr;
            // This value has to be singled out before the sign test below, which lets -1 pass.
            if (offset == 0xFFFFFFFFu) {
                vorn_class_set_type_load_failure(klass, "Missing field layout info for %s", field->name);
                return false;
            }
            // Offsets are still without the header here. The header is 16 bytes, so a multiple of
            // 8 stays one after it is added.
            if (type->byref && offset % 8 != 0) {
                vorn_class_set_type_load_failure(klass, "Field '%s' has an invalid offset", field->name);
                return false;
            }
            if (static_cast<int32_t>(offset) < -1) {
                vorn_class_set_type_load_failure(klass, "Field '%s' has a negative offset %d", field->name,
                                                 static_cast<int32_t>(offset));
                return false;
            }
            if (vorn_class_is_gtd(klass))
                message = "Generic class cannot have explicit layout.";
            else if (klass->is_inlinearray)
                message = "Inline array struct must not have explicit layout.";
            // When the hook declines the failure it returns false, and the checks carry on with
            // this field.
            if (message && deferred_failure(klass, message))
                return false;
        }
        // Static fields are left out because their storage is separate from the instance;
        // layout_statics tests their classes later.
        if (!is_static(field)) {
            VornClass *fclass = vorn_class_from_vorn_type_internal(type);
            if (fclass && fclass->has_failure) {
                char *tname = vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_IL);
                char *cname = vorn_type_get_full_name(klass);
                vorn_class_set_type_load_failure(klass, "Invalid type %s for instance field %s:%s", tname, cname,
                                                 field->name);
                vorneg_g_free(tname);
                vorneg_g_free(cname);
                return false;
            }
            if (type->byref && !klass->is_byreflike) {
                char *cname = vorn_type_get_full_name(klass);
                vorn_class_set_type_load_failure(klass, "Type %s is not a ByRefLike type so ref field, '%s', is invalid",
                                                 cname, field->name);
                vorneg_g_free(cname);
                return false;
            }
        }
    }
    return true;
}

// Parent set-up and base size; false when the class has failed.
bool base_size_of(VornClass *klass, int32_t *base, int32_t *packing, int32_t *explicit_size)
{
    *base = VORN_OBJECT_HEADER_SIZE;
    // The parent must be complete first, because its instance size is where the fields of this
    // class begin.
    if (klass->parent) {
        vorn_class_setup_fields(klass->parent);
        if (klass->parent->has_failure) {
            vorn_class_set_type_load_failure(klass, "Could not set up parent class");
            return false;
        }
        *base = klass->parent->instance_size;
    }
    if (klass->is_inlinearray && klass->inlinearray_value < 1 &&
        deferred_failure(klass, "Inline array length property must be positive."))
        return false;
    uint32_t pack = 0, size = 0;
    *packing = 0;
    *explicit_size = 0;
    // The class size is unsigned in metadata and is clamped before conversion, so 0xFFFFFFFF
    // becomes 64 MiB and not a negative number. It counts from the end of the parent: a declared
    // size of 8 over a 16-byte parent gives a base of 24.
    if (klass->type_token && !vorn_image_is_dynamic(klass->image) &&
        vorn_metadata_packing_from_typedef(klass->image, klass->type_token, &pack, &size)) {
        *packing = static_cast<int32_t>(pack);
        *explicit_size = static_cast<int32_t>(size > static_cast<uint32_t>(MAX_EXPLICIT_EXTENT) ? MAX_EXPLICIT_EXTENT : size);
        *base += *explicit_size;
    }
    if (vorn_class_is_corlib_type(klass, "System.Numerics", "Register"))
        *base += vorn_simd_register_size;
    return true;
}

void run_field_setup(VornClass *klass)
{
    int32_t base, packing, explicit_size;
    if (!base_size_of(klass, &base, &packing, &explicit_size))
        return;
    if (!check_fields(klass, vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK))
        return;
    // Both checks above return before the lock is taken. Layout can set up embedded classes, which
    // come through here again on the same thread, so the lock has to allow re-entry.
    vorn_loader_lock();
    vorn_class_layout_fields(klass, base, packing, explicit_size, false);
    vorn_loader_unlock();
}

} // namespace

int vorn_abi_alignment(int kind)
{
    static constexpr int table[] = {1, 2, 4, 8, 4, 8, 8};
    // The kind is used directly as the table index, so only 0 to 6 are valid and a new kind needs
    // its entry at the matching position.
    g_assert(kind >= 0 && kind < static_cast<int>(G_N_ELEMENTS(table)));
    return table[kind];
}

// Creates the field array with names and parents only. Types stay null and offsets 0 until
// vorn_class_setup_fields does its work.
void vorn_class_setup_basic_field_info(VornClass *klass)
{
    if (klass->fields)
        return;
    VornClass *gtd = vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : nullptr;
    // The definition is still being built, so nothing is stored and a later call can try again.
    if (gtd && vorn_image_is_dynamic(gtd->image) && !gtd->wastypebuilder)
        return;
    if (gtd)
        vorn_class_setup_basic_field_info(gtd);
    uint32_t count = vorn_class_get_field_count(klass);
    // At least one record is allocated, so that a class without fields also gets a non-null array;
    // a null pointer means that this step has not run.
    auto *fields = static_cast<VornClassField *>(m_class_alloc0(klass, sizeof(VornClassField) * (count ? count : 1)));
    uint32_t first = count && !gtd && klass->type_token ? vorn_class_get_first_field_idx(klass) : 0;
    for (uint32_t i = 0; i < count; i++) {
        // The two low bits of this word are flags, and storing the plain class pointer leaves them
        // clear.
        fields[i].parent_and_flags = reinterpret_cast<uintptr_t>(klass);
        if (gtd) {
            fields[i].name = gtd->fields ? gtd->fields[i].name : "";
        } else if (vorn_class_has_static_metadata(klass)) {
            // Tokens count rows from 1 and the stored first index from 0, hence the + 1. With a
            // first index of 10, field 0 is row 11, and the decoder gets 11 - 1 = 10 again.
            uint32_t row = vorn_metadata_translate_token_index(klass->image, VORN_TABLE_FIELD, first + i + 1);
            // The row comes from the image and may lie outside the table; name index 0 is then
            // used without reading any row.
            bool valid = row && row <= table_info_get_rows(&klass->image->tables[VORN_TABLE_FIELD]);
            uint32_t name = valid ? vorn_metadata_decode_row_col(&klass->image->tables[VORN_TABLE_FIELD], row - 1,
                                                                 VORN_FIELD_NAME)
                                  : 0;
            fields[i].name = vorn_metadata_string_heap(klass->image, name);
        }
    }
    full_barrier();
    vorn_loader_lock();
    // Two threads may both have built an array. The first one stored is kept, since pointers to
    // its records may already be in use, and the other is not used.
    if (!klass->fields)
        klass->fields = fields;
    vorn_loader_unlock();
}

// Brings a class from bare field records to final offsets. It returns no result, so callers must
// look at fields_inited, size_inited or has_failure afterwards; all three can still be clear when
// the class is already in set-up on this thread or its definition is still being built.
void vorn_class_setup_fields(VornClass *klass)
{
    if (klass->fields_inited || klass->has_failure)
        return;
    VornClass *gtd = vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : nullptr;
    if (gtd && vorn_image_is_dynamic(gtd->image) && !gtd->wastypebuilder)
        return;
    vorn_class_setup_basic_field_info(klass);
    if (gtd) {
        // An instantiation depends on its definition, so the definition goes first and its failure
        // is passed on.
        vorn_class_setup_fields(gtd);
        if (gtd->has_failure) {
            vorn_class_set_type_load_failure(klass, "Generic type definition failed");
            return;
        }
    }
    if (in_setup(klass))
        return;
    // in_setup finds only the very same class. A chain in which each level creates a new
    // instantiation does not trip it, and this counter is what ends such a chain.
    VornDepthGuard depth(layout_depth, VORN_MAX_LAYOUT_DEPTH);
    if (!depth.ok) {
        vorn_class_set_type_load_failure(klass, "Generic expansion nested deeper than %d layouts at %s.%s",
                                         VORN_MAX_LAYOUT_DEPTH, klass->name_space, klass->name);
        return;
    }
    std::vector<VornClass *> *saved = classes_in_setup;
    std::vector<VornClass *> local;
    // Nested calls share the outermost call's vector. That call must put the old pointer back
    // before it returns, because the vector is on its stack.
    if (!classes_in_setup)
        classes_in_setup = &local;
    classes_in_setup->push_back(klass);
    run_field_setup(klass);
    classes_in_setup->pop_back();
    if (classes_in_setup == &local)
        classes_in_setup = saved;
}

// The caller must hold the loader lock and have resolved the field types, as run_field_setup does.
// Results are worked out in a LayoutState, then instance data is published, then statics. A return
// before the end leaves fields_inited clear.
void vorn_class_layout_fields(VornClass *klass, int32_t instance_size, int32_t packing_size, int32_t explicit_size,
                              bool sre)
{
    // Another thread may have finished the class between the unlocked test in
    // vorn_class_setup_fields and the taking of the lock.
    if (klass->fields_inited)
        return;
    bool instance_only = instance_data_only;
    if (packing_size >= 256) {
        vorn_class_set_type_load_failure(klass, "Could not load struct '%s' with packing size %d >= 256", klass->name,
                                         packing_size);
        return;
    }
    LayoutState s{};
    s.klass = klass;
    s.base_size = instance_size;
    s.instance_size = instance_size;
    s.packing = packing_size;
    s.explicit_size = explicit_size;
    s.sre = sre;
    uint8_t min_align = klass->parent ? klass->parent->min_align : 1;
    // Packing raises the starting alignment and 8 caps it: packing 4 under a parent aligned to 1
    // gives 4, and packing 16 gives 8.
    if (min_align < packing_size)
        min_align = static_cast<uint8_t>(packing_size);
    s.min_align = min_align > 8 ? 8 : (min_align ? min_align : 1);
    s.has_references = klass->has_references || (klass->parent && klass->parent->has_references);
    s.has_byref_fields = klass->has_byref_fields || (klass->parent && klass->parent->has_byref_fields);
    s.offsets.assign(static_cast<size_t>(field_count(klass)), 0);
    if (klass->enumtype && !setup_enum_element(klass))
        return;
    if (!compute_blittable(klass, &s.blittable))
        return;
    // An enum is laid out like its base type, so that type's answers replace the ones computed
    // from the fields.
    if (klass->enumtype) {
        s.blittable = klass->element_class->blittable;
        klass->any_field_has_auto_layout = klass->element_class->any_field_has_auto_layout;
    }
    if (klass->has_failure)
        return;
    if (vorn_class_is_corlib_type(klass, "System", "String"))
        s.blittable = false;
    // Both tests are needed, because layout_explicit can record a misaligned or overlapping
    // reference and still return true.
    if (!compute_layout(s) || klass->has_failure)
        return;
    uint32_t layout = vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK;
    // Raises the alignment of a struct of at most 8 bytes to its own size: two shorts give 16 + 4
    // = 20, and the alignment goes from 2 to 4.
    if (vorn_align_small_structs && layout != TYPE_ATTRIBUTE_EXPLICIT_LAYOUT && field_count(klass) > 0 &&
        s.instance_size <= 24 && s.min_align < s.instance_size - VORN_OBJECT_HEADER_SIZE)
        s.min_align = static_cast<uint8_t>(s.instance_size - VORN_OBJECT_HEADER_SIZE);
    by_type_kind(s);
    publish_instance_data(s);
    // After an instance-only run size_inited is set and fields_inited is not. A later full set-up
    // repeats the layout and then adds the statics.
    if (klass->has_failure || instance_only)
        return;
    std::vector<int32_t> static_offsets(static_cast<size_t>(field_count(klass)), 0);
    int32_t static_size = 0;
    bool static_refs = false;
    if (!layout_statics(klass, static_offsets, &static_size, &static_refs))
        return;
    check_value_type_size(klass);
    if (!check_byreflike_fields(klass))
        return;
    // The size fields share a union. For an array it already holds the element size from
    // publish_instance_data, which must not be overwritten.
    if (klass->rank == 0)
        klass->sizes.class_size = static_size;
    klass->has_static_refs = static_refs;
    klass->has_weak_fields = 0;
    for (int i = 0; i < field_count(klass); i++) {
        VornClassField *field = &klass->fields[i];
        if (is_static(field) && !(field->type->attrs & FIELD_ATTRIBUTE_LITERAL))
            field->offset = static_offsets[i];
    }
    full_barrier();
    klass->fields_inited = 1;
}

// Callers must test size_inited afterwards, since a failed or recursive set-up leaves it clear.
void vorn_class_init_sizes(VornClass *klass)
{
    if (klass->size_inited)
        return;
    vorn_class_setup_fields(klass);
}

VornType *vorn_type_get_basic_type_from_generic(VornType *type)
{
    if (type->type == VORN_TYPE_OBJECT && vorn_defaults.object_class)
        return &vorn_defaults.object_class->byval_arg;
    // A parameter with a shared constraint is returned unchanged, so that callers can look at the
    // constraint. Until the runtime's object class is known, types come back as they are.
    if ((type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR) && !type->byref &&
        !type->data.generic_param->shared_constraint && vorn_defaults.object_class)
        return &vorn_defaults.object_class->byval_arg;
    return type;
}
