// The loading the attribute object tests run on while their objects come from the object-services
// double: the test host's loading half loads the core library and fills the table of core classes
// from it, probes the fixtures' directory for references, and the engine's class hook marks the
// core library's vector types.
#include "metadata/il-typesys/typesys-fixture.h"
#include "support/runtime-core-double.h"
#include "support/test-host.h"

namespace typesys_test {

VornImage *started_corlib()
{
    static VornImage *corlib = [] {
        VornImage *image = test_host::load_corlib(corlib_path());
        test_host::add_search_dir(TYPESYS_FIXTURE_DIR);
        if (image)
            runtime_double::set_init_class_hook(true);
        return image;
    }();
    return corlib;
}

} // namespace typesys_test
