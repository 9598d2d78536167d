// vorn-metadump --signatures: decodes every signature of an image through the engine's
// signature reader and prints one line per signature: fields, method definitions, properties,
// member references, TypeSpecs, MethodSpecs and stand-alone signatures (locals included). Class
// tokens are resolved by the type system (the caller has started it, with the image's
// references reachable) and printed by their full names. A signature that cannot be decoded is
// printed with its token and the error, and one naming a class that cannot be resolved with
// "unresolved class:" and the reason; either way the dump goes on.
#include "dump-signatures.h"

#include <cstdio>
#include <string>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-names.h"
#include "metadata/types/type-signature.h"

namespace {

// Gives the token form used in the whole dump: "0x" and at least eight digits, so row 3 of table 4
// reads 0x04000003. Two characters of prefix, eight digits and the terminator take 11 of the 16
// bytes.
std::string hex(uint32_t value)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08x", value);
    return buf;
}

// Takes a row counted from one, as tokens count them; the table reader counts from zero, hence the
// subtraction. Row 0 must not be passed.
const char *row_string(VornImage *image, uint32_t table, uint32_t row, uint32_t col)
{
    return vorn_metadata_string_heap(image, vorn_metadata_decode_table_row_col(image, int(table), int(row - 1), col));
}

// Declared early because the text builders call each other: a type names its class, and a class
// that is an array, a builtin or an instance is written through its type.
std::string class_text(VornClass *klass);
std::string type_text(VornType *type);

// Covers the kinds that are complete in their element type alone. Null means the kind has no fixed
// name, and element_text then prints its number.
const char *primitive_name(uint8_t kind)
{
    switch (kind) {
    case VORN_TYPE_VOID: return "void";
    case VORN_TYPE_BOOLEAN: return "bool";
    case VORN_TYPE_CHAR: return "char";
    case VORN_TYPE_I1: return "int8";
    case VORN_TYPE_U1: return "uint8";
    case VORN_TYPE_I2: return "int16";
    case VORN_TYPE_U2: return "uint16";
    case VORN_TYPE_I4: return "int32";
    case VORN_TYPE_U4: return "uint32";
    case VORN_TYPE_I8: return "int64";
    case VORN_TYPE_U8: return "uint64";
    case VORN_TYPE_R4: return "float32";
    case VORN_TYPE_R8: return "float64";
    case VORN_TYPE_STRING: return "string";
    case VORN_TYPE_TYPEDBYREF: return "typedref";
    case VORN_TYPE_I: return "native int";
    case VORN_TYPE_U: return "native uint";
    case VORN_TYPE_OBJECT: return "object";
    default: return nullptr;
    }
}

std::string method_text(VornMethodSignature *sig, const char *name);

// Writes each custom modifier with its raw token, not a class name, so a modifier that cannot be
// resolved still prints. Aggregate modifier lists are left out.
std::string modifiers_text(VornType *type)
{
    std::string out;
    // The order of the tests matters: the type is viewed as a VornTypeFull only once has_cmods
    // says that it carries modifiers.
    VornCmodList *cmods = type->has_cmods && !reinterpret_cast<VornTypeFull *>(type)->is_aggregate ? vorn_type_get_cmods(type) : nullptr;
    // Runs from the last stored modifier to the first, so a list stored as A, B prints B and then
    // A. Without a list the index starts at -1 and nothing is written.
    for (int i = cmods ? cmods->count - 1 : -1; i >= 0; i--)
        out += std::string(cmods->modifiers[i].required ? " modreq(" : " modopt(") + hex(cmods->modifiers[i].token) + ")";
    return out;
}

std::string inst_text(VornGenericInst *inst)
{
    std::string out = "<";
    for (uint32_t i = 0; inst && i < inst->type_argc; i++)
        out += (i ? ", " : "") + type_text(inst->type_argv[i]);
    return out + ">";
}

