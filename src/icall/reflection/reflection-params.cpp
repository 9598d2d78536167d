// Parameter objects, method bodies, the DBNull and Missing singletons and the marshal-as
// attribute (see reflection-params.h). Every metadata read is bounded by its table's rows; a
// Param row whose sequence lies outside the signature is ignored.
#include "icall/reflection/reflection-params.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "icall/emit/emit-dynamic-image.h"
#include "metadata/class/method-aux.h"
#include "reflection/reflection-cache.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "reflection/reflection-type-lookup.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "vm/objects/field-values.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

namespace {

// Parameter attribute bits as ECMA-335 defines them. They are tested both on a signature's
// parameter types and, for the default bit, on the flags column of a Param row.
constexpr uint16_t kParamOptional = 0x10;
constexpr uint16_t kParamHasDefault = 0x1000;
constexpr const char *kReflection = "System.Reflection";

// Cache slots for the managed classes built here, handed to `vorn_reflection_corlib_class` at each
// use. They are atomic because different threads can ask for the same class at once.
std::atomic<VornClass *> param_info_class, method_body_class, local_info_class, clause_class;

VornClass *param_class() { return vorn_reflection_corlib_class(param_info_class, kReflection, "RuntimeParameterInfo"); }

// ---- singletons ----

VornObject *static_value(const char *name_space, const char *name, const char *assertion, VornError *error)
{
    // Reads the static field `Value` of a corlib class. A missing class leaves `field` null too,
    // so the one assertion covers both cases, and `assertion` is the text it reports. The null
    // object argument is right for a static field.
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, name_space, name);
    VornClassField *field = klass ? vorn_class_get_field_from_name_full(klass, "Value", nullptr) : nullptr;
    g_assertf(field, "%s", assertion);
    return vorn_field_get_value_object_checked(field, nullptr, error);
}

// ---- default values ----

// The constant blob and type of each parameter that has one, by position.
struct Defaults {
    // Both vectors stay empty until `gather_defaults` runs. After that they have one slot per
    // parameter, and a null blob means the parameter has no usable constant.
    std::vector<const char *> blobs;
    // The element type code of the constant in the same slot of `blobs`; 0 where there is none.
    std::vector<uint32_t> types;
};

// Looks only at the attribute bits in the signature, so a method without defaults never reaches
// the table lookups in `gather_defaults`.
bool any_default(VornMethodSignature *sig)
{
    for (uint16_t i = 0; i < sig->param_count; i++)
        if (sig->params[i]->attrs & kParamHasDefault)
            return true;
    return false;
}

// Fills `out` from one of two sources: the auxiliary record of an emitted method, or the Param and
// Constant tables of a loaded image. `method` must be the generic declaration when the caller
// started from an inflated method, while `sig` may still be the inflated signature, since only its
// parameter count is used.
void gather_defaults(VornMethod *method, VornMethodSignature *sig, Defaults *out)
{
    out->blobs.assign(sig->param_count, nullptr);
    out->types.assign(sig->param_count, 0);
    VornImage *image = method->klass->image;
    if (vorn_image_is_dynamic(image)) {
        // An emitted method keeps the defaults its parameter builders gave in its auxiliary record.
        VornMethodAuxInfo *aux = vorn_dynamic_image_method_aux(image, method);
        // Slot 0 of the auxiliary arrays is not a parameter, so everything shifts by one:
        // parameter 0 comes from slot 1. Without a record or a defaults array the loop does not
        // run and all blobs stay null.
        for (uint16_t i = 0; aux && aux->param_defaults && i < sig->param_count; i++) {
            out->blobs[i] = reinterpret_cast<const char *>(aux->param_defaults[i + 1]);
            out->types[i] = aux->param_default_types[i + 1];
        }
        return;
    }
    // Table indexes count from 1, so 0 means the method has no row and its Param rows could not be
    // found.
    uint32_t index = vorn_method_get_index(method);
    g_assertf(index != 0, "%s", "idx != 0");
    uint32_t end = 0, rows = table_info_get_rows(&image->tables[VORN_TABLE_PARAM]);
    // The method's rows run from `first` up to but not including `end`. A `first` of 0 means there
    // are none, and the loop also stops at the real row count in case the range reaches beyond the
    // table.
    uint32_t first = vorn_metadata_get_method_params(image, index, &end);
    uint32_t hint = 0;
    for (uint32_t r = first; r && r < end && r <= rows; r++) {
        uint32_t cols[VORN_PARAM_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_PARAM], static_cast<int>(r - 1), cols, VORN_PARAM_SIZE);
        // Sequence 0 describes the return value and parameters count from 1, so sequence 1 fills
        // slot 0. With two parameters, sequence 3 is skipped; storing it would write past the end
        // of the vectors.
        uint32_t sequence = cols[VORN_PARAM_SEQUENCE];
        if (!(cols[VORN_PARAM_FLAGS] & kParamHasDefault) || sequence < 1 || sequence > sig->param_count)
            continue;
        // Constants are found by their parent's token, and 0x08 in the top byte marks a Param row:
        // row 5 is looked up as 0x08000005.
        uint32_t crow = vorn_metadata_get_constant_index(image, r | 0x08000000u, hint);
        if (!crow || crow > table_info_get_rows(&image->tables[VORN_TABLE_CONSTANT]))
            continue;
        // The next search gets the row after this one as its starting hint.
        hint = crow + 1;
        uint32_t ccols[VORN_CONSTANT_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_CONSTANT], static_cast<int>(crow - 1), ccols,
                                 VORN_CONSTANT_SIZE);
        out->blobs[sequence - 1] = vorn_metadata_blob_heap_null_ok(image, ccols[VORN_CONSTANT_VALUE]);
        out->types[sequence - 1] = ccols[VORN_CONSTANT_TYPE];
    }
}

