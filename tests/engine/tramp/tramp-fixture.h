// The IL fixture of the trampoline tests (TrampFixture.dll, built beside the test binary).
#pragma once

#include "engine/tramp/tramp-support.h"
#include "metadata/assembly-load-context.h"
#include "metadata/metadata-services.h"
#include "support/test-host.h"

namespace tramp_test {

// The fixture's image, opened once (the runtime started first); null when it does not open.
inline VornImage *fixture_image()
{
    start_runtime();
    static VornImage *image = [] {
        VornAssembly *assembly = test_host::open_assembly(vorn_alc_get_default(), TRAMP_FIXTURE_DIR "/TrampFixture.dll");
        return assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
    }();
    return image;
}

} // namespace tramp_test
