// Doubles of the services code generation calls that other subsystems own, until they land
// (jit/jit-codegen.h): a sharing context is never over value types.
#include "jit/jit-codegen.h"
#include "vm/jit-info.h"

void mini_init_gsctx(VornMemPool *, VornGenericContext *, VornGenericSharingContext *gsctx) { gsctx->is_gsharedvt = 0; }
