#pragma once
// What the lookup dialogs share: the tool band, the search panel, the two context menus, the keys and
// the hourglass. Each dialog builds its grid and its own handlers on top.
#include "LookupSql.h"

#include <QDialog>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace lookup {

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    struct Layout {
        QStringList operators;       // ComboBox2's items, in order
        QString searchButtonName;    // "B_Localiza" or "B_Pesquisa"
        QString searchButtonCaption; // "&Localizar" or "&Pesquisar"
        bool searchButtonOnToolBar = true;
        QString pesquisar1Caption = QStringLiteral("&Localizar");
        QString localizar1Caption = QStringLiteral("Localizar");
        bool withCaseModes = true;
        // The older dialogs: a separator stands before "&Tabela", and the whole search panel
        // carries the search menu, so Enter on any of its controls searches.
        bool separatorBeforeTabela = false;
        bool panelEnterSearches = false;
    };

    int Tag = 0;

    QFrame* Panel_ToolBar = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QAction* ToolButtonSeparator = nullptr; // before "&Tabela", in the older dialogs only
    QToolButton* B_Tabela = nullptr;
    QToolButton* searchButton = nullptr; // B_Localiza or B_Pesquisa
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

protected:
    LookupDialog(const Layout& layout, QWidget* parent);

    // Places the grid (or table view) under the search panel; call once from the constructor.
    void setGridWidget(QWidget* grid);
    CaseMode caseMode() const;
    // Shows or hides a button of the tool band (a tool bar decides its widgets' visibility itself).
    void setToolButtonVisible(QToolButton* button, bool visible);

    // Handlers every dialog has; all run through the ui guard when reached by the user.
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void searchClick() = 0;    // B_Localiza / B_Pesquisa
    virtual void searchBoxEnter();     // Enter in the search box: search, then the grid gets the focus
    virtual void gridEnter();
    virtual QWidget* gridWidget() const = 0;
    virtual bool keysOnlyInGridAndPanel() const { return false; }

    // Enter, Esc and F3 as the form's menu commands; true when KEY was one of them.
    bool handleKey(QKeyEvent* key);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* grid_ = nullptr;
    bool panelEnterSearches_ = false;
};

// Shows the hourglass until the end of the scope, whatever way it is left.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace lookup
