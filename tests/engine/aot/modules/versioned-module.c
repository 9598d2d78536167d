/* A module library whose version text is MODULE_VERSION_TEXT (the file info itself is all zero
   otherwise): the loader must refuse it on the version alone. */
#include <stdint.h>

__attribute__((visibility("default"))) const char vorn_aot_version[] = MODULE_VERSION_TEXT;
__attribute__((visibility("default"))) uint64_t vorn_aot_file_info[584 / 8] = {185};
