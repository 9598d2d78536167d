// Type and method descriptions, method-description patterns and the IL disassembler. The
// description texts follow the type-description syntax that the patterns' argument lists use,
// so a pattern's arguments compare with a signature text by plain string equality.
#include "metadata/types/method-desc.h"

#include <cstring>
#include <string>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"

namespace {

// Indexed directly by wrapper type value, so the order must follow the wrapper type enum. A
// missing name at the end would leave a null entry.
const char *const wrapper_names[VORN_WRAPPER_NUM] = {
    "none", "delegate-invoke", "delegate-begin-invoke", "delegate-end-invoke", "runtime-invoke",
    "native-to-managed", "managed-to-native", "managed-to-managed", "synchronized", "dynamic-method",
    "castclass", "stelemref", "unbox", "write-barrier", "other", "cominterop-invoke", "cominterop", "alloc",
};

// Bounds the mutual recursion below. Levels 0 to 64 are written, and anything deeper adds no text,
// while the enclosing levels still close their brackets.
constexpr int kMaxDescDepth = 64;

void type_desc(GString *res, VornType *type, bool include_namespace, int depth);

// Recurses to the outermost declaring class first, so only that class gets a namespace: Inner
// nested in Outer of namespace N reads "N.Outer/Inner". A null class gives "Unknown".
void class_desc(GString *res, VornClass *klass, bool include_namespace)
{
    if (!klass) {
        vorneg_g_string_append(res, "Unknown");
        return;
    }
    if (klass->nested_in) {
        class_desc(res, klass->nested_in, include_namespace);
        vorneg_g_string_append_c(res, '/');
    } else if (include_namespace && *m_class_get_name_space(klass)) {
        vorneg_g_string_append_printf(res, "%s.", m_class_get_name_space(klass));
    }
    vorneg_g_string_append(res, m_class_get_name(klass));
}

// Joins the arguments with a comma and a space, unlike the bare comma between signature
// parameters. Argument lists in patterns must use the same spacing to compare equal. Each argument
// goes one level deeper here, so callers pass their own depth unchanged.
void inst_desc(GString *res, VornGenericInst *inst, bool include_namespace, int depth)
{
    for (uint32_t i = 0; i < inst->type_argc; ++i) {
        if (i)
            vorneg_g_string_append(res, ", ");
        type_desc(res, inst->type_argv[i], include_namespace, depth + 1);
    }
}

// Writes the type without its own modifiers or byref mark, which type_desc adds. Element and
// argument types go back through type_desc so that theirs are kept. An unlisted kind writes
// nothing.
void kind_desc(GString *res, VornType *type, bool include_namespace, int depth)
{
    static const char *const simple[] = {
        nullptr, "void", "bool", "char", "sbyte", "byte", "int16", "uint16", "int", "uint", "long", "ulong", "single",
        "double", "string",
    };
    uint8_t kind = type->type;
    // These codes run without a gap from 0x01 to 0x0e, so the code is the index: VORN_TYPE_I4 is 8
    // and gives "int". The null entry 0 is excluded by the lower bound.
    if (kind >= VORN_TYPE_VOID && kind <= VORN_TYPE_STRING) {
        vorneg_g_string_append(res, simple[kind]);
        return;
    }
    switch (kind) {
    case VORN_TYPE_OBJECT: vorneg_g_string_append(res, "object"); return;
    case VORN_TYPE_TYPEDBYREF: vorneg_g_string_append(res, "typedbyref"); return;
    case VORN_TYPE_I: vorneg_g_string_append(res, "intptr"); return;
    case VORN_TYPE_U: vorneg_g_string_append(res, "uintptr"); return;
    case VORN_TYPE_FNPTR: vorneg_g_string_append(res, "*()"); return;
    case VORN_TYPE_PTR:
        type_desc(res, type->data.type, include_namespace, depth + 1);
        vorneg_g_string_append_c(res, '*');
        return;
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        class_desc(res, type->data.klass, include_namespace);
        return;
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR: {
        // A parameter without a name is written by its number: number 0 gives "!0" for VAR and
        // "!!0" for MVAR.
        VornGenericParam *param = type->data.generic_param;
        if (!param)
            vorneg_g_string_append(res, "<unknown>");
        else if (param->name)
            vorneg_g_string_append(res, param->name);
        else
            vorneg_g_string_append_printf(res, "%s%hu", kind == VORN_TYPE_VAR ? "!" : "!!", param->num);
        return;
    }
    case VORN_TYPE_ARRAY:
        type_desc(res, m_class_get_byval_arg(type->data.array->eklass), include_namespace, depth + 1);
        vorneg_g_string_append_c(res, '[');
        // Starts at 1 because n dimensions need n - 1 commas: rank 3 gives "[,,]".
        for (int i = 1; i < type->data.array->rank; ++i)
            vorneg_g_string_append_c(res, ',');
        vorneg_g_string_append_c(res, ']');
        return;
    case VORN_TYPE_SZARRAY:
        type_desc(res, m_class_get_byval_arg(type->data.klass), include_namespace, depth + 1);
        vorneg_g_string_append(res, "[]");
        return;
    case VORN_TYPE_GENERICINST: {
        // Class arguments come before method arguments, and "; " appears only when both lists
        // exist, as in "<int; string>".
        VornGenericContext *context = &type->data.generic_class->context;
        type_desc(res, m_class_get_byval_arg(type->data.generic_class->container_class), include_namespace, depth + 1);
        vorneg_g_string_append_c(res, '<');
        if (context->class_inst)
            inst_desc(res, context->class_inst, include_namespace, depth);
        if (context->method_inst) {
            if (context->class_inst)
                vorneg_g_string_append(res, "; ");
            inst_desc(res, context->method_inst, include_namespace, depth);
        }
        vorneg_g_string_append_c(res, '>');
        return;
    }
    default:
        return;
    }
}

// Fixes the order of the parts: the bare type, then its modifiers, then "&". A byref int with one
// required modifier M reads "int modreq(M)&".
void type_desc(GString *res, VornType *type, bool include_namespace, int depth)
{
    if (depth > kMaxDescDepth)
        return;
    kind_desc(res, type, include_namespace, depth);
    int count = vorn_type_custom_modifier_count(type);
    for (int i = 0; i < count; ++i) {
        // Each modifier gets a fresh error, cleaned up on both paths below, so one that fails to
        // resolve does not affect the next.
        VornError error;
        error_init(&error);
        bool required = false;
        VornType *modifier = vorn_type_get_custom_modifier(type, static_cast<uint8_t>(i), &required, &error);
        vorneg_g_string_append(res, required ? " modreq(" : " modopt(");
        // The image's modifier may name a class that does not resolve: the description says so
        // instead of ending the process over a diagnostic text.
        if (is_ok(&error))
            type_desc(res, modifier, include_namespace, depth + 1);
        else
            vorneg_g_string_append(res, "<unresolved>");
        vorn_error_cleanup(&error);
        vorneg_g_string_append_c(res, ')');
    }
    if (type->byref)
        vorneg_g_string_append_c(res, '&');
}

// "<a, b>" in IL format, "[a, b]" in the others.
void append_instantiation(GString *res, VornGenericInst *inst, VornGenericContainer *container,
                          VornTypeNameFormat format)
{
    // Exactly one source is used: the actual arguments when inst is given, otherwise the
    // container's parameter names. The container may be null only when inst is not.
    bool il = format == VORN_TYPE_NAME_FORMAT_IL;
    vorneg_g_string_append_c(res, il ? '<' : '[');
    if (inst) {
        inst_desc(res, inst, true, 0);
    } else {
        for (int i = 0; i < container->type_argc; ++i) {
            if (i)
                vorneg_g_string_append(res, ", ");
            const char *name = container->type_params[i].name;
            // An unnamed parameter becomes empty text, but its separator stays, so the number of
            // positions is still visible.
            vorneg_g_string_append(res, name ? name : "");
        }
    }
    vorneg_g_string_append_c(res, il ? '>' : ']');
}

// Returns an empty string rather than null for a method without type arguments of its own,
// including an inflated one whose context has no method_inst. The caller can therefore always
// print the result and must free it.
char *instantiation_text(VornMethod *method, VornTypeNameFormat format)
{
    GString *res = vorneg_g_string_new("");
    // The flag must be tested before the cast, since only an inflated method has the
    // VornMethodInflated layout. Testing it first also makes the real arguments win over parameter
    // names.
    if (method->is_inflated) {
        VornGenericInst *inst = reinterpret_cast<VornMethodInflated *>(method)->context.method_inst;
        if (inst)
            append_instantiation(res, inst, nullptr, format);
    } else if (method->is_generic) {
        VornGenericContainer *container = vorn_method_get_generic_container(method);
        if (container)
            append_instantiation(res, nullptr, container, format);
    }
    // Passing false releases only the GString wrapper and hands its character buffer to the
    // caller, who must free it.
    return vorneg_g_string_free(res, false);
}

char *class_text(VornMethod *method, VornTypeNameFormat format)
{
    if (format == VORN_TYPE_NAME_FORMAT_IL)
        return vorn_type_full_name(m_class_get_byval_arg(method->klass));
    return vorn_type_get_name_full(m_class_get_byval_arg(method->klass), format);
}

// Only a pattern that is exactly "*" acts as a wildcard. Other text holding a "*" also sets the
// glob flag but is then compared literally.
bool is_glob_only(const char *text) { return strcmp(text, "*") == 0; }

} // namespace

