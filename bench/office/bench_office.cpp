// Times exportar_excel2 of ROWS x 26 fields against libxlsxwriter writing the same cells directly,
// both reading the rows from the same kind of open query, and prints
//   xlsx_export_<rows> ms=<ours> ref_ms=<reference> ratio=<ours/reference> target=1.2
// Usage: bench_office [--quick]   (--quick: 10x fewer rows)

#include "Database.h"
#include "Query.h"
#include "Session.h"
#include "backend/Backend.h"
#include "export/ExportOperations.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kFields = 26;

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

// Rows made on demand, so the data source costs the same to both sides.
class GeneratedStatement : public zdb::StatementBackend {
public:
    explicit GeneratedStatement(long long rows) : rows_(rows) {}
    void execute(const std::vector<zdb::BoundValue>&) override { row_ = -1; }
    bool returnsRows() const override { return true; }
    bool fetch() override { return ++row_ < rows_; }
    int columnCount() const override { return kFields; }
    QString columnName(int c) const override { return QStringLiteral("CAMPO_%1").arg(c + 1); }
    zdb::FieldType columnType(int c) const override { return typeOf(c); }
    QVariant columnValue(int c) const override {
        switch (typeOf(c)) {
        case zdb::FieldType::Integer:
            return QVariant(qint64(row_ * 7 + c));
        case zdb::FieldType::Float:
            return QVariant(row_ * 1.25 + c / 8.0);
        case zdb::FieldType::DateTime:
            return QVariant(QDateTime(QDate(2024, 1, 1).addDays(row_ % 400), QTime((row_ + c) % 24, 30)));
        default:
            return QVariant(QStringLiteral("Produto %1 lote %2").arg(row_ % 5000).arg(c));
        }
    }
    void close() override {}

private:
    long long rows_;
    long long row_ = -1;
};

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

double timeOurs(const QString& file) {
    auto q = openQuery();
    QElapsedTimer t;
    t.start();
    exportacao::exportar_excel2(*q, file);
    return t.nsecsElapsed() / 1e6;
}

// The same sheets and cells, written with libxlsxwriter's own calls.
double timeReference(const QString& file) {
    auto q = openQuery();
    QElapsedTimer t;
    t.start();
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    q->first();
    for (int c = 0; c < kFields; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                               q->field(c).displayName().toUtf8().constData(), nullptr);
    lxw_row_t row = 1;
    while (!q->eof()) {
        for (int c = 0; c < kFields; ++c) {
            const zdb::Field& f = q->field(c);
            const auto col = static_cast<lxw_col_t>(c);
            switch (typeOf(c)) {
            case zdb::FieldType::Integer:
                worksheet_write_number(sheet, row, col, static_cast<double>(f.asInteger()), nullptr);
                break;
            case zdb::FieldType::Float:
                worksheet_write_number(sheet, row, col, f.asFloat(), nullptr);
                break;
            case zdb::FieldType::DateTime: {
                const QDateTime v = f.asDateTime();
                lxw_datetime d{v.date().year(), v.date().month(),  v.date().day(),
                               v.time().hour(), v.time().minute(), double(v.time().second())};
                worksheet_write_datetime(sheet, row, col, &d,
                                         v.time().msecsSinceStartOfDay() == 0 ? date : dateTime);
                break;
            }
            default:
                worksheet_write_string(sheet, row, col, f.displayText().toUtf8().constData(), nullptr);
                break;
            }
        }
        q->next();
        ++row;
    }
    if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "reference workbook failed\n");
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const long long rows = quick ? 10000 : 100000;

    zdb::Session::defaultSession().setBackend(std::make_unique<GeneratedBackend>(rows));
    zdb::Database db(QStringLiteral("Data_Base"));
    db.params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("bench"));
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    dialogs->messageAnswers = {};
    ui::ScopedDialogService scoped(dialogs);

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString ref = dir.filePath(QStringLiteral("ref.xlsx"));
    // Interleaved runs, best of each, so a busy moment of the shared machine hits both alike.
    double bestOurs = 1e300, bestRef = 1e300;
    const int runs = quick ? 5 : 3;
    for (int i = 0; i < runs; ++i) {
        dialogs->messageAnswers = {ui::MessageButton::No};
        bestRef = std::min(bestRef, timeReference(ref));
        bestOurs = std::min(bestOurs, timeOurs(ours));
    }
    if (dialogs->messages.size() != static_cast<size_t>(runs) ||
        dialogs->messages.back().text !=
            QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?")) {
        std::fprintf(stderr, "export did not complete: %s\n", qPrintable(dialogs->lastMessage()));
        return 1;
    }
    std::printf("xlsx_export_%lld ms=%.1f ref_ms=%.1f ratio=%.3f target=1.2\n", rows, bestOurs, bestRef,
                bestOurs / bestRef);
    return 0;
}
