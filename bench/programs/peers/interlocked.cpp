// interlocked: a static int64 counter incremented n times (default 100 million) with an atomic
// fetch-and-add.
#include <atomic>
#include <cstdio>
#include <cstdlib>
static std::atomic<long long> counter;
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 100000000;
  for (int i = 0; i < n; i++) counter.fetch_add(1);
  printf("%lld\n", counter.load()); }
