// Shared set-up of the internal-call tests: our core library loaded once per process through
// the shared test host, with the table of core classes filled from it.
#pragma once

struct VornImage;

namespace icall_test {

// The core library's image; fails the calling test when it does not load.
VornImage *load_corlib();

} // namespace icall_test
