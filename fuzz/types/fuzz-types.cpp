// Fuzz target of the type system: the input is a whole image. It is opened from memory as an
// assembly of the default load context of the whole engine, started as the host starts it
// (references resolve through the engine's own loader to the core library), then every TypeDef is loaded and laid out, every field's type resolved and every
// method's signature read, and the class is initialised (vtable, interface table, finalizer) and
// checked against its parent for assignability. Every step must end in a class, a recorded class failure or an
// error record; nothing may crash, assert or read outside the image.
#include <cstddef>
#include <cstdint>

#include "metadata/assignability.h"
#include "metadata/class-internals.h"
#include "metadata/class-init.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-members.h"
#include "metadata/class-methods-slots.h"
#include "metadata/metadata-tables.h"
#include "metadata/method-sig-body.h"
#include "metadata/vtable-setup.h"
#include "../engine-start.h"

namespace {

void exercise_class(VornClass *klass)
{
    vorn_class_setup_fields(klass);
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_lazy(klass, &iter)) {
        VornError error;
        error_init(&error);
        vorn_field_get_type_checked(field, &error);
        vorn_error_cleanup(&error);
    }
    iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        VornError error;
        error_init(&error);
        vorn_method_signature_checked_slow(method, &error);
        vorn_error_cleanup(&error);
    }
    vorn_class_setup_nested_types(klass);
    vorn_class_setup_properties(klass);
    vorn_class_setup_events(klass);
    if (!vorn_class_init_internal(klass))
        return;
    vorn_class_setup_vtable(klass);
    vorn_class_has_finalizer(klass);
    if (klass->parent)
        vorn_class_is_assignable_from_internal(klass->parent, klass);
}

} // namespace

// Set-up records, images and the classes made from them live as long as the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:*\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The core library stands as the entry assembly: inputs are loaded from memory.
    fuzz_engine::start(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
    VornImage *image = fuzz_engine::open_input(data, size, "fuzz-types-");
    if (!image)
        return 0;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | row, &error);
        vorn_error_cleanup(&error);
        if (klass)
            exercise_class(klass);
    }
    return 0;
}
