// Log capture for the utils tests; see captured-log.h.
#include "captured-log.h"

// Swaps in a static handler for the object's lifetime and passes `this` as user data, so each
// message reaches the right instance.
CapturedLog::CapturedLog() { previous_ = vorneg_log_set_default_handler(handler, this); }

CapturedLog::~CapturedLog() { vorneg_log_set_default_handler(previous_, nullptr); }

void CapturedLog::handler(const char *domain, uint32_t level, const char *message, void *self) {
    // A std::string cannot be built from null, so null becomes "".
    static_cast<CapturedLog *>(self)->messages_.push_back({domain ? domain : "", level, message ? message : ""});
}

bool CapturedLog::contains(uint32_t level, const std::string &text) const {
    for (const CapturedMessage &m : messages_)
        if (m.level == level && m.message.find(text) != std::string::npos)
            return true;
    return false;
}
