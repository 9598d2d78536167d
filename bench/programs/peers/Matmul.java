public class Matmul { public static void main(String[] x) { int n = x.length > 0 ? Integer.parseInt(x[0]) : 256;
  double[] a = new double[n * n], b = new double[n * n], c = new double[n * n];
  for (int i = 0; i < n; i++) for (int j = 0; j < n; j++) { a[i * n + j] = (i + j) % 7; b[i * n + j] = (i * j) % 5; }
  for (int i = 0; i < n; i++) for (int k = 0; k < n; k++) { double aik = a[i * n + k]; for (int j = 0; j < n; j++) c[i * n + j] += aik * b[k * n + j]; }
  double sum = 0; for (int i = 0; i < n * n; i++) sum += c[i]; System.out.println((long) sum); } }
