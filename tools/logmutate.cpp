// logmutate: writes a damaged copy of a log or settings file, for the reliability probe
// (tools/reliability-probe.sh). The same input, kind and seed give the same bytes.
//
//   logmutate --kind KIND [--seed S] -o OUT IN
//
// Kinds:
//   bitflip    flips one bit in about one byte of 200
//   truncate   cuts the file at a random point (often inside a line)
//   duplicate  repeats random lines, some of them many times
//   cr         line ends as a bare CR
//   longline   puts a line of 1 MiB (random printable bytes, or one letter) into the file
//   nul        scatters NUL bytes, and a run of them
//   numbers    replaces numbers by odd ones: huge, negative, NaN, many digits, exponents

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: logmutate --kind bitflip|truncate|duplicate|cr|longline|nul|numbers "
               "[--seed S] -o OUT IN\n",
               stderr);
    return 2;
}

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size() - 1;
        lines.push_back(bytes.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Mutate(const std::string& in, std::string_view kind, std::mt19937_64& random) {
    auto below = [&random](std::size_t n) {
        return n == 0 ? 0 : static_cast<std::size_t>(random() % n);
    };
    std::string out = in;
    if (kind == "bitflip") {
        const std::size_t flips = out.size() / 200 + 1;
        for (std::size_t i = 0; i < flips && !out.empty(); ++i)
            out[below(out.size())] ^= static_cast<char>(1u << below(8));
    } else if (kind == "truncate") {
        out.resize(below(out.size() + 1));
    } else if (kind == "duplicate") {
        std::vector<std::string> lines = Lines(in);
        out.clear();
        for (const std::string& line : lines) {
            out += line;
            const std::size_t roll = below(100);
            if (roll < 5) out += line;
            if (roll == 0)
                for (int i = 0; i < 1000; ++i) out += line;
        }
    } else if (kind == "cr") {
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
            out += in[i] == '\n' ? '\r' : in[i];
        }
    } else if (kind == "longline") {
        std::string line(1 << 20, 'y');
        if (below(2) == 0)
            for (char& c : line) c = static_cast<char>(' ' + below(95));
        const std::size_t at = in.find('\n', below(in.size() + 1));
        out = in.substr(0, at == std::string::npos ? in.size() : at + 1) + line + "\n" +
              (at == std::string::npos ? "" : in.substr(at + 1));
    } else if (kind == "nul") {
        const std::size_t count = out.size() / 100 + 1;
        for (std::size_t i = 0; i < count && !out.empty(); ++i) out[below(out.size())] = '\0';
        out.insert(below(out.size() + 1), std::string(4096, '\0'));
    } else if (kind == "numbers") {
        static const char* const odd[] = {"99999999999999999999",
                                          "-1",
                                          "-0",
                                          "nan",
                                          "1e308",
                                          "2147483647",
                                          "-2147483648",
                                          "0x7f",
                                          "1.5e-320",
                                          "000000000000000000000000000000001",
                                          "inf",
                                          "."};
        out.clear();
        for (std::size_t i = 0; i < in.size();) {
            if (!IsDigit(in[i])) {
                out += in[i++];
                continue;
            }
            std::size_t end = i;
            while (end < in.size() && (IsDigit(in[end]) || in[end] == '.')) ++end;
            if (below(20) == 0)
                out += odd[below(std::size(odd))];
            else
                out.append(in, i, end - i);
            i = end;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string kind, output, input;
    unsigned long long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--kind" && i + 1 < argc)
            kind = argv[++i];
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (input.empty() && arg[0] != '-')
            input = arg;
        else
            return Usage();
    }
    static const char* const kinds[] = {"bitflip",  "truncate", "duplicate", "cr",
                                        "longline", "nul",      "numbers"};
    bool known = false;
    for (const char* k : kinds) known |= kind == k;
    if (!known || output.empty() || input.empty()) return Usage();

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "logmutate: cannot read %s\n", input.c_str());
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::mt19937_64 random(seed);
    const std::string mutated = Mutate(bytes, kind, random);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(mutated.data(), static_cast<std::streamsize>(mutated.size()));
    if (!out) {
        std::fprintf(stderr, "logmutate: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
