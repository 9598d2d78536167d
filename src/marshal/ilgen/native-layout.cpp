// The native layout of a class (field offsets, size and alignment as native code sees them), the
// native size of a field or parameter type, and the load and store opcodes of a type. A layout is
// computed without a lock, once per class; the first one published under the marshalling mutex
// wins. Each thread keeps the classes it is computing, so a class reached again through its own
// fields or its parent counts as size 0 instead of recursing.
#include "marshal/ilgen/native-layout.h"

#include <cstring>
#include <vector>

#include "eglib/goutput.h"
#include "marshal/ilgen/marshal-shared.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/il/opcodes.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/element-type-facts.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Turns a class's fields into native offsets and a native size, and answers size and opcode
// questions about single types. vorn_marshal_load_type_info returns the published layout or runs
// compute_layout, which counts the fields, places them in order, finishes size and alignment and
// then publishes the result. Sizing recurses: place_field asks vorn_marshal_type_size, which for a
// nested structure comes back through vorn_class_native_size to that class's layout. The
// thread-local loading_type_info cuts such cycles, so a class must stay on it while its fields and
// parent are measured. The opcode functions at the end only map types and use no layout.
constexpr uint32_t FIELD_ATTRIBUTE_SPECIAL_NAMES = 0x0600;

// Used as a stack: nested layouts push and pop in compute_layout around their own work. Another
// thread's entries are not visible here, so two threads may compute the same class at once, and
// publish_layout settles which result is kept.
thread_local std::vector<VornClass *> loading_type_info;
int32_t class_marshal_info_count;

// The class whose metadata rows describe klass (a generic instance reads its definition's).
VornClass *definition_class(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    return gclass ? gclass->container_class : klass;
}

bool field_is_counted(VornClassField *field)
{
    uint32_t flags = vorn_field_get_flags(field);
    if (flags & FIELD_ATTRIBUTE_STATIC)
        return false;
    // Both bits of the mask must be set, and the name must match, before a field is dropped; an
    // ordinary field that happens to be called _Deleted still counts.
    return !((flags & FIELD_ATTRIBUTE_SPECIAL_NAMES) == FIELD_ATTRIBUTE_SPECIAL_NAMES && field->name &&
             strcmp(field->name, "_Deleted") == 0);
}

VornMarshalSpec *field_marshal_spec(VornClass *klass, VornClassField *field)
{
    if (!(vorn_field_get_flags(field) & FIELD_ATTRIBUTE_HAS_FIELD_MARSHAL))
        return nullptr;
    uint32_t token = vorn_class_get_field_token(field);
    // The low 24 bits of a token are a row number starting at 1, while the metadata call takes an
    // index starting at 0. Row 0 means no row; without this check the subtraction would wrap to a
    // huge index.
    if ((token & 0xFFFFFF) == 0)
        return nullptr;
    VornMarshalSpec *spec = nullptr;
    vorn_metadata_field_info_with_mempool(m_class_get_image(definition_class(klass)), (token & 0xFFFFFF) - 1, nullptr,
                                          nullptr, &spec);
    return spec;
}

// An align of 0, which a class still being computed reports, leaves the value as it is and avoids
// a division by zero. Otherwise 5 with align 4 gives (5 + 3) / 4 * 4 = 8.
uint32_t round_up(uint32_t value, uint32_t align) { return align ? (value + align - 1) / align * align : value; }

// Working state of one layout. While fields are placed, info->native_size is the end of what has
// been laid out so far and max_align the largest alignment used; finish_layout turns both into the
// final numbers.
struct LayoutBuild {
    VornClass *klass;
    VornMarshalType *info;
    uint32_t layout;   // TYPE_ATTRIBUTE_LAYOUT_MASK bits
    uint32_t packing;  // packing size, 8 when the class gives none
    uint32_t max_align;
    bool unicode;
};