// True for every wrapper except a dynamic method. It is the exact opposite of the wrapper test in
// `param_objects_construct`, so the methods refused here are those whose defaults were never
// gathered.
bool wrapper_without_defaults(VornMethod *method)
{
    return method->wrapper_type && method->wrapper_type != VORN_WRAPPER_DYNAMIC_METHOD;
}

// DBNull for a required parameter, Missing for an optional one.
VornObject *absent_value(VornType *param_type, VornError *error)
{
    if (param_type->attrs & kParamOptional)
        return get_reflection_missing_object();
    return get_dbnull_object(error);
}

VornObject *default_value(VornMethod *method, VornType *param_type, const Defaults &defaults, uint16_t i,
                          VornError *error)
{
    // The test for an empty vector has to come before the indexing, because `blobs` has no slots
    // when nothing was gathered.
    if (!(param_type->attrs & kParamHasDefault) || wrapper_without_defaults(method) || defaults.blobs.empty() ||
        !defaults.blobs[i])
        return absent_value(param_type, error);
    VornType type;
    if (!vorn_reflection_constant_blob_type(defaults.types[i], param_type, &type))
        return absent_value(param_type, error);
    VornObject *value = vorn_get_object_from_blob(&type, defaults.blobs[i], error);
    // A null without an error is a genuine value only for the class code, whose constant is a null
    // reference. For any other code it is replaced by the absent value.
    if (!value && is_ok(error) && defaults.types[i] != VORN_TYPE_CLASS)
        return absent_value(param_type, error);
    return value;
}

// ---- parameter objects ----

struct ParamBuild {
    // State shared by all parameters of one method while its array is built. `names` has one slot
    // per parameter, but `specs` has one more, because its slot 0 belongs to the return value.
    VornMethod *method;
    VornMethodSignature *sig;
    VornObject **member;
    std::vector<const char *> names;
    std::vector<VornMarshalSpec *> specs;
    Defaults defaults;
};

