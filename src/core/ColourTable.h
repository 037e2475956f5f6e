#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dialdex {

// Colour values are 0x00BBGGRR for plain colours; the negative ones stand for the desktop's current colour of
// a screen element.
constexpr int32_t clBlack = 0x00000000;
constexpr int32_t clMaroon = 0x00000080;
constexpr int32_t clGreen = 0x00008000;
constexpr int32_t clOlive = 0x00008080;
constexpr int32_t clNavy = 0x00800000;
constexpr int32_t clPurple = 0x00800080;
constexpr int32_t clTeal = 0x00808000;
constexpr int32_t clGray = 0x00808080;
constexpr int32_t clSilver = 0x00C0C0C0;
constexpr int32_t clRed = 0x000000FF;
constexpr int32_t clLime = 0x0000FF00;
constexpr int32_t clYellow = 0x0000FFFF;
constexpr int32_t clBlue = 0x00FF0000;
constexpr int32_t clFuchsia = 0x00FF00FF;
constexpr int32_t clAqua = 0x00FFFF00;
constexpr int32_t clWhite = 0x00FFFFFF;
constexpr int32_t clScrollBar = -1;
constexpr int32_t clBackground = -2;
constexpr int32_t clActiveCaption = -3;
constexpr int32_t clInactiveCaption = -4;
constexpr int32_t clMenu = -5;
constexpr int32_t clWindow = -6;
constexpr int32_t clWindowFrame = -7;
constexpr int32_t clMenuText = -8;
constexpr int32_t clWindowText = -9;
constexpr int32_t clCaptionText = -10;
constexpr int32_t clActiveBorder = -11;
constexpr int32_t clInactiveBorder = -12;
constexpr int32_t clAppWorkSpace = -13;
constexpr int32_t clHighlight = -14;
constexpr int32_t clHighlightText = -15;
constexpr int32_t clBtnFace = -16;
constexpr int32_t clBtnShadow = -17;
constexpr int32_t clGrayText = -18;
constexpr int32_t clBtnText = -19;
constexpr int32_t clInactiveCaptionText = -20;
constexpr int32_t clBtnHighlight = -21;

struct ColourEntry {
    std::string_view name;
    int32_t value;
};

// The 37 colours that are stored by name rather than by number.
const std::array<ColourEntry, 37>& standardColours();

// The value of a standard colour name, the name matched without regard to ASCII case.
std::optional<int32_t> colourByName(std::string_view name);

// The name of a standard colour value, as spelled in the table.
std::optional<std::string_view> colourName(int32_t value);

} // namespace dialdex
