/*
 * Holds the session's active language as a number starting at 1 and passes changes on to the
 * attached translators. setActiveLanguage applies the language to them first and emits
 * languageChanged afterwards, so listeners find the forms already translated.
 */
#include "ui/LanguageDispatcher.h"

#include "ui/Translator.h"

namespace ui {

LanguageDispatcher::LanguageDispatcher(QObject* parent)
    : LanguageDispatcher({QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
                         parent) {}

LanguageDispatcher::LanguageDispatcher(const QStringList& languageNames, QObject* parent)
    : QObject(parent), names_(languageNames) {}

// Translators hold the dispatcher through a QPointer, which clears itself.
LanguageDispatcher::~LanguageDispatcher() = default;

QString LanguageDispatcher::languageName(int language) const {
    return language >= 1 && language <= names_.size() ? names_[language - 1] : QString();
}

void LanguageDispatcher::setActiveLanguage(int language) {
    // A number out of range selects language 1: with three names, 0 and 4 both become 1.
    if (language < 1 || language > languageCount()) language = 1;
    active_ = language;
    // Copy: a translator's apply step must not invalidate the iteration.
    const QList<QPointer<Translator>> list = translators_;
    // The check is made for each entry because applying one translator may destroy another.
    for (const QPointer<Translator>& t : list)
        if (t) t->applyLanguage(active_);
    emit languageChanged(active_);
}

QList<Translator*> LanguageDispatcher::translators() const {
    QList<Translator*> list;
    for (const QPointer<Translator>& t : translators_)
        if (t) list.append(t.data());
    return list;
}

void LanguageDispatcher::attach(Translator* translator) {
    // Pointers to destroyed translators read as null and are swept out here, so the list does not
    // grow with dead entries.
    translators_.removeAll(nullptr);
    if (!translators_.contains(translator)) translators_.append(translator);
}

void LanguageDispatcher::detach(Translator* translator) {
    translators_.removeAll(translator);
}

} // namespace ui
