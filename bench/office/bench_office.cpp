// Times exportar_excel2 of ROWS x 26 fields against libxlsxwriter writing the same cells directly,
// both reading the rows from the same kind of open query, and prints
//   xlsx_export_<rows> ms=<ours> ref_ms=<reference> ratio=<ours/reference> target=1.2
// The values are made once before any timing; the reference writes them from libxlsxwriter's own types, and
// both workbooks' cells are compared.
// Usage: bench_office [--quick]   (--quick: 10x fewer rows)

#include "Database.h"
#include "Query.h"
#include "Session.h"
#include "backend/Backend.h"
#include "export/ExportOperations.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

// The generated columns, the reference cells and the expected cell count in main are all based on
// this width.
constexpr int kFields = 26;

// The type depends on the column alone, so makeValue, prepareReference and timeReference can each
// switch on it and agree. The 26 columns come to 5 integers, 9 floats, 4 dates and 8 strings.
zdb::FieldType typeOf(int c) {
    // A stock listing's mix: codes, weights and values, dates, names.
    switch (c % 6) {
    case 0:
        return zdb::FieldType::Integer;
    case 1:
    case 2:
        return zdb::FieldType::Float;
    case 3:
        return zdb::FieldType::DateTime;
    default:
        return zdb::FieldType::String;
    }
}

// Depends only on row and column, so every run exports the same data. Row 3, column 1 gives 3 *
// 1.25 + 1 / 8.0 = 3.875; row 5001, column 4 gives "Produto 1 lote 4". Texts repeat after 5000
// rows, so each string column has at most 5000 distinct values.
QVariant makeValue(long long row, int c) {
    switch (typeOf(c)) {
    case zdb::FieldType::Integer:
        return QVariant(qint64(row * 7 + c));
    case zdb::FieldType::Float:
        return QVariant(row * 1.25 + c / 8.0);
    case zdb::FieldType::DateTime:
        // The minute is fixed at 30, so no generated value falls on midnight and the reference
        // uses its date-and-time format for these columns.
        return QVariant(QDateTime(QDate(2024, 1, 1).addDays(row % 400), QTime((row + c) % 24, 30)));
    default:
        return QVariant(QStringLiteral("Produto %1 lote %2").arg(row % 5000).arg(c));
    }
}

// Every value made once, before any timing: neither side pays for making them.
std::vector<std::vector<QVariant>>& values() {
    static std::vector<std::vector<QVariant>> v;
    return v;
}

// The prepared rows served as an open query's rows.
class GeneratedStatement : public zdb::StatementBackend {
public:
    explicit GeneratedStatement(long long rows) : rows_(rows) {}
    // Back to before the first row, so executing again replays the rows from the start. Bound
    // values are ignored.
    void execute(const std::vector<zdb::BoundValue>&) override { row_ = -1; }
    bool returnsRows() const override { return true; }
    // Advances first and then tests: with two rows the calls return true, true, false. columnValue
    // may be called only after a true result, because it indexes with row_ unchecked.
    bool fetch() override { return ++row_ < rows_; }
    int columnCount() const override { return kFields; }
    // Numbered from 1; timeReference writes the same names in its header row, and the cell
    // comparison includes them.
    QString columnName(int c) const override { return QStringLiteral("CAMPO_%1").arg(c + 1); }
    zdb::FieldType columnType(int c) const override { return typeOf(c); }
    // Reads the shared table, so rows_ must not exceed the number of rows main has put there.
    QVariant columnValue(int c) const override { return values()[size_t(row_)][size_t(c)]; }
    void close() override {}

private:
    long long rows_;
    long long row_ = -1;
};

