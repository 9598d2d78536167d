// The type system's table of calls into the layers above it. See metadata-upcalls.h.
#include "metadata/hooks/metadata-upcalls.h"

#include "eglib/glib.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Holds the table the type system calls upward through, starting with a neutral set of entries
// that start-up later replaces as a whole. Most neutral entries return an empty answer; the four
// with no meaningful empty answer end in this function, where g_error logs the entry's name and
// aborts.
[[noreturn]] void not_installed(const char *entry)
{
    g_error("the type system called %s before start-up installed the layers above it", entry);
}

// Filled by position, so the order must follow VornMetadataUpcalls. The three resolvers share one
// type, as do the two dynamic image entries, so swapping them would still compile.
const VornMetadataUpcalls neutral_upcalls = {
    [](VornObject *, bool) -> VornGCHandle { return 0; },
    [](VornGCHandle) {},
    [](void *, VornContext *, int, void *) {},
    []() -> char * { return nullptr; },
    []() { return false; },
    [](VornAssemblyLoadContext *, VornAssemblyName *) -> VornAssembly * { return nullptr; },
    [](VornAssemblyLoadContext *, VornAssemblyName *) -> VornAssembly * { return nullptr; },
    [](VornAssemblyLoadContext *, VornAssemblyName *) -> VornAssembly * { return nullptr; },
    [](char *, VornAssemblyLoadContext *, VornImage *, VornError *) -> VornType * { return nullptr; },
    [](VornDynamicImage *) {},
    [](VornDynamicImage *) {},
    [](VornImage *, uint32_t, bool, VornClass **, VornGenericContext *, VornError *) -> void * {
        not_installed("lookup_dynamic_token");
    },
    [](VornClass *, VornClass *, bool *result, VornError *) { *result = false; },
    [](VornClass *, VornMethod ***overrides, int32_t *num_overrides, VornError *) {
        *overrides = nullptr;
        *num_overrides = 0;
    },
    [](VornImage *, VornMethod *) -> VornMethodAuxInfo * { return nullptr; },
    [](VornImage *, VornMethod *, uint32_t, VornError *) -> VornMethodSignature * {
        not_installed("lookup_signature");
    },
    [](VornClass *) -> VornMethod * { not_installed("get_virtual_stelemref"); },
    [](VornClass *, const char *, VornMethod *) -> VornMethod * { not_installed("get_generic_array_helper"); },
    [](VornWrapperCaches *) {},
    [](VornMethod *) -> const char ** { return nullptr; },
};

// Defined after neutral_upcalls because it copies that table.
VornMetadataUpcalls installed_upcalls = neutral_upcalls;

}  // namespace

// Overwrites every entry, so a null in the new table does not fall back to the neutral one.
void vorn_metadata_install_upcalls(const VornMetadataUpcalls *upcalls) { installed_upcalls = *upcalls; }

// The address stays the same across an install.
const VornMetadataUpcalls *vorn_metadata_upcalls(void) { return &installed_upcalls; }
