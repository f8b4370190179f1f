/*
 * Translates one form from a table keyed by component name, property and language number.
 * Attaching to a dispatcher applies its active language at once; later changes arrive through
 * applyLanguage, which finds the matching objects in the form and sets their texts. It also
 * replaces the message words, which are shared by the whole process, so the translator applied
 * last decides those.
 */
#include "ui/Translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "ui/LanguageDispatcher.h"

namespace ui {
namespace {

const QString kCaption = QStringLiteral("Caption");
const QString kHint = QStringLiteral("Hint");

} // namespace

// The form is also the parent, so the translator is deleted along with it.
Translator::Translator(QObject* form, LanguageDispatcher* dispatcher) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("siLang"));
    if (dispatcher) setDispatcher(dispatcher);
}

Translator::~Translator() {
    if (dispatcher_) dispatcher_->detach(this);
}

void Translator::setDispatcher(LanguageDispatcher* dispatcher) {
    if (dispatcher_ == dispatcher) return;
    if (dispatcher_) dispatcher_->detach(this);
    dispatcher_ = dispatcher;
    // A null dispatcher only detaches; the form keeps the texts applied last.
    if (dispatcher_) {
        dispatcher_->attach(this);
        applyLanguage(dispatcher_->activeLanguage());
    }
}

// Only fills the table; the form changes at the next applyLanguage, so texts are best set before
// the dispatcher.
void Translator::setText(const QString& component, const QString& property, int language,
                         const QString& text) {
    table_[{component, property}][language] = text;
}

void Translator::setTexts(const QString& component, const QString& property, const QStringList& perLanguage) {
    // Languages count from 1: the first entry of the list is language 1, the second language 2.
    for (int i = 0; i < perLanguage.size(); ++i)
        setText(component, property, i + 1, perLanguage[i]);
}

QString Translator::text(const QString& component, const QString& property, int language) const {
    const auto it = table_.find({component, property});
    if (it == table_.end()) return QString();
    return it->second.value(language);
}

void Translator::setMessageWord(MessageWord word, int language, const QString& text) {
    words_[int(word)][language] = text;
}

void Translator::setMessageWords(MessageWord word, const QStringList& perLanguage) {
    for (int i = 0; i < perLanguage.size(); ++i)
        setMessageWord(word, i + 1, perLanguage[i]);
}

QString Translator::messageWordText(MessageWord word, int language) const {
    return words_[int(word)].value(language);
}

// The names are compared without regard to case, and the list takes effect at the next
// applyLanguage; texts already set are not undone.
void Translator::setUntranslatedProperties(const QStringList& properties) {
    untranslated_ = properties;
}

QList<QObject*> Translator::targetsFor(const QString& component) const {
    QList<QObject*> targets;
    if (!form_) return targets;
    // Only the form's own class: a descendant sets its own caption after the
    // base's constructor, and the base's entry must not overwrite it.
    if (form_->objectName() == component || component == QLatin1String(form_->metaObject()->className()))
        targets.append(form_.data());
    // The search covers all levels below the form, and several objects sharing a name all get the
    // text.
    for (QObject* child : form_->findChildren<QObject*>(component))
        targets.append(child);
    return targets;
}

void Translator::applyOne(QObject* target, const QString& property, const QString& value) const {
    if (property == kCaption) {
        // Buttons, labels and group boxes are widgets too, so they must be tested before the
        // general QWidget case, which would set a window title instead.
        if (auto* b = qobject_cast<QAbstractButton*>(target))
            b->setText(value);
        else if (auto* l = qobject_cast<QLabel*>(target))
            l->setText(value);
        else if (auto* g = qobject_cast<QGroupBox*>(target))
            g->setTitle(value);
        else if (auto* a = qobject_cast<QAction*>(target))
            a->setText(value);
        else if (auto* w = qobject_cast<QWidget*>(target))
            w->setWindowTitle(value);
    } else if (property == kHint) {
        if (auto* w = qobject_cast<QWidget*>(target))
            w->setToolTip(value);
        else if (auto* a = qobject_cast<QAction*>(target))
            a->setToolTip(value);
    } else {
        const QByteArray name = property.toLatin1();
        // Calling setProperty with an undeclared name would quietly create a dynamic property, so
        // names the class does not declare are skipped.
        if (target->metaObject()->indexOfProperty(name.constData()) >= 0)
            target->setProperty(name.constData(), value);
    }
}

void Translator::applyLanguage(int language) {
    language_ = language;
    for (const auto& [key, texts] : table_) {
        if (untranslated_.contains(key.second, Qt::CaseInsensitive)) continue;
        const auto it = texts.constFind(language);
        // A text missing for this language leaves the property as it is, so the previous
        // language's text stays visible. An empty text that is present is applied.
        if (it == texts.constEnd()) continue;
        for (QObject* target : targetsFor(key.first))
            applyOne(target, key.second, *it);
    }
    for (int w = 0; w < kMessageWordCount; ++w) {
        const auto it = words_[w].constFind(language);
        // The qualifier is needed because the member function of the same name hides the free one
        // that sets the shared words.
        if (it != words_[w].constEnd()) ui::setMessageWord(MessageWord(w), *it);
    }
}

} // namespace ui
