// Internal calls of Assembly, RuntimeAssembly, AssemblyName and MetadataUpdater that describe an
// assembly: its location, code base, display name and runtime version, its manifest resources,
// the assemblies it references, its modules, its manifest module, the entry assembly, the
// native name record behind AssemblyName, and metadata updates. Handle-style bodies (error record
// last) with the `_raw` wrappers the static table holds, and the direct calls. Resource and
// reference rows come from the image and are checked before use: a row of a kind the query
// cannot follow is a bad image or "not found", never a crash.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornAssembly;
struct VornAssemblyName;
struct VornObject;

// System.Reflection.ManifestResourceInfo as the runtime fills it.
struct VornManifestResourceInfo {
    VornObject object;
    VornObject *assembly;
    VornObject *filename;
    int32_t location;
};
static_assert(offsetof(VornManifestResourceInfo, assembly) == 16 && offsetof(VornManifestResourceInfo, location) == 32);

// Where a manifest resource lives (bits of VornManifestResourceInfo::location).
enum VornResourceLocation : int32_t {
    VORN_RESOURCE_EMBEDDED = 1,
    VORN_RESOURCE_CONTAINED_IN_ANOTHER_ASSEMBLY = 2,
    VORN_RESOURCE_CONTAINED_IN_MANIFEST_FILE = 4,
};

// The kinds of GetInfo.
enum VornAssemblyInfoKind : int32_t {
    VORN_ASSEMBLY_INFO_LOCATION = 1,
    VORN_ASSEMBLY_INFO_CODEBASE = 2,
    VORN_ASSEMBLY_INFO_FULLNAME = 3,
    VORN_ASSEMBLY_INFO_IMAGE_RUNTIME_VERSION = 4,
};

void ves_icall_System_Reflection_RuntimeAssembly_GetInfo(VornObject **assembly, VornObject **res, int32_t kind,
                                                        VornError *error);
void ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceNames(VornObject **assembly, VornObject **res,
                                                                         VornError *error);
// The resource's bytes (their count in *size, the module holding them in *module); null when the
// assembly has no resource of that name.
void *ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceInternal(VornObject **assembly, VornObject **name,
                                                                              int32_t *size, VornObject **module,
                                                                              VornError *error);
bool get_manifest_resource_info_internal(VornObject **assembly, VornObject **name, VornObject **info,
                                         VornError *error);
// A list of heap VornAssemblyName records, one per AssemblyRef row (the caller frees each with
// FreeAssemblyName and the list with GPtrArrayFree).
void *ves_icall_System_Reflection_Assembly_InternalGetReferencedAssemblies(VornObject **assembly, VornError *error);
void ves_icall_System_Reflection_RuntimeAssembly_GetModulesInternal(VornObject **assembly, VornObject **res,
                                                                   VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal(VornObject **assembly,
                                                                                  VornError *error);
VornObject **ves_icall_System_Reflection_Assembly_GetEntryAssemblyNative(VornError *error);

VornAssemblyName *ves_icall_System_Reflection_AssemblyName_GetNativeName(VornAssembly *assembly);
void ves_icall_System_Reflection_AssemblyName_FreeAssemblyName(VornAssemblyName *aname, bool free_struct);
int32_t ves_icall_AssemblyExtensions_ApplyUpdateEnabled(bool just_component_check);
void ves_icall_AssemblyExtensions_ApplyUpdate(VornAssembly *assm, const uint8_t *dmeta_bytes, int32_t dmeta_len,
                                              const uint8_t *dil_bytes, int32_t dil_len, const uint8_t *dpdb_bytes,
                                              int32_t dpdb_len);

void ves_icall_System_Reflection_RuntimeAssembly_GetInfo_raw(VornObject **assembly, VornObject **res, int32_t kind);
void ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceNames_raw(VornObject **assembly, VornObject **res);
void *ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceInternal_raw(VornObject **assembly,
                                                                                  VornObject **name, int32_t *size,
                                                                                  VornObject **module);
bool get_manifest_resource_info_internal_raw(VornObject **assembly, VornObject **name, VornObject **info);
void *ves_icall_System_Reflection_Assembly_InternalGetReferencedAssemblies_raw(VornObject **assembly);
void ves_icall_System_Reflection_RuntimeAssembly_GetModulesInternal_raw(VornObject **assembly, VornObject **res);
VornObject *ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal_raw(VornObject **assembly);
VornObject *ves_icall_System_Reflection_Assembly_GetEntryAssemblyNative_raw(void);
