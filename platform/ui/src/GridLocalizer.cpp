/*
 * Supplies the texts of grid, date edit and navigator controls by id, either from a translation
 * file or from built-in English texts run through the Qt translators. load parses an ini-like
 * UTF-8 file with one section per language and keeps only the texts of the second section. While a
 * file is active its texts come first, and ids it lacks fall back on the built-in ones.
 * loadOptional wraps load for callers that must not see an exception. gridText reads from one
 * shared localizer, so loading a file there changes the texts for its later callers.
 */
#include "ui/GridLocalizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "ui/Errors.h"
#include "ui/Guard.h"

namespace ui {
namespace {

// The texts double as translation sources: QT_TRANSLATE_NOOP marks them for extraction, and text()
// looks them up under the same context, so the two context names must stay equal.
const QHash<QString, QString>& builtIns() {
    static const QHash<QString, QString> texts{
        {QStringLiteral("DateEdit.Today"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Today"))},
        {QStringLiteral("DateEdit.Clear"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Clear"))},
        {QStringLiteral("DateEdit.Calendar"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Calendar"))},
        {QStringLiteral("Grid.NoData"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "<No data to display>"))},
        {QStringLiteral("Grid.RecordCount"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Records: %1"))},
        {QStringLiteral("Grid.Loading"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Loading..."))},
        {QStringLiteral("Lookup.Search"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Search"))},
        {QStringLiteral("Navigator.First"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "First"))},
        {QStringLiteral("Navigator.Prior"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Prior"))},
        {QStringLiteral("Navigator.Next"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Next"))},
        {QStringLiteral("Navigator.Last"), QStringLiteral(QT_TRANSLATE_NOOP("ui::GridLocalizer", "Last"))},
    };
    return texts;
}

[[noreturn]] void broken(const QString& path, int line, const QString& why) {
    throw LocalizerError(QStringLiteral("Translation file '%1', line %2: %3").arg(path).arg(line).arg(why));
}

// Strips one pair of enclosing quotes, which lets a text keep leading or trailing blanks, then
// turns each backslash followed by n into a line break. The size check keeps a lone quote from
// counting as both ends of a pair.
QString unquote(QString value) {
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    value.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return value;
}

} // namespace

const QString GridLocalizer::kFileName = QStringLiteral("traducaodevexpress.ini");

QString GridLocalizer::defaultFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
}

// Drops the old texts first and sets the members only after the whole file has parsed, so a throw
// on the way leaves the localizer inactive with the built-in texts in use.
void GridLocalizer::load(const QString& path) {
    deactivate();
    QFile file(path);
    // Read-only and shared: another program may hold the file open.
    if (!file.open(QIODevice::ReadOnly))
        throw LocalizerError(
            QStringLiteral("Translation file '%1' cannot be read: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(); without this check a partly read file would
    // be parsed as if complete.
    if (file.error() != QFileDevice::NoError)
        throw LocalizerError(
            QStringLiteral("Translation file '%1' cannot be read: %2").arg(path, file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder(bytes);
    if (decoder.hasError())
        throw LocalizerError(QStringLiteral("Translation file '%1' is not UTF-8 text").arg(path));

    QStringList languages;
    // Runs parallel to languages: sections[i] holds the texts of languages[i].
    QList<QHash<QString, QString>> sections;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // A byte order mark still in front would hide the bracket or comment sign of the first
        // line.
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
        if (t.startsWith(QLatin1Char('['))) {
            // The size check rejects "[]"; "[ ]" passes it and is caught below, once the name is
            // trimmed.
            if (!t.endsWith(QLatin1Char(']')) || t.size() < 3)
                broken(path, i + 1, QStringLiteral("malformed section header"));
            const QString name = t.mid(1, t.size() - 2).trimmed();
            if (name.isEmpty()) broken(path, i + 1, QStringLiteral("empty language name"));
            if (languages.contains(name, Qt::CaseInsensitive))
                broken(path, i + 1, QStringLiteral("language '%1' defined twice").arg(name));
            languages.append(name);
            sections.append(QHash<QString, QString>());
            continue;
        }
        const int eq = int(t.indexOf(QLatin1Char('=')));
        // Covers both a line without an equals sign (-1) and one with nothing before it (0).
        if (eq <= 0) broken(path, i + 1, QStringLiteral("expected id=text"));
        if (sections.isEmpty()) broken(path, i + 1, QStringLiteral("text outside a language section"));
        // Only the first equals sign separates, so "a=b=c" gives id "a" and text "b=c". A repeated
        // id in a section keeps the last text.
        sections.last().insert(t.left(eq).trimmed(), unquote(t.mid(eq + 1).trimmed()));
    }
    // Also guarantees that sections[1] exists below.
    if (languages.size() < 2)
        throw LocalizerError(
            QStringLiteral("Translation file '%1' defines %2 language(s); the second one is used")
                .arg(path)
                .arg(languages.size()));
    languages_ = languages;
    texts_ = sections[1];
    active_ = true;
}

// A missing file is a silent false. A file that fails to load is reported through guard and also
// gives false, with the built-in texts left in use.
bool GridLocalizer::loadOptional(const QString& path) noexcept {
    if (!QFileInfo::exists(path)) return false;
    return guard([&] { load(path); }) && active_;
}

void GridLocalizer::deactivate() {
    active_ = false;
    languages_.clear();
    texts_.clear();
}

// Index 1 is the second language, the one whose texts load keeps.
QString GridLocalizer::activeLanguage() const {
    return active_ ? languages_.value(1) : QString();
}

QString GridLocalizer::text(const QString& id) const {
    if (active_) {
        const auto it = texts_.constFind(id);
        if (it != texts_.constEnd()) return *it;
    }
    // Without a file the built-in texts speak the session's language (the file, when there is one, decides).
    return QCoreApplication::translate("ui::GridLocalizer", builtInText(id).toUtf8().constData());
}

// An unknown id comes back as itself, so a control shows the id rather than nothing.
QString GridLocalizer::builtInText(const QString& id) {
    return builtIns().value(id, id);
}

GridLocalizer& gridLocalizer() {
    static GridLocalizer localizer;
    return localizer;
}

QString gridText(const QString& id) {
    return gridLocalizer().text(id);
}

} // namespace ui
