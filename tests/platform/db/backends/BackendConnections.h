#pragma once
// A small database of the suite's shape on one backend, and an engine connection to it, for tests that run the
// same Oracle statements on every backend the build has.
#include "backend/Backend.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace backends {

// The test tables, filled alike on each backend:
//   ZEPRA.TEXTO   (ID, S text)           1 'Abc', 2 'abc', 3 NULL; ID unique
//   ZEPRA.NUMEROS (ID, N number, T text) 1 1.5 '10', 2 -2 '010', 10 0 '7'
//   ZEPRA.DATAS   (ID, D1 date, D2 date) 1 15/03/2023 18:00, 05/03/2023 06:00
struct BackendCase {
    const char* name;
    // A connection to a fresh copy of the test tables; nullptr when this backend is not available here.
    std::function<std::unique_ptr<zdb::ConnectionBackend>()> connect;
};

std::vector<BackendCase> allBackends();
inline void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

} // namespace backends
