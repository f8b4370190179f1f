/*
 * Reads KEY=VALUE settings, lets environment variables override them, and keeps password files
 * private to their owner. readSettingsFile parses the file first and has its mode checked only
 * when a password is in it, so other files bring no warning. The set of paths already warned about
 * is shared by the whole process under a mutex.
 */
#include "secrets/SettingsFile.h"

#include <QFile>
#include <QSet>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace zdb::secrets {

bool readableByOthers(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    // Write and execute bits count as well as read: 0640 & 0077 leaves 0040, which is true, while
    // 0600 leaves 0.
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

QString accessWarning(const QString& path) {
    if (!readableByOthers(path)) return {};
    return QStringLiteral("WARNING: settings file \"%1\" holds a password and has group or world access; "
                          "permissions should be u=rw (0600) or less")
        .arg(path);
}

void warnIfReadableByOthers(const QString& path) {
    const QString warning = accessWarning(path);
    if (warning.isEmpty()) return;
    // once per file and process: settings are read again for every connection of its own
    static std::mutex lock;
    static QSet<QString> warned;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (warned.contains(path)) return;
        warned.insert(path);
    }
    std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
    std::fflush(stderr);
}

ParamList readSettingsFile(const QString& path) {
    QFile f(path);
    ParamList file;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) file = ParamList::fromText(QString::fromUtf8(f.readAll()));
    if (!file.value(QStringLiteral("password")).trimmed().isEmpty() ||
        !file.value(QStringLiteral("role_password")).trimmed().isEmpty())
        warnIfReadableByOthers(path);
    return file;
}

QString setting(const ParamList& settings, const char* env, const char* key) {
    const QByteArray v = qgetenv(env);
    // A variable set to the empty string counts as unset.
    return v.isEmpty() ? settings.value(QString::fromLatin1(key)).trimmed() : QString::fromUtf8(v);
}

bool keepToOwner(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // The mode given to open() applies only to a file it creates; fchmod narrows one that existed,
    // whose content stays because O_TRUNC is absent.
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

} // namespace zdb::secrets
