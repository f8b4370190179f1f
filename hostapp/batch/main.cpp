// est026-batch: report EST026 without a window, for scheduled runs. It opens the very form a user opens,
// fills its filters as a user would, runs the same checks and query as "&Visualiza", and writes the
// result as PDF (the report's own pages), xlsx and CSV files.
//
// Exit status: 0 done; 1 an error (its text on stderr); 2 a wrong command line, a filter the form
// refused, or a check of the run that stopped it (its message on stderr).
#include "BatchOptions.h"
#include "FormDriver.h"
#include "HtmlOutput.h"
#include "StderrDialogService.h"
#include "../PluginLoader.h"
#include "../QuietRuntimeWarning.h"

#include "export/ExportOperations.h"
#include "LibraryLifecycle.h"
#include "Query.h"
#include "QueryCsv.h"
#include "StockAgeingSheet.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"
#include "ui/LibraryApplication.h"
#include "backend/ServerName.h"
#include "suitedb/server/ErrorMessages.h"
#include "suitedb/compose/SuiteBackends.h"
#include "zdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kDone = 0;
constexpr int kError = 1;
constexpr int kStopped = 2;

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// Progress goes to a terminal only: a cron mail or a log file gets the summary alone.
class Progress {
public:
    Progress() : on_(::isatty(STDERR_FILENO) == 1) {}
    void step(const QString& what) {
        if (!on_) return;
        std::fprintf(stderr, "\r\033[K%s", what.toUtf8().constData());
        std::fflush(stderr);
        open_ = true;
    }
    void done() {
        if (on_ && open_) std::fputs("\r\033[K", stderr);
        open_ = false;
    }

private:
    bool on_;
    bool open_ = false;
};

bool exec(zdb_handle h, const char* sql, std::initializer_list<QByteArray> values = {}) {
    std::vector<const char*> v;
    for (const QByteArray& b : values) v.push_back(b.constData());
    return zdb_execute(h, sql, static_cast<int>(v.size()), v.data()) == 0;
}

// The text the error dialog would show for a raw message. When the server cannot say it (the connection
// is gone), the suite's own translation, the same function, says it.
QString userText(const QString& raw) {
    try {
        zdb::Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral("select zepra.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        q.paramByName(QStringLiteral("1")).setAsString(raw);
        q.open();
        const QString text = q.fieldByName(QStringLiteral("mensagem")).asString();
        q.close();
        if (!text.trimmed().isEmpty()) return text;
    } catch (...) {
        // The server's translation is out of reach.
    }
    return QString::fromStdString(suitedb::userMessage(raw.toStdString()));
}

// The host's session on the database, as the suite's programs set it up, with the plug-in's connection
// parameters in the session table. Returns 0 after saying why on failure.
zdb_handle connect(const QString& dbPath, const BatchOptions& options, const HostSettings& settings) {
    const QByteArray params = QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\n")
                                  .arg(dbPath, settings.userName, settings.password)
                                  .toUtf8();
    const zdb_handle h = zdb_connect(params.constData());
    if (!h) {
        say(QString::fromUtf8(zdb_last_error()));
        return 0;
    }
    auto failed = [h] {
        say(QString::fromUtf8(zdb_last_error()));
        zdb_disconnect(h);
        return 0;
    };
    // The password goes into a statement: only a plain word may, so it cannot change what the statement does.
    if (settings.rolePassword.isEmpty() ||
        settings.rolePassword.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_#$]")))) {
        say(QStringLiteral("est026-batch: the role password setting is missing or invalid"));
        zdb_disconnect(h);
        return 0;
    }
    const QByteArray setRole = ("SET ROLE ZEPRA_USER IDENTIFIED BY " + settings.rolePassword).toUtf8();
    if (!exec(h, setRole.constData()) || !exec(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;") ||
        !exec(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {QByteArray("1")}))
        return failed();
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("SERVER NAME"), zdb::withoutPassword(dbPath)},
        {QStringLiteral("USER NAME"), settings.userName},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
    };
    if (!exec(h, "delete zepra.zepra_session where name like '*BDE*%'")) return failed();
    int order = 1;
    for (const auto& [key, value] : rows)
        if (!exec(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)",
                  {(QStringLiteral("*BDE*") + key).toUtf8(), value.toUtf8(), QByteArray::number(order++)}))
            return failed();
    return h;
}

void writeCsvFile(zdb::Query& q, const QString& path, long long& rows) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()).toStdString());
    {
        QTextStream out(&f);
        out.setEncoding(QStringConverter::Utf8);
        rows = zdb::writeCsv(q, out);
        out.flush();
    }
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()).toStdString());
}

struct RunResult {
    int status = kDone;
    long long rows = 0;
    int pages = 0;
    int files = 0;
    double queryMs = 0;
};

