// The domain's pre-made exceptions. See domain-exceptions.h.
#include "vm/domain/domain-exceptions.h"

#include "vm/domain/root-domain.h"

VornObject *vorn_domain_get_out_of_memory_ex(VornDomain *domain) { return domain ? domain->out_of_memory_ex : nullptr; }