const char *vorn_wrapper_type_to_str(uint32_t wrapper_type)
{
    g_assert(wrapper_type < VORN_WRAPPER_NUM);
    return wrapper_names[wrapper_type];
}

void vorn_type_get_desc(GString *res, VornType *type, bool include_namespace)
{
    type_desc(res, type, include_namespace, 0);
}

char *vorn_type_full_name(VornType *type)
{
    GString *res = vorneg_g_string_new("");
    vorn_type_get_desc(res, type, true);
    return vorneg_g_string_free(res, false);
}

char *vorn_class_full_name(VornClass *klass)
{
    return vorn_type_full_name(m_class_get_byval_arg(klass));
}

// Describes only the parameters, joined by "," without a space; no parameters gives "". The null
// case returns a heap copy too, so callers free every result the same way.
char *vorn_signature_get_desc(VornMethodSignature *sig, bool include_namespace)
{
    if (!sig)
        return vorneg_strdup("<invalid signature>");
    GString *res = vorneg_g_string_new("");
    for (int i = 0; i < sig->param_count; ++i) {
        if (i)
            vorneg_g_string_append_c(res, ',');
        vorn_type_get_desc(res, sig->params[i], include_namespace);
    }
    return vorneg_g_string_free(res, false);
}

// Uses the class's own namespace and name, as in "N.C:field", without walking its declaring
// classes. The dot is dropped when the namespace is empty.
char *vorn_field_full_name(VornClassField *field)
{
    VornClass *klass = m_field_get_parent(field);
    const char *ns = m_class_get_name_space(klass);
    return vorneg_g_strdup_printf("%s%s%s:%s", ns, *ns ? "." : "", m_class_get_name(klass), field->name);
}

