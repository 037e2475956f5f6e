// Reads any bytes as another program's CSV export (or a vCard file, when they begin like one): refused with the file
// and a line named, or read into values a cell can hold, imported into a list and taken back whole, and exported in
// forms that read back.
#include "ContactFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::checkContactFile(std::string_view(reinterpret_cast<const char*>(data), size), false);
    return 0;
}
