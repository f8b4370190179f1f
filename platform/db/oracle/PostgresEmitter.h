#pragma once
// Writes the PostgreSQL form of a parsed statement (internal to the adapter): real schemas, routines as
// server functions, the engine's conversions in schema zdb, placeholders $N.

#include "oracle/EmitterBase.h"

namespace zdb::oracle::detail {

class PostgresEmitter : public EmitterBase {
public:
    using EmitterBase::EmitterBase;

    // ZEPRA_VEN.LINHA -> zepra_ven.linha, or the session's own copy where the server keeps one per session;
    // the engine's objects zdb_x -> zdb.x.
    std::string objectName(const std::vector<Ident>& name) const override;

protected:
    std::string ident(const Ident& id) const override;
    std::string itemName(const SelectItem& it, bool outermost) const override;
    std::string typedNull(ValueKind kind) const override;
    std::string orderKey(const Query& q, const Expr& e, const Scope* sc, bool outermost) override;
    std::string dualTable(const FromItem& f) override;
    std::string derivedAlias() override;
    std::string commaBeforeJoins() const override;
    std::string placeholder(const Expr& param) const override;
    std::string sysdate() const override;
    std::string user() const override;
    std::string numberOf(const Expr& e, const Scope* sc) override;
    std::string asText(const Expr& e, const Scope* sc) override;
    std::string toNumber(const Expr& e, const Scope* sc) override;
    std::string concat(const std::vector<const Expr*>& parts, const Scope* sc) override;
    std::string arithmetic(const Expr& e, const Scope* sc) override;
    std::string likeSide(const Expr& e, const Scope* sc) override;
    std::string noEscape() const override;
    std::string nullSafeEquals() const override;
    std::string dayCount(const Expr& e, const Scope* sc) override;
    std::string routineName(const std::vector<Ident>& names) const override;
    std::string builtin(const Expr& e, const std::string& f, const Scope* sc) override;

private:
    int derived_ = 0; // unnamed derived tables so far
};

} // namespace zdb::oracle::detail
