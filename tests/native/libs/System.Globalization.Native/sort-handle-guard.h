// Sort handles for the collation and search tests: one opened for a locale and closed with its
// scope, and short names for the compare options both pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "native/libs/System.Globalization.Native/collation.h"

constexpr int32_t IgnoreCase = CompareOptionsIgnoreCase;
constexpr int32_t IgnoreNonSpace = CompareOptionsIgnoreNonSpace;
constexpr int32_t IgnoreSymbols = CompareOptionsIgnoreSymbols;

struct SortHandleGuard {
    SortHandle* handle = nullptr;
    explicit SortHandleGuard(const char* locale)
    {
        EXPECT_EQ(GlobalizationNative_GetSortHandle(locale, &handle), GlobalizationResultCode_Success);
    }
    ~SortHandleGuard() { GlobalizationNative_CloseSortHandle(handle); }
    SortHandleGuard(const SortHandleGuard&) = delete;
    SortHandleGuard& operator=(const SortHandleGuard&) = delete;
};
