#pragma once
// Named SQL sections: optional parts of a statement between comment markers, switched on and off whole.
// On:  /*N(I)*/ ... /*N(F)*/   (live SQL between two empty comments)
// Off: /*N(R) ... N(R)*/       (one comment; every colon inside doubled, so no parameter is declared)

#include <QString>
#include <QStringList>

namespace zdb {
class Query;
}

// Replaces every occurrence of Procura in Texto (exact case, left to right) by Troca; inserted text is never
// scanned again. An empty Procura gives Texto unchanged.
QString SubstituiTexto(const QString& Texto, const QString& Procura, const QString& Troca);

// Switches every section of each name in Nomes, in order, on (Ativar) or off, and replaces the query's text
// (also when nothing changed), so the query re-derives its parameters.
void AlternaSecoesSQL(zdb::Query& query, const QStringList& Nomes, bool Ativar);

// The text transformation behind AlternaSecoesSQL, on a plain text.
QString AlternaSecoesTexto(const QString& text, const QStringList& Nomes, bool Ativar);
