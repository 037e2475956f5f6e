#include "core/SerialLine.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"

namespace dialdex {

namespace {

struct ParityLetter {
    DataFormat::Parity parity;
    char letter;
};

constexpr ParityLetter ParityLetters[] = {
    {DataFormat::Parity::None, 'N'}, {DataFormat::Parity::Even, 'E'},  {DataFormat::Parity::Odd, 'O'},
    {DataFormat::Parity::Mark, 'M'}, {DataFormat::Parity::Space, 'S'},
};

} // namespace

std::string flowControlText(FlowControl flow) {
    switch (flow) {
    case FlowControl::RtsCts:
        return std::string(DefaultFlowControlText);
    case FlowControl::XonXoff:
        return "XON/XOFF";
    case FlowControl::None:
        break;
    }
    return "none";
}

std::optional<FlowControl> parseFlowControl(std::string_view text) {
    text = trimBlanks(text);
    for (const FlowControl flow : FlowControls)
        if (equalIgnoringAsciiCase(text, flowControlText(flow)))
            return flow;
    return std::nullopt;
}

std::string dataFormatText(const DataFormat& format) {
    char parity = 'N';
    for (const ParityLetter& p : ParityLetters)
        if (p.parity == format.parity)
            parity = p.letter;
    return std::string{char('0' + format.dataBits), parity, char('0' + format.stopBits)};
}

std::optional<DataFormat> parseDataFormat(std::string_view text) {
    text = trimBlanks(text);
    if (text.size() != 3 || text[0] < '5' || text[0] > '8' || (text[2] != '1' && text[2] != '2'))
        return std::nullopt;
    DataFormat format;
    format.dataBits = text[0] - '0';
    format.stopBits = text[2] - '0';
    for (const ParityLetter& p : ParityLetters) {
        if (upperAscii(text[1]) == p.letter) {
            format.parity = p.parity;
            return format;
        }
    }
    return std::nullopt;
}

} // namespace dialdex
