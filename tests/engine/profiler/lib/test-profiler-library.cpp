// A profiler library as a profile option names it ("t"): its init function records the
// description it was given and how often it ran, for the loading tests to read back.
#include <cstring>

extern "C" {

char vorn_test_profiler_description[256];
int vorn_test_profiler_init_calls;

void vorn_profiler_init_t(const char *description)
{
    strncpy(vorn_test_profiler_description, description, sizeof(vorn_test_profiler_description) - 1);
    vorn_test_profiler_init_calls++;
}

}