RunResult run(const BatchOptions& options, StderrDialogService& dialogs, bool& handlerFailed, Progress& progress) {
    RunResult r;
    auto* form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
    ui::LibraryApplication::instance()->adopt(form);
    struct Release {
        TF_REstoqueFisicoValorizadoTellari* f;
        ~Release() {
            ui::LibraryApplication::instance()->release(f);
        }
    } release{form};

    progress.step(QStringLiteral("opening the form"));
    form->show(); // FormShow fills the company and its default warehouse
    FormDriver::activate(*form);
    if (handlerFailed) return {kError};

    FormDriver driver(*form);
    for (const auto& [name, value] : options.settings) {
        const qsizetype before = dialogs.shown.size();
        driver.apply(name, value); // SettingError: refused before anything runs
        if (handlerFailed) return {kError};
        if (dialogs.shown.size() > before)
            throw SettingError(QStringLiteral("--set %1=%2: refused by the form's check").arg(name, value).toStdString());
    }

    progress.step(QStringLiteral("running the query"));
    QElapsedTimer queryClock;
    queryClock.start();
    form->PreparaConsulta();
    zdb::Query& q = form->Q_Linha;
    r.rows = q.recordCount();
    r.queryMs = double(queryClock.nsecsElapsed()) / 1e6;

    for (const QString& out : options.outputs) {
        const QString path = QFileInfo(out).absoluteFilePath();
        const QString suffix = QFileInfo(out).suffix().toLower();
        progress.step(QStringLiteral("writing %1").arg(out));
        if (suffix == u"csv") {
            long long written = 0;
            writeCsvFile(q, path, written);
        } else if (suffix == u"xlsx") {
            // The export tells its success only by its closing question (answered No, so nothing opens);
            // anything else it shows is its error message, already on stderr.
            const StockAgeing ageing = form->IdadeEstoque(options.ageingEdges);
            const QString question = QStringLiteral("Exportação concluída!");
            const qsizetype before = dialogs.shown.size();
            dialogs.quietPrefix = question;
            StockAgeingSheet::exportar(q, ageing, options.language, path);
            dialogs.quietPrefix.clear();
            const bool asked = dialogs.shown.size() > before && dialogs.shown.last().startsWith(question);
            if (!asked) return {kError, r.rows, r.pages, r.files};
        } else if (suffix == u"html") {
            writeHtmlOutput(*form, path, options.language, options.ageingEdges);
        } else {
            report::Report& rep = form->ppReport_Linha;
            QObject::connect(&rep, &report::Report::pageAdded, [&progress, out](int n) {
                progress.step(QStringLiteral("writing %1: page %2").arg(out).arg(n));
            });
            rep.DeviceType = QStringLiteral("PDFFile");
            rep.TextFileName = path;
            rep.ShowPrintDialog = false;
            rep.Print();
            QObject::disconnect(&rep, &report::Report::pageAdded, nullptr, nullptr);
            r.pages = rep.pages().count();
        }
        ++r.files;
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    suitedb::registerBackends();
    // Headless unless the caller chose a platform: a scheduled run has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietRuntimeWarning();
    QApplication app(argc, argv);

    QString error;
    const auto options = BatchOptions::parse(app.arguments().mid(1), error);
    if (!options) {
        say(QStringLiteral("est026-batch: ") + error);
        std::fputs(qPrintable(BatchOptions::usage()), stderr);
        return kStopped;
    }
    if (options->help) {
        std::fputs(qPrintable(BatchOptions::usage()), stdout);
        return kDone;
    }
    // The report's masks follow the default locale, typed and read values the format settings.
    const QLocale locale =
        BatchOptions::effectiveLocale(options->locale, qEnvironmentVariable("LC_ALL"),
                                      qEnvironmentVariable("LC_NUMERIC"), qEnvironmentVariable("LANG"));
    QLocale::setDefault(locale);
    ui::formatSettings().loadSeparatorsFrom(locale);
    // a file of the embedded backend, or a server's URI / keyword string as it is
    const bool file = zdb::serverKind(options->database) == zdb::ServerKind::File;
    const QString dbPath = file ? QFileInfo(options->database).absoluteFilePath() : options->database;
    if (file && !QFileInfo::exists(dbPath)) {
        say(QStringLiteral("est026-batch: no database at %1").arg(dbPath));
        return kError;
    }

    QElapsedTimer clock;
    clock.start();
    Progress progress;
    progress.step(QStringLiteral("connecting"));
    const QString libDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib")).absolutePath();
    const zdb_handle h = connect(dbPath, *options, HostSettings::load(libDir));
    if (!h) return kError;

    auto dialogs = std::make_shared<StderrDialogService>();
    ui::setDialogService(dialogs);
    est026::LibraryStartUp();
    est026::DBSync(h);
    // An error inside a control's handler would open the error window: here its text goes to stderr.
    bool handlerFailed = false;
    ui::LibraryApplication::instance()->setExceptionHandler([&handlerFailed](const std::exception& e) {
        handlerFailed = true;
        say(userText(QString::fromUtf8(e.what())));
    });

    int status = kDone;
    RunResult result;
    try {
        result = run(*options, *dialogs, handlerFailed, progress);
        status = result.status;
    } catch (const SettingError& e) {
        progress.done();
        say(QStringLiteral("est026-batch: ") + QString::fromUtf8(e.what()));
        status = kStopped;
    } catch (const ui::Abort&) {
        status = kStopped; // a check of the run stopped it; its message is already on stderr
    } catch (const std::exception& e) {
        progress.done();
        say(userText(QString::fromUtf8(e.what())));
        status = kError;
    }
    progress.done();
    if (status == kDone)
        std::printf("est026-batch: %lld rows, %d pages, %d files written, %.1f s (query %.1f s)\n", result.rows,
                    result.pages, result.files, double(clock.elapsed()) / 1000.0, result.queryMs / 1000.0);

    est026::LibExit();
    ui::setDialogService(nullptr);
    zdb_disconnect(h);
    est026::LibraryUnload();
    return status;
}
