#pragma once
// What the lookup dialogs share: the tool band, the search panel, the two context menus, the keys and
// the hourglass. Each dialog builds its grid and its own handlers on top.
#include "LookupSql.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
class QIcon;
class QVBoxLayout;

namespace grid {
class QueryModel;
}
namespace zdb {
class Query;
}

namespace lookup {

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    struct Layout {
        QStringList operators;       // ComboBox2's items, in order
        QString searchButtonName;    // "B_Localiza" or "B_Pesquisa"
        QString searchButtonCaption; // "&Localizar" or "&Pesquisar"
        bool searchButtonOnToolBar = true;
        QString pesquisar1Caption = QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "&Localizar"));
        QString localizar1Caption = QStringLiteral(QT_TRANSLATE_NOOP("lookup::LookupDialog", "Localizar"));
        bool withCaseModes = true;
        // The older dialogs: a separator stands before "&Tabela", and the whole search panel
        // carries the search menu, so Enter on any of its controls searches.
        bool separatorBeforeTabela = false;
        bool panelEnterSearches = false;
        // The newer dialogs: the search button waits for a text in the search box, ROWID is no search
        // column, and Tag says whether the search panel is offered (1) or not (0).
        bool searchNeedsText = false;
        bool rowidSearchable = true;
        bool tagMarksSearch = false;
        // The window: the tool buttons' width (26 high, picture above the caption), the search panel's
        // height, and the case modes in a row under the search fields or in a column at their right.
        int buttonWidth = 65;
        int panelHeight = 54;
        bool caseModesInColumn = false;

        // The newer dialogs: "Iniciado" first among the operators, B_Localiza on the tool band.
        static Layout localiza();
        // The older dialogs: B_Pesquisa on the search panel, "&Pesquisar" in the grid's menu; OPERATORS
        // fill ComboBox2.
        static Layout pesquisa(const QStringList& operators);
    };

    // The search condition for an operator and a value, as the dialogs write it (see LookupSql.h).
    static QString Predicado(const QString& operador, const QString& valor) { return lookup::Predicado(operador, valor); }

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
    // Adds WIDGET under the search fields (left of the case modes when they stand in a column).
    void addUnderSearchFields(QWidget* widget);
    // A tool button of the band, 26 high and WIDTH wide, PICTURE above CAPTION; before the item BEFORE,
    // at the end without one.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QIcon& picture, int width,
                               QAction* before = nullptr);
    CaseMode caseMode() const;
    // Shows or hides a button of the tool band (a tool bar decides its widgets' visibility itself).
    void setToolButtonVisible(QToolButton* button, bool visible);
    // Adds the search the panel describes (column, operator, typed value, letter case) to the statement.
    void addSearchCondition(QStringList& lines) const;
    // After a search of QUERY shown through MODEL: nothing found, the dialog stays; several rows, the first
    // becomes current and the user's action ends here; exactly one, MARKIT (when given) marks it and the
    // dialog closes with OK.
    void acceptTheOnlyRow(zdb::Query& query, grid::QueryModel* model, const std::function<void()>& markIt = {});
    // Where the newer dialogs put the focus on showing: the search box, all selected, when the panel is
    // offered (Tag 1), else the grid.
    void focusSearchOrGrid();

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

    const Layout& layoutOptions() const { return layout_; }
    // Puts the dialog's fixed words in the active language; runs on every language change.
    virtual void translateTexts();
    void changeEvent(QEvent* event) override;

private:
    Layout layout_;
    QWidget* grid_ = nullptr;
    QVBoxLayout* searchFields_ = nullptr;
    QString titleShown_;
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
