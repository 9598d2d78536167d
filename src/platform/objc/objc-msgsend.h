// The message-send entry points of the Objective-C ABI this system's callers expect, which the
// GNU runtime does not have (it compiles a send into a method lookup and a call). Each looks the
// method up (objc_msg_lookup, objc_msg_lookup_super) and jumps to it with every argument register
// and the stack as the caller left them, so one entry serves every method signature: a caller
// casts it to the method's own function type. A nil receiver returns at once with rax, rdx, xmm0
// and xmm1 zeroed (the _stret forms return the result buffer in rax and leave it untouched).
#pragma once

#include <objc/message.h>
#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

// The prototypes the compilers know these by; a caller casts to the method's own type.
// receiver in rdi, selector in rsi.
id objc_msgSend(id self, SEL op, ...);
// super record (receiver, class to start the look-up from) in rdi, selector in rsi; the method
// runs with the record's receiver as self.
id objc_msgSendSuper(struct objc_super *super, SEL op, ...);
// result buffer in rdi, then receiver (or super record) in rsi, selector in rdx.
void objc_msgSend_stret(id self, SEL op, ...);
void objc_msgSendSuper_stret(struct objc_super *super, SEL op, ...);
// The sends' fast path alone: the implementation the receiver's class's dispatch table holds for
// selector, or null where the runtime's look-up must decide.
IMP vorn_objc_dispatch_table_lookup(id receiver, SEL selector);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// A send entry or an IMP as a function of the method's own type (through the generic function
// type, which the compilers accept in casts between unrelated function types).
template <typename Fn, typename From> inline Fn objc_function_cast(From from)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)(void)>(from));
}

// A send typed by its result and arguments.
template <typename R = id, typename... Args>
inline R objc_send(id receiver, SEL selector, Args... args)
{
    return objc_function_cast<R (*)(id, SEL, Args...)>(objc_msgSend)(receiver, selector, args...);
}

template <typename R = id, typename... Args>
inline R objc_send_super(objc_super *super, SEL selector, Args... args)
{
    return objc_function_cast<R (*)(objc_super *, SEL, Args...)>(objc_msgSendSuper)(super, selector, args...);
}
#endif