// Builds one parameter object by collecting its parts and then running the managed constructor.
// Each part is kept in a handle, because later steps allocate and a collection could otherwise
// lose the earlier objects. Returns null with `error` set on failure.
VornObject **make_param(ParamBuild &b, uint16_t i, VornError *error)
{
    static std::atomic<VornMethod *> ctor;
    VornMethod *m = vorn_reflection_corlib_method(ctor, param_class(), ".ctor", 7, "m");
    VornType *type = b.sig->params[i];
    VornObject **type_object = vorn_handle_new(vorn_type_get_object_checked(type, error), nullptr);
    if (!is_ok(error))
        return nullptr;
    // An unnamed parameter keeps a null name; only a real name allocates a string.
    VornObject **name = vorn_handle_new(nullptr, nullptr);
    if (b.names[i] && !(*name = &vorn_string_new_checked(b.names[i], error)->object))
        return nullptr;
    VornObject **value = vorn_handle_new(default_value(b.method, type, b.defaults, i, error), nullptr);
    if (!is_ok(error))
        return nullptr;
    VornObject **marshal_as = vorn_handle_new(nullptr, nullptr);
    // Shifted by one past the return value's slot: parameter 0 uses `specs[1]`.
    if (b.specs[i + 1]) {
        VornObject **attr = vorn_reflection_marshal_as_attribute_from_marshal_spec(b.method->klass, b.specs[i + 1], error);
        if (!attr)
            return nullptr;
        *marshal_as = *attr;
    }
    VornObject **obj = vorn_object_new_handle(param_class(), error);
    if (!obj)
        return nullptr;
    int32_t position = i, attrs = type->attrs;
    // The order and count must match the seven-argument constructor looked up above. References
    // are passed as the object pointers themselves, integers as addresses of locals. The raw
    // pointers are read from their handles only now, after the last allocation in this function.
    void *args[] = {*name, *type_object, &position, &attrs, *value, *b.member, *marshal_as};
    vorn_runtime_invoke_checked(m, *obj, args, error);
    return is_ok(error) ? obj : nullptr;
}

// Construction callback for `check_or_construct_handle`. The method arrives as `user_data`; the
// unnamed item is only the cache key chosen by `vorn_param_get_objects_internal`.
VornObject **param_objects_construct(VornClass *refclass, void *, void *user_data, VornError *error)
{
    ParamBuild b;
    b.method = static_cast<VornMethod *>(user_data);
    b.sig = vorn_method_signature(b.method);
    // The member each parameter points back to is seen through the reflected class if one was
    // given, otherwise through the class that declares the method.
    b.member = vorn_method_get_object_handle(b.method, refclass ? refclass : b.method->klass, error);
    if (!b.member)
        return nullptr;
    b.names.assign(b.sig->param_count, nullptr);
    b.specs.assign(b.sig->param_count + 1u, nullptr);
    vorn_method_get_param_names_internal(b.method, b.names.data());
    vorn_method_get_marshal_info(b.method, b.specs.data());
    // An inflated method's constants are recorded with its generic declaration, so that one is
    // searched, while positions and count still come from the inflated signature.
    if ((!b.method->wrapper_type || b.method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD) && any_default(b.sig))
        gather_defaults(b.method->is_inflated ? reinterpret_cast<VornMethodInflated *>(b.method)->declaring : b.method,
                        b.sig, &b.defaults);
    VornArray *arr = vorn_array_new_checked(param_class(), b.sig->param_count, error);
    VornObject **array = arr ? vorn_handle_new(&arr->object, nullptr) : nullptr;
    // A failed parameter clears `array`, which ends the loop, instead of returning at once. The
    // marshal specs below still have to be freed on that path.
    for (uint16_t i = 0; array && i < b.sig->param_count; i++) {
        VornObject **param = make_param(b, i, error);
        if (!param)
            array = nullptr;
        else
            vorn_reflection_array_set(array, i, *param);
    }
    for (size_t i = b.specs.size(); i-- > 0;)
        if (b.specs[i])
            vorn_metadata_free_marshal_spec(b.specs[i]);
    return array;
}

// ---- method bodies ----

bool has_no_body(VornMethod *method)
{
    // Decides whether a method has IL to show. P/Invoke and abstract methods have none.
    if (method->flags & (METHOD_ATTRIBUTE_PINVOKE_IMPL | METHOD_ATTRIBUTE_ABSTRACT))
        return true;
    // Internal calls have no IL either, and in the code-type bits IL is the value 0, so any other
    // value rules the method out.
    if ((method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) || (method->iflags & METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK))
        return true;
    // Looks at the second byte of the image. 'Z', as in the "MZ" that opens a PE file, or 'b' lets
    // the method through. An image with no raw data, or fewer than two bytes of it, is not ruled
    // out here.
    const char *raw = method->klass->image->raw_data;
    return raw && method->klass->image->raw_data_len >= 2 && raw[1] != 'Z' && raw[1] != 'b';
}

