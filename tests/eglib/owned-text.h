// Test helpers for results the caller owns: text copied into a std::string and freed with the
// allocator that made it (null reads as "<null>"), and a deleter for the GError a failed call
// hands back.
#pragma once

#include <string>

#include "eglib/gmem.h"
#include "eglib/goutput.h"

struct ErrorDeleter {
    void operator()(GError *error) const { vorneg_g_error_free(error); }
};

inline std::string take(char *text)
{
    std::string copy = text ? text : "<null>";
    vorneg_g_free(text);
    return copy;
}