// In IL format with both flags set, a result reads "int N.C:M<string> (int,string)". Reflection
// format uses "." as separator and no space before the parenthesis. The ret flag has no effect
// unless signature is set. The caller frees the result.
char *vorn_method_get_name_full(VornMethod *method, bool signature, bool ret, VornTypeNameFormat format)
{
    char *klass_desc = class_text(method, format);
    const char *separator = format == VORN_TYPE_NAME_FORMAT_REFLECTION ? "." : ":";
    const char *space = format == VORN_TYPE_NAME_FORMAT_REFLECTION ? "" : " ";
    char *inst = instantiation_text(method, format);
    char *prefix = method->wrapper_type ? vorneg_g_strdup_printf("(wrapper %s) ", vorn_wrapper_type_to_str(method->wrapper_type))
                                        : vorneg_strdup("");
    char *result;
    if (signature) {
        VornError error;
        error_init(&error);
        VornMethodSignature *sig = vorn_method_signature_checked_slow(method, &error);
        char *sig_desc;
        if (sig) {
            sig_desc = vorn_signature_get_desc(sig, true);
        } else {
            // A signature that fails to load does not fail the call: the error is dropped and a
            // fixed text stands between the parentheses. The return type is then left out, because
            // there is no sig to read it from.
            vorn_error_cleanup(&error);
            sig_desc = vorneg_strdup("<unable to load signature>");
        }
        if (ret && sig) {
            char *ret_desc = vorn_type_full_name(sig->ret);
            result = vorneg_g_strdup_printf("%s%s %s%s%s%s%s(%s)", prefix, ret_desc, klass_desc, separator, method->name,
                                            inst, space, sig_desc);
            vorneg_g_free(ret_desc);
        } else {
            result = vorneg_g_strdup_printf("%s%s%s%s%s%s(%s)", prefix, klass_desc, separator, method->name, inst,
                                            space, sig_desc);
        }
        vorneg_g_free(sig_desc);
    } else {
        result = vorneg_g_strdup_printf("%s%s%s%s%s", prefix, klass_desc, separator, method->name, inst);
    }
    vorneg_g_free(prefix);
    vorneg_g_free(inst);
    vorneg_g_free(klass_desc);
    return result;
}

