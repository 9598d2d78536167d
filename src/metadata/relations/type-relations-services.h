// What interface tables, vtables, assignability and access checks use of reflection emit that no
// header of its own declares: the overrides and the managed assignability answer for classes under
// construction. Reflection emit defines these. The typed-store wrapper, method descriptions and
// the generic-constraint check are reached through their defining headers, included by each
// caller.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornMethod;

