// The host's two bundle paths: the application bundle (the main bundle's directory) and the
// bundle path (the directory of assemblies, "Contents/VornBundle" inside it, or inside the
// framework in launch mode 2). Each is computed once, standardised, and kept for the life of the
// process; the bundle path is published with a release store, so a thread that sees the pointer
// sees the whole string.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

const char *quorvex_get_app_bundle_path(void);
const char *quorvex_get_bundle_path(void);
// Fixes both paths before anything asks for them: for a driver that runs a program outside an
// application bundle, and for tests. Later calls replace the earlier answers (never freed).
void quorvex_set_bundle_paths(const char *app_bundle_path, const char *bundle_path);

QUORVEX_END_DECLS
