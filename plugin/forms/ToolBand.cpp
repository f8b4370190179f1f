/*
 * Builds the white strip at the top of a form and the client area under it, stacked in a vertical
 * layout without margins. The constructor creates all the panels and leaves the button row in
 * bar_, closed by a stretch; Add and AddDivider then insert into that row, so they depend on the
 * stretch staying its last item. The fonts are plain static values, independent of a band.
 */
#include "ToolBand.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A plain child widget shows its parent through itself, so autoFillBackground is what makes the
// white Window colour appear.
QWidget* whitePanel(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}

}  // namespace

ToolBand::ToolBand(QWidget* form)
{
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), form);
    Panel_ToolBar->setFixedHeight(37);
    auto* band = new QVBoxLayout(Panel_ToolBar);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);

    Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    Panel_TopToolBar->setFixedHeight(5);
    band->addWidget(Panel_TopToolBar);

    ToolBar1 = whitePanel(QStringLiteral("ToolBar1"), Panel_ToolBar);
    ToolBar1->setFixedHeight(30);
    bar_ = new QHBoxLayout(ToolBar1);
    // The bottom margin of 4 leaves 30 - 4 = 26 pixels of height for the buttons.
    bar_->setContentsMargins(0, 0, 0, 4);
    bar_->setSpacing(0);
    Panel_Separator_1 = whitePanel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    bar_->addWidget(Panel_Separator_1);
    bar_->addStretch(1);
    band->addWidget(ToolBar1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    band->addWidget(Bevel_Panel);

    formLayout->addWidget(Panel_ToolBar);

    ClientArea = new QWidget(form);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // Stretch 1 gives the client area the form's remaining height, as the band above has a fixed
    // one.
    formLayout->addWidget(ClientArea, 1);
}

// A fresh row holds the separator and the stretch, so count() is 2 and the first item goes in at
// index 1, the next at 2.
void ToolBand::Add(QWidget* item)
{
    item->setParent(ToolBar1);
    // Before the trailing stretch, so the buttons stay packed to the left.
    bar_->insertWidget(bar_->count() - 1, item);
}

QWidget* ToolBand::AddDivider(const QString& name)
{
    auto* d = new QWidget(ToolBar1);
    d->setObjectName(name);
    d->setFixedWidth(8);
    Add(d);
    return d;
}

QFont ToolBand::FormFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    return f;
}

QFont ToolBand::ButtonFont()
{
    QFont f = FormFont();
    f.setBold(true);
    return f;
}
