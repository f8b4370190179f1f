#pragma once
// The grid localizer: built-in texts of the grid and editor widgets (the date
// edit's buttons, a grid's empty text, ...), replaceable from the optional
// translation file "traducaodevexpress.ini" beside the host's executable.
//
// File format (UTF-8, INI-like):
//   ; comment           (also lines starting with '#')
//   [Language name]     one section per language, in the order of the file
//   Text.Id=text        keys are the text ids below; a value may be written in
//                       double quotes to keep blanks at its ends; \n in a value
//                       is a line break
// Blank lines are ignored. A key outside any section, a line that is neither a
// section, a key=value pair, a comment nor blank, a repeated section, or a
// file with fewer than two languages is a broken file. Unknown ids are kept
// and ignored by the widgets. The localizer always uses the second language
// of the file; ids it lacks keep their built-in text.
//
// Text ids and built-in texts:
//   DateEdit.Today "Today"  DateEdit.Clear "Clear"  DateEdit.Calendar "Calendar"
//   Grid.NoData "<No data to display>"  Grid.RecordCount "Records: %1"
//   Grid.Loading "Loading..."  Lookup.Search "Search"  Navigator.First "First"
//   Navigator.Prior "Prior"  Navigator.Next "Next"  Navigator.Last "Last"

#include <QHash>
#include <QString>
#include <QStringList>

namespace ui {

class GridLocalizer {
public:
    static const QString kFileName; // "traducaodevexpress.ini"

    // The file name beside the running executable.
    static QString defaultFilePath();

    // Loads `path`, selects its second language and activates the localizer.
    // Throws LocalizerError when the file cannot be read or parsed; the
    // localizer is then inactive.
    void load(const QString& path);

    // Start-up loading: nothing when `path` does not exist (built-in texts);
    // a broken file goes to the application's exception handling and leaves
    // the localizer inactive. Returns true when the file was loaded.
    bool loadOptional(const QString& path = defaultFilePath()) noexcept;

    void deactivate();
    bool isActive() const { return active_; }

    // The languages of the loaded file, in file order.
    QStringList languages() const { return languages_; }
    // The name of the language in use (the file's second), empty when inactive.
    QString activeLanguage() const;

    // The text for `id`: the file's when active and present, else the built-in
    // one, else the id itself.
    QString text(const QString& id) const;
    static QString builtInText(const QString& id);

private:
    bool active_ = false;
    QStringList languages_;
    QHash<QString, QString> texts_; // of the selected language
};

// The localizer the widgets read.
GridLocalizer& gridLocalizer();
// Shorthand for gridLocalizer().text(id).
QString gridText(const QString& id);

} // namespace ui
