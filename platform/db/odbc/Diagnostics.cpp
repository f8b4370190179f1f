/*
 * Collects a handle's diagnostic records as text and trims one down to a line for display.
 * diagnostics takes the bracketed tags off first, and serverText relies on that, since its pattern
 * matches a severity word only at the very start.
 */
#include "odbc/Diagnostics.h"

#include "secrets/Scrub.h"

#include <QRegularExpression>
#include <sqlext.h>

namespace zdb::odbc {

std::vector<DiagRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<DiagRecord> out;
    // Records are numbered from 1; the first call that yields none ends the loop, and 20 is the
    // ceiling.
    for (SQLSMALLINT i = 1; i <= 20; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[2048];
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, text,
                                            static_cast<SQLSMALLINT>(std::size(text)), &len);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        DiagRecord r;
        r.state = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
        r.native = native;
        // len is the full length even when the text was cut: 5000 becomes 2047, the buffer less
        // its terminator.
        qsizetype n = std::min<qsizetype>(len, static_cast<qsizetype>(std::size(text)) - 1);
        // a driver manager converting a narrow driver's text may count its bytes, not its characters
        for (qsizetype k = 0; k < n; ++k)
            if (text[k] == 0) n = k;
        QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), n);
        static const QRegularExpression tags(QStringLiteral("^(\\s*\\[[^\\]]*\\])+\\s*"));
        t.remove(tags);
        r.text = t;
        out.push_back(r);
    }
    return out;
}

QString serverText(const DiagRecord& r) {
    QString t = r.text.section(u'\n', 0, 0).trimmed();
    // "ERROR:  no such table;" comes out as "no such table".
    static const QRegularExpression level(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    t.remove(level);
    if (t.endsWith(u';')) t.chop(1);
    return t.trimmed();
}

QString withoutSecret(QString text, const QString& secret) { return secrets::scrubbed(std::move(text), {secret}); }

} // namespace zdb::odbc
