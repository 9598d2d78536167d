// The installed Foundation table of the globalisation library. One atomic pointer: installation
// happens before main (the stand-in's initialiser) or in a test's set-up, and readers take the
// table whole, so a reader never sees entries of two tables.
#include "platform/foundation-globalization.h"

#include <atomic>

namespace {

const VornFoundationGlobalizationCalls no_calls{};
std::atomic<const VornFoundationGlobalizationCalls*> installed{&no_calls};

} // namespace

const VornFoundationGlobalizationCalls* vorn_foundation_globalization_calls(void)
{
    return installed.load(std::memory_order_acquire);
}

void vorn_foundation_install_globalization_calls(const VornFoundationGlobalizationCalls* calls)
{
    installed.store(calls ? calls : &no_calls, std::memory_order_release);
}
