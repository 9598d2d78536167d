// vorn-difftest: runs generated programs (il-gen.h) under vorn and compares each method's
// result with the reference semantics. For every program: write the IL, assemble it with
// vorn-ilasm, run it; exit 100 is clean. Another exit code names the first method that differs:
// the tool then asks the program for that method's result byte by byte and prints the method,
// the expected and the actual result. A crash, a timeout or an unexpected exit prints the
// program and how it ended, then runs each method in a program of its own and prints the first
// that fails alone. The last line counts programs and methods run and clean; the exit
// status is 0 only when every program ran clean.
// With --optimize LIST, vorn runs with --optimize=LIST (the optimisation matrix); with
// --interp-options LIST, vorn interprets with --interp-options=LIST.
//   vorn-difftest --vorn PATH --ilasm PATH --dir DIR [--seed N] [--count N] [--methods N] [--timeout S]
//                 [--optimize LIST] [--interp-options LIST]
#include <sys/wait.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "differential/il-gen.h"

namespace {

struct Options {
    std::string vorn, ilasm, dir, optimize;
    bool interpret = false;
    std::string interp_options;
    uint64_t seed = 1;
    int count = 10;
    int methods = 20;
    int timeout = 120;
};

bool parse(int argc, char **argv, Options *o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--vorn") o->vorn = value;
        else if (key == "--ilasm") o->ilasm = value;
        else if (key == "--dir") o->dir = value;
        else if (key == "--seed") o->seed = strtoull(value.c_str(), nullptr, 0);
        else if (key == "--count") o->count = atoi(value.c_str());
        else if (key == "--methods") o->methods = atoi(value.c_str());
        else if (key == "--timeout") o->timeout = atoi(value.c_str());
        else if (key == "--optimize") o->optimize = value;
        else if (key == "--interp-options") o->interpret = true, o->interp_options = value;
        else return false;
    }
    return argc % 2 == 1 && !o->vorn.empty() && !o->ilasm.empty() && !o->dir.empty() && o->count > 0 &&
           o->methods > 0 && o->methods < 100 && o->timeout > 0;
}

std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Runs a shell command; the exit code, or 1000 + the signal for a crash (timeout's 124 stays).
int run(const std::string &command)
{
    int status = std::system(command.c_str());
    if (status == -1)
        return -1;
    if (WIFSIGNALED(status))
        return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int run_vorn(const Options &o, const std::string &exe, int args, const std::string &errors)
{
    std::string command = "timeout -k 5 " + std::to_string(o.timeout) + " " + quoted(o.vorn) + " ";
    if (!o.optimize.empty())
        command += quoted("--optimize=" + o.optimize) + " ";
    if (o.interpret)
        command += "--interpreter " + quoted("--interp-options=" + o.interp_options) + " ";
    command += quoted(exe);
    for (int i = 0; i < args; i++)
        command += " x";
    return run(command + " >/dev/null 2>" + quoted(errors));
}

void report_mismatch(const Options &o, const std::string &exe, const std::string &errors, const difftest::Method &m,
                     int index)
{
    uint64_t bits = 0;
    int bytes[9];
    for (int b = 0; b < 9; b++)
        bytes[b] = run_vorn(o, exe, 9 * index + b + 1, errors);
    for (int b = 0; b < 8; b++)
        bits |= uint64_t(bytes[b] & 0xFF) << (8 * b);
    printf("MISMATCH in method M%d of %s\n%s", index, exe.c_str(), difftest::render_method_body(m, "M").c_str());
    printf("  arguments:");
    for (const difftest::Value &a : m.args)
        printf(" %s", difftest::describe({difftest::Outcome::Value, a}).c_str());
    printf("\n  expected: %s\n  actual:   exception code %d, bits 0x%016" PRIx64 "\n",
           difftest::describe(m.expected).c_str(), bytes[8], bits);
}

std::string how_it_ended(int code)
{
    if (code >= 1000)
        return "signal " + std::to_string(code - 1000);
    return (code == 124 ? "timeout, exit " : "exit ") + std::to_string(code);
}

// A program that did not end with a method number is run again one method at a time, so that
// the first method that fails on its own is printed with how it ended.
void isolate_failure(const Options &o, uint64_t seed, const std::vector<difftest::Method> &methods)
{
    std::string base = o.dir + "/diff" + std::to_string(seed) + "-alone";
    std::string il = base + ".il", exe = base + ".exe", errors = base + ".err";
    for (size_t i = 0; i < methods.size(); i++) {
        std::ofstream(il) << difftest::render_program(seed, {methods[i]});
        if (run(quoted(o.ilasm) + " --exe -o " + quoted(exe) + " " + quoted(il)) != 0)
            return;
        int code = run_vorn(o, exe, 0, errors);
        if (code == 100)
            continue;
        printf("  method M%zu alone: %s (standard error in %s)\n%s", i, how_it_ended(code).c_str(), errors.c_str(),
               difftest::render_method_body(methods[i], "M").c_str());
        return;
    }
    printf("  no method fails alone\n");
}

// True when the program ran clean.
bool run_program(const Options &o, uint64_t seed)
{
    std::vector<difftest::Method> methods = difftest::generate_program(seed, o.methods);
    std::string base = o.dir + "/diff" + std::to_string(seed);
    std::string il = base + ".il", exe = base + ".exe", errors = base + ".err";
    std::string text = difftest::render_program(seed, methods);
    std::ofstream(il) << text;
    if (run(quoted(o.ilasm) + " --exe -o " + quoted(exe) + " " + quoted(il)) != 0) {
        printf("ASSEMBLY FAILED for seed %" PRIu64 " (%s)\n", seed, il.c_str());
        return false;
    }
    int code = run_vorn(o, exe, 0, errors);
    if (code == 100) {
        std::remove(il.c_str());
        std::remove(exe.c_str());
        std::remove(errors.c_str());
        return true;
    }
    if (code >= 1 && code <= int(methods.size())) {
        report_mismatch(o, exe, errors, methods[size_t(code - 1)], code - 1);
        return false;
    }
    printf("PROGRAM FAILED for seed %" PRIu64 ": %s (program %s, standard error in %s)\n", seed,
           how_it_ended(code).c_str(), il.c_str(), errors.c_str());
    isolate_failure(o, seed, methods);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        fputs("usage: vorn-difftest --vorn PATH --ilasm PATH --dir DIR [--seed N] [--count N] [--methods N] "
              "[--timeout S]\n", stderr);
        return 2;
    }
    int clean = 0;
    for (int i = 0; i < o.count; i++)
        clean += run_program(o, o.seed + uint64_t(i));
    printf("%d programs (%d methods each, seeds %" PRIu64 "..%" PRIu64 "): %d clean, %d failed\n", o.count, o.methods,
           o.seed, o.seed + uint64_t(o.count) - 1, clean, o.count - clean);
    return clean == o.count ? 0 : 1;
}
