#pragma once
#include "Field.h"
#include "Params.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zdb {

class Database;
class StatementBackend;

// A statement on a database alias, with named parameters and a cursor over its rows. Rows are fetched
// from the server as the cursor moves, never all at open; fetched rows stay in a local cache that
// bookmarks, grids and cached edits work on (edits are never written back).
class Query {
public:
    using Bookmark = int;
    enum class State { Inactive, Browse, Edit };

    explicit Query(const QString& databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& alias) { databaseName_ = alias; }

    // SQL text as a list of lines; the statement sent is the lines joined by line breaks. Changing the
    // text closes an open query and re-derives the parameters, keeping the values of the names that remain.
    const QStringList& sql() const { return lines_; }
    QString text() const { return lines_.join(u'\n'); }
    void setSql(const QStringList& lines);
    void setText(const QString& text); // split at line breaks
    void addLine(const QString& line);
    void clearSql();

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(const QString& name) { return params_.paramByName(name); }

    // May still change the text and the parameters.
    std::function<void(Query&)> beforeOpen;
    std::function<void(Query&)> afterOpen;

    void open();    // before-open handler, execute, position on the first row
    void close();
    void execSql(); // statements and blocks without a result
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    void first();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;
    int recordCount(); // fetches the remaining rows
    int recNo() const { return cur_; } // 0-based current row, -1 when none

    Bookmark bookmark() const { return cur_; }
    void gotoBookmark(Bookmark b);
    bool moveTo(int row); // fetches up to ROW; false when there is no such row

    void edit();
    void post();
    void cancel();

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index);
    Field& fieldByName(const QString& name); // any letter case; raises DbError when unknown
    Field* findField(const QString& name);
    // Declares the type of a (computed) column, as a persistent field would; applies from the next open.
    void setFieldType(const QString& name, FieldType type);

    // Row access for grids and pipelines.
    int fetchedRowCount() const { return static_cast<int>(rows_.size()); }
    bool allRowsFetched() const { return exhausted_; }
    bool fetchMore(int count); // false when nothing more came
    QVariant valueAt(int row, int column) const;

private:
    friend class Field;
    Database& database() const;
    void checkActive() const;
    bool fetchOne();
    // Names a column that only echoes parameter ?N (of `names`) after it, ":NAME", and makes it a
    // date-time field when a date was bound there. Other columns are left as they are.
    void echoedParameter(const QStringList& names, QString& name, FieldType& type) const;

    QString databaseName_;
    QStringList lines_;
    Params params_;
    State state_ = State::Inactive;
    Database* openOn_ = nullptr;
    std::unique_ptr<StatementBackend> stmt_;
    std::vector<Field> fields_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<QVariant> editBuffer_;
    std::vector<std::pair<QString, FieldType>> declaredTypes_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool exhausted_ = true;
};

} // namespace zdb
