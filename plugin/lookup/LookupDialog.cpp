/*
 * Builds the window shared by the lookup dialogs and brings the ways of asking for OK, cancel or
 * search to a few virtual handlers. Buttons and menu items arrive there through guarded signals,
 * keys through eventFilter and keyPressEvent. The constructor stacks the tool band and the search
 * panel; the derived constructor then adds its grid with setGridWidget, which the focus and key
 * handling rely on. The Layout copy kept in the dialog decides which variant is built, and it also
 * holds the untranslated captions that translateTexts looks up again.
 */
#include "LookupDialog.h"

#include "Query.h"
#include "grid/DataGrid.h"
#include "grid/QueryModel.h"
#include "grid/TableView.h"

#include "TSpeedButton.h"
#include "ToolIcons.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

// Qt keeps override cursors on a stack, so hourglasses may nest: each destructor takes off what
// its own constructor put on.
Hourglass::Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Hourglass::~Hourglass() { QApplication::restoreOverrideCursor(); }

namespace {
QAction* menuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key) {
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    // Shown in the menu only: the keys themselves are handled by the form, so that a control's own use
    // of Enter comes first.
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    // On some platforms Qt hides shortcuts in context menus unless this is set.
    a->setShortcutVisibleInContextMenu(true);
    return a;
}
} // namespace

LookupDialog::Layout LookupDialog::Layout::localiza() {
    Layout l;
    // QT_TRANSLATE_NOOP marks a word for the translation tools and leaves it unchanged. Predicado
    // compares with these exact Portuguese words, so a change here has to be made there too; the
    // remaining entries go into the statement as SQL operators.
    l.operators = QStringList{QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "Iniciado")),
                              QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "Finalizado")),
                              QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "Contendo")),
                              QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                              QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    l.searchButtonName = QStringLiteral("B_Localiza");
    l.searchButtonCaption = QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "&Localizar"));
    l.searchNeedsText = true;
    l.rowidSearchable = false;
    l.tagMarksSearch = true;
    return l;
}

// Members not set here keep their defaults: the search button is enabled from the start, even with
// an empty search box, ROWID stays among the search columns, and offerSearch leaves Tag alone.
LookupDialog::Layout LookupDialog::Layout::pesquisa(const QStringList& operators) {
    Layout l;
    l.operators = operators;
    l.searchButtonName = QStringLiteral("B_Pesquisa");
    l.searchButtonCaption = QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "&Pesquisar"));
    l.searchButtonOnToolBar = false;
    l.pesquisar1Caption = QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "&Pesquisar"));
    l.localizar1Caption = QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "&Localizar"));
    l.separatorBeforeTabela = true;
    l.panelEnterSearches = true;
    return l;
}

