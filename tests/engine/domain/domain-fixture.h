// The whole engine, started once per process as the host starts it (the host's trusted list
// naming our core library), for every test of this directory, with runtime invoke recorded from
// before the root domain exists. Every call leaves the calling thread attached and GC-unsafe.
#pragma once

struct VornDomain;

namespace domain_fixture {

VornDomain *start();
// Puts a recorder in front of the engine's runtime invoke: each call is logged in
// domain_invoke_log, then runs.
void record_invocations();

}  // namespace domain_fixture
