// Test double of the reflection-emit entries the engine does not have yet: the type of a type
// object emit makes, and (ending the process with "<name> is not built yet") a built type's
// overrides. Builders are real objects of the
// core library's emit classes, read by the engine's own builder access.
#pragma once

#include "metadata/image/image.h"
#include "vm/objects/object.h"

namespace emit_double {

// Gives a builder the module builder of image (its "pmodule"), the image it emits into.
void set_builder_image(VornObject *builder, VornImage *image);

} // namespace emit_double
