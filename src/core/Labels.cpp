#include "core/Labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace dialdex {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An exact decimal: the value is (negative ? -1 : 1) * digits * 10^exponent, digits least significant first.
struct Decimal {
    bool negative = false;
    std::vector<uint8_t> digits;
    int exponent = 0;
};

// The shortest decimal that reads back as value, so 2.25 is taken as 2.25 and not as its binary neighbour.
Decimal toDecimal(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0)
        return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t pos = 0;
    if (text[pos] == '-') {
        d.negative = true;
        ++pos;
    }
    std::vector<uint8_t> mostFirst;
    for (; pos < text.size() && text[pos] != 'e'; ++pos)
        if (isDigit(text[pos]))
            mostFirst.push_back(static_cast<uint8_t>(text[pos] - '0'));
    const int exponent10 = std::atoi(std::string(text.substr(pos + 1)).c_str());
    d.digits.assign(mostFirst.rbegin(), mostFirst.rend());
    d.exponent = exponent10 - static_cast<int>(mostFirst.size()) + 1;
    return d;
}

// The digits of d written out at the given (lower or equal) exponent.
std::vector<uint8_t> atExponent(const Decimal& d, int exponent) {
    std::vector<uint8_t> digits(static_cast<size_t>(d.exponent - exponent), 0);
    digits.insert(digits.end(), d.digits.begin(), d.digits.end());
    return digits;
}

int compareMagnitude(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = n; i-- > 0;) {
        const uint8_t x = i < a.size() ? a[i] : 0;
        const uint8_t y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::vector<uint8_t> addMagnitude(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<uint8_t> sum;
    int carry = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int s = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0) + carry;
        sum.push_back(static_cast<uint8_t>(s % 10));
        carry = s / 10;
    }
    return sum;
}

// a - b for a >= b.
std::vector<uint8_t> subtractMagnitude(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<uint8_t> difference;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int s = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = s < 0;
        difference.push_back(static_cast<uint8_t>(s < 0 ? s + 10 : s));
    }
    return difference;
}

std::vector<uint8_t> timesFive(const std::vector<uint8_t>& a) {
    std::vector<uint8_t> product;
    int carry = 0;
    for (size_t i = 0; i < a.size() || carry; ++i) {
        const int s = (i < a.size() ? a[i] : 0) * 5 + carry;
        product.push_back(static_cast<uint8_t>(s % 10));
        carry = s / 10;
    }
    return product;
}

} // namespace

double labelValue(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    size_t mantissaDigits = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos)
        ++mantissaDigits;
    if (pos < text.size() && text[pos] == '.')
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos)
            ++mantissaDigits;
    if (mantissaDigits == 0)
        return 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        size_t exponentDigits = 0;
        for (; pos < text.size() && isDigit(text[pos]); ++pos)
            ++exponentDigits;
        if (exponentDigits == 0)
            return 0;
    }
    if (pos != text.size())
        return 0;
    // The syntax is checked above; from_chars converts exactly and, unlike strtod, ignores the user's locale
    // (which Qt sets), so the decimal point is always ".". It takes no "+" sign.
    const bool negative = text[start] == '-';
    const size_t first = start + ((text[start] == '+' || text[start] == '-') ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(text.data() + first, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

std::string newLabel(double before, double selected) {
    const Decimal a = toDecimal(before);
    const Decimal b = toDecimal(selected);
    const int exponent = std::min({a.exponent, b.exponent, 0});
    const std::vector<uint8_t> x = atExponent(a, exponent);
    const std::vector<uint8_t> y = atExponent(b, exponent);

    // Sum exactly, then halve as five times the sum one decimal place further down.
    bool negative = false;
    std::vector<uint8_t> sum;
    if (a.negative == b.negative) {
        sum = addMagnitude(x, y);
        negative = a.negative;
    } else if (compareMagnitude(x, y) >= 0) {
        sum = subtractMagnitude(x, y);
        negative = a.negative;
    } else {
        sum = subtractMagnitude(y, x);
        negative = b.negative;
    }
    std::vector<uint8_t> mean = timesFive(sum);
    int meanExponent = exponent - 1;

    // Round to hundredths, half away from zero: look at the first dropped digit.
    if (meanExponent < -2) {
        const size_t dropped = static_cast<size_t>(-2 - meanExponent);
        const bool roundUp = dropped <= mean.size() && mean[dropped - 1] >= 5;
        mean.erase(mean.begin(), mean.begin() + static_cast<std::ptrdiff_t>(std::min(dropped, mean.size())));
        if (roundUp)
            mean = addMagnitude(mean, {1});
        meanExponent = -2;
    }
    mean.insert(mean.begin(), static_cast<size_t>(meanExponent + 2), 0);
    while (mean.size() < 3)
        mean.push_back(0);
    while (mean.size() > 3 && mean.back() == 0)
        mean.pop_back();

    std::string text;
    if (negative && std::any_of(mean.begin(), mean.end(), [](uint8_t d) { return d != 0; }))
        text += '-';
    for (size_t i = mean.size(); i-- > 2;)
        text += static_cast<char>('0' + mean[i]);
    text += '.';
    text += static_cast<char>('0' + mean[1]);
    text += static_cast<char>('0' + mean[0]);
    return text;
}

} // namespace dialdex
