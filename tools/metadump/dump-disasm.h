// The --disasm mode of vorn-metadump: every method body of an image, listed instruction by
// instruction through the engine's IL disassembler.
#pragma once

struct VornImage;

// Prints every MethodDef row with a body; a body whose header cannot be read is reported with
// the reason and the dump goes on. Answers the process exit status.
int vorn_metadump_disasm(VornImage *image);
