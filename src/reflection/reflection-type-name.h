// Assembly-qualified type names: the parser that cuts a writable copy of a name into a
// VornTypeNameParse record (namespace, name, nested names, generic arguments, array, pointer and
// by-reference marks, assembly part), the assembly-part parser, unescaping and freeing. The
// record's texts point into the caller's copy and must not outlive it. Names come from managed
// code and attribute blobs: every read stops at the text's NUL, and generic arguments nest at
// most VORN_TYPE_NAME_MAX_NESTING levels deep, so parsing, unescaping, freeing and lookup stay
// within a bounded stack.
#pragma once

#include <cstdint>

#include "metadata/assembly/assembly-name.h"
#include "utils/diagnostics/vorn-error.h"

struct GList;
struct GPtrArray;

// Modifier values in VornTypeNameParse.modifiers (an array of rank n records n >= 1).
constexpr int VORN_TYPE_NAME_MOD_BYREF = 0;
constexpr int VORN_TYPE_NAME_MOD_POINTER = -1;
constexpr int VORN_TYPE_NAME_MOD_BOUNDED = -2;

// The deepest generic-argument nesting a name may have; deeper names fail to parse.
constexpr int VORN_TYPE_NAME_MAX_NESTING = 128;

struct VornTypeNameParse {
    char *name_space;          // "" when there is none
    char *name;
    VornAssemblyName assembly; // name NULL without an assembly part
    GList *modifiers;          // ints in the order written
    GPtrArray *type_arguments; // heap VornTypeNameParse records, or NULL
    GList *nested;             // nested-type names, outermost first
};

// Parses name in place; 1 on success, 0 on failure. The end position goes to *endptr when given.
int _vorn_reflection_parse_type(char *name, char **endptr, bool is_recursed, VornTypeNameParse *info);
// A top-level parse, then unescaping; a failure sets an argument error "failed parse: %s".
bool vorn_reflection_parse_type_checked(char *name, VornTypeNameParse *info, VornError *error);
void vorn_identifier_unescape_info(VornTypeNameParse *info);
// Frees the lists and the type-argument records; the texts belong to the caller.
void vorn_reflection_free_type_info(VornTypeNameParse *info);
// Parses the assembly part of a name (cut in place) into aname.
bool assembly_name_to_aname(VornAssemblyName *aname, char *p);
