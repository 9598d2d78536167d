// The engine these tests share: the whole engine, started once per process as the host starts it
// (the real collector), with a dispatch fixture as the entry assembly. Every call also attaches
// the calling thread and leaves it GC-unsafe, since it holds object references on its stack.
#pragma once

struct VornAssembly;

void start_engine_for_tests(void);
// The assembly at path, opened through the default load context; null when it does not open.
VornAssembly *open_fixture_assembly(const char *path);
