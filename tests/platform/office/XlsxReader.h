/*
 * Turns a worksheet into a map of typed cells that a test can query by position. readSheet is the
 * way in: it loads the sheet names, shared strings and style formats before it walks the sheet,
 * because a cell's XML holds indexes into the last two lists instead of the text or format itself.
 * Everything is fetched through `part`, which throws when a part cannot be extracted;
 * sharedStrings alone catches that and returns an empty list. Nothing is cached between calls, so
 * a file written again is read afresh.
 */
#pragma once
// Reads an xlsx file back for tests: unpacks its parts with the `unzip` program and parses the
// sheet XML, so the checks see what a spreadsheet would load, not what the writer meant to write.

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <stdexcept>
#include <utility>

namespace xlsxtest {

struct Cell {
    // Stays Other for cell kinds that readSheet does not tell apart; their raw value is still
    // kept.
    enum class Type { Number, Text, Bool, Other } type = Type::Other;
    QString value;     // the number as written, or the text
    QString numFormat; // format code of the cell's style ("" for General)
    double number() const { return value.toDouble(); }
    // The cell's number as a date-time (serial days since 1899-12-30).
    QDateTime dateTime() const {
        const double serial = number();
        // Whole days and the fraction of the day go through milliseconds together: 45351.75 gives
        // 2024-02-29 18:00. Rounding absorbs the error of a fraction that a double cannot hold
        // exactly.
        const qint64 ms = qRound64(serial * 86400000.0);
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
    }
};

struct Sheet {
    QString name;
    std::map<std::pair<int, int>, Cell> cells; // (row, column) from 1
    QMap<int, double> widths;                  // column from 1
    // Null means that the sheet holds no value there; a cell element with a style but no content
    // is not stored either. The pointer refers into this Sheet and must not outlive it.
    const Cell* at(int row, int column) const {
        auto it = cells.find({row, column});
        return it == cells.end() ? nullptr : &it->second;
    }
    int maxRow() const {
        int m = 0;
        for (const auto& [k, v] : cells)
            m = std::max(m, k.first);
        return m;
    }
    int maxColumn() const {
        int m = 0;
        // The map is ordered by row first, so the rightmost column may belong to any entry and the
        // whole map is scanned. An empty sheet gives 0.
        for (const auto& [k, v] : cells)
            m = std::max(m, k.second);
        return m;
    }
};

inline QByteArray part(const QString& file, const QString& name) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    // waitForFinished also returns false when the program could not be started, and a part missing
    // from the archive shows as a non-zero exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("cannot read " + name + " of " + file).toStdString());
    return p.readAllStandardOutput();
}

inline std::pair<int, int> cellRef(const QString& ref) {
    int col = 0, i = 0;
    // Column letters are digits in base 26 that run from 1 to 26, with no zero. "AB12" gives A =
    // 1, then 1 * 26 + 2 = 28, and the rest is row 12, so the result is {12, 28}.
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

inline QStringList sharedStrings(const QString& file) {
    QStringList out;
    QByteArray xml;
    try {
        // A workbook can come without this part when it has no shared texts, so failing to read it
        // counts as an empty list.
        xml = part(file, QStringLiteral("xl/sharedStrings.xml"));
    } catch (const std::exception&) {
        return out;
    }
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
            // One string may be split into several runs with a `t` each, so the pieces are joined
            // until the closing `si`. The list position must match the index that cells use.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            out << current;
            inSi = false;
        }
    }
    return out;
}

// Format code of each cell style index.
inline QStringList styleFormats(const QString& file) {
    const QByteArray xml = part(file, QStringLiteral("xl/styles.xml"));
    // Holds the formats the file declares itself. An id without a declaration, as the built-in
    // ones have, gives an empty code.
    QMap<int, QString> codes;
    QStringList out;
    QXmlStreamReader r(xml);
    // `xf` elements also appear under cellStyleXfs, and counting those would shift the indexes
    // that cells refer to.
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("numFmt"))
            codes[r.attributes().value(QLatin1String("numFmtId")).toInt()] =
                r.attributes().value(QLatin1String("formatCode")).toString();
        else if (r.isStartElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (r.isEndElement() && r.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && r.isStartElement() && r.name() == QLatin1String("xf"))
            out << codes.value(r.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return out;
}

inline QStringList sheetNames(const QString& file) {
    QStringList out;
    QXmlStreamReader r(part(file, QStringLiteral("xl/workbook.xml")));
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet"))
            out << r.attributes().value(QLatin1String("name")).toString();
    }
    return out;
}

// Sheet `index` (from 1) of `file`.
inline Sheet readSheet(const QString& file, int index = 1) {
    Sheet s;
    s.name = sheetNames(file).value(index - 1);
    const QStringList strings = sharedStrings(file);
    const QStringList formats = styleFormats(file);
    QXmlStreamReader r(part(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(index)));
    // These three carry over from one XML event to the next: a `c` element fills them, and the `v`
    // or `is` inside it completes the cell and stores it.
    Cell cell;
    std::pair<int, int> at;
    QString t;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == QLatin1String("col")) {
            const int min = r.attributes().value(QLatin1String("min")).toInt();
            const int max = r.attributes().value(QLatin1String("max")).toInt();
            // One element describes a run of columns: min 2 and max 4 set the same width for 2, 3
            // and 4.
            for (int c = min; c <= max; ++c)
                s.widths[c] = r.attributes().value(QLatin1String("width")).toDouble();
        } else if (r.name() == QLatin1String("c")) {
            at = cellRef(r.attributes().value(QLatin1String("r")).toString());
            t = r.attributes().value(QLatin1String("t")).toString();
            cell = Cell{};
            // A missing `s` attribute converts to 0, which is the default style.
            cell.numFormat = formats.value(r.attributes().value(QLatin1String("s")).toInt());
        } else if (r.name() == QLatin1String("v")) {
            const QString v = r.readElementText();
            if (t == QLatin1String("s")) {
                cell.type = Cell::Type::Text;
                // For this type the value is an index into the shared strings, not the text.
                cell.value = strings.value(v.toInt());
            } else if (t.isEmpty() || t == QLatin1String("n")) {
                cell.type = Cell::Type::Number;
                cell.value = v;
            } else if (t == QLatin1String("b")) {
                cell.type = Cell::Type::Bool;
                cell.value = v;
            } else {
                cell.value = v;
            }
            s.cells[at] = cell;
        } else if (r.name() == QLatin1String("is")) {
            cell.type = Cell::Type::Text;
            QString text;
            // Text written inside the cell may be split into runs as well. The atEnd check ends
            // the loop on broken XML, where the closing tag does not come.
            while (!(r.isEndElement() && r.name() == QLatin1String("is")) && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && r.name() == QLatin1String("t")) text += r.readElementText();
            }
            cell.value = text;
            s.cells[at] = cell;
        }
    }
    // The reader also reports atEnd after an error, so without this check a truncated sheet would
    // pass for a short one.
    if (r.hasError()) throw std::runtime_error("bad sheet XML: " + r.errorString().toStdString());
    return s;
}

} // namespace xlsxtest
