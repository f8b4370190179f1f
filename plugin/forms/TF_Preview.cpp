/*
 * Shows a report in a maximized modal window with paging, zoom and printing. Execute hands the
 * report to the viewer and blocks in exec(); showing the window moves the focus to the page box,
 * and that entry generates the report once, guarded by Executed. Paging requests go to the viewer,
 * whose pageChanged signal brings the page number back to the box. An application-wide event
 * filter sees keys first: it runs the menu shortcuts and turns keys in the page box into
 * scrolling. The page box is therefore both the trigger of the generation and the keyboard's home,
 * and the focus returns to it after a zoom choice.
 */
#include "TF_Preview.h"
#include "ToolIcons.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "ToolBand.h"
#include "controls/NumEdit.h"
#include "report/Report.h"
#include "report/Viewer.h"
#include "ui/Conversions.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

// The constructor does not set this, so it stays null until other code assigns a form.
TF_Preview* F_Preview = nullptr;

namespace {

QLabel* navyLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(p);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

QFrame* loweredPanel(const QString& name, int w, int h, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setFixedSize(w, h);
    return f;
}

// Created without a parent; the layout the button is added to supplies one, and with it the
// ownership.
TSpeedButton* navButton(const QString& name, const QString& hint, const QIcon& glyph)
{
    auto* b = new TSpeedButton(name);
    b->SetCaptionAndHint(QString(), hint);
    b->SetGlyph(glyph);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedSize(25, 25);
    b->setIconSize(QSize(16, 16));
    return b;
}

TSpeedButton* bigButton(const QString& name, const QString& caption, const QString& hint, const QIcon& glyph)
{
    auto* b = new TSpeedButton(name);
    b->SetCaptionAndHint(caption, hint);
    b->SetGlyph(glyph);
    b->setFixedSize(65, 50);
    b->setIconSize(QSize(24, 24));
    return b;
}

QAction* menuItem(const QString& name, const QString& caption, const QKeySequence& shortcut, QObject* parent)
{
    auto* a = new QAction(caption, parent);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    return a;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(tr("Visualização"));
    setFont(ToolBand::FormFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The size for the window when it is not maximized, since Execute opens it maximized.
    resize(979, 692);
    QStyle* s = style();

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);

    // Tool bar: close, print, divider, then the page and zoom groups.
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(54);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    B_Sair = bigButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a janela"),
                       ExitIcon());
    B_Imprime = bigButton(QStringLiteral("B_Imprime"), tr("&Imprime"),
                          tr("Imprimir o relatório"), PrintIcon());
    ToolButton7 = new QWidget(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedWidth(8);
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(ToolButton7);

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(4);

    Panel2 = loweredPanel(QStringLiteral("Panel2"), 155, 49, Panel4);
    auto* pageGroup = new QVBoxLayout(Panel2);
    pageGroup->setContentsMargins(2, 1, 2, 1);
    pageGroup->setSpacing(0);
    Label2 = navyLabel(QStringLiteral("Label2"), tr("Paginação"), Panel2);
    pageGroup->addWidget(Label2);
    auto* pageRow = new QHBoxLayout();
    pageRow->setSpacing(1);
    SpeedButton3 = navButton(QStringLiteral("SpeedButton3"), tr("Primeira página"),
                             s->standardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton4 = navButton(QStringLiteral("SpeedButton4"), tr("Página anterior"),
                             s->standardIcon(QStyle::SP_MediaSeekBackward));
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->setAlignment(TNumEdit::taCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    // Set before the signals are wired below, so filling in the start value runs no handler of
    // this form.
    NumEdit1->setValue(1);
    NumEdit1->setFixedSize(34, 24);
    QFont numFont = ToolBand::FormFont();
    numFont.setPointSize(10);
    numFont.setBold(true);
    NumEdit1->setFont(numFont);
    SpeedButton5 = navButton(QStringLiteral("SpeedButton5"), tr("Próxima página"),
                             s->standardIcon(QStyle::SP_MediaSeekForward));
    SpeedButton6 = navButton(QStringLiteral("SpeedButton6"), tr("Última página"),
                             s->standardIcon(QStyle::SP_MediaSkipForward));
    // The casts give the braced list one element type; TSpeedButton* and TNumEdit* together would
    // not deduce.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        pageRow->addWidget(w);
    // Until here the row belongs to no widget. Adding it to the panel's layout makes Panel2 the
    // parent of the buttons in it.
    pageGroup->addLayout(pageRow);
    groups->addWidget(Panel2);

    Panel3 = loweredPanel(QStringLiteral("Panel3"), 138, 49, Panel4);
    auto* zoomGroup = new QVBoxLayout(Panel3);
    zoomGroup->setContentsMargins(6, 1, 6, 1);
    zoomGroup->setSpacing(0);
    Label3 = navyLabel(QStringLiteral("Label3"), tr("Zoom"), Panel3);
    zoomGroup->addWidget(Label3);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(tr("Zoom"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setFixedWidth(124);
    // The item's own (Portuguese) word stays in its data: the zoom is chosen by it, whatever is shown.
    for (const char* zoom : {QT_TR_NOOP("Largura da Página"), QT_TR_NOOP("Página Inteira"),
                             QT_TR_NOOP("Tamanho Normal"), "10%", "25%", "50%", "75%", "100%", "150%"})
        AdrockComboBox1->addItem(tr(zoom), QString::fromUtf8(zoom));
    // The box holds its longest item ("Largura da Página") whole, in this font and style; its panel
    // grows with it.
    const int zoomWidth = std::max(124, AdrockComboBox1->sizeHint().width());
    AdrockComboBox1->setFixedWidth(zoomWidth);
    // The 12 is the zoom group's left and right margin, 6 each, and the frame takes its width on
    // both sides. With a frame width of 1, a box of 124 needs 124 + 12 + 2 = 138, the panel's
    // starting width; a box of 150 needs 164.
    Panel3->setFixedWidth(std::max(Panel3->width(), zoomWidth + 12 + 2 * Panel3->frameWidth()));
    // Panel4 grows by what Panel3 gained over its starting 138, so the page group keeps its room:
    // a Panel3 of 164 gives 543 + 164 - 138 = 569.
    Panel4->setFixedWidth(Panel4->width() + Panel3->width() - 138);
    zoomGroup->addWidget(AdrockComboBox1);
    groups->addWidget(Panel3);
    groups->addStretch(1);
    bar->addWidget(Panel4);
    bar->addStretch(1);
    form->addWidget(ToolBar1);

    auto* edge = new QFrame(this);
    edge->setFrameShape(QFrame::HLine);
    edge->setFrameShadow(QFrame::Sunken);
    edge->setFixedHeight(1);
    form->addWidget(edge);

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // Neither the viewer nor the panels are focus stops: the page box must stay the first one.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    // With this policy Qt leaves a right click to the parent, so the form's own popup menu opens
    // over the viewer as well.
    ppViewer1->setContextMenuPolicy(Qt::NoContextMenu);
    form->addWidget(ppViewer1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = ToolBand::ButtonFont();
    L_Status->setFont(statusFont);
    QPalette sp = L_Status->palette();
    sp.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(sp);
    statusRow->addWidget(L_Status);
    form->addWidget(Panel1);

    // Page box first, then zoom: showing the form relies on the page box getting the focus.
    setTabOrder(NumEdit1, AdrockComboBox1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuItem(QStringLiteral("Imprime1"), tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), this);
    N1 = new QAction(this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setSeparator(true);
    Irparapgina1 = menuItem(QStringLiteral("Irparapgina1"), tr("Ir para página ..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G), this);
    Zoom1 = menuItem(QStringLiteral("Zoom1"), tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    N3 = new QAction(this);
    N3->setObjectName(QStringLiteral("N3"));
    N3->setSeparator(true);
    Sair1 = menuItem(QStringLiteral("Sair1"), tr("Sair"), QKeySequence(Qt::Key_Escape), this);
    PopupMenu1->addActions({Imprime1, N1, Irparapgina1, Zoom1, N3, Sair1});
    // Makes Qt emit customContextMenuRequested in place of a menu event; its position is relative
    // to the form, hence the mapping to global coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    // Wiring: every handler runs through the guard.
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    SpeedButton3->OnClick = [this](QObject* sender) { SpeedButton3Click(sender); };
    SpeedButton4->OnClick = [this](QObject* sender) { SpeedButton4Click(sender); };
    SpeedButton5->OnClick = [this](QObject* sender) { SpeedButton5Click(sender); };
    SpeedButton6->OnClick = [this](QObject* sender) { SpeedButton6Click(sender); };
    ui::connectGuarded0(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    ui::connectGuarded0(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(Irparapgina1); });
    ui::connectGuarded0(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(Zoom1); });
    ui::connectGuarded0(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    ui::connectGuarded0(NumEdit1, &TNumEdit::entered, this, [this] {
        // Counts entries that are not acted on too, so that showEvent can tell whether its
        // setFocus call caused one.
        ++enterCount_;
        // While the window is not active yet the entry is the one of the
        // showing, which showEvent has already made.
        if (isActiveWindow())
            NumEdit1Enter(NumEdit1);
    });
    ui::connectGuarded0(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(NumEdit1); });
    // The activated signal comes from a user's choice, even of the item already shown, and not
    // from setCurrentIndex in code.
    ui::connectGuarded0(AdrockComboBox1, &QComboBox::activated, this,
                        [this] { AdrockComboBox1Change(AdrockComboBox1); });
    ui::connectGuarded0(ppViewer1, &report::Viewer::pageChanged, this, [this] { ppViewer1PageChange(ppViewer1); });
    ui::connectGuarded0(ppViewer1, &report::Viewer::statusChanged, this,
                        [this] { ppViewer1StatusChange(ppViewer1); });

    // Menu shortcuts and the page box's keys are seen before the controls get them.
    qApp->installEventFilter(this);
}

TF_Preview::~TF_Preview()
{
    // qApp is null when the form is destroyed after the application object.
    if (qApp)
        qApp->removeEventFilter(this);
}

// The report is passed on by address, so it must stay alive for the whole call, which lasts until
// the window is closed.
void TF_Preview::Execute(report::Report& Report)
{
    ppViewer1->setReport(&Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    setModal(true);
    // Pages after the first are laid out from the event loop; a failure there means the report on screen
    // is incomplete, which the user must be told as loudly as a failure of the first page.
    const QMetaObject::Connection failed =
        connect(&Report, &report::Report::layoutFailed, this,
                [](const QString& message) { ui::handleException(ui::Error(message)); });
    // The failure connection has to exist before this line, because generation starts in here,
    // when the window is shown.
    exec();
    // Closed before the last page was laid out: nobody is left to see the rest or hear of a failure.
    Report.stopLayout();
    // The report can outlive this call. If the connection stayed, showing the same report again in
    // this form would announce one failure twice.
    disconnect(failed);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Showing puts the focus into the first focus stop, the page box; its
    // enter handling generates the report. A window that is not active yet
    // gets no focus event, so the entry is made here in that case.
    const int before = enterCount_;
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // Makes up for an entry that did not run the handler. With an active window and a raised count
    // the wired lambda has already run it, so nothing is done here. An unchanged count means no
    // entry came, as when the box already had the focus; an inactive window means the lambda
    // counted the entry but skipped the handler. This direct call bypasses the signal wiring and
    // so needs its own guard.
    if (enterCount_ == before || !isActiveWindow())
        ui::guard([this] { NumEdit1Enter(NumEdit1); });
}

void TF_Preview::FormShow(QObject*)
{
    // Has to happen before the page box's entry of the same showing. Lowered after it, the flag
    // would let the next entry generate the report a second time.
    Executed = false;
    // Item 0 matches the viewer's initial page-width zoom; nothing is applied.
    const QSignalBlocker block(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter(QObject*)
{
    // The focus comes back to the box after a zoom choice or Ctrl+G; without this test such a
    // return would generate the report again.
    if (Executed)
        return;
    report::Report* r = ppViewer1->report();
    // With no report set the flag stays down, so an entry made once there is one still generates
    // it.
    if (!r)
        return;
    r->PrintToDevices();
    // Only a generation that got through: a failure leaves the flag down, so
    // the next entry tries again.
    Executed = true;
}

// Serves both leaving the box and pressing Enter in it, which NumEdit1KeyDown sends here. The
// value passes through its text form on the way to an integer, and the viewer is then asked for
// that page.
void TF_Preview::NumEdit1Exit(QObject*)
{
    const int page = ui::strToInt(ui::floatToStr(NumEdit1->Value()));
    ppViewer1->gotoPage(page);
}

void TF_Preview::NumEdit1KeyDown(QObject*, int Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // Read before a page change. PageUp asks for the maximum again after turning the page, since
    // the previous page may have another scroll range.
    const int bottom = vertical->maximum();
    // The keypad flag is masked out so that Ctrl+Home on the numeric keypad counts as well. A
    // further modifier breaks the match: Ctrl+Shift+Home goes to the top of the page, not to the
    // first page.
    const bool ctrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(NumEdit1);
        break;
    case Qt::Key_PageUp:
        // At the top the key turns to the previous page and shows its bottom, so reading continues
        // upwards. On a page that fits the window the range is 0 to 0: top and bottom coincide,
        // and both paging keys turn the page at once.
        if (vertical->value() == 0) {
            // The first page has nothing above it: stay at its top.
            const int before = ppViewer1->absolutePageNo();
            ppViewer1->priorPage();
            if (ppViewer1->absolutePageNo() != before)
                vertical->setValue(vertical->maximum());
        } else {
            // The scroll bar clamps the value to its range. With a single step of 20, a value of
            // 150 would become -50 and stops at 0; the next PageUp then turns the page.
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        // The mirror image of PageUp: at the bottom the next page opens at its top.
        if (vertical->value() == bottom) {
            // The last page has nothing below it: stay at its bottom.
            const int before = ppViewer1->absolutePageNo();
            ppViewer1->nextPage();
            if (ppViewer1->absolutePageNo() != before)
                vertical->setValue(0);
        } else {
            // Clamped at the bottom: with a maximum of 1000 and a single step of 20, a value of
            // 900 stops at 1000 rather than 1100, so the end of a page is shown before the next
            // one opens.
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_End:
        // Ctrl chooses between the whole report and the current page, here and for Home.
        if (ctrl)
            ppViewer1->lastPage();
        else
            vertical->setValue(bottom);
        break;
    case Qt::Key_Home:
        if (ctrl)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

// Brings the box in line with the viewer however the page was changed, by button, key or typed
// number.
void TF_Preview::ppViewer1PageChange(QObject*) { NumEdit1->setValue(ppViewer1->absolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(QObject*) { L_Status->setText(ppViewer1->status()); }

// The four paging buttons leave the page box alone; it follows through pageChanged.
void TF_Preview::SpeedButton3Click(QObject*) { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click(QObject*) { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click(QObject*) { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click(QObject*) { ppViewer1->lastPage(); }

void TF_Preview::AdrockComboBox1Change(QObject*)
{
    const QString item = AdrockComboBox1->currentData().toString();
    // The three names must equal the item data set in the constructor, or the choice would fall
    // through to the percent test and change nothing. A percentage loses its last character and is
    // read as a number: "75%" gives 75.
    if (item == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomSetting(report::Viewer::ZoomSetting::PageWidth);
    else if (item == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomSetting(report::Viewer::ZoomSetting::WholePage);
    else if (item == QStringLiteral("Tamanho Normal"))
        ppViewer1->setZoomPercentage(100);
    else if (item.endsWith(QLatin1Char('%')))
        ppViewer1->setZoomPercentage(item.chopped(1).toInt());
    // Hands the keyboard back to the page box, where the arrow and paging keys scroll the report;
    // in the combo box they would pick another zoom. The entry this causes finds Executed set once
    // the report has been generated.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick(QObject*) { ppViewer1->print(); }

void TF_Preview::B_SairClick(QObject*) { close(); }

// Goes through the button rather than straight to B_ImprimeClick, so menu and button share one
// path.
void TF_Preview::Imprime1Click(QObject*) { B_Imprime->Click(); }

void TF_Preview::Irparapgina1Click(QObject*) { NumEdit1->setFocus(Qt::ShortcutFocusReason); }

void TF_Preview::Zoom1Click(QObject*) { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }

void TF_Preview::Sair1Click(QObject*) { B_Sair->Click(); }

// Finds the enabled menu item whose shortcut is exactly the pressed key with its modifiers, so
// Shift+Escape does not match Escape. The result is null when there is none, and the key then goes
// on to the control. The separators have no shortcut and are left out.
QAction* TF_Preview::MenuActionFor(const QKeyEvent* event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (QAction* a : {Imprime1, Irparapgina1, Zoom1, Sair1})
        if (a->isEnabled() && a->shortcut() == pressed)
            return a;
    return nullptr;
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return TForm::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees the keys of other windows too. A dialog opened
    // over this form is its own window, so its keys pass untouched, as do events delivered to
    // objects that are not widgets.
    if (!w || w->window() != this || !isVisible())
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (QAction* item = MenuActionFor(ke)) {
        // The menu's shortcuts win over the controls' own use of the keys
        // (Ctrl+Z is undo in an edit): claim the key, then run the item.
        if (type == QEvent::ShortcutOverride) {
            ke->accept();
            return true;
        }
        // Accepting the override made Qt deliver the key as an ordinary KeyPress, which ends here.
        // Returning true keeps it from the control, so Ctrl+Z does not also undo typing in the
        // page box.
        item->trigger();
        return true;
    }
    // A key the box does not accept is offered to its parents, and the filter sees it again for
    // them. Comparing with the box itself keeps one press from scrolling several times.
    if (type == QEvent::KeyPress && watched == NumEdit1) {
        const int key = ke->key();
        const Qt::KeyboardModifiers mods = ke->modifiers();
        // Runs through the guard because an exception must not travel through Qt's event delivery.
        ui::guard([&] { NumEdit1KeyDown(NumEdit1, key, mods); });
    }
    // The key still reaches the control, so digits and editing keys work in the page box as usual.
    return false;
}
