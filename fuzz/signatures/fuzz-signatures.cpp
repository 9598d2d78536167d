// Fuzz target of the signature reader: the first input byte chooses a type signature, a method
// signature, or a generic argument list; the rest is the blob. Blobs are read over the image of
// the IL fixture TypesFix (tests/metadata/types/il/types-fix.il), loaded with our core library
// through the engine's own assembly loader, so class tokens resolve through the type system:
// TypeDef rows 2 to 7 are a class, a struct, a generic class, a generic struct, an enum and a
// class; TypeRef rows 1 to 8 name core-library classes (System.String, the CallConv classes)
// and one it lacks. Every parse must end in a record or a bad-image or type-load error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-signature.h"
#include "../engine-start.h"
#include "support/host-start.h"

namespace {

VornImage *image;
VornGenericContainer *method_container;

[[noreturn]] void give_up(const char *what)
{
    fprintf(stderr, "fuzz_signatures: %s\n", what);
    abort();
}

uint32_t method_token(const char *name)
{
    const VornTableInfo *methods = &image->tables[VORN_TABLE_METHOD];
    for (uint32_t row = 0; row < table_info_get_rows(methods); row++)
        if (!strcmp(vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(methods, int(row), VORN_METHOD_NAME)), name))
            return 0x06000000u | (row + 1);
    return 0;
}

void setup(void)
{
    // The fixture is the entry assembly: only it and the core library are trusted.
    fuzz_engine::start(SIGNATURES_FIXTURE_DIR, SIGNATURES_FIXTURE_DIR "/TypesFix.dll");
    image = test_host_start::open_assembly_image(SIGNATURES_FIXTURE_DIR "/TypesFix.dll");
    if (!image)
        give_up("TypesFix.dll not found in " SIGNATURES_FIXTURE_DIR);
    VornClass *list = vorn_class_from_name(image, "Tests", "List`1");
    if (!list)
        give_up("Tests.List`1 missing from TypesFix");
    // The two-parameter generic method of List`1: VAR and MVAR both have a container.
    method_container = vorn_metadata_load_generic_params(image, method_token("Two"), vorn_class_get_generic_container(list), nullptr);
    if (!method_container)
        give_up("List`1.Two<U, V> missing from TypesFix");
}

void check_type(VornType *type, bool transient)
{
    vorn_metadata_type_hash(type);
    do_vorn_metadata_type_equal(type, type, VORN_TYPE_EQ_FLAGS_SIG_ONLY);
    if (transient)
        vorn_metadata_free_type(type);
}

} // namespace

// Loaded assemblies and their classes, memory managers and what they intern live as long as the
// process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_mem_manager_new\n"
           "leak:vorn_metadata_get_canonical_generic_inst\n"
           "leak:vorn_metadata_lookup_generic_class\n"
           "leak:setup\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = (setup(), true);
    (void)ready;
    if (size < 1)
        return 0;
    // A copy of exactly the blob's bytes, so a read past the end is caught by the sanitizer.
    std::vector<char> blob(data + 1, data + size);
    const char *begin = blob.data();
    const char *end = begin + blob.size();
    VornError error;
    error_init(&error);
    VornGenericContainer *container = (data[0] & 4) ? method_container : nullptr;
    switch (data[0] & 3) {
    case 0:
    case 1: {
        bool transient = data[0] & 1;
        VornType *type = vorn_metadata_parse_type_bounded(image, container, 0, transient, begin, end, nullptr, &error);
        if (type)
            check_type(type, transient);
        break;
    }
    case 2: {
        VornMethodSignature *sig = vorn_metadata_parse_method_signature_bounded(image, container, 0, begin, end, nullptr, &error);
        if (sig) {
            vorn_signature_hash(sig);
            vorn_metadata_signature_equal(sig, sig);
        }
        break;
    }
    default: {
        int count = blob.empty() ? 0 : static_cast<uint8_t>(blob[0]) & 7;
        vorn_metadata_parse_generic_inst_bounded(image, container, count, begin + (blob.empty() ? 0 : 1), end, nullptr, &error);
        break;
    }
    }
    if (!is_ok(&error))
        g_assert(vorn_error_get_error_code(&error) == VORN_ERROR_BAD_IMAGE ||
                 vorn_error_get_error_code(&error) == VORN_ERROR_TYPE_LOAD);
    vorn_error_cleanup(&error);
    return 0;
}
