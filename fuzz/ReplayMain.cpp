// Runs a fuzz target once on every file of the folders (or on the files) named on the command line, in
// name order, the way the fuzzer replays its corpus. A target that finds a broken property aborts; the
// name of the input it was running is printed first, so a failing test says which seed to look at.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

char g_current[4096];

void reportCurrent(int sig) {
    const char head[] = "\nfuzz replay: failed on ";
    ssize_t w = write(2, head, sizeof head - 1);
    w = write(2, g_current, std::strlen(g_current));
    w = write(2, "\n", 1);
    (void)w;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& arg) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(arg)) {
        for (const auto& e : std::filesystem::directory_iterator(arg))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(arg)) {
        files.push_back(arg);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, reportCurrent);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder-or-file...\n", argv[0]);
        return 2;
    }
    size_t count = 0;
    for (int a = 1; a < argc; ++a) {
        const std::vector<std::filesystem::path> files = inputsOf(argv[a]);
        if (files.empty()) {
            // An empty or missing corpus would make the test pass without running anything.
            std::fprintf(stderr, "fuzz replay: no inputs in %s\n", argv[a]);
            return 1;
        }
        for (const auto& f : files) {
            std::snprintf(g_current, sizeof g_current, "%s", f.c_str());
            std::ifstream in(f, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    std::printf("fuzz replay: %zu inputs ran\n", count);
    return 0;
}
