// How vorn-metadump starts the engine and finds assemblies. The command line's search
// directories (then, for the type-system modes, the file's directory) are the only places a
// reference or the core library is looked for; the engine runs in no-exec mode, so dumping an
// image never runs managed code. With the core library found, the whole engine starts as the
// host starts it; without it only the loading layers start, and classes of the core library do
// not resolve.
#pragma once

#include <string>

struct VornImage;
struct VornAssembly;

// Appends a directory to the search path; a directory already on it keeps its place.
void vorn_metadump_add_search_dir(const std::string &dir);
// True when a search directory has been given.
bool vorn_metadump_has_search_dirs();

// Parses "[-L DIR]... FILE" from argv[first] on; the directories join the search path in the
// order given. False on a malformed command line.
bool vorn_metadump_parse_search_args(int argc, char **argv, int first, const char **file);

// Starts the loading layers (collector, images, load contexts, assemblies, loader) and the load,
// search and probe hooks, without the core library; once per process.
void vorn_metadump_start_loading();

// Lets the engine run managed code (class constructors), for the one mode that needs it;
// before any start.
void vorn_metadump_allow_execution();

// For the modes that reach the type system: puts FILE's directory last on the search path and,
// when System.Private.CoreLib is found on it, starts the whole engine with it as the core
// library; otherwise starts the loading layers alone. True when the engine started.
bool vorn_metadump_start_type_system(const char *file);

// Opens the file as an assembly of the default context; NULL when it is not one.
VornAssembly *vorn_metadump_open_assembly(const char *path);

// The core library the engine started with; NULL when it started without one.
VornImage *vorn_metadump_find_corlib();
