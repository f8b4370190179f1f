// est026-batch: report EST026 without a window, for scheduled runs. It opens the very form a user opens,
// fills its filters as a user would, runs the same checks and query as "&Visualiza", and writes the
// result as PDF (the report's own pages), xlsx and CSV files.
//
// Exit status: 0 done; 1 an error (its text on stderr); 2 a wrong command line, a filter the form
// refused, or any message the form showed during the run (its text on stderr). Only a run that ends in 0
// leaves its files; the others leave none, not even a part of one.
#include "../HostLocale.h"
#include "../HostStartUp.h"
#include "../QuietRuntimeWarning.h"
#include "BatchOptions.h"
#include "FormDriver.h"
#include "HandlerFailure.h"
#include "HtmlOutput.h"
#include "MailSettings.h"
#include "OutgoingMail.h"
#include "ShownError.h"
#include "SmtpSender.h"
#include "StderrDialogService.h"

#include "LibraryLifecycle.h"
#include "Query.h"
#include "QueryCsv.h"
#include "StockAgeingSheet.h"
#include "StockSummary.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "files/FileError.h"
#include "files/StagedSet.h"
#include "files/StagingRegistry.h"
#include "secrets/CoreDumps.h"
#include "suitedb/server/ErrorMessages.h"
#include "ui/Errors.h"
#include "ui/LibraryApplication.h"
#include "zdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>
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

void writeCsvFile(zdb::Query& q, files::StagedFile& file, const zdb::CsvStyle& style, long long& rows) {
    {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        rows = zdb::writeCsv(q, out, style);
        out.flush();
    }
    file.finish(); // raises the first failed write, with the file's name and the system's reason
}

struct RunResult {
    int status = kDone;
    long long rows = 0;
    int pages = 0;
    int files = 0;
    double queryMs = 0;
    OutgoingMail mail; // when the run is mailed: the summary and the files, written whole
};

RunResult stoppedRun() {
    RunResult r;
    r.status = kStopped;
    return r;
}

// The mail of a run: the summary the page and the spreadsheet open with, as text and as HTML, and the files.
OutgoingMail mailOf(const StockSummary& summary, const BatchOptions& options) {
    OutgoingMail mail;
    mail.to = options.mailTo;
    mail.subject = summary.subject();
    QStringList names;
    for (const QString& out : options.outputs) {
        mail.attachments << QFileInfo(out).absoluteFilePath();
        names << QFileInfo(out).fileName();
    }
    mail.text = summary.plainText() + QStringLiteral("\n") + names.join(QStringLiteral("\n")) + u'\n';
    mail.html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>"
        "body{font-family:Arial,Helvetica,sans-serif;font-size:13px}dl div{margin:2px 0}"
        "dt{display:inline;color:#444}dt::after{content:\": \"}dd{display:inline;margin:0;font-weight:bold}"
        "table{border-collapse:collapse}td,th{padding:2px 6px;border-bottom:1px solid "
        "#ddd}.n{text-align:right}"
        "</style></head><body>\n";
    mail.html += summary.html();
    mail.html += "<ul>";
    for (const QString& n : names)
        mail.html += "<li>" + n.toHtmlEscaped().toUtf8() + "</li>";
    mail.html += "</ul>\n</body></html>\n";
    return mail;
}

