/*
 * Installs the Qt translators for the session's language: Qt's own texts plus the program's
 * catalogues. apply replaces the whole set each time, and the destructor takes it out again, so
 * the translators act only while this object lives.
 */
#include "ui/SessionTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

SessionTranslations::SessionTranslations(QStringList catalogues, QObject* parent)
    : QObject(parent), catalogues_(std::move(catalogues)) {}

SessionTranslations::~SessionTranslations() {
    remove();
}

// Any number other than 2 or 3, including 1, gives Brazilian Portuguese.
QLocale SessionTranslations::localeOf(int language) {
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

void SessionTranslations::apply(int language) {
    remove();
    // Without an application object there is nothing to install into; the old set is already gone
    // by then.
    if (!QCoreApplication::instance()) return;
    const QLocale locale = localeOf(language);
    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList files;
    // "qtbase_pt_BR.qm", "est026_es.qm", ...: QTranslator tries es_ES, then es.
    auto load = [&](const QString& name, const QString& dir) {
        auto* t = new QTranslator(this);
        if (t->load(locale, name, QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(t);
            installed_.append(t);
        } else {
            // A catalogue that is not found is skipped silently, and its texts stay in the source
            // language.
            delete t;
        }
    };
    // Qt searches the translator installed last first, so the catalogues take precedence over Qt's
    // texts, and a later catalogue over an earlier one.
    load(QStringLiteral("qtbase"), qtDir);
    for (const QString& catalogue : catalogues_) {
        const QFileInfo info(catalogue);
        load(info.fileName(), info.path());
    }
}

void SessionTranslations::remove() {
    // removeTranslator tells every widget (LanguageChange) while the translator still stands.
    for (QTranslator* t : installed_) {
        // At the end of the program the application object may be gone before this one.
        if (QCoreApplication::instance()) QCoreApplication::removeTranslator(t);
        delete t;
    }
    installed_.clear();
}

QList<const QTranslator*> SessionTranslations::installed() const {
    QList<const QTranslator*> list;
    for (const QTranslator* t : installed_) list.append(t);
    return list;
}

} // namespace ui
