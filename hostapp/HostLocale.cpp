/*
 * Settles one locale from the command line or the environment and installs it both as Qt's default
 * and in the screens' format settings; parseOption vets a name before chosen is given it.
 */
#include "HostLocale.h"

#include "ui/FormatSettings.h"

QLocale HostLocale::chosen(const QString& option, const QString& lcAll, const QString& lcNumeric,
                           const QString& lang) {
    if (!option.isEmpty()) return QLocale(option);
    // The first one set wins, as the C library decides.
    const QString chosen = !lcAll.isEmpty() ? lcAll : !lcNumeric.isEmpty() ? lcNumeric : lang;
    // A C value still wins its place: LC_ALL=C with LANG=de_DE gives Brazilian, not German.
    const bool none = chosen.isEmpty() || chosen == u"C" || chosen.startsWith(u"C.") || chosen == u"POSIX";
    if (none) return QLocale(QLocale::Portuguese, QLocale::Brazil);
    // Encoding and modifier are cut off: "de_DE.UTF-8@euro" is looked up as "de_DE".
    return QLocale(chosen.section(u'.', 0, 0).section(u'@', 0, 0));
}

QLocale HostLocale::chosen(const QString& option) {
    return chosen(option, qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_NUMERIC"),
                  qEnvironmentVariable("LANG"));
}

std::optional<QString> HostLocale::parseOption(const QString& name, QString& error) {
    // Qt gives the C locale for a name it does not know.
    const bool plain = name == u"C" || name == u"POSIX";
    // Empty is refused because chosen reads an empty option as none given.
    if (name.isEmpty() || (!plain && QLocale(name).language() == QLocale::C)) {
        error = QStringLiteral("--locale '%1': not a locale name such as pt_BR or en_US").arg(name);
        return std::nullopt;
    }
    return name;
}

void HostLocale::apply(const QLocale& locale) {
    QLocale::setDefault(locale);
    ui::formatSettings().loadSeparatorsFrom(locale);
}
