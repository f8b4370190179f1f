#pragma once
// The translations a session's language needs, installed into the running QApplication: the library's own
// catalogues (compiled in as resources) and Qt's own (its dialogs and standard buttons). The library lives in
// someone else's process, so whatever it installs it removes again, at the latest when this object goes.

#include <QList>
#include <QLocale>
#include <QObject>
#include <QStringList>

class QTranslator;

namespace ui {

class SessionTranslations : public QObject {
    Q_OBJECT

public:
    // CATALOGUES: the library's catalogues as resource paths without the language part
    // (":/est026/i18n/est026" for ":/est026/i18n/est026_es.qm"). Nothing is installed until apply().
    explicit SessionTranslations(QStringList catalogues, QObject* parent = nullptr);
    ~SessionTranslations() override;

    // The locale whose texts language LANGUAGE (1 Portuguese, 2 Spanish, 3 English) shows; anything else is 1.
    static QLocale localeOf(int language);

    // Replaces what is installed by the catalogues of LANGUAGE. Portuguese is the source text: its catalogue
    // holds only what has another source (the message boxes' English words). A catalogue that is missing
    // leaves its texts as the source has them.
    void apply(int language);
    // Removes everything this object installed.
    void remove();

    // The translators installed now, in installation order (tests).
    QList<const QTranslator*> installed() const;

private:
    QStringList catalogues_;
    QList<QTranslator*> installed_;
};

} // namespace ui