// Writes the type without its modifiers, byref or pinned marks, which type_text adds. The kind
// decides which member of data is valid: a pointer holds a type, while a one-dimensional array
// holds its element as a class, so each case must read only its own member.
std::string element_text(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        return std::string(type->type == VORN_TYPE_CLASS ? "class " : "valuetype ") + class_text(type->data.klass);
    case VORN_TYPE_PTR:
        return type_text(type->data.type) + "*";
    case VORN_TYPE_SZARRAY:
        return class_text(type->data.klass) + "[]";
    case VORN_TYPE_ARRAY:
        return class_text(type->data.array->eklass) + "[" + std::to_string(type->data.array->rank) + "]";
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR:
        // The number is the parameter's position: !0 is the first parameter of the type, !!0 the
        // first of the method. No name is looked up, so this works without knowing the owner.
        return (type->type == VORN_TYPE_VAR ? "!" : "!!") + std::to_string(type->data.generic_param->num);
    case VORN_TYPE_GENERICINST:
        // The container class prints as a bare definition name, and the arguments follow from the
        // class instantiation, as in Name`1<int32>.
        return class_text(type->data.generic_class->container_class) + inst_text(type->data.generic_class->context.class_inst);
    case VORN_TYPE_FNPTR:
        // A function pointer is a whole signature with "*" where the method name would stand, as
        // in "class void"-free form: void *(int32).
        return method_text(type->data.method, "*");
    default: {
        const char *name = primitive_name(type->type);
        return name ? name : "?" + std::to_string(type->type);
    }
    }
}

// The suffixes keep a fixed order: modifiers, then & for byref, then pinned, so a pinned reference
// to an int32 local reads "int32& pinned". A null type gives no text.
std::string type_text(VornType *type)
{
    if (!type)
        return "";
    std::string out = element_text(type) + modifiers_text(type);
    if (type->byref)
        out += "&";
    if (type->pinned)
        out += " pinned";
    return out;
}

// A class that stands for itself (a definition, generic or not) by its full name, without the
// parameters of a generic definition; any other (builtins, arrays, parameters, instances) by
// the type it stands for.
std::string class_text(VornClass *klass)
{
    VornType *own = m_class_get_byval_arg(klass);
    // The kind is tested before data.klass is read, since other kinds keep something else there.
    // This test also ends the recursion: for the class of int32[], the type is an array, type_text
    // asks for the element class, whose own type is the builtin int32, and the result is
    // "int32[]".
    if ((own->type != VORN_TYPE_CLASS && own->type != VORN_TYPE_VALUETYPE) || own->data.klass != klass)
        return type_text(own);
    char *name = vorn_type_get_name_full(own, VORN_TYPE_NAME_FORMAT_FULL_NAME);
    std::string out = name ? name : "?";
    // The name is a heap string owned here; it is copied into out before it is freed.
    vorneg_g_free(name);
    return out;
}

// Builds the text from left to right: this flags, calling convention, return type, name, generic
// parameter count, parameters. A generic method shows only how many parameters it has, so two of
// them print as <2>.
std::string method_text(VornMethodSignature *sig, const char *name)
{
    static const char *const conventions[16] = {"", "unmanaged cdecl ", "unmanaged stdcall ", "unmanaged thiscall ",
                                                "unmanaged fastcall ", "vararg ", "conv6 ", "conv7 ", "conv8 ",
                                                "unmanaged ", "instantiation ", "conv11 ", "conv12 ", "conv13 ",
                                                "conv14 ", "conv15 "};
    std::string out = sig->hasthis ? "instance " : "";
    if (sig->explicit_this)
        out += "explicit ";
    // Only the low four bits choose the entry, which keeps the index inside the 16 entries; each
    // non-empty entry carries its own trailing space.
    out += conventions[sig->call_convention & 15];
    if (sig->ret)
        out += type_text(sig->ret) + " ";
    out += name;
    if (sig->generic_param_count)
        out += "<" + std::to_string(sig->generic_param_count) + ">";
    out += "(";
    bool first = true;
    for (int i = 0; i < sig->param_count; i++) {
        // The sentinel goes before the parameter at its position. With two int32 parameters and
        // sentinelpos 1 the list reads "(int32, ..., int32)"; with sentinelpos 0 it reads "(...,
        // int32, int32)", because the dots clear first and the next parameter gets its comma.
        if (sig->call_convention == VORN_CALL_VARARG && i == sig->sentinelpos) {
            out += first ? "..." : ", ...";
            first = false;
        }
        out += (first ? "" : ", ") + type_text(sig->params[i]);
        first = false;
    }
    return out + ")";
}

