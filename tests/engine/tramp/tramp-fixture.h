// The IL fixture of the trampoline tests (TrampFixture.dll, built beside the test binary).
#pragma once

#include "engine/tramp/tramp-support.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/image/metadata-services.h"
#include "support/host-start.h"

namespace tramp_test {

// The fixture's image, opened once (the runtime started first); null when it does not open.
inline VornImage *fixture_image()
{
    start_runtime();
    static VornImage *image = test_host_start::open_assembly_image(TRAMP_FIXTURE_DIR "/TrampFixture.dll");
    return image;
}

} // namespace tramp_test
