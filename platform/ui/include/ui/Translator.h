#pragma once
// A form's translator: a table of texts per component name, property and
// language, plus the message-box words per language. Bound to a dispatcher,
// it follows the dispatcher's active language.
//
// Component names are object names within the form; the form itself is named
// by its object name or by the name of its own class (a base class's entry
// leaves a descendant's caption alone; its components still translate). Properties:
//   "Caption": a button's or label's text, a group box's title, an action's
//              text, a top-level window's title;
//   "Hint":    the tool tip;
//   any other: the Qt property of that name, when the object has one.

#include <array>
#include <map>
#include <utility>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "ui/MessageWords.h"

namespace ui {

class LanguageDispatcher;

class Translator : public QObject {
    Q_OBJECT

public:
    // Translates `form` and the components inside it; the translator is a child of the form.
    explicit Translator(QObject* form, LanguageDispatcher* dispatcher = nullptr);
    ~Translator() override;

    // Binds to `dispatcher` (nullptr unbinds) and applies its active language.
    void setDispatcher(LanguageDispatcher* dispatcher);
    LanguageDispatcher* dispatcher() const { return dispatcher_; }

    // Sets the text of (component, property) in `language` (1-based).
    void setText(const QString& component, const QString& property, int language, const QString& text);
    // Same for every language at once, in language order.
    void setTexts(const QString& component, const QString& property, const QStringList& perLanguage);
    // The text of the table, or a null string when it has none.
    QString text(const QString& component, const QString& property, int language) const;

    void setMessageWord(MessageWord word, int language, const QString& text);
    void setMessageWords(MessageWord word, const QStringList& perLanguage);
    QString messageWordText(MessageWord word, int language) const;

    // Properties this translator never changes, whatever its table holds.
    void setUntranslatedProperties(const QStringList& properties);
    QStringList untranslatedProperties() const { return untranslated_; }

    // The language last applied (1 until one is applied).
    int language() const { return language_; }

    // Writes the texts of `language` into the form's components and makes the
    // table's message words of that language the active ones. Entries whose
    // component is missing are skipped.
    void applyLanguage(int language);

private:
    using Key = std::pair<QString, QString>; // component, property
    void applyOne(QObject* target, const QString& property, const QString& value) const;
    QList<QObject*> targetsFor(const QString& component) const;

    QPointer<QObject> form_;
    QPointer<LanguageDispatcher> dispatcher_;
    std::map<Key, QHash<int, QString>> table_;
    std::array<QHash<int, QString>, kMessageWordCount> words_;
    QStringList untranslated_;
    int language_ = 1;
};

} // namespace ui
