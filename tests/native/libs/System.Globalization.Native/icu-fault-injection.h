// Failure injection into ICU for the tests: the test binary defines ICU's collator-open and
// collator-clone entry points itself, so the library under test reaches these definitions,
// which fail on demand and otherwise forward to ICU.
#pragma once

#include <unicode/utypes.h>

// While set, every collator clone fails with U_MEMORY_ALLOCATION_ERROR.
void SetCollatorCloneFails(bool fails);

// While not U_ZERO_ERROR, every collator open fails with this status.
void SetCollatorOpenFailure(UErrorCode status);
