// vorn-metadump --wrappers: the runtime-invoke wrapper of every method of an image, one line
// "wrapper <method> <wrapper name>" each, and with --il the wrapper's IL through the engine's
// disassembler, which names the runtime's own opcodes.
#pragma once

struct VornImage;

// Prints every method; a method that does not load is reported on its line and the dump goes
// on. Answers the process exit status.
int vorn_metadump_wrappers(VornImage *image, bool il);
