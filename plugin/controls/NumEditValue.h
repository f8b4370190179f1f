#pragma once
// Reading a number edit's value from its text: a pure routine, also used by
// the fuzz target.

#include <QChar>
#include <QStringView>

// The value of `text`: the digits and the first `decimalSeparator` are kept in
// order behind a leading "0", every other character is dropped, and the result
// is negated when the text starts with '-' and holds any digit or separator.
// An empty text, a lone sign or a text without digits reads 0. Values beyond
// the double range saturate at ±DBL_MAX.
double ReadNumEditValue(QStringView text, QChar decimalSeparator);
