// Double of the marshalling layer's string-constructor redirect, which is not built yet: no
// constructor is redirected. The JIT tests that build helper-call wrappers link it.
#include "marshal/marshal-services.h"

void *vorn_string_ctor_redirect_address(void) { return nullptr; }