LookupDialog::LookupDialog(const Layout& layout, QWidget* parent) : QDialog(parent), layout_(layout) {
    // Remembered so that translateTexts can tell this title from one a caller has set since.
    titleShown_ = tr("Pesquisa ");
    setWindowTitle(titleShown_);
    // setGridWidget casts the dialog's layout back to QVBoxLayout, so this must stay one. The
    // order of the additions is the order on screen: tool band, search panel, then the grid, which
    // takes the remaining height.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // The white band: a 5-pixel spacer, the tool bar (buttons 26 high), the line under it; 37 pixels.
    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette pal = Panel_ToolBar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(pal);
    // The sum of the parts below: 5 for the top margin, 30 for the tool bar and 2 for the line. A
    // change to one of them needs a change here.
    Panel_ToolBar->setFixedHeight(37);
    auto* tl = new QVBoxLayout(Panel_ToolBar);
    tl->setContentsMargins(0, 5, 0, 0);
    tl->setSpacing(0);
    ToolBar2 = new QToolBar(Panel_ToolBar);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setFixedHeight(30);
    ToolBar2->setMovable(false);
    ToolBar2->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; padding: 0px; spacing: 0px; }"));
    tl->addWidget(ToolBar2);
    auto* line = new QFrame(Panel_ToolBar);
    line->setObjectName(QStringLiteral("Bevel_Panel"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(2);
    tl->addWidget(line);
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), OkIcon(), layout.buttonWidth);
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), CancelIcon(), layout.buttonWidth);
    lay->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(layout.panelHeight);
    searchFields_ = new QVBoxLayout;
    searchFields_->setContentsMargins(0, 0, 0, 0);
    searchFields_->setSpacing(4);
    auto* row1 = new QHBoxLayout;
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The operator's own word stays in the item's data: the statement is built from it, whatever is shown.
    for (const QString& op : layout.operators) ComboBox2->addItem(op, op);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    row1->addWidget(ComboBox1);
    row1->addWidget(ComboBox2);
    row1->addWidget(Word_Search, 1);
    searchFields_->addLayout(row1);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // The three buttons have the same parent, so Qt lets just one be checked at a time. Checking
    // one here gives caseMode a definite answer from the start.
    RadioMaiuscula->setChecked(true);
    QBoxLayout* modes = nullptr;
    if (layout.caseModesInColumn) {
        auto* pl = new QHBoxLayout(Panel1);
        pl->setContentsMargins(4, 2, 4, 2);
        pl->addLayout(searchFields_, 1);
        modes = new QVBoxLayout;
        modes->setSpacing(0);
        pl->addLayout(modes);
    } else {
        auto* pl = new QVBoxLayout(Panel1);
        pl->setContentsMargins(4, 4, 4, 4);
        pl->setSpacing(4);
        pl->addLayout(searchFields_);
        modes = new QHBoxLayout;
        pl->addLayout(modes);
    }
    modes->addWidget(RadioMaiuscula);
    modes->addWidget(RadioMinuscula);
    modes->addWidget(RadioIdentico);
    // The stretch comes before the search button that may be added to this layout below, and so
    // pushes that button to the far end: the right of the row, or the bottom of the column.
    modes->addStretch();
    lay->addWidget(Panel1);

    if (layout.searchButtonOnToolBar) {
        searchButton = addToolButton(layout.searchButtonName, layout.searchButtonCaption, SearchIcon(), layout.buttonWidth);
        searchButton->setToolTip(QStringLiteral("Localiza um registro"));
    } else {
        searchButton = new QToolButton(Panel1);
        searchButton->setObjectName(layout.searchButtonName);
        searchButton->setText(layout.searchButtonCaption);
        searchButton->setIcon(SearchIcon());
        searchButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        searchButton->setAutoRaise(true);
        modes->addWidget(searchButton);
    }
    // The box starts empty and textChanged fires on a change only, so the first state is set by
    // hand; the connection at the end of the constructor keeps it up to date.
    if (layout.searchNeedsText) searchButton->setEnabled(false);
    if (layout.separatorBeforeTabela) {
        ToolButtonSeparator = ToolBar2->addSeparator();
        ToolButtonSeparator->setObjectName(QStringLiteral("ToolButton1"));
    }
    // Tool bar items stand in the order they are added, so this has to follow the search button
    // and the separator to come after them.
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), TableIcon(), layout.buttonWidth);
    setToolButtonVisible(B_Tabela, false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), layout.pesquisar1Caption, Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), layout.localizar1Caption, Qt::Key_Return);

    // Needs the widgets and actions created above, as it sets the text of each. Called from a
    // constructor, it runs this class's version even when a derived dialog overrides it; the
    // override first runs on a language change.
    translateTexts();

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    Word_Search->installEventFilter(this);
    if (layout.panelEnterSearches) {
        Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Panel1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { PopupMenu2->popup(Panel1->mapToGlobal(p)); });
    }

    // The lambdas call virtual methods at the time of the click, so a derived dialog's handlers
    // are the ones that run.
    ui::connectGuarded0(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    ui::connectGuarded0(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
    ui::connectGuarded0(searchButton, &QToolButton::clicked, this, [this] { searchClick(); });
    // The menu commands click the buttons instead of calling the handlers, so a disabled button
    // makes its menu command do nothing as well.
    ui::connectGuarded0(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    ui::connectGuarded0(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
    ui::connectGuarded0(Pesquisar1, &QAction::triggered, this, [this] { searchClick(); });
    ui::connectGuarded0(Localizar1, &QAction::triggered, this, [this] { searchBoxEnter(); });
    if (layout.searchNeedsText)
        ui::connectGuarded0(Word_Search, &QLineEdit::textChanged, this,
                            [this] { searchButton->setEnabled(!Word_Search->text().isEmpty()); });
}

void LookupDialog::setGridWidget(QWidget* grid) {
    grid_ = grid;
    // Descriptions are what the user reads here: columns take the width their values need.
    if (auto* g = qobject_cast<grid::DataGrid*>(grid))
        g->setFitColumnsToValues(true);
    else if (auto* t = qobject_cast<grid::TableView*>(grid))
        t->grid()->setFitColumnsToValues(true);
    // The stretch factor 1 gives the grid the height that the fixed-height band and panel leave.
    static_cast<QVBoxLayout*>(QDialog::layout())->addWidget(grid, 1);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& p) { PopupMenu1->popup(grid->mapToGlobal(p)); });
    // The filter sees a key press before the grid does, and eventFilter turns Enter, Esc and F3
    // into the dialog's commands. It compares with grid_, set above.
    grid->installEventFilter(this);
}

void LookupDialog::addUnderSearchFields(QWidget* widget) { searchFields_->addWidget(widget); }

QToolButton* LookupDialog::addToolButton(const QString& name, const QString& caption, const QIcon& picture, int width,
                                         QAction* before) {
    auto* b = new TSpeedButton(name, ToolBar2);
    b->setText(caption);
    b->SetGlyph(picture);
    b->setFixedSize(width, 26);
    // The tool bar wraps the button in an action of its own, and that action, not the button,
    // decides whether it is shown; a null BEFORE appends it.
    ToolBar2->insertWidget(before, b);
    return b;
}

// Looks for the action that wraps the button and switches that.
void LookupDialog::setToolButtonVisible(QToolButton* button, bool visible) {
    for (QAction* a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == button) {
            a->setVisible(visible);
            return;
        }
    // Reached by a button that is not on the tool bar, such as the search button standing on
    // Panel1; its own visibility counts.
    button->setVisible(visible);
}

void LookupDialog::addSearchCondition(QStringList& lines) const {
    // The data holds the untranslated operator, which Predicado needs. An item without data falls
    // back on its shown text.
    const QVariant op = ComboBox2->currentData();
    insertCondition(lines, ComboBox1->currentText(), op.isValid() ? op.toString() : ComboBox2->currentText(),
                    Word_Search->text(), caseMode());
}

void LookupDialog::acceptTheOnlyRow(zdb::Query& query, grid::QueryModel* model, const std::function<void()>& markIt) {
    if (query.isEmpty()) return;
    // Stepping once beyond the first row tells one row from several without counting: with one row
    // the query is then at its end, with two or more it is not.
    query.first();
    query.next();
    const bool several = !query.eof();
    query.first();
    // The cursor was moved on the query directly, so the model has to be told where it stands now.
    model->syncFromQuery();
    // What follows is meant for a single row and relies on abort not returning. With several rows
    // the user chooses in the grid.
    if (several) ui::abort();
    // The mark comes before the click, because OK closes the dialog.
    if (markIt) markIt();
    B_OK->click();
}

void LookupDialog::focusSearchOrGrid() {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        gridWidget()->setFocus();
    }
}

