// Retrying a system call while it fails with EINTR, for the exports that the managed side
// expects never to see an interrupted call.
#pragma once

#include <cerrno>

template <typename Call>
auto sysnative_retry_eintr(Call call) -> decltype(call())
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}
