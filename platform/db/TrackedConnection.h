#pragma once
#include "backend/Backend.h"

#include <memory>
#include <set>

namespace zdb {

// A connection as the session holds it: it knows every statement prepared on it that still lives. Closing it
// first releases those statements (their cursors and driver handles, while the connection still exists), and
// from then on each fails as "not connected" and frees nothing again. A host may disconnect before the
// library let go of its queries; nothing then reaches the closed connection.
class TrackedConnection : public ConnectionBackend {
public:
    explicit TrackedConnection(std::unique_ptr<ConnectionBackend> connection);
    ~TrackedConnection() override;
    TrackedConnection(const TrackedConnection&) = delete;
    TrackedConnection& operator=(const TrackedConnection&) = delete;

    std::unique_ptr<StatementBackend> prepare(const QString& sql) override;
    QString userName() const override { return connection_->userName(); }

    // Statements prepared here and not yet destroyed.
    int liveStatements() const { return static_cast<int>(live_->size()); }

private:
    class Statement;
    using Live = std::set<Statement*>;
    std::unique_ptr<ConnectionBackend> connection_;
    std::shared_ptr<Live> live_ = std::make_shared<Live>();
};

} // namespace zdb
