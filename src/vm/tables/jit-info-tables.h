// The JIT info table's start-up entry.
#pragma once

// What this header's users also call, declared once beside the code that defines it.
#include "vm/tables/jit-info.h"
