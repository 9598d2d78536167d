// Umbrella header of the foundation library: includes every eglib header, so users write
// one #include "eglib/glib.h".
#pragma once

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "eglib/gstring.h"
#include "eglib/ghashtable.h"
#include "eglib/garray.h"
#include "eglib/gptrarray.h"
#include "eglib/gslist.h"
#include "eglib/glist.h"
#include "eglib/gqueue.h"
#include "eglib/gutf8.h"
#include "eglib/gpath.h"
#include "eglib/gfile.h"
#include "eglib/genv.h"
