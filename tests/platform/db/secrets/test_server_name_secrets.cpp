// Passwords in every form a server name takes, as libpq and the ODBC driver manager read them: found, and
// never in what is shown, stored or logged.
#include "ConnectionStringQuoting.h"
#include "secrets/Scrub.h"
#include "secrets/ServerNameSecrets.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace zdb::secrets;

namespace {

// Passwords a user may well choose: each character that means something to one of the forms.
const char* const kHostile[] = {
    "pa?ss?word",
    "ab&cd&ef",
    "ab;cd;ef",
    "50%offSECRET",
    "50%25off",
    "us@er@pw",
    "co:lo:n",
    "sl/as/h",
    "ha#sh#pw",
    "se cret TAIL",
    "  blanks  ",
    "{br}ace{",
    "}}close",
    "qu'o'te",
    "dq\"uo\"te",
    "back\\slash",
    "sénhã€ü",
    "pw=eq=ual",
    "a?b&c;d%e@f:g/h#i j{k}l'm\"n",
};

using testsupport::libpqQuoted;
using testsupport::odbcBraced;

struct Form {
    const char* name;
    std::function<QString(const QString& pw)> build;
    const char* shown; // whatever the password
};

const std::vector<Form>& forms() {
    static const std::vector<Form> all{
        {"URI credentials",
         [](const QString& pw) {
             return QStringLiteral("postgresql://zepra_demo:%1@127.0.0.1:5432/zepra")
                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(pw)));
         },
         "postgresql://zepra_demo@127.0.0.1:5432/zepra"},
        {"URI parameter",
         [](const QString& pw) {
             return QStringLiteral("postgresql://127.0.0.1/zepra?user=zepra_demo&password=%1&sslmode=disable")
                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(pw)));
         },
         "postgresql://127.0.0.1/zepra?user=zepra_demo&sslmode=disable"},
        {"keywords",
         [](const QString& pw) {
             return QStringLiteral("host=127.0.0.1 password=%1 dbname=zepra user=zepra_demo")
                 .arg(libpqQuoted(pw));
         },
         "host=127.0.0.1 dbname=zepra user=zepra_demo"},
        {"odbc: PWD",
         [](const QString& pw) {
             return QStringLiteral("odbc:DSN=zepra;PWD=%1;UID=zepra_demo").arg(odbcBraced(pw));
         },
         "odbc:DSN=zepra;UID=zepra_demo"},
        {"odbc+postgresql: Password",
         [](const QString& pw) {
             return QStringLiteral(
                        "odbc+postgresql:DRIVER=/usr/lib/psqlodbcw.so;Servername=127.0.0.1;Password = %1;"
                        "Database=zepra")
                 .arg(odbcBraced(pw));
         },
         "odbc+postgresql:DRIVER=/usr/lib/psqlodbcw.so;Servername=127.0.0.1;Database=zepra"},
        {"odbc+postgresql: Pqopt",
         [](const QString& pw) {
             return QStringLiteral("odbc+postgresql:DSN=zepra;Pqopt=%1")
                 .arg(odbcBraced(QStringLiteral("sslmode=disable password=") + libpqQuoted(pw)));
         },
         "odbc+postgresql:DSN=zepra;Pqopt={sslmode=disable}"},
        // Names no backend reads: a mistyped keyword, a scheme that is not ours. Every value is masked.
        {"mistyped keyword",
         [](const QString& pw) {
             return QStringLiteral("hots=/run/pg password=%1 dbname=zepra").arg(libpqQuoted(pw));
         },
         "hots=**** password=**** dbname=****"},
        {"unknown odbc scheme",
         [](const QString& pw) { return QStringLiteral("odbc+pg2:DSN=nowhere;PWD=%1;UID=z").arg(odbcBraced(pw)); },
         "odbc+pg2:DSN=****;PWD=****;UID=****"},
    };
    return all;
}

// The password libpq reads from a URI or keyword string: the table's strings must mean what they say.
QString libpqPassword(const QString& s) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(s.toUtf8().constData(), &error);
    if (error) PQfreemem(error);
    QString out;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val) out = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return out;
}

