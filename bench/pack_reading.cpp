// The time to read and check the exported Hamlet pack from a file, as --pack does before any
// window: the median of many runs, and the same without the file (parse and check alone).
//   pack_reading [RUNS]   (default 500)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/served_banks.h"
#include "packs/pack.h"

namespace {

template <typename Read>
double median_ms(int runs, Read read) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const qf::packs::ReadResult result = read();
        const auto end = std::chrono::steady_clock::now();
        if (!result.pack) {
            std::fprintf(stderr, "pack_reading: the exported pack was refused\n");
            std::exit(1);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const std::string text = qf::packs::export_pack(qf::content::built_in_banks(), "Hamlet");
    const auto path =
        std::filesystem::temp_directory_path() / ("quillfray-hamlet-" + std::to_string(getpid()) + ".toml");
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    const double from_file = median_ms(runs, [&] { return qf::packs::read_pack_file(path.string()); });
    const double in_memory = median_ms(runs, [&] { return qf::packs::read_pack(text); });
    std::filesystem::remove(path);
    std::printf("exported Hamlet pack: %zu bytes, %d runs\n", text.size(), runs);
    std::printf("read and check from the file   median %.3f ms\n", from_file);
    std::printf("parse and check in memory      median %.3f ms\n", in_memory);
}
