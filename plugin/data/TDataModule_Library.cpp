/*
 * Owns the database connection behind the alias, the language dispatcher and the translations, and
 * wires them together in the constructor. The connection then works in one of two ways. Opened by
 * the library, it uses the parameters built from the settings, and Database1AfterConnect prepares
 * the session. Taken over through AssumeConexaoHost, it keeps the host's session and gets its
 * parameters and language from rows in a session table.
 */
#include "TDataModule_Library.h"

#include "DbError.h"
#include "LibrarySettings.h"
#include "Query.h"
#include "ValueFormat.h"
#include "secrets/RolePassword.h"
#include "ui/GridLocalizer.h"
#include "ui/LanguageDispatcher.h"
#include "ui/SessionTranslations.h"


TDataModule_Library* DataModule_Library = nullptr;

namespace {
const QString kAlias = QStringLiteral("Data_Base");

QStringList defaultParameters(const LibrarySettings& s) {
    return {
        QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + s.userName,
        QStringLiteral("PASSWORD=") + s.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}
} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner), Database1(kAlias), siLangDispatcher_Main(new ui::LanguageDispatcher(this)),
      translations(new ui::SessionTranslations({QStringLiteral(":/est026/i18n/est026")}, this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    // Every word the library writes, and Qt's own dialogs, follow the caption tables' language.
    QObject::connect(siLangDispatcher_Main, &ui::LanguageDispatcher::languageChanged, translations,
                     &ui::SessionTranslations::apply);
    // The connection above reports later changes only, so the language already active is applied
    // once by hand.
    translations->apply(siLangDispatcher_Main->activeLanguage());
    Database1.setDriverName(QStringLiteral("ORACLE"));
    Database1.params() = zdb::ParamList(defaultParameters(LibrarySettings::load()));
    // Set before the library opens any connection here, so its first session is prepared as well.
    Database1.afterConnect = [this](zdb::Database& db) { Database1AfterConnect(db); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // Lets go of the host's handle; a connection of its own is closed.
    Database1.close();
    // Cleared only when it points at this object, so destroying one module leaves a pointer to
    // another intact.
    if (DataModule_Library == this) DataModule_Library = nullptr;
}

void TDataModule_Library::DataModuleCreate() {
    // A missing file is no error: the grid and editor keep their built-in texts.
    ui::gridLocalizer().loadOptional(ui::GridLocalizer::defaultFilePath());
}

void TDataModule_Library::Database1AfterConnect(zdb::Database& database) {
    zdb::Query q(kAlias);
    // The role password is a setting, written into the statement by the suite's one rule (a password the
    // rule refuses is refused here, without repeating it).
    q.setSql({zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), LibrarySettings::load().rolePassword)});
    q.execSql();
    q.setSql({QStringLiteral("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;")});
    q.execSql();
    q.setSql({QStringLiteral("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;")});
    // Company text that does not parse as a number falls back to 1.
    const auto company = zdb::textToFloat(database.params().value(QStringLiteral("DEFAULT COMPANY")));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(company ? *company : 1.0);
    q.execSql();
}

// Changes the session's company only. DEFAULT COMPANY in the parameters stays as it was, so a
// later connection prepared by Database1AfterConnect starts from that one again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    zdb::Query q(kAlias);
    q.setSql({QStringLiteral("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;")});
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
}

QString TDataModule_Library::LeParametrosSessao() {
    zdb::Query q(QStringLiteral("data_base"));
    // Only % is a wildcard in this LIKE; the asterisks are literal. A row named "*BDE*LANGUAGE"
    // with c_value "2" becomes the line "LANGUAGE=2".
    q.setSql({QStringLiteral("select * from zepra.zepra_session where name like '*BDE*%' order by n_value")});
    q.open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString();
    }
    q.close();
    // The rows are meant for one reading: they are deleted once copied into lines, so a second
    // call finds only rows written since.
    q.setSql({QStringLiteral("delete zepra.zepra_session where name like '*BDE*%'")});
    q.execSql();
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    return text;
}

// The order matters. The host's handle is attached first so the session table can be read through
// it, detached while the parameters are replaced, then attached again. The new list replaces the
// constructor's defaults whole, so an entry such as DEFAULT COMPANY remains only if the session
// rows supply it.
void TDataModule_Library::AssumeConexaoHost(zdb::Handle handle) {
    Database1.closeDatasets();
    Database1.close();
    Database1.attach(handle); // attaching runs no after-connect: the host's session settings are kept
    const QString parameters = LeParametrosSessao();
    Database1.detach();
    Database1.params() = zdb::ParamList::fromText(parameters);
    Database1.attach(handle);
    bool ok = false;
    // "LANGUAGE=2" selects language 2; a missing entry or text that is no integer leaves ok false
    // and selects 1.
    const int language = Database1.params().value(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    siLangDispatcher_Main->setActiveLanguage(ok ? language : 1);
}
