// What the internal calls and reflection use of the runtime core and reflection, declared once
// beside the code that defines it: the root domain and its managed type-resolve event, pending
// exceptions, the reflection cache.
#pragma once

#include "reflection/reflection-cache.h"
#include "vm/domain/domain-assembly-hooks.h"
#include "vm/domain/root-domain.h"
#include "vm/threads/threads.h"