char *vorn_method_get_full_name(VornMethod *method)
{
    return vorn_method_get_name_full(method, true, true, VORN_TYPE_NAME_FORMAT_IL);
}

char *vorn_method_get_reflection_name(VornMethod *method)
{
    return vorn_method_get_name_full(method, true, false, VORN_TYPE_NAME_FORMAT_REFLECTION);
}

// Cuts one heap copy of the pattern into pieces by writing terminators into it; the fields of the
// result point into that copy. "N.C:M(int,string)" gives name_space "N", klass "C", name "M", args
// "int,string" and num_args 2. A missing ":" or an unclosed "(" gives null, with the copy freed.
VornMethodDesc *vorn_method_desc_new(const char *name, bool include_namespace)
{
    char *text = vorneg_strdup(name);
    char *args = nullptr;
    // The argument list is cut off first, so the searches for the last ":" and the last "." cannot
    // land inside it.
    if (char *open = strchr(text, '(')) {
        char *close = strchr(open, ')');
        if (!close) {
            vorneg_g_free(text);
            return nullptr;
        }
        // Accepts the form "M (int)" that the IL full names use; left in place, the space would
        // become part of the method name.
        if (open > text && open[-1] == ' ')
            open[-1] = 0;
        *open = 0;
        *close = 0;
        args = open + 1;
    }
    char *colon = strrchr(text, ':');
    if (!colon) {
        vorneg_g_free(text);
        return nullptr;
    }
    char *method_name = colon + 1;
    *colon = 0;
    // For "C::M" the last colon was found, so the one before it must be cut as well, or the class
    // would read "C:".
    if (colon > text && colon[-1] == ':')
        colon[-1] = 0;
    VornMethodDesc *desc = g_new0(VornMethodDesc, 1);
    desc->include_namespace = include_namespace;
    desc->name = method_name;
    desc->args = args;
    // The last dot ends the namespace: "A.B.C/D" gives "A.B" and "C/D". Without a dot name_space
    // stays null and matching ignores the namespace.
    if (char *dot = strrchr(text, '.')) {
        *dot = 0;
        desc->name_space = text;
        desc->klass = dot + 1;
    } else {
        desc->klass = text;
    }
    desc->klass_glob = strchr(desc->klass, '*') != nullptr;
    desc->name_glob = strchr(desc->name, '*') != nullptr;
    // Args that are null (no parentheses) accept any signature, while empty ones, from "()", keep
    // num_args at 0 and accept only parameterless methods.
    if (args && *args) {
        int depth = 0;
        desc->num_args = 1;
        for (const char *p = args; *p; ++p) {
            // Commas inside angle brackets separate type arguments, not parameters: "D<int,
            // string>,int" counts 2.
            if (*p == '<')
                depth++;
            else if (*p == '>')
                depth--;
            else if (*p == ',' && depth == 0)
                desc->num_args++;
        }
    }
    return desc;
}

void vorn_method_desc_free(VornMethodDesc *desc)
{
    if (!desc)
        return;
    // Every string is a piece of the one copy, which starts at the namespace or the class.
    vorneg_g_free(desc->name_space ? desc->name_space : desc->klass);
    vorneg_g_free(desc);
}

// False for a pattern such as ":M", whose class part is empty; it can only be used with the
// matches that ignore the class.
bool vorn_method_desc_is_full(VornMethodDesc *desc)
{
    return desc->klass && desc->klass[0] != 0;
}

// Compares name and arguments only; the class is left to the caller. The name "*" matches at once,
// before any arguments are looked at.
bool vorn_method_desc_match(VornMethodDesc *desc, VornMethod *method)
{
    if (desc->name_glob && is_glob_only(desc->name))
        return true;
    if (strcmp(desc->name, method->name) != 0)
        return false;
    if (!desc->args)
        return true;
    VornError error;
    error_init(&error);
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, &error);
    if (!sig) {
        vorn_error_cleanup(&error);
        return false;
    }
    // The count is compared first because it is cheap and avoids building the description text for
    // most overloads that differ in length.
    if (sig->param_count != desc->num_args)
        return false;
    // The text must be built with the pattern's own include_namespace setting, since the
    // comparison is plain string equality.
    char *sig_desc = vorn_signature_get_desc(sig, desc->include_namespace);
    bool equal = strcmp(sig_desc, desc->args) == 0;
    vorneg_g_free(sig_desc);
    return equal;
}

