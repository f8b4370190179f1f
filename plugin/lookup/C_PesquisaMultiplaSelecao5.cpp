/*
 * Lets the user mark several rows of a caller's SELECT and returns one column of each marked row
 * as text. Open prepares the statement and the search panel, runs the dialog, then walks the
 * grid's marks and moves QueryConsulta to each. The marks, not the cursor, are the answer, so a
 * search that finds a single row marks it before accepting. Searches and title clicks edit the
 * statement in place and reopen it.
 */
#include "C_PesquisaMultiplaSelecao5.h"

#include "ValueFormat.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {
lookup::LookupDialog::Layout layoutMulti() {
    lookup::LookupDialog::Layout l;
    // DefaultOperator in Open is a 1-based position in this list, so a new operator put anywhere
    // but at the end changes what callers' numbers mean.
    l.operators = QStringList{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                              QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                              QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    l.searchButtonName = QStringLiteral("B_Localiza");
    l.searchButtonCaption = QStringLiteral("&Localizar");
    return l;
}
} // namespace

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget* parent) : LookupDialog(layoutMulti(), parent) {
    setObjectName(QStringLiteral("F_PesquisaMultiplaSelecao5"));
    resize(506, 360);
    B_Localiza = searchButton;
    // textChanged reports only changes, so the state for an empty box has to be set here once.
    B_Localiza->setEnabled(false);
    // Between B_Cancela and the divider.
    B_SelecionarTudo = new QToolButton(ToolBar2);
    B_SelecionarTudo->setObjectName(QStringLiteral("B_SelecionarTudo"));
    B_SelecionarTudo->setText(QStringLiteral("Selecionar &Tudo"));
    B_SelecionarTudo->setMinimumWidth(120);
    B_SelecionarTudo->setFont(B_OK->font());
    B_SelecionarTudo->setStyleSheet(B_OK->styleSheet());
    // Both insertions go before the third action, so the bar reads first, second,
    // B_SelecionarTudo, separator, former third. With two actions or fewer, the null pointer makes
    // Qt append them at the end instead.
    QAction* before = ToolBar2->actions().size() > 2 ? ToolBar2->actions().at(2) : nullptr;
    ToolBar2->insertWidget(before, B_SelecionarTudo);
    ToolBar2->insertSeparator(before);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMultiSelect(true);
    DataSource1 = new grid::QueryModel(this);
    DataSource1->setQuery(&QueryConsulta);
    DBGrid1->setQueryModel(DataSource1);
    setGridWidget(DBGrid1);

    ui::connectGuarded0(B_SelecionarTudo, &QToolButton::clicked, this, [this] { B_SelecionarTudoClick(); });
    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this,
                       [this](const QString& name, int) { DBGrid1TitleClick(name); });
    ui::connectGuarded0(DBGrid1, &grid::DataGrid::gridDoubleClicked, this, [this] { B_OK->click(); });
    ui::connectGuarded0(Word_Search, &QLineEdit::textChanged, this,
                        [this] { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); });
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString& SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString& OrderField) {
    // Open can leave by cancel, by OK or by an exception from openQuery, and the rows are closed
    // in each case. The marked rows are read before that, while the query is still open.
    struct CloseAtEnd {
        TF_PesquisaMultiplaSelecao5* f;
        ~CloseAtEnd() { f->DataSource1->closeQuery(); }
    } closeAtEnd{this};

    DataSource1->closeQuery();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), lookup::kWhereMarker,
                      lookup::kOrderByMarker};
    if (!OrderField.isEmpty()) lines << QStringLiteral("ORDER BY \"") + OrderField.trimmed() + u'"';
    QueryConsulta.setSql(lines);
    DataSource1->openQuery();

    if (Style == pgWordSearchMultiplaSelecao) {
        setToolButtonVisible(B_Localiza, true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < QueryConsulta.fieldCount(); ++i) ComboBox1->addItem(QueryConsulta.field(i).fieldName());
        // DefaultField counts all fields of the query, ROWID included, so it is applied before the
        // loop below takes ROWID out of the box. The box keeps its selected item when an earlier
        // one is removed.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                ComboBox1->removeItem(i);
                break;
            }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // showEvent reads Tag while exec() shows the dialog, so it has to be set before that call.
        Tag = 1;
    } else {
        setToolButtonVisible(B_Localiza, false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }

    // Callers can tell the two empty outcomes apart: no list at all means cancelled, an empty list
    // means OK with nothing marked or with no open query.
    if (exec() != QDialog::Accepted) return std::nullopt;
    QStringList result;
    if (!QueryConsulta.active()) return result;
    // With one mark the marked row is returned, wherever the cursor rests.
    for (int row : DBGrid1->markedRows()) {
        // Mark numbers are row positions in the query, and field() reads the row under the cursor,
        // so the cursor has to move first. ResultField counts from 1: 2 reads field 1.
        QueryConsulta.moveTo(row);
        result << QueryConsulta.field(ResultField - 1).asString();
    }
    return result;
}

void TF_PesquisaMultiplaSelecao5::showEvent(QShowEvent* event) {
    LookupDialog::showEvent(event);
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaMultiplaSelecao5::B_LocalizaClick() {
    {
        lookup::Hourglass wait;
        QStringList lines = QueryConsulta.sql();
        lookup::insertCondition(lines, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(),
                                caseMode());
        DataSource1->closeQuery();
        QueryConsulta.setSql(lines);
        DataSource1->openQuery();
    }
    // With no match the dialog stays open on the empty grid, so the user can change the search.
    if (QueryConsulta.isEmpty()) return;
    QueryConsulta.first();
    QueryConsulta.next();
    // Taken while the cursor is past the first row: one row gives eof and false, two or more give
    // true. The cursor then returns to the first row in both cases, and the model follows.
    const bool several = !QueryConsulta.eof();
    QueryConsulta.first();
    DataSource1->syncFromQuery();
    // ui::abort must not return here, or the lines below would mark the first of several rows and
    // accept the dialog.
    if (several) ui::abort();
    // The one row found is the answer.
    DBGrid1->markRow(0);
    B_OK->click();
}

// Only marks the rows; the dialog stays open, so the user can still change the marks before OK.
void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick() { DBGrid1->markAll(); }

void TF_PesquisaMultiplaSelecao5::DBGrid1TitleClick(const QString& fieldName) {
    lookup::Hourglass wait;
    QStringList lines = QueryConsulta.sql();
    lookup::replaceOrderBy(lines, fieldName);
    // The old rows are closed through the model before the text changes, and opened through it
    // again, so the grid does not go on showing rows of the previous statement.
    DataSource1->closeQuery();
    QueryConsulta.setSql(lines);
    DataSource1->openQuery();
}
