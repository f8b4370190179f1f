// est026-batch's files as an administrator meets them: a full disk, a set with a destination in the way, a
// shared folder with planted links, a scheduler's signal, modes, the database named as an output, and texts
// a spreadsheet would run.
#include "BatchEnvironment.h"
#include "CsvRecord.h"
#include "FileChecks.h"
#include "SmallFilesystem.h"
#include "SuiteDb.h"
#include "TestDirs.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::SmallFilesystem;

// The tests hand these to est026-batch only as the extension of each --out path and pass no
// separate format option, so f.csv and f.pdf differ in nothing but their ending.
const char* const kOutputs[] = {"csv", "pdf", "xlsx", "html"};

struct Outcome {
    int status = -1; // the exit code, or -signal when a signal ended the run
    QString out, err;
};

// est026-batch started by fork and exec, so the test knows its process id before it runs (what an attacker
// in a shared folder can guess) and may prepare the folder for it, set its umask and signal it.
class Batch {
public:
    // Forks at once but leaves the child blocked on a pipe until go() writes to it. Everything
    // that allocates memory, the argument and environment arrays included, is done before the
    // fork, so the child makes only plain system calls up to execve.
    explicit Batch(const QStringList& args, mode_t umask = 022) {
        const QByteArray program = QFile::encodeName(testdirs::binDir() + QStringLiteral("/est026-batch"));
        argv_ << program;
        for (const QString& a : args)
            argv_ << a.toUtf8();
        for (const QString& e : testsupport::batchEnvironment(testsupport::rolePassword()).toStringList())
            envp_ << e.toUtf8();
        // execve takes arrays of char pointers. These point into the byte arrays held by argv_ and
        // envp_, so both lists must be complete before the pointers are taken and stay untouched
        // until the fork.
        std::vector<char*> argv, envp;
        for (QByteArray& a : argv_)
            argv.push_back(a.data());
        for (QByteArray& e : envp_)
            envp.push_back(e.data());
        // execve finds the end of each array by its null pointer.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        // Output goes to files rather than pipes, so a talkative run cannot block on a full pipe,
        // and wait() can first reap the process and then read everything.
        const int out =
            ::open(QFile::encodeName(logs_.filePath("out")).constData(), O_WRONLY | O_CREAT, 0600);
        const int err =
            ::open(QFile::encodeName(logs_.filePath("err")).constData(), O_WRONLY | O_CREAT, 0600);
        // The gate: the child reads one end, the parent keeps the other and decides when the
        // program starts.
        int gate[2];
        if (::pipe(gate) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::close(gate[1]);
            // The read gives 1 only after go(). If the parent closes its end without writing, the
            // read gives 0 and the child leaves with 126. That works because the child has just
            // closed its own copy of the write end, which would otherwise keep the pipe open and
            // the read waiting. 127 means that execve itself failed.
            char go;
            if (::read(gate[0], &go, 1) != 1) ::_exit(126);
            ::umask(umask);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(gate[0]);
        ::close(out);
        ::close(err);
        // From here on, an open gate_ means that the child has not been released yet.
        gate_ = gate[1];
    }
    // Covers a test that leaves early through a failed ASSERT: a child still running or still held
    // at the gate is killed and reaped, so neither a process nor a zombie outlives the object.
    ~Batch() {
        if (gate_ >= 0) ::close(gate_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Already valid before go(), and still the program's id afterwards, since execve keeps the
    // process id.
    pid_t pid() const { return pid_; }
    void go() {
        if (::write(gate_, "x", 1) != 1) ADD_FAILURE() << "the batch did not start";
        ::close(gate_);
        // Tells wait() that the child is already released, and keeps the destructor from closing
        // the same descriptor a second time.
        gate_ = -1;
    }
    // Releases the child if the test has not done so, then blocks until it ends; there is no time
    // limit here.
    Outcome wait() {
        if (gate_ >= 0) go();
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        // Once reaped, the process id may be given to another process, so the destructor must no
        // longer signal it.
        waited_ = true;
        Outcome r;
        // An exit with 2 gives 2, and an end by SIGTERM, signal 15, gives -15; -1000 stands for
        // neither and matches no expected status.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -1000;
        r.out = QString::fromUtf8(read("out"));
        r.err = QString::fromUtf8(read("err"));
        return r;
    }

private:
    // A log that cannot be opened reads as empty.
    QByteArray read(const char* name) const {
        QFile f(logs_.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A folder apart from the outputs, so that the logs never show up when a test lists its
    // destination folder.
    QTemporaryDir logs_;
    QByteArrayList argv_, envp_;
    pid_t pid_ = -1;
    int gate_ = -1;
    bool waited_ = false;
};

// The temporary Batch lives until the end of the full expression, so wait() has returned its
// Outcome before the destructor runs.
Outcome runBatch(const QStringList& args, mode_t umask = 022) {
    return Batch(args, umask).wait();
}

using testsupport::contents;
using testsupport::entries;
using testsupport::modeOf;
using testsupport::put;

// What a failed run must say and must not say: the destination and the system's reason, never a staging name,
// an unknown error or the xlsx library's own lines.
void expectFailureNaming(const Outcome& r, const QString& destination, const QString& reason,
                         const std::string& what) {
    EXPECT_EQ(r.status, 1) << what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot write %1: %2").arg(destination, reason)))
        << what << ": " << r.err.toStdString();
    for (const char* never : {".part", "Unknown error", "[ERROR]"})
        EXPECT_FALSE(r.err.contains(QString::fromLatin1(never))) << what << ": " << r.err.toStdString();
    // A failed run must not claim on standard output that a file was written.
    EXPECT_FALSE(r.out.contains(QStringLiteral("written"))) << what << ": " << r.out.toStdString();
}

// outputs x free space left on a real small filesystem
TEST(BatchOutputs, AFullDiskFailsEveryOutputWithTheDestinationAndTheReasonAndLeavesNothing) {
    const QString db = testsupport::demoDatabase();
    QTemporaryDir whole;
    QStringList args{"--db", db};
    for (const char* ext : kOutputs)
        args << "--out" << whole.filePath(QStringLiteral("f.%1").arg(ext));
    // A first run with ample space gives the real size of each output; the free space offered
    // below is derived from it.
    const Outcome sized = runBatch(args);
    ASSERT_EQ(sized.status, 0) << sized.err.toStdString();

    for (const char* ext : kOutputs) {
        const QString name = QStringLiteral("f.%1").arg(ext);
        const qint64 size = QFileInfo(whole.filePath(name)).size();
        for (const qint64 free : SmallFilesystem::freeBelow(size)) {
            // A fresh filesystem for each amount of free space, so nothing left by one run can
            // affect the next. Its second argument is the output's size in whole pages plus two.
            SmallFilesystem fs(free, size / SmallFilesystem::kPage + 2);
            if (!fs.mounted()) {
                GTEST_SKIP() << fs.why().toStdString();
            }
            const std::string what = name.toStdString() + " (" + std::to_string(size) + " bytes) with " +
                                     std::to_string(free) + " bytes free";
            // One output per run, so the error can concern only this destination.
            const Outcome r = runBatch({"--db", db, "--out", fs.file(name)});
            expectFailureNaming(r, fs.file(name), QStringLiteral("No space left on device"), what);
            // Neither a truncated destination nor a staged file may remain.
            EXPECT_EQ(entries(fs.folder()), QStringList()) << what;
        }
    }
}

// A set where the last destination cannot take its file: the others keep what they held.
TEST(BatchOutputs, ASetOfOutputsIsAllOrNothing) {
    const QString db = testsupport::demoDatabase();
    // The first fault can be seen by looking at the destination beforehand; the second shows only
    // when the finished file is renamed into place, at a point where other outputs may already
    // have been moved.
    enum class Fault { DirectoryInTheWay, RenameRefused };
    for (const Fault fault : {Fault::DirectoryInTheWay, Fault::RenameRefused}) {
        QTemporaryDir dir, other;
        const QString csv = dir.filePath(QStringLiteral("first.csv")),
                      html = dir.filePath(QStringLiteral("first.html")),
                      last = dir.filePath(QStringLiteral("last.csv")),
                      pdf = dir.filePath(QStringLiteral("new.pdf"));
        put(csv, "old");
        put(html, "old");
        QString reason;
        if (fault == Fault::DirectoryInTheWay) {
            // A directory under the destination's own name cannot be replaced by a file, hence the
            // reason expected on the next line.
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("last.csv")));
            reason = QStringLiteral("Is a directory");
        } else {
            // A file mounted over the destination passes every check; the kernel refuses the rename itself.
            put(last, "old");
            put(other.filePath(QStringLiteral("source")), "old");
            if (::mount(QFile::encodeName(other.filePath(QStringLiteral("source"))).constData(),
                        QFile::encodeName(last).constData(), nullptr, MS_BIND, nullptr) != 0) {
                // The skip ends the whole test, but the directory case comes first in the loop and
                // has been checked by then.
                GTEST_SKIP() << "cannot bind-mount a file here: this fault needs root, as in CI";
            }
            reason = QStringLiteral("Device or resource busy");
        }
        // The faulty destination is named last, after two that replace old files and one that is
        // new.
        const Outcome r = runBatch({"--db", db, "--out", csv, "--out", html, "--out", pdf, "--out", last});
        // The mount has to go before the folder is listed and before the temporary folder is
        // deleted, as a mount point cannot be removed. MNT_DETACH takes it out of the tree even if
        // it is still in use.
        if (fault == Fault::RenameRefused) ::umount2(QFile::encodeName(last).constData(), MNT_DETACH);
        const std::string what =
            fault == Fault::DirectoryInTheWay ? "directory in the way" : "rename refused";
        expectFailureNaming(r, last, reason, what);
        EXPECT_EQ(contents(csv), QByteArray("old")) << what;
        EXPECT_EQ(contents(html), QByteArray("old")) << what;
        // new.pdf is absent because it had no earlier file to return to. last.csv is there in both
        // cases, as the directory or as the old file.
        EXPECT_EQ(entries(dir.path()), QStringList({"first.csv", "first.html", "last.csv"})) << what;
    }
}

// Another user of a shared folder plants links where the run would stage its files: nothing is written
// through them, and the run's files are its own.
TEST(BatchOutputs, LinksPlantedWhereTheRunStagesAreNeverFollowed) {
    const QString db = testsupport::demoDatabase();
    QTemporaryDir shared, victim;
    const QStringList names{"f.csv", "f.pdf", "f.xlsx", "f.html"};
    QStringList args{"--db", db};
    for (const QString& n : names)
        args << "--out" << shared.filePath(n);
    // Created but held at the gate, so its process id is known while the folder can still be
    // prepared; batch.wait() below releases it.
    Batch batch(args);
    QStringList planted;
    // The names a run of this process id would have staged under, each a link into the victim's folder.
    for (int i = 0; i < names.size(); ++i)
        for (int n = 0; n < 4; ++n) {
            // With process id 4321, the second name (i = 1) and n = 2 give .f.4321-3.part.pdf. The
            // four values of n cover a counter that does not start at zero.
            const QFileInfo out(names[i]);
            const QString link = shared.filePath(QStringLiteral(".%1.%2-%3.part.%4")
                                                     .arg(out.completeBaseName())
                                                     .arg(batch.pid())
                                                     .arg(i + n)
                                                     .arg(out.suffix()));
            if (QFile::exists(link)) continue;
            // Each link dangles: its target does not exist yet. Opening the link to create a file
            // would make that target appear in the victim's folder, which is why an empty folder
            // afterwards is the proof.
            ASSERT_TRUE(QFile::link(victim.filePath(QStringLiteral("owned-%1-%2").arg(i).arg(n)), link));
            planted << link;
        }
    const Outcome r = batch.wait();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(victim.path()), QStringList()) << "the run wrote through a planted link";
    for (const QString& n : names) {
        // The destinations must be regular files, not planted links renamed into place.
        EXPECT_FALSE(QFileInfo(shared.filePath(n)).isSymLink()) << n.toStdString();
        EXPECT_TRUE(QFileInfo(shared.filePath(n)).isFile()) << n.toStdString();
    }
    // The run must leave links it did not create where they are.
    for (const QString& link : planted)
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
}

// What a scheduler sends: the run ends as the signal ends it, and its staged files go with it.
TEST(BatchOutputs, SigtermAndSigintMidRunRemoveTheStagedFiles) {
    const QString db = testsupport::demoDatabase();
    for (const int sig : {SIGTERM, SIGINT}) {
        QTemporaryDir dir;
        // The watch is set before the run is released, so the first file created in the folder
        // cannot be missed.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE), 0);
        // The analytic listing: a PDF of many pages still to write once the CSV stands staged.
        Batch batch({"--db", db, "--set", "rdgOpcoesAnaliticoSintetico=1", "--out", dir.filePath("a.csv"),
                     "--out", dir.filePath("a.pdf"), "--out", dir.filePath("a.xlsx"), "--out",
                     dir.filePath("a.html")});
        batch.go();
        // Mid-run is when the first staged file has a name in the folder.
        bool staged = false;
        char events[4096];
        while (!staged) {
            // Waits up to two minutes for each batch of events. On a timeout the ASSERT leaves the
            // test, and the destructor of batch kills the run.
            pollfd p{watch, POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 120000), 1) << "no staged file appeared";
            const ssize_t n = ::read(watch, events, sizeof events);
            // One read may return several events of different lengths: each is a fixed header
            // followed by len bytes of name, so the next one starts at the sum of both.
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                // Staged files are recognised by their leading dot; len is 0 when an event carries
                // no name.
                if (e->len > 0 && e->name[0] == '.') staged = true;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        ::kill(batch.pid(), sig);
        const Outcome r = batch.wait();
        ::close(watch);
        // The process must be ended by the signal itself, -15 for SIGTERM and -2 for SIGINT;
        // catching it and exiting with a code of its own, such as 143, would fail here.
        EXPECT_EQ(r.status, -sig) << "the run was not ended by signal " << sig << ": " << r.err.toStdString();
        EXPECT_EQ(entries(dir.path()), QStringList()) << "signal " << sig;
    }
}

// New files should get 0666 less the umask, so 077 gives 0600. For replaced files the umask 022 is
// chosen because it would give a new file 0644, which cannot be mistaken for the 0640 to be kept.
TEST(BatchOutputs, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode) {
    const QString db = testsupport::demoDatabase();
    const struct {
        const char* name;
        mode_t umask;
        int existing; // the older files' mode, -1 for none
        mode_t wanted;
    } cases[] = {{"umask 077, new files", 077, -1, 0600},
                 {"umask 022, replacing 0640 files", 022, 0640, 0640}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        QStringList args{"--db", db};
        for (const char* ext : kOutputs) {
            const QString file = dir.filePath(QStringLiteral("m.%1").arg(ext));
            if (c.existing >= 0) {
                put(file, "old");
                // chmod sets the mode exactly, whatever umask the test process itself runs with.
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.existing)), 0);
            }
            args << "--out" << file;
        }
        const Outcome r = runBatch(args, c.umask);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        for (const char* ext : kOutputs) {
            const QString file = dir.filePath(QStringLiteral("m.%1").arg(ext));
            EXPECT_EQ(modeOf(file), c.wanted)
                << c.name << ": " << ext << " has mode " << std::oct << modeOf(file);
            // Shows that the file really was replaced; an untouched file would keep its mode too.
            EXPECT_NE(contents(file), QByteArray("old")) << c.name << ": " << ext;
        }
    }
}

