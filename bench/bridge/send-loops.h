// Send loops compiled by gobjc, so that each kind of send is measured in the same loop code: a
// compiled send ([object tick], the runtime's look-up and a call), the shim's objc_msgSend and
// the bridge's catching send, each cast to the method's type. BenchTarget's tick counts.
#pragma once

#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

id bench_new_target(void);
long bench_target_ticks(id target);
void bench_compiled_sends(id target, long count);
void bench_shim_sends(id target, long count);
void bench_catching_sends(id target, long count);

#ifdef __cplusplus
}
#endif
