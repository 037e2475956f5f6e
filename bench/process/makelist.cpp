// Writes the benchmarks' realistic phone list of N entries to a file.
#include "RealisticList.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ENTRIES FILE\n", argv[0]);
        return 2;
    }
    const std::string text = benchlist::realisticListCsv(std::atoi(argv[1]));
    FILE* file = std::fopen(argv[2], "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
