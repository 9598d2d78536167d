// VornAssemblyName, an assembly's identity (simple name, culture, version, public key or
// token, flags, processor architecture), and every operation on it: parsing display names,
// filling names from the Assembly table and from AssemblyRef rows, comparing, the version-aware
// match, printing, and the process-wide strict name check. A parsed name owns its strings; a
// name filled from metadata without copying points into the image's heaps and lives as long
// as the image. The printed text always parses back to the same name.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornImage;

enum VornProcessorArchitecture : int32_t {
    VORN_PROCESSOR_ARCHITECTURE_NONE = 0,
    VORN_PROCESSOR_ARCHITECTURE_MSIL = 1,
    VORN_PROCESSOR_ARCHITECTURE_X86 = 2,
    VORN_PROCESSOR_ARCHITECTURE_IA64 = 3,
    VORN_PROCESSOR_ARCHITECTURE_AMD64 = 4,
    VORN_PROCESSOR_ARCHITECTURE_ARM = 5,
};

enum : uint32_t {
    VORN_ASSEMBLYREF_FULL_PUBLIC_KEY = 0x0001,
    VORN_ASSEMBLYREF_PROCESSOR_MASK = 0x0070,
    VORN_ASSEMBLYREF_RETARGETABLE = 0x0100,
};

enum VornAssemblyNameCompareFlags : uint32_t {
    VORN_ANAME_COMPARE_NONE = 0,
    VORN_ANAME_COMPARE_NO_TOKEN = 1,
    VORN_ANAME_COMPARE_NO_VERSION = 2,
    VORN_ANAME_COMPARE_NO_CASE = 4,
};

constexpr int VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH = 16;

// The token given to a name that carries the ECMA-335 standard public key
// (00000000000000000400000000000000): the token that key's bytes yield under the standard
// rule (last eight bytes of their SHA-1 digest, reversed), so a name spelled with the key and
// a name spelled with its token compare equal.
constexpr const char VORN_FRAMEWORK_PUBLIC_KEY_TOKEN[] = "b77a5c561934e089";
constexpr const char VORN_ECMA_STANDARD_PUBLIC_KEY_TEXT[] = "00000000000000000400000000000000";

struct VornAssemblyName {
    const char *name;
    const char *culture;
    const uint8_t *hash_value;
    const uint8_t *public_key;
    char public_key_token[VORN_PUBLIC_KEY_TOKEN_TEXT_LENGTH + 1];
    uint32_t hash_alg;
    uint32_t hash_len;
    uint32_t flags;
    int32_t major, minor, build, revision;
    int32_t arch;
    uint8_t without_version;
    uint8_t without_culture;
    uint8_t without_public_key_token;
};

bool vorn_assembly_name_parse_full(const char *display_name, VornAssemblyName *aname, bool save_public_key,
                                   bool *is_version_defined, bool *is_token_defined);
bool vorn_assembly_name_parse(const char *display_name, VornAssemblyName *aname);

bool vorn_assembly_fill_assembly_name_full(VornImage *image, VornAssemblyName *aname, bool copy_blobs);
void vorn_assembly_get_assemblyref(VornImage *image, int index, VornAssemblyName *aname);
bool vorn_assembly_get_assemblyref_checked(VornImage *image, int index, VornAssemblyName *aname, VornError *error);

bool vorn_assembly_names_equal_flags(const VornAssemblyName *l, const VornAssemblyName *r, uint32_t flags);
bool vorn_assembly_check_name_match(const VornAssemblyName *wanted_name, const VornAssemblyName *candidate_name);
bool vorn_assembly_candidate_predicate_sn_same_name(VornAssembly *candidate, void *wanted_name);

char *vorn_stringify_assembly_name(const VornAssemblyName *aname);
bool vorn_public_tokens_are_equal(const char *pubt1, const char *pubt2);

// Public entry points; run inside a GC-unsafe region.
extern "C" const char *vorn_assembly_name_get_name(VornAssemblyName *aname);
extern "C" const char *vorn_assembly_name_get_culture(VornAssemblyName *aname);

void vorn_assembly_name_free_internal(VornAssemblyName *aname);
void free_assembly_name_item(void *val, void *user_data);

void vorn_loader_set_strict_assembly_name_check(bool enabled);
bool vorn_loader_get_strict_assembly_name_check(void);

// The 16 lower-case hexadecimal digits of the token of the given key bytes (no length prefix).
void vorn_assembly_name_compute_token(const uint8_t *key, uint32_t key_len, char *token_text);
