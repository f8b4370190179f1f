#pragma once
// Writes the SQLite form of a parsed statement (internal to the adapter): the suite's objects as
// schema__object in one database file, routines and the engine's conversions as functions registered on the
// connection.

#include "oracle/EmitterBase.h"

namespace zdb::oracle::detail {

class SqliteEmitter : public EmitterBase {
public:
    using EmitterBase::EmitterBase;

    // ZEPRA_VEN.LINHA -> zepra_ven__linha; a one-part name as written, unquoted ones in lower case.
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
    std::string nullSafeEquals() const override;
    std::string dayCount(const Expr& e, const Scope* sc) override;
    std::string routineName(const std::vector<Ident>& names) const override;
    std::string builtin(const Expr& e, const std::string& f, const Scope* sc) override;
    bool readsUngroupedColumns() const override { return true; }
};

} // namespace zdb::oracle::detail