// A fixed-size buffer of characters in an ANSI buffer structure takes one byte per character
// natively, as its conversion writes it, not the buffer structure's own size; 0 for any other
// field.
uint32_t ansi_fixed_char_bytes(VornClassField *field)
{
    VornType *t = field->type;
    if (t->byref || t->type != VORN_TYPE_VALUETYPE || vorn_class_from_vorn_type(t)->unicode)
        return 0;
    VornType *etype = nullptr;
    int len = 0;
    if (!vorn_marshal_shared_get_fixed_buffer_attr(field, &etype, &len) || !etype || etype->type != VORN_TYPE_CHAR)
        return 0;
    return static_cast<uint32_t>(vorn_marshal_shared_fixed_buffer_length(t, etype, len));
}

void place_field(LayoutBuild &b, uint32_t i)
{
    VornMarshalField &f = b.info->fields[i];
    VornClass *klass = b.klass;
    // A lone $PRIVATE$ field in a class whose instances hold nothing but the object header takes
    // no native space: its offset stays 0 from the zeroed allocation, and neither size nor
    // alignment grows.
    if (b.info->num_fields == 1 && f.field->name && strcmp(f.field->name, "$PRIVATE$") == 0 &&
        klass->instance_size == VORN_OBJECT_HEADER_SIZE)
        return;
    uint32_t align = 0;
    uint32_t size = static_cast<uint32_t>(vorn_marshal_type_size(f.field->type, f.mspec, &align, true, b.unicode));
    // Replaces the size just computed, which is that of the buffer structure. The characters are
    // single bytes, so the alignment drops to 1 as well.
    if (uint32_t chars = ansi_fixed_char_bytes(f.field)) {
        size = chars;
        align = 1;
    }
    // Explicit fields keep their managed offset less the object header and may overlap, so the
    // size is the furthest end, not a sum: 4 bytes at 0 and 8 bytes at 0 give 8. The managed
    // offsets are needed here, hence the check that the fields are initialised.
    if (b.layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT) {
        if (!m_class_is_fields_inited(m_field_get_parent(f.field)))
            g_error("* Assertion at %s:%d, condition `%s' not met", __FILE__, __LINE__,
                    "m_class_is_fields_inited (m_field_get_parent (field))");
        f.offset = static_cast<uint32_t>(f.field->offset - VORN_OBJECT_HEADER_SIZE);
        b.info->native_size = std::max(b.info->native_size, f.offset + size);
    } else {
        // A packing size only lowers the alignment. For a 1-byte field followed by a 4-byte one,
        // the second lands at round_up(1, 4) = 4 and the size becomes 8; with packing 2 it lands
        // at 2 and the size becomes 6.
        if (klass->packing_size && klass->packing_size < align)
            align = klass->packing_size;
        f.offset = round_up(b.info->native_size, align);
        b.info->native_size = f.offset + size;
    }
    b.max_align = std::max(b.max_align, align);
}

uint32_t count_fields(VornClass *klass)
{
    uint32_t count = 0;
    uint32_t total = vorn_class_get_field_count(klass);
    // Must apply the same test as fill_fields, because the result sizes the array that fill_fields
    // then fills by index.
    for (uint32_t i = 0; i < total && klass->fields; i++)
        count += field_is_counted(&klass->fields[i]);
    return count;
}

void fill_fields(LayoutBuild &b)
{
    VornClass *klass = b.klass;
    uint32_t total = vorn_class_get_field_count(klass);
    uint32_t j = 0;
    for (uint32_t i = 0; i < total && klass->fields; i++) {
        VornClassField *field = &klass->fields[i];
        if (!field_is_counted(field))
            continue;
        // The field and its marshal spec go in first, since place_field reads them from this
        // entry. Declaration order matters too: a sequential field starts from the end of the one
        // before it.
        b.info->fields[j].field = field;
        b.info->fields[j].mspec = field_marshal_spec(klass, field);
        place_field(b, j);
        j++;
    }
}

