#pragma once

namespace zdb {

// Kinds of result column, as the grids, the report and the export see them. Oracle NUMBER columns come
// back as Float (no integer or BCD mapping on this connection), DATE columns as DateTime.
enum class FieldType { Unknown, String, Float, Integer, DateTime, Blob };

} // namespace zdb
