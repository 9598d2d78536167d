// Shared set-up of the object-model tests on real classes. See vm-types-fixture.h.
#include "vm-types-fixture.h"

#include <cstring>

#include "metadata/assembly.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-members.h"
#include "support/test-host.h"
#include "vm/support/gc-double.h"

namespace vm_test {

namespace {

struct Loaded {
    VornImage *corlib = nullptr;
    VornImage *fixture = nullptr;
};

Loaded &loaded()
{
    static Loaded images = [] {
        Loaded l;
#ifdef VORN_CORELIB_DLL
        l.corlib = test_host::load_corlib(VORN_CORELIB_DLL);
        VornAssembly *assembly =
            test_host::open_assembly(vorn_alc_get_default(), std::string(VM_FIXTURE_DIR) + "/VmFix.dll");
        l.fixture = assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
#endif
        return l;
    }();
    return images;
}

} // namespace

VornImage *corlib() { return loaded().corlib; }
VornImage *fixture() { return loaded().fixture; }

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_try_load_from_name(corlib(), name_space, name);
}

VornClass *fixture_class(const char *name) { return vorn_class_try_load_from_name(fixture(), "Vm", name); }

VornMethod *method_named(VornClass *klass, const char *name)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

std::string Error::message()
{
    const char *text = vorn_error_get_message(&error);
    return text ? text : "";
}

void TypesTest::SetUp()
{
    gc_double::attach_thread();
    ASSERT_NE(corlib(), nullptr) << "core library not loaded";
    ASSERT_NE(fixture(), nullptr) << "VmFix not loaded";
    vorn_stack_mark_record(nullptr, &mark);
}

void TypesTest::TearDown() { vorn_stack_mark_pop(nullptr, &mark); }

} // namespace vm_test
