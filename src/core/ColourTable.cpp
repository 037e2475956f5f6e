#include "core/ColourTable.h"
#include "core/AsciiCase.h"

namespace dialdex {

namespace {

constexpr std::array<ColourEntry, 37> colours{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
}};

} // namespace

const std::array<ColourEntry, 37>& standardColours() {
    return colours;
}

std::optional<int32_t> colourByName(std::string_view name) {
    for (const ColourEntry& entry : colours)
        if (equalIgnoringAsciiCase(entry.name, name))
            return entry.value;
    return std::nullopt;
}

std::optional<std::string_view> colourName(int32_t value) {
    for (const ColourEntry& entry : colours)
        if (entry.value == value)
            return entry.name;
    return std::nullopt;
}

} // namespace dialdex
