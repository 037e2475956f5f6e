// The start-up on a hostile list and settings file, as far as it is the core's: the settings read pass, the load
// (refused beyond the limits, and then as for a missing list), the master list, the tab names and the column
// widths. The program's own work on each input must stay within 2 seconds and 1 GiB of memory, the bounds it
// promises for any list. Only that work is measured: what this harness does to check it (writing the files, the
// reference tab names) is not, and the time is the processor time the work took, scaled for a sanitizer build, so
// a busy machine or the instrumentation never fails an input the program itself handles in time.
//
// The input is split in two: its first two bytes give the length of the settings file, which follows; the rest is
// the list.
#include "FuzzSupport.h"

#include "core/AsciiCase.h"
#include "core/ColumnFitting.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/ListLoadState.h"
#include "core/MasterCopy.h"
#include "core/PhoneTable.h"
#include "core/TabNames.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif

using dialdex::PhoneTable;
using fuzzsupport::check;

namespace {

// Bytes on the heap now, and the most held while the program's work ran since the last reset.
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
std::atomic<bool> measuring{false};

void allocated(int64_t bytes) {
    const int64_t now = liveBytes += bytes;
    if (!measuring)
        return;
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

constexpr int64_t MemoryBound = int64_t(1) << 30;
constexpr double TimeBoundSeconds = 2.0;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Adds up the processor time and the heap the program's own steps take, leaving out the checks between them.
class ProgramWork {
public:
    ProgramWork() { peakBytes = m_baseline = liveBytes.load(); }

    template <typename Step> auto run(Step step) {
        const Measuring scope(*this);
        return step();
    }

    double seconds() const { return m_seconds; }
    int64_t peakBytesAboveStart() const { return peakBytes.load() - m_baseline; }

private:
    struct Measuring {
        explicit Measuring(ProgramWork& work) : work(work), started(threadSeconds()) { measuring = true; }
        ~Measuring() {
            measuring = false;
            work.m_seconds += threadSeconds() - started;
        }
        ProgramWork& work;
        double started;
    };

    int64_t m_baseline = 0;
    double m_seconds = 0;
};

// The tab names as the rule states them, one comparison with every name listed: the reference for the program's
// own, on lists short enough for it.
std::vector<std::string> referenceTabNames(const PhoneTable& table) {
    std::vector<std::string> tabs{"All"};
    int32_t tabColumn = -1;
    for (int32_t c = 0; c < table.ColCount() && tabColumn < 0; ++c)
        if (table.CellText(c, 0) == "Tab")
            tabColumn = c;
    if (tabColumn < 0)
        return tabs;
    for (int32_t r = 1; r < table.RowCount(); ++r) {
        const std::string name(table.CellText(tabColumn, r));
        bool listed = name.empty();
        for (size_t i = 0; i < tabs.size() && !listed; ++i)
            listed = dialdex::equalIgnoringAsciiCase(tabs[i], name);
        if (!listed)
            tabs.push_back(name);
    }
    return tabs;
}
constexpr int32_t ReferenceTabRows = 4096;

} // namespace

#if DIALDEX_ADDRESS_SANITIZER
// The sanitizer owns the allocator, and tells of every allocation.
namespace {
void onMalloc(const volatile void*, size_t size) {
    allocated(static_cast<int64_t>(size));
}
void onFree(const volatile void* p) {
    allocated(-static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p))));
}
const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
} // namespace
#else
namespace {
void* counted(void* p) {
    if (!p)
        throw std::bad_alloc();
    allocated(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}
void uncounted(void* p) {
    if (p) {
        allocated(-static_cast<int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}
} // namespace

void* operator new(size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    uncounted(p);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t settingsLength = size < 2 ? 0 : std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view settings = input.substr(std::min<size_t>(size, 2), settingsLength);
    const std::string_view list = input.substr(std::min<size_t>(size, 2 + settingsLength));
    const std::string& settingsPath = fuzzsupport::scratchPath("fuzz_StartUp.INI");
    static const std::string listPath = settingsPath + ".csv";
    fuzzsupport::writeFile(settingsPath, settings);
    fuzzsupport::writeFile(listPath, list);

    ProgramWork work;
    {
        const fuzzsupport::SettingsRead read = work.run([&] { return fuzzsupport::readSettings(settingsPath); });
        PhoneTable table;
        // A list read only in part keeps the rows read; any other failure leaves the table as it was.
        const bool untouched = work.run([&] {
            try {
                dialdex::ReadCsvFile(table, listPath);
            } catch (const dialdex::ListLoadError& error) {
                return error.cause() != dialdex::ListLoadState::Cause::ReadInPart;
            } catch (const dialdex::DialdexError&) {
                return true;
            }
            return false;
        });
        check(table.ColCount() <= dialdex::MaxListColumns);
        check(int64_t(table.ColCount()) * table.RowCount() <= dialdex::MaxListCells);
        if (untouched)
            check(table.ColCount() == 1 && table.RowCount() == 2);

        // The master list: every cell of the full table, row by row.
        const dialdex::MasterCopy master = work.run([&] { return dialdex::MasterCopy(table); });
        check(master.size() == static_cast<size_t>(table.RowCount()) * static_cast<size_t>(table.ColCount()));

        const std::vector<std::string> tabs =
            work.run([&] { return dialdex::tabNames(table, dialdex::tabColumnOf(table)); });
        check(!tabs.empty() && tabs.size() <= static_cast<size_t>(table.RowCount()));

        // Widths from a made-up font: a fixed advance per byte, scaled by the stored font's height.
        const int advance = std::max(1, std::abs(read.font().height) % 64);
        const std::vector<int> widths = work.run([&] {
            return dialdex::measureColumnWidths(
                table, [advance](const std::string& text) { return static_cast<int>(text.size()) * advance; });
        });
        check(widths.size() == static_cast<size_t>(table.ColCount()));
        for (const int width : widths)
            check(width >= 10 && width <= 10 + 255 * 64);

        fuzzsupport::checkBound("processor seconds", work.seconds(), TimeBoundSeconds * fuzzsupport::SanitizerSlowdown);
        fuzzsupport::checkBound("bytes on the heap", static_cast<double>(work.peakBytesAboveStart()),
                                static_cast<double>(MemoryBound));

        if (table.RowCount() <= ReferenceTabRows)
            check(tabs == referenceTabNames(table));
    }
    return 0;
}
