// dot: the dot product of two int32 vectors of n elements (default 1 million) in an int64, 1000
// passes, each pass's total written back into one element so no pass can be skipped.
#include <cstdio>
#include <cstdlib>
#include <vector>
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 1000000; if (n < 1) n = 1; std::vector<int> a(n), b(n);
  for (int i = 0; i < n; i++) { a[i] = (i * 7) % 1000 - 500; b[i] = (i * 13) % 100 - 50; }
  long long s = 0;
  for (int p = 0; p < 1000; p++) { for (int i = 0; i < n; i++) s += (long long)a[i] * b[i]; a[p % n] = (int)s; }
  printf("%lld\n", s); }
