// Connecting to a PostgreSQL server: libpq's sources of user and password come first, failures give the suite's
// texts, and no password ever reaches a message.
#include "DbError.h"
#include "postgres/PostgresBackend.h"

#include <gtest/gtest.h>

using namespace zdb;

namespace {

QString connectError(const QString& server, const QString& user, const QString& password) {
    ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), server);
    p.setValue(QStringLiteral("USER NAME"), user);
    p.setValue(QStringLiteral("PASSWORD"), password);
    try {
        auto c = postgres::PostgresBackend().connect(p);
        return QStringLiteral("connected as ") + c->userName();
    } catch (const DbError& e) {
        return e.message();
    }
}

TEST(PostgresConnect, AServerThatIsNotThereSaysSoWithoutThePassword) {
    // port 1 on this machine: nothing listens there
    const QString m = connectError(QStringLiteral("postgresql://zepra:UriS3cret@127.0.0.1:1/zepra?connect_timeout=5"),
                                   QStringLiteral("zepra"), QStringLiteral("SettingS3cret"));
    EXPECT_TRUE(m.startsWith(QStringLiteral("ORA-12541: TNS:no listener"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("S3cret"))) << m.toStdString();
}

TEST(PostgresConnect, AWrongPasswordIsRefusedWithoutShowingIt) {
    const QByteArray port = qgetenv("EST_PG_TCP_PORT");
    if (port.isEmpty()) GTEST_SKIP() << "EST_PG_TCP_PORT names no test cluster listening on 127.0.0.1";
    // over TCP the test cluster asks for passwords; the URI gives none, so the PASSWORD setting is tried
    const QString server = QStringLiteral("postgresql://127.0.0.1:%1/postgres").arg(QString::fromLatin1(port));
    const QString m = connectError(server, QStringLiteral("zepra_demo"), QStringLiteral("Wr0ngS3cret"));
    EXPECT_TRUE(m.startsWith(QStringLiteral("ORA-01017: invalid username/password; logon denied"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("Wr0ngS3cret"))) << m.toStdString();
}

TEST(PostgresConnect, TheUrisOwnUserComesBeforeTheSettingAndIsTheSessionsUser) {
    const QByteArray uri = qgetenv("EST_PG_URI");
    if (uri.isEmpty()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), QString::fromUtf8(uri));
    p.setValue(QStringLiteral("USER NAME"), QStringLiteral("no_such_login_role"));
    // no such role exists on the server: connecting at all shows the URI's user was the one used, and that
    // login is the session's user (what USER answers), whatever the setting says
    std::unique_ptr<ConnectionBackend> c;
    ASSERT_NO_THROW(c = postgres::PostgresBackend().connect(p));
    const QString login = QString::fromUtf8(uri).section(QStringLiteral("user="), 1).section(u'&', 0, 0).toUpper();
    ASSERT_FALSE(login.isEmpty());
    EXPECT_EQ(c->userName(), login);
}

} // namespace
