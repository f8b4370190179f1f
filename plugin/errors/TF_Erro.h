#pragma once
// The library's error dialog and application exception handler: the raw message of an exception
// goes to the suite database's message function, and its answer is what the user reads. Failures of
// the online accounting posting open the inconsistency listing instead.

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace ui {
class LibraryApplication;
}

class TF_Erro : public QDialog {
    Q_OBJECT

public:
    // The accounting inconsistency listing as the handler uses it.
    class Listagem {
    public:
        virtual ~Listagem() = default;
        // Closes and reopens the listing's query; returns its number of rows.
        virtual int reopenAndCount() = 0;
        // Shows the listing modally; returns when the user closed it.
        virtual void showModal() = 0;
    };
    // Creates the listing form (may throw); nullptr means there is no listing to show.
    using ListagemFactory = std::function<std::unique_ptr<Listagem>()>;
    // Installs the factory the accounting path uses; an empty one restores "no listing".
    static void setListagemFactory(ListagemFactory factory);

    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    // The application's exception handler. Messages containing "CTB_ONLINE" (case-sensitive) take
    // the accounting path: record the inconsistencies, show the listing when it has rows, then clear
    // them (also when the listing failed; that failure then propagates). Any other message is stored
    // in sMensagemTecnica, translated by the database's message function into Memo1, and the dialog
    // is shown modally. A failing translation statement propagates and nothing is shown. Without a
    // connection (before the handover) either path shows the message as it is and opens no connection.
    // The application hears what the dialog showed (LibraryApplication::noteShown).
    void Translate(const std::exception& E);

    // Makes Translate the exception handler of `app`.
    void installAsExceptionHandler(ui::LibraryApplication& app);

    // Closes the dialog with the OK result ("&OK" and "Fechar").
    void SpeedButton1Click();
    // Puts the shown and the technical message on the clipboard in the five-line form.
    void Copiarinformaestcnicas1Click();

    // The memo's text as the copy takes it: each line followed by CR LF ("" when empty).
    QString memoText() const;

    // The two pictures, drawn in code: the 479 x 209 background and the 48 x 49 exclamation icon.
    static QPixmap fundo();
    static QPixmap icone();

    QString sMensagemTecnica;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

protected:
    // The dialog lives from the library's start: its words follow every change of language.
    void translateTexts();
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void contabilizacaoOnline();
    void setMemoText(const QString& text);
    // Shows the dialog modally with TEXTO (the memo as it stands when null).
    void mostrar(const QString& texto = QString());
};
