#pragma once
#include "Database.h"

#include <QObject>
#include <QString>

namespace ui {
class LanguageDispatcher;
class SessionTranslations;
}

// The library's one non-visual container: the database component every query reaches through the alias
// "Data_Base", the language dispatcher every translated form binds to, the translations that follow its
// language, and the grid localizer's loading.
class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(QObject* owner = nullptr); // runs DataModuleCreate
    ~TDataModule_Library() override;

    zdb::Database Database1;
    ui::LanguageDispatcher* siLangDispatcher_Main;
    // Installed for the dispatcher's active language; removed with the data module.
    ui::SessionTranslations* translations;

    // Makes codigo_empresa the session's current company.
    void SetEmpresa(double codigo_empresa);
    // The host's "*BDE*" rows of the session table as key=value lines (CR LF after each), deleted afterwards.
    QString LeParametrosSessao();
    // Takes over the host's connection HANDLE and the parameters it left in the session table.
    void AssumeConexaoHost(zdb::Handle handle);

private:
    void DataModuleCreate();
    void Database1AfterConnect(zdb::Database& database);
};

extern TDataModule_Library* DataModule_Library;
