// The loading half of the engine's start-up, for the binaries that run the metadata library
// before the engine's own start-up exists: tests, vorn-metadump, fuzz targets and benchmarks.
// It starts the image, load-context, assembly and loader layers once, and installs three hooks:
// every loaded assembly joins its load context, a search finds it there again, and a preload
// probe looks for a reference in an ordered list of search directories. Callers keep their own
// extra hooks and settings. Reference names come from untrusted images, so a name or culture
// that would leave a search directory is never probed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "metadata/assembly.h"
#include "metadata/image.h"

namespace test_host {

// The start-up steps of the layers loading needs; runs once per process.
void start_layers();
// start_layers(), then the load, search and preload hooks; runs once per process.
void start();

// Appends a directory to the probe path; a directory already on it keeps its place.
void add_search_dir(const std::string &dir);
std::vector<std::string> search_dirs();

// The files probed for a reference, in order: for each directory "<dir>/<name>.dll" then
// "<dir>/<name>.exe", under "<dir>/<culture>/" when the culture is not empty. Empty when the
// name is empty or holds a '/', or the culture holds a '/' or is "." or "..".
std::vector<std::string> probe_paths(const std::vector<std::string> &dirs, const char *name, const char *culture);
// The first candidate of probe_paths over the directories (by default the search directories)
// that opens as an assembly of alc; NULL when none does.
VornAssembly *probe(VornAssemblyLoadContext *alc, const std::vector<std::string> &dirs, const char *name,
                    const char *culture);
VornAssembly *probe(VornAssemblyLoadContext *alc, const char *name, const char *culture);

// Opens the file as an assembly of alc; NULL when it is not one (status says why when given).
VornAssembly *open_assembly(VornAssemblyLoadContext *alc, const std::string &path,
                            VornImageOpenStatus *status = nullptr);
// Starts the host, puts the file's directory on the probe path, opens the core library in the
// default context and fills the table of core classes from it. NULL when it does not load.
VornImage *load_corlib(const std::string &path);
// Opens a copy of the bytes as an image named name and loads it as an assembly of the default
// context; NULL when either step refuses it. Every name must be new: images stay open.
VornImage *load_image(const void *data, uint32_t size, const std::string &name);

// The directory part of a path; "." when it has none.
std::string directory_of(const std::string &path);

} // namespace test_host
