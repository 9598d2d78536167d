// Brings the root domain up once per process (the host's trusted list naming our core
// library, then vorn_init), for every test of this directory, with runtime invoke recorded.
#pragma once

struct VornDomain;

namespace domain_fixture {

VornDomain *start();
// Makes the engine double's runtime invoke record each call in domain_invoke_log.
void record_invocations();

}  // namespace domain_fixture
