#include "StockAgeingQuery.h"

#include "Query.h"
#include "StockAgeingBuckets.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

QString edgeParameter(int i) {
    return QStringLiteral("P_IDADE_%1").arg(i + 1);
}

// A number column's value as the code the sheet and the charts show ("12", not "12.0").
QString codeText(const zdb::Field& f) {
    if (f.isNull()) return {};
    const QVariant v = f.value();
    if (v.typeId() == QMetaType::QString) return v.toString();
    return QString::number(v.toDouble(), 'g', 15);
}

void add(StockAgeingCell& to, const StockAgeingCell& c) {
    to.boxes += c.boxes;
    to.kg += c.kg;
    to.value += c.value;
}

} // namespace

QString StockAgeingQuery::noChamberCode() {
    return QStringLiteral("-1");
}

QString StockAgeingQuery::noChamberDescription() {
    return QStringLiteral("<Sem Câmara>");
}

QStringList StockAgeingQuery::statement(const QStringList& reportSql, int edgeCount) {
    // The inner selection runs from the line after the outer "FROM(" to the one before ")TM".
    qsizetype from = -1, to = -1;
    for (qsizetype i = 0; i < reportSql.size(); ++i) {
        const QString l = reportSql[i].trimmed().toUpper();
        if (from < 0 && l == u"FROM(")
            from = i + 1;
        else if (from >= 0 && l.startsWith(u")TM")) {
            to = i;
            break;
        }
    }
    if (from < 0 || to <= from || !reportSql[from].trimmed().toUpper().startsWith(u"SELECT "))
        throw std::logic_error("the stock query has no inner selection of boxes");

    QStringList inner = reportSql.mid(from, to - from);
    // The columns the ageing adds to each box, right after the first one of the report's selection.
    const QString first = inner[0];
    QStringList added;
    // A date on or after the report's day less the edge is an age of at most the edge in whole days:
    // the ages are the stock-day filter's, compared without a date function per box.
    if (edgeCount == 0) {
        added << QStringLiteral("SELECT 0 FAIXA_IDADE,");
    } else {
        added << QStringLiteral("SELECT CASE WHEN V.DATA_PRODUCAO >= :%1 THEN 0").arg(edgeParameter(0));
        for (int i = 1; i < edgeCount; ++i)
            added << QStringLiteral("WHEN V.DATA_PRODUCAO >= :%1 THEN %2").arg(edgeParameter(i)).arg(i);
        added << QStringLiteral("ELSE %1 END FAIXA_IDADE,").arg(edgeCount);
    }
    added << QStringLiteral("CA.CODIGO_CAMARA CODIGO_CAMARA_IDADE,")
          << QStringLiteral("CA.DESCRICAO DESCRICAO_CAMARA_IDADE,");
    const qsizetype select = first.toUpper().indexOf(QStringLiteral("SELECT "));
    inner[0] = first.mid(select + 7);
    inner = added + inner;

    QStringList sql{QStringLiteral("SELECT TM.SEQUENCIAL_LINHA,"),
                    QStringLiteral("TM.CODIGO_LINHA,"),
                    QStringLiteral("TM.DESCRICAO_LINHA,"),
                    QStringLiteral("TM.FAIXA_IDADE,"),
                    QStringLiteral("TM.CODIGO_CAMARA_IDADE,"),
                    QStringLiteral("TM.DESCRICAO_CAMARA_IDADE,"),
                    QStringLiteral("COUNT(NVL(PESO,0)) CAIXAS,"),
                    QStringLiteral("SUM(NVL(PESO,0)) PESO,"),
                    QStringLiteral("SUM((NVL(PESO,0)) * VALOR_UNITARIO) VALOR_TOTAL"),
                    QStringLiteral("FROM(")};
    sql << inner;
    sql << QStringLiteral(")TM") << QStringLiteral("GROUP BY TM.SEQUENCIAL_LINHA,")
        << QStringLiteral("TM.CODIGO_LINHA,") << QStringLiteral("TM.DESCRICAO_LINHA,")
        << QStringLiteral("TM.FAIXA_IDADE,") << QStringLiteral("TM.CODIGO_CAMARA_IDADE,")
        << QStringLiteral("TM.DESCRICAO_CAMARA_IDADE")
        << QStringLiteral("ORDER BY TM.CODIGO_LINHA, TM.SEQUENCIAL_LINHA, TM.FAIXA_IDADE");
    return sql;
}

