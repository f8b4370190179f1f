#pragma once
// Free-standing database routines the screens share. Each creates its own query on the alias "Data_Base",
// runs it on the shared connection and releases it before returning, on every path.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

// The company's name in upper case; "<Todas>" for a code of 0 or less, without touching the database.
QString NomeEmpresa(double Codigo);
// The logo of the session's current company; a null image when there is none or it cannot be read.
QImage LogotipoEmpresa();
// The value of Campo in the first row of Tabela whose Chave equals Valor (bound as text); Null when none.
// The names are the program's own, never user input.
QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& Chave, const QString& Condicao,
                    const QVariant& Valor);
// The session's current company (0 when the server has none).
qint64 EmpresaAtual();
// The database server's current instant.
QDateTime DataHoraServidor();

// The IN-clause key table: lists of values handed to a query as rows under an integer key.
void LimpaClausulaIn(int Chave);
// Writes Dado under Chave in the column of its kind: numbers NUMERO, dates DATA, texts CARACTER.
// Any other kind raises "Tipo de dado inválido!" and writes nothing.
void InsereClausulaIn(int Chave, const QVariant& Dado);