// The local-variables signature token of a fat header; 0 for a tiny one or an emitted method.
uint32_t local_signature_token(VornMethod *method)
{
    VornImage *image = method->klass->image;
    uint32_t index = vorn_method_get_index(method);
    // Index 0 has to be refused before `index - 1` is used as a row number, and an emitted method
    // has no row to read from the image.
    if (vorn_image_is_dynamic(image) || !index || index > table_info_get_rows(&image->tables[VORN_TABLE_METHOD]))
        return 0;
    uint32_t rva = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_METHOD], index - 1, VORN_METHOD_RVA);
    // Asks for all 12 bytes of a fat header at once. A tiny method too close to the end of the
    // mapped data fails this test, which gives the same 0 it would get from the next one.
    const char *fat = vorn_image_rva_map_size(image, rva, 12);
    // The two low bits give the header format: a first byte of 0x13 leaves 3, a fat header, while
    // 0x0A leaves 2, a tiny one with no locals signature.
    if (!fat || (fat[0] & 3) != 3)
        return 0;
    uint32_t token;
    // The token sits at byte 8 of the fat header, after the flags, the stack size and the code
    // size.
    memcpy(&token, fat + 8, sizeof token);
    return token;
}

// Builds the local-variable objects by writing their fields directly, with no constructor call. No
// locals gives an empty array, so a null result always means failure.
VornObject **locals_array(VornMethodHeader *header, VornError *error)
{
    VornClass *klass = vorn_reflection_corlib_class(local_info_class, kReflection, "RuntimeLocalVariableInfo");
    VornArray *arr = vorn_array_new_checked(klass, header->num_locals, error);
    VornObject **array = arr ? vorn_handle_new(&arr->object, nullptr) : nullptr;
    static std::atomic<int32_t> type_off, pinned_off, index_off;
    for (uint16_t i = 0; array && i < header->num_locals; i++) {
        VornObject **local = vorn_object_new_handle(klass, error);
        // If the object could not be created, `type` is null as well, so one test covers both
        // failures.
        VornObject *type = local ? vorn_type_get_object_checked(header->locals[i], error) : nullptr;
        if (!type)
            return nullptr;
        char *base = reinterpret_cast<char *>(*local);
        vorn_reflection_set_ref(local, vorn_reflection_field_offset(type_off, klass, "type"), type);
        base[vorn_reflection_field_offset(pinned_off, klass, "is_pinned")] = header->locals[i]->pinned;
        // The managed field is written as exactly two bytes, so the index is first narrowed to a
        // 16-bit local.
        uint16_t position = i;
        memcpy(base + vorn_reflection_field_offset(index_off, klass, "position"), &position, sizeof position);
        vorn_reflection_array_set(array, i, *local);
    }
    return array;
}

// One RuntimeExceptionHandlingClause: catch type, then filter offset, flags, try offset and
// length, handler offset and length.
struct ClauseLayout {
    // This struct is laid over the managed object by a cast, so the order and size of its members
    // must match the managed class. Changing either side alone would make the writes in
    // `clauses_array` land in the wrong fields.
    VornObject object;
    VornObject *catch_type;
    int32_t filter_offset, flags, try_offset, try_length, handler_offset, handler_length;
};

// Turns each exception clause of the header into a managed object. As with the locals, no clauses
// gives an empty array and null means failure.
VornObject **clauses_array(VornMethodHeader *header, VornError *error)
{
    VornClass *klass = vorn_reflection_corlib_class(clause_class, kReflection, "RuntimeExceptionHandlingClause");
    VornArray *arr = vorn_array_new_checked(klass, header->num_clauses, error);
    VornObject **array = arr ? vorn_handle_new(&arr->object, nullptr) : nullptr;
    for (uint16_t i = 0; array && i < header->num_clauses; i++) {
        const VornExceptionClause &c = header->clauses[i];
        VornObject **clause = vorn_object_new_handle(klass, error);
        if (!clause)
            return nullptr;
        auto *fields = reinterpret_cast<ClauseLayout *>(*clause);
        fields->flags = static_cast<int32_t>(c.flags);
        fields->try_offset = static_cast<int32_t>(c.try_offset);
        fields->try_length = static_cast<int32_t>(c.try_len);
        fields->handler_offset = static_cast<int32_t>(c.handler_offset);
        fields->handler_length = static_cast<int32_t>(c.handler_len);
        // The flags decide which member of `data` may be read: 1 is a filter with an offset, 0 is
        // a typed catch with a class. Finally (2) and fault (4) clauses read neither, and their
        // filter offset and catch type stay at zero and null.
        if (c.flags == 1) {
            fields->filter_offset = static_cast<int32_t>(c.data.filter_offset);
        } else if (c.flags == 0 && c.data.catch_class) {
            VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(c.data.catch_class), error);
            if (!type)
                return nullptr;
            // The reference is stored through `vorn_reflection_set_ref`, unlike the integers
            // above, because it points to another managed object.
            vorn_reflection_set_ref(clause, offsetof(ClauseLayout, catch_type), type);
        }
        vorn_reflection_array_set(array, i, *clause);
    }
    return array;
}

