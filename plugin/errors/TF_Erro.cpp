/*
 * Shows exception messages in a modal dialog whose background and icon are painted in code. An
 * exception enters at Translate, which picks one of three routes: the raw text when no database is
 * connected, the accounting listing for marked messages, or a text worded by the database. The
 * first and last routes meet in mostrar, which fills the memo if needed, tells the application and
 * blocks until the dialog closes. The memo and sMensagemTecnica keep the last message, and the
 * clipboard copy reads both. The accounting route never shows this dialog itself; it works through
 * the factory that setListagemFactory stores for the whole process.
 */
#include "TF_Erro.h"

#include "Database.h"
#include "Query.h"
#include "Session.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/LibraryApplication.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBand(24, 72, 150);
const QColor kDisc(10, 36, 99);

// The static lives inside the function, so it is constructed on first use and a caller may install
// a factory at any point of start-up. Until then the std::function is empty and tests false.
TF_Erro::ListagemFactory& listagemFactory() {
    static TF_Erro::ListagemFactory factory;
    return factory;
}

// Runs one anonymous block as a single line of SQL. Callers join their pieces without line breaks,
// so the blanks or semicolons at the joins are what separate the words: "BEGIN" and "
// ZEPRA_FIS..." need those leading blanks.
void executar(const QString& block) {
    zdb::Query q(QStringLiteral("Data_Base"));
    q.clearSql();
    q.addLine(block);
    q.execSql();
}

} // namespace

void TF_Erro::setListagemFactory(ListagemFactory factory) {
    listagemFactory() = std::move(factory);
}

