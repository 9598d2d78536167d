// GQueue: head, tail and length of a GList, all zero at creation. Only creation exists; the
// trace facility uses an empty queue to mark that it has been set up.
#pragma once

#include <cstdint>

#include "eglib/glist.h"

struct GQueue {
    GList *head;
    GList *tail;
    uint32_t length;
};

GQueue *vorneg_g_queue_new(void);
