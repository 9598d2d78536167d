// Test double of reflection emit, which the engine does not have yet: the entries through which
// attribute lists reach builder objects (their attribute builders, the image a builder emits
// into, an attribute builder's constructor and blob), the resolution scopes of emitted images,
// image-pool memory, and the type of a type object emit makes. Builders are real objects of the
// core library's emit classes; their native state is kept in their own fields as emit keeps it.
// Every other entry of that subsystem ends the process with "<name> is not built yet".
#pragma once

#include "metadata/image/image.h"
#include "vm/objects/object.h"

namespace emit_double {

// Gives a builder the module builder of image (its "pmodule"), the image it emits into.
void set_builder_image(VornObject *builder, VornImage *image);
// Resolution scopes asked for from emitted images since the process started.
int resolution_scopes_made();

} // namespace emit_double