// Every message the form shows in a run is a warning or an error nobody is there to weigh: the run stops
// there (exit 2, the message already on stderr) and writes nothing.
RunResult run(const BatchOptions& options, StderrDialogService& dialogs, HandlerFailure& failure, Progress& progress) {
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
    if (failure.failed) throw ShownError(failure.text.toStdString());
    if (!dialogs.shown.isEmpty()) return stoppedRun();

    FormDriver driver(*form);
    for (const auto& [name, value] : options.settings) {
        const qsizetype before = dialogs.shown.size();
        driver.apply(name, value); // SettingError: refused before anything runs
        if (failure.failed && failure.conversion)
            throw SettingError(QStringLiteral("--set %1=%2: %3")
                                   .arg(BatchOptions::shown(name), BatchOptions::shown(value), failure.text)
                                   .toStdString());
        if (failure.failed) throw ShownError(failure.text.toStdString());
        if (dialogs.shown.size() > before)
            throw SettingError(QStringLiteral("--set %1=%2: refused by the form's check")
                                   .arg(BatchOptions::shown(name), BatchOptions::shown(value))
                                   .toStdString());
    }

    progress.step(QStringLiteral("running the query"));
    QElapsedTimer queryClock;
    queryClock.start();
    const qsizetype beforeRun = dialogs.shown.size();
    form->PreparaConsulta();
    if (failure.failed) throw ShownError(failure.text.toStdString());
    if (dialogs.shown.size() > beforeRun) return stoppedRun(); // a list value the form refused, say
    zdb::Query& q = form->Q_Linha;
    r.rows = q.recordCount();
    r.queryMs = double(queryClock.nsecsElapsed()) / 1e6;

    // The ageing and its summary once for every output that shows them (and for the mail).
    std::optional<StockAgeing> ageing;
    auto ageingOnce = [&]() -> const StockAgeing& {
        if (!ageing) ageing = form->IdadeEstoque(options.ageingEdges);
        return *ageing;
    };
    std::optional<StockSummary> summary;
    auto summaryOnce = [&]() -> const StockSummary& {
        if (!summary) summary = StockSummary::of(*form, ageingOnce(), options.language);
        return *summary;
    };

    files::StagedSet staged;
    for (const QString& out : options.outputs) {
        files::StagedFile& file = staged.stage(QFileInfo(out).absoluteFilePath());
        const QString suffix = QFileInfo(out).suffix().toLower();
        progress.step(QStringLiteral("writing %1").arg(out));
        const qsizetype before = dialogs.shown.size();
        if (suffix == u"csv") {
            long long written = 0;
            writeCsvFile(q, file,
                         options.csvBrazil ? zdb::CsvStyle::brazilianSpreadsheet() : zdb::CsvStyle::machine(),
                         written);
        } else if (suffix == u"xlsx") {
            StockAgeingSheet::write(q, ageingOnce(), summaryOnce(), file);
        } else if (suffix == u"html") {
            writeHtmlOutput(*form, file, options.language, ageingOnce());
        } else {
            report::Report& rep = form->ppReport_Linha;
            QObject::connect(&rep, &report::Report::pageAdded, [&progress, out](int n) {
                progress.step(QStringLiteral("writing %1: page %2").arg(out).arg(n));
            });
            rep.startLayout();
            rep.writePdf(file);
            QObject::disconnect(&rep, &report::Report::pageAdded, nullptr, nullptr);
            r.pages = rep.pages().count();
        }
        if (failure.failed) throw ShownError(failure.text.toStdString());
        if (dialogs.shown.size() > before) return stoppedRun();
        ++r.files;
    }
    if (!options.mailTo.isEmpty())
        r.mail = mailOf(summaryOnce(), options);
    staged.commit();
    return r;
}

} // namespace

