// Module queries and token resolution (see icall-module-info.h).
#include "icall/reflection/icall-module-info.h"

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "vm/exceptions/error-exception.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// A token carries its table number in the top byte and a 1-based row in the low 24 bits, so OR-ing
// a row into this value gives a complete token: row 5 becomes 0x02000005.
constexpr uint32_t kTypeDefToken = static_cast<uint32_t>(VORN_TABLE_TYPEDEF) << 24;
// The first byte of a member reference's signature blob when the reference names a field.
// vorn_memberref_is_method treats other first bytes as a method signature.
constexpr uint32_t kFieldSignature = 0x06;
// This is no metadata table. It is the top byte of a string token, whose low 24 bits are an offset
// into the user string heap rather than a row.
constexpr uint32_t kUserStringTable = 0x70;
constexpr size_t kGuidSize = 16;

// ---- type lists ----

bool is_public(uint32_t flags) { return (flags & TYPE_ATTRIBUTE_VISIBILITY_MASK) == TYPE_ATTRIBUTE_PUBLIC; }
// The nested visibilities are separate values of the same masked field, so a nested public type
// fails is_public and needs this second test.
bool is_nested_public(uint32_t flags)
{
    return (flags & TYPE_ATTRIBUTE_VISIBILITY_MASK) == TYPE_ATTRIBUTE_NESTED_PUBLIC;
}

// Whether the type definition (1-based row) is visible outside the assembly: public, or nested
// public inside types that are all public or nested public up to a public top-level type. The
// climb is bounded by the row count, so a nesting cycle in a bad image ends it.
bool is_exported_row(VornImage *image, uint32_t row)
{
    // For example, with row 7 nested public inside row 3, the first pass moves from 7 to 3 and the
    // second decides: true if row 3 is public, false if it is internal.
    const VornTableInfo *t = &image->tables[VORN_TABLE_TYPEDEF];
    uint32_t rows = table_info_get_rows(t);
    // A chain without a cycle visits a row at most once, so rows + 1 passes cannot cut a valid
    // climb short. The range test on row also ends the climb when the enclosing row is 0 or past
    // the table.
    for (uint32_t steps = 0; steps <= rows && row >= 1 && row <= rows; steps++) {
        // The decoder counts rows from 0 while tokens and this function count from 1, hence the
        // subtraction. It relies on the loop condition having ruled out row 0, which would wrap
        // around.
        uint32_t flags = vorn_metadata_decode_row_col(t, static_cast<int>(row - 1), VORN_TYPEDEF_FLAGS);
        if (is_public(flags))
            return true;
        if (!is_nested_public(flags))
            return false;
        // The enclosing type comes back as a token, so the table byte has to be stripped before
        // the value can serve as a row again.
        row = vorn_metadata_token_index(vorn_metadata_nested_in_typedef(image, row));
    }
    // Reached when the climb leaves the table or uses up its steps without meeting a public
    // top-level type; such a type counts as not exported.
    return false;
}

// Fills position of types with the type object of the type definition at row, or, when its class
// fails to load, leaves it null and puts the load exception at the same position of exceptions.
// False with the error set when the type object cannot be made.
bool image_get_type(VornImage *image, uint32_t row, uint32_t position, VornObject **types,
                    VornObject **exceptions, VornError *error)
{
    // A load failure goes into a local record and not into the caller's error, so one broken type
    // does not fail the whole listing.
    VornError load_error;
    error_init(&load_error);
    VornClass *klass = vorn_class_get_checked(image, kTypeDefToken | row, &load_error);
    if (!klass) {
        VornObject *exc = vorn_error_convert_to_exception(&load_error);
        vorn_reflection_array_set(exceptions, position, exc);
        // True here means "carry on with the next row", not "the type was loaded". The caller
        // learns of the failure from the exceptions array.
        return true;
    }
    VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(klass), error);
    if (!type)
        return false;
    vorn_reflection_array_set(types, position, type);
    return true;
}

