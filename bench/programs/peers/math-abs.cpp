// math-abs: n values (default 100 million) of a linear-congruential int32 sequence, each converted
// to a double, its absolute value truncated to an int64 and added up.
#include <cmath>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 100000000; long long s = 0; unsigned x = 1;
  for (int i = 0; i < n; i++) { x = x * 1103515245u + 12345u; s += (long long)std::fabs((double)(int)x); }
  printf("%lld\n", s); }
