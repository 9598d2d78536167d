// Locale data over Foundation: the exported functions are declared in
// platform/objc/foundation/foundation-entries.h; this header holds what tests reach besides them. Plain C.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The short form of a UTF-8 number format's positive part (before its last ';') or negative part
// (after it), written NUL-terminated into shortForm; 0 when it has no 1 to 5 characters. Bytes
// are mapped as the managed pattern numbering needs: the first '#' or '0' is 'n', the first space
// or 0xA0 byte (no-break space) ' ', the first 0xA4 byte (currency sign) 'C'; '%', '(', ')' and '-'
// are kept; a negative part without '-', '(' or ')' gains a leading '-'.
int NormalizeNumericPattern(const char* pattern, int isNegative, char shortForm[6]);

#ifdef __cplusplus
}
#endif