// Makes an array with elements of class eclass and returns it as a handle, since callers go on to
// allocate other objects while they hold it. Null means the allocation failed and error describes
// why.
VornObject **new_array(VornClass *eclass, uint32_t length, VornError *error)
{
    VornArray *arr = vorn_array_new_checked(eclass, length, error);
    return arr ? vorn_handle_new(&arr->object, nullptr) : nullptr;
}

// The first non-null element of an object array, or null.
VornObject *first_element(VornObject **array)
{
    // The bare array pointer is used only across reads, with nothing allocated in the loop. A null
    // result covers both an empty array and one in which every slot is null.
    auto *arr = reinterpret_cast<VornArray *>(*array);
    uintptr_t length = vorn_array_length_internal(arr);
    for (uintptr_t i = 0; i < length; i++)
        if (VornObject *element = *reinterpret_cast<VornObject **>(vorn_array_addr_with_size(arr, sizeof(void *), i)))
            return element;
    return nullptr;
}

// ---- token resolution ----

// Whether a token's row is 0 or lies past its table (past the updated bounds for an image with
// metadata updates).
bool row_out_of_range(VornImage *image, uint32_t token)
{
    // Row 0 is tested before the table is consulted. Callers subtract 1 from the row before
    // decoding, so letting 0 through would give them an index of -1.
    uint32_t row = vorn_metadata_token_index(token);
    return row == 0 || vorn_metadata_table_bounds_check_slow(image, static_cast<int>(vorn_metadata_token_table(token)),
                                                             static_cast<int>(row));
}

// The instantiation whose arguments are the types an array of native type handles holds; null
// for a missing or empty array, or one holding a null handle.
VornGenericInst *generic_inst_from_array_handle(VornObject **array)
{
    // Two forms of "no array" are accepted: no handle at all, and a handle whose slot holds null.
    if (!array || !*array)
        return nullptr;
    auto *arr = reinterpret_cast<VornArray *>(*array);
    uintptr_t count = vorn_array_length_internal(arr);
    // The upper limit protects the narrowing to int in the final call, which would otherwise turn
    // a huge count into a wrong or negative one.
    if (count == 0 || count > INT32_MAX)
        return nullptr;
    std::vector<VornType *> types(count);
    for (uintptr_t i = 0; i < count; i++) {
        // The elements are native pointers and not object references, so they are read directly as
        // VornType pointers. One null element voids the whole list, because an instantiation
        // cannot have a gap among its arguments.
        types[i] = *reinterpret_cast<VornType **>(vorn_array_addr_with_size(arr, sizeof(void *), i));
        if (!types[i])
            return nullptr;
    }
    return vorn_metadata_get_generic_inst(static_cast<int>(count), types.data());
}

// The generic context the two handle arrays describe; whether it has any instantiation.
bool context_from_handles(VornObject **type_args, VornObject **method_args, VornGenericContext *context)
{
    // Both fields are written whatever the result, so the context can be passed on even when this
    // returns false; the dynamic image paths do so without looking at the result.
    context->class_inst = generic_inst_from_array_handle(type_args);
    context->method_inst = generic_inst_from_array_handle(method_args);
    return context->class_inst || context->method_inst;
}

// Starts a resolution: the error kind is "other" until the table and row are found valid; the
// table must be one of tables (0-terminated) and the row in range.
bool token_in_tables(VornImage *image, uint32_t token, const uint32_t *tables, int32_t *resolve_error)
{
    *resolve_error = ResolveTokenError_Other;
    // On success the error kind stays at "other", so a failure later in the resolver is reported
    // that way unless the resolver sets a more exact kind.
    uint32_t table = vorn_metadata_token_table(token);
    bool listed = false;
    // The 0 that ends the list is also the number of the module table, so that table can never be
    // listed: token 0x00000001 ends as a bad table.
    for (const uint32_t *t = tables; *t; t++)
        listed |= table == *t;
    if (!listed) {
        *resolve_error = ResolveTokenError_BadTable;
        return false;
    }
    // A dynamic image's rows live with reflection emit, which checks them itself.
    if (!vorn_image_is_dynamic(image) && row_out_of_range(image, token)) {
        *resolve_error = ResolveTokenError_OutOfRange;
        return false;
    }
    // From here on a non-dynamic token has a row of at least 1 that lies inside its table, which
    // the later row - 1 decoding depends on.
    return true;
}

