/*
 * Wraps a backend's connection and statements so that a DbError from connecting, preparing,
 * executing, fetching, reading a value or closing leaves with its secrets masked.
 * connectKeepingSecrets gathers the secrets and returns the wrapper; prepare() adds role passwords
 * to the list that the connection shares with its statements. Only exception messages are altered:
 * column values and names pass through as they are.
 */
#include "secrets/SecretKeepingBackend.h"

#include "DbError.h"
#include "secrets/Scrub.h"
#include "secrets/ServerNameSecrets.h"

#include <QRegularExpression>

namespace zdb::secrets {

namespace {

// Runs F; a DbError leaves it without SECRETS.
template <class F> auto scrubbing(const QStringList& secrets, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const DbError& e) {
        // A message without secrets goes on as the original exception object. Otherwise a new
        // DbError replaces it, with the same kind, so callers can still tell errors apart.
        if (!holdsSecret(e.message(), secrets)) throw;
        throw DbError(scrubbed(e.message(), secrets), e.kind());
    }
}

class Statement : public StatementBackend {
public:
    Statement(std::unique_ptr<StatementBackend> inner, std::shared_ptr<QStringList> secrets)
        : inner_(std::move(inner)), secrets_(std::move(secrets)) {}
    void execute(const std::vector<BoundValue>& values) override {
        scrubbing(*secrets_, [&] { inner_->execute(values); });
    }
    bool returnsRows() const override { return inner_->returnsRows(); }
    bool fetch() override {
        return scrubbing(*secrets_, [&] { return inner_->fetch(); });
    }
    int columnCount() const override { return inner_->columnCount(); }
    QString columnName(int c) const override { return inner_->columnName(c); }
    FieldType columnType(int c) const override { return inner_->columnType(c); }
    QVariant columnValue(int c) const override {
        return scrubbing(*secrets_, [&] { return inner_->columnValue(c); });
    }
    void close() override {
        scrubbing(*secrets_, [&] { inner_->close(); });
    }

private:
    std::unique_ptr<StatementBackend> inner_;
    std::shared_ptr<QStringList> secrets_;
};

class Connection : public ConnectionBackend {
public:
    Connection(std::unique_ptr<ConnectionBackend> inner, QStringList secrets)
        : inner_(std::move(inner)), secrets_(std::make_shared<QStringList>(std::move(secrets))) {}
    std::unique_ptr<StatementBackend> prepare(const QString& sql) override {
        // a role password given on this connection is one of its secrets from now on, whatever the
        // statement's fate (a server may quote the text it could not run)
        for (const QString& s : setRoleSecrets(sql))
            if (!secrets_->contains(s)) secrets_->append(s);
        return std::make_unique<Statement>(scrubbing(*secrets_, [&] { return inner_->prepare(sql); }),
                                           secrets_);
    }
    QString userName() const override { return inner_->userName(); }

private:
    std::unique_ptr<ConnectionBackend> inner_;
    // shared with the statements, which may learn of a role password given after they were prepared
    std::shared_ptr<QStringList> secrets_;
};

} // namespace

QStringList connectionSecrets(const ParamList& params) {
    QStringList out{params.value(QStringLiteral("PASSWORD"))};
    out << secretsIn(params.value(QStringLiteral("SERVER NAME")));
    out << qEnvironmentVariable("PGPASSWORD");
    // An unset variable or a name without passwords leaves nothing to mask, so empty entries are
    // dropped.
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

std::unique_ptr<ConnectionBackend> connectKeepingSecrets(Backend& backend, const ParamList& params) {
    // Gathered before connecting, since the connection attempt itself may fail with a message that
    // quotes them.
    QStringList secrets = connectionSecrets(params);
    auto inner = scrubbing(secrets, [&] { return backend.connect(params); });
    // A null connection is returned unwrapped, so the caller can still test for it.
    if (!inner) return inner;
    return std::make_unique<Connection>(std::move(inner), std::move(secrets));
}

QStringList setRoleSecrets(const QString& sql) {
    // The password is captured up to the trailing blanks and semicolons: SET ROLE r IDENTIFIED BY
    // "a b"; captures "a b" with its quotes, and a ';' inside the quotes stays part of it.
    static const QRegularExpression setRole(
        QStringLiteral("^\\s*SET\\s+ROLE\\s.*?\\sIDENTIFIED\\s+BY\\s+(.*?)[\\s;]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = setRole.match(sql);
    if (!m.hasMatch()) return {};
    const QString written = m.captured(1);
    QStringList out{written};
    // Both spellings are kept because a message may quote the password with or without its quotes.
    // The length test leaves out a bare pair of quotes, which holds nothing.
    if (written.size() > 2 && written.startsWith(u'"') && written.endsWith(u'"'))
        out << written.mid(1, written.size() - 2);
    out.removeAll(QString());
    return out;
}

} // namespace zdb::secrets
