#include "LibraryLifecycle.h"

#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "FormsLanguage.h"
#include "LibraryObjects.h"
#include "SharedRoutines.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "export/TF_RelatorioExportar.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "EntryPointOutcome.h"
#include "ValueFormat.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"
#include "ui/LibraryApplication.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdlib>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;
TF_REstoqueFisicoValorizadoTellari* F_REstoqueFisicoValorizadoTellari = nullptr;

namespace est026 {

namespace {
bool started = false;
bool ended = false; // LibExit ran: only unloading may follow

// The exports that need the long-lived objects refuse to run without them, rather than reach freed
// or missing ones.
void requireRunning(const char* what) {
    if (ended || !DataModule_Library)
        throw ui::Error(QStringLiteral("%1 called after LibExit: the report library has ended and must be "
                                       "unloaded before it is used again")
                            .arg(QLatin1String(what)));
}

// The engine's text conversions follow the library's format settings.
void syncValueFormat() {
    zdb::valueFormat().decimalSeparator = ui::formatSettings().decimalSeparator;
    zdb::valueFormat().shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

// Everything the library made goes while the QApplication its windows live on still stands: a window deleted
// after it (a QDialog hides itself in its destructor) reaches freed parts of Qt.
void releaseEverything() {
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    F_PesquisaGlobal5Report = nullptr;
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    F_REstoqueFisicoValorizadoTellari = nullptr;
    ui::LibraryApplication::shutDown();
    started = false;
}

// The host's QApplication is being destroyed (its destructor calls this first): the windows and objects the
// library made on it go now, before unloading, whichever order the host chose. A later export starts again.
void hostApplicationEnding() {
    releaseEverything();
}

// The process exits without unloading the library: what is left goes before Qt's own data does.
void processExiting() {
    qRemovePostRoutine(&hostApplicationEnding);
    releaseEverything();
}

template <class T> void release(T*& variable) {
    T* object = variable;
    variable = nullptr; // cleared first, so nothing reaches a half-released object
    if (object && ui::LibraryApplication::instance()) ui::LibraryApplication::instance()->release(object);
}
} // namespace

void LibraryStartUp() {
    if (started) return;
    started = true;
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    if (!app.createdQApplication()) qAddPostRoutine(&hostApplicationEnding);
    F_PesquisaGlobal = app.adopt(new TF_PesquisaGlobal());
    F_PesquisaGlobal2 = app.adopt(new TF_PesquisaGlobal2());
    F_PesquisaGlobal5 = app.adopt(new TF_PesquisaGlobal5());
    F_PesquisaGlobal5Report = app.adopt(new TF_PesquisaGlobal5Report());
    F_Erro = app.adopt(new TF_Erro());
    InstalaListagemInconsistencias();
    InstalaDialogoExportacao();
    DataModule_Library = app.adopt(new TDataModule_Library());
    SetFormsLanguageDispatcher(DataModule_Library->siLangDispatcher_Main);
    ui::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    syncValueFormat();
}

void DBSync(std::int32_t handle) {
    requireRunning("DBSync");
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    if (F_Erro) F_Erro->installAsExceptionHandler(app);
    DataModule_Library->AssumeConexaoHost(handle);
}

void OpenStockReport(bool modal) {
    requireRunning("Ex_F_REstoqueFisicoValorizadoTellari");
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    auto* form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
    app.adopt(form);
    F_REstoqueFisicoValorizadoTellari = form;
    QDateTime server;
    try {
        server = DataHoraServidor();
    } catch (...) {
        // A form nobody will show must not outlive the failed opening.
        if (F_REstoqueFisicoValorizadoTellari == form) F_REstoqueFisicoValorizadoTellari = nullptr;
        app.release(form);
        throw;
    }
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        form->show();
        return;
    }
    // 0.125 day = 3 hours either way; exactly 3 hours still opens.
    const qint64 apart = std::abs(server.msecsTo(local));
    if (apart > 3LL * 3600 * 1000) {
        // How far apart, so whoever reads it knows which clock to set and by how much.
        const qint64 minutes = (apart + 30 * 1000) / (60 * 1000);
        const QString format = QStringLiteral("dd/MM/yyyy hh:mm:ss");
        const QString aviso = QCoreApplication::translate("LibraryLifecycle",
                                                          "Data/hora do servidor é muito diferente do computador "
                                                          "local.\nServidor: %1; computador local: %2 (diferença "
                                                          "de %3 h %4 min).")
                                  .arg(server.toString(format), local.toString(format))
                                  .arg(minutes / 60)
                                  .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        ui::messageDlg(aviso, ui::MessageIcon::Warning, ui::MessageButton::Ok);
        // the report was not opened: a host that asks hears so, with the warning its user read
        zdb::entrypoint::failed(aviso);
    } else {
        form->exec();
    }
    app.release(form);
    if (F_REstoqueFisicoValorizadoTellari == form) F_REstoqueFisicoValorizadoTellari = nullptr;
}

void LibExit() {
    ended = true;
    // The handler calls into F_Erro, released below: later exceptions get the plain message box.
    if (ui::LibraryApplication* app = ui::LibraryApplication::instance()) app->setExceptionHandler({});
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
}

void EndBeforeQtAtExit() {
    if (started) std::atexit(&processExiting);
}

void LibraryUnload() {
    qRemovePostRoutine(&hostApplicationEnding);
    releaseEverything();
    ended = false;
}

} // namespace est026