// A token of a dynamic image resolved through reflection emit; its errors are discarded.
void *dynamic_lookup(VornImage *image, uint32_t token, VornGenericContext *context, VornClass **handle_class)
{
    // Because the error is dropped, a null result is the only sign of failure. Callers return null
    // with their own error untouched, and the resolve error kind is what tells managed code about
    // it.
    VornError ignored;
    error_init(&ignored);
    // The result is untyped: callers cast it according to the table of the token, or ask for
    // handle_class when the table alone does not settle what was found.
    void *result = vorn_lookup_dynamic_token_class(image, token, false, handle_class, context, &ignored);
    vorn_error_cleanup(&ignored);
    return result;
}

constexpr uint32_t kTypeTables[] = {VORN_TABLE_TYPEREF, VORN_TABLE_TYPEDEF, VORN_TABLE_TYPESPEC, 0};
// Member references appear both here and in kFieldTables, since that table holds references to
// methods and to fields. The two resolvers therefore also look at the signature after the table
// check.
constexpr uint32_t kMethodTables[] = {VORN_TABLE_METHOD, VORN_TABLE_MEMBERREF, VORN_TABLE_METHODSPEC, 0};
constexpr uint32_t kFieldTables[] = {VORN_TABLE_FIELD, VORN_TABLE_MEMBERREF, 0};

VornObject **member_object_of_type(VornType *type, VornError *error)
{
    return vorn_type_get_object_handle(type, error);
}

} // namespace

// Returns the array of type objects and stores a second array of the same length through
// exceptions. Both use the same positions, so a type that failed to load has its exception at the
// index of its null entry. Success here does not mean that every type loaded; callers have to look
// through the exceptions.
VornObject **vorn_module_get_types(VornImage *image, VornObject **exceptions, bool exported_only, VornError *error)
{
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    std::vector<uint32_t> listed;
    // Row 1 is the module's global type, which is not part of the listing and is served by
    // GetGlobalType, so the scan starts at row 2.
    for (uint32_t row = 2; row <= rows; row++)
        if (!exported_only || is_exported_row(image, row))
            listed.push_back(row);
    // The rows are collected before anything is allocated so that both arrays get their exact
    // length. Positions then differ from rows: if only rows 2 and 5 are exported, count is 2 and
    // row 5 goes to position 1.
    uint32_t count = static_cast<uint32_t>(listed.size());
    VornObject **types = new_array(vorn_defaults.runtimetype_class, count, error);
    if (!types)
        return nullptr;
    VornObject **excs = new_array(vorn_defaults.exception_class, count, error);
    if (!excs)
        return nullptr;
    *exceptions = *excs;
    // The exceptions array must already be in the caller's slot at this point, because
    // image_get_type stores into it through that handle.
    for (uint32_t i = 0; i < count; i++)
        if (!image_get_type(image, listed[i], i, types, exceptions, error))
            return nullptr;
    return types;
}

// Lists every type except the global one, and is all or nothing: a single type that fails to load
// makes the whole call fail. A null image gives an empty array instead of an error.
VornObject **ves_icall_System_Reflection_RuntimeModule_InternalGetTypes(VornImage *image, VornError *error)
{
    if (!image)
        return new_array(vorn_defaults.runtimetype_class, 0, error);
    // An empty slot for vorn_module_get_types to fill. It has to be a real handle, since the
    // function writes the array through it.
    VornObject **exceptions = vorn_handle_new(nullptr, nullptr);
    VornObject **types = vorn_module_get_types(image, exceptions, false, error);
    if (!types)
        return nullptr;
    // Only the first load exception in row order is raised; the others and the types that did load
    // are dropped.
    if (VornObject *first = first_element(exceptions)) {
        vorn_error_set_exception_instance(error, first);
        return nullptr;
    }
    return types;
}