// Steps after the fields: pointer classes, declared size, alignment, rounding, blittability.
void finish_layout(LayoutBuild &b, uint32_t declared_size, bool has_declared_size)
{
    VornClass *klass = b.klass;
    VornMarshalType *info = b.info;
    if (m_class_get_byval_arg(klass)->type == VORN_TYPE_PTR)
        info->native_size = 8;
    uint32_t align = std::max<uint32_t>(b.max_align, 1);
    // The declared size can only enlarge the structure, and counts only for explicit and
    // sequential layout. It already includes the parent's native size, which compute_layout adds.
    if (b.layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT || b.layout == TYPE_ATTRIBUTE_SEQUENTIAL_LAYOUT)
        info->native_size = std::max(info->native_size, declared_size);
    // An explicit layout whose declared size covers its fields, with no packing, keeps exactly
    // that size: a 4-byte field and a declared size of 5 give 5 with alignment 1. The same numbers
    // in a sequential class with default packing give alignment min(4, 8) = 4 and a size of 8.
    if (b.layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT && has_declared_size && declared_size >= info->native_size &&
        klass->packing_size == 0)
        align = 1;
    else
        align = std::min(align, b.packing);
    info->native_size = round_up(info->native_size, align);
    info->min_align = align;
    uint32_t value_align = 0;
    // A native size that differs from the managed one rules out a plain memory copy, so the class
    // becomes non-blittable. Equal sizes leave its state as it was; they do not make it blittable.
    if (info->native_size != static_cast<uint32_t>(vorn_class_value_size(klass, &value_align)))
        vorn_class_set_nonblittable(klass);
}

// Layouts may be asked for before the marshalling layer starts (the JIT places native structs);
// the mutex is then created on first use.
VornMarshalType *publish_layout(VornClass *klass, VornMarshalType *info)
{
    vorn_marshal_mutex_init();
    vorn_marshal_lock();
    // Another thread may have published since the caller last looked. Its layout is then returned
    // and info goes unused, so callers share one pointer per class.
    auto *stored = static_cast<VornMarshalType *>(vorn_class_get_marshal_info(klass));
    if (!stored) {
        // The filled-in layout must be visible before its pointer is, because
        // vorn_marshal_load_type_info reads the pointer without taking the mutex.
        vorn_memory_barrier();
        vorn_class_set_marshal_info(klass, info);
        class_marshal_info_count++;
        stored = info;
    }
    vorn_marshal_unlock();
    return stored;
}

VornMarshalType *compute_layout(VornClass *klass)
{
    loading_type_info.push_back(klass);
    // A class whose fields failed to lay out (an image the loader refused) has no field offsets
    // to place native fields by: it gets no native fields.
    bool fields_known = m_class_is_fields_inited(klass);
    uint32_t count = fields_known ? count_fields(klass) : 0;
    // The type itself declares one entry, so room for one is kept even when there are no fields.
    size_t bytes = offsetof(VornMarshalType, fields) + sizeof(VornMarshalField) * std::max<uint32_t>(count, 1);
    auto *info = static_cast<VornMarshalType *>(vorn_image_alloc0(m_class_get_image(klass), bytes));
    info->num_fields = count;
    VornClass *def = definition_class(klass);
    uint32_t packing = 0, declared = 0;
    // A declared size of 0 counts as none. The answer is kept in its own flag because the parent's
    // size is added to declared below and would make it nonzero for a class that declares nothing.
    bool has_declared = vorn_metadata_packing_from_typedef(m_class_get_image(def), def->type_token, &packing,
                                                           &declared) != 0 && declared != 0;
    if (VornClass *parent = m_class_get_parent(klass)) {
        uint32_t parent_align = 0;
        // The class's own sequential fields start where the parent ends: after a parent of 12
        // bytes, an 8-byte field with alignment 8 lands at 16.
        uint32_t parent_size = static_cast<uint32_t>(vorn_class_native_size(parent, &parent_align));
        info->native_size = parent_size;
        declared += parent_size;
    }
    uint32_t flags = vorn_class_get_flags(klass);
    LayoutBuild b{klass, info, flags & TYPE_ATTRIBUTE_LAYOUT_MASK, klass->packing_size ? klass->packing_size : 8u, 0,
                  (flags & TYPE_ATTRIBUTE_UNICODE_CLASS) != 0};
    if (fields_known)
        fill_fields(b);
    finish_layout(b, declared, has_declared);
    // vorn_marshal_load_type_info asserts that this thread is not already computing the class, so
    // an element class further down the stack has to be skipped.
    if (m_class_get_rank(klass) && !vorn_marshal_is_loading_type_info(m_class_get_element_class(klass)))
        vorn_marshal_load_type_info(m_class_get_element_class(klass));
    loading_type_info.pop_back();
    return publish_layout(klass, info);
}

