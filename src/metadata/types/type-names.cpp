// Type names in the four formats. One recursive printer appends to a string builder; composite
// kinds print their element in the full-name format when the whole name is assembly-qualified
// (the assembly then comes once, at the end). Recursion follows nesting, element types and
// generic arguments of well-formed types, which are finite; a depth bound guards against a
// cyclic record anyway.
#include "metadata/types/type-names.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

namespace {

// Turns a type record into text by appending to one GString as it walks the type. name_recurse
// prints pointers, arrays, parameters and function pointers itself, element first and decoration
// after, and leaves the rest to append_class_type. That routine prints enclosing types outermost
// first, then the name, generic arguments, byref mark and assembly. The format can change on the
// way down: elements lose the assembly, and generic arguments can gain it. The public functions
// start the walk at depth 0 and differ mainly in format and in who owns the buffer.
constexpr int kMaxNameDepth = 64;

void name_recurse(VornType *type, GString *str, bool is_recursed, VornTypeNameFormat format, int depth);

bool is_escaped_char(char c)
{
    return c == '&' || c == '*' || c == '+' || c == ',' || c == '[' || c == '\\' || c == ']';
}

// Puts a backslash before each character that has a meaning in type-name syntax, so a class named
// A+B is not read as B nested in A. The identifier must not be null.
void append_escaped(GString *str, const char *identifier)
{
    for (const char *p = identifier; *p; ++p) {
        if (is_escaped_char(*p))
            vorneg_g_string_append_c(str, '\\');
        vorneg_g_string_append_c(str, *p);
    }
}

// IL names drop the arity suffix at the first grave accent.
void append_class_name(GString *str, const char *name, VornTypeNameFormat format)
{
    if (format == VORN_TYPE_NAME_FORMAT_IL) {
        // For List`1 the accent is at offset 4, so only List is copied. This branch does no
        // escaping.
        const char *accent = strchr(name, '`');
        vorneg_g_string_append_len(str, name, accent ? accent - name : static_cast<ptrdiff_t>(strlen(name)));
    } else {
        append_escaped(str, name);
    }
}

// Without a class, image or assembly nothing is appended and the name stays unqualified.
void append_assembly_of(VornClass *klass, GString *str)
{
    VornImage *image = klass ? m_class_get_image(klass) : nullptr;
    if (image && image->assembly)
        _vorn_type_get_assembly_name(image->assembly, str);
}

VornTypeNameFormat element_format(VornTypeNameFormat format)
{
    return format == VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED ? VORN_TYPE_NAME_FORMAT_FULL_NAME : format;
}

void append_byref(VornType *type, GString *str)
{
    if (type->byref)
        vorneg_g_string_append_c(str, '&');
}

// In the full-name and assembly-qualified formats each argument is printed with its own assembly,
// even if the outer name has none.
void append_generic_arguments(VornGenericInst *inst, GString *str, VornTypeNameFormat format, int depth)
{
    bool il = format == VORN_TYPE_NAME_FORMAT_IL;
    bool qualified = format == VORN_TYPE_NAME_FORMAT_FULL_NAME || format == VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED;
    vorneg_g_string_append_c(str, il ? '<' : '[');
    for (uint32_t i = 0; i < inst->type_argc; ++i) {
        if (i)
            vorneg_g_string_append_c(str, ',');
        VornType *arg = inst->type_argv[i];
        if (qualified) {
            // An assembly suffix contains commas, so brackets keep it apart from the comma between
            // arguments, as in [[A, Lib],[B, Lib]]. A VAR prints without an assembly and goes
            // unwrapped.
            bool wrap = arg->type != VORN_TYPE_VAR;
            if (wrap)
                vorneg_g_string_append_c(str, '[');
            name_recurse(arg, str, false, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, depth + 1);
            if (wrap)
                vorneg_g_string_append_c(str, ']');
        } else {
            name_recurse(arg, str, false, format, depth + 1);
        }
    }
    vorneg_g_string_append_c(str, il ? '>' : ']');
}

void append_generic_parameters(VornGenericContainer *container, GString *str, VornTypeNameFormat format)
{
    bool il = format == VORN_TYPE_NAME_FORMAT_IL;
    vorneg_g_string_append_c(str, il ? '<' : '[');
    for (int i = 0; i < container->type_argc; ++i) {
        if (i)
            vorneg_g_string_append_c(str, ',');
        const char *name = container->type_params[i].name;
        // An unnamed parameter adds nothing, but the commas still show the count: two unnamed
        // parameters give [,] outside IL format.
        vorneg_g_string_append(str, name ? name : "");
    }
    vorneg_g_string_append_c(str, il ? '>' : ']');
}

// With is_recursed set, only the qualified name is printed. This is how a nested type prints the
// types around it.
void append_class_type(VornType *type, GString *str, bool is_recursed, VornTypeNameFormat format, int depth)
{
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    if (!klass)
        return;
    // The namespace is printed only by the outermost type, since a nested one takes this branch
    // and gets its prefix from the recursion.
    if (klass->nested_in) {
        name_recurse(m_class_get_byval_arg(klass->nested_in), str, true, format, depth + 1);
        vorneg_g_string_append_c(str, format == VORN_TYPE_NAME_FORMAT_IL ? '.' : '+');
    } else if (*m_class_get_name_space(klass)) {
        if (format == VORN_TYPE_NAME_FORMAT_IL)
            vorneg_g_string_append(str, m_class_get_name_space(klass));
        else
            append_escaped(str, m_class_get_name_space(klass));
        vorneg_g_string_append_c(str, '.');
    }
    append_class_name(str, m_class_get_name(klass), format);
    // Enclosing types stop here, so generic arguments, the byref mark and the assembly appear
    // once, after the innermost name, as in Outer`1+Inner[...].
    if (is_recursed)
        return;
    if (vorn_class_is_ginst(klass)) {
        append_generic_arguments(vorn_class_get_generic_class(klass)->context.class_inst, str, format, depth);
    } else if (vorn_class_is_gtd(klass) &&
               (format == VORN_TYPE_NAME_FORMAT_IL || format == VORN_TYPE_NAME_FORMAT_REFLECTION)) {
        append_generic_parameters(vorn_class_get_generic_container(klass), str, format);
    }
    // The byref mark has to come before the assembly suffix, which ends the name: N.C&, Lib.
    append_byref(type, str);
    if (format == VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED && type->type != VORN_TYPE_VAR &&
        type->type != VORN_TYPE_MVAR)
        append_assembly_of(klass, str);
}

void append_array(VornType *type, GString *str, VornTypeNameFormat format, int depth)
{
    VornArrayType *array = type->data.array;
    name_recurse(m_class_get_byval_arg(array->eklass), str, false, element_format(format), depth + 1);
    vorneg_g_string_append_c(str, '[');
    // Rank 1 prints [*], which sets it apart from the [] of an SZARRAY. Rank 3 prints [,,] with
    // one comma fewer than the rank, and rank 65 prints [65].
    if (array->rank == 1)
        vorneg_g_string_append_c(str, '*');
    else if (array->rank > 64)
        vorneg_g_string_append_printf(str, "%d", array->rank);
    else
        for (int i = 1; i < array->rank; ++i)
            vorneg_g_string_append_c(str, ',');
    vorneg_g_string_append_c(str, ']');
    append_byref(type, str);
    if (format == VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED)
        append_assembly_of(array->eklass, str);
}

void name_recurse(VornType *type, GString *str, bool is_recursed, VornTypeNameFormat format, int depth)
{
    // Depths 0 to 64 print. Anything deeper appends nothing, so the name comes out shortened and
    // no error is reported.
    if (depth > kMaxNameDepth)
        return;
    switch (type->type) {
    case VORN_TYPE_PTR:
        name_recurse(type->data.type, str, false, element_format(format), depth + 1);
        vorneg_g_string_append_c(str, '*');
        append_byref(type, str);
        // The pointee was printed without its assembly, so the suffix is added here, after the
        // star and the byref mark.
        if (format == VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED)
            append_assembly_of(vorn_class_from_vorn_type_internal(type->data.type), str);
        return;
    case VORN_TYPE_VAR:
    case VORN_TYPE_MVAR: {
        VornGenericParam *param = type->data.generic_param;
        // A parameter without a name prints by position, !0 for a type parameter and !!0 for a
        // method parameter. A null parameter record prints as number 0.
        if (param && param->name)
            vorneg_g_string_append(str, param->name);
        else
            vorneg_g_string_append_printf(str, "%s%d", type->type == VORN_TYPE_VAR ? "!" : "!!",
                                          param ? param->num : 0);
        append_byref(type, str);
        return;
    }
    case VORN_TYPE_ARRAY:
        append_array(type, str, format, depth);
        return;
    case VORN_TYPE_SZARRAY:
        name_recurse(m_class_get_byval_arg(type->data.klass), str, false, element_format(format), depth + 1);
        vorneg_g_string_append(str, "[]");
        append_byref(type, str);
        if (format == VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED)
            append_assembly_of(type->data.klass, str);
        return;
    case VORN_TYPE_FNPTR: {
        VornMethodSignature *sig = type->data.method;
        // Prints the return type followed by the parameters in parentheses, such as R(A, B).
        name_recurse(sig->ret, str, false, element_format(format), depth + 1);
        vorneg_g_string_append_c(str, '(');
        for (int i = 0; i < sig->param_count; ++i) {
            if (i)
                vorneg_g_string_append(str, ", ");
            name_recurse(sig->params[i], str, false, element_format(format), depth + 1);
        }
        vorneg_g_string_append_c(str, ')');
        return;
    }
    default:
        append_class_type(type, str, is_recursed, format, depth);
        return;
    }
}

} // namespace

