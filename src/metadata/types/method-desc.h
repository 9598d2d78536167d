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

// The kinds of generated methods (a method's 5-bit wrapper_type), named "(wrapper %s) " in method
// names.
enum VornWrapperType : uint8_t {
    VORN_WRAPPER_NONE = 0,
    VORN_WRAPPER_DELEGATE_INVOKE = 1,
    VORN_WRAPPER_DELEGATE_BEGIN_INVOKE = 2,
    VORN_WRAPPER_DELEGATE_END_INVOKE = 3,
    VORN_WRAPPER_RUNTIME_INVOKE = 4,
    VORN_WRAPPER_NATIVE_TO_MANAGED = 5,
    VORN_WRAPPER_MANAGED_TO_NATIVE = 6,
    VORN_WRAPPER_MANAGED_TO_MANAGED = 7,
    VORN_WRAPPER_SYNCHRONIZED = 8,
    VORN_WRAPPER_DYNAMIC_METHOD = 9,
    VORN_WRAPPER_CASTCLASS = 10,
    VORN_WRAPPER_STELEMREF = 11,
    VORN_WRAPPER_UNBOX = 12,
    VORN_WRAPPER_WRITE_BARRIER = 13,
    VORN_WRAPPER_OTHER = 14,
    VORN_WRAPPER_COMINTEROP_INVOKE = 15,
    VORN_WRAPPER_COMINTEROP = 16,
    VORN_WRAPPER_ALLOC = 17,
};
constexpr int VORN_WRAPPER_NUM = VORN_WRAPPER_ALLOC + 1;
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
