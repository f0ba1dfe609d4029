// The page readers on a 2 MB page with 2,000 MODs, each against a plain
// std::string::find scan that gives the same result from the page's bytes.

#include "bulletin/sections.h"
#include "catalogue/catalogue_payload.h"
#include "generated_page.h"
#include "platform/text/codepage.h"
#include "ratio_reporter.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Built once: 2,000 MODs with descriptions sized for about 2 MiB in code page 936, shared by every
// benchmark and reference here.
const GeneratedPage& page() {
    static const GeneratedPage page = generatedPage(2000, 2 * 1024 * 1024);
    return page;
}

// Markers are encoded the same way as page().bytes, so the byte references search for matching
// bytes.
std::string bytesOf(const QString& text) {
    return codepage::toCp936(text).toStdString();
}

// The reference split: every piece between occurrences of marker, copied.
std::vector<std::string> plainSplit(const std::string& bytes, const std::string& marker) {
    // n occurrences of the marker give n + 1 pieces, and a marker at the very end leaves an empty
    // last piece. For example, "a[m]b[m]" split at "[m]" gives "a", "b" and "".
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t found; (found = bytes.find(marker, start)) != std::string::npos;
         start = found + marker.size())
        pieces.emplace_back(bytes, start, found - start);
    pieces.emplace_back(bytes, start);
    return pieces;
}

// The reference section: the bytes between the first two occurrences.
std::string plainSection(const std::string& bytes, const std::string& marker) {
    const std::size_t first = bytes.find(marker);
    if (first == std::string::npos)
        return {};
    const std::size_t start = first + marker.size();
    const std::size_t second = bytes.find(marker, start);
    // With no occurrence the result is empty. With only one occurrence, second is npos and the
    // section runs to the end of the bytes.
    return bytes.substr(start, second == std::string::npos ? std::string::npos : second - start);
}

// The reference line rule: "<br />" taken out, then lines at CR LF.
std::vector<std::string> plainLines(std::string text) {
    // Tags are cut out first, so a line ending in "<br />\r\n" splits at the CR LF alone.
    const std::string tag = "<br />";
    std::string untagged;
    untagged.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(tag, start)) != std::string::npos;
         start = found + tag.size())
        untagged.append(text, start, found - start);
    untagged.append(text, start);
    return plainSplit(untagged, "\r\n");
}

void sectionOfLastBlock(benchmark::State& state) {
    const QString marker = catalogue::modMarker(page().lastMod);
    // Before timing, SectionOf's result, or empty text when it finds none, is encoded to bytes and
    // must equal the reference's section. A mismatch skips the benchmark.
    if (bytesOf(bulletin::SectionOf(page().text, marker).value_or(QString())) !=
        plainSection(page().bytes, bytesOf(marker)))
        state.SkipWithError("the reference finds another section");
    state.SetLabel(std::to_string(page().bytes.size()) + " bytes, 2000 MODs");
    for (auto _ : state)
        benchmark::DoNotOptimize(bulletin::SectionOf(page().text, marker));
    // Reports the whole page as processed each iteration, the same count as the reference, so both
    // throughputs use one measure.
    state.SetBytesProcessed(state.iterations() * qint64(page().bytes.size()));
}
void sectionOfLastBlockReference(benchmark::State& state) {
    const std::string marker = bytesOf(catalogue::modMarker(page().lastMod));
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSection(page().bytes, marker));
    state.SetBytesProcessed(state.iterations() * qint64(page().bytes.size()));
}
BENCHMARK(sectionOfLastBlock)->Name("SectionOf/last MOD block")->Unit(benchmark::kMicrosecond);
BENCHMARK(sectionOfLastBlockReference)
    ->Name("SectionOf/last MOD block/std::string::find")
    ->Unit(benchmark::kMicrosecond);

void modList(benchmark::State& state) {
    // Only the number of names is compared: modListOf's list against the lines of the reference's
    // section between the MOD name markers.
    if (std::size_t(catalogue::modListOf(page().text).value_or(QStringList()).size()) !=
        plainLines(plainSection(page().bytes, bytesOf(bulletin::kModName))).size())
        state.SkipWithError("the reference finds another list");
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue::modListOf(page().text));
}
void modListReference(benchmark::State& state) {
    const std::string marker = bytesOf(bulletin::kModName);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLines(plainSection(page().bytes, marker)));
}
BENCHMARK(modList)->Name("catalogue/MOD list")->Unit(benchmark::kMicrosecond);
BENCHMARK(modListReference)
    ->Name("catalogue/MOD list/std::string::find")
    ->Unit(benchmark::kMicrosecond);

void lastModBlock(benchmark::State& state) {
    // Piece 1 is the bytes between the first and second occurrences of the MOD's marker. Its line
    // count must equal the number of the block's versions.
    const std::vector<std::string> pieces =
        plainSplit(page().bytes, bytesOf(catalogue::modMarker(page().lastMod)));
    if (std::size_t(catalogue::modBlockOf(page().text, page().lastMod).versions.size()) !=
        plainLines(pieces.at(1)).size())
        state.SkipWithError("the reference finds other versions");
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue::modBlockOf(page().text, page().lastMod));
}
void lastModBlockReference(benchmark::State& state) {
    const std::string marker = bytesOf(catalogue::modMarker(page().lastMod));
    // The reference splits the whole page each iteration, so it pays for copying every piece, not
    // only the one it reads.
    for (auto _ : state) {
        const std::vector<std::string> pieces = plainSplit(page().bytes, marker);
        benchmark::DoNotOptimize(plainLines(pieces.at(1)));
    }
}
BENCHMARK(lastModBlock)->Name("catalogue/last MOD block")->Unit(benchmark::kMicrosecond);
BENCHMARK(lastModBlockReference)
    ->Name("catalogue/last MOD block/std::string::find")
    ->Unit(benchmark::kMicrosecond);

void lastVersionBlock(benchmark::State& state) {
    const catalogue::DetailFields fields =
        catalogue::versionBlockOf(page().text, page().lastMod, page().lastVersion);
    const std::vector<std::string> pieces = plainSplit(
        page().bytes, bytesOf(catalogue::versionMarker(page().lastMod, page().lastVersion)));
    // Piece 0 is the text before the first version marker, so the field at index Description is
    // piece 1 + Description. At least 10 pieces are required before that piece is read.
    if (pieces.size() < 10 || !fields[catalogue::Description] ||
        bytesOf(*fields[catalogue::Description]) != pieces.at(1 + catalogue::Description))
        state.SkipWithError("the reference finds another block");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            catalogue::versionBlockOf(page().text, page().lastMod, page().lastVersion));
}
void lastVersionBlockReference(benchmark::State& state) {
    const std::string marker =
        bytesOf(catalogue::versionMarker(page().lastMod, page().lastVersion));
    // The reference stops at the split and does not pick out the field.
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSplit(page().bytes, marker));
}
BENCHMARK(lastVersionBlock)->Name("catalogue/last version block")->Unit(benchmark::kMicrosecond);
BENCHMARK(lastVersionBlockReference)
    ->Name("catalogue/last version block/std::string::find")
    ->Unit(benchmark::kMicrosecond);

const bool registered = [] {
    // Each reference name is the benchmark's name with "/std::string::find" appended. It must
    // match the Name() strings above for the pair to be found.
    for (const char* name : {"SectionOf/last MOD block", "catalogue/MOD list",
                             "catalogue/last MOD block", "catalogue/last version block"})
        registerComparison({name, name, std::string(name) + "/std::string::find", {}});
    return true;
}();

} // namespace
