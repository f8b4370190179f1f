// The backend a connection's server name chooses, and what happens when none serves it.
#include "DbError.h"
#include "backend/BackendRegistry.h"

#include <gtest/gtest.h>

using namespace zdb;

namespace {

TEST(ServerName, KindFollowsTheForm) {
    const struct {
        const char* name;
        ServerKind kind;
    } cases[] = {
        {"/var/lib/zepra/suite.db", ServerKind::File},
        {"suite.db", ServerKind::File},
        {"file:demo?mode=memory", ServerKind::File},
        {"/data/a=b.db", ServerKind::File},
        {"weird=thing", ServerKind::File}, // not a libpq keyword
        {"postgresql://u:secret@db.local:5432/zepra", ServerKind::Postgres},
        {"postgres:///zepra?host=/run/pg", ServerKind::Postgres},
        {"POSTGRESQL://h/db", ServerKind::Postgres},
        {"host=/run/pg dbname=zepra", ServerKind::Postgres},
        {"  dbname = zepra", ServerKind::Postgres},
        {"odbc:DSN=zepra", ServerKind::Odbc},
        {"ODBC+postgresql:DSN=zepra", ServerKind::Odbc},
        {"odbc+sqlite:DRIVER=/usr/lib/libsqlite3odbc.so;Database=/data/suite.db", ServerKind::Odbc},
        {"odbcfile.db", ServerKind::File},
    };
    for (const auto& c : cases) EXPECT_EQ(serverKind(QString::fromUtf8(c.name)), c.kind) << c.name;
}

struct Recorder : Backend {
    explicit Recorder(QString tag) : tag(std::move(tag)) {}
    std::unique_ptr<ConnectionBackend> connect(const ParamList& params) override {
        seen << params.value(QStringLiteral("SERVER NAME"));
        throw DbError(tag); // which backend answered
    }
    QString tag;
    QStringList seen;
};

class Registry : public ::testing::Test {
protected:
    void TearDown() override { BackendRegistry::instance().clear(); }
    static QString connectWith(const QString& server) {
        ParamList p;
        p.setValue(QStringLiteral("SERVER NAME"), server);
        try {
            RegistryBackend().connect(p);
        } catch (const DbError& e) {
            return e.message();
        }
        return QStringLiteral("connected");
    }
};

TEST_F(Registry, EachServerNameReachesItsBackend) {
    auto file = std::make_shared<Recorder>(QStringLiteral("file"));
    auto pg = std::make_shared<Recorder>(QStringLiteral("pg"));
    BackendRegistry::instance().set(ServerKind::File, file);
    BackendRegistry::instance().set(ServerKind::Postgres, pg);
    EXPECT_EQ(connectWith(QStringLiteral("/tmp/x.db")), QStringLiteral("file"));
    EXPECT_EQ(connectWith(QStringLiteral("postgresql://h/db")), QStringLiteral("pg"));
    EXPECT_EQ(file->seen, QStringList{QStringLiteral("/tmp/x.db")});
    EXPECT_EQ(pg->seen, QStringList{QStringLiteral("postgresql://h/db")});
}

TEST_F(Registry, AnUnservedKindFailsWithoutQuotingTheServerName) {
    BackendRegistry::instance().set(ServerKind::File, std::make_shared<Recorder>(QStringLiteral("file")));
    const QString m = connectWith(QStringLiteral("postgresql://zepra:S3cr3tPw@db.local/zepra"));
    EXPECT_TRUE(m.startsWith(QStringLiteral("ORA-12154"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("S3cr3tPw")));
    EXPECT_FALSE(m.contains(QStringLiteral("db.local")));
}

TEST_F(Registry, SettingNothingRemovesABackend) {
    BackendRegistry::instance().set(ServerKind::File, std::make_shared<Recorder>(QStringLiteral("file")));
    BackendRegistry::instance().set(ServerKind::File, nullptr);
    EXPECT_EQ(BackendRegistry::instance().find(ServerKind::File), nullptr);
    EXPECT_TRUE(connectWith(QStringLiteral("/tmp/x.db")).startsWith(QStringLiteral("ORA-12154")));
}

} // namespace
