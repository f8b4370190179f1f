// The .deb CPack made (setup test Package.CpackMakesTheDeb), as a plant's administrator meets it: unpacked
// with dpkg-deb into a folder of the test's own, far from the /opt/est026 it names, it holds the installed
// tree and nothing of the build's tests; its Depends name every library its programs and libraries need that
// it does not hold; and its suitedb and est026-batch run from there on every backend, with nothing of the
// build tree.
#include "BatchEnvironment.h"
#include "ReadmeBlocks.h"
#include "SuiteServers.h"
#include "TestDirs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

struct Ran {
    int status = -1;
    QString out, err;
};

Ran run(const QString& program, const QStringList& args,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), const QString& dir = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    p.start(program, args);
    Ran r;
    if (!p.waitForStarted() || !p.waitForFinished(180000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString packageFile() {
    const QDir dir(testdirs::scratchDir() + "/package");
    const QStringList debs = dir.entryList({QStringLiteral("*.deb")}, QDir::Files);
    return debs.size() == 1 ? dir.filePath(debs.first()) : QString();
}

// The package unpacked once per test program; the tree's top is ROOT/opt/est026.
class Unpacked {
public:
    static Unpacked& get() {
        static Unpacked u;
        return u;
    }
    bool ok() const { return ok_; }
    QString deb() const { return deb_; }
    QString top() const { return root_.path() + "/opt/est026"; }
    QString path(const QString& p) const { return top() + u'/' + p; }

private:
    Unpacked() : deb_(packageFile()) {
        ok_ = !deb_.isEmpty() && root_.isValid() &&
              run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root_.path()}).status == 0;
    }
    QString deb_;
    QTemporaryDir root_;
    bool ok_ = false;
};

#define REQUIRE_PACKAGE()                                                                                    \
    ASSERT_TRUE(Unpacked::get().ok())                                                                        \
        << "no .deb in " << (testdirs::scratchDir() + "/package").toStdString() << " that dpkg-deb unpacks"

QString field(const QString& name) {
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), Unpacked::get().deb(), name}).out.trimmed();
}

