#pragma once
// What a demo plant is made from: its size, its seed and its day.

#include <cstdint>

namespace suitedb {

struct DemoOptions {
    long long boxes = 20000;  // labelled boxes to generate (at least 1)
    std::uint64_t seed = 1;   // same seed and size: byte-identical file
    double today = 0;         // the plant's "today" as a day number; 0: 30/06/2025
    bool replace = false;     // replace an existing file instead of refusing
    long long shippedHistory = 0; // extra boxes, all long shipped, after the others: the same stock, more history
};

// The default "today" of the demo data: 30/06/2025 as a day number. Production dates lie in the
// two years before it; set the server clock offset to move the server there.
double defaultDemoToday();

} // namespace suitedb
