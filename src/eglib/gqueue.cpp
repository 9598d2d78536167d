// GQueue creation (see gqueue.h).
#include "eglib/gqueue.h"

#include "eglib/gmem.h"

GQueue *vorneg_g_queue_new(void)
{
    return g_new0(GQueue, 1);
}
