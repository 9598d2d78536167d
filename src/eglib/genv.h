// Environment, working and temporary directories, and sleeping. Every environment read made
// here holds env_lock, so reads do not race with each other; the temporary directory is
// computed once and kept for the life of the process.
#pragma once

#include <cstdint>

// A copy of the variable's value (empty for an empty value), or null when unset.
char *vorneg_g_getenv(const char *name);
// True when the variable is set, even to an empty value.
bool vorneg_g_hasenv(const char *name);

// The first of TMPDIR, TMP and TEMP that is set (an empty value counts), else "/tmp".
// Computed on the first call; the result is shared and must not be freed.
const char *vorneg_g_get_tmp_dir(void);

// The working directory in a new buffer. When it cannot be had (it was removed, or is not
// accessible) the answer is ".", which still names it for relative lookups.
char *vorneg_g_get_current_dir(void);

// Sleeps for the given time, resuming after signal interruptions with the time left.
void vorneg_g_usleep(uint64_t microseconds);
