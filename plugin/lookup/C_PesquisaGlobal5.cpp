/*
 * Lets the user pick one row from a caller's SELECT, and accepts the dialog by itself when a
 * search leaves a single row. Open builds the statement, sets the dialog up for searching or for
 * plain choosing, and reads the result from Query after exec(). Searches and title clicks rewrite
 * the same Query and go through reopen, which hides the ROWID column again. Tag carries the chosen
 * style from Open to showEvent.
 */
#include "C_PesquisaGlobal5.h"

#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {
// The order is part of Open's contract, as DefaultOperator counts from 1 in it: 3 is "Contendo", 4
// is "=". The list is filled by the library's static initialisers and read by the form's
// constructor, so the form must not be built before they have run.
const QStringList kOperators{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                             QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                             QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

lookup::LookupDialog::Layout layout5() {
    lookup::LookupDialog::Layout l;
    l.operators = kOperators;
    l.searchButtonName = QStringLiteral("B_Localiza");
    l.searchButtonCaption = QStringLiteral("&Localizar");
    return l;
}
} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : LookupDialog(layout5(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);
    B_Localiza = searchButton;
    B_Localiza->setEnabled(false);
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new grid::QueryModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setQuery(&Query);
    DBGrid1->setQueryModel(DataSource1);
    setGridWidget(DBGrid1);

    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this,
                       [this](const QString& name, int) { DBGrid1TitleClick(name); });
    ui::connectGuarded0(DBGrid1, &grid::DataGrid::gridDoubleClicked, this, [this] { B_OK->click(); });
    ui::connectGuarded0(Word_Search, &QLineEdit::textChanged, this,
                        [this] { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); });
}

void TF_PesquisaGlobal5::reopen() {
    DataSource1->openQuery();
    QueryAfterOpen();
}

// Only the grid column is hidden: ROWID remains a field of the query, so ResultField counts it and
// may even name it.
void TF_PesquisaGlobal5::QueryAfterOpen() { DBGrid1->hideFieldColumns(QStringLiteral("ROWID")); }

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    struct CloseAtEnd {
        TF_PesquisaGlobal5* f;
        ~CloseAtEnd() { f->DataSource1->closeQuery(); }
    } closeAtEnd{this};

    DataSource1->closeQuery();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), lookup::kWhereMarker,
                      lookup::kOrderByMarker};
    // The quotes make OrderField a single column name, matched with its exact case: " NAME " gives
    // ORDER BY "NAME".
    if (!OrderField.isEmpty()) lines << QStringLiteral("ORDER BY \"") + OrderField.trimmed() + u'"';
    Query.setSql(lines);
    reopen();

    if (Style == pgWordSearch) {
        setToolButtonVisible(B_Localiza, true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i) ComboBox1->addItem(Query.field(i).fieldName());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // ROWID is removed only after the preselection, because DefaultField counts it. With
        // ROWID, CODE, NAME and DefaultField 2, index 1 is CODE, and it stays selected when the
        // removal moves it to index 0; removing first would select NAME.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        setToolButtonVisible(B_Localiza, false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    if (exec() != QDialog::Accepted) return {};
    if (!Query.active() || Query.isEmpty()) return {};
    const QVariant v = Query.field(ResultField - 1).value();
    return v.isNull() ? QVariant() : v;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    LookupDialog::showEvent(event);
    if (Tag == 1) {
        Word_Search->setFocus();
        // Open leaves the previous search text in the box; with it selected, typing replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        // The inner block ends the wait cursor before the dialog is accepted or the action is
        // aborted.
        lookup::Hourglass wait;
        QStringList lines = Query.sql();
        lookup::insertCondition(lines, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(),
                                caseMode());
        DataSource1->closeQuery();
        Query.setSql(lines);
        reopen();
    }
    if (Query.isEmpty()) return;
    Query.first();
    // Tells one row from several without counting them: after first and next, a single row is
    // already at eof, while with two or more the cursor is on the second.
    Query.next();
    if (!Query.eof()) {
        // Several rows: stay on the first and end the user's action here.
        Query.first();
        DataSource1->syncFromQuery();
        ui::abort();
    }
    // The test moved the cursor on the query directly, so it goes back to the row found and the
    // model is told before OK makes Open read it.
    Query.first();
    DataSource1->syncFromQuery();
    B_OK->click();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& fieldName) {
    lookup::Hourglass wait;
    QStringList lines = Query.sql();
    lookup::replaceOrderBy(lines, fieldName);
    DataSource1->closeQuery();
    Query.setSql(lines);
    reopen();
}
