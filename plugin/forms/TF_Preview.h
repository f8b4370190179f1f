#pragma once
// TF_Preview: the library's on-screen preview of a report: a maximised modal
// window with the report viewer in its middle, close and print buttons, page
// navigation with the page box NumEdit1, a zoom choice, a status line and a
// context menu whose shortcuts work anywhere in the window (Ctrl+P print,
// Ctrl+G page box, Ctrl+Z zoom, Esc close).
//
// The report is generated into the viewer on the first entry into the page
// box after each showing (the page box is the window's first focus stop, so
// that happens as the window opens); the caller never starts it itself.

#include <QMenu>

#include "TForm.h"
#include "TSpeedButton.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class TNumEdit;
namespace report {
class Report;
class Viewer;
}  // namespace report

class TF_Preview : public TForm {
    Q_OBJECT

public:
    explicit TF_Preview(QWidget* owner = nullptr);
    ~TF_Preview() override;

    // Attaches `Report` to the viewer and shows the window modally; returns
    // when the user closes it. The caller has set the report's device.
    void Execute(report::Report& Report);

    // The report has been generated into the viewer during this showing.
    bool IsExecuted() const { return Executed; }

    QWidget* ToolBar1;
    TSpeedButton* B_Sair;
    TSpeedButton* B_Imprime;
    QWidget* ToolButton7;
    QWidget* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TNumEdit* NumEdit1;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    report::Viewer* ppViewer1;
    QWidget* Panel1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;

    // Handlers (virtual so a descendant may extend them, base first).
    void FormShow(QObject* Sender) override;
    virtual void NumEdit1Enter(QObject* Sender);
    virtual void NumEdit1Exit(QObject* Sender);
    virtual void NumEdit1KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    virtual void ppViewer1PageChange(QObject* Sender);
    virtual void ppViewer1StatusChange(QObject* Sender);
    virtual void SpeedButton3Click(QObject* Sender);
    virtual void SpeedButton4Click(QObject* Sender);
    virtual void SpeedButton5Click(QObject* Sender);
    virtual void SpeedButton6Click(QObject* Sender);
    virtual void AdrockComboBox1Change(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Imprime1Click(QObject* Sender);
    virtual void Irparapgina1Click(QObject* Sender);
    virtual void Zoom1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MenuActionFor(const QKeyEvent* event) const;

    bool Executed = false;
    int enterCount_ = 0;
};

// The preview window the print base form shows, while it shows it.
extern TF_Preview* F_Preview;
