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
    for (const dialdex::Setting& s : dialdex::SettingsTable) {
        const dialdex::SettingValue& value = first.values[static_cast<size_t>(s.id)];
        if (const auto* text = std::get_if<std::string>(&value))
            check(text->size() <= dialdex::MaxTextLength);
        if (s.read != dialdex::SettingRead::OnDemand)
            check(first.keys.contains(s.section, s.key));
    }
    check(first.font().name.size() <= dialdex::FontValue::MaxNameLength);

    // A font is applied whole or not at all: what was read writes and reads back as itself.
    dialdex::FontValue again = dialdex::DesignedGridFont;
    check(dialdex::decodeFont(dialdex::encodeFont(first.font(), 96), again, 96) && again == first.font());

    const fuzzsupport::SettingsRead second = fuzzsupport::readSettings(path);
    check(second.values == first.values);

    // Reading wrote nothing.
    std::string content;
    check(dialdex::readRegularFile(path, int64_t(1) << 30, content).status == dialdex::FileReadResult::Status::Read);
    check(content == bytes);
    std::filesystem::remove(path);
    return 0;
}
