// A temporary directory tree for the host's bundle tests: files and directories are made by
// relative path (parents included) and the whole tree is removed when the value goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bridge_test {

class BundleTree {
public:
    BundleTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorn-bundle-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root_ = pattern;
        EXPECT_FALSE(root_.empty());
    }
    ~BundleTree()
    {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    BundleTree(const BundleTree &) = delete;
    BundleTree &operator=(const BundleTree &) = delete;

    const std::string &root() const { return root_; }
    std::string path(const std::string &relative) const { return root_ + "/" + relative; }

    // Writes contents to the file at relative, making its parent directories.
    std::string file(const std::string &relative, const std::string &contents = "x") const
    {
        std::string full = path(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << contents;
        return full;
    }
    std::string directory(const std::string &relative) const
    {
        std::string full = path(relative);
        std::filesystem::create_directories(full);
        return full;
    }

private:
    std::string root_;
};

}  // namespace bridge_test
