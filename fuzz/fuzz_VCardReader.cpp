// Reads any bytes as a vCard file (a file named .vcf): refused with the file and a line named, or read into values a
// cell can hold, imported into a list and taken back whole, and exported in forms that read back.
#include "ContactFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::checkContactFile(std::string_view(reinterpret_cast<const char*>(data), size), true);
    return 0;
}
