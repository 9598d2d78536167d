// The root load context's assembly hooks that connect loading to the managed load-context
// events (installed by runtime initialisation), and the class library's start-up hooks.
// Managed methods are looked up once and cached; a missing event method is never raised.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;

// The assembly of that name already in alc, or null.
VornAssembly *vorn_domain_assembly_search(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                          VornAssemblyName *aname, bool postload, void *user_data, VornError *error);
// Adds the assembly to its context and raises AssemblyLoadContext.OnAssemblyLoad when managed
// code may run.
void vorn_domain_fire_assembly_load(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *user_data,
                                    VornError *error);
// The root context's preload hook: the application base directory (when managed code may run),
// then the search paths, probed for the name.
VornAssembly *vorn_domain_assembly_preload(VornAssemblyLoadContext *alc, VornAssemblyName *aname,
                                           char **assemblies_path, void *user_data, VornError *error);
// After loading failed: the assembly AssemblyLoadContext.OnAssemblyResolve supplies (errors
// swallowed).
VornAssembly *vorn_domain_assembly_postload_search(VornAssemblyLoadContext *alc, VornAssembly *requesting,
                                                   VornAssemblyName *aname, bool postload, void *user_data,
                                                   VornError *error);
struct VornObject;
// Raises OnAssemblyResolve with (requesting assembly's reflection object or null, name).
VornAssembly *vorn_try_assembly_resolve_handle(VornAssemblyLoadContext *alc, VornObject **name,
                                               VornAssembly *requesting, VornError *error);

struct VornDomain;
// Whether managed code may be called for type resolution (the domain object exists).
bool vorn_domain_has_type_resolve(VornDomain *domain);
// The reflection assembly AssemblyLoadContext.OnTypeResolve returns for (assembly, name), or a
// null handle; name must be a string handle.
VornObject **vorn_domain_try_type_resolve_name(VornAssembly *assembly, VornObject **name, VornError *error);
