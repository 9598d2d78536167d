// The summary of a method body for callers that need its code, size and stack depth and
// whether it has clauses or locals, without parsing a full header. Inflated methods are
// summarised through their declaring method; generated methods through their stored header.
#pragma once

#include "metadata/il/method-header.h"

struct VornMethod;

bool vorn_method_get_header_summary(VornMethod *method, VornMethodHeaderSummary *summary);
