public class Sieve { public static void main(String[] a) { int n = a.length > 0 ? Integer.parseInt(a[0]) : 10000000;
  boolean[] composite = new boolean[n]; int count = 0;
  for (int i = 2; i < n; i++) { if (composite[i]) continue; count++; for (long j = (long) i * i; j < n; j += i) composite[(int) j] = true; }
  System.out.println(count); } }
