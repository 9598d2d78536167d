// Loading an assembly from bytes in memory through the default load context, as the engine's
// own loaders do; shared by the binaries that run before start-up and those that run after it.
#pragma once

#include <cstdint>
#include <string>

#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"

namespace test_host_start {

// The image loaded from the bytes in memory as assembly name through the default load context;
// null when it does not open or load. The bytes are copied.
inline VornImage *load_image_from_memory(const void *data, uint32_t size, const std::string &name)
{
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = vorn_image_open_from_data_internal(vorn_alc_get_default(),
                                                          static_cast<char *>(const_cast<void *>(data)), size, true,
                                                          &status, false, name.c_str(), name.c_str());
    if (!image)
        return nullptr;
    VornAssemblyLoadRequest request;
    vorn_assembly_request_prepare_load(&request, vorn_alc_get_default());
    return vorn_assembly_request_load_from(image, name.c_str(), &request, &status) ? image : nullptr;
}

} // namespace test_host_start
