// Doubles of the services code generation calls that other subsystems own, until they land
// (jit/jit-codegen.h): a sharing context is never over value types, and jump sites are
// recorded for the tests to read.
#include "support/jit-codegen-services-double.h"

#include "jit/jit-codegen.h"
#include "metadata/mem-manager.h"
#include "vm/jit-info.h"

namespace jit_codegen_double {

std::vector<std::pair<VornMethod *, void *>> jump_sites;

void reset()
{
    jump_sites.clear();
}

} // namespace jit_codegen_double

void mini_init_gsctx(VornMemPool *, VornGenericContext *, VornGenericSharingContext *gsctx) { gsctx->is_gsharedvt = 0; }

void mini_register_jump_site(VornMethod *method, void *site) { jit_codegen_double::jump_sites.push_back({method, site}); }
