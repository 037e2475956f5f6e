#include "core/PortFailure.h"
#include "core/SerialDevices.h"
#include "core/SerialLine.h"
#include "support/core/CaseName.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

using dialdex::DataFormat;
using dialdex::FlowControl;
using dialdex::PortFailure;
using testsupport::CaseName;
using testsupport::TempProgramFolder;

namespace {

TEST(FlowControlText, ReadsTheSettingsWordsInAnyCase) {
    EXPECT_EQ(dialdex::parseFlowControl("RTS/CTS"), FlowControl::RtsCts);
    EXPECT_EQ(dialdex::parseFlowControl(" xon/xoff "), FlowControl::XonXoff);
    EXPECT_EQ(dialdex::parseFlowControl("None"), FlowControl::None);
    EXPECT_EQ(dialdex::parseFlowControl("hardware"), std::nullopt);
    EXPECT_EQ(dialdex::parseFlowControl(""), std::nullopt);
    for (const FlowControl flow : dialdex::FlowControls)
        EXPECT_EQ(dialdex::parseFlowControl(dialdex::flowControlText(flow)), flow);
}

struct FormatCase {
    const char* name;
    std::string text;
    bool reads;
    DataFormat format;
};

const FormatCase FormatCases[] = {
    {"8N1", "8N1", true, {8, DataFormat::Parity::None, 1}},
    {"7E1", "7E1", true, {7, DataFormat::Parity::Even, 1}},
    {"lower case 7o2", "7o2", true, {7, DataFormat::Parity::Odd, 2}},
    {"mark parity", "8M1", true, {8, DataFormat::Parity::Mark, 1}},
    {"space parity", "5S1", true, {5, DataFormat::Parity::Space, 1}},
    {"nine data bits", "9N1", false, {}},
    {"one and a half stop bits", "8N1.5", false, {}},
    {"unknown parity", "8X1", false, {}},
    {"empty", "", false, {}},
};

class DataFormatText : public testing::TestWithParam<FormatCase> {};

TEST_P(DataFormatText, ReadsTheShortFormAndWritesItBack) {
    const FormatCase& c = GetParam();
    const auto format = dialdex::parseDataFormat(c.text);
    ASSERT_EQ(format.has_value(), c.reads);
    if (!c.reads)
        return;
    EXPECT_EQ(*format, c.format);
    EXPECT_EQ(dialdex::dataFormatText(*format), dialdex::dataFormatText(c.format));
    EXPECT_EQ(dialdex::parseDataFormat(dialdex::dataFormatText(*format)), format);
}

INSTANTIATE_TEST_SUITE_P(, DataFormatText, testing::ValuesIn(FormatCases), CaseName());

struct WarningCase {
    const char* name;
    PortFailure failure;
    std::string text;
};

PortFailure failure(PortFailure::Cause cause, const std::string& device) {
    PortFailure f;
    f.cause = cause;
    f.device = device;
    return f;
}

PortFailure with(PortFailure f, long pid, const std::string& program, const std::string& group = {},
                 const std::string& lockPath = {}) {
    f.pid = pid;
    f.program = program;
    f.group = group;
    f.lockPath = lockPath;
    return f;
}

const std::string Title = "Com port could not be initialised\n";

const WarningCase WarningCases[] = {
    {"unknown cause", {}, "Com port could not be initialised"},
    {"disabled", failure(PortFailure::Cause::Disabled, "/dev/ttyS0"),
     Title + "/dev/ttyS0: the modem is disabled. Enable it in Modem Setup"},
    {"no device", failure(PortFailure::Cause::NoDevice, "/dev/ttyACM0"),
     Title + "/dev/ttyACM0: the device does not exist"},
    {"permission denied", with(failure(PortFailure::Cause::PermissionDenied, "/dev/ttyS0"), 0, "", "dialout"),
     Title + "/dev/ttyS0: permission denied: add your user to the dialout group, then log in again"},
    {"held, named", with(failure(PortFailure::Cause::Held, "/dev/ttyUSB0"), 1234, "minicom"),
     Title + "/dev/ttyUSB0: held by another program, minicom (process 1234)"},
    {"held, pid only", with(failure(PortFailure::Cause::Held, "/dev/ttyUSB0"), 99, ""),
     Title + "/dev/ttyUSB0: held by another program (process 99)"},
    {"held, unknown", failure(PortFailure::Cause::Held, "/dev/ttyUSB0"),
     Title + "/dev/ttyUSB0: held by another program"},
    {"not serial", failure(PortFailure::Cause::NotSerial, "/dev/null"), Title + "/dev/null: not a serial device"},
    {"not a lock file",
     with(failure(PortFailure::Cause::NotALockFile, "/dev/pts/3"), 0, "", "", "/var/lock/LCK..pts_3"),
     Title + "/dev/pts/3: the lock folder holds something that is not a lock file: /var/lock/LCK..pts_3"},
    {"not accepting", failure(PortFailure::Cause::NotAccepting, "/dev/ttyACM0"),
     Title + "/dev/ttyACM0: the modem does not accept data (check the cable and the flow control setting)"},
};

class PortWarning : public testing::TestWithParam<WarningCase> {};

TEST_P(PortWarning, KeepsItsFirstLineAndNamesDeviceAndCause) {
    EXPECT_EQ(dialdex::portWarningText(GetParam().failure), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(, PortWarning, testing::ValuesIn(WarningCases), CaseName());

// A /dev and a /sys of our own: by-id links first by name, then USB modems and the built-in ports with a UART,
// each in number order.
TEST(SerialDeviceChoices, ByIdFirstThenUsbThenRealUarts) {
    TempProgramFolder root;
    for (const char* folder : {"dev", "dev/serial", "dev/serial/by-id", "sys", "sys/class", "sys/class/tty"})
        ASSERT_TRUE(root.makeFolder(folder));
    for (const char* device :
         {"ttyACM10", "ttyACM2", "ttyUSB0", "ttyS0", "ttyS1", "ttyS2", "ttyS10", "tty1", "ttyprintk", "ttyACMx"})
        root.writeFile(std::string("dev/") + device, "");
    root.writeFile("dev/serial/by-id/usb-Zoom_Modem-if00", "");
    root.writeFile("dev/serial/by-id/usb-Acme_56K_Modem-if00", "");
    // ttyS0 and ttyS10 have a UART; ttyS1 a device of unknown type; ttyS2 no device at all.
    for (const char* tty : {"ttyS0", "ttyS1", "ttyS10"}) {
        ASSERT_TRUE(root.makeFolder(std::string("sys/class/tty/") + tty));
        ASSERT_TRUE(root.makeFolder(std::string("sys/class/tty/") + tty + "/device"));
        root.writeFile(std::string("sys/class/tty/") + tty + "/type", std::string(tty) == "ttyS1" ? "0\n" : "4\n");
    }
    const std::string dev = root.filePath("dev");
    EXPECT_EQ(dialdex::serialDeviceChoices(dev, root.filePath("sys")),
              (std::vector<std::string>{dev + "/serial/by-id/usb-Acme_56K_Modem-if00",
                                        dev + "/serial/by-id/usb-Zoom_Modem-if00", dev + "/ttyACM2", dev + "/ttyACM10",
                                        dev + "/ttyUSB0", dev + "/ttyS0", dev + "/ttyS10"}));
}

TEST(SerialDeviceChoices, NoneWhereNoneArePresent) {
    TempProgramFolder root;
    EXPECT_TRUE(dialdex::serialDeviceChoices(root.filePath("dev"), root.filePath("sys")).empty());
}

} // namespace
