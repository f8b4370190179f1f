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

// The descriptions of the products keyed by SEQUENCIAL_PRODUTO in PRODUCTS, read in chunks well under a
// server's limit of listed values.
void describe(const QString& database, std::map<double, StockAgeingUnvalued>& products) {
    constexpr size_t kChunk = 200;
    std::vector<double> keys;
    for (const auto& [key, p] : products)
        keys.push_back(key);
    for (size_t from = 0; from < keys.size(); from += kChunk) {
        const size_t to = std::min(keys.size(), from + kChunk);
        QStringList names;
        for (size_t i = from; i < to; ++i)
            names << QStringLiteral(":P_PRODUTO_%1").arg(i - from + 1);
        zdb::Query q(database);
        q.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO, DESCRICAO FROM ZEPRA_VEN.PRODUTO"),
                  QStringLiteral("WHERE SEQUENCIAL_PRODUTO IN (") + names.join(u',') + u')'});
        for (size_t i = from; i < to; ++i)
            q.paramByName(QStringLiteral("P_PRODUTO_%1").arg(i - from + 1)).setAsFloat(keys[i]);
        q.open();
        struct Closer {
            zdb::Query& q;
            ~Closer() { q.close(); }
        } closer{q};
        zdb::Field& key = q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"));
        zdb::Field& description = q.fieldByName(QStringLiteral("DESCRICAO"));
        for (; !q.eof(); q.next())
            if (auto it = products.find(key.asFloat()); it != products.end())
                it->second.description = description.asString();
    }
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

    // The report's selection of boxes, each with its production date as well.
    QStringList inner = reportSql.mid(from, to - from);
    const qsizetype select = inner[0].toUpper().indexOf(QStringLiteral("SELECT "));
    inner[0] = QStringLiteral("SELECT V.DATA_PRODUCAO DATA_PRODUCAO_IDADE, ") + inner[0].mid(select + 7);

    // A box is in bucket i when its production date is on or after the report's day less edge i and before
    // the report's day less edge i-1: its age in whole days is then at most edge i and more than edge i-1,
    // as "Dias Estoque" counts days, without a date function per box. Before the first edge's day there is
    // no upper bound: a box produced after the report's day is in the first bucket.
    // Each group carries the buckets up to i together, so that every box meets one comparison per aggregate
    // rather than two; the fold takes the buckets apart.
    auto upTo = [edgeCount](int i) {
        return i < edgeCount ? QStringLiteral("TM.DATA_PRODUCAO_IDADE >= :%1").arg(edgeParameter(i))
                             : QStringLiteral("TM.DATA_PRODUCAO_IDADE IS NOT NULL");
    };
    // Grouped by product (with its code, as the report groups it) and chamber: the boxes of a product come by
    // chamber from the stock's index, so each group closes as its boxes arrive and no box waits in a sort;
    // the few groups then meet their chamber. The value per kg is a key as well, so that a group's value is
    // its kilograms times it, with no product per box.
    QStringList grouped{QStringLiteral("SELECT TM.SEQUENCIAL_LINHA,"),
                        QStringLiteral("TM.CODIGO_LINHA,"),
                        QStringLiteral("TM.DESCRICAO_LINHA,"),
                        QStringLiteral("TM.ID_CAMARA,"),
                        QStringLiteral("TM.VALOR_UNITARIO VALOR_KG_IDADE,"),
                        QStringLiteral("TM.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO_IDADE,"),
                        QStringLiteral("TM.CODIGO_PRODUTO CODIGO_PRODUTO_IDADE,")};
    for (int i = 0; i <= edgeCount; ++i) {
        const QString when = QStringLiteral("CASE WHEN ") + upTo(i) + QStringLiteral(" THEN ");
        grouped << QStringLiteral("COUNT(%1 END) CAIXAS_ATE_%2,").arg(when + QStringLiteral("1")).arg(i)
                << QStringLiteral("SUM(%1NVL(PESO,0) END) PESO_ATE_%2%3")
                       .arg(when)
                       .arg(i)
                       .arg(i < edgeCount ? QStringLiteral(",") : QString());
    }
    grouped << QStringLiteral("FROM(") << inner << QStringLiteral(")TM")
            << QStringLiteral("GROUP BY TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA,")
            << QStringLiteral("TM.SEQUENCIAL_PRODUTO, TM.CODIGO_PRODUTO, TM.ID_CAMARA, TM.VALOR_UNITARIO");

    QStringList sql{QStringLiteral("SELECT G.*,"), QStringLiteral("CA.CODIGO_CAMARA CODIGO_CAMARA_IDADE,"),
                    QStringLiteral("CA.DESCRICAO DESCRICAO_CAMARA_IDADE"), QStringLiteral("FROM(")};
    sql << grouped << QStringLiteral(")G, ZEPRA_MAT.CAMARA CA")
        << QStringLiteral("WHERE G.ID_CAMARA = CA.ID_CAMARA(+)")
        << QStringLiteral("ORDER BY G.CODIGO_LINHA, G.SEQUENCIAL_LINHA");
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
    std::map<double, StockAgeingUnvalued> unvalued; // by SEQUENCIAL_PRODUTO
    q.open();
    struct Closer {
        zdb::Query& q;
        ~Closer() { q.close(); }
    } closer{q};
    zdb::Field& seq = q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA"));
    zdb::Field& code = q.fieldByName(QStringLiteral("CODIGO_LINHA"));
    zdb::Field& description = q.fieldByName(QStringLiteral("DESCRICAO_LINHA"));
    zdb::Field& chamberCode = q.fieldByName(QStringLiteral("CODIGO_CAMARA_IDADE"));
    zdb::Field& chamberDescription = q.fieldByName(QStringLiteral("DESCRICAO_CAMARA_IDADE"));
    zdb::Field& valuePerKg = q.fieldByName(QStringLiteral("VALOR_KG_IDADE"));
    zdb::Field& productKey = q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_IDADE"));
    zdb::Field& productCode = q.fieldByName(QStringLiteral("CODIGO_PRODUTO_IDADE"));
    struct BucketFields {
        zdb::Field *boxes, *kg;
    };
    std::vector<BucketFields> fields;
    for (size_t b = 0; b < buckets; ++b)
        fields.push_back({&q.fieldByName(QStringLiteral("CAIXAS_ATE_%1").arg(b)),
                          &q.fieldByName(QStringLiteral("PESO_ATE_%1").arg(b))});
    double lastLine = 0;
    for (; !q.eof(); q.next()) {
        if (a.lines.empty() || seq.asFloat() != lastLine) {
            lastLine = seq.asFloat();
            StockAgeingLine line;
            line.code = codeText(code);
            line.description = description.asString();
            line.buckets.assign(buckets, {});
            a.lines.push_back(std::move(line));
        }
        StockAgeingLine& line = a.lines.back();
        const bool none = chamberCode.isNull();
        StockAgeingChamber& c = chambers[none ? -1.0 : chamberCode.asFloat()];
        if (c.code.isEmpty()) {
            c.code = none ? noChamberCode() : codeText(chamberCode);
            c.description = none ? noChamberDescription() : chamberDescription.asString();
        }
        // A box without a value per kg has no value, as a sum of products with it would have none; it is
        // counted apart so that no page passes it over in silence.
        const bool noValue = valuePerKg.isNull();
        const double perKg = noValue ? 0 : valuePerKg.asFloat();
        StockAgeingUnvalued* product = nullptr;
        if (noValue) {
            product = &unvalued[productKey.asFloat()];
            if (product->code.isEmpty()) {
                product->lineCode = line.code;
                product->code = codeText(productCode);
            }
        }
        qint64 boxesBefore = 0; // in buckets 0 to b-1 together
        double kgBefore = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const qint64 boxesUpTo = fields[b].boxes->asInteger();
            const double kgUpTo = fields[b].kg->asFloat();
            const double kg = kgUpTo - kgBefore;
            const StockAgeingCell cell{boxesUpTo - boxesBefore, kg, kg * perKg};
            boxesBefore = boxesUpTo;
            kgBefore = kgUpTo;
            if (cell.boxes == 0) continue;
            add(line.buckets[b], cell);
            add(line.total, cell);
            add(a.bucketTotals[b], cell);
            add(a.total, cell);
            add(c.total, cell);
            if (product) {
                add(a.unvalued, cell);
                product->boxes += cell.boxes;
                product->kg += cell.kg;
            }
        }
    }
    // A line or chamber whose groups all came empty has no stock.
    std::erase_if(a.lines, [](const StockAgeingLine& l) { return l.total.boxes == 0; });
    for (auto& [key, c] : chambers)
        a.chambers.push_back(std::move(c));
    std::erase_if(unvalued, [](const auto& p) { return p.second.boxes == 0; });
    if (!unvalued.empty()) describe(report.databaseName(), unvalued);
    for (auto& [key, p] : unvalued)
        a.unvaluedProducts.push_back(std::move(p));
    // Line by line as the report lists them, then by product code.
    std::stable_sort(a.unvaluedProducts.begin(), a.unvaluedProducts.end(),
                     [&a](const StockAgeingUnvalued& x, const StockAgeingUnvalued& y) {
                         auto lineAt = [&a](const QString& code) {
                             for (size_t i = 0; i < a.lines.size(); ++i)
                                 if (a.lines[i].code == code) return i;
                             return a.lines.size();
                         };
                         const size_t lx = lineAt(x.lineCode), ly = lineAt(y.lineCode);
                         if (lx != ly) return lx < ly;
                         bool nx = false, ny = false;
                         const double cx = x.code.toDouble(&nx), cy = y.code.toDouble(&ny);
                         return nx && ny ? cx < cy : x.code < y.code;
                     });
    return a;
}
