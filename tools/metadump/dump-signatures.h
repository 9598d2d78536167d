// The --signatures mode of vorn-metadump: every signature of an image decoded through the
// engine's signature reader, one line each.
#pragma once

struct VornImage;

// Prints the signatures of the image on stdout; answers the process exit status.
int vorn_metadump_signatures(VornImage *image);
