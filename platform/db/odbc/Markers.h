#pragma once
// ODBC drivers take parameters as bare "?" markers bound by position; the engine and the emitters number
// theirs.

#include <string>
#include <string_view>
#include <vector>

namespace zdb::odbc {

struct Markers {
    std::string sql;        // each numbered placeholder replaced by "?"
    std::vector<int> order; // order[k]: the number (from 1) of the value the k-th "?" takes
};

enum class MarkerStyle {
    Question, // ?N, as the engine and the SQLite emitter write them
    Dollar,   // $N, as the PostgreSQL emitter writes them
};

// Quoted texts ('...', "..."), comments (-- and /* */) and, for the dollar style, dollar-quoted bodies are
// copied as they stand: a placeholder inside them is text, not a parameter.
Markers positionalMarkers(std::string_view sql, MarkerStyle style);

} // namespace zdb::odbc
