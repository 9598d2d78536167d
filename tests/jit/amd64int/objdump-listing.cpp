// Runs objdump over a temporary file holding the code and parses its "offset:\tbytes\ttext" lines
// (objdump-listing.h).
#include "objdump-listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Drops leading and trailing blanks and turns each inner run of spaces or tabs into one space, so
// "mov    rax,rbx " becomes "mov rax,rbx".
std::string collapse_blanks(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// One listing line, or false for headers and blank lines.
bool parse_line(std::string s, ObjdumpInstruction &out)
{
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    // An instruction line has a colon and tab after its offset and a second tab before its text;
    // lines lacking either are rejected.
    size_t colon = s.find(":\t");
    if (colon == std::string::npos)
        return false;
    size_t tab = s.find('\t', colon + 2);
    if (tab == std::string::npos)
        return false;
    std::string hexbytes = s.substr(colon + 2, tab - colon - 2);
    std::string text = s.substr(tab + 1);
    size_t hash = text.find('#');
    if (hash != std::string::npos)
        text = text.substr(0, hash);
    size_t n = 0;
    // A byte takes three characters, two digits and a space, so "48 89 d8 " is counted at 0, 3 and
    // 6; padding blanks are skipped.
    for (size_t i = 0; i + 1 < hexbytes.size(); i += 3)
        if (hexbytes[i] != ' ')
            n++;
    // strtoull skips the leading blanks and stops at the colon, so "  1f:" gives offset 31.
    out = {std::strtoull(s.c_str(), nullptr, 16), n, collapse_blanks(text)};
    return true;
}

} // namespace

std::vector<ObjdumpInstruction> objdump_listing(const std::vector<uint8_t> &bytes, const std::string &tag)
{
    std::vector<ObjdumpInstruction> out;
    if (bytes.empty())
        return out;
    // The process id keeps test processes running in parallel from sharing a file.
    std::string path = ::testing::TempDir() + tag + "-" + std::to_string(getpid()) + ".bin";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return out;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // An x86-64 instruction has at most 15 bytes, so a width of 16 keeps each one on a single
    // line.
    std::string cmd = "objdump -D -b binary -m i386:x86-64 -M intel --insn-width=16 " + path;
    FILE *p = popen(cmd.c_str(), "r");
    char line[512];
    ObjdumpInstruction ins;
    // A failed popen skips the loop, leaving the list empty; ins is written only when a line
    // parses.
    while (p && std::fgets(line, sizeof line, p))
        if (parse_line(line, ins))
            out.push_back(ins);
    if (p)
        pclose(p);
    std::remove(path.c_str());
    return out;
}
