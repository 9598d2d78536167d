// How vorn-metadump's dumps show an error record's text.
#pragma once

#include <string>

#include "utils/diagnostics/vorn-error.h"

// The text of an error as the dumps show it: type-load messages carry the record's names after
// the text, which the dumps leave out.
std::string vorn_metadump_error_text(VornError *error);