// Plays both roles, backend and connection. connect hands out a new instance with the same row
// count, and prepare ignores the statement text, so any query yields the generated rows.
class GeneratedBackend : public zdb::Backend, public zdb::ConnectionBackend {
public:
    explicit GeneratedBackend(long long rows) : rows_(rows) {}
    std::unique_ptr<zdb::ConnectionBackend> connect(const zdb::ParamList&) override {
        return std::make_unique<GeneratedBackend>(rows_);
    }
    std::unique_ptr<zdb::StatementBackend> prepare(const QString&) override {
        return std::make_unique<GeneratedStatement>(rows_);
    }
    QString userName() const override { return QStringLiteral("BENCH"); }

private:
    long long rows_;
};

std::unique_ptr<zdb::Query> openQuery() {
    auto q = std::make_unique<zdb::Query>();
    q->setSql({QStringLiteral("select * from estoque")});
    q->open();
    return q;
}

// The query is opened before the clock starts, so opening it is not counted, while whatever the
// export reads from it is.
double timeOurs(const QString& file) {
    auto q = openQuery();
    QElapsedTimer t;
    t.start();
    exportacao::exportar_excel2(*q, file);
    return t.nsecsElapsed() / 1e6;
}

// The reference's cells in libxlsxwriter's own types, prepared once outside the timing.
struct RefCell {
    // Only the member that fits the column's type is filled; the others keep their defaults.
    double number = 0;
    lxw_datetime when{};
    // Set when the time of day is exactly zero; timeReference then picks the date-only format.
    bool midnight = false;
    std::string text;
};
// Parallel to values(): refCells[r][c] holds the same value as values()[r][c].
std::vector<std::vector<RefCell>> refCells;

void prepareReference() {
    // Sized from values(), so the table must be complete before this runs.
    refCells.assign(values().size(), std::vector<RefCell>(kFields));
    for (size_t r = 0; r < values().size(); ++r)
        for (int c = 0; c < kFields; ++c) {
            const QVariant& v = values()[r][size_t(c)];
            RefCell& cell = refCells[r][size_t(c)];
            switch (typeOf(c)) {
            case zdb::FieldType::Integer:
            case zdb::FieldType::Float:
                cell.number = v.toDouble();
                break;
            case zdb::FieldType::DateTime: {
                const QDateTime d = v.toDateTime();
                // The order is that of lxw_datetime: year, month, day, hour, minute, then seconds
                // as a double.
                cell.when = {d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                             double(d.time().second())};
                cell.midnight = d.time().msecsSinceStartOfDay() == 0;
                break;
            }
            default:
                cell.text = v.toString().toStdString();
            }
        }
}

// The same sheets and cells, written with libxlsxwriter's own calls from the prepared cells.
double timeReference(const QString& file) {
    QElapsedTimer t;
    t.start();
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    // An empty second sheet; passing null lets the library choose its name.
    workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    for (int c = 0; c < kFields; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), ("CAMPO_" + std::to_string(c + 1)).c_str(), nullptr);
    // Row 0 holds the field names, so the data starts at row 1.
    lxw_row_t row = 1;
    for (const auto& cells : refCells) {
        for (int c = 0; c < kFields; ++c) {
            const RefCell& cell = cells[size_t(c)];
            const auto col = static_cast<lxw_col_t>(c);
            switch (typeOf(c)) {
            case zdb::FieldType::Integer:
            case zdb::FieldType::Float:
                worksheet_write_number(sheet, row, col, cell.number, nullptr);
                break;
            case zdb::FieldType::DateTime: {
                // A local copy, because the library takes a non-const pointer and the prepared
                // cells are const here.
                lxw_datetime d = cell.when;
                worksheet_write_datetime(sheet, row, col, &d, cell.midnight ? date : dateTime);
                break;
            }
            default:
                worksheet_write_string(sheet, row, col, cell.text.c_str(), nullptr);
                break;
            }
        }
        ++row;
    }
    // Closing is what assembles and writes the file, so it has to stay inside the timed part. It
    // also frees the workbook with its sheets and formats.
    if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "reference workbook failed\n");
    return t.nsecsElapsed() / 1e6;
}