// Construction callback behind `vorn_method_body_get_object_handle`; here the cached item is the
// method itself. It has three outcomes: a body object, a handle holding null for a method without
// IL, or a null handle with `error` set.
VornObject **method_body_object_construct(VornClass *, void *item, void *, VornError *error)
{
    auto *method = static_cast<VornMethod *>(item);
    if (method->dynamic) {
        vorn_error_set_generic_error(error, "System", "InvalidOperationException", "%s", "");
        return nullptr;
    }
    // A valid handle holding null means "no body", which callers can tell apart from the null
    // handle of a failure.
    if (has_no_body(method))
        return vorn_handle_new(nullptr, nullptr);
    VornMethodHeader *header = vorn_method_get_header_checked(method, error);
    if (!header)
        return nullptr;
    uint32_t sig_token = local_signature_token(method);
    static std::atomic<VornMethod *> ctor;
    VornClass *klass = vorn_reflection_corlib_class(method_body_class, kReflection, "RuntimeMethodBody");
    VornMethod *m = vorn_reflection_corlib_method(ctor, klass, ".ctor", 6, "tmp");
    VornArray *il_arr = vorn_array_new_checked(vorn_defaults.byte_class, header->code_size, error);
    VornObject **il = il_arr ? vorn_handle_new(&il_arr->object, nullptr) : nullptr;
    // The IL bytes are copied, so the managed array does not depend on the header, which is freed
    // below.
    if (il)
        memcpy(reinterpret_cast<VornArray *>(*il)->vector, header->code, header->code_size);
    // Each step runs only if the one before it succeeded. A failure therefore falls through to the
    // single place where the header is freed, and an early return here would leak it.
    VornObject **locals = il ? locals_array(header, error) : nullptr;
    VornObject **clauses = locals ? clauses_array(header, error) : nullptr;
    VornObject **body = clauses ? vorn_object_new_handle(klass, error) : nullptr;
    // These values are copied out first, because the header is gone by the time the constructor
    // runs.
    bool init_locals = header->init_locals;
    int32_t token = static_cast<int32_t>(sig_token), max_stack = header->max_stack;
    vorn_metadata_free_mh(header);
    if (!body)
        return nullptr;
    // The order must match the six-argument constructor: clauses, locals, IL, then the three plain
    // values by address.
    void *args[] = {*clauses, *locals, *il, &init_locals, &token, &max_stack};
    vorn_runtime_invoke_checked(m, *body, args, error);
    g_assertf(is_ok(error), "%s", "is_ok (error)");
    return body;
}

// ---- marshal-as attributes ----

struct MarshalAsOffsets {
    // Cached offsets of the attribute's managed fields. One static instance serves all calls, and
    // each slot belongs to one field name.
    std::atomic<int32_t> utype, size_const, sub_type, size_param, type_ref, type_name, cookie;
};

void set_int32(VornObject **obj, int32_t offset, int32_t value)
{
    memcpy(reinterpret_cast<char *>(*obj) + offset, &value, sizeof value);
}

