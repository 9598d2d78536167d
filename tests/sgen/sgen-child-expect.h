// A check inside a forked child (a death test's or a fresh-process test's body), where a gtest
// assertion would not reach the parent: a failed condition is printed and ends the child with
// status 3, which the parent's exit-status expectation reports.
#pragma once

#include <cstdio>
#include <unistd.h>

#define CHILD_EXPECT(cond)                                                                          \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            fprintf(stderr, "child check failed: %s\n", #cond);                                     \
            _exit(3);                                                                               \
        }                                                                                           \
    } while (0)
