// Method and type descriptions: the compact type description text, signature and method name
// texts, the wrapper-kind names, the method-description patterns of the engine's debug and
// tracing options (with "*" wildcards and nested classes written outer/inner) with their
// matcher, and the one-line IL disassembler with its formatting hooks. The disassembler reads
// untrusted IL: operands are read only when the instruction lies whole inside the body, and a
// cut instruction ends the listing.
#pragma once

#include <cstdint>

#include "metadata/il/il-disasm.h"
#include "metadata/types/type-names.h"

struct GString;
struct VornClass;
struct VornClassField;
struct VornImage;
struct VornMethod;
struct VornMethodHeader;
struct VornMethodSignature;
struct VornType;

struct VornMethodDesc {
    char *name_space; // the namespace, or NULL
    char *klass;
    char *name;
    char *args;
    uint32_t num_args;
    int32_t include_namespace;
    int32_t klass_glob;
    int32_t name_glob;
};

// The kinds of generated methods, named "(wrapper %s) " in method names.
constexpr int VORN_WRAPPER_NUM = 18;
const char *vorn_wrapper_type_to_str(uint32_t wrapper_type);

void vorn_type_get_desc(GString *res, VornType *type, bool include_namespace);
char *vorn_type_full_name(VornType *type);
char *vorn_signature_get_desc(VornMethodSignature *sig, bool include_namespace);
char *vorn_field_full_name(VornClassField *field);
char *vorn_method_get_name_full(VornMethod *method, bool signature, bool ret, VornTypeNameFormat format);
char *vorn_method_get_full_name(VornMethod *method);
char *vorn_method_get_reflection_name(VornMethod *method);
char *vorn_class_full_name(VornClass *klass);

VornMethodDesc *vorn_method_desc_new(const char *name, bool include_namespace);
void vorn_method_desc_free(VornMethodDesc *desc);
bool vorn_method_desc_is_full(VornMethodDesc *desc);
bool vorn_method_desc_match(VornMethodDesc *desc, VornMethod *method);
bool vorn_method_desc_full_match(VornMethodDesc *desc, VornMethod *method);
VornMethod *vorn_method_desc_search_in_class(VornMethodDesc *desc, VornClass *klass);

char *vorn_disasm_code_one(VornDisassemblyHelper *dh, VornMethod *method, const unsigned char *ip,
                           const unsigned char **endp);
char *vorn_disasm_code(VornDisassemblyHelper *dh, VornMethod *method, const unsigned char *ip,
                       const unsigned char *end);
