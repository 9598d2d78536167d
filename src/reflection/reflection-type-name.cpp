// The type-name and assembly-name parsers. Both walk a writable copy of the text once, cutting
// it with NUL bytes; no read goes past the terminating NUL (an escape at the very end stops the
// scan). Generic arguments recurse, one level per argument list, up to
// VORN_TYPE_NAME_MAX_NESTING levels.
#include "reflection/reflection-type-name.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"

static bool is_space(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

static GList *append_int(GList *list, intptr_t value)
{
    return vorneg_g_list_append(list, reinterpret_cast<void *>(value));
}

// Splits the first piece at its last '.' into namespace and name.
static void split_name(VornTypeNameParse *info, char *start, char *last_point)
{
    static char empty_namespace[1] = "";
    if (last_point) {
        *last_point = '\0';
        info->name_space = start;
        info->name = last_point + 1;
    } else {
        info->name_space = empty_namespace;
        info->name = start;
    }
}

// The name phase: up to the first '&', '*', ',', '[' or ']'; answers where it stopped.
static char *parse_name_phase(char *p, VornTypeNameParse *info)
{
    char *start = p, *piece = p, *last_point = nullptr;
    bool split = false;
    for (; *p && !strchr("&*,[]", *p); p++) {
        if (*p == '\\') {
            if (!*++p)
                break;
        } else if (*p == '.' && !split) {
            last_point = p;
        } else if (*p == '+') {
            *p = '\0';
            if (!split)
                split_name(info, start, last_point);
            else
                info->nested = vorneg_g_list_append(info->nested, piece);
            split = true;
            piece = p + 1;
        }
    }
    if (!split)
        split_name(info, start, last_point);
    else
        info->nested = vorneg_g_list_append(info->nested, piece);
    return p;
}

// An array mark after '[': ranks, an optional '*' (bounded), then ']'. Null on failure.
static char *parse_array_mark(char *p, VornTypeNameParse *info)
{
    int rank = 1;
    bool bounded = false;
    for (; *p && *p != ']'; p++) {
        if (*p == ',')
            rank++;
        else if (*p == '*')
            bounded = true;
        else
            return nullptr;
    }
    if (*p != ']')
        return nullptr;
    if (bounded && rank > 1)
        return nullptr;
    if (bounded)
        info->modifiers = append_int(info->modifiers, VORN_TYPE_NAME_MOD_BOUNDED);
    info->modifiers = append_int(info->modifiers, rank);
    return p + 1;
}

static int parse_type(char *name, char **endptr, bool is_recursed, VornTypeNameParse *info, int depth);

// The assembly name after a fully qualified argument's ',': runs to the next ']'.
static char *parse_argument_assembly(char *p, VornTypeNameParse *arg)
{
    *p++ = '\0';
    char *aname = p;
    while (*p && *p != ']')
        p++;
    if (*p != ']')
        return nullptr;
    *p++ = '\0';
    while (*aname && is_space(*aname))
        aname++;
    if (!*aname || !assembly_name_to_aname(&arg->assembly, aname))
        return nullptr;
    return p;
}

// One generic argument; answers the position after it, null on failure.
static char *parse_type_argument(char *p, VornTypeNameParse *info, int depth)
{
    auto *arg = g_new0(VornTypeNameParse, 1);
    vorneg_g_ptr_array_add(info->type_arguments, arg);
    while (*p == ' ')
        p++;
    const bool qualified = *p == '[';
    if (qualified)
        p++;
    if (!parse_type(p, &p, true, arg, depth + 1))
        return nullptr;
    if (!qualified)
        return p;
    if (*p == ']') {
        *p++ = '\0';
        return p;
    }
    if (*p != ',')
        return nullptr;
    return parse_argument_assembly(p, arg);
}

// A generic argument list after '['; answers the position after its ']', null on failure.
static char *parse_type_arguments(char *p, VornTypeNameParse *info, int depth)
{
    if (depth >= VORN_TYPE_NAME_MAX_NESTING)
        return nullptr;
    info->type_arguments = vorneg_g_ptr_array_new();
    while (*p) {
        p = parse_type_argument(p, info, depth);
        if (!p)
            return nullptr;
        if (*p == ']') {
            *p++ = '\0';
            return p;
        }
        if (!*p)
            return nullptr;
        *p++ = '\0';
    }
    return p;
}

// '[' at p: an array mark (*array_or_pointer becomes true) or a generic argument list, which
// may come only once and before any array or pointer mark. Null on failure.
static char *parse_bracket(char *p, VornTypeNameParse *info, bool *array_or_pointer, int depth)
{
    *p++ = '\0';
    if (!*p)
        return nullptr;
    if (*p == ',' || *p == '*' || *p == ']') {
        *array_or_pointer = true;
        return parse_array_mark(p, info);
    }
    if (*array_or_pointer || info->type_arguments)
        return nullptr;
    return parse_type_arguments(p, info, depth);
}

static int parse_type(char *name, char **endptr, bool is_recursed, VornTypeNameParse *info, int depth)
{
    memset(info, 0, sizeof(*info));
    char *p = name;
    while (*p == ' ')
        p++;
    p = parse_name_phase(p, info);
    bool byref = false, array_or_pointer = false, assembly_done = false;
    while (*p && !assembly_done) {
        switch (*p) {
        case '&':
            if (byref)
                return 0;
            info->modifiers = append_int(info->modifiers, VORN_TYPE_NAME_MOD_BYREF);
            byref = true;
            *p++ = '\0';
            break;
        case '*':
            if (byref)
                return 0;
            info->modifiers = append_int(info->modifiers, VORN_TYPE_NAME_MOD_POINTER);
            array_or_pointer = true;
            *p++ = '\0';
            break;
        case '[':
            if (byref || !(p = parse_bracket(p, info, &array_or_pointer, depth)))
                return 0;
            break;
        case ']':
        case ',':
            if (is_recursed)
                goto end;
            if (*p == ']')
                return 0;
            *p++ = '\0';
            while (*p && is_space(*p))
                p++;
            if (!*p || !assembly_name_to_aname(&info->assembly, p))
                return 0;
            p += strlen(p);
            assembly_done = true;
            break;
        default:
            return 0;
        }
    }
end:
    // A name cut by its terminator is empty; one ended by a ']' or ',' left for the caller
    // starts at that character.
    if (!info->name || !*info->name || info->name == p)
        return 0;
    if (endptr)
        *endptr = p;
    return 1;
}

int _vorn_reflection_parse_type(char *name, char **endptr, bool is_recursed, VornTypeNameParse *info)
{
    return parse_type(name, endptr, is_recursed, info, 0);
}

static void unescape_identifier(char *text)
{
    if (!text || !*text)
        return;
    char *w = text;
    for (char *r = text; *r; r++) {
        if (*r == '\\' && !*++r)
            break;
        *w++ = *r;
    }
    *w = '\0';
}

static void unescape_each_type_argument(void *data, void *)
{
    vorn_identifier_unescape_info(static_cast<VornTypeNameParse *>(data));
}

static void unescape_each_nested_name(void *data, void *) { unescape_identifier(static_cast<char *>(data)); }

void vorn_identifier_unescape_info(VornTypeNameParse *info)
{
    if (!info)
        return;
    unescape_identifier(info->name_space);
    unescape_identifier(info->name);
    if (info->type_arguments)
        for (uint32_t i = 0; i < info->type_arguments->len; i++)
            unescape_each_type_argument(info->type_arguments->pdata[i], nullptr);
    for (GList *l = info->nested; l; l = l->next)
        unescape_each_nested_name(l->data, nullptr);
}

void vorn_reflection_free_type_info(VornTypeNameParse *info)
{
    vorneg_g_list_free(info->modifiers);
    vorneg_g_list_free(info->nested);
    info->modifiers = nullptr;
    info->nested = nullptr;
    if (!info->type_arguments)
        return;
    for (uint32_t i = 0; i < info->type_arguments->len; i++) {
        auto *arg = static_cast<VornTypeNameParse *>(info->type_arguments->pdata[i]);
        vorn_reflection_free_type_info(arg);
        vorneg_g_free(arg);
    }
    vorneg_g_ptr_array_free(info->type_arguments, true);
    info->type_arguments = nullptr;
}

bool vorn_reflection_parse_type_checked(char *name, VornTypeNameParse *info, VornError *error)
{
    error_init(error);
    char *copy = vorneg_strdup(name); // kept whole for the message: the parse cuts name
    const bool ok = _vorn_reflection_parse_type(name, nullptr, false, info) != 0;
    if (ok)
        vorn_identifier_unescape_info(info);
    else
        vorn_error_set_argument_format(error, "typeName@0", "failed parse: %s", copy);
    vorneg_g_free(copy);
    return ok;
}

static bool is_key(const char *p, const char *key) { return vorneg_g_ascii_strncasecmp(p, key, strlen(key)) == 0; }

// Past the '=' of a pair and the white space after it.
static char *skip_to_value(char *p)
{
    while (*p && *p != '=')
        p++;
    if (*p)
        p++;
    while (*p && is_space(*p))
        p++;
    return p;
}

// Four numbers separated by '.'; null when one has no digits or lacks its '.' (parsing then
// ends successfully with the numbers read so far).
static char *parse_version(char *p, VornAssemblyName *aname)
{
    int32_t *const parts[] = {&aname->major, &aname->minor, &aname->build, &aname->revision};
    for (int i = 0; i < 4; i++) {
        char *end;
        unsigned long value = strtoul(p, &end, 10);
        if (end == p)
            return nullptr;
        *parts[i] = static_cast<int32_t>(value);
        p = end;
        if (i < 3) {
            if (*p != '.')
                return nullptr;
            p++;
        }
    }
    return p;
}

static char *parse_culture(char *p, VornAssemblyName *aname)
{
    static char neutral_culture[1] = "";
    if (is_key(p, "neutral") && (p[7] == ',' || p[7] == ' ' || p[7] == '\0')) {
        aname->culture = neutral_culture;
        return p + 7;
    }
    aname->culture = p;
    for (; *p && *p != ','; p++)
        if (*p == ' ')
            *p = '\0';
    return p;
}

static char *parse_token(char *p, VornAssemblyName *aname)
{
    if (is_key(p, "null"))
        return p + 4;
    int i = 0;
    for (; *p && *p != ',' && i < VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH; p++)
        aname->public_key_token[i++] = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    aname->public_key_token[i] = '\0';
    return p;
}

// One key=value pair; null when parsing is to end successfully here.
static char *parse_pair(char *p, VornAssemblyName *aname)
{
    if (is_key(p, "Version")) {
        aname->without_version = 0;
        return parse_version(skip_to_value(p), aname);
    }
    if (is_key(p, "Culture")) {
        aname->without_culture = 0;
        return parse_culture(skip_to_value(p), aname);
    }
    if (is_key(p, "PublicKeyToken")) {
        aname->without_public_key_token = 0;
        return parse_token(skip_to_value(p), aname);
    }
    while (*p && *p != ',')
        p++;
    return p;
}

// True when the character at p is well-formed UTF-8 within the text; *len gets its length.
static bool utf8_char_ok(const char *p, int *len)
{
    *len = vorneg_g_utf8_jump_table[static_cast<unsigned char>(*p)];
    for (int i = 1; i < *len; i++)
        if (!p[i])
            return false;
    return vorneg_g_utf8_validate(p, *len, nullptr);
}

bool assembly_name_to_aname(VornAssemblyName *aname, char *p)
{
    static char no_culture[1] = "";
    memset(aname, 0, sizeof(*aname));
    aname->culture = no_culture;
    aname->without_version = aname->without_culture = aname->without_public_key_token = 1;
    const bool quoted = *p == '"';
    if (quoted)
        p++;
    aname->name = p;
    while (*p && *p != ',' && !(quoted && *p == '"')) {
        int len;
        if (!utf8_char_ok(p, &len))
            return false;
        p += len;
    }
    if (quoted) {
        if (*p != '"')
            return true;
        *p++ = '\0';
    }
    char *after = p;
    while (*after && is_space(*after))
        after++;
    const bool more = *after == ',';
    if (more)
        *after = '\0';
    for (char *e = (more ? after : p); e > aname->name && is_space(e[-1]); e--)
        e[-1] = '\0';
    if (!more)
        return true;
    p = after + 1;
    while (*p && is_space(*p))
        p++;
    while (true) {
        if (!*p)
            return false;
        p = parse_pair(p, aname);
        if (!p || (*p != ',' && !is_space(*p)))
            return true;
        while (*p == ',' || is_space(*p))
            *p++ = '\0';
    }
}
