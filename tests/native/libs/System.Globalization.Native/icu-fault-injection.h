// Failure injection into ICU for the tests: the test binary defines ICU's collator-clone entry
// point itself, so the library under test reaches this definition, which fails on demand and
// otherwise forwards to ICU.
#pragma once

// While set, every collator clone fails with U_MEMORY_ALLOCATION_ERROR.
void SetCollatorCloneFails(bool fails);
