// The managed load context's three resolve callbacks, called with the context and the wanted
// name; each answers the native assembly of the managed result, or NULL. Errors and exceptions
// are traced and discarded.
#pragma once

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;

VornAssembly *vorn_alc_invoke_resolve_using_load_nofail(VornAssemblyLoadContext *alc, VornAssemblyName *aname);
VornAssembly *vorn_alc_invoke_resolve_using_resolving_event_nofail(VornAssemblyLoadContext *alc,
                                                                   VornAssemblyName *aname);
VornAssembly *vorn_alc_invoke_resolve_using_resolve_satellite_nofail(VornAssemblyLoadContext *alc,
                                                                     VornAssemblyName *aname);