CaseMode LookupDialog::caseMode() const {
    if (RadioMaiuscula->isChecked()) return CaseMode::Upper;
    if (RadioMinuscula->isChecked()) return CaseMode::Lower;
    // RadioIdentico is not asked: when neither of the other two is checked, the text is taken as
    // typed.
    return CaseMode::AsTyped;
}

void LookupDialog::B_OKClick() { accept(); }
void LookupDialog::gridEnter() { B_OK->click(); }
void LookupDialog::B_CancelaClick() { reject(); }

void LookupDialog::searchBoxEnter() {
    searchClick();
    // The search may have closed the dialog, as acceptTheOnlyRow does when it finds a single row;
    // the focus moves only while the window is still shown.
    if (isVisible()) gridWidget()->setFocus();
}

bool LookupDialog::handleKey(QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Key events do not come through a guarded connection, so the handlers are wrapped here.
        ui::guard([this] { gridEnter(); });
        return true;
    case Qt::Key_Escape:
        ui::guard([this] { B_Cancela->click(); });
        return true;
    case Qt::Key_F3:
        // A disabled search still uses up F3, so the key goes no further.
        if (Pesquisar1->isEnabled()) ui::guard([this] { searchClick(); });
        return true;
    default:
        return false;
    }
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Both the main and the keypad Enter count. Without the true result the key would travel
        // up to keyPressEvent, where handleKey can turn it into OK instead of a search.
        if (watched == Word_Search && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ui::guard([this] { searchBoxEnter(); });
            return true;
        }
        // Keys the grid leaves alone reach the grid's menu commands.
        if (watched == grid_ && handleKey(k)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::keyPressEvent(QKeyEvent* event) {
    // A key the panel's control left alone (a combo box, a case or mode button) travels up here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Must come before handleKey, which would take Enter on a panel control as OK.
    if (layout_.panelEnterSearches && enter && Panel1->isAncestorOf(focusWidget())) {
        ui::guard([this] { searchBoxEnter(); });
        return;
    }
    if (keysOnlyInGridAndPanel()) {
        // The oldest dialog's keys are its grid's and its search panel's menus: elsewhere, the search box
        // included, Esc closes nothing.
        if (event->key() == Qt::Key_Escape) return;
        QDialog::keyPressEvent(event);
        return;
    }
    // QDialog gets only the keys handleKey refuses. Its own answer to Esc is to reject at once,
    // which would pass by B_Cancela and a derived B_CancelaClick.
    if (!handleKey(event)) QDialog::keyPressEvent(event);
}

void LookupDialog::translateTexts() {
    // The dialogs live from the library's start, before the session's language is known: their words are
    // looked up again whenever the language changes. A caption a caller gave is left alone.
    if (windowTitle() == titleShown_) {
        // Both are set together, so the comparison also holds at the next language change.
        titleShown_ = tr("Pesquisa ");
        setWindowTitle(titleShown_);
    }
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    // The lookup starts from the source caption in layout_, not from the text on the button, which
    // may already be a translation and would not be found.
    searchButton->setText(tr(layout_.searchButtonCaption.toUtf8().constData()));
    if (layout_.searchButtonOnToolBar) searchButton->setToolTip(tr("Localiza um registro"));
    B_Tabela->setText(tr("&Tabela"));
    Pesquisar1->setText(tr(layout_.pesquisar1Caption.toUtf8().constData()));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Localizar1->setText(tr(layout_.localizar1Caption.toUtf8().constData()));
    // Only the shown text changes; the item data keeps the source word for the lookup and for the
    // statement. Where there is no translation, tr returns the word itself, as for "<=".
    for (int i = 0; i < ComboBox2->count(); ++i)
        ComboBox2->setItemText(i, tr(ComboBox2->itemData(i).toString().toUtf8().constData()));
}

void LookupDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translateTexts();
    QDialog::changeEvent(event);
}

} // namespace lookup
