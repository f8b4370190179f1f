// The translation file beside the running executable. This program lives in a
// folder of its own, so the file it writes there is seen by no other test.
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

// The sections mix LF and CRLF line ends, blanks around the equals sign, a quoted value with outer
// blanks and an id the test never asks for. A load must cope with all of these without anything
// reaching the exception handler. The section order also matters, because the test expects the
// second section to become the active language.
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

// A failed ASSERT_TRUE leaves only this helper, so the calling test would run on without the file.
// The QFile closes as it goes out of scope, which puts the bytes on disk before the caller loads
// them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class GridLocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = &ui::LibraryApplication::startUp();
        // The handler captures the fixture, so TearDown shuts the application down while the
        // string list is still alive.
        app->setExceptionHandler([this](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    }
    void TearDown() override {
        // The localizer is reached through a free function and outlives the fixture, so loaded
        // texts would otherwise stay active for the next test.
        ui::gridLocalizer().deactivate();
        ui::LibraryApplication::shutDown();
    }

    QTemporaryDir dir;
    ui::LibraryApplication* app = nullptr;
    QStringList handled;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs =
        std::make_shared<ui::testing::RecordingDialogService>();
    // Declared after the recorder it is built from. Members are destroyed in reverse order, so
    // this scope ends before the fixture drops its own pointer to the recorder.
    ui::ScopedDialogService scoped{dialogs};
};

TEST_F(GridLocalizerTest, FileBesideTheExecutableGivesItsSecondLanguage) {
    const QString path = ui::GridLocalizer::defaultFilePath();
    EXPECT_EQ(path, QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini"));
    writeFile(path, kGoodFile);
    ui::GridLocalizer& loc = ui::gridLocalizer();
    const bool loaded = loc.loadOptional();
    // Removed before the first assertion that can end the test, so a failed load leaves no file
    // beside the executable for a later run.
    QFile::remove(path);

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loc.isActive());
    EXPECT_EQ(loc.languages(), QStringList({"English", "Português (Brasil)", "Español"}));
    EXPECT_EQ(loc.activeLanguage(), "Português (Brasil)");
    EXPECT_EQ(ui::gridText("DateEdit.Today"), "Hoje");
    EXPECT_EQ(ui::gridText("DateEdit.Clear"), "Limpar");
    // The quotes are stripped but the two blanks inside them on either side stay, whereas the
    // blanks around the equals sign of DateEdit.Clear are dropped.
    EXPECT_EQ(ui::gridText("Grid.NoData"), "  <Nenhum registro>  ");
    EXPECT_EQ(ui::gridText("Navigator.Next"), "Next"); // not in the file: built-in
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(dialogs->messages.empty());

    // The date edit's calendar buttons read their words through the localizer.
    ui::DateEdit edit;
    edit.show();
    edit.showCalendar();
    // Asked for only once the calendar has been shown; the assertion stops the test before a null
    // button is dereferenced.
    ASSERT_NE(edit.todayButton(), nullptr);
    EXPECT_EQ(edit.todayButton()->text(), "Hoje");
    EXPECT_EQ(edit.clearButton()->text(), "Limpar");
    edit.hideCalendar();
}

} // namespace
