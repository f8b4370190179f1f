#pragma once
// Kinds of value the Oracle dialect distinguishes when it converts text.

namespace zdb::oracle {

enum class ValueKind { Unknown, Number, Date, Text };

} // namespace zdb::oracle
