/*
 * Gives the suite's base form a resizable frame, a close button and a context menu. Esc or the
 * menu item triggers Sair1, whose handler clicks B_Sair, and that button's OnClick closes the
 * form. Replacing the button's OnClick therefore changes all three routes at once.
 */
#include "TF_Single_Form5.h"
#include "ToolIcons.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>

#include "EnterAsTab.h"
#include "ui/Guard.h"

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Sizeable border with system menu and minimise button.
    setMinimumSize(0, 0);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit; a fixed size left from the base would
    // otherwise hold back the resize below.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    setSizeGripEnabled(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    SetKeyPreview(true);

    B_Sair = new TSpeedButton(QStringLiteral("B_Sair"));
    B_Sair->SetCaptionAndHint(tr("&Sair"), tr("Fechar a tela"));
    B_Sair->SetGlyph(ExitIcon());
    Band().Add(B_Sair);
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(tr("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    // The shortcut must work while the menu is closed, so the form holds the item too.
    addAction(Sair1);
    ui::connectGuarded0(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the form's coordinates, but popup() expects screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });
}

void TF_Single_Form5::FormCreate(QObject* Sender)
{
    TF_Global_Form5::FormCreate(Sender);
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) { EnterAsTab(*this, Key, true); }

void TF_Single_Form5::B_SairClick(QObject*) { close(); }

// Click() calls OnClick directly, without checking whether the button is visible or enabled.
void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
