// The collector's debug log: a line of level N is written only at debug level N or more,
// prefixed with the local time "%Y-%m-%d %H:%M:%S" and flushed at once. The format carries its
// own line ending.
#pragma once

void sgen_debug_log(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
