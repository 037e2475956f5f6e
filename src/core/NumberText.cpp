#include "core/NumberText.h"

namespace dialdex {

std::string withThousands(int64_t n) {
    std::string digits = std::to_string(n);
    for (size_t i = digits.size(); i > 3 && digits[i - 4] != '-'; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

} // namespace dialdex