// A half-open byte range: end is one past the last byte, and data equal to end means an empty
// blob, so a reader must compare the two before it looks at the first byte.
struct Blob {
    const char *data;
    const char *end;
};

// On failure blob stays unset and the reason goes to error. The callers pass their line text as
// error, so a bad index prints its reason on that row and the decoding step is skipped.
bool blob_of(VornImage *image, uint32_t index, Blob *blob, std::string *error)
{
    const char *data;
    uint32_t length;
    if (!vorn_metadata_blob_get(image, index, &data, &length)) {
        *error = "blob index " + hex(index) + " is outside the #Blob heap";
        return false;
    }
    *blob = {data, data + length};
    return true;
}

void print_line(const char *table, uint32_t row, uint32_t token, const std::string &text)
{
    printf("%s[%u] %s: %s\n", table, row, hex(token).c_str(), text.c_str());
}

// A class the type system could not load or whose assembly was not found is reported as
// unresolved; any other failure is an error of the signature itself.
std::string error_text(VornError *error)
{
    // The message and the code are read, and the text copied, before the cleanup releases the
    // error. The error is then initialised again because the same object serves every later row.
    const char *message = vorn_error_get_message(error);
    uint16_t code = vorn_error_get_error_code(error);
    bool unresolved = code == VORN_ERROR_TYPE_LOAD || code == VORN_ERROR_FILE_NOT_FOUND;
    std::string out = std::string(unresolved ? "unresolved class: " : "error: ") + (message ? message : "unknown");
    vorn_error_cleanup(error);
    error_init(error);
    return out;
}

// Returns text for success and failure alike, so the caller prints one line either way. The length
// is checked before the tag byte is read, and decoding starts just after the tag.
std::string field_text(VornImage *image, Blob blob, VornGenericContainer *container, VornError *error)
{
    if (blob.data >= blob.end || uint8_t(*blob.data) != 0x06)
        return "error: field signature does not start with 0x06";
    VornType *type = vorn_metadata_parse_type_bounded(image, container, 0, true, blob.data + 1, blob.end, nullptr, error);
    if (!type)
        return error_text(error);
    std::string out = "field " + type_text(type);
    // The parsed type belongs to this function and is freed only after its text has been built.
    vorn_metadata_free_type(type);
    return out;
}

// def is the MethodDef row the signature belongs to, or 0 for signatures that come from other
// tables. container supplies the generic parameters that the signature's type variables refer to.
std::string method_sig_text(VornImage *image, Blob blob, int def, VornGenericContainer *container, const char *name,
                            VornError *error)
{
    VornMethodSignature *sig = vorn_metadata_parse_method_signature_bounded(image, container, def, blob.data, blob.end, nullptr, error);
    return sig ? method_text(sig, name) : error_text(error);
}

// Locals: 0x07, the count, then one type per local.
std::string locals_text(VornImage *image, Blob blob, VornError *error)
{
    // Skips the tag unchecked: the caller must have seen 0x07 as the first byte, which also proves
    // that the blob is not empty.
    const char *p = blob.data + 1;
    uint32_t count;
    if (!vorn_metadata_decode_value_bounded(p, blob.end, &count, &p))
        return "error: truncated local variable signature";
    std::string out = "locals (";
    // Each parse moves p to the start of the next type. The count is not trusted: if it promises
    // more types than the bytes hold, a parse stops at blob.end and its error replaces the whole
    // line. The bytes 07 02 08 0E give "locals (int32, string)".
    for (uint32_t i = 0; i < count; i++) {
        VornType *type = vorn_metadata_parse_type_bounded(image, nullptr, 0, true, p, blob.end, &p, error);
        if (!type)
            return error_text(error);
        out += (i ? ", " : "") + type_text(type);
        vorn_metadata_free_type(type);
    }
    return out + ")";
}

