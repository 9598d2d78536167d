// The process floor for run-bundle-start.sh: a program that links nothing beyond the C library
// and exits 42 at once. A program, never a test.
int main(void) { return 42; }
