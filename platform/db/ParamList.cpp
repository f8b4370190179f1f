/*
 * Keeps parameters as whole text lines and searches them in order at each access, so the order and
 * any duplicates survive. The first line with a matching key is the one read and replaced.
 */
#include "ParamList.h"

namespace zdb {

namespace {
// Index of the line holding KEY, or -1.
int indexOf(const QStringList& lines, const QString& key) {
    for (int i = 0; i < lines.size(); ++i) {
        // Only the first equals sign separates: "A=B=C" is key A with value "B=C". A line without
        // one is all key, so contains() finds it while value() gives an empty text.
        const int eq = lines[i].indexOf(u'=');
        const QString k = eq < 0 ? lines[i] : lines[i].left(eq);
        if (k.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}
} // namespace

ParamList ParamList::fromText(const QString& text) {
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return ParamList(lines);
}

QString ParamList::value(const QString& key) const {
    const int i = indexOf(lines_, key);
    if (i < 0) return {};
    const int eq = lines_[i].indexOf(u'=');
    return eq < 0 ? QString() : lines_[i].mid(eq + 1);
}

bool ParamList::contains(const QString& key) const { return indexOf(lines_, key) >= 0; }

// The line is rewritten with the caller's spelling of the key; later duplicates stay in the list.
void ParamList::setValue(const QString& key, const QString& value) {
    const int i = indexOf(lines_, key);
    if (i < 0)
        lines_ << key + u'=' + value;
    else
        lines_[i] = key + u'=' + value;
}

QString ParamList::text() const {
    QString t;
    for (const QString& l : lines_) t += l + QStringLiteral("\r\n");
    return t;
}

} // namespace zdb
