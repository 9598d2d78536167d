// The host of the object-model tests on the collector and engine doubles: the shared test host
// loads the core library and the fixtures once per process; threads attach to the collector
// double. See vm-types-fixture.h.
#include <string>

#include "metadata/assembly.h"
#include "support/test-host.h"
#include "vm-types-fixture.h"
#include "vm/support/gc-double.h"
#include "metadata/assembly-load-context.h"

namespace vm_test {

namespace {

struct Loaded {
    VornImage *corlib = nullptr;
    VornImage *fixture = nullptr;
    VornImage *second = nullptr;
};

[[maybe_unused]] VornImage *open_fixture(const char *file)
{
    VornAssembly *assembly = test_host::open_assembly(vorn_alc_get_default(), std::string(VM_FIXTURE_DIR) + "/" + file);
    return assembly ? vorn_assembly_get_image_internal(assembly) : nullptr;
}

Loaded &loaded()
{
    static Loaded images = [] {
        Loaded l;
#ifdef VORN_CORELIB_DLL
        l.corlib = test_host::load_corlib(VORN_CORELIB_DLL);
        l.fixture = open_fixture("VmFix.dll");
        l.second = open_fixture("VmFix2.dll");
#endif
        return l;
    }();
    return images;
}

} // namespace

VornImage *corlib() { return loaded().corlib; }
VornImage *fixture() { return loaded().fixture; }
VornImage *second_fixture() { return loaded().second; }
void prepare_test_thread() { gc_double::attach_thread(); }
void attach_thread() { gc_double::attach_thread(); }
void detach_thread() { gc_double::detach_thread(); }
bool wait_until(const std::function<bool()> &done) { return wait_bounded(done); }

void join_all(std::vector<std::thread> &threads)
{
    for (std::thread &t : threads)
        t.join();
}

} // namespace vm_test
