// Internal calls of AssemblyLoadContext, LoaderAllocatorScout and Assembly.InternalLoad: a
// managed load context attaches to its native context (the default one, or a new one), lists
// every loaded assembly, tells the context of an assembly, and loads assemblies from a path,
// from bytes or by name for the calling assembly. Handle-style bodies (error record last) with
// the `_raw` wrappers the static table holds. Paths, bytes and names come from managed code and
// are checked (absolute path, non-empty data, parsable name) before any loader is asked.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornAssemblyLoadContext;
struct VornObject;

VornAssemblyLoadContext *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalInitializeNativeALC(
    intptr_t this_gchandle, const char *name, bool is_default, bool collectible, VornError *error);
void ves_icall_System_Runtime_Loader_AssemblyLoadContext_PrepareForAssemblyLoadContextRelease(
    VornAssemblyLoadContext *alc, intptr_t strong_gchandle, VornError *error);
intptr_t ves_icall_System_Runtime_Loader_AssemblyLoadContext_GetLoadContextForAssembly(VornObject **assembly,
                                                                                       VornError *error);
VornObject **ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalGetLoadedAssemblies(VornError *error);
VornObject **ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFile(VornAssemblyLoadContext *alc,
                                                                                 VornObject **path,
                                                                                 void *stack_mark,
                                                                                 VornError *error);
VornObject **ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFromStream(
    VornAssemblyLoadContext *alc, const void *data, int32_t length, const void *symbols, int32_t symbols_length,
    VornError *error);
// No loader allocator is ever collectible: nothing to destroy.
bool ves_icall_System_Reflection_LoaderAllocatorScout_Destroy(void *native_manager);
VornObject **ves_icall_System_Reflection_Assembly_InternalLoad(VornObject **name, void *stack_mark,
                                                               VornAssemblyLoadContext *alc, VornError *error);

VornAssemblyLoadContext *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalInitializeNativeALC_raw(
    intptr_t this_gchandle, const char *name, bool is_default, bool collectible);
void ves_icall_System_Runtime_Loader_AssemblyLoadContext_PrepareForAssemblyLoadContextRelease_raw(
    VornAssemblyLoadContext *alc, intptr_t strong_gchandle);
intptr_t ves_icall_System_Runtime_Loader_AssemblyLoadContext_GetLoadContextForAssembly_raw(VornObject **assembly);
VornObject *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalGetLoadedAssemblies_raw(void);
VornObject *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFile_raw(VornAssemblyLoadContext *alc,
                                                                                    VornObject **path,
                                                                                    void *stack_mark);
VornObject *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFromStream_raw(
    VornAssemblyLoadContext *alc, const void *data, int32_t length, const void *symbols, int32_t symbols_length);
VornObject *ves_icall_System_Reflection_Assembly_InternalLoad_raw(VornObject **name, void *stack_mark,
                                                                  VornAssemblyLoadContext *alc);
