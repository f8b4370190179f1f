#pragma once
// The environment the batch tests start est026-batch in: no display, the offscreen platform, the suite's demo
// user with the role password given, and a runtime folder of its own (Qt warns on stderr without one, and the
// tests read stderr for the program's own texts).
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

inline QProcessEnvironment batchEnvironment(const QString& rolePassword) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("EST026_USER_NAME"), QStringLiteral("ZEPRA_DEMO"));
    env.insert(QStringLiteral("ZEPRA_ROLE_PASSWORD"), rolePassword);
    static QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return env;
}

} // namespace testsupport
