#pragma once
#include <memory>
#include <string>

struct sqlite3;

namespace zdb::sqlite {

// A claim on a SQLite connection that another library opens in this process (the SQLite ODBC driver), so the
// engine can serve it like its own. The extension the driver loads (libzdbsqliteodbc.so, beside this library)
// gives each of the driver's connections one function, zdb_attach; statement() run through the driver calls
// it with this claim's token, and db() then is the connection it ran on. The token is random and good for one
// call, so no other statement can take a claim; nothing waits on a thread of its own for the driver.
class Attachment {
public:
    Attachment();
    ~Attachment(); // a claim never taken is withdrawn
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // "SELECT zdb_attach('<token>')": the statement that takes the claim on the connection it runs on.
    std::string statement() const;
    // The connection the statement ran on; nullptr until it has (the driver did not load the extension).
    sqlite3* db() const;
    // Once the engine's session is installed on db(): takes zdb_attach off the connection.
    void done();

    struct Claim;

private:
    std::shared_ptr<Claim> claim_;
};

// The extension's entry point's work on a connection the driver opens: gives it zdb_attach. Returns a SQLite
// result code; on failure *error is a message allocated with sqlite3_malloc.
int installAttachFunction(sqlite3* db, char** error);

// Where the extension lies: beside the library that holds this layer; "" when that cannot be told.
std::string extensionPath();

} // namespace zdb::sqlite
