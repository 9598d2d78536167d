// The bridge's GC handles: a normal (or pinned) handle to a managed object, its target, its
// release. Handle 0 stands for none: its target is null and freeing it does nothing.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

GCHandle quorvex_gchandle_new(struct VornObject *object, bool pinned);
struct VornObject *quorvex_gchandle_get_target(GCHandle handle);
void quorvex_gchandle_free(GCHandle handle);

QUORVEX_END_DECLS
