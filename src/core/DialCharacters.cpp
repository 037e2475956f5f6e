#include "core/DialCharacters.h"

namespace dialdex {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool isDialCharacter(char c) {
    return isDigit(c) || c == '+' || c == '*' || c == '#' || c == ',';
}

bool isVisualSeparator(char c) {
    return c == ' ' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')';
}

bool isCellDialCharacter(char c) {
    return isDialCharacter(c) || isVisualSeparator(c) || c == 'W' || c == 'P' || c == 'T' || c == '!' || c == '@';
}

CellNumber cellNumber(std::string_view cell) {
    size_t end = 0;
    bool dialledSomething = false;
    for (; end < cell.size(); ++end) {
        const char c = cell[end];
        if (!isCellDialCharacter(c) || (c == '+' && dialledSomething))
            break;
        dialledSomething = dialledSomething || !isVisualSeparator(c);
    }
    CellNumber number{std::string(cell.substr(0, end)), std::string(cell.substr(end))};
    // A blank before what is cut belongs to neither.
    if (!number.notDialled.empty())
        while (!number.dialled.empty() && number.dialled.back() == ' ')
            number.dialled.pop_back();
    return number;
}

std::string digitsOf(std::string_view number) {
    std::string digits;
    for (const char c : number)
        if (isDigit(c))
            digits += c;
    return digits;
}

} // namespace dialdex
