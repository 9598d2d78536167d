// Reflection's table of calls into the emit builders. See reflection-emit-hooks.h.
#include "reflection/reflection-emit-hooks.h"

#include "eglib/glib.h"

namespace {

// Holds the single table of function pointers through which reflection reaches the emit builders.
// Until installation overwrites it, each entry ends here, in a fatal error naming the request.
[[noreturn]] void not_installed(const char *entry)
{
    g_error("reflection asked the emit builders for %s before start-up installed them", entry);
}

// The lambdas need no return value because not_installed never returns.
VornReflectionEmitHooks installed_hooks = {
    [](VornObject **, VornError *) -> VornType * { not_installed("a type object's type"); },
    [](VornObject **) -> VornArray * { not_installed("a builder's attributes"); },
    [](VornObject **) -> VornImage * { not_installed("a builder's image"); },
    [](VornObject **) -> VornMethod * { not_installed("an attribute builder's constructor"); },
    [](VornObject **) -> VornArray * { not_installed("an attribute builder's blob"); },
    [](VornDynamicImage *, VornImage *) -> uint32_t { not_installed("a resolution scope"); },
};

}  // namespace

// Copies the whole struct, so the caller's table may be temporary, and pointers already obtained
// from the accessor see the new entries.
void vorn_reflection_install_emit_hooks(const VornReflectionEmitHooks *hooks) { installed_hooks = *hooks; }

const VornReflectionEmitHooks *vorn_reflection_emit_hooks(void) { return &installed_hooks; }