// Native size and alignment of a value type passed as a structure.
int32_t struct_native_size(VornClass *klass, uint32_t *align)
{
    if (vorn_marshal_is_loading_type_info(klass)) {
        *align = 0;
        return 1;
    }
    // An empty structure still takes one byte, so a structure never has size 0 here. The branch
    // above gives the same 1 for a class in progress, where vorn_class_native_size alone would
    // give 0.
    int32_t size = vorn_class_native_size(klass, align);
    return size ? size : 1;
}

int32_t byvalarray_size(VornType *type, VornMarshalSpec *mspec, uint32_t *align, bool unicode)
{
    if (!mspec)
        g_error("* Assertion at %s:%d, condition `%s' not met", __FILE__, __LINE__, "mspec");
    VornClass *eklass = m_class_get_element_class(vorn_class_from_vorn_type(type));
    int32_t esize;
    if (eklass == vorn_defaults.char_class) {
        esize = unicode ? 2 : 1;
        *align = static_cast<uint32_t>(esize);
    } else {
        esize = vorn_class_native_size(eklass, align);
    }
    // The element count comes from the marshal spec, as the layout is fixed without looking at an
    // actual array: 10 characters take 20 bytes in a unicode class and 10 otherwise.
    return esize * mspec->data.array_data.num_elem;
}

// Being noreturn lets a caller end in it without returning a value, as the default case of
// vorn_type_native_stack_size does.
[[noreturn]] void fatal_type(const char *format, int type) { g_error(format, type); }

}  // namespace

bool vorn_marshal_is_loading_type_info(VornClass *klass)
{
    for (VornClass *k : loading_type_info)
        if (k == klass)
            return true;
    return false;
}

VornMarshalType *vorn_marshal_load_type_info(VornClass *klass)
{
    g_assert(klass != nullptr);
    if (auto *info = static_cast<VornMarshalType *>(vorn_class_get_marshal_info(klass)))
        return info;
    if (!klass->inited)
        vorn_class_init_internal(klass);
    // A layout may have been published while the class was being initialised, so the lookup is
    // repeated before any work starts.
    if (auto *info = static_cast<VornMarshalType *>(vorn_class_get_marshal_info(klass)))
        return info;
    // Callers that may meet a class in progress must ask vorn_marshal_is_loading_type_info first
    // or go through vorn_class_native_size, which does so.
    g_assert(!vorn_marshal_is_loading_type_info(klass));
    return compute_layout(klass);
}

int32_t vorn_class_native_size(VornClass *klass, uint32_t *align)
{
    if (vorn_marshal_is_loading_type_info(klass)) {
        if (align)
            *align = 0;
        return 0;
    }
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    if (align)
        *align = info->min_align;
    return static_cast<int32_t>(info->native_size);
}

