// The --assembly mode of vorn-metadump: an assembly's display name and public key token, each
// reference's display name, and, with search directories, where the real loading path finds
// each reference.
#pragma once

// Handles "vorn-metadump --assembly [-L DIR]... FILE"; argv[0] is the program name and
// argv[1] "--assembly". Answers the process exit status.
int vorn_metadump_assembly(int argc, char **argv);
