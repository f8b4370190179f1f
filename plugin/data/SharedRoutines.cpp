/*
 * Runs short statements on one alias: company lookups, a generic single-value lookup, the server
 * clock and the rows behind IN lists. Each routine builds a local query that ends with the call,
 * and errors pass to the caller except in the logo lookup. To fill an IN list, clear its key with
 * LimpaClausulaIn and then call InsereClausulaIn once per value, since inserting removes nothing
 * by itself.
 */
#include "SharedRoutines.h"

#include "DbError.h"
#include "Query.h"
#include "ValueFormat.h"

#include <stdexcept>

namespace {
const QString kAlias = QStringLiteral("Data_Base");
} // namespace

QString NomeEmpresa(double Codigo) {
    if (Codigo <= 0) return QStringLiteral("<Todas>");
    zdb::Query q(kAlias);
    q.setSql({QStringLiteral("select RAZAO_SOCIAL NOME from ZEPRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q.paramByName(QStringLiteral("empresa")).setAsFloat(Codigo);
    q.open();
    return q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

QImage LogotipoEmpresa() {
    try {
        zdb::Query q(kAlias);
        q.setSql({QStringLiteral("SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = ZEPRA.PKG_ZEPRA.GET_EMPRESA")});
        q.open();
        if (q.isEmpty() || q.fieldByName(QStringLiteral("LOGOTIPO")).isNull()) return {};
        QImage img;
        // The result needs no check: bytes that cannot be decoded leave the image null, the same
        // answer as no logo.
        img.loadFromData(q.fieldByName(QStringLiteral("LOGOTIPO")).asBytes());
        return img;
    } catch (const std::exception&) {
        return {}; // a logo is decoration: no logo rather than no report
    }
}

QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& Chave, const QString& Condicao,
                    const QVariant& Valor) {
    zdb::Query q(kAlias);
    QStringList sql{QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ") + Chave + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside Condicao from bypassing the key test: "A=1 OR B=2" gives
    // "WHERE Chave = :1 AND (A=1 OR B=2)", with Chave's text in place.
    if (!Condicao.isEmpty()) sql << QStringLiteral("AND (") + Condicao + QStringLiteral(")");
    q.setSql(sql);
    q.paramByName(QStringLiteral("1")).setAsString(zdb::variantToText(Valor));
    q.open();
    if (q.isEmpty()) return {};
    return q.field(0).value();
}

qint64 EmpresaAtual() {
    zdb::Query q(kAlias);
    q.setSql({QStringLiteral("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual")});
    q.open();
    return q.fieldByName(QStringLiteral("EMPRESA")).asInteger();
}

QDateTime DataHoraServidor() {
    zdb::Query q(kAlias);
    // The quotes make Oracle keep the mixed-case column name that is read below.
    q.setSql({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

void LimpaClausulaIn(int Chave) {
    zdb::Query q(kAlias);
    q.setSql({QStringLiteral("DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q.paramByName(QStringLiteral("Chave")).setAsInteger(Chave);
    q.execSql();
}

void InsereClausulaIn(int Chave, const QVariant& Dado) {
    QString column;
    QString text;
    // The stored type picks both the column and the text before a query exists, so a refused type
    // leaves the table untouched. Types outside these cases, such as qlonglong, reach the default
    // and throw.
    switch (Dado.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        column = QStringLiteral("NUMERO ) ");
        text = zdb::floatToText(Dado.toDouble());
        break;
    case QMetaType::QDate:
        column = QStringLiteral("DATA )");
        text = Dado.toDate().toString(zdb::valueFormat().shortDateFormat);
        break;
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        text = zdb::dateTimeToText(Dado.toDateTime());
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        column = QStringLiteral("CARACTER ) ");
        text = Dado.toString();
        break;
    default:
        throw std::runtime_error("Tipo de dado inválido!");
    }
    zdb::Query q(kAlias);
    // The column piece also closes the column list: an Int gives "( CHAVE , NUMERO ) VALUES (
    // :CHAVE , :DADOS )". The value is bound as text for every kind.
    q.setSql({QStringLiteral("INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , "), column,
              QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(Chave);
    q.paramByName(QStringLiteral("DADOS")).setAsString(text);
    q.execSql();
}