int32_t vorn_marshal_type_size(VornType *type, VornMarshalSpec *mspec, uint32_t *align, bool as_field, bool unicode)
{
    (void)as_field;
    uint32_t dummy;
    if (!align)
        align = &dummy;
    // The size follows the native kind chosen from type, marshal spec and character set together,
    // not the managed type alone.
    uint32_t native = vorn_type_to_unmanaged(type, mspec, unicode, nullptr);
    switch (native) {
    case VORN_NATIVE_BOOLEAN: case VORN_NATIVE_I4: case VORN_NATIVE_U4: case VORN_NATIVE_R4: case 0x2D:
        *align = 4;
        return 4;
    case VORN_NATIVE_I1: case VORN_NATIVE_U1:
        *align = 1;
        return 1;
    case VORN_NATIVE_I2: case VORN_NATIVE_U2: case VORN_NATIVE_VARIANTBOOL:
        *align = 2;
        return 2;
    case VORN_NATIVE_I8: case VORN_NATIVE_U8: case VORN_NATIVE_R8:
        *align = 8;
        return 8;
    case VORN_NATIVE_BYVALTSTR: {
        if (!mspec)
            g_error("* Assertion at %s:%d, condition `%s' not met", __FILE__, __LINE__, "mspec");
        // num_elem counts characters: 32 of them take 64 bytes with alignment 2 in unicode, and 32
        // bytes with alignment 1 otherwise.
        int32_t esize = unicode ? 2 : 1;
        *align = static_cast<uint32_t>(esize);
        return mspec->data.array_data.num_elem * esize;
    }
    case VORN_NATIVE_STRUCT: {
        VornClass *klass = vorn_class_from_vorn_type(type);
        // Tested before struct_native_size, which would measure the object class itself; an object
        // whose spec asks for a structure takes a fixed 16 bytes.
        if (klass == vorn_defaults.object_class && mspec && mspec->native == VORN_NATIVE_STRUCT) {
            *align = 16;
            return 16;
        }
        return struct_native_size(klass, align);
    }
    case VORN_NATIVE_BYVALARRAY:
        return byvalarray_size(type, mspec, align, unicode);
    case VORN_NATIVE_CUSTOM:
        *align = 8;
        return 8;
    default:
        break;
    }
    // Codes the switch did not take are either in this list, and fatal, or occupy one 8-byte word.
    // A native kind of any other size needs its own case above.
    bool unsupported = native < 0x02 || native > 0x30 || (native >= 0x0D && native <= 0x12) || native == 0x18 ||
                       native == 0x21 || native == 0x22 || native == 0x27 || native == 0x29 || native == 0x2E ||
                       native == 0x2F;
    if (unsupported)
        fatal_type("native type %02x not implemented", static_cast<int>(native));
    *align = 8;
    return 8;
}

int32_t vorn_type_native_stack_size(VornType *t, uint32_t *align)
{
    uint32_t dummy;
    if (!align)
        align = &dummy;
    g_assert(t != nullptr);
    if (t->byref) {
        *align = 8;
        return 8;
    }
    if (uint32_t size = vorn_element_stored_size(t->type)) {
        // Values up to four bytes take a four-byte slot, the rest a word.
        uint32_t slot = size <= 4 ? 4 : 8;
        *align = slot;
        return static_cast<int32_t>(slot);
    }
    switch (t->type) {
    case VORN_TYPE_GENERICINST:
        if (!vorn_type_generic_inst_is_valuetype(t)) {
            *align = 8;
            return 8;
        }
        [[fallthrough]];
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_TYPEDBYREF: {
        VornClass *klass = vorn_class_from_vorn_type(t);
        // An enum is measured as its underlying type, so one based on a single byte takes a
        // four-byte slot.
        if (m_class_is_enumtype(klass))
            return vorn_type_native_stack_size(vorn_class_enum_basetype(klass), align);
        uint32_t a = 0;
        // A structure of 6 bytes with alignment 2 becomes 8 bytes with alignment 4.
        uint32_t size = static_cast<uint32_t>(vorn_class_native_size(klass, &a));
        *align = round_up(a, 4);
        return static_cast<int32_t>(round_up(size, 4));
    }
    default:
        fatal_type("type 0x%02x unknown", t->type);
    }
}

