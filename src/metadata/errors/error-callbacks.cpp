// The type-system callbacks of the error records: the error layer sits below the image layer
// and the type system, so it names classes, images and methods, and boxes records into image
// pools, only through this table, which the metadata layer registers when it starts.
#include "metadata/errors/error-callbacks.h"

#include "metadata/class/class-members-query.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"

void vorn_metadata_install_error_callbacks(void)
{
    static const VornErrorTypeSystemCallbacks callbacks = {
        vorn_image_alloc,      vorn_image_strdup,   vorn_image_get_name,     vorn_class_get_image,
        vorn_class_get_name,   vorn_method_get_class, vorn_type_get_full_name, vorn_class_full_name,
        vorn_method_full_name,
    };
    vorn_error_install_type_system_callbacks(&callbacks);
}
