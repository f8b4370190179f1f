#include "suitedb/server/ServerRoutines.h"

#include "suitedb/server/CostCache.h"
#include "suitedb/server/DayNumber.h"
#include "suitedb/server/ErrorMessages.h"
#include "suitedb/server/Schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

using zdb::sqlite::SessionState;

namespace suitedb {
namespace {

constexpr const char* kCompanyKey = "PKG_ZEPRA.EMPRESA";

SessionState* sessionOf(sqlite3_context* ctx) { return static_cast<SessionState*>(sqlite3_user_data(ctx)); }

std::string textOf(sqlite3_value* v) {
    const auto* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))) : "";
}

void fail(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

struct InvalidNumber : std::runtime_error {
    InvalidNumber() : std::runtime_error("ORA-01722: invalid number") {}
};

// A numeric argument as the server reads it: numbers as they are, text with the session's decimal
// separator (or a point); nothing for NULL; InvalidNumber for text that is no number.
std::optional<double> numberArg(sqlite3_value* v, const SessionState* session) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        break;
    }
    std::string text = textOf(v);
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    if (text.empty()) return std::nullopt; // the empty text is NULL on the server
    if (session && session->decimalSeparator != '.') std::replace(text.begin(), text.end(), session->decimalSeparator, '.');
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(d)) throw InvalidNumber();
    return d;
}

void resultNumber(sqlite3_context* ctx, double d) {
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// Runs a fixed statement with numeric/text parameters bound by position; returns SQLite's code.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    void bind(int i, double d) {
        if (ok()) rc_ = sqlite3_bind_double(stmt_, i, d);
    }
    void bind(int i, const std::string& s) {
        if (ok()) rc_ = sqlite3_bind_text(stmt_, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    // Steps once: true on a row.
    bool step() {
        if (!ok()) return false;
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    sqlite3_stmt* get() const { return stmt_; }
    std::string error() const { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// ZEPRA.PKG_ZEPRA.SET_EMPRESA(codigo): the session's current company.
void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SessionState* session = sessionOf(ctx);
    try {
        const auto code = numberArg(argv[0], session);
        if (!code) {
            session->packageState.erase(kCompanyKey);
        } else {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", *code);
            session->packageState[kCompanyKey] = buf;
        }
        sqlite3_result_null(ctx);
    } catch (const std::exception& e) {
        fail(ctx, e.what());
    }
}

// ZEPRA.PKG_ZEPRA.GET_EMPRESA: the company set on this session, NULL before any.
void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    const SessionState* session = sessionOf(ctx);
    const auto it = session->packageState.find(kCompanyKey);
    if (it == session->packageState.end()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultNumber(ctx, std::strtod(it->second.c_str(), nullptr));
}

std::string upperText(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// ZEPRA.PERMISSAO_EMPRESA(codigo): 1 when the session's user may see the company, else 0.
void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const SessionState* session = sessionOf(ctx);
    try {
        const auto code = numberArg(argv[0], session);
        if (!code) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        Statement s(sqlite3_context_db_handle(ctx),
                    "SELECT 1 FROM zepra__usuario_empresa WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2");
        s.bind(1, upperText(session->userName));
        s.bind(2, *code);
        const bool allowed = s.step();
        if (!s.ok()) return fail(ctx, s.error());
        sqlite3_result_int(ctx, allowed ? 1 : 0);
    } catch (const std::exception& e) {
        fail(ctx, e.what());
    }
}

// ZEPRA.SET_NLS_PARAMETERS: the suite's Brazilian formats for this session.
void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    SessionState* session = sessionOf(ctx);
    session->decimalSeparator = ',';
    session->groupSeparator = '.';
    session->dateFormat = "DD/MM/YYYY";
    sqlite3_result_null(ctx);
}

// ZEPRA.PKG_ERRO.MENSAGEM_ERRO(texto): the text the user reads for a raw error message.
void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string text = userMessage(textOf(argv[0]));
    sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX(numero_caixa): value per kg of the box's
// product, NULL for an unknown box or a product without cost.
void valorProdutoAcabadoKgCx(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* cache = static_cast<CostCache*>(sqlite3_user_data(ctx));
    sqlite3_value* arg = argv[0];
    try {
        int type = sqlite3_value_type(arg);
        if (type == SQLITE_TEXT) type = sqlite3_value_numeric_type(arg);
        std::optional<double> value;
        if (type == SQLITE_INTEGER) {
            value = cache->value(sqlite3_value_int64(arg));
        } else if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(arg);
            if (d == std::floor(d) && std::fabs(d) < 9.0e15) value = cache->value(static_cast<std::int64_t>(d));
        } else if (type != SQLITE_NULL) {
            throw InvalidNumber();
        }
        if (value)
            sqlite3_result_double(ctx, *value);
        else
            sqlite3_result_null(ctx);
    } catch (const std::exception& e) {
        fail(ctx, e.what());
    }
}

void costCacheChanged(sqlite3_context* ctx, int, sqlite3_value**) {
    static_cast<CostCache*>(sqlite3_user_data(ctx))->invalidate();
    sqlite3_result_null(ctx);
}

void destroyCostCache(void* p) { delete static_cast<CostCache*>(p); }

// A date argument: a day number, or text in the session's date format or ISO form.
std::optional<double> dateArg(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        break;
    }
    const std::string text = textOf(v);
    if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    const auto d = parseDayNumber(text);
    if (!d) throw std::runtime_error("ORA-01858: a non-numeric character was found where a numeric was expected");
    return d;
}

} // namespace

