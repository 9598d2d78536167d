// vorn-metadump --interp FILE [-L DIR]... [--unoptimized]: every method of the image transformed
// into interpreter code, optimized unless --unoptimized is given. Each method prints a line
// "method NAME" and then its code (one "IR_xxxx" line per instruction) or, when it cannot be
// transformed, "  error: " with the exception's name and message. Methods of generic
// definitions and methods without a body of their own are listed, not transformed.
#pragma once

// The mode's entry; answers the process exit status (0 when every method transformed).
int vorn_metadump_interp(int argc, char **argv);
