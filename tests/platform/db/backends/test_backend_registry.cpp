// The backend a connection's server name chooses, and what happens when none serves it.
#include "DbError.h"
#include "backend/BackendRegistry.h"
#include "backend/UnavailableBackend.h"
#include "embedded/EmbeddedServerNames.h"
#include "odbc/OdbcServerNames.h"
#include "postgres/PostgresServerNames.h"

#include <gtest/gtest.h>

using namespace zdb;

namespace {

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
    // Which backend answered SERVER, or the refusal's message.
    static QString connectWith(const QString& server) {
        try {
            const ServerAddress a = BackendRegistry::instance().resolve(server);
            ParamList p;
            p.setValue(QStringLiteral("SERVER NAME"), a.name);
            a.backend->connect(p);
        } catch (const DbError& e) {
            return e.message();
        }
        return QStringLiteral("connected");
    }
    // Every backend's server names, each answered by a recorder of its own.
    void registerRecorders() {
        embedded::registerServerNames(BackendRegistry::instance(), file);
        postgres::registerServerNames(BackendRegistry::instance(), pg);
        odbc::registerServerNames(BackendRegistry::instance(), odbc);
    }
    std::shared_ptr<Recorder> file = std::make_shared<Recorder>(QStringLiteral("file"));
    std::shared_ptr<Recorder> pg = std::make_shared<Recorder>(QStringLiteral("pg"));
    std::shared_ptr<Recorder> odbc = std::make_shared<Recorder>(QStringLiteral("odbc"));
};

TEST_F(Registry, EachServerNameReachesTheBackendThatServesItsForm) {
    registerRecorders();
    const struct {
        const char* name;
        const char* backend;
    } cases[] = {
        {"/var/lib/zepra/suite.db", "file"},
        {"suite.db", "file"},
        {"file:demo?mode=memory", "file"},
        {"/data/a=b.db", "file"},
        {"weird=thing", "file"}, // not a libpq keyword
        {"data:1.db", "file"},   // a relative path with a colon, no scheme anyone serves
        {"odbcfile.db", "file"},
        {"postgresql://u:secret@db.local:5432/zepra", "pg"},
        {"postgres:///zepra?host=/run/pg", "pg"},
        {"POSTGRESQL://h/db", "pg"},
        {"host=/run/pg dbname=zepra", "pg"},
        {"  dbname = zepra", "pg"},
        {"odbc:DSN=zepra", "odbc"},
        {"ODBC+postgresql:DSN=zepra", "odbc"},
        {"odbc+sqlite:DRIVER=/usr/lib/libsqlite3odbc.so;Database=/data/suite.db", "odbc"},
        {"odbc+oracle:DSN=zepra;PWD=x", "odbc"}, // a form the ODBC backend refuses itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectWith(QString::fromUtf8(c.name)).toStdString(), c.backend) << c.name;
    EXPECT_EQ(file->seen.value(0), QStringLiteral("/var/lib/zepra/suite.db"));
    EXPECT_EQ(pg->seen.value(0), QStringLiteral("postgresql://u:secret@db.local:5432/zepra"));
}

TEST_F(Registry, OnlyPathsAreMarkedAsPaths) {
    registerRecorders();
    EXPECT_TRUE(BackendRegistry::instance().resolve(QStringLiteral("demo.db")).path);
    EXPECT_FALSE(BackendRegistry::instance().resolve(QStringLiteral("file:demo?mode=memory")).path);
    EXPECT_FALSE(BackendRegistry::instance().resolve(QStringLiteral("host=/run/pg")).path);
    EXPECT_FALSE(BackendRegistry::instance().resolve(QStringLiteral("odbc:DSN=zepra")).path);
}

// A kind of server the build has no backend for is named, never taken for a name nobody knows.
TEST_F(Registry, AKindTheBuildLacksIsNamedWithoutQuotingTheServerName) {
    embedded::registerServerNames(BackendRegistry::instance(), file);
    postgres::registerServerNames(BackendRegistry::instance(), std::make_shared<UnavailableBackend>(QStringLiteral("PostgreSQL")));
    odbc::registerServerNames(BackendRegistry::instance(), std::make_shared<UnavailableBackend>(QStringLiteral("ODBC")));
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"postgresql://zepra:S3cr3tPw@db.local/zepra", "this build has no PostgreSQL backend"},
        {"host=db.local password=S3cr3tPw dbname=zepra", "this build has no PostgreSQL backend"},
        {"odbc:DSN=db.local;PWD=S3cr3tPw", "this build has no ODBC backend"},
        {"odbc+sqlite:Database=/db.local/x.db;PWD=S3cr3tPw", "this build has no ODBC backend"},
        {"mysql://zepra:S3cr3tPw@db.local/zepra", "no backend for mysql: server names"},
    };
    for (const auto& c : cases) {
        const QString m = connectWith(QString::fromUtf8(c.name));
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.says))) << c.name << ": " << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("ORA-12154"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("S3cr3tPw"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("db.local"))) << m.toStdString();
    }
    EXPECT_TRUE(file->seen.isEmpty());
}

TEST_F(Registry, WithdrawnSchemesAndMissingPathsAreRefused) {
    registerRecorders();
    BackendRegistry::instance().addScheme(QStringLiteral("postgresql"), nullptr);
    EXPECT_TRUE(connectWith(QStringLiteral("postgresql://h/db")).contains(QStringLiteral("no backend for postgresql:")));
    EXPECT_EQ(connectWith(QStringLiteral("postgres://h/db")), QStringLiteral("pg"));
    BackendRegistry::instance().setPaths(nullptr);
    EXPECT_TRUE(connectWith(QStringLiteral("/tmp/x.db")).contains(QStringLiteral("no backend for database files")));
    BackendRegistry::instance().clear();
    EXPECT_TRUE(connectWith(QStringLiteral("odbc:DSN=x")).startsWith(QStringLiteral("ORA-12538")));
}

// Settings no backend reads are no file name: refused before any backend sees them, their values masked.
TEST_F(Registry, SettingsNoBackendReadsAreRefusedMasked) {
    registerRecorders();
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"hots=/x dbname=x password=S3cr3t", "hots=**** dbname=**** password=****"},
        {"pg2+odbc:DSN=nowhere;PWD=hunter2", "pg2+odbc:DSN=****;PWD=****"},
        {"pg-2.x:user=z password=hunter2", "pg-2.x:user=**** password=****"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectWith(QString::fromUtf8(c.name)).toStdString(),
                  QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
                      .arg(QString::fromUtf8(c.shown))
                      .toStdString());
    EXPECT_TRUE(file->seen.isEmpty());
}

} // namespace
