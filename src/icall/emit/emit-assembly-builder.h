// Dynamic assemblies and modules: the native assembly behind an AssemblyBuilder (with a
// placeholder image) and the dynamic image behind each ModuleBuilder. Invariant: each builder
// gets its native record once; a second basic_init finds it and does nothing.
#pragma once

#include <cstdint>

#include "metadata/assembly/assembly.h"
#include "utils/diagnostics/vorn-error.h"

struct VornObject;

// The native record of a dynamic assembly; heap-allocated and zeroed.
struct VornEmittedAssembly {
    VornAssembly assembly;
};

void ves_icall_AssemblyBuilder_basic_init(VornObject **assembly_builder, VornError *error);
void ves_icall_AssemblyBuilder_basic_init_raw(VornObject **assembly_builder);
// Stores the builder's custom attributes for its assembly, where native code reads them; an
// argument error for a builder without its assembly.
void ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes(VornObject **assembly_builder, VornError *error);
void ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes_raw(VornObject **assembly_builder);
// True when the module builder has its dynamic image, made here when missing.
bool vorn_image_module_basic_init(VornObject **module_builder, VornError *error);
void ves_icall_ModuleBuilder_basic_init_raw(VornObject **module_builder);

// The four version numbers of a "major.minor[.build[.revision]]" text; missing pieces are 0.
void vorn_emit_parse_version(const char *text, VornAssemblyName *aname);
// The public key token text of up to eight bytes, two lowercase hexadecimal digits each.
void vorn_emit_public_key_token_text(const uint8_t *bytes, uint32_t length, char *out);