// Properties: 0x08 (0x28 with this), the parameter count, the type, then the parameters.
std::string property_text(VornImage *image, Blob blob, VornError *error)
{
    // Clearing bit 0x20 lets both 0x08 and 0x28 pass the test; the same bit then selects the
    // "instance" wording.
    if (blob.data >= blob.end || (uint8_t(*blob.data) & ~0x20) != 0x08)
        return "error: property signature does not start with 0x08";
    std::string out = (uint8_t(*blob.data) & 0x20) ? "instance property " : "property ";
    const char *p = blob.data + 1;
    uint32_t count;
    if (!vorn_metadata_decode_value_bounded(p, blob.end, &count, &p))
        return "error: truncated property signature";
    // Runs count + 1 times, since the property's own type comes before its parameters: index 0 is
    // that type, index 1 opens the parenthesis. The bytes 28 01 08 0E give "instance property
    // int32 (string)".
    for (uint32_t i = 0; i <= count; i++) {
        VornType *type = vorn_metadata_parse_type_bounded(image, nullptr, 0, true, p, blob.end, &p, error);
        if (!type)
            return error_text(error);
        out += (i == 0 ? "" : i == 1 ? " (" : ", ") + type_text(type);
        vorn_metadata_free_type(type);
    }
    // The closing parenthesis depends on count because the opening one is written only with the
    // first parameter.
    return out + (count ? ")" : "");
}

// A table that is not there counts as 0 rows, so the loops from row 1 simply do not run.
uint32_t rows_of(VornImage *image, uint32_t table)
{
    const VornTableInfo *info = vorn_metadata_get_table(image, table);
    return info ? table_info_get_rows(info) : 0;
}

// The TypeDef whose method list holds a MethodDef row, 0 when none does.
uint32_t owner_of_method(VornImage *image, uint32_t method_row)
{
    uint32_t owner = 0;
    for (uint32_t t = 1; t <= rows_of(image, VORN_TABLE_TYPEDEF); t++) {
        uint32_t first = vorn_metadata_decode_table_row_col(image, VORN_TABLE_TYPEDEF, int(t - 1), VORN_TYPEDEF_METHOD_LIST);
        // Each TypeDef stores only the first row of its methods, so the owner is the last type
        // that starts at or before the row. With starts 1, 3, 3, 6, method 4 belongs to type 3;
        // type 2 has the same start and therefore no methods. A later match must replace an
        // earlier one.
        if (first && first <= method_row)
            owner = t;
    }
    return owner;
}

// Null has three causes: no owner, a class that failed to load, or a class that is not a generic
// definition. Only the failed load leaves something in error, which the caller has to clear.
VornGenericContainer *type_container(VornImage *image, uint32_t typedef_row, VornError *error)
{
    if (!typedef_row)
        return nullptr;
    VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | typedef_row, error);
    return klass && vorn_class_is_gtd(klass) ? vorn_class_get_generic_container(klass) : nullptr;
}

void dump_fields(VornImage *image, VornError *error)
{
    for (uint32_t row = 1; row <= rows_of(image, VORN_TABLE_FIELD); row++) {
        Blob blob;
        std::string text;
        uint32_t index = vorn_metadata_decode_table_row_col(image, VORN_TABLE_FIELD, int(row - 1), VORN_FIELD_SIGNATURE);
        if (blob_of(image, index, &blob, &text))
            text = field_text(image, blob, nullptr, error);
        print_line("Field", row, (VORN_TABLE_FIELD << 24) | row, text);
    }
}

// Generic containers are set up before each signature is decoded, so that type variables of the
// declaring type and of the method itself have an owner.
void dump_methods(VornImage *image, VornError *error)
{
    for (uint32_t row = 1; row <= rows_of(image, VORN_TABLE_METHOD); row++) {
        uint32_t token = (VORN_TABLE_METHOD << 24) | row;
        VornGenericContainer *parent = type_container(image, owner_of_method(image, row), error);
        // A declaring class that fails to load must not spoil its methods: the error is dropped,
        // and the signature is still decoded, with no parent container.
        vorn_error_cleanup(error);
        error_init(error);
        VornGenericContainer *container = vorn_metadata_load_generic_params(image, token, parent, nullptr);
        Blob blob;
        std::string text;
        uint32_t index = vorn_metadata_decode_table_row_col(image, VORN_TABLE_METHOD, int(row - 1), VORN_METHOD_SIGNATURE);
        const char *name = row_string(image, VORN_TABLE_METHOD, row, VORN_METHOD_NAME);
        // A method without generic parameters of its own uses the container of its type, which may
        // also be null.
        if (blob_of(image, index, &blob, &text))
            text = method_sig_text(image, blob, int(row), container ? container : parent, name, error);
        print_line("MethodDef", row, token, text);
    }
}

