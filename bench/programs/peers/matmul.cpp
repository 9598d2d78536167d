// matmul: c = a * b for n x n doubles (default 256) in flat row-major arrays, i-k-j order;
// the entries are small integers, so the checksum (sum of c) is exact.
#include <cstdio>
#include <cstdlib>
#include <vector>
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 256; std::vector<double> a(n * n), b(n * n), c(n * n);
  for (int i = 0; i < n; i++) for (int j = 0; j < n; j++) { a[i * n + j] = (i + j) % 7; b[i * n + j] = (i * j) % 5; }
  for (int i = 0; i < n; i++) for (int k = 0; k < n; k++) { double aik = a[i * n + k];
    for (int j = 0; j < n; j++) c[i * n + j] += aik * b[k * n + j]; }
  double sum = 0; for (int i = 0; i < n * n; i++) sum += c[i];
  printf("%.0f\n", sum); }
