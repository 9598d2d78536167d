// Helpers of the vtable-layer tests. See vtables-fixture.h. Fixture images are opened once and
// kept for the process; constructed classes come from the engine's own caches.
#include "vtables-fixture.h"

#include <map>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/relations/type-relations-services.h"
#include "metadata/relations/vtable-setup.h"

namespace vt_test {

VornImage *image(const char *assembly)
{
    // Runs on each call, so a test can begin with whichever helper it likes.
    typesys_test::prepare();
    static std::map<std::string, VornImage *> images;
    // Looking up a new name inserts a null entry. If opening fails the entry stays null, and the
    // next call tries again.
    VornImage *&slot = images[assembly];
    if (!slot)
        slot = typesys_test::fixture_image(assembly);
    return slot;
}

VornClass *cls(const char *assembly, const char *name_space, const char *name)
{
    VornImage *img = image(assembly);
    if (!img)
        return nullptr;
    std::string path = name;
    size_t slash = path.find('/');
    VornClass *klass = typesys_test::load(img, name_space, path.substr(0, slash).c_str());
    // Walks one nesting level per round. For "Outer/Inner/Deep" the first slash is at 5 and the
    // next at 11, so inner is the 5 characters "Inner"; in the last round next is npos and the
    // rest of the path is taken. A level that is not found leaves klass null, which ends the loop
    // and is returned.
    while (klass && slash != std::string::npos) {
        size_t next = path.find('/', slash + 1);
        std::string inner = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        VornClass *outer = klass;
        klass = nullptr;
        // The iterator must start as null for each outer class, as it holds the position in that
        // class's list.
        void *iter = nullptr;
        while (VornClass *nested = vorn_class_get_nested_types(outer, &iter))
            if (inner == nested->name)
                klass = nested;
        EXPECT_NE(klass, nullptr) << "no nested class " << inner << " in " << outer->name;
        slash = next;
    }
    return klass;
}

VornClass *fix(const char *name_space, const char *name) { return cls("VtFix", name_space, name); }

VornClass *core(const char *name_space, const char *name)
{
    typesys_test::prepare();
    return typesys_test::corlib_class(name_space, name);
}

VornClass *instance(VornClass *definition, std::initializer_list<VornClass *> args)
{
    std::vector<VornType *> argv;
    for (VornClass *arg : args)
        argv.push_back(&arg->byval_arg);
    VornGenericInst *ginst = vorn_metadata_get_generic_inst(static_cast<int>(argv.size()), argv.data());
    return vorn_class_create_generic_inst(vorn_metadata_lookup_generic_class(definition, ginst, false));
}

VornClass *array_of(VornClass *element, int rank) { return vorn_class_create_array(element, static_cast<uint32_t>(rank)); }

VornClass *type_param(VornClass *definition, int k)
{
    // The definition must be generic and k below its number of type parameters; neither is checked
    // here.
    VornGenericContainer *container = vorn_class_get_generic_container(definition);
    return vorn_class_create_generic_parameter(&container->type_params[k]);
}

VornMethod *method_named(VornClass *klass, const char *name)
{
    VornError error;
    error_init(&error);
    VornMethod *m = vorn_class_get_method_from_name_checked(klass, name, -1, 0, &error);
    // The lookup's error is dropped: a missing method shows as the failed expectation below and a
    // null result.
    vorn_error_cleanup(&error);
    EXPECT_NE(m, nullptr) << klass->name << "::" << name;
    return m;
}

VornClass *ready(VornClass *klass)
{
    // Both results are ignored on purpose of the tests for bad classes: a failure is recorded on
    // the class, where has_failure and failure() find it. Initialisation comes before the vtable
    // is set up.
    vorn_class_init_internal(klass);
    vorn_class_setup_vtable(klass);
    return klass;
}

Names slot_names(VornClass *klass)
{
    Names names;
    // A class without a vtable gives an empty list. The name is that of the method's declaring
    // class, so an inherited slot reads "Object::Equals" in a subclass as well.
    for (int i = 0; klass->vtable && i < klass->vtable_size; ++i) {
        VornMethod *m = klass->vtable[i];
        names.push_back(m ? std::string(m->klass->name) + "::" + m->name : "-");
    }
    return names;
}

Names object_slots() { return slot_names(ready(core("System", "Object"))); }

Names concat(Names a, const Names &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string failure(VornClass *klass) { return typesys_test::failure_of(klass); }

} // namespace vt_test