void dump_member_refs(VornImage *image, VornError *error)
{
    for (uint32_t row = 1; row <= rows_of(image, VORN_TABLE_MEMBERREF); row++) {
        Blob blob;
        std::string text;
        uint32_t index = vorn_metadata_decode_table_row_col(image, VORN_TABLE_MEMBERREF, int(row - 1), VORN_MEMBERREF_SIGNATURE);
        const char *name = row_string(image, VORN_TABLE_MEMBERREF, row, VORN_MEMBERREF_NAME);
        // Fields and methods share this table, and the first byte tells them apart: 0x06 is a
        // field. Anything else, an empty blob included, goes to the method reader. The row's name
        // appears only in method text.
        if (blob_of(image, index, &blob, &text))
            text = blob.data < blob.end && uint8_t(*blob.data) == 0x06 ? field_text(image, blob, nullptr, error)
                                                                       : method_sig_text(image, blob, 0, nullptr, name, error);
        print_line("MemberRef", row, (VORN_TABLE_MEMBERREF << 24) | row, text);
    }
}

// Handles the tables that need just one signature column and no generic container. The table picks
// the decoder, and for stand-alone signatures the first byte does.
void dump_simple(VornImage *image, uint32_t table, const char *table_name, uint32_t col, VornError *error)
{
    for (uint32_t row = 1; row <= rows_of(image, table); row++) {
        Blob blob;
        std::string text;
        uint32_t index = vorn_metadata_decode_table_row_col(image, int(table), int(row - 1), col);
        if (blob_of(image, index, &blob, &text)) {
            // An empty blob yields 0, which matches neither the locals tag nor the field tag.
            uint8_t first = blob.data < blob.end ? uint8_t(*blob.data) : 0;
            if (table == VORN_TABLE_PROPERTY)
                text = property_text(image, blob, error);
            else if (table == VORN_TABLE_TYPESPEC) {
                // A TypeSpec blob has no tag byte, so parsing starts at its first byte, unlike
                // fields and locals.
                VornType *type = vorn_metadata_parse_type_bounded(image, nullptr, 0, true, blob.data, blob.end, nullptr, error);
                text = type ? "type " + type_text(type) : error_text(error);
                vorn_metadata_free_type(type);
            } else if (table == VORN_TABLE_STANDALONESIG && first == 0x07)
                text = locals_text(image, blob, error);
            else if (table == VORN_TABLE_STANDALONESIG && first == 0x06)
                text = field_text(image, blob, nullptr, error);
            else
                text = method_sig_text(image, blob, 0, nullptr, table == VORN_TABLE_METHODSPEC ? "" : "method", error);
        }
        print_line(table_name, row, (table << 24) | row, text);
    }
}

} // namespace

// One error object passes through all the dumps in turn, which works because each failure report
// leaves it initialised again. The order of the calls is the order of the output. The status is 0
// even when signatures fail, since failures show only on their own lines.
int vorn_metadump_signatures(VornImage *image)
{
    vorn_metadata_init();
    VornError error;
    error_init(&error);
    dump_fields(image, &error);
    dump_methods(image, &error);
    dump_simple(image, VORN_TABLE_PROPERTY, "Property", VORN_PROPERTY_TYPE, &error);
    dump_member_refs(image, &error);
    dump_simple(image, VORN_TABLE_STANDALONESIG, "StandAloneSig", VORN_STANDALONESIG_SIGNATURE, &error);
    dump_simple(image, VORN_TABLE_TYPESPEC, "TypeSpec", VORN_TYPESPEC_SIGNATURE, &error);
    dump_simple(image, VORN_TABLE_METHODSPEC, "MethodSpec", VORN_METHODSPEC_INSTANTIATION, &error);
    vorn_error_cleanup(&error);
    return 0;
}
