/* A library planted beside an assembly: its initialiser writes the file named by
   VORN_TEST_PLANT_MARK, so a test sees whether anything ever loaded it. It exports no module
   record. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void mark_loaded(void)
{
    const char *path = getenv("VORN_TEST_PLANT_MARK");
    if (!path)
        return;
    FILE *f = fopen(path, "w");
    if (f) {
        fputs("loaded\n", f);
        fclose(f);
    }
}
