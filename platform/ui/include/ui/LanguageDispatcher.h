#pragma once
// The language dispatcher: one active language for every translator bound to
// it. Languages are numbered from 1.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace ui {

class Translator;

class LanguageDispatcher : public QObject {
    Q_OBJECT

public:
    // The default languages: 1 "Portuguese", 2 "Spanish", 3 "English"; active 1.
    explicit LanguageDispatcher(QObject* parent = nullptr);
    LanguageDispatcher(const QStringList& languageNames, QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    int languageCount() const { return int(names_.size()); }
    // Name of language `language` (1-based); empty when out of range.
    QString languageName(int language) const;
    int activeLanguage() const { return active_; }

    // Makes `language` active and applies it to every bound translator. A
    // number outside 1..languageCount() selects language 1.
    void setActiveLanguage(int language);

    // Binding is done by Translator::setDispatcher().
    QList<Translator*> translators() const;

signals:
    void languageChanged(int language);

private:
    friend class Translator;
    void attach(Translator* translator);
    void detach(Translator* translator);

    QStringList names_;
    int active_ = 1;
    QList<QPointer<Translator>> translators_;
};

} // namespace ui
