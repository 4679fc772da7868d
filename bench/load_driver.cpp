// Loads a generated configuration file a fixed number of times with one
// reader, for counting instructions under callgrind:
//
//   ostrelle_load_driver READER LINES LOADS
//
// READER is one of raw-read, list-reader, document-reader, both-readers,
// inih, inireader, simpleini. A run with LOADS 0 measures everything but the
// loads: writing the file and the one load that checks the reader.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "ini_files.h"
#include "load_readers.h"

namespace {

bool ParseCount(std::string_view text, long& count) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    return error == std::errc{} && stop == end && count >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::LoadReader* reader = argc == 4 ? bench::FindLoadReader(argv[1]) : nullptr;
    long lines = 0;
    long loads = 0;
    if (reader == nullptr || !ParseCount(argv[2], lines) || !ParseCount(argv[3], loads)) {
        std::fprintf(stderr, "usage: %s READER LINES LOADS\n", argv[0]);
        return 2;
    }
    const bench::ScratchFolder folder;
    const bench::IniShape shape = bench::ShapeFor(static_cast<std::size_t>(lines));
    std::ofstream(folder.Path() / bench::kLoadFileName, std::ios::binary) << bench::IniText(shape);
    std::filesystem::current_path(folder.Path());

    const bool right = reader->readsAsGenerated(shape);
    std::size_t sink = 0;
    for (long load = 0; load < loads; ++load) {
        sink += reader->load();
    }
    std::filesystem::current_path(folder.Path().parent_path());
    if (!right) {
        std::fprintf(stderr, "%s did not read the generated file as expected\n", argv[1]);
        return 1;
    }
    std::printf("loads %ld, results %zu\n", loads, sink);
    return 0;
}
