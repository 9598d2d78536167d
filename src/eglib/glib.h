// Umbrella header of the foundation library: includes every eglib header, so users write
// one #include "eglib/glib.h".
#pragma once

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
