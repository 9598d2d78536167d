// Fuzz target of the custom attribute blob decoders. Input: one byte choosing an attribute
// constructor of the CattrFix fixture (see the table below), then the blob. The blob is decoded
// without managed objects, into the managed argument arrays, into the typed and named argument
// structures, and into an attribute object (its constructor run by the engine), the last three
// as managed objects of the whole engine, started once as the host starts it with the fixture as
// the entry assembly. The constructors chosen take only kinds the blob format carries, so every
// blob must decode or be refused with an error: nothing may crash, assert or read outside the
// blob. Each input's objects are reached only from its own handle frame, so the collector frees
// them once the input is done.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "reflection/custom-attrs-managed-decode.h"
#include "reflection/custom-attrs-objects.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "../engine-start.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object.h"

namespace {

struct Constructor {
    const char *klass;
    int param_count;
};

const Constructor kConstructors[] = {
    {"NamedAttribute", 0}, {"NamedAttribute", 1}, {"DerivedAttribute", 0}, {"ObjectArgAttribute", 1},
    {"TypeArgAttribute", 1}, {"EnumArgAttribute", 1}, {"IntArrayAttribute", 1}, {"MixedAttribute", 5},
    {"ManyAttribute", 32},
};
constexpr size_t kConstructorCount = sizeof(kConstructors) / sizeof(kConstructors[0]);

VornImage *fixture;
VornAssembly *fixture_assembly;
VornMethod *ctors[kConstructorCount];

bool start()
{
    fuzz_engine::start(CATTR_FIXTURE_DIR, CATTR_FIXTURE_DLL);
    fixture = test_host_start::open_assembly_image(CATTR_FIXTURE_DLL);
    if (!fixture)
        return false;
    fixture_assembly = fixture->assembly;
    for (size_t i = 0; i < kConstructorCount; ++i) {
        VornClass *klass = vorn_class_load_from_name(fixture, "Cattr", kConstructors[i].klass);
        ctors[i] = klass ? vorn_class_get_method_from_name(klass, ".ctor", kConstructors[i].param_count) : nullptr;
        if (!ctors[i])
            return false;
    }
    return fixture_assembly != nullptr;
}

void clean(VornError *error)
{
    vorn_error_cleanup(error);
    error_init(error);
}

void decode_all(VornMethod *ctor, const uint8_t *blob, uint32_t len)
{
    VornError error;
    error_init(&error);
    vorn_reflection_free_custom_attr_data_args_noalloc(
        vorn_reflection_create_custom_attr_data_args_noalloc(fixture, ctor, blob, len, &error));
    clean(&error);

    VornArray *typed = nullptr, *named = nullptr;
    VornDecodedNamedArgInfo *info = nullptr;
    vorn_reflection_create_custom_attr_data_args(fixture, ctor, blob, len, &typed, &named, &info, &error);
    vorneg_g_free(info);
    clean(&error);

    VornObject **ctor_object = vorn_method_get_object_handle(ctor, nullptr, &error);
    clean(&error);
    VornObject **assembly_object = vorn_assembly_get_object_handle(fixture_assembly, &error);
    clean(&error);
    if (ctor_object && assembly_object) {
        ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal(
            ctor_object, assembly_object, reinterpret_cast<const char *>(blob), len, &typed, &named, &error);
        clean(&error);
    }

    create_custom_attr(fixture, ctor, blob, len, &error);
    clean(&error);
}

} // namespace

// Images, classes and the engine's records made during set-up (start-up's threads and their
// objects among them) live as long as the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:start\n" VORN_TEST_START_UP_LEAKS;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = start();
    if (!ready || size < 1 || size > 64 * 1024)
        return 0;
    VornMethod *ctor = ctors[data[0] % kConstructorCount];
    // The blob is copied so that reads past its end are caught by the sanitizer.
    std::vector<uint8_t> blob(data + 1, data + size);
    VornHandleStackMark frame;
    vorn_stack_mark_record(nullptr, &frame);
    decode_all(ctor, blob.data(), static_cast<uint32_t>(blob.size()));
    vorn_stack_mark_pop(nullptr, &frame);
    return 0;
}
