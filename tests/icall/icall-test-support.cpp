// Loads the core library and the fixture once for every test of this binary.
#include "icall-test-support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "eglib/glib.h"
#include "icall/icall.h"
#include "icall/reflection-cache.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/method-desc.h"
#include "metadata/method-sig-body.h"
#include "support/test-host.h"

namespace icall_test {

VornImage *load_corlib()
{
#ifdef VORN_CORELIB_DLL
    static VornImage *corlib = test_host::load_corlib(VORN_CORELIB_DLL);
    EXPECT_NE(corlib, nullptr) << VORN_CORELIB_DLL;
    return corlib;
#else
    ADD_FAILURE() << "the core library is not built";
    return nullptr;
#endif
}

VornImage *load_fixture()
{
    load_corlib();
    static VornImage *image = [] {
        VornAssembly *assembly =
            test_host::open_assembly(vorn_alc_get_default(), std::string(ICALL_FIXTURE_DIR) + "/IcallFix.dll");
        return assembly ? vorn_assembly_get_image(assembly) : nullptr;
    }();
    EXPECT_NE(image, nullptr);
    return image;
}

void start_icall()
{
    static bool started = [] {
        load_corlib();
        vorn_icall_init();
        vorn_reflection_init();
        return true;
    }();
    (void)started;
}

static VornClass *nested_named(VornClass *outer, const std::string &name)
{
    void *iter = nullptr;
    while (VornClass *nested = vorn_class_get_nested_types(outer, &iter))
        if (name == m_class_get_name(nested))
            return nested;
    return nullptr;
}

VornClass *find_class(VornImage *image, const char *name_space, const char *name)
{
    std::stringstream path(name);
    std::string part;
    std::getline(path, part, '/');
    VornClass *klass = vorn_class_from_name(image, name_space, part.c_str());
    while (klass && std::getline(path, part, '/'))
        klass = nested_named(klass, part);
    EXPECT_NE(klass, nullptr) << name_space << "." << name;
    return klass;
}

VornMethod *find_method(VornClass *klass, const char *name, const char *desc)
{
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        if (strcmp(method->name, name) != 0)
            continue;
        if (!desc)
            return method;
        char *text = vorn_signature_get_desc(vorn_method_signature(method), true);
        bool same = strcmp(text, desc) == 0;
        vorneg_g_free(text);
        if (same)
            return method;
    }
    ADD_FAILURE() << m_class_get_name(klass) << "::" << name << "(" << (desc ? desc : "") << ") not found";
    return nullptr;
}

} // namespace icall_test
