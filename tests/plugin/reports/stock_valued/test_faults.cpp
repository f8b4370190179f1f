// A database that fails at any point: every failure of a run, a preview or a lookup ends with the server's
// error (or, for a list value the database refuses, its own message), no window, query or server statement
// is left behind, and the next attempt gives what an attempt that never failed gives.
#include "TF_PesquisaGlobal5.h"
#include "DbError.h"
#include "Est026Fixture.h"
#include "FaultInjection.h"
#include "LibraryObjects.h"
#include "Query.h"
#include "ResourceCounters.h"
#include "report/Report.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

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

// What the engine holds; compared before and after a failure.
struct Held {
    int queries = zdb::counters::liveQueries();
    int statements = zdb::counters::openStatements();
    bool operator==(const Held& o) const { return queries == o.queries && statements == o.statements; }
};

std::ostream& operator<<(std::ostream& os, const Held& h) {
    return os << h.queries << " queries, " << h.statements << " statements";
}

// Acts once on the dialog FIND returns when it shows, for as long as this object lives; a dialog that
// never showed leaves nothing polling behind.
class OnDialog {
public:
    OnDialog(std::function<QDialog*()> find, std::function<void(QDialog*)> action) {
        poll_.setInterval(1);
        QObject::connect(&poll_, &QTimer::timeout, [this, find, action] {
            QDialog* d = find();
            if (!d || !d->isVisible()) return;
            poll_.stop();
            shown = true;
            QTimer::singleShot(0, d, [d, action] {
                action(d);
                if (d->isVisible()) d->reject(); // whatever the action left open
            });
        });
        poll_.start();
    }
    bool shown = false;

private:
    QTimer poll_;
};

bool anyWindowLeftOpen() {
    if (QApplication::activeModalWidget()) return true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w) && !qobject_cast<TF_REstoqueFisicoValorizadoTellari*>(w))
            return true;
    return false;
}

bool messageStartsWith(const ui::testing::RecordingDialogService& d, const QString& prefix) {
    return std::any_of(d.messages.begin(), d.messages.end(),
                       [&](const ui::MessageRequest& m) { return m.text.startsWith(prefix); });
}

class FaultSweep : public Est026Test {
protected:
    FaultSweep() { demoBoxes = 300; } // every fetch is swept: a small plant keeps the sweep short
    void TearDown() override {
        zdb::faults::failNthOperation(0);
        Est026Test::TearDown();
    }
    // A run with lists in the IN-clause table and a mix, so every step talks to the database.
    void fillListFilters() {
        form->findChild<QPlainTextEdit*>("MemoSIF")->setPlainText("1234\n2546");
        form->findChild<QPlainTextEdit*>("edtEspecieMovimento")->setPlainText("PRD");
    }
};

TEST_F(FaultSweep, EveryFailingStatementOfARunEndsItCleanlyAndTheNextRunIsRight) {
    fillListFilters();
    zdb::faults::failNthOperation(0);
    form->PreparaConsulta();
    const Totals clean = readTotals(form->Q_Linha);
    ASSERT_GT(clean.rows, 0);
    const QString cleanText = form->Q_Linha.text();
    const int operations = zdb::faults::operationsSeen();
    ASSERT_GT(operations, 5);
    const Held held;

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
        const bool reported = messageStartsWith(*dialogs, "Campo Inválido: ");
        EXPECT_TRUE(failed || reported) << "operation " << n << " failed without anyone noticing";
        zdb::faults::failNthOperation(0);
        form->PreparaConsulta();
        EXPECT_TRUE(readTotals(form->Q_Linha) == clean) << "after a failure at operation " << n;
        EXPECT_EQ(form->Q_Linha.text(), cleanText) << n;
        EXPECT_EQ(Held(), held) << "after a failure at operation " << n;
    }
}

// The texts of every laid-out page, in order.
QStringList pageTexts(const report::Report& r) {
    QStringList out;
    for (const auto& page : r.pages().pages)
        for (const report::PageItem& item : page->items)
            if (const auto* t = std::get_if<report::TextItem>(&item)) out << t->text;
    return out;
}

// Pages after the first are laid out while the preview shows: the plant must be large enough for several.
class PreviewFaultSweep : public FaultSweep {
protected:
    PreviewFaultSweep() { demoBoxes = 0; }
};

