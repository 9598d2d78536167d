// The exceptions a domain keeps made in advance, for the moments when making one could fail:
// vorn_domain_get_out_of_memory_ex (declared with the error records' services) answers the
// domain's out-of-memory exception, null until start-up has made it.
#pragma once

#include "utils/diagnostics/vorn-error-services.h"
