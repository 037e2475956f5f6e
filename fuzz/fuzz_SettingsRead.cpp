// Any settings file: the read pass never fails, gives every text within the 255-byte limit, notes every key it read,
// reads the same again, and leaves the file as it was.
#include "FuzzSupport.h"

#include <cstdint>
#include <string_view>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzzsupport::scratchPath("fuzz_SettingsRead.INI");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::writeFile(path, bytes);

    const fuzzsupport::SettingsRead first = fuzzsupport::readSettings(path);
    check(first.phoneColumn.size() <= dialdex::MaxTextLength);
    for (const std::string& text : first.texts)
        check(text.size() <= dialdex::MaxTextLength);
    for (const std::string& port : first.ports)
        check(port.size() <= dialdex::MaxTextLength);
    check(first.font.name.size() <= dialdex::FontValue::MaxNameLength);
    for (const char* key : {"Top", "Left", "Width", "Height", "Font"})
        check(first.keys.contains("WINDOW", key));
    check(first.keys.contains("modem", "column") && first.keys.contains("Sort", "Column") &&
          first.keys.contains("Ports", "COM4"));

    // A font is applied whole or not at all: what was read writes and reads back as itself.
    dialdex::FontValue again = dialdex::DesignedGridFont;
    check(dialdex::decodeFont(dialdex::encodeFont(first.font, 96), again, 96) && again == first.font);

    const fuzzsupport::SettingsRead second = fuzzsupport::readSettings(path);
    check(second.phoneColumn == first.phoneColumn && second.texts[0] == first.texts[0] &&
          second.window[2] == first.window[2] && second.ports[3] == first.ports[3] && second.font == first.font);

    // Reading wrote nothing.
    std::string content;
    check(dialdex::readRegularFile(path, int64_t(1) << 30, content).status == dialdex::FileReadResult::Status::Read);
    check(content == bytes);
    std::filesystem::remove(path);
    return 0;
}