// Every file of the unpacked tree, relative to its top.
QStringList files() {
    QStringList all;
    const QDir top(Unpacked::get().top());
    for (QDirIterator it(top.path(), QDir::Files | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
        all << top.relativeFilePath(it.next());
    all.sort();
    return all;
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The ELF files of the tree: the programs and the libraries.
QStringList elfFiles() {
    QStringList elf;
    for (const QString& f : files())
        if (f.startsWith(QLatin1String("bin/")) || f.endsWith(QLatin1String(".so"))) elf << f;
    return elf;
}

// readelf's dynamic section entries of kind TAG ("NEEDED", "RUNPATH") of FILE.
QStringList dynamicEntries(const QString& file, const QString& tag) {
    const Ran r = run(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), file});
    QStringList values;
    static const QRegularExpression entry(QStringLiteral("\\((\\w+)\\)\\s+[^\\[]*\\[([^\\]]*)\\]"));
    for (const QString& line : r.out.split(u'\n'))
        if (const auto m = entry.match(line); m.hasMatch() && m.captured(1) == tag) values << m.captured(2);
    return values;
}

TEST(Package, HoldsTheInstalledTreeAndNothingOfTheBuildsTests) {
    REQUIRE_PACKAGE();
    const QStringList all = files();
    for (const char* expected :
         {"bin/est026-batch", "bin/est026-host", "bin/suitedb", "lib/libest026.so", "lib/libzdb.so",
          "lib/libzdbsuite.so", "lib/libzdbsqliteodbc.so", "lib/pkgconfig/est026.pc",
          "lib/cmake/EST026/EST026Config.cmake", "lib/cmake/EST026/EST026ConfigVersion.cmake",
          "include/zdb.h", "include/est026/est026.h", "share/est026/postgres/dba-setup.sql", "share/est026/postgres/plant-user.sql",
          "share/est026/est026.conf.example", "share/est026/suitedb.conf.example",
          "share/doc/est026/README.md", "share/doc/est026/est026-batch.service",
          "share/doc/est026/est026-batch.timer", "share/doc/est026/est026-batch.cron"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_EQ(QDir(Unpacked::get().path("bin")).entryList(QDir::Files),
              QStringList({"est026-batch", "est026-host", "suitedb"}));
    static const QRegularExpression buildOnly(
        QStringLiteral("(^|/)(test_|bench_|fuzz_|unload_host|c_host)|\\.a$"));
    for (const QString& f : all)
        EXPECT_FALSE(buildOnly.match(f).hasMatch()) << f.toStdString();
    // The DBA's files as the README shows them.
    for (const char* name : {"dba-setup.sql", "plant-user.sql"})
        EXPECT_EQ(readFile(Unpacked::get().path(QStringLiteral("share/est026/postgres/") + QLatin1String(name))),
                  readFile(testdirs::sourceDir() + "/suitedb/postgres/" + QLatin1String(name)))
            << name;
}

// The README shows the scheduled run's files as the package holds them: the service, the timer, the cron
// line.
TEST(Package, TheReadmeShowsTheScheduledRunsFilesAsPacked) {
    REQUIRE_PACKAGE();
    const auto blocks = testsupport::readmeBlocks(QStringLiteral("Scheduled reports"));
    QStringList shown;
    for (const auto& [language, text] : blocks)
        if (language == QLatin1String("ini") || language == QLatin1String("cron")) shown << text;
    QStringList packed;
    for (const char* name : {"est026-batch.service", "est026-batch.timer", "est026-batch.cron"})
        packed << readFile(Unpacked::get().path(QStringLiteral("share/doc/est026/") + QLatin1String(name)));
    EXPECT_EQ(shown, packed);
}

// The example settings are their owner's only as packed, and every password in them is left to fill in.
TEST(Package, TheExampleSettingsHoldNoPasswordAndAreTheirOwnersOnly) {
    REQUIRE_PACKAGE();
    const Ran listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), Unpacked::get().deb()});
    ASSERT_EQ(listing.status, 0) << listing.err.toStdString();
    for (const char* name : {"est026.conf.example", "suitedb.conf.example"}) {
        const QRegularExpression line(QStringLiteral("^(\\S+) .*/share/est026/") + QLatin1String(name) + u'$',
                                      QRegularExpression::MultilineOption);
        EXPECT_EQ(line.match(listing.out).captured(1), QStringLiteral("-rw-------")) << name;
        const QString text =
            readFile(Unpacked::get().path(QStringLiteral("share/est026/") + QLatin1String(name)));
        static const QRegularExpression password(QStringLiteral("^\\s*(\\w*password)\\s*=(.*)$"),
                                                 QRegularExpression::MultilineOption);
        int keys = 0;
        for (auto it = password.globalMatch(text); it.hasNext(); ++keys) {
            const auto m = it.next();
            EXPECT_TRUE(m.captured(2).trimmed().isEmpty()) << name << ": " << m.captured(1).toStdString();
        }
        EXPECT_GT(keys, 0) << name;
    }
}

// The programs find the libraries, and the libraries each other, through $ORIGIN only: the tree works
// wherever it is unpacked (as here).
TEST(Package, RunPathsAreRelativeToTheTree) {
    REQUIRE_PACKAGE();
    for (const QString& f : elfFiles()) {
        const QString expected = f.startsWith(QLatin1String("bin/")) ? QStringLiteral("$ORIGIN/../lib")
                                                                     : QStringLiteral("$ORIGIN");
        EXPECT_EQ(dynamicEntries(Unpacked::get().path(f), QStringLiteral("RUNPATH")), QStringList{expected})
            << f.toStdString();
    }
}

