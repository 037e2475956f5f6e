#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialdex {

// How the two ends of the line pace each other.
enum class FlowControl { RtsCts, XonXoff, None };

// The shape of each character on the line: 5 to 8 data bits, the parity, 1 or 2 stop bits.
struct DataFormat {
    enum class Parity { None, Even, Odd, Mark, Space };
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;

    friend bool operator==(const DataFormat& a, const DataFormat& b) {
        return a.dataBits == b.dataBits && a.parity == b.parity && a.stopBits == b.stopBits;
    }
    friend bool operator!=(const DataFormat& a, const DataFormat& b) { return !(a == b); }
};

// What a port runs unless its settings say otherwise: RTS/CTS and 8N1, as the modem setup always did.
constexpr FlowControl DefaultFlowControl = FlowControl::RtsCts;
constexpr std::string_view DefaultFlowControlText = "RTS/CTS";
constexpr std::string_view DefaultDataFormatText = "8N1";

// The settings file's words: "RTS/CTS", "XON/XOFF", "none" (read without regard to case).
std::string flowControlText(FlowControl flow);
std::optional<FlowControl> parseFlowControl(std::string_view text);

// The usual short form, "8N1", "7E1": data bits, N/E/O/M/S, stop bits (read without regard to case).
std::string dataFormatText(const DataFormat& format);
std::optional<DataFormat> parseDataFormat(std::string_view text);

// The flow controls in the order the port dialog lists them, and the data formats it offers.
constexpr FlowControl FlowControls[] = {FlowControl::RtsCts, FlowControl::XonXoff, FlowControl::None};
constexpr std::string_view CommonDataFormats[] = {"8N1", "8E1", "8O1", "8N2", "7E1", "7O1", "7N1", "7E2", "7O2"};

// The line settings of one port, as its settings give them; a value that does not read gives the default.
struct PortLine {
    FlowControl flow = DefaultFlowControl;
    DataFormat format;
};

} // namespace dialdex