int main(int argc, char** argv) {
    zdb::secrets::keepOutOfCoreDumps();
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
    if (options->help || options->listFilters) {
        // The filter controls are read off the form itself, as a user would see them: no database needed.
        est026::LibraryStartUp();
        QString text = options->help ? BatchOptions::usage() + u'\n' : QString();
        auto* form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
        ui::LibraryApplication::instance()->adopt(form);
        text += FormDriver::filterList(*form);
        ui::LibraryApplication::instance()->release(form);
        est026::LibExit();
        est026::LibraryUnload();
        std::fputs(text.toUtf8().constData(), stdout);
        return kDone;
    }
    HostLocale::apply(HostLocale::chosen(options->locale));
    const HostStartUp startUp;
    HostStartUp::Failure failure;
    const auto server = startUp.resolve(options->database, failure);
    if (!server) {
        say(failure.message);
        return kError;
    }
    if (server->path && !QFileInfo::exists(server->name)) {
        say(QStringLiteral("est026-batch: no database at %1").arg(server->name));
        return kError;
    }
    // Before anything is staged: a file no run may replace, or a destination named twice.
    const QString conflict = BatchOptions::outputConflict(options->outputs, server->path ? server->name : QString());
    if (!conflict.isEmpty()) {
        say(QStringLiteral("est026-batch: ") + conflict);
        return kStopped;
    }
    // A mail that could not go is known before anything runs: the run writes nothing then.
    std::optional<MailSettings> mail;
    if (!options->mailTo.isEmpty()) {
        mail = MailSettings::load(startUp.libDir());
        if (const QString problem = mail->problem(); !problem.isEmpty()) {
            say(QStringLiteral("est026-batch: cannot mail the run: ") + problem);
            return kError;
        }
    }
    // A scheduler's SIGTERM (or a ^C) mid-run takes the run's staged files with it.
    files::StagingRegistry::removeStagedFilesOnSignals();

    QElapsedTimer clock;
    clock.start();
    Progress progress;
    progress.step(QStringLiteral("connecting"));
    const zdb_handle h = startUp.connect(*server, options->language, failure);
    if (!h) {
        // Once connected, a failure of the session's set-up is said as the suite says it (a session the server
        // ended as a lost connection).
        say(failure.connected      ? QString::fromStdString(suitedb::userMessage(failure.message.toStdString()))
            : failure.fromDatabase ? failure.message
                                   : QStringLiteral("est026-batch: ") + failure.message);
        return kError;
    }

    auto dialogs = std::make_shared<StderrDialogService>();
    ui::setDialogService(dialogs);
    est026::LibraryStartUp();
    HandlerFailure handlerFailure;

    int status = kDone;
    RunResult result;
    try {
        est026::DBSync(h); // reads the session's rows: the server may have ended the session by now
        // An error inside a control's handler would open the error window: the run reads it and says it.
        ui::LibraryApplication::instance()->setExceptionHandler([&handlerFailure](const std::exception& e) {
            handlerFailure.record(e, userText(QString::fromUtf8(e.what())));
        });
        result = run(*options, *dialogs, handlerFailure, progress);
        status = result.status;
    } catch (const SettingError& e) {
        progress.done();
        say(QStringLiteral("est026-batch: ") + QString::fromUtf8(e.what()));
        status = kStopped;
    } catch (const ui::Abort&) {
        status = kStopped; // a check of the run stopped it; its message is already on stderr
    } catch (const files::FileError& e) {
        progress.done();
        say(e.message());
        status = kError;
    } catch (const ShownError& e) {
        progress.done();
        say(QString::fromUtf8(e.what()));
        status = kError;
    } catch (const std::exception& e) {
        progress.done();
        say(userText(QString::fromUtf8(e.what())));
        status = kError;
    } catch (...) {
        progress.done();
        say(QStringLiteral("est026-batch: unexpected failure"));
        status = kError;
    }
    progress.done();
    // The files are whole and in place: only now do they go out.
    if (status == kDone && mail) {
        progress.step(QStringLiteral("mailing"));
        const QString refused = SmtpSender(*mail).send(result.mail);
        progress.done();
        if (!refused.isEmpty()) {
            say(QStringLiteral("est026-batch: the mail to %1 was not sent: %2; the files written are kept")
                    .arg(options->mailTo.join(QStringLiteral(", ")), refused));
            status = kError;
        }
    }
    if (status == kDone)
        std::printf("est026-batch: %lld rows, %d pages, %d files written, %.1f s (query %.1f s)\n", result.rows,
                    result.pages, result.files, double(clock.elapsed()) / 1000.0, result.queryMs / 1000.0);

    try {
        est026::LibExit();
    } catch (...) {
        // Releasing what the library holds on a lost connection has nothing to add to what was said.
    }
    ui::setDialogService(nullptr);
    zdb_disconnect(h);
    est026::LibraryUnload();
    return status;
}
