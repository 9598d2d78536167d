// Test double of the services the image and metadata reader takes from later subsystems
// (metadata/metadata-services.h, the component tables of metadata/metadata-update.h, and the
// collector names the error records need). Load contexts keep real tables by image name and
// assembly name; profiler events, assembly and image close steps, wrapper-cache and
// dynamic-image frees are counted. Classes, methods, types and marshalling descriptors come
// from the engine's own type system. The hot-reload component is the stub the system ships,
// with a recording debugger.
// Every record lives in this one object file, so linking any one service brings them all.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "metadata/metadata-services.h"
#include "metadata/metadata-update.h"

// Load contexts: a new one (the registries are the double's; the name is the real one's).
VornAssemblyLoadContext *vorn_alc_create(void);

namespace image_double {

struct FakeAssembly {
    int32_t ref_count;
    VornImage *image;
    int close_except_calls;
    int close_finish_calls;
};

struct Counters {
    int image_loading, image_loaded, image_failed, image_unloading, image_unloaded;
    int wrapper_caches_freed, dynamic_freed, dynamic_record_freed;
    int enc_deltas_sent;
};

// Resets counters, class tables and the shutdown flag (load contexts keep their images).
void reset();
Counters &counters();

// Images registered in a context by name, and by assembly name.
VornImage *registered(VornAssemblyLoadContext *alc, const std::string &name);
VornImage *registered_by_assembly(VornAssemblyLoadContext *alc, const std::string &assembly_name);

FakeAssembly *new_assembly(VornImage *image, int32_t ref_count);
VornAssembly *as_assembly(FakeAssembly *assembly);

void set_shutting_down(bool value);

// Debugger notifications recorded by the stub debugger.
struct EncDelta {
    VornImage *image;
    int32_t dmeta_len, dpdb_len;
};
const std::vector<EncDelta> &enc_deltas();

} // namespace image_double