// Fills the type, name and cookie fields for a custom marshaler. The type name is resolved against
// the image of `scope`, the class that owns the marshalled member.
bool set_custom_marshaler(VornObject **attr, VornClass *klass, MarshalAsOffsets &o, VornClass *scope,
                          VornMarshalSpec *spec, VornError *error)
{
    const char *name = spec->data.custom_data.custom_type_name;
    if (name) {
        // The name parser takes a writable string, so it works on a copy; the original is still
        // needed unchanged for `MarshalType`.
        char *copy = vorneg_strdup(name);
        VornType *type = vorn_reflection_type_from_name_checked(copy, nullptr, scope->image, error);
        vorneg_g_free(copy);
        if (!is_ok(error))
            return false;
        // A name that resolves to nothing without raising an error is accepted: `MarshalTypeRef`
        // stays null and the name alone is recorded.
        if (type) {
            VornObject *type_object = vorn_type_get_object_checked(type, error);
            if (!type_object)
                return false;
            vorn_reflection_set_ref(attr, vorn_reflection_field_offset(o.type_ref, klass, "MarshalTypeRef"), type_object);
        }
        if (!vorn_reflection_set_string(attr, vorn_reflection_field_offset(o.type_name, klass, "MarshalType"), name, error))
            return false;
    }
    // The cookie is stored even when there is no type name.
    const char *cookie = spec->data.custom_data.custom_cookie;
    return vorn_reflection_set_string(attr, vorn_reflection_field_offset(o.cookie, klass, "MarshalCookie"), cookie, error);
}

} // namespace

// A failed field read is left in the caller's `error`, whereas `get_reflection_missing_object` has
// no error parameter and asserts instead.
VornObject *get_dbnull_object(VornError *error)
{
    return static_value("System", "DBNull", "dbnull_value_field", error);
}

VornObject *get_reflection_missing_object(void)
{
    VornError error;
    // One record collects errors from both the class initialisation and the field read, and it is
    // checked once at the end. A missing class is caught by the assertion in `static_value`.
    error_init(&error);
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, kReflection, "Missing");
    if (klass)
        vorn_class_init_checked(klass, &error);
    VornObject *value = static_value(kReflection, "Missing", "missing_value_field", &error);
    g_assertf(is_ok(&error), "%s", "is_ok (error)");
    return value;
}

// Works out the type a constant should be decoded as, from its stored code and the declared type
// of the member. For a code that cannot be a constant it returns false and leaves `out` untouched.
bool vorn_reflection_constant_blob_type(uint32_t def_type, VornType *member_type, VornType *out)
{
    // The codes from boolean to R8 are contiguous, so a range test covers all the integer and
    // floating-point types; native integers lie outside it and are tested separately.
    bool primitive = def_type >= VORN_TYPE_BOOLEAN && def_type <= VORN_TYPE_R8;
    bool native_int = def_type == VORN_TYPE_I || def_type == VORN_TYPE_U;
    if (!primitive && !native_int && def_type != VORN_TYPE_STRING && def_type != VORN_TYPE_CLASS)
        return false;
    *out = VornType{};
    out->type = static_cast<uint8_t>(def_type);
    // The class code stands for a null reference, so the declared type does not matter and plain
    // object is enough.
    if (def_type == VORN_TYPE_CLASS) {
        out->data.klass = vorn_defaults.object_class;
        return true;
    }
    VornClass *klass = vorn_class_from_vorn_type(member_type);
    // An enum's constant is stored with the code of its underlying integer. Switching to the enum
    // type here makes the boxed result an enum value and not a bare integer.
    if (m_class_is_valuetype(klass) && m_class_is_enumtype(klass)) {
        out->type = VORN_TYPE_VALUETYPE;
        out->data.klass = klass;
        return true;
    }
    // For the rest the stored code wins over the declared type: an I4 constant on a parameter of
    // type object becomes a boxed Int32.
    out->data.klass = vorn_class_from_vorn_type(out);
    return true;
}

