// The error text of vorn-metadump's dumps; see error-text.h.
#include "error-text.h"

std::string vorn_metadump_error_text(VornError *error)
{
    std::string text = vorn_error_get_message(error) ? vorn_error_get_message(error) : "";
    size_t names = text.find(" assembly:");
    return names == std::string::npos ? text : text.substr(0, names);
}
