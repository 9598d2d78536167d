// The metadata layer registers its names and pool allocation with the error records when it
// starts, so an error about a class names the class and its assembly.
#include <gtest/gtest.h>

#include "metadata/class/class-members-query.h"
#include "metadata/errors/error-callbacks.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"

namespace {

TEST(ErrorCallbacks, ImageLayerStartUpRegistersTheTypeSystemNames)
{
    vorn_error_install_type_system_callbacks(nullptr);
    vorn_metadata_install_error_callbacks();
    const VornErrorTypeSystemCallbacks *callbacks = vorn_error_type_system_callbacks();
    ASSERT_NE(callbacks, nullptr);
    EXPECT_EQ(callbacks->image_alloc, &vorn_image_alloc);
    EXPECT_EQ(callbacks->image_strdup, &vorn_image_strdup);
    EXPECT_EQ(callbacks->image_get_name, &vorn_image_get_name);
    EXPECT_EQ(callbacks->class_get_image, &vorn_class_get_image);
    EXPECT_EQ(callbacks->class_get_name, &vorn_class_get_name);
    EXPECT_EQ(callbacks->method_get_class, &vorn_method_get_class);
    EXPECT_EQ(callbacks->type_get_full_name, &vorn_type_get_full_name);
    EXPECT_EQ(callbacks->class_full_name, &vorn_class_full_name);
    EXPECT_EQ(callbacks->method_full_name, &vorn_method_full_name);
}

} // namespace
