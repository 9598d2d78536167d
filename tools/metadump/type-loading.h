// How vorn-metadump's modes that reach the type system (all but the table dump) load an image:
// the command line's search directories, the engine started with load hooks that probe them,
// the image opened as an assembly of the default load context, and the core library found.
#pragma once

#include <string>

#include "utils/vorn-error.h"

struct VornImage;
struct VornAssembly;

// Parses "[-L DIR]... FILE" from argv[first] on; the directories join the search path in the
// order given. False on a malformed command line.
bool vorn_metadump_parse_search_args(int argc, char **argv, int first, const char **file);

// Starts the image, load-context, assembly and type-system layers and installs the hooks:
// loaded assemblies join the default context, are found there again, and references are
// probed in the search directories, then FILE's directory, for "<name>.dll" then "<name>.exe".
void vorn_metadump_start_type_system(const char *file);

// Opens the file as an assembly of the default context; NULL when it is not one.
VornAssembly *vorn_metadump_open_assembly(const char *path);

// The core library: the image itself when it is one, else System.Private.CoreLib (".dll", then
// ".exe") in the search directories; NULL when there is none.
VornImage *vorn_metadump_find_corlib(VornImage *image);

// The text of an error as the dumps show it: type-load messages carry the record's names after
// the text, which the dumps leave out.
std::string vorn_metadump_error_text(VornError *error);
