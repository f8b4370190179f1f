#pragma once
// TF_Single_Form5: a resizable single window of the suite: close button
// B_Sair first on the tool bar, Esc (menu item Sair1 of the context menu
// PopupMenu3) clicking it, and Enter moving on as Tab does (grids advance
// their column, memos and table views keep the key).

#include "TF_Global_Form5.h"
#include "TSpeedButton.h"

class QAction;
class QMenu;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* owner = nullptr);

    TSpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Lets the application process the events that are pending.
    void FormCreate(QObject* Sender) override;
    // No effect of their own; descendants call them first.
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    // Enter as Tab; every other key passes untouched.
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    // Closes the form.
    virtual void B_SairClick(QObject* Sender);
    // Performs a click on B_Sair, so whatever handler it has runs.
    virtual void Sair1Click(QObject* Sender);
};
