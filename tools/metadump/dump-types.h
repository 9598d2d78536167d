// The --types mode of vorn-metadump: every type definition of an image loaded through the type
// system, with its sizes and field offsets, or the failure that stopped it.
#pragma once

// Handles "vorn-metadump --types [-L DIR]... FILE"; argv[0] is the program name and argv[1]
// "--types". Answers the process exit status.
int vorn_metadump_types(int argc, char **argv);
