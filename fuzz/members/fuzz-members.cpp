// Fuzz target of the loader's member resolution: the input is a whole image, opened from memory
// as an assembly of the default load context of the whole engine, started as the host starts it
// (references resolve through the engine's own loader to the core library). Every MethodDef,
// MemberRef and MethodSpec token is resolved to a method, with its signature, its call-site
// signature and its body header (the RVA and everything it points at) read; every Field and
// MemberRef token is also resolved as a field. Every step must end in a result or an error record;
// nothing may crash, assert or read outside the image.
#include <cstddef>
#include <cstdint>

#include "metadata/class-members-query.h"
#include "metadata/loader.h"
#include "metadata/method-header.h"
#include "metadata/method-sig-body.h"
#include "metadata/metadata-tables.h"
#include "../engine-start.h"

namespace {

void exercise_method(VornImage *image, uint32_t token)
{
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_get_method_checked(image, token, nullptr, nullptr, &error);
    vorn_error_cleanup(&error);
    if (!method)
        return;
    vorn_method_signature_checked_slow(method, &error);
    vorn_error_cleanup(&error);
    vorn_method_get_signature_checked(method, image, token, nullptr, &error);
    vorn_error_cleanup(&error);
    if (VornMethodHeader *header = vorn_method_get_header_checked(method, &error))
        vorn_metadata_free_mh(header);
    vorn_error_cleanup(&error);
}

void exercise_field(VornImage *image, uint32_t token)
{
    VornError error;
    error_init(&error);
    VornClass *klass = nullptr;
    if (VornClassField *field = vorn_field_from_token_checked(image, token, &klass, nullptr, &error)) {
        vorn_error_cleanup(&error);
        vorn_field_get_type_checked(field, &error);
    }
    vorn_error_cleanup(&error);
}

// Every row of the table, as tokens.
template <typename F> void each_token(VornImage *image, uint32_t table, F f)
{
    uint32_t rows = table_info_get_rows(&image->tables[table]);
    for (uint32_t row = 1; row <= rows; row++)
        f((table << 24) | row);
}

} // namespace

// Set-up records, images and the classes made from them live as long as the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:*\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The core library stands as the entry assembly: inputs are loaded from memory.
    fuzz_engine::start(VORN_CORELIB_DIR, VORN_CORELIB_DLL);
    VornImage *image = fuzz_engine::open_input(data, size, "fuzz-members-");
    if (!image)
        return 0;
    for (uint32_t table : {VORN_TABLE_METHOD, VORN_TABLE_MEMBERREF, VORN_TABLE_METHODSPEC})
        each_token(image, table, [&](uint32_t token) { exercise_method(image, token); });
    for (uint32_t table : {VORN_TABLE_FIELD, VORN_TABLE_MEMBERREF})
        each_token(image, table, [&](uint32_t token) { exercise_field(image, token); });
    return 0;
}