TEST(ServerNameSecrets, EveryHostilePasswordInEveryFormIsFoundAndNeverShown) {
    for (const char* raw : kHostile) {
        const QString pw = QString::fromUtf8(raw);
        for (const Form& f : forms()) {
            const QString server = f.build(pw);
            const std::string where = std::string(f.name) + " with " + raw + ": " + server.toStdString();
            if (server.startsWith(QLatin1String("postgresql:")) ||
                server.startsWith(QLatin1String("host="))) {
                ASSERT_EQ(libpqPassword(server), pw) << where;
            }
            const QStringList found = secretsIn(server);
            EXPECT_TRUE(found.contains(pw)) << where;
            const QString shown = shownServerName(server);
            EXPECT_EQ(shown.toStdString(), f.shown) << where;
            EXPECT_FALSE(holdsSecret(shown, {pw})) << where;
            // a driver's message quoting the password, as written or as read, comes out without it
            const QString message =
                QStringLiteral("FATAL: no such thing \"%1\" near %2 (%3)").arg(pw, server, pw);
            const QString clean = scrubbed(message, found);
            EXPECT_FALSE(clean.contains(pw.trimmed())) << where << " -> " << clean.toStdString();
            EXPECT_TRUE(clean.startsWith(QLatin1String("FATAL: no such thing"))) << where;
        }
    }
}

TEST(ServerNameSecrets, WhatIsShownOfOtherNames) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"postgresql://zepra:S3cret@db.local:5432/zepra", "postgresql://zepra@db.local:5432/zepra"},
        {"postgresql://db.local/zepra?user=z&password=S3cret&sslmode=require",
         "postgresql://db.local/zepra?user=z&sslmode=require"},
        {"postgresql://u:pa?ss@host/db", "postgresql://u@host/db"},
        {"postgresql://u@h/db?pass%77ord=S3cret", "postgresql://u@h/db"},
        {"host=/run/pg password='S3 cret' dbname=zepra", "host=/run/pg dbname=zepra"},
        {"host=/run/pg password=ab&cd dbname=zepra", "host=/run/pg dbname=zepra"},
        {"host=/run/pg password=ab;cd dbname=zepra", "host=/run/pg dbname=zepra"},
        {"host=/run/pg PASSWORD=S3cret", "host=/run/pg"},
        {"odbc:DSN=zepra;PWD=S3cret;UID=z", "odbc:DSN=zepra;UID=z"},
        {"odbc:PWD=S3cret;DSN=zepra", "odbc:DSN=zepra"},
        {"odbc+postgresql:DSN=zepra;Password = {S3;c}}ret x};UID=z", "odbc+postgresql:DSN=zepra;UID=z"},
        {"odbc:DSN=zepra;pwd=S3 cret", "odbc:DSN=zepra"},
        {"odbc:DSN=zepra;PWD=ab;cd;UID=z", "odbc:DSN=zepra;UID=z"},
        {"odbc:DRIVER={/opt/x;y.so};UID=z", "odbc:DRIVER={/opt/x;y.so};UID=z"},
        {"/var/lib/zepra/suite.db", "/var/lib/zepra/suite.db"},
        {"postgresql:///zepra?host=/run/pg", "postgresql:///zepra?host=/run/pg"},
        {"host=/run/pg dbname=zepra", "host=/run/pg dbname=zepra"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownServerName(QString::fromUtf8(c.name)).toStdString(), c.shown) << c.name;
}

