// Every step goes through the engine's own checked entry points; errors are dropped.
#include "image-exercise.h"

#include <cstdint>

#include "engine/compile/optimization-flags.h"
#include "jit/driver/jit-driver.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "utils/diagnostics/vorn-error.h"

namespace import_test {

namespace {

// The table number serves twice, as the index into the image's tables and as the top byte of the
// token: row 3 of MemberRef (0x0A) becomes 0x0A000003.
void resolve_rows(VornImage *image, uint32_t table)
{
    uint32_t rows = table_info_get_rows(&image->tables[table]);
    // Token rows count from 1, since row 0 is the nil token, so the last row is included.
    for (uint32_t row = 1; row <= rows; ++row) {
        VornError error;
        error_init(&error);
        vorn_get_method_checked(image, (table << 24) | row, nullptr, nullptr, &error);
        vorn_error_cleanup(&error);
    }
}

bool has_il_body(VornMethod *method)
{
    // The code type bits are zero for IL, so a nonzero value under the mask means native or
    // runtime-provided code with nothing to import.
    return !(method->flags & (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_PINVOKE_IMPL)) &&
           !(method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK));
}

int compile_methods(VornClass *klass)
{
    // Generic definitions are turned away before initialisation is tried; a type that fails to
    // initialise counts as zero compiled methods.
    if (vorn_class_try_get_generic_container(klass) || !vorn_class_init_internal(klass))
        return 0;
    int compiled = 0;
    // Carries the position between calls and must start null; a null method ends the walk.
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        if (!has_il_body(method))
            continue;
        VornCfg *cfg = mini_method_compile(method, VORN_OPT_BUILTIN_DEFAULT, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
        // Adds 1 or 0, and has to read the result before the next line destroys it.
        compiled += cfg->exception_type == VORN_EXCEPTION_NONE;
        vorn_destroy_compile(cfg);
    }
    return compiled;
}

} // namespace

int exercise_image(VornImage *image)
{
    resolve_rows(image, VORN_TABLE_MEMBERREF);
    resolve_rows(image, VORN_TABLE_METHODSPEC);
    int compiled = 0;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | row, &error);
        vorn_error_cleanup(&error);
        // A null class marks a row that failed to load, so the error can be released before this
        // test and the remaining rows still run.
        if (klass)
            compiled += compile_methods(klass);
    }
    return compiled;
}

} // namespace import_test
