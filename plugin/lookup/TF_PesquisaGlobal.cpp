/*
 * Runs the caller's own statement in a modal dialog, lets the user narrow it by a typed text and
 * hands back one field of the chosen row. The caller fills Query, ResultField and WordSearch
 * before Open; the query is opened when the dialog shows. A search sets the value of the parameter
 * WordSearch and reopens the query, whereas a title click rewrites the statement held in Query.
 * The chosen row is copied to Results, from which GetResults answers after the dialog has closed.
 */
#include "TF_PesquisaGlobal.h"

#include "DbError.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QRadioButton* modeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setToolTip(hint);
    QFont f = r->font();
    f.setItalic(true);
    r->setFont(f);
    return r;
}

// Upper-cases a to z only and trims blanks and control characters at both ends.
QString searchText(const QString& typed) {
    // Blanks inside the text stay, so "  ana maria " becomes "ANA MARIA", and a text of blanks
    // becomes empty.
    QString t = lookup::asciiUpper(typed);
    int b = 0, e = static_cast<int>(t.size());
    while (b < e && t[b].unicode() <= 32) ++b;
    while (e > b && t[e - 1].unicode() <= 32) --e;
    return t.mid(b, e - b);
}


lookup::LookupDialog::Layout globalLayout() {
    lookup::LookupDialog::Layout l = lookup::LookupDialog::Layout::pesquisa({});
    l.panelHeight = 62;
    return l;
}
} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : GridLookupDialog(globalLayout(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(426, 336);
    B_Pesquisa = searchButton;
    ComboBox1->hide();
    ComboBox2->hide();
    RadioMaiuscula->hide();
    RadioMinuscula->hide();
    RadioIdentico->hide();
    // The form has no context menu of its own; the grid's is PopupMenu1, the panel's PopupMenu2.
    setContextMenuPolicy(Qt::NoContextMenu);
    PopupMenu2->removeAction(Localizar1);
    Pesquisar2 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Pesquisar2->setObjectName(QStringLiteral("Pesquisar2"));
    Pesquisar2->setShortcut(Qt::Key_Return);
    Pesquisar2->setShortcutContext(Qt::WidgetShortcut);
    ui::connectGuarded0(Pesquisar2, &QAction::triggered, this, [this] { searchBoxEnter(); });

    auto* modes = new QHBoxLayout;
    lblModo = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioConteudo = modeButton(Panel1, QStringLiteral("RadioConteudo"), QStringLiteral("Conteúdo"),
                               QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado = modeButton(Panel1, QStringLiteral("RadioIniciado"), QStringLiteral("Iniciado por"),
                               QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado = modeButton(Panel1, QStringLiteral("RadioFinalizado"), QStringLiteral("Finalizado por"),
                                 QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // Checked from the start, so setSearchParameter has a mode for the first opening; showEvent
    // does not reset it, so a later show keeps the user's choice.
    RadioConteudo->setChecked(true);
    Word_Search->setFixedWidth(311);
    modes->addWidget(lblModo);
    modes->addWidget(RadioConteudo);
    modes->addWidget(RadioIniciado);
    modes->addWidget(RadioFinalizado);
    modes->addStretch();
    static_cast<QVBoxLayout*>(Panel1->layout())->insertLayout(0, modes);
    // Runs after the buttons exist, because translateTexts returns early as long as RadioConteudo
    // is null.
    translateTexts();

    // Query is a member of this class and does not exist yet while the base constructor runs, so
    // it is tied to the grid here.
    showInGrid(Query);
}

void TF_PesquisaGlobal::titleClicked(const QString&, int column) { OrdenaGridPorColuna(DBGrid1, column); }

QVariant TF_PesquisaGlobal::Open() {
    const QueryClosedAtEnd closeAtEnd(*this);
    if (exec() != QDialog::Accepted) return {};
    if (!Query.active()) return {};
    std::vector<QVariant> row;
    if (!Query.isEmpty())
        for (int i = 0; i < Query.fieldCount(); ++i) row.push_back(Query.field(i).value());
    else
        row.resize(static_cast<size_t>(Query.fieldCount()));
    // ResultField counts from 1, field from 0. Results is replaced after this read, so an
    // exception here leaves the previous row in place. OK on an empty grid returns Null and fills
    // Results with one Null per field.
    const QVariant v = Query.isEmpty() ? QVariant() : Query.field(ResultField - 1).value();
    Results = std::move(row);
    return v;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > static_cast<int>(Results.size())) return {};
    return Results[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::setSearchParameter() {
    const QString t = searchText(Word_Search->text());
    QString v;
    // For "ana" the three modes give "%ANA%", "ANA%" and "%ANA"; an empty box gives "%%" or "%".
    if (RadioConteudo->isChecked()) v = u'%' + t + u'%';
    else if (RadioIniciado->isChecked()) v = t + u'%';
    else v = u'%' + t;
    Query.paramByName(QStringLiteral("WordSearch")).setAsString(v);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    setSearchParameter();
    DataSource1->closeQuery();
    DataSource1->openQuery();
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    GridLookupDialog::showEvent(event);
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    // Errors from the opening are dealt with inside guard, because Qt's event dispatch does not
    // support exceptions passing through it.
    ui::guard([this] {
        if (WordSearch) {
            Panel1->show();
            Word_Search->setFocus();
            setSearchParameter();
        } else {
            Panel1->hide();
        }
        DataSource1->closeQuery();
        DataSource1->openQuery();
    });
}

void OrdenaGridPorColuna(grid::DataGrid* grid, int column) {
    lookup::Hourglass wait;
    grid::QueryModel* model = grid ? grid->queryModel() : nullptr;
    if (!model || !model->query()) return;
    zdb::Query& q = *model->query();
    const QStringList previousLines = q.sql();
    // Copies of the parameters, so that a value such as that of WordSearch can be put back by name
    // after setSql; a name the new statement lacks is skipped.
    std::vector<std::pair<QString, zdb::Param>> kept;
    for (int i = 0; i < q.params().count(); ++i) kept.emplace_back(q.params()[i].name(), q.params()[i]);
    auto giveParamsBack = [&] {
        for (const auto& [name, value] : kept)
            if (zdb::Param* p = q.params().find(name)) p->assignFrom(value);
    };

    QString s;
    for (const QString& l : previousLines) s += l + QStringLiteral("\r\n");
    const QString lower = s.toLower();
    // Positions count from 1, with 0 for absent. The lower-case copy serves the search alone; the
    // pieces are cut from s, which keeps the caller's spelling.
    const int w = static_cast<int>(lower.indexOf(QLatin1String("where"))) + 1;
    const int o = static_cast<int>(lower.indexOf(QLatin1String("order by"))) + 1;
    const int len = static_cast<int>(s.size());
    QString head = s, condition, oldOrder;
    if (w > 0 && o == 0) {
        // For "select * from t where a=1" w is 17 and len 27: mid(22, 3) skips the blank after the
        // keyword and drops the closing line break, giving "a=1", and head is "select * from t ".
        condition = s.mid(w + 5, std::max(0, len - 2 - (w + 5)));
        head = s.left(w - 1);
    } else if (o > 0 && w == 0) {
        oldOrder = s.mid(o + 8, std::max(0, len - 2 - (o + 8)));
        head = s.left(o - 1);
    } else if (w > 0 && o > 0) {
        condition = s.mid(w + 5, std::max(0, (o - 1) - (w + 5)));
        oldOrder = s.mid(o + 8, std::max(0, len - 2 - (o + 8)));
        head = s.left(w - 1);
    }
    QString n = head;
    if (!condition.trimmed().isEmpty()) n += QStringLiteral(" where ") + condition.trimmed();
    const QString f = lookup::quotedIdentifier(model->fieldNameOfColumn(column));
    // The direction is read back from the text an earlier click wrote, so this pattern must match
    // what is appended below to the letter. The first click on a column gives ASC, the second
    // finds that and gives DESC, the third finds no ASC and gives ASC again.
    const QString direction = s.contains(QStringLiteral(" order by ") + f + QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    if (oldOrder != f) n += QStringLiteral(" order by ") + f + direction;

    model->closeQuery();
    q.setSql({n});
    giveParamsBack();
    try {
        model->openQuery();
    } catch (const std::exception&) {
        ui::messageDlg(QCoreApplication::translate("TF_PesquisaGlobal", "Erro no filtro!"), ui::MessageIcon::Error, ui::MessageButton::Ok);
        // The previous statement and its values go back together, and the grid is filled again
        // before abort ends the action.
        q.setSql(previousLines);
        giveParamsBack();
        model->closeQuery();
        model->openQuery();
        ui::abort();
    }
}

void TF_PesquisaGlobal::translateTexts() {
    GridLookupDialog::translateTexts();
    if (!RadioConteudo) return; // the base's words, while the constructor still runs
    Pesquisar2->setText(tr("&Localizar"));
    lblModo->setText(tr("Modo de Pesquisa:"));
    RadioConteudo->setText(tr("Conteúdo"));
    RadioConteudo->setToolTip(tr("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado->setText(tr("Iniciado por"));
    RadioIniciado->setToolTip(tr("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado->setText(tr("Finalizado por"));
    RadioFinalizado->setToolTip(tr("Considera o final do campo para executar a pesquisa"));
}