std::string baseDatePositionSql(bool allWarehouses) {
    // The warehouse leads the stock index; in the other parts it is only checked ("+"), so that SQLite reads
    // the few unmarked boxes and the exits since the base day rather than the warehouse's whole history.
    const std::string date = "DATA_PRODUCAO < ?2";
    const std::string inStock = allWarehouses ? date : date + " AND CODIGO_ALMOXARIFADO = ?3";
    const std::string other = allWarehouses ? date : date + " AND +CODIGO_ALMOXARIFADO = ?3";
    const std::string select = "SELECT NUMERO_CAIXA, CODIGO_ALMOXARIFADO, ?1, 0, 0, BLOQUEADO FROM zepra_pcp__lote_entrada ";
    return "INSERT INTO zepra_pcp__estoque_data_base "
           "(NUMERO_CAIXA, CODIGO_ALMOXARIFADO, DATA_BASE, CANCELADO, EXPEDIDO, BLOQUEADO) " +
           select + "WHERE EXPEDIDO = 0 AND CANCELADO = 0 AND " + inStock + " UNION ALL " + select +
           "WHERE (EXPEDIDO IS NULL OR CANCELADO IS NULL) AND IFNULL(EXPEDIDO, 0) = 0 AND IFNULL(CANCELADO, 0) = 0 AND " +
           other + " UNION ALL " + select +
           "WHERE DATA_MOVIMENTACAO_SAIDA >= ?2 AND NOT (IFNULL(EXPEDIDO, 0) = 0 AND IFNULL(CANCELADO, 0) = 0) AND " +
           other;
}

namespace {

// ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE(almoxarifado, data_base): replaces the
// base-date position with the boxes in stock at the end of the base day, in that warehouse (0: all).
// A box was in stock when it was produced by then and had not yet left: neither shipped nor cancelled,
// or its exit date falls after the base day. Its flags are written as they stood then.
void gerarEstoqueDataBase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const SessionState* session = sessionOf(ctx);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    try {
        const auto warehouse = numberArg(argv[0], session);
        const auto baseDate = dateArg(argv[1]);
        if (!baseDate) return fail(ctx, "ORA-20001: Data base não informada.");
        if (!warehouse) return fail(ctx, "ORA-20002: Almoxarifado não informado.");
        const double endOfDay = std::floor(*baseDate) + 1;

        Statement clear(db, "DELETE FROM zepra_pcp__estoque_data_base");
        clear.step();
        if (!clear.ok()) return fail(ctx, clear.error());
        Statement fill(db, baseDatePositionSql(*warehouse == 0).c_str());
        fill.bind(1, *baseDate);
        fill.bind(2, endOfDay);
        if (*warehouse != 0) fill.bind(3, *warehouse);
        fill.step();
        if (!fill.ok()) return fail(ctx, fill.error());
        sqlite3_result_null(ctx);
    } catch (const std::exception& e) {
        fail(ctx, e.what());
    }
}

