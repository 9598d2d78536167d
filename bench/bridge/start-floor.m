// The floor under the host's start-up, for run-bundle-start.sh: a program that links GNUstep Base
// and the Objective-C runtime as the host does, runs nothing of the engine and exits 42 (the
// answer the script checks). With "pool" as its first argument it first makes and drains an
// autorelease pool, the host's first Foundation call, which brings Foundation up. A program,
// never a test.
#import <Foundation/Foundation.h>

#include <string.h>

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "pool") == 0)
        [[[NSAutoreleasePool alloc] init] drain];
    return 42;
}
