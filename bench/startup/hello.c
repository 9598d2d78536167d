/* The C floor of the process start-up benchmark: a hello-world process from the same build. */
#include <stdio.h>

int main(void)
{
    puts("hello");
    return 0;
}
