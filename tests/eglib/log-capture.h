// Test helpers: capture unified-log entries, and capture what a block of code writes to file
// descriptor 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os-log.h"

struct CapturedLogEntry {
    std::string domain;
    os_log_type_t type;
    std::string message;
};

// Installs a unified-log sink for its lifetime and restores the previous one afterwards.
class UnifiedLogCapture {
public:
    UnifiedLogCapture();
    ~UnifiedLogCapture();
    const std::vector<CapturedLogEntry> &entries() const { return entries_; }

private:
    static void sink(const char *domain, os_log_type_t type, const char *message, void *self);
    VornOsLogSink previous_;
    std::vector<CapturedLogEntry> entries_;
};

// Runs body with file descriptor 1 redirected to a temporary file and returns what it wrote.
std::string capture_fd1(const std::function<void()> &body);
