// Finders of classes and methods by name, shared by the internal-call tests on the runtime-core
// double and those on the whole engine.
#include "icall-test-support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"

namespace icall_test {

namespace {

// Searches direct children, so a deeper class takes one call for each step of its path.
VornClass *nested_named(VornClass *outer, const std::string &name)
{
    void *iter = nullptr;
    while (VornClass *nested = vorn_class_get_nested_types(outer, &iter))
        if (name == m_class_get_name(nested))
            return nested;
    return nullptr;
}

} // namespace

VornClass *find_class(VornImage *image, const char *name_space, const char *name)
{
    std::stringstream path(name);
    std::string part;
    // The part before the first slash goes with the namespace, the rest are nested names:
    // Outer/Mid/Inner finds Outer, then Mid in it, then Inner in that.
    std::getline(path, part, '/');
    VornClass *klass = vorn_class_from_name(image, name_space, part.c_str());
    while (klass && std::getline(path, part, '/'))
        klass = nested_named(klass, part);
    // A path that breaks off at any step arrives here as null; the failure is recorded, but the
    // caller still receives the null.
    EXPECT_NE(klass, nullptr) << name_space << "." << name;
    return klass;
}

VornMethod *find_method(VornClass *klass, const char *name, const char *desc)
{
    void *iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        if (strcmp(method->name, name) != 0)
            continue;
        // Without desc the first method of that name wins, so an overload such as Twice needs its
        // parameter list.
        if (!desc)
            return method;
        char *text = vorn_signature_get_desc(vorn_method_signature(method), true);
        bool same = strcmp(text, desc) == 0;
        // Freed before the result is acted on, so a match and a mismatch both release the text.
        vorneg_g_free(text);
        if (same)
            return method;
    }
    ADD_FAILURE() << m_class_get_name(klass) << "::" << name << "(" << (desc ? desc : "") << ") not found";
    return nullptr;
}

} // namespace icall_test
