// The --signatures mode of vorn-metadump: every signature of an image decoded through the
// engine's signature reader, one line each, with class tokens resolved by the type system.
#pragma once

struct VornImage;

// Prints the signatures of the image on stdout; answers the process exit status. The type
// system is started and the image's references reachable (see type-loading.h); a class that
// does not resolve is reported on its signature's line.
int vorn_metadump_signatures(VornImage *image);
