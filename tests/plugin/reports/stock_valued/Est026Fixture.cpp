/*
 * Gives each test a new demo database, a session attached to the library's data module, a
 * recording dialog service and a shown form, which the helpers drive with simulated keys and
 * clicks. SetUp builds these in dependency order and TearDown starts with the form. Expected
 * values come by two routes: the free functions open the database file on their own SQLite
 * connection, while the session methods go through zdb::Query. State that belongs to one session
 * is therefore visible by one route only.
 */
#include "Est026Fixture.h"

#include "Query.h"

#include "LibraryLifecycle.h"
#include "LibraryObjects.h"
#include "Session.h"
#include "SuiteDb.h"
#include "TDataModule_Library.h"
#include "TF_Preview.h"
#include "suitedb/server/ServerRoutines.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

namespace est026test {

namespace {

// Googletest runs this SetUp once, before the first test. An application that already exists is
// kept.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
        est026::LibraryStartUp();
    }

private:
    // QApplication takes argc by reference and keeps using argv, so both are members and not
    // locals of SetUp.
    int argc_ = 1;
    char name_[16] = "test_est026";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

// The initializer registers the environment before main runs the tests; googletest owns the object
// from then on.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const QString& file) {
        // Without the create flag, a wrong path is an error and not a new empty database.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open test database");
    }
    ~Db() { sqlite3_close(db); }
};

} // namespace

// Call this before the action that opens the dialog: a modal dialog blocks its caller, and the
// timer then fires inside the dialog's own loop.
void whenDialogShown(const std::function<QDialog*()>& find, std::function<void(QDialog*)> action) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, qApp, [find, poll, action] {
        QDialog* d = find();
        if (!d || !d->isVisible()) return;
        // Stopping first makes the action run once. The dialog is the context of the zero-delay
        // call, so the action is dropped if the dialog is destroyed before then.
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(0, d, [d, action] { action(d); });
    });
    poll->start();
}

QDialog* visiblePreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TF_Preview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

std::vector<std::vector<QVariant>> rows(const QString& dbFile, const QString& sql, const QDate& baseDate) {
    Db d(dbFile);
    // The base-date position belongs to the session that generates it: this connection makes its own.
    zdb::sqlite::SessionState session;
    if (baseDate.isValid()) {
        suitedb::installServerRoutines(d.db, &session);
        // This SELECT is run for its side effect; the query below then reads the position on the
        // same connection.
        const QByteArray generate = QStringLiteral("SELECT zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base(0, %1)")
                                        .arg(dayNumber(baseDate))
                                        .toUtf8();
        if (sqlite3_exec(d.db, generate.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(d.db));
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(d.db));
    std::vector<std::vector<QVariant>> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // SQLite types each value, not the column, so one column may give different variant
            // types from row to row. NULL becomes an invalid QVariant.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: row.emplace_back(); break;
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
            default: row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            }
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
}

// No row and a NULL both give 0.0, so a test that must tell them apart needs rows.
double scalar(const QString& dbFile, const QString& sql, const QDate& baseDate) {
    const auto r = rows(dbFile, sql, baseDate);
    return r.empty() || r[0].empty() ? 0.0 : r[0][0].toDouble();
}

void execute(const QString& dbFile, const QString& sql) {
    Db d(dbFile);
    char* err = nullptr;
    if (sqlite3_exec(d.db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases its buffer.
        std::string m = err ? err : "error";
        sqlite3_free(err);
        throw std::runtime_error(m);
    }
}

// 30/12/1899 gives 0 and 01/01/1900 gives 2.
double dayNumber(const QDate& date) { return double(QDate(1899, 12, 30).daysTo(date)); }

std::vector<std::vector<QVariant>> Est026Test::sessionRows(const QString& sql) const {
    zdb::Query q(QStringLiteral("Data_Base"));
    q.setSql({sql});
    q.open();
    std::vector<std::vector<QVariant>> out;
    for (; !q.eof(); q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < q.fieldCount(); ++i) row.push_back(q.field(i).value());
        out.push_back(std::move(row));
    }
    return out;
}

double Est026Test::sessionScalar(const QString& sql) const {
    const auto r = sessionRows(sql);
    return r.empty() || r[0].empty() ? 0.0 : r[0][0].toDouble();
}

void Est026Test::sessionExecute(const QString& sql) const {
    zdb::Query q(QStringLiteral("Data_Base"));
    q.setSql({sql});
    q.execSql();
}

void Est026Test::SetUp() {
    // demoBoxes is read here, so a derived fixture must set it before this SetUp runs.
    dbFile = demoBoxes > 0 ? testsupport::demoDatabase(demoBoxes) : testsupport::demoDatabase();
    handle = testsupport::connectHost(dbFile);
    testsupport::pinServerClockToDemoToday(handle);
    DataModule_Library->Database1.attach(handle);
    dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    // Installed before the form opens, so that messages raised while it is shown are recorded too.
    ui::setDialogService(dialogs);
    openForm();
}

void Est026Test::TearDown() {
    if (form) form->Free();
    form = nullptr;
    ui::resetDialogService();
    DataModule_Library->Database1.detach();
    zdb::Session::defaultSession().closeConnection(handle);
}

void Est026Test::openForm() {
    if (form) form->Free();
    form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
    form->ppReport_Linha.setPrintDialog([this](QPrinter&, report::PrintRange&) {
        // Returning false cancels printing. The counter is not reset by openForm, so it adds up
        // over all forms of a test.
        ++printDialogCalls;
        return false;
    });
    form->show();
    QApplication::setActiveWindow(form);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

void Est026Test::typeAndLeave(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // With the old text selected, typing replaces it. An empty text sends no keys, so Delete has
    // to clear the field.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
}

void Est026Test::runToPrinter() {
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QApplication::processEvents();
}

void Est026Test::runToPreview() {
    // Armed before the click, which may not return until the preview closes.
    whenDialogShown([] { return visiblePreview(); }, [](QDialog* d) { d->close(); });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QApplication::processEvents();
}

bool Est026Test::sectionOn(const QString& name) const {
    return form->Q_Linha.text().contains(QStringLiteral("/*%1(I)*/").arg(name));
}

QVariant Est026Test::param(const QString& name) const {
    const zdb::Param* p = form->Q_Linha.params().find(name);
    // The marker text tells a missing parameter from one whose value is null.
    return p ? p->value() : QVariant(QStringLiteral("<absent>"));
}

QStringList Est026Test::messages() const {
    QStringList out;
    for (const auto& m : dialogs->messages)
        out << m.text;
    return out;
}

} // namespace est026test
