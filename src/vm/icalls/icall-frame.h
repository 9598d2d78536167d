// The frame of one internal-call entry of the runtime core: an error record that becomes the
// calling thread's pending exception when the entry returns, and (for handle-style entries) a
// handle frame that releases every handle the body made. Declared first, released last: the
// pending exception is set after the handles are gone, so it never points into a freed slot.
#pragma once

#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/handle-stack.h"
#include "vm/threads/threads.h"

struct VornPendingErrorFrame {
    VornError error;
    VornPendingErrorFrame() { error_init(&error); }
    ~VornPendingErrorFrame()
    {
        if (!is_ok(&error))
            vorn_error_set_pending_exception(&error);
    }
    VornPendingErrorFrame(const VornPendingErrorFrame &) = delete;
    VornPendingErrorFrame &operator=(const VornPendingErrorFrame &) = delete;
};

struct VornIcallEntryFrame : VornPendingErrorFrame {
    VornHandleFrame handles;
};