void ves_icall_System_Reflection_RuntimeModule_GetGuidInternal(VornImage *image, VornObject **guid, VornError *)
{
    // The caller supplies the byte array and the result is written in place. A length other than
    // 16 is a broken contract with the core library and stops at the assertion instead of raising
    // a managed exception.
    auto *arr = reinterpret_cast<VornArray *>(*guid);
    g_assertf(vorn_array_length_internal(arr) == kGuidSize, "%s", "vorn_array_handle_length (guid_h) == 16");
    char *dest = vorn_array_addr_with_size(arr, 1, 0);
    // This case must return before the assertions below, which demand a GUID heap of at least 16
    // bytes. The caller gets 16 zero bytes.
    if (image->metadata_only) {
        memset(dest, 0, kGuidSize);
        return;
    }
    g_assertf(image->heap_guid.data, "%s", "image->heap_guid.data");
    g_assertf(image->heap_guid.size >= kGuidSize, "%s", "image->heap_guid.size >= 16");
    memcpy(dest, image->heap_guid.data, kGuidSize);
}

int32_t ves_icall_System_Reflection_RuntimeModule_GetMDStreamVersion(VornImage *image, VornError *)
{
    // The major version goes in the upper 16 bits and the minor in the lower 16, so version 2.0 is
    // returned as 0x00020000.
    return (static_cast<int32_t>(image->md_version_major) << 16) | image->md_version_minor;
}

// A null result has two meanings, told apart by error: a dynamic module without type rows leaves
// it unset, while a class that fails to load sets it.
VornObject **ves_icall_System_Reflection_RuntimeModule_GetGlobalType(VornImage *image, VornError *error)
{
    g_assertf(image, "%s", "image");
    // A module being emitted has no global type until reflection emit gives it rows.
    if (vorn_image_is_dynamic(image) && table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]) == 0)
        return nullptr;
    // The global type is by definition the first row of the type definition table, so its token
    // can be built without a search.
    VornClass *klass = vorn_class_get_checked(image, kTypeDefToken | 1, error);
    return klass ? vorn_type_get_object_handle(m_class_get_byval_arg(klass), error) : nullptr;
}

// Both outputs are written on either path. For an image with headers, only the low two bits of the
// CLI header flags are reported: flags of 0x9 give a kind of 1.
void ves_icall_System_Reflection_RuntimeModule_GetPEKind(VornImage *image, int32_t *pe_kind, int32_t *machine,
                                                        VornError *)
{
    // A dynamic image keeps no PE headers; it reports the kind of the code it will run as
    // (IL only) on this machine.
    if (vorn_image_is_dynamic(image) || !image->image_info) {
        *pe_kind = 1;
        *machine = 0x8664;
        // Returning here keeps the header reads below away from a null image_info, which the
        // condition also catches for images that are not dynamic.
        return;
    }
    *pe_kind = static_cast<int32_t>(image->image_info->cli_cli_header.ch_flags & 3);
    *machine = image->image_info->cli_header.coff.coff_machine;
}

// Tells method references from field references. False does not prove that the token is a field:
// an invalid row, another table or an unreadable signature gives false too, so callers still need
// their own table and row checks.
bool vorn_memberref_is_method(VornImage *image, uint32_t token)
{
    if (vorn_image_is_dynamic(image)) {
        VornClass *handle_class = nullptr;
        // The question is only what kind of member this is, so an empty context is enough and no
        // type arguments are needed.
        VornGenericContext none{};
        void *result = dynamic_lookup(image, token, &none, &handle_class);
        // Reflection emit reports the kind through the class of handle it would produce, which
        // takes the place of reading a signature blob.
        return result && handle_class == vorn_defaults.methodhandle_class;
    }
    // The checks are repeated here because ResolveMemberToken calls this before any resolver has
    // validated the row.
    if (vorn_metadata_token_table(token) != VORN_TABLE_MEMBERREF || row_out_of_range(image, token))
        return false;
    uint32_t blob = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MEMBERREF],
                                                 static_cast<int>(vorn_metadata_token_index(token) - 1),
                                                 VORN_MEMBERREF_SIGNATURE);
    const char *sig;
    uint32_t length;
    // A blob of length 0 has no first byte to examine, so it has to be rejected before sig[0] is
    // read.
    if (!vorn_metadata_blob_get(image, blob, &sig, &length) || length == 0)
        return false;
    // For example, a blob starting with 0x06 gives false, while one starting with 0x20, an
    // instance method's calling convention, gives true.
    return static_cast<uint8_t>(sig[0]) != kFieldSignature;
}