bool vorn_method_desc_full_match(VornMethodDesc *desc, VornMethod *method)
{
    if (!desc || !desc->klass)
        return false;
    // A lone "*" as class also skips the namespace check.
    if (desc->klass_glob && is_glob_only(desc->klass))
        return vorn_method_desc_match(desc, method);
    // Compare the class path from its innermost part outwards.
    VornClass *klass = method->klass;
    const char *end = desc->klass + strlen(desc->klass);
    while (true) {
        // Finds the start of the current path part. For "Outer/Inner" the first round takes
        // "Inner" and compares it with the method's class, the second takes "Outer" and compares
        // it with the declaring class.
        const char *slash = end;
        while (slash > desc->klass && slash[-1] != '/')
            --slash;
        // The pattern names more levels than the class has.
        if (!klass)
            return false;
        size_t len = static_cast<size_t>(end - slash);
        const char *name = m_class_get_name(klass);
        // The part ends at "/" or the terminator, so both length and characters are checked;
        // strncmp alone would accept a longer class name that starts with the part.
        if (strlen(name) != len || strncmp(name, slash, len) != 0)
            return false;
        if (slash == desc->klass)
            break;
        end = slash - 1;
        klass = klass->nested_in;
    }
    // By now klass is the outermost class the pattern names, and its namespace is the one
    // compared.
    if (desc->name_space && strcmp(desc->name_space, m_class_get_name_space(klass)) != 0)
        return false;
    return vorn_method_desc_match(desc, method);
}

// Returns the first match in iteration order, or null. The pattern's class part is not checked
// against klass.
VornMethod *vorn_method_desc_search_in_class(VornMethodDesc *desc, VornClass *klass)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        if (vorn_method_desc_match(desc, m))
            return m;
    }
    return nullptr;
}

namespace {

// The method's body header; false with the failure text appended.
VornMethodHeader *header_of(GString *str, VornMethod *method)
{
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(method, &error);
    if (!header) {
        const char *message = vorn_error_get_message(&error);
        vorneg_g_string_append_printf(str, "could not disassemble, bad header due to %s", message ? message : "");
        vorn_error_cleanup(&error);
    }
    return header;
}

// Instructions must lie inside the body they belong to.
const unsigned char *body_end(const VornMethodHeader *header, const unsigned char *end)
{
    // A null end means the whole body, and an end past the body is cut back to its limit.
    const unsigned char *limit = header->code + header->code_size;
    return end && end < limit ? end : limit;
}

} // namespace

// Stores in endp where the next instruction starts. If the header cannot be loaded, endp gets ip
// back and the text holds the reason; if ip lies outside the body, the text is empty and endp gets
// the end of the body.
char *vorn_disasm_code_one(VornDisassemblyHelper *dh, VornMethod *method, const unsigned char *ip,
                           const unsigned char **endp)
{
    GString *str = vorneg_g_string_new("");
    VornMethodHeader *header = header_of(str, method);
    if (!header) {
        if (endp)
            *endp = ip;
        return vorneg_g_string_free(str, false);
    }
    const unsigned char *end = body_end(header, nullptr);
    const unsigned char *next = end;
    if (ip >= header->code && ip < end)
        next = vorn_disasm_one_into(str, dh, m_class_get_image(method->klass), method, header, ip, end);
    if (endp)
        *endp = next;
    vorn_metadata_free_mh(header);
    return vorneg_g_string_free(str, false);
}

char *vorn_disasm_code(VornDisassemblyHelper *dh, VornMethod *method, const unsigned char *ip,
                       const unsigned char *end)
{
    GString *str = vorneg_g_string_new("");
    VornMethodHeader *header = header_of(str, method);
    if (!header)
        return vorneg_g_string_free(str, false);
    end = body_end(header, end);
    VornImage *image = m_class_get_image(method->klass);
    // Each call returns the start of the next instruction, which is checked against the body again
    // before decoding. A start outside the body yields an empty text.
    while (ip >= header->code && ip < end)
        ip = vorn_disasm_one_into(str, dh, image, method, header, ip, end);
    vorn_metadata_free_mh(header);
    return vorneg_g_string_free(str, false);
}

