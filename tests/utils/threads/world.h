// A stop-the-world driven the way the collector drives it: take the suspend lock, begin a
// global suspend, ask every other live thread to stop (a second phase for GC-safe threads
// under the hybrid policy), wait for the reports, let threads caught in a critical location go
// on and stop them again, and later restart every stopped thread.
#pragma once

#include <cstddef>
#include <vector>

#include "utils/threads/vorn-threads.h"

struct World {
    std::vector<VornThreadInfo*> stopped;
    std::vector<VornThreadInfo*> pulsed; // let go from a critical location, to be stopped again
    int critical_retries = 0;
};

void world_stop(World& world);
void world_restart(World& world);
