// The bundle registry: resource name -> byte ranges of assemblies, their symbols and satellite
// assemblies handed to the runtime in memory. Loading asks it before the file system. Nothing in
// this system adds entries: the registry stays empty unless a component fills it before the
// first load, and its ranges must outlive every image opened over them (bytes are not copied).
#pragma once

#include <cstdint>

#include "metadata/image/image.h"

struct VornAssembly;
struct VornAssemblyLoadContext;
struct VornAssemblyName;

enum VornBundledResourceType : uint32_t {
    VORN_BUNDLED_ASSEMBLY = 1,
    VORN_BUNDLED_SATELLITE_ASSEMBLY = 2,
};

struct VornBundledResource {
    VornBundledResourceType type;
    const char *id;
    void (*free_func)(void *resource, void *free_data);
    void *free_data;
};

struct VornBundledData {
    const char *name;
    const uint8_t *data;
    uint32_t size;
};

struct VornBundledAssemblyResource {
    VornBundledResource resource;
    VornBundledData assembly;
    VornBundledData symbol_data;
};

struct VornBundledSatelliteAssemblyResource {
    VornBundledResource resource;
    VornBundledData satellite_assembly;
};

bool vorn_bundled_resources_contains_assemblies(void);
bool vorn_bundled_resources_contains_satellite_assemblies(void);
bool vorn_bundled_resources_get_assembly_resource_values(const char *id, const uint8_t **data_out,
                                                         uint32_t *size_out);
bool vorn_bundled_resources_get_assembly_resource_symbol_values(const char *id, const uint8_t **data_out,
                                                                uint32_t *size_out);
bool vorn_bundled_resources_get_satellite_assembly_resource_values(const char *id, const uint8_t **data_out,
                                                                   uint32_t *size_out);

VornImage *vorn_assembly_open_from_bundle(VornAssemblyLoadContext *alc, const char *filename,
                                          VornImageOpenStatus *status, const char *culture);
VornAssembly *search_bundle_for_assembly(VornAssemblyLoadContext *alc, VornAssemblyName *aname);

// Test fixtures only: puts records into the registry (keyed by their id) or empties it.
void vorn_bundled_resources_add_for_tests(VornBundledResource **resources, uint32_t count);
void vorn_bundled_resources_clear_for_tests(void);
