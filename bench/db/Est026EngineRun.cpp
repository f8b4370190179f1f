/*
 * Runs the report's query with its default filters through the zdb engine, inside the benchmark's
 * own process. A run sets up a connection that takes on a role once connected, prepares the
 * query's sections and parameters, opens it and hands the rows one by one to a callback; the
 * summarising variant is such a callback that adds up totals. The other helpers supply what a run
 * needs beforehand: a demo database file, today's day number and the role password.
 */
#include "Est026EngineRun.h"

#include "Database.h"
#include "Query.h"
#include "QLinhaText.h"
#include "SqlSections.h"
#include "common/DayNumber.h"
#include "secrets/RolePassword.h"
#include "suitedb/demo/DemoGenerator.h"
#include "suitedb/demo/RolePassword.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

void prepareDefaultRun(zdb::Query& q, int warehouse) {
    q.setSql(QLinhaLines());
    // What the before-open handler does for the default filters.
    AlternaSecoesSQL(q,
                     {"P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA", "P_CODIGO_EMPRESA",
                      "P_ALMOXARIFADO", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO",
                      "P_DISPONIVEL_VENDA", "P_BLOQUEADO", "P_EXPEDIDO"},
                     false);
    // Has to follow the call above, which passes false for four of these names; the other way
    // round they would end up off. P_CANCELADO is not in that list and is set here alone.
    for (const char* on : {"P_CODIGO_EMPRESA", "P_CANCELADO", "P_EXPEDIDO", "P_ALMOXARIFADO", "P_BLOQUEADO"})
        AlternaSecoesSQL(q, {QString::fromLatin1(on)}, true);
    const auto f = [&](const char* n, double v) { q.paramByName(QString::fromLatin1(n)).setAsFloat(v); };
    f("P_CODIGO_EMPRESA", 1);
    f("P_LINHA", 0);
    f("P_CAMARA", 0);
    f("P_CONTRATO", 0);
    // A default QDate is a null date, so neither end of the period carries a value; the P_DATA
    // section was switched off above.
    q.paramByName(QStringLiteral("P_DATA_INICIAL")).setAsDate(QDate());
    q.paramByName(QStringLiteral("P_DATA_FINAL")).setAsDate(QDate());
    q.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(QDateTime::currentDateTime());
    f("P_ID_TIPO_CONSERVACAO", 0);
    q.paramByName(QStringLiteral("litar_fornecedor")).setAsInteger(0);
    for (const char* t : {"P_TENDAL", "P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO"}) f(t, 1);
    f("P_DIA_ESTOQUE_INI", 0);
    f("P_DIA_ESTOQUE_FIM", 9999);
    f("P_CODIGO_PRODUTO", 0);
    f("FILTRA_SIF", 0);
    f("P_ALMOXARIFADO", warehouse);
}

double todayDayNumber() {
    const QDate today = QDate::currentDate();
    return double(zcommon::dayFromCivil(today.year(), today.month(), today.day()));
}

// The result is empty when there is no setting, and the message is already printed by then, so a
// caller has just to check and stop.
std::optional<std::string> rolePasswordBesideProgram() {
    auto password = suitedb::rolePasswordSetting(suitedb::executableDir());
    if (!password) std::fprintf(stderr, "no role password setting beside the program\n");
    return password;
}

std::string demoFile(const std::string& file, long long boxes, long long history, double today,
                     const std::string& rolePassword) {
    // An existing file is used as it is: boxes, history and today then have no effect. A file made
    // with 10,000 boxes keeps them when 100,000 are asked for, so the name should tell such files
    // apart.
    if (!QFileInfo::exists(QString::fromStdString(file))) {
        suitedb::DemoOptions o;
        o.boxes = boxes;
        o.shippedHistory = history;
        o.today = today;
        suitedb::createDemoDatabase(file, o, rolePassword);
    }
    return file;
}

void connectAsHost(zdb::Database& db, const QString& server, const QString& rolePassword) {
    db.params().setValue(QStringLiteral("SERVER NAME"), server);
    db.params().setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));
    // The password is captured by value because the handler can run after this function has
    // returned. The role is set first, then the procedure is called.
    db.afterConnect = [rolePassword](zdb::Database&) {
        zdb::Query q;
        q.setSql({zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), rolePassword)});
        q.execSql();
        q.setSql({QStringLiteral("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;")});
        q.execSql();
    };
}

// The callback gets the live query standing on the current row. It must not call next() itself, or
// rows would be skipped, nor keep the reference, since the query ends with this function.
void runEngineRows(const QString& server, int warehouse, const QString& rolePassword,
                   const std::function<void(zdb::Query&)>& eachRow) {
    // Declared before the query so that it is destroyed after it.
    zdb::Database db(QStringLiteral("Data_Base"));
    connectAsHost(db, server, rolePassword);
    zdb::Query q;
    prepareDefaultRun(q, warehouse);
    q.open();
    for (; !q.eof(); q.next()) eachRow(q);
}

Result runEngine(const QString& server, int warehouse, const QString& rolePassword) {
    Result r;
    // The lambda may hold r by reference, because runEngineRows returns after the last row and
    // does not keep the callback.
    runEngineRows(server, warehouse, rolePassword, [&](zdb::Query& q) {
        ++r.rows;
        r.boxes += q.fieldByName(QStringLiteral("CAIXAS")).asFloat();
        r.value += q.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
        for (int i = 0; i < q.fieldCount(); ++i) (void)q.field(i).value(); // as the report reads every field
    });
    return r;
}