// Each library a program or a library of the package needs is in the package, or comes from a Debian package
// that Depends names (found as the system's loader finds it, then asked of dpkg).
TEST(Package, DependsNameEveryLibraryThePackageDoesNotHold) {
    REQUIRE_PACKAGE();
    QSet<QString> depends;
    for (const QString& alternatives : field(QStringLiteral("Depends")).split(u','))
        for (const QString& one : alternatives.split(u'|'))
            depends << one.trimmed().section(u' ', 0, 0).section(u':', 0, 0);
    ASSERT_TRUE(depends.contains(QStringLiteral("libc6"))) << field(QStringLiteral("Depends")).toStdString();

    QSet<QString> held;
    for (const QString& f : files())
        held << f.section(u'/', -1);
    // What each file needs and does not hold, found where the system's loader finds it.
    const QString cache = run(QStringLiteral("/sbin/ldconfig"), {QStringLiteral("-p")}).out;
    QMap<QString, QString> neededBy, pathOf;
    for (const QString& f : elfFiles()) {
        const QStringList needed = dynamicEntries(Unpacked::get().path(f), QStringLiteral("NEEDED"));
        EXPECT_FALSE(needed.isEmpty()) << f.toStdString();
        for (const QString& lib : needed) {
            if (held.contains(lib) || neededBy.contains(lib)) continue;
            neededBy[lib] = f;
            const QRegularExpression entry(QStringLiteral("^\\s+") + QRegularExpression::escape(lib) +
                                               QStringLiteral(" \\(libc6,x86-64[^)]*\\) => (\\S+)$"),
                                           QRegularExpression::MultilineOption);
            pathOf[lib] = entry.match(cache).captured(1);
            EXPECT_FALSE(pathOf[lib].isEmpty())
                << lib.toStdString() << ", needed by " << f.toStdString()
                << ", is neither in the package nor known to the system's loader";
        }
    }
    ASSERT_GT(neededBy.size(), 3);
    // One question to dpkg for all of them. With /lib merged into /usr/lib, dpkg knows each file under the
    // one name its package gave it, so both names are asked.
    QStringList names;
    for (const QString& path : pathOf)
        names << QString(path).replace(QRegularExpression("^/usr/lib/"), "/lib/")
              << QString(path).replace(QRegularExpression("^/lib/"), "/usr/lib/");
    names.removeDuplicates();
    const Ran owners = run(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + names);
    QMap<QString, QString> packageOf; // library file name -> package
    static const QRegularExpression line(QStringLiteral("^([^:,]+)(?::[^:]+)?: (\\S+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(owners.out); it.hasNext();) {
        const auto m = it.next();
        packageOf[m.captured(2).section(u'/', -1)] = m.captured(1);
    }
    for (auto it = neededBy.cbegin(); it != neededBy.cend(); ++it) {
        const QString package = packageOf.value(it.key());
        EXPECT_FALSE(package.isEmpty()) << it.key().toStdString() << " (" << pathOf[it.key()].toStdString()
                                        << "): no Debian package holds it";
        EXPECT_TRUE(package.isEmpty() || depends.contains(package))
            << it.key().toStdString() << " (" << package.toStdString() << "), needed by "
            << it.value().toStdString()
            << ", is not in Depends: " << field(QStringLiteral("Depends")).toStdString();
    }
}

// The environment of a plant's scheduled run: nothing of the build tree.
QProcessEnvironment plantEnvironment() {
    QProcessEnvironment env = testsupport::batchEnvironment(testsupport::rolePassword());
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("EST026_PASSWORD"));
    return env;
}

// The unpacked suitedb makes the demo plant, and the unpacked batch runs the report on it.
TEST(UnpackedPackage, SuitedbCreatesTheDemoPlantAndTheBatchReportsOnIt) {
    REQUIRE_PACKAGE();
    QTemporaryDir work;
    const QString db = work.filePath(QStringLiteral("suite.db"));
    Ran r = run(Unpacked::get().path("bin/suitedb"),
                {QStringLiteral("create"), db, QStringLiteral("--boxes"), QStringLiteral("200")},
                plantEnvironment(), work.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = run(Unpacked::get().path("bin/est026-batch"),
            {QStringLiteral("--db"), db, QStringLiteral("--set"), QStringLiteral("edt_empresa=1"),
             QStringLiteral("--out"), QStringLiteral("estoque.pdf")},
            plantEnvironment(), work.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("estoque.pdf"))));
}

class UnpackedOnEveryBackend : public ::testing::TestWithParam<testsupport::SuiteServer> {};

// The unpacked suitedb queries, and the unpacked batch writes the report's rows, on every backend.
TEST_P(UnpackedOnEveryBackend, SuitedbQueriesAndTheBatchWritesTheRows) {
    REQUIRE_PACKAGE();
    const std::optional<QString> server = GetParam().demo(200);
    if (!server)
        GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
    QTemporaryDir work;
    Ran r = run(Unpacked::get().path("bin/suitedb"),
                {QStringLiteral("query"), *server, QStringLiteral("select count(*) from zepra_ven.linha")},
                plantEnvironment(), work.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_GT(r.out.split(u'\n', Qt::SkipEmptyParts).value(1).toInt(), 0) << r.out.toStdString();
    r = run(Unpacked::get().path("bin/est026-batch"),
            {QStringLiteral("--db"), *server, QStringLiteral("--set"), QStringLiteral("edt_empresa=1"),
             QStringLiteral("--out"), QStringLiteral("estoque.csv")},
            plantEnvironment(), work.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList rows =
        readFile(work.filePath(QStringLiteral("estoque.csv"))).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GT(rows.size(), 1) << "a header and the rows";
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, UnpackedOnEveryBackend,
                         ::testing::ValuesIn(testsupport::suiteServers()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
