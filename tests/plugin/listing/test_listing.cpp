// The accounting inconsistency listing on the demo suite database: its grid and count, the printed
// listing, the header captions, and how the error dialog's accounting path uses it.
#include "ListingTestSupport.h"
#include "ScratchPath.h"
#include "TF_Erro.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "grid/QueryModel.h"
#include "grid/TableView.h"
#include "report/Label.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QTest>
#include <memory>

using namespace listingtest;

namespace {

using Form = TF_ProcessarContabilizacaoInconsistencia;

// Lets unique_ptr release a form through Free() instead of delete, also when a failed ASSERT
// leaves the test early.
struct Closer {
    void operator()(Form* f) const { f->Free(); }
};
using FormPtr = std::unique_ptr<Form, Closer>;

// If the form's creation throws, the exception passes through and there is no pointer to release.
FormPtr createForm() { return FormPtr(TForm::Create<Form>()); }

// Adds one inconsistency of company 1, DIAS days before the server's today.
void addInconsistency(int chave, int dias, const QString& especie, const QString& descricao) {
    zdb::Query q;
    // The server clock is pinned to the demo's today, so dias 0 is that day and a larger number is
    // an older row. A description over 250 characters is stored whole; only the form's select
    // shortens it.
    q.setSql({QStringLiteral("insert into zepra_fis.inconsistencia_contabilizacao "
                             "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                             "values (1, trunc(sysdate) - :dias, :chave, :especie, :documento, :descricao)")});
    q.paramByName(QStringLiteral("dias")).setAsInteger(dias);
    q.paramByName(QStringLiteral("chave")).setAsInteger(chave);
    q.paramByName(QStringLiteral("especie")).setAsString(especie);
    // The document number follows from the key: chave 7 gives DOC-7.
    q.paramByName(QStringLiteral("documento")).setAsString(QStringLiteral("DOC-") + QString::number(chave));
    q.paramByName(QStringLiteral("descricao")).setAsString(descricao);
    q.execSql();
}

// The texts a component printed, page by page, in order.
QStringList printedTexts(const report::Report& r, const QString& component) {
    // A memo that wraps leaves one text item for each printed line, so one database row can add
    // several entries here.
    QStringList out;
    for (const auto& page : r.pages().pages)
        for (const auto& item : page->items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == component) out << t->text;
    return out;
}

// Asks the model and not the view, so the text is what the grid is given, whatever the column
// width. Column 5 is the description.
QString gridText(Form& f, int row, int column) {
    return f.DS_Inconsistencia->data(f.DS_Inconsistencia->index(row, column)).toString();
}

// A description of N characters made of numbered words, so any cut or lost piece shows.
QString longDescription(int n) {
    QString s;
    // Each piece is 8 characters, as in "erro000 ". For n = 300 the loop stops at 38 pieces, 304
    // characters; the first 299 are kept and the full stop makes 300.
    for (int i = 0; s.size() < n; ++i) s += QStringLiteral("erro%1 ").arg(i, 3, 10, QLatin1Char('0'));
    return s.left(n - 1) + QLatin1Char('.');
}

class ListingTest : public DemoDbTest {};

TEST_F(ListingTest, WindowLayoutGridColumnsAndStatement) {
    FormPtr f = createForm();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(f->size(), QSize(885, 560));
    EXPECT_EQ(f->B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(f->B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    EXPECT_EQ(f->B_Sair->text(), QStringLiteral("&Sair"));
    // The select carries the description twice: i.* brings descricao_erro whole for the report,
    // and descricao is its first 250 characters for the grid.
    EXPECT_EQ(f->Q_Inconsistencia.sql(),
              QStringList({QStringLiteral("select i.*,"), QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                           QStringLiteral("  from zepra_fis.inconsistencia_contabilizacao i"),
                           QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                           QStringLiteral(" ")}));
    EXPECT_TRUE(f->Q_Inconsistencia.active()) << "the query opens with the form";

    // A width of -1 means that the column's width is not checked.
    const struct {
        const char* caption;
        const char* field;
        int width;
    } columns[] = {{"Empresa", "CODIGO_EMPRESA", 76}, {"Data", "DATA", 74},         {"Chave", "CHAVE", 69},
                   {"Espécie", "ESPECIE", 126},       {"Documento", "DOCUMENTO", 146}, {"Descrição", "DESCRICAO", -1}};
    QHeaderView* header = f->cxGrid1->grid()->horizontalHeader();
    EXPECT_TRUE(header->defaultAlignment() & Qt::AlignHCenter);
    ASSERT_EQ(f->DS_Inconsistencia->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(columns[c].caption);
        EXPECT_EQ(f->DS_Inconsistencia->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(columns[c].caption));
        // Upper-cased before comparing, so the case in which the field names come back does not
        // matter.
        EXPECT_EQ(f->DS_Inconsistencia->fieldNameOfColumn(c).toUpper(), QLatin1String(columns[c].field));
        if (columns[c].width > 0) {
            EXPECT_EQ(header->sectionSize(c), columns[c].width);
        }
    }
}

// The window as it stands on screen, read from its widgets: the tool band, the grid filling the rest, the
// count under the "Empresa" column.
TEST_F(ListingTest, TheWindowMeasuresAsDrawn) {
    // The table is not emptied first, so the Total:3 below also relies on the demo database
    // starting without inconsistencies.
    for (int i = 0; i < 3; ++i) addInconsistency(2000 + i, i, QStringLiteral("NF ENTRADA"), QStringLiteral("x"));
    FormPtr f = createForm();
    f->ReabreInconsistencias();
    f->show();
    // The measurements wait until the window is exposed, when its layout has been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    EXPECT_EQ(f->size(), QSize(885, 560));
    EXPECT_EQ(f->Panel_ToolBar->geometry(), QRect(0, 0, 885, 37));
    EXPECT_EQ(f->B_Imprime->size(), QSize(65, 26));
    // The grid is nested in other widgets, so its corner is mapped to the form before it is
    // compared with the form's size.
    const QRect grid(f->cxGrid1->mapTo(f.get(), QPoint(0, 0)), f->cxGrid1->size());
    EXPECT_EQ(grid.top(), 37);
    EXPECT_EQ(grid.left(), 0);
    EXPECT_EQ(grid.width(), 885);
    // QRect::bottom() is top + height - 1: a grid 523 high starting at 37 ends at 559, the last
    // row of a window 560 high.
    EXPECT_EQ(grid.bottom(), 559);

    auto* footer = f->cxGrid1->findChild<QLabel*>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), QStringLiteral("Total:3"));
    QHeaderView* header = f->cxGrid1->grid()->horizontalHeader();
    // The column's left edge comes from the header and is mapped to the form, so that it can be
    // compared with the footer, which is a separate label.
    const int empresaLeft = header->mapTo(f.get(), QPoint(header->sectionViewportPosition(0), 0)).x();
    const QRect count(footer->mapTo(f.get(), QPoint(0, 0)), footer->size());
    EXPECT_EQ(count.left(), empresaLeft) << "the count stands under the Empresa column";
    EXPECT_EQ(count.width(), header->sectionSize(0));
    const QRect view(f->cxGrid1->grid()->mapTo(f.get(), QPoint(0, 0)), f->cxGrid1->grid()->size());
    EXPECT_GT(count.top(), view.bottom()) << "the count stands under the rows";
    EXPECT_GE(footer->width(), footer->fontMetrics().horizontalAdvance(footer->text())) << "the count is whole";
    // Resizing the column keeps the count under it.
    header->resizeSection(0, 120);
    // No events are processed between the resize and this check, so the footer has to follow the
    // column at once.
    EXPECT_EQ(footer->width(), 120);
    EXPECT_TRUE(f->grab().save(ScratchPath(QStringLiteral("listing_inconsistencias.png"))));
}

// Records the keys that reach a widget.
class KeyLog : public QObject {
public:
    QList<int> keys;
    // Returning false lets the key go on to the view, so logging it does not change what is
    // tested.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

TEST_F(ListingTest, EnterInTheTableViewReachesTheViewUnchanged) {
    addInconsistency(1, 1, QStringLiteral("NF"), QStringLiteral("primeira"));
    addInconsistency(2, 0, QStringLiteral("NF"), QStringLiteral("segunda"));
    FormPtr f = createForm();
    f->ReabreInconsistencias();
    f->show();
    f->activateWindow();
    // The key below goes to QApplication::focusWidget(), which is null unless a window of the
    // application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    QAbstractItemView* view = f->cxGrid1->grid();
    // With a second row, and columns on both sides of the current one, Enter would have somewhere
    // to move.
    ASSERT_GE(view->model()->rowCount(), 2);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 2));
    KeyLog log;
    view->installEventFilter(&log);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    view->removeEventFilter(&log);
    // The log shows that the key arrived at the view; the two checks after it show that neither
    // the focus nor the current column moved as a result.
    EXPECT_EQ(log.keys, QList<int>{Qt::Key_Return}) << "Enter did not reach the view";
    EXPECT_EQ(QApplication::focusWidget(), view) << "Enter moved the focus on";
    EXPECT_EQ(view->currentIndex().column(), 2) << "Enter moved the column as in a data grid";
}

TEST_F(ListingTest, FooterCountEqualsTheRowsShown) {
    // Taken from the format settings, so the expected text follows whatever separator is in force:
    // 1234 rows read "Total:1", the separator, then "234".
    const QString sep(ui::formatSettings().thousandSeparator);
    const struct {
        int rows;
        QString footer;
    } cases[] = {{0, QStringLiteral("Total:0")}, {3, QStringLiteral("Total:3")},
                 {1234, QStringLiteral("Total:1") + sep + QStringLiteral("234")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // Each case starts from an empty table; otherwise the rows of the case before would be
        // counted too.
        exec(QStringLiteral("DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
        for (int i = 0; i < c.rows; ++i) addInconsistency(1000 + i, i % 7, QStringLiteral("NF ENTRADA"), QStringLiteral("x"));
        FormPtr f = createForm();
        // The returned count and the footer are checked before the model is asked for its
        // remaining rows, so they must give the full number and not just the rows fetched so far.
        EXPECT_EQ(f->ReabreInconsistencias(), c.rows);
        EXPECT_EQ(f->cxGrid1->footerText(), c.footer);
        while (f->DS_Inconsistencia->canFetchMore()) f->DS_Inconsistencia->fetchMore();
        // The model loads its rows in portions, so rowCount() is compared only after
        // canFetchMore() has turned false.
        EXPECT_EQ(f->DS_Inconsistencia->rowCount(), c.rows);
    }
}

TEST_F(ListingTest, RowsComeInDateThenSpeciesOrder) {
    exec(QStringLiteral("DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    // The insertion order differs from the expected one. The row from two days before comes first
    // although its species is Z, and the two rows of today are then ordered A before B.
    addInconsistency(1, 0, QStringLiteral("B"), QStringLiteral("hoje B"));
    addInconsistency(2, 2, QStringLiteral("Z"), QStringLiteral("anteontem"));
    addInconsistency(3, 0, QStringLiteral("A"), QStringLiteral("hoje A"));
    FormPtr f = createForm();
    ASSERT_EQ(f->ReabreInconsistencias(), 3);
    EXPECT_EQ(gridText(*f, 0, 5), QStringLiteral("anteontem"));
    EXPECT_EQ(gridText(*f, 1, 5), QStringLiteral("hoje A"));
    EXPECT_EQ(gridText(*f, 2, 5), QStringLiteral("hoje B"));
    f->Relatorio.layoutAll();
    // The report has to list the rows in the same order as the grid.
    EXPECT_EQ(printedTexts(f->Relatorio, QStringLiteral("ppDBMemoDESCRICAO_ERRO")),
              QStringList({QStringLiteral("anteontem"), QStringLiteral("hoje A"), QStringLiteral("hoje B")}));
}

TEST_F(ListingTest, LongDescriptionIsCutInTheGridAndPrintedWhole) {
    exec(QStringLiteral("DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    const QString whole = longDescription(300);
    ASSERT_EQ(whole.size(), 300);
    addInconsistency(7, 0, QStringLiteral("NF SAÍDA"), whole);
    addInconsistency(8, 0, QStringLiteral("NF SAÍDA"), QStringLiteral("curta"));
    FormPtr f = createForm();
    ASSERT_EQ(f->ReabreInconsistencias(), 2);
    // The cut falls inside a word: 250 characters are 31 whole pieces, 248 characters, and the
    // "er" of the next one.
    EXPECT_EQ(gridText(*f, 0, 5), whole.left(250));

    f->Relatorio.layoutAll();
    const QStringList lines = printedTexts(f->Relatorio, QStringLiteral("ppDBMemoDESCRICAO_ERRO"));
    // At least two lines for the long description and one for "curta".
    ASSERT_GE(lines.size(), 3) << "the description wraps over several lines";
    EXPECT_EQ(lines.last(), QStringLiteral("curta"));
    // Leaves out the line of "curta" and joins the others with a space, since the text wraps
    // between words. simplified() on both sides evens out the spacing, so only a lost, repeated or
    // cut word makes a difference.
    const QString printed = lines.mid(0, lines.size() - 1).join(QLatin1Char(' ')).simplified();
    EXPECT_EQ(printed, whole.simplified());

    // The band grew: the second row starts below the last line of the first.
    double firstTop = -1, lastOfFirst = -1, second = -1;
    for (const auto& item : f->Relatorio.pages().page(1).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == QLatin1String("ppDBMemoDESCRICAO_ERRO")) {
            // firstTop keeps the first line found, while lastOfFirst is overwritten by each line
            // of the long description and ends at its last one. A text that is not found leaves
            // -1, which fails the comparisons below.
            if (firstTop < 0) firstTop = t->rect.top();
            if (t->text == QLatin1String("curta")) second = t->rect.top();
            else lastOfFirst = t->rect.top();
        }
    EXPECT_GT(lastOfFirst, firstTop);
    EXPECT_GT(second, lastOfFirst);
}

TEST_F(ListingTest, HeaderShowsCompanyInUpperCaseAndTodayToToday) {
    // Updated before the form is made, because the form has read the company name by the time it
    // is created. The accented í shows that the upper-casing also covers letters outside ASCII.
    exec(QStringLiteral("update zepra_fis.empresa set razao_social = 'Frigorífico Modelo ltda' where codigo_empresa = 1"));
    addInconsistency(1, 0, QStringLiteral("NF"), QStringLiteral("x"));
    FormPtr f = createForm();
    EXPECT_EQ(f->sEmpresaContabil, QStringLiteral("FRIGORÍFICO MODELO LTDA"));
    EXPECT_EQ(f->sPeriodoContabil, QStringLiteral("30/06/2025 a 30/06/2025"));

    // Until printing the labels keep their design text.
    EXPECT_EQ(f->pplbEmpresa->caption(), QStringLiteral("-"));
    f->ReabreInconsistencias();
    f->Relatorio.layoutAll();
    // A list with a single entry also checks that the header is printed just once.
    EXPECT_EQ(printedTexts(f->Relatorio, QStringLiteral("pplbEmpresa")), QStringList{QStringLiteral("FRIGORÍFICO MODELO LTDA")});
    EXPECT_EQ(printedTexts(f->Relatorio, QStringLiteral("pplbPeriodo")), QStringList{QStringLiteral("30/06/2025 a 30/06/2025")});
    EXPECT_EQ(printedTexts(f->Relatorio, QStringLiteral("ppLabelTitulo")),
              QStringList{QStringLiteral("Relação Inconsistências Contabilização")});
    EXPECT_EQ(printedTexts(f->Relatorio, QStringLiteral("ppLabelSistema")),
              QStringList{QStringLiteral("Zepra - Sistemas Corporativos - RB")});
}

TEST_F(ListingTest, WithoutCompanyTheHeaderReadsTodas) {
    // The session's company is changed before the form is created, since the caption is settled
    // during creation.
    exec(QStringLiteral("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(0); END;"));
    FormPtr f = createForm();
    EXPECT_EQ(f->sEmpresaContabil, QStringLiteral("<Todas>"));
}

TEST_F(ListingTest, WithoutConnectionNoWindowIsMade) {
    // The form opens its query while it is being created, so without a connection the failure
    // comes from the creation itself.
    db.detach();
    EXPECT_THROW(createForm(), std::exception);
    // Attached again so that TearDown finds the database as SetUp left it.
    db.attach(handle);
}

TEST_F(ListingTest, PrintGoesToThePrinterThroughItsDialog) {
    addInconsistency(1, 0, QStringLiteral("NF"), QStringLiteral("x"));
    FormPtr f = createForm();
    int asked = 0;
    // Takes the place of the real print dialog. Returning false cancels, so the test can count the
    // question without printing anything.
    f->Relatorio.setPrintDialog([&](QPrinter&, report::PrintRange&) {
        ++asked;
        return false; // the user cancels
    });
    f->B_Imprime->Click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f->Relatorio.DeviceType, QStringLiteral("Printer"));
}

// Watches every listing window: made (its own constructor ran) and shown.
class ListingWatcher : public QObject {
public:
    int made = 0;
    int shown = 0;
    QString footerWhenShown;
    bool eventFilter(QObject* o, QEvent* e) override {
        // While a base class constructor runs the object is not yet a Form and the cast gives
        // null. A title change seen here therefore comes from the form's own constructor or later,
        // which is why it can count as made.
        if (auto* f = dynamic_cast<Form*>(o)) {
            if (e->type() == QEvent::WindowTitleChange) ++made;
            if (e->type() == QEvent::Show) {
                ++shown;
                // Read at this moment because the form has been released by the time the test
                // makes its checks.
                footerWhenShown = f->cxGrid1->footerText();
                // The click waits for the event loop, so the window finishes showing before it is
                // closed. With f as the context object, the call is dropped if the form is
                // destroyed first.
                QTimer::singleShot(0, f, [f] { f->B_Sair->Click(); });
            }
        }
        return false;
    }
};

// Connects the error dialog to the real listing and watches it from outside, since the form is
// created and released inside Translate() and the tests never hold it.
class AccountingPathTest : public DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        InstalaListagemInconsistencias();
        // A filter on the application sees the events of every widget, including forms that do not
        // exist yet.
        app()->installEventFilter(&watcher);
    }
    void TearDown() override {
        app()->removeEventFilter(&watcher);
        // The factory is set through a static function and would otherwise stay in place for the
        // tests that follow.
        TF_Erro::setListagemFactory({});
        DemoDbTest::TearDown();
    }
    ListingWatcher watcher;
};

TEST_F(AccountingPathTest, NothingRecordedTheListingIsMadeButNeverShown) {
    // This is the table of pending errors; the listing itself reads inconsistencia_contabilizacao.
    exec(QStringLiteral("DELETE ZEPRA_FIS.ERRO_CONTABILIZACAO"));
    TF_Erro dialog;
    dialog.Translate(ui::Error(QStringLiteral("ORA-20001: CTB_ONLINE falha na contabilização")));
    // The form has to be created even with nothing to list, but its window must not appear.
    EXPECT_EQ(watcher.made, 1);
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr) << "released by the handler";
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(AccountingPathTest, RecordedInconsistenciesAreShownThenCleared) {
    // count() appends its argument to the select, so a where clause can come along with the table
    // name.
    const int pending = count(QStringLiteral("zepra_fis.erro_contabilizacao where codigo_empresa = 1"));
    // With nothing pending this would only repeat the test above.
    ASSERT_GT(pending, 0);
    TF_Erro dialog;
    dialog.Translate(ui::Error(QStringLiteral("ORA-20001: CTB_ONLINE falha na contabilização")));
    EXPECT_EQ(watcher.made, 1);
    EXPECT_EQ(watcher.shown, 1);
    // The number is written without a thousand separator, so the comparison holds for fewer than
    // 1000 pending rows.
    EXPECT_EQ(watcher.footerWhenShown, QStringLiteral("Total:") + QString::number(pending));
    // The rows were there while the window was shown, as its footer proved, and are gone once
    // Translate() returns.
    EXPECT_EQ(count(QStringLiteral("zepra_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
