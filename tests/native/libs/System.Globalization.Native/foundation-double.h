// A test double of the Foundation calls the globalisation library makes: a main bundle rooted
// at a directory the test chooses, and a preferred locale the test chooses.
#pragma once

#include <string>

// The bundle directory the double reports; empty means "no main bundle".
void SetTestBundlePath(const std::string& path);

// The locale DetectDefaultAppleLocaleName reports.
void SetTestPreferredLocale(const std::string& locale);

// Number of DetectDefaultAppleLocaleName calls so far.
int TestPreferredLocaleQueries();
