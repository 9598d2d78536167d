// What the runtime-invoke double of this directory recorded: "Namespace.Class:Method(arg)",
// where arg is "object" or "null" for the first argument (none: nothing in parentheses).
#pragma once

#include <string>
#include <vector>

namespace domain_invoke_log {

std::vector<std::string> &calls();

}  // namespace domain_invoke_log
