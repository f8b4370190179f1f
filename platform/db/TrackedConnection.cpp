#include "TrackedConnection.h"

#include "DbError.h"

namespace zdb {

namespace {
[[noreturn]] void notConnected() {
    throw DbError(QStringLiteral("ORA-03114: not connected to ORACLE"));
}
} // namespace

// Forwards to the backend's statement while the connection lives; once released, it answers as a statement
// without rows and fails every operation that would reach the server.
class TrackedConnection::Statement : public StatementBackend {
public:
    Statement(std::unique_ptr<StatementBackend> statement, const std::shared_ptr<Live>& live)
        : statement_(std::move(statement)), live_(live) {
        live->insert(this);
    }
    ~Statement() override {
        if (const auto live = live_.lock()) live->erase(this);
    }

    void execute(const std::vector<BoundValue>& values) override {
        if (!statement_) notConnected();
        statement_->execute(values);
    }
    bool returnsRows() const override { return statement_ ? statement_->returnsRows() : returnedRows_; }
    bool fetch() override {
        if (!statement_) notConnected();
        return statement_->fetch();
    }
    int columnCount() const override { return statement_ ? statement_->columnCount() : 0; }
    QString columnName(int column) const override {
        return statement_ ? statement_->columnName(column) : QString();
    }
    FieldType columnType(int column) const override {
        return statement_ ? statement_->columnType(column) : FieldType::Unknown;
    }
    QVariant columnValue(int column) const override {
        return statement_ ? statement_->columnValue(column) : QVariant();
    }
    void close() override {
        if (statement_) statement_->close();
    }

    // The connection is closing: the backend's statement goes now, while what it points to still exists.
    void release() noexcept {
        if (!statement_) return;
        returnedRows_ = statement_->returnsRows();
        try {
            statement_->close();
        } catch (...) { // a cursor of a connection being closed has nothing left to report
        }
        statement_.reset();
    }

private:
    std::unique_ptr<StatementBackend> statement_;
    std::weak_ptr<Live> live_;
    bool returnedRows_ = false;
};

TrackedConnection::TrackedConnection(std::unique_ptr<ConnectionBackend> connection)
    : connection_(std::move(connection)) {}

TrackedConnection::~TrackedConnection() {
    // Releasing never unregisters (the set stays as it is while walked); the statements' later destruction
    // finds the set gone with this connection.
    for (Statement* s : *live_)
        s->release();
    live_.reset();
    connection_.reset();
}

std::unique_ptr<StatementBackend> TrackedConnection::prepare(const QString& sql) {
    return std::make_unique<Statement>(connection_->prepare(sql), live_);
}

} // namespace zdb
