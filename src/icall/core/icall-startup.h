// The internal-call layer's start-up entry the engine calls: building the method signatures of
// the JIT helper-call signature table.
#pragma once

// What this header's users also call, declared once beside the code that defines it.
#include "icall/registry/icall-signatures.h"
#include "icall/registry/icall.h"
#include "reflection/reflection-cache.h"
