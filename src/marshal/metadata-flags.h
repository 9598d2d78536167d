// The attribute bits of metadata rows that the wrapper front ends, their bodies and the JIT
// front end test: defined once, in the metadata layer's header, which this one includes for
// the files that name it here.
#pragma once

#include "metadata/image/metadata-flags.h"
