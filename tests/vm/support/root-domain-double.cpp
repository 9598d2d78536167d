// The root domain as the runtime-core tests see it when they do not run start-up: a stand-in
// record that is every thread's domain, and its ephemeron tombstone, a static object that never
// moves. An archive of its own, never linked beside start-up's real domain.
#include "vm/object-layout.h"
#include "vm/object-services.h"
#include "vm/root-domain.h"

namespace {

struct DomainStandIn {
    void *words[10];
} root_domain;

}  // namespace

VornDomain *vorn_get_root_domain(void) { return reinterpret_cast<VornDomain *>(&root_domain); }
VornDomain *vorn_domain_get(void) { return vorn_get_root_domain(); }

VornObject *vorn_get_ephemeron_tombstone(void)
{
    static VornObject tombstone;
    return &tombstone;
}
