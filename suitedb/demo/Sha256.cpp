/*
 * Hashes bytes with Qt's SHA-256, wrapping the caller's memory without a copy because hashing
 * finishes before the return.
 */
#include "suitedb/demo/Sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace suitedb {

std::string sha256Hex(std::string_view data) {
    const QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace suitedb