// Appends to the caller's string and leaves its earlier content in place. The depth count starts
// again at 0 on each call.
void vorn_type_get_name_recurse(VornType *type, GString *str, bool is_recursed, VornTypeNameFormat format)
{
    name_recurse(type, str, is_recursed, format, 0);
}

// The string builder is released but its characters are kept, so the caller owns the result and
// must free it.
char *vorn_type_get_name_full(VornType *type, VornTypeNameFormat format)
{
    GString *str = vorneg_g_string_new("");
    name_recurse(type, str, false, format, 0);
    return vorneg_g_string_free(str, false);
}

char *vorn_type_get_name(VornType *type)
{
    return vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_IL);
}

// Uses the reflection format, so a generic definition shows its parameter names and no assembly is
// added for the type.
char *vorn_type_get_full_name(VornClass *klass)
{
    return vorn_type_get_name_full(m_class_get_byval_arg(klass), VORN_TYPE_NAME_FORMAT_REFLECTION);
}

// Null gives null. Otherwise the caller gets a new string to free, even when nothing needed
// escaping.
char *vorn_identifier_escape_type_name_chars(const char *identifier)
{
    if (!identifier)
        return nullptr;
    GString *str = vorneg_g_string_new("");
    append_escaped(str, identifier);
    return vorneg_g_string_free(str, false);
}

// Adds the separating comma itself, so callers append this directly after the type name. The
// assembly must not be null; the temporary name is freed once its text has been copied.
void _vorn_type_get_assembly_name(VornAssembly *assembly, GString *str)
{
    char *name = vorn_stringify_assembly_name(&assembly->aname);
    vorneg_g_string_append(str, ", ");
    vorneg_g_string_append(str, name);
    vorneg_g_free(name);
}
