/*
 * Builds a demo database file once for each box count, then hands every caller its own numbered
 * copy, so writes never reach the master. Connections open through the default session, and the
 * host variant goes on to run its set-up statements on the new handle. The static temporary folder
 * holds masters and copies until the process ends.
 */
#include "TestDirs.h"
#include "SuiteDb.h"

#include "DbError.h"
#include "backend/Backend.h"
#include "suitedb/demo/DemoGenerator.h"
#include "suitedb/demo/RolePassword.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace testsupport {

namespace {
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void run(zdb::Handle h, const QString& sql, std::vector<zdb::BoundValue> values = {}) {
    zdb::ConnectionBackend* c = zdb::Session::defaultSession().connection(h);
    auto s = c->prepare(sql);
    s->execute(values);
    // Rows are fetched and dropped so that a query runs to its end before the statement closes.
    if (s->returnsRows())
        while (s->fetch()) {
        }
    s->close();
}
} // namespace

QString rolePassword() {
    const auto p = suitedb::rolePasswordSetting(std::filesystem::path(testdirs::binDir().toStdString()));
    return p ? QString::fromStdString(*p) : QString();
}

QString demoDatabase(long long boxes) {
    static std::map<long long, QString> made;
    static int copies = 0;
    auto it = made.find(boxes);
    if (it == made.end()) {
        const QString path = folder().filePath(QStringLiteral("demo-%1.db").arg(boxes));
        suitedb::DemoOptions o;
        o.boxes = boxes;
        suitedb::createDemoDatabase(path.toStdString(), o, rolePassword().toStdString());
        it = made.emplace(boxes, path).first;
    }
    // The counter is shared by all sizes: calls for 2000, 2000 and 50 boxes give copy-1, copy-2
    // and copy-3 from two masters.
    const QString copy = folder().filePath(QStringLiteral("copy-%1.db").arg(++copies));
    QFile::copy(it->second, copy);
    // QFile::copy carries the master's permissions over, so owner write access is set explicitly.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

zdb::Handle connectOnly(const QString& databasePath, const QString& user) {
    zdb::ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), databasePath);
    p.setValue(QStringLiteral("USER NAME"), user);
    return zdb::Session::defaultSession().openConnection(p);
}

zdb::Handle connectHost(const QString& databasePath, const QString& user) {
    const zdb::Handle h = connectOnly(databasePath, user);
    run(h, QStringLiteral("SET ROLE ZEPRA_USER IDENTIFIED BY ") + rolePassword());
    run(h, QStringLiteral("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;"));
    run(h, QStringLiteral("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(?1); END;"), {{zdb::ParamType::Float, 1.0}});
    return h;
}

void pinServerClockToDemoToday(zdb::Handle h) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime target(QDate(2025, 6, 30), now.time());
    // The offset is signed: run on 1 July 2025, it is -86400, one day back.
    run(h, QStringLiteral("UPDATE zdb_server_settings SET VALUE = ?1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'"),
        {{zdb::ParamType::Integer, now.secsTo(target)}});
}

} // namespace testsupport