// Failures are reported in two ways: resolve_error for a token that is wrong in itself, and error
// for a valid token whose class cannot be loaded. A null return may come with either.
VornType *module_resolve_type_token(VornImage *image, uint32_t token, VornObject **type_args,
                                    VornObject **method_args, int32_t *resolve_error, VornError *error)
{
    if (!token_in_tables(image, token, kTypeTables, resolve_error))
        return nullptr;
    VornGenericContext context{};
    bool has_context = context_from_handles(type_args, method_args, &context);
    if (vorn_image_is_dynamic(image)) {
        // Only a type specification can mention generic parameters that need arguments;
        // definitions and plain references are looked up without a context.
        bool is_spec = vorn_metadata_token_table(token) == VORN_TABLE_TYPESPEC;
        auto *klass = static_cast<VornClass *>(dynamic_lookup(image, token, is_spec ? &context : nullptr, nullptr));
        return klass ? m_class_get_byval_arg(klass) : nullptr;
    }
    VornClass *klass = vorn_class_get_checked(image, token, error);
    // The class is loaded in its open form first and inflated as a second step, only when
    // arguments were given. The null test keeps a failed load, with its error already set, from
    // reaching the inflation.
    if (klass && has_context)
        klass = vorn_class_inflate_generic_class_checked(klass, &context, error);
    return klass ? m_class_get_byval_arg(klass) : nullptr;
}

VornMethod *module_resolve_method_token(VornImage *image, uint32_t token, VornObject **type_args,
                                        VornObject **method_args, int32_t *resolve_error, VornError *error)
{
    if (!token_in_tables(image, token, kMethodTables, resolve_error))
        return nullptr;
    // Being in an accepted table is not enough for a member reference. One that names a field is
    // reported as a bad table, the same answer as for a token of an unrelated table.
    if (vorn_metadata_token_table(token) == VORN_TABLE_MEMBERREF && !vorn_memberref_is_method(image, token)) {
        *resolve_error = ResolveTokenError_BadTable;
        return nullptr;
    }
    VornGenericContext context{};
    bool has_context = context_from_handles(type_args, method_args, &context);
    if (vorn_image_is_dynamic(image)) {
        // A method definition stands for itself and gets no context, while member references and
        // method specifications may depend on the caller's type arguments.
        bool is_def = vorn_metadata_token_table(token) == VORN_TABLE_METHOD;
        return static_cast<VornMethod *>(dynamic_lookup(image, token, is_def ? nullptr : &context, nullptr));
    }
    // Unlike types, methods take the context during the lookup, so no separate inflation follows.
    // Null is passed when there are no arguments, so the method is resolved as the token describes
    // it.
    return vorn_get_method_checked(image, token, nullptr, has_context ? &context : nullptr, error);
}

VornClassField *module_resolve_field_token(VornImage *image, uint32_t token, VornObject **type_args,
                                           VornObject **method_args, int32_t *resolve_error, VornError *error)
{
    if (!token_in_tables(image, token, kFieldTables, resolve_error))
        return nullptr;
    // The mirror of the test in module_resolve_method_token. The row was already range checked for
    // a non-dynamic image, so a true answer here means a method signature was read.
    if (vorn_metadata_token_table(token) == VORN_TABLE_MEMBERREF && vorn_memberref_is_method(image, token)) {
        *resolve_error = ResolveTokenError_BadTable;
        return nullptr;
    }
    VornGenericContext context{};
    bool has_context = context_from_handles(type_args, method_args, &context);
    if (vorn_image_is_dynamic(image)) {
        // The reverse of the method case: a field definition needs no context, and only a member
        // reference can involve an instantiated parent type.
        bool is_ref = vorn_metadata_token_table(token) == VORN_TABLE_MEMBERREF;
        return static_cast<VornClassField *>(dynamic_lookup(image, token, is_ref ? &context : nullptr, nullptr));
    }
    VornClass *klass = nullptr;
    return vorn_field_from_token_checked(image, token, &klass, has_context ? &context : nullptr, error);
}

