// math-sqrt: the square roots of 0 .. n-1 (default 100 million), each truncated to an int64 and
// added up.
#include <cmath>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 100000000; long long s = 0;
  for (int i = 0; i < n; i++) s += (long long)std::sqrt((double)i);
  printf("%lld\n", s); }
