// Running a program: the host's call that runs an assembly's entry point with its arguments and
// returns its exit code.
#pragma once

struct VornAssembly;
struct VornDomain;

extern "C" int vorn_jit_exec(VornDomain *domain, VornAssembly *assembly, int argc, char *argv[]);
