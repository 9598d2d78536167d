// The shadow-graph checker's classes as the runtime core loads them from the fixture
// (tests/sgen/jit/sgen-jit-fixture.il): ShadowRP instances (an int64 id, R references, P int64
// payload words), object[], ShadowPair[] and System.String, every vtable and reference
// descriptor made by the runtime core. The engine must be started (sgen_jit::fixture_image).
#pragma once

#include "support/sgen-shadow-graph.h"

namespace sgen_jit {

// Made on the first call; entries whose class did not load are null.
const sgen_test::ShadowClasses &runtime_shadow_classes();

} // namespace sgen_jit
