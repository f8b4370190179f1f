#pragma once
// How an ODBC connection string reads: KEY=VALUE pairs split by ';', a value in braces running to its closing
// brace ("}}" is one brace) whatever it holds.

#include <QList>
#include <QString>

namespace zdb::secrets {

struct OdbcPair {
    QString key;     // as written, blanks around it dropped
    QString value;   // without its braces, "}}" read as one brace; blanks around an unbraced value dropped
    qsizetype begin; // where the pair's text starts in the string
    qsizetype end;   // just past the pair's text (its ';' not included)
};

// The pairs of S in order. Text between two ';' that is no KEY=VALUE pair is no pair: see strays.
QList<OdbcPair> odbcPairs(const QString& s);
// The pieces of S that belong to no pair (a value's ';' written without braces leaves its tail as one).
QStringList odbcStrays(const QString& s);

} // namespace zdb::secrets