// With -p, unzip writes the member to standard output. A failed or overlong run gives an empty
// array, which sheetCells turns into an empty map and main then rejects by its cell count.
QByteArray unzipped(const QString& file, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

// Every cell of the first sheet as reference -> shown value (shared strings resolved, numbers as written).
std::map<QString, QString> sheetCells(const QString& file) {
    QStringList shared;
    {
        QXmlStreamReader x(unzipped(file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inItem = false;
        while (!x.atEnd()) {
            x.readNext();
            // One string item can be split over several text runs, so the pieces are joined until
            // the item ends. The position in the list is the index that cells refer to.
            if (x.isStartElement() && x.name() == u"si") inItem = true, current.clear();
            else if (x.isEndElement() && x.name() == u"si") inItem = false, shared << current;
            else if (inItem && x.isCharacters()) current += x.text();
        }
    }
    std::map<QString, QString> cells;
    QXmlStreamReader x(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type, value;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            type = x.attributes().value(QStringLiteral("t")).toString();
            // Cleared for each cell, so one without a value is stored as empty and does not
            // inherit its neighbour's.
            value.clear();
        } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t")) {
            // Takes a stored value (v) or an inline string (t), so both ways of writing text
            // compare alike.
            value += x.readElementText();
        } else if (x.isEndElement() && x.name() == u"c") {
            // Type "s" means the value is an index: 4 stands for the fifth shared string. An index
            // outside the list gives an empty text.
            cells[ref] = type == u"s" ? shared.value(value.toInt()) : value;
        }
    }
    return cells;
}

} // namespace

int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const long long rows = quick ? 10000 : 100000;

    // Installed before the Database and the queries are made. Its row count must equal the number
    // of rows generated below, since the statement indexes the table by it.
    zdb::Session::defaultSession().setBackend(std::make_unique<GeneratedBackend>(rows));
    zdb::Database db(QStringLiteral("Data_Base"));
    db.params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("bench"));
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    dialogs->messageAnswers = {};
    // The export ends with a question; the recording service answers it from a script, so no run
    // waits for a user.
    ui::ScopedDialogService scoped(dialogs);

    for (long long r = 0; r < rows; ++r) {
        std::vector<QVariant> row(kFields);
        for (int c = 0; c < kFields; ++c) row[size_t(c)] = makeValue(r, c);
        values().push_back(std::move(row));
    }
    prepareReference();

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString ref = dir.filePath(QStringLiteral("ref.xlsx"));
    // Interleaved runs, best of each, so a busy moment of the shared machine hits both alike.
    double bestOurs = 1e300, bestRef = 1e300;
    const int runs = quick ? 5 : 3;
    for (int i = 0; i < runs; ++i) {
        // One scripted answer per run, "No" to viewing the sheet.
        dialogs->messageAnswers = {ui::MessageButton::No};
        bestRef = std::min(bestRef, timeReference(ref));
        bestOurs = std::min(bestOurs, timeOurs(ours));
    }
    // Exactly one message per run is expected, the last being the completion question; anything
    // else means an export failed or asked something different.
    if (dialogs->messages.size() != static_cast<size_t>(runs) ||
        dialogs->messages.back().text !=
            QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?")) {
        std::fprintf(stderr, "export did not complete: %s\n", qPrintable(dialogs->lastMessage()));
        return 1;
    }
    const auto a = sheetCells(ours), b = sheetCells(ref);
    // The header row counts too: a quick run expects (10000 + 1) * 26 = 260026 cells. Checking the
    // size keeps two unreadable files, both giving empty maps, from passing as equal. The files
    // compared are those of the last run.
    if (a.size() != size_t(rows + 1) * kFields || a != b) {
        std::fprintf(stderr, "the two workbooks' cells differ (%zu and %zu cells)\n", a.size(), b.size());
        return 1;
    }
    std::printf("xlsx_export_%lld (cells equal) ms=%.1f ref_ms=%.1f ratio=%.3f target=1.2\n", rows, bestOurs, bestRef,
                bestOurs / bestRef);
    return 0;
}
