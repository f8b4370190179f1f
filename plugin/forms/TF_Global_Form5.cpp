/*
 * Sets up the common dialog frame: the band is built in the initializer list, so its widgets exist
 * when the body republishes them as the form's fields and fixes font, buttons and size.
 */
#include "TF_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(QWidget* owner)
    : TForm(owner), band_(this)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    Panel_ToolBar = band_.Panel_ToolBar;
    Panel_TopToolBar = band_.Panel_TopToolBar;
    ToolBar1 = band_.ToolBar1;
    Panel_Separator_1 = band_.Panel_Separator_1;
    Bevel_Panel = band_.Bevel_Panel;
    ClientArea = band_.ClientArea;

    setWindowTitle(tr("<Inserir um Título>"));
    setFont(ToolBand::FormFont());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(398, 210);
}
