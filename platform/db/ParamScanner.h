#pragma once
#include <QString>
#include <QStringList>

namespace zdb {

// Result of scanning a statement for named parameters.
struct ScannedSql {
    QString sql;       // the text with each parameter as ?N (N from 1, by name) and each "::" as ":"
    QStringList names; // distinct names in order of first appearance, as first written
};

// A colon followed by a name ([A-Za-z0-9_$#]+) declares the parameter; names match in any letter case, and
// one name used several times is one parameter. A doubled colon is a literal colon. Text inside '...' and
// "..." and comments (-- to the end of the line, /* ... */) are copied as they stand: a colon there declares
// nothing and a doubled one stays doubled.
ScannedSql scanParameters(const QString& text);

} // namespace zdb
