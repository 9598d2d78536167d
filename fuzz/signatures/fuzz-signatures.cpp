// Fuzz target of the signature reader: the first input byte chooses a type signature, a method
// signature, or a generic argument list; the rest is the blob. Class tokens of TypeDef rows 1
// to 4 resolve to a class, a struct, a string class and a one-parameter generic definition;
// other tokens are absent. Every parse must end in a record or a bad-image error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eglib/glib.h"
#include "metadata/generic-inst.h"
#include "metadata/metadata-types.h"
#include "metadata/method-signature.h"
#include "metadata/type-equality.h"
#include "metadata/type-signature.h"
#include "metadata/types/type-system-double.h"
#include "utils/vorn-logger.h"

namespace {

VornImage *image;
VornGenericContainer *method_container;

void setup(void)
{
    vorn_trace_init();
    vorn_metadata_init();
    VornImage *corlib = types_double::new_image("corlib", nullptr);
    types_double::set_corlib(corlib);
    image = types_double::new_image("fuzz", types_double::default_alc());
    types_double::add_class(image, 0x02000001, "Fuzz", "Class", VORN_TYPE_CLASS);
    types_double::add_struct(image, 0x02000002, "Struct", 12, 4);
    types_double::add_class(image, 0x02000003, "System", "String", VORN_TYPE_STRING);
    types_double::FakeClass *def = types_double::add_generic_definition(image, 0x02000004, "List`1", 1);
    auto *container = new VornGenericContainer{};
    container->is_method = 1;
    container->parent = def->container;
    container->owner.klass = types_double::as_class(def);
    container->type_argc = 2;
    container->type_params = new VornGenericParam[2]{};
    for (int i = 0; i < 2; i++) {
        container->type_params[i].owner = container;
        container->type_params[i].num = static_cast<uint16_t>(i);
    }
    method_container = container;
}

void check_type(VornType *type, bool transient)
{
    vorn_metadata_type_hash(type);
    do_vorn_metadata_type_equal(type, type, VORN_TYPE_EQ_FLAGS_SIG_ONLY);
    if (transient)
        vorn_metadata_free_type(type);
}

} // namespace

// Set-up records, memory managers and what they intern live as long as the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorn_mem_manager_new\n"
           "leak:vorn_metadata_get_canonical_generic_inst\n"
           "leak:vorn_metadata_lookup_generic_class\n"
           "leak:vorn_image_init\n"
           "leak:types_double::\n"
           "leak:type-system-double.cpp\n"
           "leak:vorn_alc_get_memory_manager\n"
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