// The accounting errors of the session's company (all companies when none is set) are the ones the
// package records and resets.
std::optional<double> companyScope(const SessionState* session) {
    const auto it = session->packageState.find(kCompanyKey);
    if (it == session->packageState.end()) return std::nullopt;
    const double code = std::strtod(it->second.c_str(), nullptr);
    if (code <= 0) return std::nullopt;
    return code;
}

// ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: records the pending accounting errors
// (zepra_fis__erro_contabilizacao) as inconsistencies, each once.
void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto company = companyScope(sessionOf(ctx));
    Statement s(sqlite3_context_db_handle(ctx),
                "INSERT INTO zepra_fis__inconsistencia_contabilizacao "
                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                "SELECT E.CODIGO_EMPRESA, E.DATA, E.CHAVE, E.ESPECIE, E.DOCUMENTO, E.DESCRICAO_ERRO "
                "FROM zepra_fis__erro_contabilizacao E "
                "WHERE (?1 IS NULL OR E.CODIGO_EMPRESA = ?1) "
                "AND NOT EXISTS (SELECT 1 FROM zepra_fis__inconsistencia_contabilizacao I "
                "WHERE I.CODIGO_EMPRESA IS E.CODIGO_EMPRESA AND I.DATA IS E.DATA AND I.CHAVE IS E.CHAVE "
                "AND I.ESPECIE IS E.ESPECIE AND I.DOCUMENTO IS E.DOCUMENTO "
                "AND I.DESCRICAO_ERRO IS E.DESCRICAO_ERRO) "
                "ORDER BY E.rowid");
    if (company) s.bind(1, *company);
    s.step();
    if (!s.ok()) return fail(ctx, s.error());
    sqlite3_result_null(ctx);
}

// ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: the pending errors have been reported;
// clears them for the same company scope.
void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto company = companyScope(sessionOf(ctx));
    Statement s(sqlite3_context_db_handle(ctx),
                "DELETE FROM zepra_fis__erro_contabilizacao WHERE (?1 IS NULL OR CODIGO_EMPRESA = ?1)");
    if (company) s.bind(1, *company);
    s.step();
    if (!s.ok()) return fail(ctx, s.error());
    sqlite3_result_null(ctx);
}

using Routine = void (*)(sqlite3_context*, int, sqlite3_value**);

void add(sqlite3* db, const char* name, int args, Routine f, void* data, int flags = 0,
         void (*destroy)(void*) = nullptr) {
    if (sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | flags, data, f, nullptr, nullptr, destroy) !=
        SQLITE_OK)
        throw std::runtime_error(std::string("cannot register ") + name + ": " + sqlite3_errmsg(db));
}

} // namespace

void installServerRoutines(sqlite3* db, SessionState* session) {
    createSessionTables(db);
    add(db, "zepra__pkg_zepra__set_empresa", 1, setEmpresa, session);
    add(db, "zepra__pkg_zepra__get_empresa", 0, getEmpresa, session);
    add(db, "zepra__permissao_empresa", 1, permissaoEmpresa, session);
    add(db, "zepra__set_nls_parameters", 0, setNlsParameters, session);
    add(db, "zepra__pkg_erro__mensagem_erro", 1, mensagemErro, session, SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS);
    add(db, "zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base", 2, gerarEstoqueDataBase, session);
    add(db, "zepra_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, gravaInconsistencia, session);
    add(db, "zepra_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, zeraInconsistencia, session);

    // The cost cache belongs to the connection: SQLite frees it with the function (on close, when
    // the routines are installed again, or when the registration itself fails).
    auto* cache = new CostCache(db);
    if (sqlite3_create_function_v2(db, "zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx", 1, SQLITE_UTF8,
                                   cache, valorProdutoAcabadoKgCx, nullptr, nullptr, destroyCostCache) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register the cost function: ") + sqlite3_errmsg(db));
    add(db, "suitedb__cost_cache_changed", 0, costCacheChanged, cache, SQLITE_INNOCUOUS);
    cache->watchTables();
}

} // namespace suitedb
