// Exception-handling opcodes of the x86-64 back end: throw and rethrow, the entry and exit of
// finally, fault and filter handlers, the call of a finally handler on a leave, and a catch
// handler's exception object.
#pragma once

// Start-up: registers the exception-handling emitters with the block driver.
void amd64_register_eh_emitters(void);
