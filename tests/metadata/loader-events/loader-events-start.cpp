// The loading half of start-up these tests run on: the image, load-context, assembly and loader
// layers started once, and the runtime-core double's recorded events cleared before each test.
#include "image-test-support.h"
#include "support/runtime-core-double.h"
#include "support/test-host.h"

namespace image_test {

void prepare()
{
    test_host::start_layers();
    runtime_double::reset();
}

} // namespace image_test
