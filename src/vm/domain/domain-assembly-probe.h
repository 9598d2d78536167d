// The root load context's probe for an assembly by simple name over a list of directories:
// for each non-empty directory, dir/culture/Name.dll, dir/culture/Name.exe,
// dir/culture/Name/Name.dll, dir/culture/Name/Name.exe; only regular files are opened, and a
// file that fails to open moves the probe on.
#pragma once

struct VornAssembly;
struct VornAssemblyOpenRequest;

// dirs is null-terminated; a null or empty culture counts as "".
VornAssembly *vorn_domain_assembly_probe(const VornAssemblyOpenRequest *req, char **dirs, const char *culture,
                                         const char *name);
