// A recording double of the Foundation stand-in: strings are plain records, every call is
// counted, and logged lines are kept for the tests to read.
#pragma once

#include <string>
#include <vector>

struct FoundationDouble {
    bool multithreaded = false;
    int detached_threads = 0;
    int strings_made = 0;
    int objects_released = 0;
    int pools_made = 0;
    int pools_drained = 0;
    std::vector<std::string> whole_lines;  // NSLog(@"%@", string)
    std::vector<std::string> piece_lines;  // NSLog(@"%.*s", length, text)
    const char *temporary_directory = nullptr;
    std::string plist_path_asked;
    std::string plist_key_asked;
    const char *plist_value = nullptr;
};

// The double's state; reset at the start of each test.
FoundationDouble &foundation_double();
void foundation_double_reset();
