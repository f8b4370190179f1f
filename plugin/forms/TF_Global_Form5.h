#pragma once
// TF_Global_Form5: the look every screen of the suite shares: the white tool
// band across the top (see ToolBand) over a fixed-size 398 x 210 client
// area, caption "<Inserir um Título>", "MS Sans Serif" 8 points. No handlers.

#include "TForm.h"
#include "ToolBand.h"

class TF_Global_Form5 : public TForm {
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Panel_Separator_1;
    QFrame* Bevel_Panel;
    // Where descendants put their controls: everything below the band.
    QWidget* ClientArea;

protected:
    ToolBand& Band() { return band_; }

private:
    ToolBand band_;
};