TEST(BatchOutputs, AnOutputThatIsTheDatabaseOrNamedTwiceIsRefused) {
    QTemporaryDir dir;
    // The copy is called plant.csv so that the database's own path ends like an ordinary output.
    const QString db = dir.filePath(QStringLiteral("plant.csv"));
    ASSERT_TRUE(QFile::copy(testsupport::demoDatabase(), db));
    ASSERT_TRUE(QFile::link(db, dir.filePath(QStringLiteral("link.pdf"))));
    // A hard link has a path of its own and is no symbolic link, so resolving paths does not
    // reveal it; only the file's identity, its device and inode, does.
    ASSERT_EQ(
        ::link(QFile::encodeName(db).constData(), QFile::encodeName(dir.filePath("hard.xlsx")).constData()),
        0);
    const QByteArray before = contents(db);
    const struct {
        const char* name;
        QStringList outputs;
        const char* says;
    } cases[] = {
        {"the database itself", {db}, "is the database"},
        {"a link to it", {dir.filePath(QStringLiteral("link.pdf"))}, "is the database"},
        {"a hard link to it", {dir.filePath(QStringLiteral("hard.xlsx"))}, "is the database"},
        {"its journal", {db + QStringLiteral("-journal.csv")}, nullptr},
        {"one file twice",
         {dir.filePath(QStringLiteral("a.csv")), dir.path() + QStringLiteral("/./a.csv")},
         "name the same file"},
    };
    for (const auto& c : cases) {
        QStringList args{"--db", db};
        for (const QString& o : c.outputs)
            args << "--out" << o;
        const Outcome r = runBatch(args);
        if (!c.says) { // a name that only starts like the database's is an ordinary output
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
            // Removed so that the following case starts from the same folder.
            QFile::remove(c.outputs[0]);
            continue;
        }
        // 2 marks a command line that is refused, as opposed to 1 for a run that fails while
        // writing.
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(contents(db), before) << c.name;
        // a.csv is an output of the last case only; naming it twice, once through /./, must not
        // create it even once.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.csv")))) << c.name;
    }
}

