// The reference reader of the whole-process benchmark: a plain C++ read of the file, split into lines at CR LF and
// fields at commas (quotes kept as they are), each field its own string.
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file)
        return 1;
    std::string text;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    std::vector<std::vector<std::string>> rows;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string>& fields = rows.emplace_back();
        size_t start = pos;
        for (size_t comma = text.find(',', start); comma < end; comma = text.find(',', start)) {
            fields.emplace_back(text, start, comma - start);
            start = comma + 1;
        }
        fields.emplace_back(text, start, end - start);
        pos = end + 2;
    }
    std::printf("%zu rows\n", rows.size());
    return 0;
}
