// The runtime core's table of calls into reflection. See reflection-object-hooks.h.
#include "vm/objects/reflection-object-hooks.h"

#include "eglib/glib.h"

namespace {

// Holds one process-wide table of function pointers whose initial entries already can be called:
// object requests end the process through g_error, naming what was asked for, while clearing a
// method's object does nothing, so callers need no null checks.
[[noreturn]] void not_installed(const char *entry)
{
    g_error("the runtime core asked reflection for %s before start-up installed it", entry);
}

VornReflectionObjectHooks installed_hooks = {
    [](VornType *, VornError *) -> VornObject * { not_installed("a type object"); },
    [](VornType *, VornError *) -> VornObject ** { not_installed("a type object"); },
    [](VornAssembly *) -> VornObject * { not_installed("an assembly object"); },
    [](VornAssembly *, VornError *) -> VornObject ** { not_installed("an assembly object"); },
    [](VornMethod *) {},
};

}  // namespace

void vorn_install_reflection_object_hooks(const VornReflectionObjectHooks *hooks) { installed_hooks = *hooks; }

// The address stays the same across an install, so a pointer fetched earlier sees the new entries.
const VornReflectionObjectHooks *vorn_reflection_object_hooks(void) { return &installed_hooks; }
