.method static void M() { ldc.r8 float64(0x7FF8000000000000) switch (A, B) A: B: br.s A ret }
