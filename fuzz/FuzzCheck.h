#pragma once
// Helpers shared by the fuzz targets: a check that stops the run, and the split of one input into fields.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {

// A broken property: says which, and aborts so the fuzzer and the corpus replay both fail.
inline void check(bool condition, const char* property) {
    if (condition) return;
    std::fprintf(stderr, "broken property: %s\n", property);
    std::abort();
}

// The first `fields - 1` lines of the input, then all that is left (line breaks included) as the last field;
// missing fields are empty. Seeds stay readable text: one field a line, the long text last.
inline std::vector<std::string_view> splitFields(const uint8_t* data, size_t size, size_t fields) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < fields) {
        const size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) {
            out.push_back(rest);
            rest = {};
        } else {
            out.push_back(rest.substr(0, nl));
            rest.remove_prefix(nl + 1);
        }
    }
    out.push_back(rest);
    return out;
}

} // namespace fuzz
