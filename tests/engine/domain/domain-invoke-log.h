// What the runtime-invoke recorder of this directory logged: "Namespace.Class:Method(arg)",
// where arg is "object" or "null" for the first argument (none: nothing in parentheses).
#pragma once

#include <string>
#include <vector>

namespace domain_invoke_log {

std::vector<std::string> &calls();
// The calls start-up made, in order, before any test ran.
const std::vector<std::string> &startup_calls();

}  // namespace domain_invoke_log