TEST_F(PreviewFaultSweep, EveryFailureOfAPreviewEndsInAMessageOrTheWholeReport) {
    fillListFilters();
    report::Report& report = form->ppReport_Linha;
    report.setPrintDateTime(QDateTime(QDate(2025, 6, 30), QTime(10, 0)));
    // Shows the preview, waits (as a user paging to the end would) until every page is laid out or the
    // layout failed or the user was told something, and closes it.
    auto preview = [&] {
        bool layoutFailed = false;
        const auto c = QObject::connect(&report, &report::Report::layoutFailed, [&] { layoutFailed = true; });
        OnDialog closer([] { return visiblePreview(); }, [&](QDialog* d) {
            for (int i = 0; i < 10000 && !report.layoutComplete() && !layoutFailed && dialogs->messages.empty(); ++i)
                QTest::qWait(1);
            d->close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        QObject::disconnect(c);
        return closer.shown;
    };
    ASSERT_TRUE(preview()); // the first run also connects and fills caches
    zdb::faults::failNthOperation(0);
    ASSERT_TRUE(preview());
    ASSERT_TRUE(report.layoutComplete());
    ASSERT_GE(report.pages().count(), 2);
    const int operations = zdb::faults::operationsSeen();
    const QStringList cleanPages = pageTexts(report);
    const Totals clean = readTotals(form->Q_Linha);
    ASSERT_GT(clean.rows, 0);
    const Held held;

    for (int n = 1; n <= operations; ++n) {
        dialogs->clear();
        zdb::faults::failNthOperation(n);
        const bool shown = preview();
        zdb::faults::failNthOperation(0);
        // The failure reaches the user as the server's error (a refused list value as its own message);
        // only the logo, which is decoration, may fail quietly, and then every page is there.
        const bool told = messageStartsWith(*dialogs, "ORA-03113") || messageStartsWith(*dialogs, "Campo Inválido: ");
        const bool wholeReport = shown && report.layoutComplete() && pageTexts(report) == cleanPages;
        EXPECT_TRUE(told || wholeReport) << "operation " << n << (shown ? " (preview shown)" : "");
        EXPECT_FALSE(anyWindowLeftOpen()) << n;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << n;

        dialogs->clear();
        EXPECT_TRUE(preview()) << "no preview after a failure at operation " << n;
        EXPECT_TRUE(dialogs->messages.empty()) << n << ": " << dialogs->lastMessage().toStdString();
        EXPECT_EQ(pageTexts(report), cleanPages) << "after a failure at operation " << n;
        EXPECT_TRUE(readTotals(form->Q_Linha) == clean) << "after a failure at operation " << n;
        EXPECT_EQ(Held(), held) << "after a failure at operation " << n;
    }
}

TEST_F(FaultSweep, EveryFailureOfALookupLeavesTheFieldAsItWasOrAsTheLookupSetIt) {
    // The line lookup: search (two lines start so), pick the first row found, and the field's leave check names the line.
    auto pickLine = [this] {
        OnDialog picker([] { return static_cast<QDialog*>(F_PesquisaGlobal5); }, [](QDialog* d) {
            auto* lookupForm = static_cast<TF_PesquisaGlobal5*>(d);
            lookupForm->Word_Search->selectAll();
            QTest::keyClicks(lookupForm->Word_Search, QStringLiteral("CORTES BOVINOS"));
            QTest::keyClick(lookupForm->Word_Search, Qt::Key_Return);
            if (lookupForm->isVisible()) QTest::keyClick(lookupForm->DBGrid1, Qt::Key_Return);
        });
        form->edLinha->setText(QStringLiteral("0"));
        form->lblLinha->clear();
        form->b_LinhaClick(form->findChild<QObject*>("b_Linha"));
        QApplication::processEvents();
        return std::make_pair(form->edLinha->text(), form->lblLinha->text());
    };
    pickLine(); // the first pick also connects and fills caches
    zdb::faults::failNthOperation(0);
    const auto clean = pickLine();
    const int operations = zdb::faults::operationsSeen();
    ASSERT_NE(clean.first, "0");
    ASSERT_FALSE(clean.second.isEmpty());
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->lastMessage().toStdString();
    const Held held;

    for (int n = 1; n <= operations; ++n) {
        dialogs->clear();
        zdb::faults::failNthOperation(n);
        bool thrown = false;
        try {
            const auto got = pickLine();
            // Failing before a row was picked leaves the field as it was; failing in the leave check keeps
            // the code the lookup gave.
            EXPECT_TRUE(got.first == "0" || got.first == clean.first) << n << ": " << got.first.toStdString();
        } catch (const zdb::DbError& e) {
            thrown = true;
            EXPECT_TRUE(e.message().startsWith("ORA-03113")) << n;
        }
        EXPECT_TRUE(thrown || messageStartsWith(*dialogs, "ORA-03113")) << "operation " << n << " went unnoticed";
        EXPECT_FALSE(anyWindowLeftOpen()) << n;
        EXPECT_FALSE(F_PesquisaGlobal5->Query.active()) << n;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << n;
        EXPECT_EQ(Held(), held) << "after a failure at operation " << n;

        zdb::faults::failNthOperation(0);
        EXPECT_EQ(pickLine(), clean) << "after a failure at operation " << n;
    }
}

} // namespace
} // namespace est026test
