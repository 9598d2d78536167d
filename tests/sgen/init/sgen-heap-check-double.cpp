// The whole-heap check belongs to heap verification, which is not built; its options end
// start-up, so no test here reaches it.
#include "sgen/sgen-gc.h"

#include <cstdlib>

void sgen_check_whole_heap(bool) { abort(); }
