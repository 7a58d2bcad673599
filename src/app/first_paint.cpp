#include "app/first_paint.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace qf {

// The kernel keeps a process's start in clock ticks since boot (10 ms steps).
long long ms_since_process_start() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(name_end + 1));
    std::string field;
    // After the command name: state is field 3, start time field 22.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    if (field.empty()) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long long start_ms = std::stoll(field) * 1000 / sysconf(_SC_CLK_TCK);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000 - start_ms;
}

void print_first_paint() {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::printf("first-paint-ms %lld\n", ms_since_process_start());
    std::printf("first-paint-clock-us %lld\n", wall.tv_sec * 1000000LL + wall.tv_nsec / 1000);
    std::fflush(stdout);
}

}  // namespace qf
