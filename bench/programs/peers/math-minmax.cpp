// math-minmax: n steps (default 100 million) of a linear-congruential int32 and int64 sequence;
// the smaller of each int32 value and its predecessor and the larger of each int64 value and its
// predecessor (shifted right 32) are added into an int64.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 100000000; long long s = 0;
  unsigned x = 1; unsigned long long y = 1;
  for (int i = 0; i < n; i++) {
    int px = (int)x; long long py = (long long)y;
    x = x * 1103515245u + 12345u; y = y * 6364136223846793005ull + 1442695040888963407ull;
    s += std::min((int)x, px); s += std::max((long long)y, py) >> 32; }
  printf("%lld\n", s); }
