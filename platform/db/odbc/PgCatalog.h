#pragma once
#include "oracle/Catalog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zdb::odbc {

// What the PostgreSQL emitter asks of the server, answered over the ODBC connection: column types of tables
// and views (read once per object) and the objects the session keeps private.
class PgCatalog : public oracle::Catalog {
public:
    // Runs a one-parameter query and gives its rows as (text, text).
    using Reader =
        std::function<std::vector<std::pair<std::string, std::string>>(const std::string& objectName)>;
    explicit PgCatalog(Reader columnsOf) : columnsOf_(std::move(columnsOf)) {}
    std::optional<oracle::ValueKind> columnKind(std::string_view object,
                                                std::string_view column) const override;
    std::string sessionObject(std::string_view oracleName) const override;

    void setSessionObjects(std::map<std::string, std::string> objects) {
        sessionObjects_ = std::move(objects);
    }
    void clear() { columns_.clear(); }

private:
    Reader columnsOf_;
    std::map<std::string, std::string> sessionObjects_;
    mutable std::map<std::string, std::map<std::string, oracle::ValueKind>> columns_;
};

} // namespace zdb::odbc