// Builds every child by hand at fixed coordinates. Image1 comes first because later siblings are
// stacked above earlier ones; created last, the background would cover the icon, memo and button.
// translateTexts must run after the button and both actions exist, since it dereferences all
// three.
TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(fundo());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 48, 49);
    Image2->setPixmap(icone());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memoFont(QStringLiteral("Sans Serif"));
    memoFont.setStyleHint(QFont::SansSerif);
    memoFont.setPointSize(8);
    Memo1->setFont(memoFont);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, kNavy);
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);
    // Turns off the editor's built-in menu and emits customContextMenuRequested instead, which
    // opens PopupMenu1 below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    // Only the memo takes the focus, so Enter always reaches the "Fechar" shortcut.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPal = SpeedButton1->palette();
    buttonPal.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonPal);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1); // so the shortcut works while the menu is closed

    translateTexts();
    ui::connectGuarded0(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::connectGuarded0(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    ui::connectGuarded0(Copiarinformaestcnicas1, &QAction::triggered, this,
                        [this] { Copiarinformaestcnicas1Click(); });
    // A scroll area reports this position in viewport coordinates, so the viewport does the
    // mapping, not Memo1 itself.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });

    Memo1->setFocus();
}

TF_Erro::~TF_Erro() = default;

namespace {

// The engine's codes for a session that is gone: ended during a statement (03113) or before it (03114).
bool conexaoPerdida(const QString& mensagem) {
    // Matches anywhere in the text, because the code may stand behind other words or inside a
    // stack of several messages.
    return mensagem.contains(QLatin1String("ORA-03113")) || mensagem.contains(QLatin1String("ORA-03114"));
}

// Whether the library's database works on a connection (the host's, or one a query made it open).
bool conectado() {
    const zdb::Database* db = zdb::Session::defaultSession().findDatabase(QStringLiteral("Data_Base"));
    return db && db->connected();
}

} // namespace

// The handler captures this, so the dialog must outlive the application's use of it.
void TF_Erro::installAsExceptionHandler(ui::LibraryApplication& app) {
    app.setExceptionHandler([this](const std::exception& e) { Translate(e); });
}

// The connection test comes first because both later routes execute statements. A marked message
// leaves sMensagemTecnica untouched, so it still holds the previous ordinary message.
void TF_Erro::Translate(const std::exception& E) {
    const QString mensagem = QString::fromUtf8(E.what());
    if (!conectado()) {
        // Before the host's connection was handed over the database can neither word nor record anything, and
        // the handler must not open a connection of its own from the library's settings: the message is shown
        // as it is.
        sMensagemTecnica = mensagem;
        mostrar(mensagem);
        return;
    }
    if (mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        contabilizacaoOnline();
        return;
    }
    sMensagemTecnica = mensagem;
    try {
        zdb::Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral("select zepra.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        // The message travels as a bound parameter, so quotes inside it cannot break the
        // statement.
        q.paramByName(QStringLiteral("1")).setAsString(mensagem);
        q.open();
        setMemoText(q.fieldByName(QStringLiteral("mensagem")).asString());
    } catch (const std::exception& semServidor) {
        // A session the server ended cannot word its own loss: the suite's words for it are given here, the
        // raw message stays in the technical information. Any other failure goes on as it came.
        if (!conexaoPerdida(mensagem) && !conexaoPerdida(QString::fromUtf8(semServidor.what()))) throw;
        // Reached when either message carries a lost-session code: the original one, or the one
        // raised by the translating query. If neither does, the rethrow leaves the memo with its
        // old text although sMensagemTecnica is already new.
        setMemoText(tr("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente."));
    }
    // Passes no text, so mostrar keeps what was just put into the memo.
    mostrar();
}

// Tests isNull and not isEmpty: a null text keeps the memo, while an empty but non-null one clears
// it. The application is told before exec, because exec returns only after the user closes the
// dialog.
void TF_Erro::mostrar(const QString& texto) {
    if (!texto.isNull()) setMemoText(texto);
    if (ui::LibraryApplication* app = ui::LibraryApplication::instance()) app->noteShown(Memo1->toPlainText());
    Memo1->setFocus();
    exec();
}

// Runs in the order record, list, clear. If recording throws, nothing is listed or cleared. A
// failure of the listing is held in falha so that clearing still happens, and is rethrown last; if
// clearing throws too, that second exception is the one that leaves.
void TF_Erro::contabilizacaoOnline() {
    executar(QStringLiteral("BEGIN") +
             QStringLiteral("  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
             QStringLiteral("END;"));

    std::exception_ptr falha;
    {
        // Declared outside the try so that it survives a failure in reopenAndCount or showModal
        // and is destroyed at the end of this block, after the exception has been stored.
        std::unique_ptr<Listagem> listagem;
        try {
            // An empty factory, or one that returns nullptr, leaves listagem null and the listing
            // is skipped.
            if (const ListagemFactory& factory = listagemFactory()) listagem = factory();
            if (listagem && listagem->reopenAndCount() > 0) listagem->showModal();
        } catch (...) {
            falha = std::current_exception();
        }
    } // the listing is released before the table is cleared

    executar(QStringLiteral("BEGIN") +
             QStringLiteral("  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
             QStringLiteral("  DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
    if (falha) std::rethrow_exception(falha);
}

// Reduces all line ends to LF. The pair must be replaced before the single CR: "A\r\nB\rC" becomes
// "A\nB\nC", whereas the reverse order would turn the pair into two line ends and add a blank
// line.
void TF_Erro::setMemoText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(t);
}

QString TF_Erro::memoText() const {
    const QString plain = Memo1->toPlainText();
    // Splitting an empty text still yields one empty part, which would come out as a lone CR LF.
    if (plain.isEmpty()) return {};
    QString out;
    for (const QString& line : plain.split(QLatin1Char('\n')))
        out += line + QLatin1String("\r\n");
    return out;
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

// Each of the five entries gets its own CR LF, and memoText already ends with one. With the memo
// "A", the copy therefore has two blank lines between A and the second heading.
void TF_Erro::Copiarinformaestcnicas1Click() {
    const QStringList linhas{
        QStringLiteral("****** Mensagem Exibida ******"), memoText(),       QString(),
        QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica,
    };
    QString texto;
    for (const QString& l : linhas)
        texto += l + QLatin1String("\r\n");
    ui::dialogs().setClipboardText(texto);
}

void TF_Erro::keyPressEvent(QKeyEvent* event) {
    // The read-only memo passes Enter on; it closes the dialog as the "Fechar" item does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui::guard([this] { SpeedButton1Click(); });
        return;
    }
    // Other keys keep the standard behaviour, so Escape still rejects the dialog.
    QDialog::keyPressEvent(event);
}

// Centres the dialog anew at each showing. On an available area of 1920 x 1040 at the origin the
// centres are (959, 519) and (239, 103), so it moves to (720, 416).
void TF_Erro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPixmap TF_Erro::fundo() {
    QPixmap pm(479, 209);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // Blue band on the left with the product's logo.
    const QRectF band(0, 0, 140, 209);
    QLinearGradient grad(band.topLeft(), band.bottomLeft());
    grad.setColorAt(0, kBand.lighter(120));
    grad.setColorAt(1, kBand.darker(130));
    p.fillRect(band, grad);

    // The ring is centred in the 140-wide band; radius 38 plus half the 4-wide pen reaches 40 to
    // each side, from x = 30 to 110. The 40 x 40 path inside shares the same centre.
    const QPointF centre(70, 82);
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 38, 38);
    QPainterPath z;
    z.moveTo(50, 62);
    z.lineTo(90, 62);
    z.lineTo(50, 102);
    z.lineTo(90, 102);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(z);
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 130, 140, 26), Qt::AlignCenter, QStringLiteral("ZEPRA"));
    f.setPixelSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(0, 156, 140, 16), Qt::AlignCenter, QStringLiteral("Sistemas Corporativos"));

    // Thin blue frame around the message area.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kBand, 1));
    // A one-pixel outline extends one pixel past the rectangle's size: 140 + 338 = 478 and 0 + 208
    // = 208, the last column and row of the 479 x 209 pixmap.
    p.drawRect(QRect(140, 0, 338, 208));
    return pm;
}

// Disc, bar and dot share the vertical axis x = 24: 1 + 46 / 2 for the disc and 20.5 + 7 / 2 for
// the other two.
QPixmap TF_Erro::icone() {
    QPixmap pm(48, 49);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDisc);
    p.drawEllipse(QRectF(1, 1.5, 46, 46));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(20.5, 9, 7, 21), 3, 3);
    p.drawEllipse(QRectF(20.5, 34, 7, 7));
    return pm;
}

// Resets only the fixed words. The memo keeps the language in which its message was worded.
void TF_Erro::translateTexts() {
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

// Also called for palette and font changes, some of them during construction while the children
// are still null, so the test for LanguageChange must stay in front of translateTexts.
void TF_Erro::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translateTexts();
    QDialog::changeEvent(event);
}