StockAgeing StockAgeingQuery::run(const zdb::Query& report, const QDate& reportDate,
                                  const std::vector<int>& upperEdges) {
    StockAgeing a;
    a.reportDate = reportDate;
    a.upperEdges = upperEdges;
    a.bucketNames = StockAgeingBuckets::names(upperEdges);
    const size_t buckets = upperEdges.size() + 1;
    a.bucketTotals.assign(buckets, {});

    zdb::Query q(report.databaseName());
    q.setSql(statement(report.sql(), int(upperEdges.size())));
    for (int i = 0; i < q.params().count(); ++i) {
        zdb::Param& p = q.params()[i];
        if (const zdb::Param* bound = report.params().find(p.name())) p.assignFrom(*bound);
    }
    for (size_t i = 0; i < upperEdges.size(); ++i)
        q.paramByName(edgeParameter(int(i))).setAsDate(reportDate.addDays(-upperEdges[i]));
    // The listing by supplier only fills columns the ageing never reads.
    if (q.params().find(QStringLiteral("litar_fornecedor")))
        q.paramByName(QStringLiteral("litar_fornecedor")).setAsInteger(0);

    std::map<double, StockAgeingChamber> chambers; // by chamber code; no chamber as -1, first
    q.open();
    struct Closer {
        zdb::Query& q;
        ~Closer() { q.close(); }
    } closer{q};
    zdb::Field& seq = q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA"));
    zdb::Field& code = q.fieldByName(QStringLiteral("CODIGO_LINHA"));
    zdb::Field& description = q.fieldByName(QStringLiteral("DESCRICAO_LINHA"));
    zdb::Field& bucket = q.fieldByName(QStringLiteral("FAIXA_IDADE"));
    zdb::Field& chamberCode = q.fieldByName(QStringLiteral("CODIGO_CAMARA_IDADE"));
    zdb::Field& chamberDescription = q.fieldByName(QStringLiteral("DESCRICAO_CAMARA_IDADE"));
    zdb::Field& boxes = q.fieldByName(QStringLiteral("CAIXAS"));
    zdb::Field& kg = q.fieldByName(QStringLiteral("PESO"));
    zdb::Field& value = q.fieldByName(QStringLiteral("VALOR_TOTAL"));
    double lastLine = 0;
    for (; !q.eof(); q.next()) {
        const StockAgeingCell cell{boxes.asInteger(), kg.asFloat(), value.asFloat()};
        const qint64 b = bucket.asInteger();
        if (b < 0 || size_t(b) >= buckets)
            throw std::logic_error("the stock ageing gave a bucket out of range");
        if (a.lines.empty() || seq.asFloat() != lastLine) {
            lastLine = seq.asFloat();
            StockAgeingLine line;
            line.code = codeText(code);
            line.description = description.asString();
            line.buckets.assign(buckets, {});
            a.lines.push_back(std::move(line));
        }
        StockAgeingLine& line = a.lines.back();
        add(line.buckets[size_t(b)], cell);
        add(line.total, cell);
        add(a.bucketTotals[size_t(b)], cell);
        add(a.total, cell);

        const bool none = chamberCode.isNull();
        StockAgeingChamber& c = chambers[none ? -1.0 : chamberCode.asFloat()];
        if (c.code.isEmpty()) {
            c.code = none ? noChamberCode() : codeText(chamberCode);
            c.description = none ? noChamberDescription() : chamberDescription.asString();
        }
        add(c.total, cell);
    }
    for (auto& [key, c] : chambers)
        a.chambers.push_back(std::move(c));
    return a;
}
