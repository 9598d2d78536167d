// The program the shared precompiled test framework is built beside (vorn_test_framework_pch in
// Vorn.cmake). It is never run: the target exists so that the header is compiled with the
// options of a test executable.
int main() { return 0; }
