// Shared set-up of the type-system tests. See typesys-fixture.h. Loading runs on the test host:
// references are probed in the core library's directory, then the fixtures'.
#include "metadata/il-typesys/typesys-fixture.h"

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly-load-context.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-members.h"
#include "support/runtime-core-double.h"
#include "support/test-host.h"

namespace typesys_test {
namespace {
VornImage *corlib_image;
} // namespace

std::string corlib_path()
{
#ifdef VORN_CORELIB_DIR
    return std::string(VORN_CORELIB_DIR) + "/System.Private.CoreLib.dll";
#else
    return "System.Private.CoreLib.dll";
#endif
}

std::string fixture_path(const std::string &assembly) { return std::string(TYPESYS_FIXTURE_DIR) + "/" + assembly + ".dll"; }

void prepare()
{
    static bool done = [] {
        corlib_image = test_host::load_corlib(corlib_path());
        test_host::add_search_dir(TYPESYS_FIXTURE_DIR);
        if (!corlib_image)
            return false;
        runtime_double::set_init_class_hook(true);
        return true;
    }();
    ASSERT_TRUE(done) << "core library not loaded from " << corlib_path();
}

VornImage *corlib() { return corlib_image; }

VornImage *fixture_image(const std::string &assembly)
{
    VornAssembly *loaded = test_host::open_assembly(vorn_alc_get_default(), fixture_path(assembly));
    EXPECT_NE(loaded, nullptr) << fixture_path(assembly);
    return loaded ? vorn_assembly_get_image_internal(loaded) : nullptr;
}

VornClass *load(VornImage *image, const char *nspace, const char *name)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(image, nspace, name, &error);
    EXPECT_TRUE(is_ok(&error)) << nspace << "." << name << ": " << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    EXPECT_NE(klass, nullptr) << nspace << "." << name;
    return klass;
}

VornClass *corlib_class(const char *nspace, const char *name) { return load(corlib_image, nspace, name); }

VornClass *fix(const char *name) { return load(fixture_image("TypesysFix"), "Fix", name); }

std::string failure_of(VornClass *klass)
{
    if (!klass || !vorn_class_has_failure(klass))
        return "";
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    std::string message = vorn_error_get_message(&error) ? vorn_error_get_message(&error) : "";
    vorn_error_cleanup(&error);
    // Type-load messages carry the record's names after the text.
    size_t names = message.find(" assembly:");
    return names == std::string::npos ? message : message.substr(0, names);
}

int field_offset(VornClass *klass, const char *field)
{
    vorn_class_setup_fields(klass);
    void *iter = nullptr;
    while (VornClassField *f = vorn_class_get_fields_internal(klass, &iter))
        if (strcmp(f->name, field) == 0)
            return f->offset;
    ADD_FAILURE() << "no field " << field << " in " << klass->name;
    return -1;
}

uint32_t method_token(VornClass *klass, const char *name)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (strcmp(m->name, name) == 0)
            return m->token;
    return 0;
}

} // namespace typesys_test
