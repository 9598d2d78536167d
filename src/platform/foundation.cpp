// The installed Foundation table of the system library. One atomic pointer: installation happens
// before main (the stand-in's initialiser) or in a test's set-up, and readers take the table
// whole, so a reader never sees entries of two tables.
#include "platform/foundation.h"

#include <atomic>

namespace {

const VornFoundationCalls no_calls{};
std::atomic<const VornFoundationCalls*> installed{&no_calls};

} // namespace

const VornFoundationCalls* vorn_foundation_calls(void)
{
    return installed.load(std::memory_order_acquire);
}

void vorn_foundation_install_calls(const VornFoundationCalls* calls)
{
    installed.store(calls ? calls : &no_calls, std::memory_order_release);
}
