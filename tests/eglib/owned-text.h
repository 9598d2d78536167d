// Test helper for calls that return text the caller owns: copies it into a std::string
// and frees it with the allocator that made it; null reads as "<null>".
#pragma once

#include <string>

#include "eglib/gmem.h"

inline std::string take(char *text)
{
    std::string copy = text ? text : "<null>";
    vorneg_g_free(text);
    return copy;
}
