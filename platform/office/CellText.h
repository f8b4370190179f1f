#pragma once
#include <QDateTime>
#include <QString>

namespace office {

// How a spreadsheet reads a text typed into a cell, under the program's format settings: a number
// when the text reads as one, else a date-time when it reads as a date (optionally with a time),
// else the text itself.
struct CellText {
    enum class Kind { Number, DateTime, Text };
    Kind kind = Kind::Text;
    double number = 0;
    QDateTime dateTime;
    QString text;
};

CellText readCellText(const QString& text);

} // namespace office
