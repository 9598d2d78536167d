// The part of engine start-up these tests share, once per process: the core library, the JIT
// info table with trampoline registration open, and the exception-handling code. Every call
// also attaches the calling thread to the collector double.
#pragma once

void start_engine_for_tests(void);