VornObject **ves_icall_System_Reflection_RuntimeModule_ResolveMemberToken(VornImage *image, uint32_t token,
                                                                          VornObject **type_args,
                                                                          VornObject **method_args,
                                                                          int32_t *resolve_error, VornError *error)
{
    *resolve_error = ResolveTokenError_Other;
    // Accepts top bytes from 0x01 to 0x2B, the last being method specifications. String tokens
    // (0x70...) and tokens of table 0 stop here as a bad table.
    if (token < 0x01000000u || token >= 0x2C000000u) {
        *resolve_error = ResolveTokenError_BadTable;
        return nullptr;
    }
    switch (vorn_metadata_token_table(token)) {
    case VORN_TABLE_TYPEREF: case VORN_TABLE_TYPEDEF: case VORN_TABLE_TYPESPEC: {
        VornType *type = module_resolve_type_token(image, token, type_args, method_args, resolve_error, error);
        return type ? member_object_of_type(type, error) : nullptr;
    }
    case VORN_TABLE_METHOD: case VORN_TABLE_METHODSPEC: {
        VornMethod *m = module_resolve_method_token(image, token, type_args, method_args, resolve_error, error);
        // The method's own class is passed as the reflected class, since a token carries no other
        // type through which the member was reached.
        return m ? vorn_method_get_object_handle(m, m->klass, error) : nullptr;
    }
    case VORN_TABLE_FIELD: {
        VornClassField *f = module_resolve_field_token(image, token, type_args, method_args, resolve_error, error);
        return f ? vorn_field_get_object_handle(vorn_field_get_parent(f), f, error) : nullptr;
    }
    case VORN_TABLE_MEMBERREF:
        // Both resolvers repeat this test, so the branch has to agree with it. A member reference
        // with a row out of range gives false, goes to the field resolver and gets its
        // out-of-range error there.
        if (vorn_memberref_is_method(image, token)) {
            VornMethod *m = module_resolve_method_token(image, token, type_args, method_args, resolve_error, error);
            return m ? vorn_method_get_object_handle(m, m->klass, error) : nullptr;
        } else {
            VornClassField *f =
                module_resolve_field_token(image, token, type_args, method_args, resolve_error, error);
            return f ? vorn_field_get_object_handle(vorn_field_get_parent(f), f, error) : nullptr;
        }
    // Catches tables inside the accepted range that hold no reflectable member of these kinds,
    // such as the parameter table.
    default:
        *resolve_error = ResolveTokenError_BadTable;
        return nullptr;
    }
}

VornObject **ves_icall_System_Reflection_RuntimeModule_ResolveSignature(VornImage *image, uint32_t token,
                                                                        int32_t *resolve_error, VornError *error)
{
    *resolve_error = ResolveTokenError_OutOfRange;
    // The error kind set above is not changed again, so a wrong table, a dynamic image, a bad row
    // and an unreadable blob all report out of range. Callers must go by the null result, as the
    // kind is also set on success.
    if (vorn_metadata_token_table(token) != VORN_TABLE_STANDALONESIG || vorn_image_is_dynamic(image) ||
        row_out_of_range(image, token))
        return nullptr;
    uint32_t blob = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_STANDALONESIG],
                                                 static_cast<int>(vorn_metadata_token_index(token) - 1),
                                                 VORN_STANDALONESIG_SIGNATURE);
    const char *sig;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, blob, &sig, &length))
        return nullptr;
    // The blob reader has already split off the length prefix, so the array holds just the
    // signature bytes. The destination address is taken after this allocation, from the new array.
    VornObject **bytes = new_array(vorn_defaults.byte_class, length, error);
    if (bytes)
        memcpy(vorn_array_addr_with_size(reinterpret_cast<VornArray *>(*bytes), 1, 0), sig, length);
    return bytes;
}

