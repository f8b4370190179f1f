// The translation file of grid and editor texts.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui/DateEdit.h"
#include "ui/Errors.h"
#include "ui/GridLocalizer.h"
#include "ui/LibraryApplication.h"
#include "ui/testing/RecordingDialogService.h"

namespace {

// Mixes what the loader has to accept: a comment line, a blank line, both kinds of line ending,
// spaces around the equals sign, quotes that protect outer spaces, and an id that the program does
// not know. Loading it must succeed, since the broken-file test starts from this state.
const QByteArray kGoodFile = "; grid and editor texts\n"
                             "[English]\n"
                             "DateEdit.Today=Today\n"
                             "DateEdit.Clear=Clear\n"
                             "\n"
                             "[Português (Brasil)]\r\n"
                             "DateEdit.Today=Hoje\r\n"
                             "DateEdit.Clear = Limpar\r\n"
                             "Grid.NoData=\"  <Nenhum registro>  \"\r\n"
                             "Unknown.Id=ignorado\r\n"
                             "[Español]\n"
                             "DateEdit.Today=Hoy\n";

// A failed assertion returns from this helper alone, and the caller carries on; gtest's fatal
// assertions also require the void return type. Truncating lets one path be written again for each
// case. The file is flushed and closed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives each test its own temporary directory, a handler that collects reported errors and a
// recorder in place of real message boxes, so a test can tell the two ways of reporting apart.
class GridLocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = &ui::LibraryApplication::startUp();
        app->setExceptionHandler([this](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    }
    // The shared localizer outlives the test, so it is switched back to the built-in texts here.
    void TearDown() override {
        ui::gridLocalizer().deactivate();
        ui::LibraryApplication::shutDown();
    }

    QTemporaryDir dir;
    ui::LibraryApplication* app = nullptr;
    QStringList handled;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs =
        std::make_shared<ui::testing::RecordingDialogService>();
    // Has to be declared after dialogs: members are initialised in declaration order, and this one
    // is built from that pointer.
    ui::ScopedDialogService scoped{dialogs};
};

// A missing file is a normal case: loadOptional() returns false without telling anyone. Built-in
// texts stay in use, and an id without any text comes back as itself.
TEST_F(GridLocalizerTest, MissingFileIsSilentAndKeepsBuiltInTexts) {
    ui::GridLocalizer loc;
    EXPECT_FALSE(loc.loadOptional(dir.filePath("traducaodevexpress.ini")));
    EXPECT_FALSE(loc.isActive());
    EXPECT_EQ(loc.text("DateEdit.Today"), "Today");
    EXPECT_EQ(loc.text("Grid.NoData"), "<No data to display>");
    EXPECT_EQ(loc.text("No.Such.Id"), "No.Such.Id");
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(dialogs->messages.empty());
}

struct BrokenCase {
    const char* name;
    QByteArray content;
    const char* error; // expected part of the message
};

// Each case first loads a good file, so that the failure has to undo an active translation and not
// merely leave an inactive one alone.
TEST_F(GridLocalizerTest, BrokenFilesGoToTheExceptionHandlerAndLeaveTheLocalizerInactive) {
    // Lines are counted from 1, and language names are compared without regard to case, so [a]
    // repeats [A]. A file with fewer than two languages is refused as well, with the number found
    // in the message. The bytes FF and FE do not occur in UTF-8 text.
    const BrokenCase cases[] = {
        {"text before any language", "DateEdit.Today=Hoje\n[A]\n[B]\n",
         "line 1: text outside a language section"},
        {"line without equals sign", "[A]\n[B]\nHoje\n", "line 3: expected id=text"},
        {"unclosed section", "[A]\n[B\n", "line 2: malformed section header"},
        {"repeated language", "[A]\n[B]\n[a]\n", "line 3: language 'a' defined twice"},
        {"only one language", "[A]\nDateEdit.Today=Hoje\n", "defines 1 language(s)"},
        {"empty file", "", "defines 0 language(s)"},
        {"not UTF-8", "[A]\n[B]\nDateEdit.Today=\xff\xfe\n", "is not UTF-8 text"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        const QString path = dir.filePath("traducaodevexpress.ini");
        writeFile(path, c.content);
        ui::GridLocalizer loc;
        const QString good = dir.filePath("good.ini");
        writeFile(good, kGoodFile);
        loc.load(good);
        ASSERT_TRUE(loc.isActive());

        // The optional load reports to the handler and returns false.
        EXPECT_FALSE(loc.loadOptional(path));
        ASSERT_EQ(handled.size(), 1);
        EXPECT_TRUE(handled[0].contains(QString::fromUtf8(c.error))) << handled[0].toStdString();
        EXPECT_FALSE(loc.isActive());
        // The translation loaded a moment ago is gone; the built-in text is back.
        EXPECT_EQ(loc.text("DateEdit.Today"), "Today");
        // The plain load throws the same kind of failure to its caller instead of reporting it.
        EXPECT_THROW(loc.load(path), ui::LocalizerError);
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(GridLocalizerTest, UnreadableFileIsAFailureNotASilentSkip) {
    // A directory of that name exists but cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("traducaodevexpress.ini"));
    ui::GridLocalizer loc;
    // Returns false as for a missing file, but this time with one report: the path exists, so
    // skipping it silently would hide a problem.
    EXPECT_FALSE(loc.loadOptional(dir.filePath("traducaodevexpress.ini")));
    ASSERT_EQ(handled.size(), 1);
    EXPECT_TRUE(handled[0].contains("cannot be read")) << handled[0].toStdString();
}

TEST_F(GridLocalizerTest, BeforeAnyHandlerTheFailureIsAPlainMessage) {
    // An empty function removes the handler that SetUp installed, which leaves the message box as
    // the way to report.
    app->setExceptionHandler({});
    const QString path = dir.filePath("traducaodevexpress.ini");
    writeFile(path, "[only one]\n");
    ui::GridLocalizer loc;
    EXPECT_FALSE(loc.loadOptional(path));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, ui::MessageIcon::Error);
    EXPECT_TRUE(dialogs->messages[0].text.contains("defines 1 language(s)"));
}

} // namespace
