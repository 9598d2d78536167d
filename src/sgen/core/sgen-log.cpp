// The collector's timestamped debug log over the debug file chosen by the options.
#include "sgen/core/sgen-log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "sgen/core/sgen-gc.h"

void sgen_debug_log(int level, const char *format, ...)
{
    if (level > sgen_gc_debug_level)
        return;
    FILE *file = sgen_gc_debug_file ? sgen_gc_debug_file : stderr;
    char stamp[32];
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &tm);
    fprintf(file, "%s ", stamp);
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fflush(file);
}