// Decodes a constant into an object. Reference types are read straight into `value` with the
// caller's `error`; value types are read into a raw buffer and then boxed.
VornObject *vorn_get_object_from_blob(VornType *type, const char *blob, VornError *error)
{
    if (!blob)
        return nullptr;
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!m_class_is_valuetype(klass)) {
        VornObject *value = nullptr;
        return vorn_get_constant_value_from_blob(type->type, blob, &value, nullptr, error) ? value : nullptr;
    }
    // An enum is decoded with the code of its underlying type, since its own code says only that
    // it is a value type.
    VornClass *decode = m_class_is_enumtype(klass) ? m_class_get_element_class(klass) : klass;
    // Sixteen zeroed bytes, more than the eight the widest primitive constant needs.
    uint64_t raw[2] = {0, 0};
    // Decoding a value type reports into a local record that is discarded, so a bad blob gives
    // null with no error set. `default_value` then turns that null into the absent value.
    VornError decode_error;
    error_init(&decode_error);
    uint32_t code = m_class_is_enumtype(klass) ? m_class_get_byval_arg(decode)->type : type->type;
    if (!vorn_get_constant_value_from_blob(code, blob, raw, nullptr, &decode_error)) {
        vorn_error_cleanup(&decode_error);
        return nullptr;
    }
    // Boxed as `klass`, not `decode`, so an enum keeps its own type. Only a failure to box reaches
    // the caller's `error`.
    return vorn_value_box_checked(klass, raw, error);
}

VornObject **vorn_param_get_objects_internal(VornMethod *method, VornClass *refclass, VornError *error)
{
    // The signature is loaded with error checking here, before the construction callback asks for
    // it through a call that cannot report an error.
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return nullptr;
    // With no parameters there is nothing to construct, so a new empty array is returned without
    // using the cache.
    if (!sig->param_count) {
        VornArray *arr = vorn_array_new_checked(param_class(), 0, error);
        return arr ? vorn_handle_new(&arr->object, nullptr) : nullptr;
    }
    // The key is the address of the method's `signature` field, not the method itself, which is
    // the key for the body object. The two kinds of cached object therefore stay apart, and the
    // method has to be passed separately as user data.
    return check_or_construct_handle(vorn_reflection_method_mem_manager(method), true, refclass, &method->signature,
                                     method, error, param_objects_construct);
}

VornObject **vorn_method_body_get_object_handle(VornMethod *method, VornError *error)
{
    // The method is both the key and the input of the callback. No reflected class is passed,
    // because a body is the same whichever class the method was reached through.
    return check_or_construct_handle(vorn_reflection_method_mem_manager(method), true, nullptr, method, nullptr, error,
                                     method_body_object_construct);
}

// Builds a `MarshalAsAttribute` by writing its fields directly. `utype` is set for every spec, and
// the switch adds the fields that certain native types carry. Returns null with `error` set if the
// object or a custom marshaler's fields cannot be made.
VornObject **vorn_reflection_marshal_as_attribute_from_marshal_spec(VornClass *klass, VornMarshalSpec *spec,
                                                                     VornError *error)
{
    static std::atomic<VornClass *> attr_class;
    static MarshalAsOffsets o;
    VornClass *attr_klass =
        vorn_reflection_corlib_class(attr_class, "System.Runtime.InteropServices", "MarshalAsAttribute");
    VornObject **attr = vorn_object_new_handle(attr_klass, error);
    if (!attr)
        return nullptr;
    set_int32(attr, vorn_reflection_field_offset(o.utype, attr_klass, "utype"), spec->native);
    int32_t count = spec->data.array_data.num_elem;
    switch (spec->native) {
    case 0x17: case 0x1E:
        // A count of -1 means none was given, so `SizeConst` keeps its initial zero.
        if (count != -1)
            set_int32(attr, vorn_reflection_field_offset(o.size_const, attr_klass, "SizeConst"), count);
        break;
    case 0x2A:
        set_int32(attr, vorn_reflection_field_offset(o.sub_type, attr_klass, "ArraySubType"),
                  spec->data.array_data.elem_type);
        if (count != -1)
            set_int32(attr, vorn_reflection_field_offset(o.size_const, attr_klass, "SizeConst"), count);
        // Here too -1 means not given. The managed field is 16 bits wide, so only two bytes are
        // copied; `set_int32` would overwrite whatever follows it.
        if (spec->data.array_data.param_num != -1) {
            int16_t index = spec->data.array_data.param_num;
            memcpy(reinterpret_cast<char *>(*attr) + vorn_reflection_field_offset(o.size_param, attr_klass, "SizeParamIndex"),
                   &index, sizeof index);
        }
        break;
    case 0x2C:
        if (!set_custom_marshaler(attr, attr_klass, o, klass, spec, error))
            return nullptr;
        break;
    // Other native types need nothing beyond `utype`.
    default:
        break;
    }
    return attr;
}
