// The engine the start-up tests of this directory share: the whole engine, started once per
// process as the host starts it (the real collector), with the entry application fixture as the
// entry assembly. start() also leaves the calling thread attached and GC-unsafe. Tests that
// watch managed calls put a recorder in front of the engine's runtime invoke and hand each call
// on to engine_invoke().
#pragma once

struct VornError;
struct VornMethod;
struct VornObject;

namespace runtimeconfig_engine {

using InvokeFunc = VornObject *(*)(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);

void start();
// The engine's own runtime invoke, as start-up installed it.
InvokeFunc engine_invoke();
// Makes recorder the runtime invoke of the callback table; restore() puts the engine's back.
void install_invoke(InvokeFunc recorder);
void restore_invoke();

}  // namespace runtimeconfig_engine
