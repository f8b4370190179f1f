// A database that fails at any point of a run: every failure ends the run with the server's error (or, for
// a list value the database refuses, its own message), nothing is left half done, and the next run gives
// the same rows as a run that never failed.
#include "DbError.h"
#include "Est026Fixture.h"
#include "FaultInjection.h"
#include "Query.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace est026test {
namespace {

struct Totals {
    int rows = 0;
    double boxes = 0, value = 0;
    bool operator==(const Totals& o) const { return rows == o.rows && boxes == o.boxes && value == o.value; }
};

Totals readTotals(zdb::Query& q) {
    Totals t;
    for (q.first(); !q.eof(); q.next()) {
        ++t.rows;
        t.boxes += q.fieldByName("CAIXAS").asFloat();
        t.value += q.fieldByName("VALOR_TOTAL").asFloat();
    }
    return t;
}

class FaultSweep : public Est026Test {};

TEST_F(FaultSweep, EveryFailingStatementOfARunEndsItCleanlyAndTheNextRunIsRight) {
    // A run with lists in the IN-clause table and a mix, so every step talks to the database.
    form->findChild<QPlainTextEdit*>("MemoSIF")->setPlainText("1234\n2546");
    form->findChild<QPlainTextEdit*>("edtEspecieMovimento")->setPlainText("PRD");
    zdb::faults::failNthOperation(0);
    form->PreparaConsulta();
    const Totals clean = readTotals(form->Q_Linha);
    ASSERT_GT(clean.rows, 0);
    const QString cleanText = form->Q_Linha.text();
    const int operations = zdb::faults::operationsSeen();
    ASSERT_GT(operations, 5);

    for (int n = 1; n <= operations; ++n) {
        dialogs->clear();
        zdb::faults::failNthOperation(n);
        bool failed = false;
        try {
            form->PreparaConsulta();
            readTotals(form->Q_Linha);
        } catch (const zdb::DbError& e) {
            failed = true;
            EXPECT_TRUE(e.message().startsWith("ORA-03113")) << n << ": " << e.message().toStdString();
        }
        // A list value the database refuses is reported by its own message and the run goes on.
        const bool reported = !dialogs->messages.empty() && dialogs->lastMessage().startsWith("Campo Inválido: ");
        EXPECT_TRUE(failed || reported) << "operation " << n << " failed without anyone noticing";
        zdb::faults::failNthOperation(0);
        form->PreparaConsulta();
        EXPECT_TRUE(readTotals(form->Q_Linha) == clean) << "after a failure at operation " << n;
        EXPECT_EQ(form->Q_Linha.text(), cleanText) << n;
    }
}

} // namespace
} // namespace est026test
