/*
 * Gives report tests figures to compare and a plant that changes while they run. expectedStock()
 * adds up the stock in SQL and csvTotals() adds up an exported CSV, both into StockTotals; only
 * the CSV side fills the totals of rows without a value. pinServerClock() stores the offset that
 * puts the server at the day the SQL also counts from. PlantWriter works on its own thread and
 * connection from construction until stop().
 */
#include "PgPlant.h"

#include "PgDemo.h"
#include "libpq/PgLink.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace pgtest {
namespace {

// Parses one line, so a quoted cell cannot span lines. Inside quotes a comma is text and a doubled
// quote stands for one: "a,""b""",c gives the cells a,"b" and c. An empty line still gives one
// empty cell.
std::vector<std::string> csvRecord(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    return cells;
}

double numberOr0(const std::string& s) { return s.empty() ? 0.0 : std::stod(s); }

} // namespace

std::string adminUriFor(const std::string& dbname) {
    std::string uri = maintenanceUri();
    const auto scheme = uri.find("://");
    const auto slash = uri.find('/', scheme + 3);
    const auto mark = uri.find('?', scheme + 3);
    return uri.substr(0, slash + 1) + dbname + (mark == std::string::npos ? "" : uri.substr(mark));
}

StockTotals expectedStock(const std::string& adminUri, std::optional<long long> sif) {
    zdb::libpq::PgLink c(adminUri);
    // The LEFT JOIN keeps boxes of products without a cost: they count in boxes and weight, while
    // their NULL value is skipped by sum(). A NULL $1 switches the SIF condition off.
    const auto r = c.query(
        "SELECT count(*), sum(coalesce(e.peso, 0)), sum(coalesce(e.peso, 0) * c.valor_kg), "
        "count(DISTINCT p.sequencial_produto) "
        "FROM zepra_pcp.lote_entrada e JOIN zepra_ven.produto p ON p.sequencial_produto = e.sequencial_produto "
        "JOIN zepra_mat.almoxarifado a ON a.codigo_almoxarifado = e.codigo_almoxarifado "
        "LEFT JOIN zepra_cst.custo_produto_acabado c ON c.sequencial_produto = e.sequencial_produto "
        "WHERE e.tipo = 'E' AND e.cancelado = 0 AND e.expedido = 0 AND e.bloqueado = 0 AND a.codigo_empresa = 1 "
        "AND e.codigo_almoxarifado = 101 AND p.tipo_classificacao IN ('CCO', 'CSO', 'MIU', 'SUB') "
        "AND (date '2025-06-30' - e.data_producao::date) BETWEEN 0 AND 9999 "
        "AND ($1::numeric IS NULL OR e.codigo_sif = $1::numeric)",
        {sif ? zdb::libpq::Cell(std::to_string(*sif)) : zdb::libpq::Cell()});
    StockTotals t;
    // sum() over no rows is NULL, not 0, so an empty stock needs the fallback.
    t.caixas = std::stod(r[0][0].value_or("0"));
    t.peso = std::stod(r[0][1].value_or("0"));
    t.valor = std::stod(r[0][2].value_or("0"));
    t.rows = std::stoll(r[0][3].value_or("0"));
    return t;
}

StockTotals csvTotals(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    StockTotals t;
    // A file that is empty or cannot be opened gives all-zero totals, not an exception.
    if (!std::getline(in, line)) return t;
    const auto header = csvRecord(line);
    auto column = [&](const std::string& name) -> size_t {
        for (size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        throw std::runtime_error("no column " + name + " in " + path);
    };
    const size_t caixas = column("CAIXAS"), peso = column("PESO"), valor = column("VALOR_TOTAL");
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto cells = csvRecord(line);
        // Checked before the cells are indexed, since a line with fewer cells than the header
        // could be read past its end.
        if (cells.size() != header.size()) throw std::runtime_error("a short line in " + path);
        ++t.rows;
        t.caixas += numberOr0(cells[caixas]);
        t.peso += numberOr0(cells[peso]);
        t.valor += numberOr0(cells[valor]);
        // An empty value is told apart from a written 0: only the empty one adds to the totals
        // without value, on top of the general ones.
        if (cells[valor].empty()) {
            t.caixasSemValor += numberOr0(cells[caixas]);
            t.pesoSemValor += numberOr0(cells[peso]);
        }
    }
    return t;
}

void pinServerClock(const std::string& adminUri) {
    zdb::libpq::PgLink c(adminUri);
    // The time of day cancels out, leaving whole days: with the server at 02/07/2025 10:00 the
    // offset is -172800 seconds.
    c.exec("UPDATE zdb.server_settings SET value = extract(epoch FROM (date '2025-06-30' + localtimestamp(0)::time) "
           "- localtimestamp(0))::bigint::text WHERE name = 'CLOCK_OFFSET_SECONDS'");
}

PlantWriter::PlantWriter(std::string adminUri) : uri_(std::move(adminUri)) {
    thread_ = std::thread([this] { work(); });
}

// Destroying a thread that is still joinable ends the program, so the destructor stops it first.
PlantWriter::~PlantWriter() { stop(); }

long long PlantWriter::stop() {
    // The flag is read once per round, so the write in progress finishes before the join returns.
    // A second call skips the join and returns the same count. error_ is a plain string the thread
    // writes, so read it only after stop().
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return writes_;
}

void PlantWriter::work() {
    try {
        zdb::libpq::PgLink c(uri_);
        long long next = 90000000;
        // Warehouse 401 must have at least one chamber, because their number is the divisor below.
        const auto chambers = c.query("SELECT id_camara FROM zepra_mat.camara WHERE codigo_almoxarifado = 401 ORDER BY 1");
        for (long long i = 0; !stop_; ++i) {
            switch (i % 3) {
            case 0: // a new box off the line
                // New boxes are numbered from 90000001 and go round the chambers: i = 0, 3, 6 take
                // the first, second and third when there are that many.
                c.query("INSERT INTO zepra_pcp.lote_entrada (numero_caixa, sequencial_produto, codigo_almoxarifado, "
                        "id_camara, codigo_sif, especie_movimento, peso, quantidade, data_producao, tipo, cancelado, "
                        "expedido, bloqueado) VALUES ($1, 1000, 401, $2, 1234, 'PRD', 12.5, 1, zdb.sysdate(), 'E', 0, 0, 0)",
                        {std::to_string(++next), chambers[static_cast<size_t>(i / 3) % chambers.size()][0]});
                break;
            case 1: // shipped
                // Takes the lowest-numbered box still in stock. With none left the update changes
                // no row, yet the round still counts as a write.
                c.exec("UPDATE zepra_pcp.lote_entrada SET expedido = 1, data_movimentacao_saida = zdb.sysdate() "
                       "WHERE numero_caixa = (SELECT numero_caixa FROM zepra_pcp.lote_entrada WHERE codigo_almoxarifado "
                       "IN (401, 402) AND expedido = 0 AND cancelado = 0 ORDER BY numero_caixa LIMIT 1)");
                break;
            default: // moved to another chamber of its warehouse
                c.query("UPDATE zepra_pcp.lote_entrada SET id_camara = $1 WHERE numero_caixa = (SELECT max(numero_caixa) "
                        "FROM zepra_pcp.lote_entrada WHERE codigo_almoxarifado = 401)",
                        {chambers[static_cast<size_t>(i) % chambers.size()][0]});
            }
            ++writes_;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } catch (const std::exception& e) {
        // An exception leaving the thread function would end the whole test program, so its text
        // is kept for error() and the writer simply stops.
        error_ = e.what();
    }
}

} // namespace pgtest
