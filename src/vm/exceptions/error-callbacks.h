// Registration of the runtime core's callbacks into the error records (utils/vorn-error): how a
// record holds an exception object.
#pragma once

// Registers the table: a strong, unpinned GC handle of the collector for the object, and the
// object's class for messages. Called by vorn_init before any record can be given an object;
// repeatable.
void vorn_runtime_install_error_callbacks(void);
