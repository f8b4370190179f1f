#include "SqlSections.h"

#include "Query.h"

QString SubstituiTexto(const QString& Texto, const QString& Procura, const QString& Troca) {
    if (Procura.isEmpty()) return Texto;
    QString out;
    out.reserve(Texto.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Texto.indexOf(Procura, from, Qt::CaseSensitive);
        if (at < 0) break;
        out += QStringView(Texto).mid(from, at - from);
        out += Troca;
        from = at + Procura.size();
    }
    out += QStringView(Texto).mid(from);
    return out;
}

QString AlternaSecoesTexto(const QString& text, const QStringList& Nomes, bool Ativar) {
    QString s = text;
    for (const QString& n : Nomes) {
        const QString searchStart = Ativar ? QStringLiteral("/*") + n + QStringLiteral("(R)") : QStringLiteral("/*") + n + QStringLiteral("(I)*/");
        const QString searchEnd = Ativar ? n + QStringLiteral("(R)*/") : QStringLiteral("/*") + n + QStringLiteral("(F)*/");
        const QString newStart = Ativar ? QStringLiteral("/*") + n + QStringLiteral("(I)*/") : QStringLiteral("/*") + n + QStringLiteral("(R)");
        const QString newEnd = Ativar ? QStringLiteral("/*") + n + QStringLiteral("(F)*/") : n + QStringLiteral("(R)*/");
        for (;;) {
            const qsizetype start = s.indexOf(searchStart);
            if (start < 0) break;
            // The end is looked for after the start marker: an earlier end (another name ending in this
            // one, a stray marker) or one overlapping the start ("/*N(R)" + "*/...") is not this section's.
            // A start without an end after it is left alone rather than cut into pieces.
            const qsizetype endAt = s.indexOf(searchEnd, start + searchStart.size());
            if (endAt < 0) break;
            const qsizetype end = endAt + searchEnd.size();
            // The section's own markers are switched where they stand; further markers are looked for in the
            // body between them only. A body ending in "/*" reads, switched off, as "/*N(R)" + "*/" inside the
            // end marker, which must not be taken for a start.
            const qsizetype bodyAt = start + searchStart.size();
            QString body = s.mid(bodyAt, endAt - bodyAt);
            body = SubstituiTexto(body, searchStart, newStart);
            body = SubstituiTexto(body, searchEnd, newEnd);
            QString section = newStart + body + newEnd;
            section = Ativar ? SubstituiTexto(section, QStringLiteral("::"), QStringLiteral(":"))
                             : SubstituiTexto(section, QStringLiteral(":"), QStringLiteral("::"));
            s = s.left(start) + section + s.mid(end);
        }
    }
    return s;
}

void AlternaSecoesSQL(zdb::Query& query, const QStringList& Nomes, bool Ativar) {
    query.setText(AlternaSecoesTexto(query.text(), Nomes, Ativar));
}
