// A fresh temporary directory per test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Gives each test its own directory, made before the body and deleted with its contents
// afterwards; path() only joins a name to it and creates nothing.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sysnative-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern must be writable and holds
        // the real name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }

    std::string dir_;
};
