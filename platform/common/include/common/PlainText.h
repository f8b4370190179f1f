#pragma once
// Texts from the database as files outside the program show them. For targets that use Qt Core.
#include <QString>

namespace common {

// TEXT with every C0 control character but tab, line feed and carriage return replaced by U+FFFD: such a
// character has no place in an XML or HTML page, and in a CSV cell it only hides what the text says.
inline QString withoutControlCharacters(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') c = QChar(0xFFFD);
    }
    return text;
}

} // namespace common
