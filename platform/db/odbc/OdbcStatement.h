#pragma once
#include "backend/Backend.h"
#include "odbc/Markers.h"
#include "oracle/Translation.h"

#include <QByteArray>
#include <sql.h>
#include <sqlext.h>
#include <set>
#include <string>
#include <vector>

namespace zdb::odbc {

class OdbcConnection;

// One statement on an ODBC connection: prepared once, executed with values bound by position, rows fetched a
// block at a time into bound column arrays (one by one, whole, when a column is long: texts beyond the
// server's short sizes and binary data).
class OdbcStatement : public StatementBackend {
public:
    struct Part {
        Markers markers;         // the statement as the driver takes it
        bool usesSecret = false; // binds a SET ROLE's password
    };
    OdbcStatement(OdbcConnection& c, std::vector<Part> parts, bool returnsRows,
                  std::map<int, oracle::ValueKind> kinds, std::vector<oracle::ValueKind> resultKinds,
                  bool upperNames, std::string secret, std::string role = {});
    ~OdbcStatement() override;
    void execute(const std::vector<BoundValue>& values) override;
    bool returnsRows() const override { return returnsRows_; }
    bool fetch() override;
    int columnCount() const override { return static_cast<int>(columns_.size()); }
    QString columnName(int c) const override { return columns_[static_cast<size_t>(c)].name; }
    FieldType columnType(int c) const override { return columns_[static_cast<size_t>(c)].type; }
    QVariant columnValue(int c) const override;
    void close() override;
    // From now on the statement runs as translated for the values of SHAPEPARAMS in each execution of SQL.
    void followShapes(std::string sql, std::set<int> shapeParams) {
        sql_ = std::move(sql);
        shapeParams_ = std::move(shapeParams);
    }

private:
    void prepareParts();
    void releaseParts();
    void useShapeOf(const std::vector<BoundValue>& values);
    enum class Read { Double, Numeric, Timestamp, DayNumber, WideText, Utf8Text, Binary };
    struct Column {
        QString name;
        FieldType type = FieldType::Unknown;
        Read read = Read::WideText;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        // bound arrays, one element per row of a block
        SQLLEN width = 0; // bytes per element
        QByteArray data;
        std::vector<SQLLEN> indicators;
    };
    struct ParamBuffer {
        QByteArray data;
        SQLLEN indicator = 0;
    };

    static SQLSMALLINT cTypeOf(Read read);
    // One element's bytes in a bound array of a column read as READ with SIZE characters.
    static SQLLEN widthOf(Read read, SQLULEN size);
    void bindParameters(SQLHSTMT h, const Part& part, const std::vector<BoundValue>& values);
    void bindOne(SQLHSTMT h, SQLUSMALLINT position, const BoundValue& v, oracle::ValueKind kind,
                 ParamBuffer& b);
    void describe(SQLHSTMT h);
    QVariant boundValue(const Column& c, SQLULEN row) const;
    QVariant readLong(SQLHSTMT h, SQLUSMALLINT position, const Column& c);
    [[noreturn]] void fail(SQLHSTMT h) const;

    OdbcConnection& conn_;
    std::string sql_; // the suite's text, for translations that follow the bound values
    std::set<int> shapeParams_;
    std::vector<Part> parts_;
    std::vector<SQLHSTMT> handles_;
    std::vector<bool> prepared_;
    bool returnsRows_;
    std::map<int, oracle::ValueKind> kinds_;
    std::vector<oracle::ValueKind> resultKinds_;
    bool upperNames_;
    std::string secret_;
    std::string role_; // the role a SET ROLE names, whose verifier's parameters the answer needs
    std::vector<ParamBuffer> params_;
    bool untypedAsText_ =
        false; // values of no known kind sent as text (after the server could not type them)

    std::vector<Column> columns_;
    bool open_ = false;     // a cursor is open on the last part
    bool blocks_ = false;   // columns bound, rows in blocks
    SQLULEN blockRows_ = 0; // rows the last block brought
    SQLULEN blockSize_ = 1;
    SQLULEN current_ = 0; // row of the block
    bool onRow_ = false;
    std::vector<QVariant> longRow_; // the current row, when read one by one
};

} // namespace zdb::odbc
