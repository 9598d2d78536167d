// The signature fixture's loading over the runtime-core double (see amd64-sig-fixture.h): the
// loading half of start-up, our core library, the engine's class hook, then the fixture through
// the default load context.
#include "jit/amd64/amd64-sig-fixture.h"

#include <string>

#include "marshal/marshal-init.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "support/runtime-core-double.h"
#include "support/test-host.h"

namespace amd64_sig {

VornImage *load_fixture_image()
{
    // Native layouts of structure parameters are published under the marshalling lock.
    vorn_marshal_init();
    if (!test_host::load_corlib(std::string(VORN_CORELIB_DIR) + "/System.Private.CoreLib.dll"))
        return nullptr;
    runtime_double::set_init_class_hook(true);
    VornAssembly *a =
        test_host::open_assembly(vorn_alc_get_default(), std::string(AMD64_FIXTURE_DIR) + "/Amd64CallInfo.dll");
    return a ? vorn_assembly_get_image_internal(a) : nullptr;
}

} // namespace amd64_sig
