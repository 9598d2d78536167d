// The engine of this binary: the whole engine, started once per process as the host starts it,
// with the compile fixture as the entry assembly. Every call also leaves the calling thread
// attached and GC-unsafe.
#pragma once

struct VornImage;

namespace compile_engine {

// The fixture's image.
VornImage *start();

}  // namespace compile_engine
