// sieve: primes below n (default 10 million) by the sieve of Eratosthenes over a byte array.
#include <cstdio>
#include <cstdlib>
#include <vector>
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 10000000; std::vector<unsigned char> composite(n);
  int count = 0; for (int i = 2; i < n; i++) { if (composite[i]) continue; count++;
    for (long j = (long)i * i; j < n; j += i) composite[j] = 1; }
  printf("%d\n", count); }