VornObject **ves_icall_System_Reflection_RuntimeModule_ResolveStringToken(VornImage *image, uint32_t token,
                                                                          int32_t *resolve_error, VornError *error)
{
    *resolve_error = ResolveTokenError_Other;
    if (vorn_metadata_token_table(token) != kUserStringTable) {
        *resolve_error = ResolveTokenError_BadTable;
        return nullptr;
    }
    // Handled before the heap check, because the string is found through reflection emit and not
    // at an offset in heap_us. A failed lookup returns null with the "other" kind and no error
    // set.
    if (vorn_image_is_dynamic(image)) {
        VornError ignored;
        error_init(&ignored);
        auto *str = static_cast<VornObject *>(vorn_lookup_dynamic_token(image, token, nullptr, &ignored));
        vorn_error_cleanup(&ignored);
        return str ? vorn_handle_new(str, nullptr) : nullptr;
    }
    uint32_t index = vorn_metadata_token_index(token);
    // Offset 0 and offsets at or past the heap's end are refused. With a heap of 0x40 bytes,
    // 0x7000003F passes and 0x70000040 is out of range.
    if (index == 0 || index >= image->heap_us.size) {
        *resolve_error = ResolveTokenError_OutOfRange;
        return nullptr;
    }
    VornString *str = vorn_ldstr_checked(image, index, error);
    return str ? vorn_handle_new(&str->object, nullptr) : nullptr;
}

// ---- wrappers ----

VornObject *ves_icall_System_Reflection_RuntimeModule_InternalGetTypes_raw(VornImage *image)
{
    // The raw signatures drop the trailing error record and return a bare object where the body
    // returns a handle; VornIcallRaw bridges the two. A change to a body's parameters must be
    // repeated in its wrapper.
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_InternalGetTypes>::call(image);
}

void ves_icall_System_Reflection_RuntimeModule_GetGuidInternal_raw(VornImage *image, VornObject **guid)
{
    VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_GetGuidInternal>::call(image, guid);
}

int32_t ves_icall_System_Reflection_RuntimeModule_GetMDStreamVersion_raw(VornImage *image)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_GetMDStreamVersion>::call(image);
}

VornObject *ves_icall_System_Reflection_RuntimeModule_GetGlobalType_raw(VornImage *image)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_GetGlobalType>::call(image);
}

void ves_icall_System_Reflection_RuntimeModule_GetPEKind_raw(VornImage *image, int32_t *pe_kind, int32_t *machine)
{
    VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_GetPEKind>::call(image, pe_kind, machine);
}

VornType *module_resolve_type_token_raw(VornImage *image, uint32_t token, VornObject **type_args,
                                        VornObject **method_args, int32_t *resolve_error)
{
    // The three token resolvers return native pointers and not objects, so their result type is
    // the same in the raw form and in the body.
    return VornIcallRaw<module_resolve_type_token>::call(image, token, type_args, method_args, resolve_error);
}

VornMethod *module_resolve_method_token_raw(VornImage *image, uint32_t token, VornObject **type_args,
                                            VornObject **method_args, int32_t *resolve_error)
{
    return VornIcallRaw<module_resolve_method_token>::call(image, token, type_args, method_args, resolve_error);
}

VornClassField *module_resolve_field_token_raw(VornImage *image, uint32_t token, VornObject **type_args,
                                               VornObject **method_args, int32_t *resolve_error)
{
    return VornIcallRaw<module_resolve_field_token>::call(image, token, type_args, method_args, resolve_error);
}

VornObject *ves_icall_System_Reflection_RuntimeModule_ResolveMemberToken_raw(VornImage *image, uint32_t token,
                                                                             VornObject **type_args,
                                                                             VornObject **method_args,
                                                                             int32_t *resolve_error)
{
    // The body writes resolve_error before its first return, so managed code can read the kind
    // after any null result.
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_ResolveMemberToken>::call(
        image, token, type_args, method_args, resolve_error);
}

VornObject *ves_icall_System_Reflection_RuntimeModule_ResolveSignature_raw(VornImage *image, uint32_t token,
                                                                           int32_t *resolve_error)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_ResolveSignature>::call(image, token,
                                                                                        resolve_error);
}

VornObject *ves_icall_System_Reflection_RuntimeModule_ResolveStringToken_raw(VornImage *image, uint32_t token,
                                                                             int32_t *resolve_error)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_ResolveStringToken>::call(image, token,
                                                                                          resolve_error);
}
