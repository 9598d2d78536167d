// Brings the root domain up once per process (the host's trusted list naming our core
// library, then vorn_init), for every test of this directory.
#pragma once

struct VornDomain;

namespace domain_fixture {

VornDomain *start();

}  // namespace domain_fixture
