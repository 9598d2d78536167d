// Test helper: captures what the foundation log delivers (domain, level, message) while it is
// alive, by installing its own default log handler, and restores the previous handler after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eglib/goutput.h"

struct CapturedMessage {
    std::string domain;
    uint32_t level;
    std::string message;
};

class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    const std::vector<CapturedMessage> &messages() const { return messages_; }
    // True when some message at level contains text.
    bool contains(uint32_t level, const std::string &text) const;

private:
    static void handler(const char *domain, uint32_t level, const char *message, void *self);
    GLogFunc previous_;
    std::vector<CapturedMessage> messages_;
};
