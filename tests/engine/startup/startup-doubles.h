// Recording doubles of the subsystems engine start-up calls that have not landed yet: each
// double appends its name to one call log and, where start-up reads an answer, returns what
// the test chose.
#pragma once

#include <string>
#include <vector>

namespace startup_double {

std::vector<std::string> &calls();
void record(const std::string &name);

// What the processor double reports to the optimisation defaults.
struct Cpu {
    bool has_cmov = true;
    bool has_fcmov = true;
};
Cpu &cpu();

bool partial_sharing();

void reset();

}  // namespace startup_double