namespace {

struct IndOps {
    int ld, st;
};

// The load and store of a type by value; by-reference types are handled by the callers.
IndOps ind_ops(VornType *type, const char *who)
{
    VornType *t = type;
    // Enums and generic instances restart the switch with a simpler type: a generic instance moves
    // to its container class's type, an enum to its base type, so an enum over U2 yields LDIND_U2.
    // The depth limit sends a chain that does not settle to the same error as an unknown type.
    for (int depth = 0; depth < 64; depth++) {
        switch (t->type) {
        // Small loads differ by sign because the value is widened on the stack; stores only
        // truncate, so signed and unsigned types share one opcode.
        case VORN_TYPE_BOOLEAN: case VORN_TYPE_U1: return {VORN_CEE_LDIND_U1, VORN_CEE_STIND_I1};
        case VORN_TYPE_I1: return {VORN_CEE_LDIND_I1, VORN_CEE_STIND_I1};
        case VORN_TYPE_CHAR: case VORN_TYPE_U2: return {VORN_CEE_LDIND_U2, VORN_CEE_STIND_I2};
        case VORN_TYPE_I2: return {VORN_CEE_LDIND_I2, VORN_CEE_STIND_I2};
        case VORN_TYPE_I4: return {VORN_CEE_LDIND_I4, VORN_CEE_STIND_I4};
        case VORN_TYPE_U4: return {VORN_CEE_LDIND_U4, VORN_CEE_STIND_I4};
        case VORN_TYPE_I8: case VORN_TYPE_U8: return {VORN_CEE_LDIND_I8, VORN_CEE_STIND_I8};
        case VORN_TYPE_R4: return {VORN_CEE_LDIND_R4, VORN_CEE_STIND_R4};
        case VORN_TYPE_R8: return {VORN_CEE_LDIND_R8, VORN_CEE_STIND_R8};
        case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_ARRAY: case VORN_TYPE_OBJECT:
        case VORN_TYPE_SZARRAY:
            return {VORN_CEE_LDIND_REF, VORN_CEE_STIND_REF};
        case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR:
            return {VORN_CEE_LDIND_I, VORN_CEE_STIND_I};
        case VORN_TYPE_VALUETYPE: {
            VornClass *klass = t->data.klass;
            if (m_class_is_enumtype(klass)) {
                VornType *base = vorn_class_enum_basetype(klass);
                if (base) {
                    t = base;
                    continue;
                }
            }
            return {VORN_CEE_LDOBJ, VORN_CEE_STOBJ};
        }
        case VORN_TYPE_TYPEDBYREF:
            return {VORN_CEE_LDOBJ, VORN_CEE_STOBJ};
        case VORN_TYPE_GENERICINST:
            t = m_class_get_byval_arg(t->data.generic_class->container_class);
            continue;
        default:
            break;
        }
        break;
    }
    g_error("unknown type 0x%02x in %s", t->type, who);
}

}  // namespace

int vorn_type_to_ldind(VornType *type)
{
    // ind_ops does not look at byref and would choose the opcode for the value pointed to: for a
    // by-reference I4 that would read 4 bytes of an 8-byte pointer.
    if (type->byref)
        return VORN_CEE_LDIND_I;
    return ind_ops(type, "type_to_ldind").ld;
}

int vorn_type_to_stind(VornType *type)
{
    if (type->byref)
        return vorn_type_is_reference(type) ? VORN_CEE_STIND_REF : VORN_CEE_STIND_I;
    return ind_ops(type, "type_to_stind").st;
}

void vorn_marshal_register_layout_counter(void)
{
    // Hands over the variable's address rather than its value, so layouts published after
    // registration count too.
    vorn_counters_register("VornClass::class_marshal_info_count count", VORN_MARSHAL_LAYOUT_COUNTER_TYPE,
                           &class_marshal_info_count);
}
