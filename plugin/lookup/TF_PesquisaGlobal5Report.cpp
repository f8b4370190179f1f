/*
 * Lets the user pick one row, or tick several, from a statement wrapped in an outer SELECT, and
 * returns their fields as text. Open takes its settings from parametrosPesquisa, opens the
 * statement once to learn its fields, lays these out over the fixed grid columns and then runs the
 * dialog. Showing it queues FormShow, which resets the two status boxes and starts the first
 * search; each search rebuilds the statement from parametrosPesquisa.Sql. The parameters must
 * therefore stay filled until the dialog ends; Open and done clear them afterwards.
 */
#include "TF_PesquisaGlobal5Report.h"

#include "DbError.h"
#include "ValueFormat.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
int asIndex(const QVariant& v) {
    // An unset value or text such as "abc" throws here; within Open that ends in its catch-all, so
    // the caller gets no list instead of an error.
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok) throw zdb::DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()),
                                zdb::DbError::Kind::Conversion);
    return i;
}

QToolButton* flatButton(QWidget* parent, const QString& name, const QString& hint, const QString& glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(glyph);
    b->setAutoRaise(true);
    return b;
}
} // namespace

namespace {
lookup::LookupDialog::Layout reportLayout() {
    lookup::LookupDialog::Layout l = lookup::LookupDialog::Layout::localiza();
    l.buttonWidth = 70;
    l.panelHeight = 57;
    l.caseModesInColumn = true;
    return l;
}
} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : LookupDialog(reportLayout(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    resize(526, 380);
    B_Localiza = searchButton;

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* al = new QHBoxLayout(pnlAtivo);
    al->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    al->addWidget(chkAtivos);
    al->addWidget(chkInativos);
    al->addStretch();
    addUnderSearchFields(pnlAtivo);

    DataSource1 = new grid::QueryModel(this);
    DataSource1->setQuery(&Query);
    // Eleven columns: 0 is for the tick, 1 to 9 show fields, and 10, grdAtivo, stays hidden as the
    // source of the row colour.
    cxGrid1DBTableView1 = new grid::TableView(11, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setQueryModel(DataSource1);
    cxGrid1DBTableView1->setCheckColumn(grdColunSelecionado);
    cxGrid1DBTableView1->setColumnWidth(grdColunSelecionado, 41);
    cxGrid1DBTableView1->setColumnMinWidth(1, 50);
    cxGrid1DBTableView1->setColumnVisible(grdAtivo, false);
    cxGrid1DBTableView1->setCellColorHook(
        [this](int row, int column, bool selected) { return cxGrid1DBTableView1CustomDrawCell(row, column, selected); });
    setGridWidget(cxGrid1DBTableView1);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* ml = new QHBoxLayout(pnlMultiplasSelecao);
    ml->setContentsMargins(2, 0, 2, 0);
    b_SelecionarTodos = flatButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                   QStringLiteral("Selecionar Todos"), QStringLiteral("\u2611"));
    b_DesmarcarTodos = flatButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                  QStringLiteral("Desmarcar Todos"), QStringLiteral("\u2610"));
    b_InverterSelecao = flatButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                   QStringLiteral("Inverter Seleção"), QStringLiteral("\u21C4"));
    ml->addWidget(b_SelecionarTodos);
    ml->addWidget(b_DesmarcarTodos);
    ml->addWidget(b_InverterSelecao);
    ml->addStretch();
    static_cast<QVBoxLayout*>(layout())->addWidget(pnlMultiplasSelecao);

    ui::connectGuarded0(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    ui::connectGuarded0(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    ui::connectGuarded0(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
    ui::connectGuarded0(chkAtivos, &QCheckBox::toggled, this, [this] { B_LocalizaClick(); });
    ui::connectGuarded0(chkInativos, &QCheckBox::toggled, this, [this] { B_LocalizaClick(); });
    ui::connectGuarded0(cxGrid1DBTableView1->grid(), &grid::DataGrid::gridDoubleClicked, this,
                        [this] { cxGrid1DBTableView1DblClick(); });
    translateTexts();
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::MontaConsulta() {
    DataSource1->closeQuery();
    // The caller's statement becomes the inner select T, so conditions added later name its output
    // columns and its own WHERE stays untouched.
    Query.setSql({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                  lookup::kWhereMarker, lookup::kOrderByMarker});
    DataSource1->openQuery();
}

void TF_PesquisaGlobal5Report::bindAtivoColumn() {
    // -1 unbinds the column. The field name is upper-cased and ativoName_ is not, so
    // nomeCampoAtivo has to be in capitals to be found.
    int f = -1;
    if (ativoShown_)
        for (int i = 0; i < Query.fieldCount(); ++i)
            if (Query.field(i).fieldName().toUpper() == ativoName_) f = i;
    cxGrid1DBTableView1->bindColumn(grdAtivo, f);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> result;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        multi_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi_);
        cxGrid1DBTableView1->setColumnVisible(grdColunSelecionado, multi_);
        // The test looks at the text because the query is not open yet; a name given by the caller
        // takes precedence.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        ativoName_ = p.nomeCampoAtivo;
        ativoShown_ = !ativoName_.isEmpty();
        pnlAtivo->setVisible(ativoShown_);
        // Bindings from an earlier Open would otherwise remain on columns that this statement does
        // not fill.
        for (int c = 0; c < cxGrid1DBTableView1->columnCount(); ++c) cxGrid1DBTableView1->bindColumn(c, -1);

        MontaConsulta();
        bindAtivoColumn();

        setToolButtonVisible(B_Localiza, true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        ComboBox1->clear();
        int activeIndex = -1;
        tickField_ = -1;
        for (int i = 0; i < Query.fieldCount(); ++i) {
            const QString name = Query.field(i).fieldName();
            ComboBox1->addItem(name);
            if (name.toUpper() == ativoName_) activeIndex = i;
            // Check mode puts field 0 under the tick column, so SEL belongs first in its select;
            // single choice leaves column 0 free and starts at 1. The highest column is 10, which
            // admits eleven fields in check mode and ten in single choice.
            const int column = multi_ ? i : i + 1;
            if (column > grdAtivo)
                throw zdb::DbError(QStringLiteral("Too many fields for the lookup grid"), zdb::DbError::Kind::Engine);
            if (multi_ && name.toUpper() == QLatin1String("SEL")) tickField_ = i;
            cxGrid1DBTableView1->bindColumn(column, i);
        }
        if (activeIndex >= 0) ComboBox1->removeItem(activeIndex);
        // n no longer counts the active field but still counts SEL. Single choice with ID, NOME,
        // ATIVO gives n = 2 and shows columns 1 and 2; check mode with SEL, ID, NOME, ATIVO gives
        // n = 3 and shows the same two. Since columns are hidden from the end, the active field
        // has to be the last one.
        const int n = ComboBox1->count();
        const int firstHidden = multi_ ? n : n + 1;
        for (int c = 1; c <= 9; ++c) cxGrid1DBTableView1->setColumnVisible(c, c < firstHidden);
        cxGrid1DBTableView1->setColumnCaption(grdColunSelecionado, multi_ ? QStringLiteral("") : QString());
        cxGrid1DBTableView1->setAutoWidth(n <= 3);
        // Removed after the count, which needs SEL. The index was taken before the active field
        // went, so it holds as long as SEL comes before that field.
        if (tickField_ >= 0) ComboBox1->removeItem(tickField_);
        // The position counts from 1 over the names left in the box: with SEL and the active field
        // gone, 1 means ID in the example above. 0 gives index -1, which is no selection.
        ComboBox1->setCurrentIndex(asIndex(p.DefaultField) - 1);
        ComboBox2->setCurrentIndex(asIndex(p.DefaultOperator) - 1);

        Tag = 1;
        if (exec() == QDialog::Accepted) {
            if (!multi_) {
                // An empty grid still gives a list here, with a blank string for each field.
                result = QStringList();
                const bool empty = !Query.active() || Query.isEmpty();
                for (int i = 0; i < Query.fieldCount(); ++i) *result << (empty ? QString() : Query.field(i).asString());
            } else {
                Query.first();
                if (Query.recordCount() == 1) {
                    result = QStringList();
                    for (int i = 0; i < Query.fieldCount(); ++i) *result << Query.field(i).asString();
                } else {
                    // Read only here: a single row returns every field whatever ResultField holds.
                    const int resultField = asIndex(p.ResultField);
                    // Looked up before the list is created, so an error here yields no list.
                    // ResultField counts from 0 in this mode: with SEL, ID, NOME a value of 1
                    // returns ID. No ticks give an empty list.
                    zdb::Field& sel = Query.fieldByName(QStringLiteral("SEL"));
                    result = QStringList();
                    for (Query.first(); !Query.eof(); Query.next())
                        if (sel.asInteger() == 1) *result << Query.field(resultField).asString();
                }
            }
            LimpaParametros();
        }
        DataSource1->closeQuery();
    } catch (...) {
        // Nothing that happens in here is reported: the caller gets what was made so far.
        LimpaParametros();
        // Closing may throw as well, and that must not escape Open either.
        try {
            DataSource1->closeQuery();
        } catch (...) {
        }
    }
    return result;
}

void TF_PesquisaGlobal5Report::done(int r) {
    // On OK the parameters stay, because Open still reads ResultField from them after exec and
    // then clears them itself.
    if (r != QDialog::Accepted) LimpaParametros();
    LookupDialog::done(r);
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event) {
    LookupDialog::showEvent(event);
    // After the dialog's own loop runs, so that a search that finds one row can close it.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TF_PesquisaGlobal5Report::FormShow() {
    focusSearchOrGrid();
    {
        // Each change would otherwise emit toggled and run a search of its own; the blockers end
        // with this block, before the one search below.
        const QSignalBlocker b1(chkAtivos);
        const QSignalBlocker b2(chkInativos);
        chkAtivos->setChecked(true);
        chkInativos->setChecked(false);
    }
    // FormShow runs from a timer, with no caller of its own to take an exception.
    ui::guard([this] { B_LocalizaClick(); });
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    if (ativoShown_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::messageDlg(tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::MessageIcon::Information, ui::MessageButton::Ok);
        ui::abort();
    }
    // Starting again from the plain statement keeps the conditions of earlier searches from piling
    // up.
    MontaConsulta();
    {
        lookup::Hourglass wait;
        QStringList lines = Query.sql();
        addSearchCondition(lines);
        if (ativoShown_) {
            // Ativos alone asks for the value 1 in the field named by ativoName_, Inativos alone
            // for 0; both together add a blank line and so no restriction.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                lines << QStringLiteral(" AND ") + ativoName_ + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                lines << QStringLiteral(" AND ") + ativoName_ + QStringLiteral(" = 0 ");
            else
                lines << QString();
        }
        DataSource1->closeQuery();
        Query.setSql(lines);
        DataSource1->openQuery();
    }
    acceptTheOnlyRow(Query, DataSource1);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (!Query.active() || Query.isEmpty()) return;
    if (multi_) {
        const int row = DataSource1->currentRow();
        // In check mode Open collects ticked rows, so the double-clicked row needs its tick before
        // OK; rows ticked earlier are returned with it.
        DataSource1->setData(DataSource1->index(row, grdColunSelecionado), Qt::Checked, Qt::CheckStateRole);
    }
    B_OK->click();
}

void TF_PesquisaGlobal5Report::tickAll(Tick how) {
    if (!Query.active() || Query.isEmpty()) return;
    // The current row is put back at the end. rowCount covers the rows loaded so far, so the rest
    // is fetched first, or the rows below would keep their old ticks.
    const int back = DataSource1->currentRow();
    while (DataSource1->canFetchMore()) DataSource1->fetchMore();
    const int selField = DataSource1->fieldOfColumn(grdColunSelecionado);
    for (int r = 0; r < DataSource1->rowCount(); ++r) {
        bool on = how == Tick::All;
        // A value of 0 becomes ticked and any other unticked; without a field behind the tick
        // column all rows become ticked.
        if (how == Tick::Invert) on = selField < 0 || zdb::variantToFloat(Query.valueAt(r, selField)) == 0;
        DataSource1->setData(DataSource1->index(r, grdColunSelecionado), on ? Qt::Checked : Qt::Unchecked,
                             Qt::CheckStateRole);
    }
    DataSource1->setCurrentRow(back);
}

grid::CellColors TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row, int, bool selected) const {
    if (selected) return {Qt::white, QColor(10, 36, 106)};
    const QString flag = DataSource1->data(DataSource1->index(row, grdAtivo)).toString();
    // With the filter in use, a flag other than the text "1" is drawn red, also an empty one.
    if (flag == QLatin1String("1") || !ativoShown_) return {Qt::black, {}};
    return {Qt::red, {}};
}

void TF_PesquisaGlobal5Report::translateTexts() {
    LookupDialog::translateTexts();
    if (!b_InverterSelecao) return; // the base's words, while the constructor still runs
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    b_SelecionarTodos->setToolTip(tr("Selecionar Todos"));
    b_DesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    b_InverterSelecao->setToolTip(tr("Inverter Seleção"));
}
