// Type names as text in four formats: IL (diagnostics), reflection (escaped, "+" for nesting),
// full name (assembly-qualified generic arguments) and assembly-qualified.
#pragma once

struct GString;
struct VornAssembly;
struct VornClass;
struct VornType;

enum VornTypeNameFormat : int {
    VORN_TYPE_NAME_FORMAT_IL = 0,
    VORN_TYPE_NAME_FORMAT_REFLECTION = 1,
    VORN_TYPE_NAME_FORMAT_FULL_NAME = 2,
    VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED = 3,
};

char *vorn_type_get_name_full(VornType *type, VornTypeNameFormat format);
char *vorn_type_get_name(VornType *type);
char *vorn_type_get_full_name(VornClass *klass);
void vorn_type_get_name_recurse(VornType *type, GString *str, bool is_recursed, VornTypeNameFormat format);
char *vorn_identifier_escape_type_name_chars(const char *identifier);
void _vorn_type_get_assembly_name(VornAssembly *assembly, GString *str);