// Product texts as a plant's users type them, in each output.
TEST(BatchOutputs, TextsASpreadsheetWouldRunAreNeutralisedAndControlCharactersReplaced) {
    const QString db = testsupport::demoDatabase();
    // Longer than the 32767 characters a spreadsheet cell can hold.
    const QString longText(40000, u'L');
    // Formula-like texts, including those behind a tab or carriage return, gain a leading
    // apostrophe in the CSV, while a plain number such as -12.5 stays as it is. The control
    // characters \a and \x1b each become U+FFFD. That literal is split before FIM because F is a
    // hex digit and would otherwise be read as part of the \x1b escape.
    const struct {
        QString stored;
        QString csv; // the CSV cell once unquoted
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x.invalid\",\"abrir\")"),
         QStringLiteral("'=HYPERLINK(\"http://x.invalid\",\"abrir\")")},
        {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("'+cmd|' /C calc'!A0")},
        {QStringLiteral("-2+3+cmd|' /C calc'!A0"), QStringLiteral("'-2+3+cmd|' /C calc'!A0")},
        {QStringLiteral("@SUM(1+1)*cmd|' /C calc'!A0"), QStringLiteral("'@SUM(1+1)*cmd|' /C calc'!A0")},
        {QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
        {QStringLiteral("\r=1+1"), QStringLiteral("'\r=1+1")},
        {QStringLiteral("-12.5"), QStringLiteral("-12.5")},
        {QStringLiteral("SINO\aE\x1b"
                        "FIM"),
         QStringLiteral("SINO\uFFFDE\uFFFDFIM")},
        {longText, longText},
    };
    QTemporaryDir dir;
    // The products the default run lists, from its own CSV.
    const Outcome base = runBatch({"--db", db, "--out", dir.filePath("base.csv")});
    ASSERT_EQ(base.status, 0) << base.err.toStdString();
    // Splitting at line feeds alone is enough: the texts stored below include a tab and a carriage
    // return but no line feed, so each record stays on one line.
    const QStringList lines =
        QString::fromUtf8(contents(dir.filePath("base.csv"))).split(u'\n', Qt::SkipEmptyParts);
    const QStringList header = batchtest::csvRecord(lines.value(0));
    // Columns are found by their header name, so their order in the CSV does not matter.
    const qsizetype product = header.indexOf(QStringLiteral("SEQUENCIAL_PRODUTO"));
    const qsizetype description = header.indexOf(QStringLiteral("DESCRICAO_PRODUTO"));
    ASSERT_GE(product, 0);
    ASSERT_GE(description, 0);
    // One line is the header and each case needs a product of its own, so nine cases take at least
    // ten lines.
    ASSERT_GT(lines.size(), qsizetype(std::size(cases)));
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
    QStringList products;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i is stored in the product on line i + 1, just past the header; products keeps the
        // ids in the order of the cases for the comparison later.
        products << batchtest::csvRecord(lines[qsizetype(i) + 1]).value(product);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "update zepra_ven__produto set descricao = ?1 where sequencial_produto = ?2",
                           -1, &st, nullptr);
        const QByteArray text = cases[i].stored.toUtf8();
        // The length is given in bytes, not characters, and SQLITE_TRANSIENT makes SQLite take its
        // own copy of the text.
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, products.last().toLongLong());
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    // Closed before the next run, so the test holds no connection to the database while the batch
    // reads it.
    sqlite3_close(h);

    const Outcome r = runBatch({"--db", db, "--out", dir.filePath("t.csv"), "--out", dir.filePath("t.html"),
                                "--out", dir.filePath("t.xlsx")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QMap<QString, QString> cells; // product -> description cell
    for (const QString& line :
         QString::fromUtf8(contents(dir.filePath("t.csv"))).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList record = batchtest::csvRecord(line);
        // A product listed on several lines keeps the description of the last one.
        cells[record.value(product)] = record.value(description);
    }
    const QString html = QString::fromUtf8(contents(dir.filePath("t.html")));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cells.value(products[qsizetype(i)]), cases[i].csv) << "case " << i;
    // Tab, line feed and carriage return are allowed in the page; the other 29 control characters
    // below 0x20 must not occur.
    for (int c = 0; c < 0x20; ++c) {
        if (c != 0x09 && c != 0x0a && c != 0x0d) {
            EXPECT_FALSE(html.contains(QChar(c))) << "control " << c;
        }
    }
    EXPECT_TRUE(html.contains(QStringLiteral("SINO\uFFFDE\uFFFDFIM")));

    // The spreadsheet cuts what a cell cannot hold, with a mark, rather than failing the run.
    const QStringList strings = xlsxtest::sharedStrings(dir.filePath("t.xlsx"));
    // 32766 letters and the ellipsis make exactly 32767 characters, the most a cell can hold.
    EXPECT_TRUE(strings.contains(QString(32766, u'L') + QChar(0x2026)));
    // Unlike the CSV, the spreadsheet keeps the text without an added apostrophe, because it is
    // stored as a shared string and not as a formula.
    EXPECT_TRUE(strings.contains(cases[0].stored)) << "a text cell of the spreadsheet is never evaluated";

    // The page: its charts carry their own titles, and it forbids forms and a base address.
    EXPECT_FALSE(html.contains(QStringLiteral("Qt SVG Document")));
    // This and the title checked above are the defaults Qt writes into an SVG when none is set.
    EXPECT_FALSE(html.contains(QStringLiteral("Generated with Qt")));
    EXPECT_TRUE(html.contains(QStringLiteral("form-action 'none'")));
    EXPECT_TRUE(html.contains(QStringLiteral("base-uri 'none'")));
}

// The value is made of digits only, so it is its length, 100000 against a limit of 4000, that has
// to get it refused.
TEST(BatchOutputs, AnOverlongSettingIsRefusedAtOnceAndNotEchoedWhole) {
    const QString digits(100000, u'1');
    QTemporaryDir dir;
    const Outcome r = runBatch({"--db", testsupport::demoDatabase(), "--set", "EdtDiasEstoqueIni=" + digits,
                                "--out", dir.filePath("s.csv")});
    // Only the first 400 characters of the error are printed, so that a failure does not flood the
    // test log with the value.
    EXPECT_EQ(r.status, 2) << r.err.left(400).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("at most 4000 characters"))) << r.err.left(400).toStdString();
    // The bound lies below the 4000 characters allowed, so a message that repeated even that much
    // of the value would fail.
    EXPECT_LT(r.err.size(), 2000) << "the value was echoed";
    EXPECT_EQ(entries(dir.path()), QStringList());
}

} // namespace