// Hostile names of every form a user may mistype: unknown schemes with digits, '+', '-' and '.', and keyword
// strings that begin with each of libpq's own keywords. The password never shows, whoever reads the name.
TEST(ServerNameSecrets, NoFormOfNameShowsItsPassword) {
    const QString pw = QStringLiteral("hunter2S3cr3t");
    QStringList names{
        "odbc+pg2:DSN=nowhere;PWD=" + pw,         "odbc-x:DSN=nowhere;PWD=" + pw,
        "odbc.1:Server=h;Password=" + pw,          "pg+ssl://zepra:" + pw + "@h/db",
        "my-db.v2:host=h password=" + pw,          "hots=/x dbname=x password=" + pw,
        "gssencmode=disable host=/x dbname=x password=" + pw,
        "postgres2://zepra:" + pw + "@127.0.0.1/zepra",
    };
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse("", &error);
    if (error) PQfreemem(error);
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        names << QStringLiteral("%1=x host=/x password=%2").arg(QString::fromLatin1(o->keyword), pw);
    PQconninfoFree(options);
    ASSERT_GT(names.size(), 30);
    for (const QString& name : names) {
        EXPECT_FALSE(shownServerName(name).contains(pw)) << name.toStdString();
        const QString message = QStringLiteral("no database at %1").arg(name);
        EXPECT_FALSE(scrubbed(message, secretsIn(name)).contains(pw)) << name.toStdString();
    }
}

// Strings libpq cannot read, or reads otherwise than the user meant: libpq's reason quotes the token it
// stopped at, so neither the reason nor what is shown may hold any part of the password.
TEST(ServerNameSecrets, StringsLibpqCannotReadGiveTheirOwnReasonWithoutThePassword) {
    const struct {
        const char* name;
        const char* secret; // a part of the password that must not surface
        const char* token;  // what a driver may quote of the string
        bool readable;
    } cases[] = {
        {"postgresql://zepra_demo:50%offSECRET@localhost:1/zepra", "offSECRET", "50%offSECRET", false},
        {"password=se cretTAIL", "cretTAIL", "cretTAIL", false},
        {"host=x password=se cret=TAIL dbname=z", "cret", "cret", false},
        {"host=x password='unterm1nated dbname=z", "unterm1nated", "unterm1nated dbname=z", false},
        {"postgresql://u@h/db?password=50%zzSECRET", "zzSECRET", "50%zzSECRET", false},
        {"postgresql://u:pa/ssSECRET@host/db", "ssSECRET", "ssSECRET@host/db", true},
        {"postgresql://u:pa/ssSECRET@host/db", "ssSECRET", "pa", true},
    };
    for (const auto& c : cases) {
        const QString server = QString::fromUtf8(c.name);
        const auto reason = unreadableReason(server);
        EXPECT_EQ(!reason.has_value(), c.readable) << c.name;
        if (reason) {
            EXPECT_FALSE(reason->isEmpty()) << c.name;
            EXPECT_FALSE(reason->contains(QString::fromUtf8(c.secret)))
                << c.name << " -> " << reason->toStdString();
        }
        EXPECT_FALSE(shownServerName(server).contains(QString::fromUtf8(c.secret)))
            << c.name << " -> " << shownServerName(server).toStdString();
        // a driver's message quoting the token comes out without it
        const QString token = QString::fromUtf8(c.token);
        const QString message = QStringLiteral("invalid value \"%1\" for connection option").arg(token);
        EXPECT_FALSE(scrubbed(message, secretsIn(server)).contains(token))
            << c.name << " -> " << scrubbed(message, secretsIn(server)).toStdString();
    }
}

TEST(Scrub, ShortSecretsOnlyWhereTheyStandAlone) {
    EXPECT_EQ(
        scrubbed(QStringLiteral("password authentication failed for user \"ab\""), {QStringLiteral("ab")}),
        QStringLiteral("password authentication failed for user \"****\""));
    EXPECT_EQ(scrubbed(QStringLiteral("table about"), {QStringLiteral("ab")}), QStringLiteral("table about"));
    EXPECT_EQ(scrubbed(QStringLiteral("x S3cret y S3cretS3cret"), {QStringLiteral("S3cret")}),
              QStringLiteral("x **** y ********"));
    // a secret holding another goes whole
    EXPECT_EQ(scrubbed(QStringLiteral("[abcdef]"), {QStringLiteral("abcd"), QStringLiteral("abcdef")}),
              QStringLiteral("[****]"));
    EXPECT_EQ(scrubbed(QStringLiteral("nothing"), {QString()}), QStringLiteral("nothing"));
}

} // namespace
