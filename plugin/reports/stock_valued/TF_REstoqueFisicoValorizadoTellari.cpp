// The EST026 form: its panel, the panel's lookups and leave-field checks.
#include "TF_REstoqueFisicoValorizadoTellari.h"

#include "AllowedCharsValidator.h"

#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao5.h"
#include "LibraryObjects.h"
#include "SharedRoutines.h"
#include "StockValuedLayout.h"
#include "QLinhaText.h"
#include "ui/Conversions.h"
#include "ui/DateEdit.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QCoreApplication>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>

namespace {

// "No restriction" in the description labels, in the session's language.
QString todas() {
    // A function and not a constant, so the text is looked up at each call, when the session's
    // translation is in place. The context is spelled out because a free function has no tr of the
    // class.
    return QCoreApplication::translate("TF_REstoqueFisicoValorizadoTellari", "<Todas>");
}
QString todos() {
    return QCoreApplication::translate("TF_REstoqueFisicoValorizadoTellari", "<Todos>");
}

// The columns build on each other: the edit at 112 is 72 wide, so the button starts at 186 and the
// description at 210. With its 322 pixels the description ends at 532, just inside the form's
// fixed width of 540.
constexpr int kLabelX = 8;
constexpr int kEditX = 112;
constexpr int kEditW = 72;
constexpr int kButtonX = kEditX + kEditW + 2;
constexpr int kDescX = kButtonX + 24;
constexpr int kRowH = 24;

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 100) {
    auto* l = new QLabel(text, parent);
    // The three extra pixels bring the text level with the 21-pixel field beside it.
    l->setGeometry(x, y + 3, w, 16);
    return l;
}

// The default "0" is the code the leave-field checks read as no restriction. A field where empty
// has a meaning of its own passes another text.
QLineEdit* codeEdit(QWidget* parent, const QString& name, int y, const QString& text = QStringLiteral("0")) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(kEditX, y, kEditW, 21);
    return e;
}

TSpeedButton* lookupButton(QWidget* parent, const QString& name, int x, int y) {
    auto* b = new TSpeedButton(name, parent);
    b->setText(QStringLiteral("..."));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The hint names F3, but the key isn't handled by the button: fieldEvent catches it in the
    // field and clicks the button paired with it.
    b->setToolTip(QCoreApplication::translate("TF_REstoqueFisicoValorizadoTellari", "Pesquisar (F3)"));
    b->setFixedSize(22, 21);
    b->move(x, y);
    return b;
}

// Description labels: bold navy, 322 pixels, never sized to their text.
QLabel* description(QWidget* parent, const QString& name, int y, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(kDescX, y + 3, 322, 16);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(p);
    return l;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 21);
    // The preset runs no handler, since the handlers hang on clicked, which setChecked doesn't
    // emit. Whatever depends on the box has to be given its matching start state by hand.
    c->setChecked(on);
    return c;
}

QPlainTextEdit* memo(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setGeometry(x, y, w, h);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, one line on the screen is one line of the text, so an entry can't look
    // like two.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the memo; otherwise it would type a tab character and hold the keyboard there.
    m->setTabChangesFocus(true);
    return m;
}

ui::DateEdit* dateEdit(QWidget* parent, const QString& name, int x, int y) {
    auto* d = new ui::DateEdit(parent);
    d->setObjectName(name);
    d->setGeometry(x, y, 100, 21);
    // Starts disabled to match the check box beside it, which starts clear; Chk_PeriodoClick and
    // ckbDataBaseClick switch the fields on.
    d->setEnabled(false);
    return d;
}

QString variantText(const QVariant& v) { return ui::variantToText(v); }

// The lookups' column titles are the statements' own aliases; the grid shows them in the session's language.
[[maybe_unused]] const char* const kColumnTitles[] = {
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Código Empresa"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Razão Social"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Código"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Linha"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Câmara"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Número Câmara"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Id"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Ordem venda"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Número ref."),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Descrição"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Código Produto"),
    QT_TRANSLATE_NOOP("grid::ColumnTitles", "Espécie"),
};

// Watches the panel's fields apart from the form, whose own filter also sees every event of the
// application while the key preview is on.
class FieldWatcher : public QObject {
public:
    FieldWatcher(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
        : QObject(parent), handler_(std::move(handler)) {}
    // True from the handler stops the event before the field sees it; false lets the field treat
    // it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> handler_;
};


} // namespace

TF_REstoqueFisicoValorizadoTellari::TF_REstoqueFisicoValorizadoTellari(QWidget* owner)
    : TF_Print_Form5(owner), Q_Linha(QStringLiteral("Data_Base")) {
    setObjectName(QStringLiteral("F_REstoqueFisicoValorizadoTellari"));
    setWindowTitle(tr("EST026 - Estoque Físico Valorizado"));
    // The panel must be built first, because wireHandlers reads the widget pointers set there.
    buildPanel();
    wireHandlers();
    buildGraficos();

    Q_Linha.setSql(QLinhaLines());
    Q_Linha.setFieldType(QStringLiteral("data_entrada"), zdb::FieldType::DateTime);
    // The filters are taken from the panel at the moment the query opens, so each run uses what
    // the fields hold then.
    Q_Linha.beforeOpen = [this](zdb::Query& q) { Q_LinhaBeforeOpen(q); };

    buildStockValuedLayout(ppReport_Linha);
    ppReport_Linha.setObjectName(QStringLiteral("ppReport_Linha"));
    ppReport_Linha.setPipeline(&ppDBPipeline_Linha);
    ppReport_Linha.beforePrint = [this](report::Report& r) { ppReport_LinhaBeforePrint(r); };
    ppReport_Linha.pageHeader().beforePrint = [this](report::Band& b) { ppHeaderBand2BeforePrint(b); };
    // Printing to a file is offered, as PDF, into the user's documents by default; the printer prints on
    // one side of the paper even where its own default is both.
    ppReport_Linha.AllowPrintToFile = true;
    ppReport_Linha.TextFileName =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Report.pdf");
    ppReport_Linha.Duplex = false;
}

TF_REstoqueFisicoValorizadoTellari::~TF_REstoqueFisicoValorizadoTellari() {
    // The fields outlive this part of the form (Qt deletes them later); their events must not reach it.
    delete watcher_;
    watcher_ = nullptr;
    // The before-open handler reads the panel; nothing may reach it while the form goes.
    Q_Linha.beforeOpen = nullptr;
    // The report lets go of its pipeline before the members are destroyed, so neither reaches for
    // the other while they go.
    ppReport_Linha.setPipeline(nullptr);
}

// Lays out the filters by fixed coordinates, with y running down the panel row by row. The strips
// for the two listing options and the options block below are stacked by the column layout. The
// start state set here has to agree with what the check box handlers would set.
void TF_REstoqueFisicoValorizadoTellari::buildPanel() {
    auto* column = new QVBoxLayout(ClientArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlFiltro = new QWidget(ClientArea);
    pnlFiltro->setObjectName(QStringLiteral("pnlFiltro"));
    // The rows just fit: y runs from 8 to 360 for the stock days, whose fields end at 381. One
    // more row of 24 would pass 397, so it needs a taller panel and a taller form.
    pnlFiltro->setFixedHeight(397);
    column->addWidget(pnlFiltro);
    QWidget* p = pnlFiltro;

    int y = 8;
    caption(p, tr("Empresa"), kLabelX, y);
    edt_empresa = codeEdit(p, QStringLiteral("edt_empresa"), y);
    btn_empresa = lookupButton(p, QStringLiteral("btn_empresa"), kButtonX, y);
    Label4 = description(p, QStringLiteral("Label4"), y, todas());

    y += kRowH;
    caption(p, tr("Almoxarifado"), kLabelX, y);
    Edt_Almoxarifado = codeEdit(p, QStringLiteral("Edt_Almoxarifado"), y);
    b_almoxarifado = lookupButton(p, QStringLiteral("b_almoxarifado"), kButtonX, y);
    // Starts empty because FormShow runs the company's check, which sets the warehouse and its
    // description.
    lbl_AlmoxarifadoDescricao = description(p, QStringLiteral("lbl_AlmoxarifadoDescricao"), y, QString());

    y += kRowH;
    caption(p, tr("Linha de Produto"), kLabelX, y);
    edLinha = codeEdit(p, QStringLiteral("edLinha"), y);
    edLinha->setMaxLength(10);
    b_Linha = lookupButton(p, QStringLiteral("b_Linha"), kButtonX, y);
    lblLinha = description(p, QStringLiteral("lblLinha"), y, todas());

    y += kRowH;
    caption(p, tr("Câmara"), kLabelX, y);
    edCamara = codeEdit(p, QStringLiteral("edCamara"), y);
    b_Camara = lookupButton(p, QStringLiteral("b_Camara"), kButtonX, y);
    lblCamara = description(p, QStringLiteral("lblCamara"), y, todas());

    y += kRowH;
    caption(p, tr("Contrato"), kLabelX, y);
    edContrato = codeEdit(p, QStringLiteral("edContrato"), y);
    b_Contrato = lookupButton(p, QStringLiteral("b_Contrato"), kButtonX, y);
    lblContrato = description(p, QStringLiteral("lblContrato"), y, todos());

    y += kRowH;
    caption(p, tr("Tipo Conservação"), kLabelX, y);
    edtConservacao = codeEdit(p, QStringLiteral("edtConservacao"), y);
    btnConservacao = lookupButton(p, QStringLiteral("btnConservacao"), kButtonX, y);
    txtConservacao = description(p, QStringLiteral("txtConservacao"), y, todos());

    y += kRowH;
    caption(p, tr("Código Produto"), kLabelX, y);
    EdtProduto = codeEdit(p, QStringLiteral("EdtProduto"), y);
    SpeedButton1 = lookupButton(p, QStringLiteral("SpeedButton1"), kButtonX, y);
    Label8 = description(p, QStringLiteral("Label8"), y, todos());

    y += kRowH;
    ckbMixProduto = checkBox(p, QStringLiteral("ckbMixProduto"), tr("Mix de Produto"), kLabelX, y, 102,
                             false);
    // Starts empty rather than at "0": for the mix an empty field means none chosen, and
    // edtMixProdutoExit accepts it without a lookup.
    edtMixProduto = codeEdit(p, QStringLiteral("edtMixProduto"), y, QString());
    btnMixProduto = lookupButton(p, QStringLiteral("btnMixProduto"), kButtonX, y);
    txtMixProduto = description(p, QStringLiteral("txtMixProduto"), y, QString());

    y += kRowH + 4;
    lblSIF = caption(p, tr("SIF"), kLabelX, y);
    lblSIF->setObjectName(QStringLiteral("lblSIF"));
    MemoSIF = memo(p, QStringLiteral("MemoSIF"), kEditX, y, 120, 64);
    caption(p, tr("Espécie Movimento"), 250, y, 110);
    edtEspecieMovimento = memo(p, QStringLiteral("edtEspecieMovimento"), 362, y, 120, 64);
    btnEspecieMovimento = lookupButton(p, QStringLiteral("btnEspecieMovimento"), 486, y);

    // The memos are 64 high, so this step leaves 8 pixels under them.
    y += 72;
    // The four product types start ticked. productTypeClicked sees to it that clicking can't leave
    // them all clear.
    chkTendal = checkBox(p, QStringLiteral("chkTendal"), tr("Tendal"), kEditX, y, 70, true);
    chkDesossa = checkBox(p, QStringLiteral("chkDesossa"), tr("Desossa"), kEditX + 80, y, 75, true);
    chkMiudos = checkBox(p, QStringLiteral("chkMiudos"), tr("Miúdos"), kEditX + 165, y, 70, true);
    chkSubProduto =
        checkBox(p, QStringLiteral("chkSubProduto"), tr("Sub-Produto"), kEditX + 245, y, 100, true);

    y += kRowH + 4;
    ckbDataBase =
        checkBox(p, QStringLiteral("ckbDataBase"), tr("       Data Base"), kLabelX - 4, y, 104, false);
    // Right to left puts the box after its text, next to the date field it switches on.
    ckbDataBase->setLayoutDirection(Qt::RightToLeft);
    edtDataBase = dateEdit(p, QStringLiteral("edtDataBase"), kEditX, y);
    edtDataBase->setTimeShown(false);

    y += kRowH + 4;
    Chk_Periodo = checkBox(p, QStringLiteral("Chk_Periodo"), tr("Data Produção"), kLabelX, y, 102, false);
    DT_Inicial = dateEdit(p, QStringLiteral("DT_Inicial"), kEditX, y);
    caption(p, tr("a"), kEditX + 106, y, 14);
    DT_Final = dateEdit(p, QStringLiteral("DT_Final"), kEditX + 120, y);

    y += kRowH + 4;
    caption(p, tr("Dias Estoque"), kLabelX, y);
    // The range starts as 0 to 9999 days. Both fields are made narrower than a code field so that
    // the two fit on one row.
    EdtDiasEstoqueIni = codeEdit(p, QStringLiteral("EdtDiasEstoqueIni"), y);
    EdtDiasEstoqueIni->setFixedWidth(56);
    caption(p, tr("à"), kEditX + 62, y, 12);
    EdtDiasEstoqueFim = codeEdit(p, QStringLiteral("EdtDiasEstoqueFim"), y, QStringLiteral("9999"));
    EdtDiasEstoqueFim->setGeometry(kEditX + 76, y, 56, 21);

    pnlChekCamara = new QWidget(ClientArea);
    pnlChekCamara->setObjectName(QStringLiteral("pnlChekCamara"));
    pnlChekCamara->setFixedHeight(18);
    chkListarSomenteCaixasDisponivel =
        checkBox(pnlChekCamara, QStringLiteral("chkListarSomenteCaixasDisponivel"),
                 tr("Listar Somente Caixas em Câmaras Disponíveis para Venda"), kLabelX, 0, 420, false);
    chkListarSomenteCaixasDisponivel->setFixedHeight(18);
    column->addWidget(pnlChekCamara);

    pnlListarCaixasProducaoBloqueada = new QWidget(ClientArea);
    pnlListarCaixasProducaoBloqueada->setObjectName(QStringLiteral("pnlListarCaixasProducaoBloqueada"));
    pnlListarCaixasProducaoBloqueada->setFixedHeight(18);
    ckbListarCaixasProducaoBloqueada =
        checkBox(pnlListarCaixasProducaoBloqueada, QStringLiteral("ckbListarCaixasProducaoBloqueada"),
                 tr("Listar Caixas com Produção \"Bloqueada\""), kLabelX, 0, 420, false);
    ckbListarCaixasProducaoBloqueada->setFixedHeight(18);
    column->addWidget(pnlListarCaixasProducaoBloqueada);

    pnlquebra = new QWidget(ClientArea);
    pnlquebra->setObjectName(QStringLiteral("pnlquebra"));
    auto* quebra = new QVBoxLayout(pnlquebra);
    quebra->setContentsMargins(kLabelX, 4, kLabelX, 4);
    Pnl_Opcao = new QWidget(pnlquebra);
    Pnl_Opcao->setObjectName(QStringLiteral("Pnl_Opcao"));
    auto* opcao = new QVBoxLayout(Pnl_Opcao);
    opcao->setContentsMargins(0, 0, 0, 0);
    auto* opcoes = new QLabel(tr("Opções"), Pnl_Opcao);
    QFont bold = opcoes->font();
    bold.setBold(true);
    opcoes->setFont(bold);
    opcao->addWidget(opcoes);
    rdgOpcoesAnaliticoSintetico = new QGroupBox(Pnl_Opcao);
    rdgOpcoesAnaliticoSintetico->setObjectName(QStringLiteral("rdgOpcoesAnaliticoSintetico"));
    auto* items = new QVBoxLayout(rdgOpcoesAnaliticoSintetico);
    rdgButtons_ = new QButtonGroup(this);
    const QStringList texts{tr("Sintético (por Produto)"),
                            tr("Analítico (por Produto e Fornecedor")};
    for (int i = 0; i < texts.size(); ++i) {
        auto* r = new QRadioButton(texts[i], rdgOpcoesAnaliticoSintetico);
        r->setObjectName(QStringLiteral("rdgOpcoesAnaliticoSintetico_%1").arg(i));
        // The button's id is its position in the list, which is what rdgItemIndex returns: 0 by
        // product, 1 by product and supplier. Reordering the texts changes the meaning of those
        // numbers.
        rdgButtons_->addButton(r, i);
        items->addWidget(r);
    }
    rdgButtons_->button(0)->setChecked(true);
    opcao->addWidget(rdgOpcoesAnaliticoSintetico);
    quebra->addWidget(Pnl_Opcao);
    quebra->addStretch();
    column->addWidget(pnlquebra, 1);

    // The mix field starts read-only with the button-face colour, its button off, its description hidden.
    edtMixProduto->setReadOnly(true);
    QPalette face = edtMixProduto->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    edtMixProduto->setPalette(face);
    // This is the state ckbMixProdutoClick sets for a cleared box; the two must be changed
    // together.
    btnMixProduto->setEnabled(false);
    txtMixProduto->setVisible(false);

    // For the dates the inner line edit is listed, as that is the widget that takes the focus. The
    // movement species memo comes after the stock days here, although it stands higher on the
    // panel.
    const QList<QWidget*> order{edt_empresa,      Edt_Almoxarifado, edLinha,        edCamara,
                                edContrato,       edtConservacao,   EdtProduto,     ckbMixProduto,
                                edtMixProduto,    MemoSIF,          chkTendal,      chkDesossa,
                                chkMiudos,        chkSubProduto,    ckbDataBase,    edtDataBase->lineEdit(),
                                Chk_Periodo,      DT_Inicial->lineEdit(), DT_Final->lineEdit(), EdtDiasEstoqueIni,
                                EdtDiasEstoqueFim, edtEspecieMovimento, chkListarSomenteCaixasDisponivel,
                                ckbListarCaixasProducaoBloqueada, rdgButtons_->button(0)};
    // Each call puts the second widget right after the first, so the pairs have to be linked from
    // the front to the back.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The fields sit at fixed coordinates and wouldn't follow a resize, so the size is fixed.
    setFixedSize(540, 580);
}

// Buttons get their handler through OnClick and check boxes through clicked. The fields go through
// watcher_, which looks them up in fields_ and runs their leave check, key filter and F3 button in
// fieldEvent.
void TF_REstoqueFisicoValorizadoTellari::wireHandlers() {
    using Self = TF_REstoqueFisicoValorizadoTellari;
    auto onClick = [this](TSpeedButton* b, void (Self::*h)(QObject*)) {
        b->OnClick = [this, h](QObject* s) { (this->*h)(s); };
    };
    onClick(btn_empresa, &Self::btn_empresaClick);
    onClick(b_almoxarifado, &Self::b_almoxarifadoClick);
    onClick(b_Linha, &Self::b_LinhaClick);
    onClick(b_Camara, &Self::b_CamaraClick);
    onClick(b_Contrato, &Self::b_ContratoClick);
    onClick(btnConservacao, &Self::btnConservacaoClick);
    onClick(SpeedButton1, &Self::SpeedButton1Click);
    onClick(btnMixProduto, &Self::btnMixProdutoClick);
    onClick(btnEspecieMovimento, &Self::btnEspecieMovimentoClick);
    // Preview and print share one handler; the sender passed along is what tells them apart.
    B_Visualiza->OnClick = [this](QObject* s) { Imprime_Visualiza(s); };
    B_Imprime->OnClick = [this](QObject* s) { Imprime_Visualiza(s); };

    // Created before the first call of field below, which installs it on the widgets. It has the
    // form as parent, but the destructor deletes it earlier, while the fields still exist.
    watcher_ = new FieldWatcher(this, [this](QObject* w, QEvent* e) { return fieldEvent(w, e); });
    const QString digits = QStringLiteral("0123456789\b");
    // The minus sign lets -1 be typed, the code edCamaraExit and edContratoExit read as without
    // chamber and without contract.
    const QString signedDigits = QStringLiteral("-0123456789\b");
    // Registers one field: its leave check, the characters it accepts and the button F3 clicks. An
    // empty set means any character is accepted; a null button means F3 does nothing there.
    auto field = [this](QWidget* w, void (Self::*exit)(QObject*), const QString& allowed, TSpeedButton* f3) {
        FieldHandlers h;
        h.exit = [this, w, exit] { (this->*exit)(w); };
        h.allowed = allowed;
        h.f3 = f3;
        fields_.insert(w, h);
        w->installEventFilter(watcher_);
        // The key filter sees typed keys only; pastes and drops pass through the validator.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !allowed.isEmpty())
            edit->setValidator(new AllowedCharsValidator(allowed, edit));
    };
    field(edt_empresa, &Self::edt_empresaExit, {}, btn_empresa);
    field(Edt_Almoxarifado, &Self::Edt_AlmoxarifadoExit, {}, b_almoxarifado);
    field(edLinha, &Self::edLinhaExit, digits, b_Linha);
    field(edCamara, &Self::edCamaraExit, signedDigits, b_Camara);
    field(edContrato, &Self::edContratoExit, signedDigits, b_Contrato);
    field(edtConservacao, &Self::edtConservacaoExit, signedDigits, btnConservacao);
    field(EdtProduto, &Self::EdtProdutoExit, {}, SpeedButton1);
    field(edtMixProduto, &Self::edtMixProdutoExit, {}, btnMixProduto);
    field(EdtDiasEstoqueIni, &Self::EdtDiasEstoqueIniExit, signedDigits, nullptr);
    field(EdtDiasEstoqueFim, &Self::EdtDiasEstoqueFimExit, signedDigits, nullptr);
    field(edtEspecieMovimento, &Self::edtEspecieMovimentoExit, {}, btnEspecieMovimento);
    // Must follow the field call for this memo, whose insert writes a whole new entry and would
    // drop an enter handler set before it.
    fields_[edtEspecieMovimento].enter = [this] { edtEspecieMovimentoEnter(edtEspecieMovimento); };

    auto onCheck = [this](QCheckBox* c, void (Self::*h)(QObject*)) {
        // clicked fires for the user and not for setChecked, so handlers that tick other boxes,
        // such as productTypeClicked and ckbDataBaseClick, don't set off further handlers.
        ui::connectGuarded0(c, &QCheckBox::clicked, this, [this, c, h] { (this->*h)(c); });
    };
    onCheck(chkTendal, &Self::chkTendalClick);
    onCheck(chkDesossa, &Self::chkDesossaClick);
    onCheck(chkMiudos, &Self::chkMiudosClick);
    onCheck(chkSubProduto, &Self::chkSubProdutoClick);
    onCheck(Chk_Periodo, &Self::Chk_PeriodoClick);
    onCheck(ckbMixProduto, &Self::ckbMixProdutoClick);
    onCheck(ckbDataBase, &Self::ckbDataBaseClick);
}

// Never -1 in use: the group is exclusive and buildPanel ticks the first button, so one of them
// stays ticked.
int TF_REstoqueFisicoValorizadoTellari::rdgItemIndex() const { return rdgButtons_->checkedId(); }

void TF_REstoqueFisicoValorizadoTellari::setRdgItemIndex(int index) {
    // An index without a button is ignored and the present choice stays.
    if (QAbstractButton* b = rdgButtons_->button(index)) b->setChecked(true);
}


// Called by watcher_ ahead of the field itself. Focus events run the checks and are still passed
// on; true is returned just for keys that are used up or refused here.
bool TF_REstoqueFisicoValorizadoTellari::fieldEvent(QObject* watched, QEvent* event) {
    auto it = fields_.find(watched);
    if (it == fields_.end()) return false;
    // This refers into fields_ while the handlers run, so no leave or enter handler may add or
    // remove entries there.
    const FieldHandlers& h = it.value();
    switch (event->type()) {
    case QEvent::FocusOut: {
        // A dialog or popup taking the window's focus is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && h.exit) ui::guard(h.exit);
        break;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Mirrors the test for leaving, so enter and leave handlers stay in pairs: coming back
        // from a dialog doesn't run enter a second time.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && h.enter) ui::guard(h.enter);
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // F3 is used up even when there is no button or it is disabled, as the mix button is while
        // its box is clear. With a modifier held it is treated like the other keys.
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            TSpeedButton* b = h.f3;
            if (b && b->isEnabled()) ui::guard([b] { b->Click(); });
            return true;
        }
        // Covers Enter on the main keys and on the number pad, which Qt reports as two different
        // keys.
        if (watched == edtEspecieMovimento && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter never adds a line here: it moves on to the next control.
            SelectNextControl();
            return true;
        }
        // Arrow and function keys bring no text, so the loop below has nothing to refuse. In
        // edLinha an "a" or a "-" is swallowed and Tab, below 0x20, passes; in edCamara the "-"
        // passes too.
        const QString text = key->text();
        // With Ctrl, Alt or Meta held a key types nothing (Ctrl+V pastes, and the validator keeps what
        // a paste may bring): only plain keys are filtered here.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!h.allowed.isEmpty() && !shortcut) {
            // Control characters (Tab, Enter, shortcuts) always pass; backspace is in the allowed set anyway.
            // A key may bring several characters (an input method, a character beyond the basic plane):
            // every one of them must be allowed.
            for (const QChar c : text)
                if (c.unicode() >= 0x20 && !h.allowed.contains(c)) return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void TF_REstoqueFisicoValorizadoTellari::focusBack(QWidget* field) {
    // Called from a leave-field check: the focus is still on its way to the next control, so it comes
    // back once that move is over (taking it back now would leave this field a second time).
    QPointer<QWidget> target(field);
    // A zero delay runs this as soon as the event loop is back. With the form as context the call
    // is dropped if the form goes first, and the QPointer covers the field itself.
    QTimer::singleShot(0, this, [target] {
        if (target && target->isEnabled() && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------------------------------------------
// Showing the form

void TF_REstoqueFisicoValorizadoTellari::FormShow(QObject* Sender) {
    // The company is filled in from the session, and its leave check is called by hand because
    // setting the text moves no focus. That check also puts the company's default warehouse in its
    // field.
    TF_Print_Form5::FormShow(Sender);
    edt_empresa->setText(QString::number(EmpresaAtual()));
    edt_empresaExit(edt_empresa);
}

// ---------------------------------------------------------------------------------------------------
// Lookup statements

QString TF_REstoqueFisicoValorizadoTellari::SqlEmpresas() const {
    // Lists the companies that permissao_empresa grants. The code is the first column and the name
    // the second, the order the other statements given to lookup keep as well.
    return QStringLiteral("select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from "
                          "zepra_fis.empresa  where zepra.permissao_empresa(empresa.codigo_empresa) = 1");
}

QString TF_REstoqueFisicoValorizadoTellari::SqlLinhas() const {
    // The added row lets the user pick "0", no restriction, from the list; its leading blank sorts
    // it ahead of the names in a binary order. The code is quoted because the parts of a union
    // must agree in type; SqlCamaras has numeric codes and uses a plain 0.
    return QStringLiteral("SELECT /*PRG# 8303*/ * from( select codigo_linha \"Código\",        descricao  \"Linha\"   "
                          "from zepra_ven.linha  union all select '0' \"Código\",        ' <Todas>' \"Linha\"   from "
                          "dual ) order by \"Linha\"  ");
}

QString TF_REstoqueFisicoValorizadoTellari::SqlCamaras() const {
    // Adds the two special codes edCamaraExit knows: 0 for all and -1 for without chamber. Two
    // blanks before the first and one before the second put them in that order ahead of the real
    // chambers, in a binary sort.
    return QStringLiteral(
        "SELECT /*PRG# 8303*/ * from( select codigo_camara \"Código\",        descricao||' - '||codigo_camara "
        "\"Câmara\" , numero_camara \"Número Câmara\"   from zepra_mat.camara  union all select 0 \"Id\",        '  "
        "<Todas>' \"Câmara\" ,0 \"Número Câmara\"   from dual  union all select -1 \"Id\",        ' <Sem Câmara>' "
        "\"Câmara\" ,0 \"Número Câmara\"  from dual ) order by \"Câmara\"  ");
}

QString TF_REstoqueFisicoValorizadoTellari::SqlContratos() const {
    // The company enters the text as a number read by the conversion routine, never as typed.
    const qint64 empresa = ui::strToInt64(edt_empresa->text());
    QString sql = QStringLiteral("SELECT /*PRG# 8303*/ * from( select id_ordem_venda \"Id\",        "
                                 "substr(descricao,1,55) \"Ordem venda\",        numero_referencia_cliente \"Número "
                                 "ref.\"   from zepra_ven.ordem_venda ");
    // Company 0 adds no condition, so the contracts of all companies are listed; company 3 adds
    // "where codigo_empresa = 3". The condition belongs to the first part of the union, so the two
    // special rows appear in either case.
    if (empresa != 0) sql += QStringLiteral(" where codigo_empresa = %1 ").arg(empresa);
    sql += QStringLiteral(" union all select 0 \"Id\",        '  <Todos>' \"Ordem venda\",        ' ' \"Número "
                          "ref.\"   from dual  union all select -1 \"Id\",        ' <Sem Contrato>' \"Ordem venda\", "
                          "       ' ' \"Número ref.\"   from dual ) order by \"Ordem venda\"  ");
    return sql;
}

QString TF_REstoqueFisicoValorizadoTellari::SqlConservacao() const {
    // No row for "all" here, unlike lines and chambers: the user types 0 or empties the field, and
    // edtConservacaoExit takes both as no restriction.
    return QStringLiteral("select id_tipo_conservacao \"Código\",          descricao           \"Descrição\"  from "
                          "zepra_ven.tipo_conservacao        order by id_tipo_conservacao          ");
}

QString TF_REstoqueFisicoValorizadoTellari::SqlProdutos() const {
    // Both codes are converted before the statement is put together, so what goes into the SQL is
    // a number and not the typed text.
    const qint64 linha = ui::strToInt64(edLinha->text());
    const qint64 conservacao = ui::strToInt64(edtConservacao->text());
    QString sql = QStringLiteral("select * from ( select p.codigo_produto \"Código Produto\",        p.descricao "
                                 "\"Descrição\"   from zepra_ven.produto p, zepra_ven.linha l  where "
                                 "l.sequencial_linha = p.sequencial_linha ");
    // Each filter is added on its own: line "12" with conservation "0" gives the line condition
    // alone, and "0" in both lists every product that has a line.
    if (edLinha->text() != QStringLiteral("0")) sql += QStringLiteral("   and l.codigo_linha = %1 ").arg(linha);
    if (edtConservacao->text() != QStringLiteral("0"))
        sql += QStringLiteral("   and p.id_tipo_conservacao = %1 ").arg(conservacao);
    // The final order by sorts the whole union, the added "0" row included.
    sql += QStringLiteral(" ) t  union all select '0' \"Código Produto\",        '<Todos>' \"Descrição\"   from dual "
                          " order by \"Código Produto\"  ");
    return sql;
}

QString TF_REstoqueFisicoValorizadoTellari::SqlMixProduto() const {
    return QStringLiteral("SELECT pm.id_produto_mix \"Código\",        pm.descricao \"Descrição\"    FROM "
                          "zepra_ven.produto_mix pm  ORDER BY pm.id_produto_mix ASC");
}

QString TF_REstoqueFisicoValorizadoTellari::SqlEspecies() const {
    return QStringLiteral("SELECT E.CODIGO_ESPECIE \"Espécie\",        E.DESCRICAO \"Descrição\"   FROM "
                          "ZEPRA_MAT.ESPECIE E ORDER BY E.CODIGO_ESPECIE");
}

QString TF_REstoqueFisicoValorizadoTellari::SqlAlmoxarifados(qint64 Empresa) {
    // The decode turns company 0 into a comparison of the column with itself, which lets the
    // warehouses of all companies through; company 3 compares with '3'.
    const QString quoted = QStringLiteral("'%1'").arg(Empresa);
    // Used as a list in the dialog and as an inner select in ConfereAlmoxarifado, which finds its
    // columns by the aliases Código and Descrição. Renaming one here breaks that check.
    return QStringLiteral(" SELECT a.codigo_almoxarifado \"Código\"        ,a.nome \"Descrição\"        ,a.ativo     "
                          "FROM zepra_mat.almoxarifado a   WHERE a.codigo_empresa = decode(") +
           quoted + QStringLiteral(",0,a.codigo_empresa,") + quoted + QStringLiteral(") ") +
           QStringLiteral("  ORDER BY a.codigo_almoxarifado ");
}

void TF_REstoqueFisicoValorizadoTellari::hideEvent(QHideEvent* event) {
    TF_Print_Form5::hideEvent(event);
    if (!event->spontaneous()) Q_Linha.close(); // minimising keeps it; the next run reopens it anyway
}

// ---------------------------------------------------------------------------------------------------
// Lookup buttons

void TF_REstoqueFisicoValorizadoTellari::lookup(QLineEdit* field, const QString& sql, int defaultOperator,
                                                bool focusFirst, void (TF_REstoqueFisicoValorizadoTellari::*exit)(QObject*),
                                                QObject* Sender) {
    // Moving the focus first runs the leave check of the field the user was in, before the dialog
    // opens.
    if (focusFirst) SetActiveControl(field);
    const QVariant result = F_PesquisaGlobal5->Open(sql, 1, 2, defaultOperator, pgWordSearch, QString());
    // Without a choice the field and its description stay as they were.
    if (result.isNull()) return;
    // Setting the text doesn't count as leaving the field, so the leave check is called next to
    // bring the description into line with the new code.
    field->setText(variantText(result));
    (this->*exit)(Sender);
}

void TF_REstoqueFisicoValorizadoTellari::btn_empresaClick(QObject* Sender) {
    lookup(edt_empresa, SqlEmpresas(), 1, false, &TF_REstoqueFisicoValorizadoTellari::edt_empresaExit, Sender);
}

void TF_REstoqueFisicoValorizadoTellari::b_LinhaClick(QObject* Sender) {
    lookup(edLinha, SqlLinhas(), 1, true, &TF_REstoqueFisicoValorizadoTellari::edLinhaExit, Sender);
}

void TF_REstoqueFisicoValorizadoTellari::b_CamaraClick(QObject* Sender) {
    lookup(edCamara, SqlCamaras(), 1, true, &TF_REstoqueFisicoValorizadoTellari::edCamaraExit, Sender);
}

void TF_REstoqueFisicoValorizadoTellari::b_ContratoClick(QObject* Sender) {
    // Done here and not through lookup's focusFirst: SqlContratos is an argument, so it is built
    // before lookup's first line runs and a focus move in there would come too late.
    SetActiveControl(edContrato);
    // The statement is built after the focus moved, so a company just typed has been checked.
    lookup(edContrato, SqlContratos(), 1, false, &TF_REstoqueFisicoValorizadoTellari::edContratoExit, Sender);
}

void TF_REstoqueFisicoValorizadoTellari::btnConservacaoClick(QObject* Sender) {
    lookup(edtConservacao, SqlConservacao(), 3, true, &TF_REstoqueFisicoValorizadoTellari::edtConservacaoExit,
           Sender);
}

void TF_REstoqueFisicoValorizadoTellari::SpeedButton1Click(QObject* Sender) {
    // The list is narrowed by the line and conservation type now in the panel, the same two
    // filters checkProduto applies to the code afterwards.
    lookup(EdtProduto, SqlProdutos(), 1, false, &TF_REstoqueFisicoValorizadoTellari::EdtProdutoExit, Sender);
}

void TF_REstoqueFisicoValorizadoTellari::btnMixProdutoClick(QObject* Sender) {
    lookup(edtMixProduto, SqlMixProduto(), 1, false, &TF_REstoqueFisicoValorizadoTellari::edtMixProdutoExit,
           Sender);
}

void TF_REstoqueFisicoValorizadoTellari::b_almoxarifadoClick(QObject*) {
    // Goes to the warehouse's own search dialog instead of lookup. With true as the last argument
    // the text passed here isn't used: the dialog's choice replaces it.
    ConfereAlmoxarifado(ui::strToInt64(edt_empresa->text()), Edt_Almoxarifado->text(), true);
}

void TF_REstoqueFisicoValorizadoTellari::btnEspecieMovimentoClick(QObject*) {
    SetActiveControl(edtEspecieMovimento);
    // Made anew for each use and destroyed when the handler ends, so no earlier selection is
    // carried over.
    std::unique_ptr<TF_PesquisaMultiplaSelecao5> dialog(new TF_PesquisaMultiplaSelecao5(nullptr));
    const std::optional<QStringList> chosen =
        dialog->Open(SqlEspecies(), 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    if (!chosen) return;
    // The chosen codes are added one per line below what the memo already holds; nothing is
    // replaced.
    for (const QString& especie : *chosen)
        edtEspecieMovimento->appendPlainText(especie);
}

// ---------------------------------------------------------------------------------------------------
// Leave-field checks

void TF_REstoqueFisicoValorizadoTellari::edt_empresaExit(QObject*) {
    // An emptied field counts as 0, so the code that reads it afterwards finds a number and not an
    // empty text.
    if (edt_empresa->text().isEmpty()) edt_empresa->setText(QStringLiteral("0"));
    if (edt_empresa->text() == QStringLiteral("0"))
        Label4->setText(todas());
    else
        Label4->setText(variantText(BuscaValor(QStringLiteral("ZEPRA_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                               QStringLiteral("Codigo_empresa"), QString(), edt_empresa->text())));
    // Runs on each check of the company, so leaving that field sets the warehouse back to the
    // company's default, even over one typed before.
    AlmoxarifadoPadraoEmpresa(edt_empresa->text());
}

void TF_REstoqueFisicoValorizadoTellari::Edt_AlmoxarifadoExit(QObject*) {
    if (Edt_Almoxarifado->text().isEmpty()) Edt_Almoxarifado->setText(QStringLiteral("0"));
    // The last argument is false: the code is checked without opening the dialog.
    ConfereAlmoxarifado(ui::strToInt64(edt_empresa->text()), Edt_Almoxarifado->text(), false);
}

void TF_REstoqueFisicoValorizadoTellari::edLinhaExit(QObject*) {
    // "0" is compared and passed on as text because the line code is handled as text, as in
    // SqlLinhas. The chamber and contract checks below work with numbers.
    if (edLinha->text().isEmpty()) edLinha->setText(QStringLiteral("0"));
    if (edLinha->text() == QStringLiteral("0"))
        lblLinha->setText(todas());
    else
        lblLinha->setText(variantText(BuscaValor(QStringLiteral("ZEPRA_VEN.LINHA"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("CODIGO_LINHA"), QString(), edLinha->text())));
}

void TF_REstoqueFisicoValorizadoTellari::edCamaraExit(QObject*) {
    // The key filter lets a lone "-" through as the start of -1. It isn't a number, so it becomes
    // 0 before the conversion below.
    if (edCamara->text().isEmpty() || edCamara->text() == QStringLiteral("-")) edCamara->setText(QStringLiteral("0"));
    const qint64 camara = ui::strToInt64(edCamara->text());
    // The codes -1 and 0 are the special rows of SqlCamaras and have no record in the table, so
    // they get fixed texts; other codes are looked up.
    if (camara == -1)
        lblCamara->setText(tr("<Sem Câmara>"));
    else if (camara == 0)
        lblCamara->setText(todas());
    else
        lblCamara->setText(variantText(BuscaValor(QStringLiteral("ZEPRA_MAT.CAMARA"), QStringLiteral("DESCRICAO"),
                                                  QStringLiteral("CODIGO_CAMARA"), QString(), camara)));
}

void TF_REstoqueFisicoValorizadoTellari::edContratoExit(QObject*) {
    if (edContrato->text().isEmpty() || edContrato->text() == QStringLiteral("-"))
        edContrato->setText(QStringLiteral("0"));
    const qint64 contrato = ui::strToInt64(edContrato->text());
    // The same two special codes as the rows SqlContratos adds. Changing one here means changing
    // it there.
    if (contrato == -1)
        lblContrato->setText(tr(" <Sem Contrato>"));
    else if (contrato == 0)
        lblContrato->setText(todos());
    else
        lblContrato->setText(variantText(BuscaValor(QStringLiteral("ZEPRA_VEN.ORDEM_VENDA"),
                                                    QStringLiteral("DESCRICAO"), QStringLiteral("ID_ORDEM_VENDA"),
                                                    QString(), contrato)));
}

void TF_REstoqueFisicoValorizadoTellari::edtConservacaoExit(QObject*) {
    // Zero is also what SqlProdutos and checkProduto take as any conservation type.
    if (edtConservacao->text().isEmpty()) edtConservacao->setText(QStringLiteral("0"));
    const qint64 conservacao = ui::strToInt64(edtConservacao->text());
    if (conservacao == 0)
        txtConservacao->setText(todos());
    else
        txtConservacao->setText(variantText(BuscaValor(QStringLiteral("ZEPRA_VEN.TIPO_CONSERVACAO"),
                                                       QStringLiteral("DESCRICAO"),
                                                       QStringLiteral("ID_TIPO_CONSERVACAO"), QString(), conservacao)));
}

void TF_REstoqueFisicoValorizadoTellari::EdtProdutoExit(QObject*) {
    if (EdtProduto->text().isEmpty()) EdtProduto->setText(QStringLiteral("0"));
    // Code 0 needs no query; any other must pass checkProduto, which also fills the description.
    if (EdtProduto->text() == QStringLiteral("0"))
        Label8->setText(todos());
    else
        checkProduto();
}

void TF_REstoqueFisicoValorizadoTellari::checkProduto() {
    zdb::Query q(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral(" Select p.descricao from zepra_ven.produto p , zepra_ven.linha l "),
              QStringLiteral("   where l.codigo_linha  = decode(:codigo_linha,0,codigo_linha,:codigo_linha) "),
              QStringLiteral("     and p.id_tipo_conservacao = "
                             "decode(:id_tipo_conservacao,0,id_tipo_conservacao,:id_tipo_conservacao) "),
              QStringLiteral("     and p.codigo_produto  = :codigo_produto  and l.sequencial_linha = "
                             "p.sequencial_linha ")});
    q.paramByName(QStringLiteral("codigo_produto")).setAsFloat(ui::strToFloat(EdtProduto->text()));
    // The line parameter appears twice in the statement and is set once, by name. It is passed as
    // text, the two other parameters as numbers.
    q.paramByName(QStringLiteral("codigo_linha")).setAsString(edLinha->text());
    q.paramByName(QStringLiteral("id_tipo_conservacao")).setAsFloat(ui::strToFloat(edtConservacao->text()));
    q.open();
    if (!q.isEmpty()) {
        Label8->setText(q.fieldByName(QStringLiteral("descricao")).asString());
        return;
    }
    // Closed before the message, so the query isn't held open while the user reads it.
    q.close();
    ui::messageDlg(tr("Produto não encontrado para esta linha ou não cadastrado no sistema!"),
                   ui::MessageIcon::Warning, ui::MessageButton::Ok);
    EdtProduto->setText(QStringLiteral("0"));
    // The field is back at "0" and gets the focus again. Label8 is brought up to date when the
    // field is left the next time and EdtProdutoExit runs.
    focusBack(EdtProduto);
}

void TF_REstoqueFisicoValorizadoTellari::edtMixProdutoExit(QObject*) {
    // With the box clear the field is read-only but can still take the focus, so leaving it must
    // not start a check.
    if (!ckbMixProduto->isChecked()) return;
    if (edtMixProduto->text().isEmpty()) {
        txtMixProduto->clear();
        return;
    }
    checkMix();
}

void TF_REstoqueFisicoValorizadoTellari::checkMix() {
    const QVariant descricao = BuscaValor(QStringLiteral("ZEPRA_VEN.PRODUTO_MIX"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_PRODUTO_MIX"), QString(),
                                          ui::strToFloat(edtMixProduto->text()));
    // A null description is taken as an unknown mix. The code and its description are then cleared
    // and the focus goes on, unlike checkProduto, which brings it back.
    if (descricao.isNull()) {
        ui::messageDlg(tr("Mix de Produto não encontrado ou não cadastrado no sistema!"),
                       ui::MessageIcon::Warning, ui::MessageButton::Ok);
        edtMixProduto->clear();
        txtMixProduto->clear();
        return;
    }
    txtMixProduto->setText(variantText(descricao));
}

void TF_REstoqueFisicoValorizadoTellari::EdtDiasEstoqueIniExit(QObject*) {
    if (EdtDiasEstoqueIni->text().isEmpty()) EdtDiasEstoqueIni->setText(QStringLiteral("0"));
}

void TF_REstoqueFisicoValorizadoTellari::EdtDiasEstoqueFimExit(QObject*) {
    // An emptied upper limit becomes 0, not the 9999 it starts with.
    if (EdtDiasEstoqueFim->text().isEmpty()) EdtDiasEstoqueFim->setText(QStringLiteral("0"));
}

// With key preview off the form's own filter stays out of the memo's keys, which leaves Enter to
// fieldEvent.
void TF_REstoqueFisicoValorizadoTellari::edtEspecieMovimentoEnter(QObject*) { SetKeyPreview(false); }

// Must match the enter handler: without it the preview would stay off for the rest of the form.
void TF_REstoqueFisicoValorizadoTellari::edtEspecieMovimentoExit(QObject*) { SetKeyPreview(true); }

// ---------------------------------------------------------------------------------------------------
// Default warehouse and warehouse check

void TF_REstoqueFisicoValorizadoTellari::AlmoxarifadoPadraoEmpresa(const QString& Empresa) {
    {
        // The inner block destroys this query before ConfereAlmoxarifado runs, which opens one of
        // its own and may show a message.
        zdb::Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral(" SELECT p.almoxarifado_padrao "), QStringLiteral("   FROM zepra_ven.parametros p "),
                  QStringLiteral("  WHERE p.codigo_empresa = :codigo_empresa ")});
        // Company "0" has no parameters of its own, so the default warehouse is taken from the
        // session's company.
        if (Empresa != QStringLiteral("0"))
            q.paramByName(QStringLiteral("codigo_empresa")).setAsString(Empresa);
        else
            q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(double(EmpresaAtual()));
        q.open();
        // Without a parameter row, or with a null default, the field gets "0", which the check
        // below shows as all warehouses.
        if (q.isEmpty()) {
            Edt_Almoxarifado->setText(QStringLiteral("0"));
        } else {
            zdb::Field& f = q.fieldByName(QStringLiteral("almoxarifado_padrao"));
            Edt_Almoxarifado->setText(f.isNull() ? QStringLiteral("0") : QString::number(f.asInteger()));
        }
    }
    // The company goes on as given: with 0 the code is looked for among the warehouses of all
    // companies, not just the session's.
    ConfereAlmoxarifado(ui::strToInt64(Empresa), Edt_Almoxarifado->text(), false);
}

// Works in two ways. Without the dialog it checks Codigo; with it, the user's choice takes the
// place of Codigo and goes through the same check. Codigo is passed by value because it may be
// overwritten here.
void TF_REstoqueFisicoValorizadoTellari::ConfereAlmoxarifado(qint64 Empresa, QString Codigo, bool AbreDialogo) {
    // The common case, no restriction, is settled without a query. With the dialog asked for, a 0
    // in the field must not end the call, so it is let through.
    if (Codigo.trimmed() == QStringLiteral("0") && !AbreDialogo) {
        lbl_AlmoxarifadoDescricao->setText(todos());
        return;
    }
    const QString w = SqlAlmoxarifados(Empresa);
    if (AbreDialogo) {
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = w;
        const std::optional<QStringList> chosen = F_PesquisaGlobal5Report->Open();
        // Closing the dialog without a choice counts as "0", so the lines below set the field back
        // to all warehouses.
        Codigo = (chosen && !chosen->isEmpty()) ? chosen->first() : QStringLiteral("0");
    }
    if (Codigo == QStringLiteral("0")) {
        lbl_AlmoxarifadoDescricao->setText(todos());
        Edt_Almoxarifado->setText(QStringLiteral("0"));
        return;
    }
    zdb::Query q(QStringLiteral("Data_Base"));
    // The list statement is wrapped, so the check accepts exactly the codes the dialog would offer
    // for this company. Quoted aliases are case sensitive in Oracle, so "Código" must be written
    // as in SqlAlmoxarifados.
    q.setSql({QStringLiteral(" SELECT T.* FROM ( "), w, QStringLiteral(" ) T"),
              QStringLiteral(" WHERE \"Código\" = :codigo_almoxarifado ")});
    q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsString(Codigo);
    q.open();
    if (!q.isEmpty()) {
        lbl_AlmoxarifadoDescricao->setText(q.fieldByName(QStringLiteral("Descrição")).asString());
        // The code is written back as the database holds it, which also fills the field after a
        // choice in the dialog.
        Edt_Almoxarifado->setText(q.fieldByName(QStringLiteral("Código")).asString());
        return;
    }
    q.close();
    ui::messageDlg(tr("Almoxarifado não localizado!"), ui::MessageIcon::Warning, ui::MessageButton::Ok,
                   tr("..:: Atenção ::.."));
    // The refused code stays in the field for the user to correct; just its description is
    // emptied.
    focusBack(Edt_Almoxarifado);
    lbl_AlmoxarifadoDescricao->clear();
}

// ---------------------------------------------------------------------------------------------------
// Check boxes

void TF_REstoqueFisicoValorizadoTellari::productTypeClicked(QCheckBox* clicked) {
    // The order of this list decides which box is ticked in place of the last one cleared.
    const QList<QCheckBox*> cycle{chkTendal, chkDesossa, chkMiudos, chkSubProduto};
    for (QCheckBox* c : cycle)
        if (c->isChecked()) return;
    const auto i = cycle.indexOf(clicked);
    // Reached when the click cleared the last ticked box; the next one in the cycle is ticked
    // instead. Clearing Desossa, index 1, ticks Miúdos, and clearing Sub-Produto, index 3, wraps
    // round to (3 + 1) % 4 = 0, Tendal.
    cycle[(i + 1) % cycle.size()]->setChecked(true);
}

void TF_REstoqueFisicoValorizadoTellari::chkTendalClick(QObject*) { productTypeClicked(chkTendal); }
void TF_REstoqueFisicoValorizadoTellari::chkDesossaClick(QObject*) { productTypeClicked(chkDesossa); }
void TF_REstoqueFisicoValorizadoTellari::chkMiudosClick(QObject*) { productTypeClicked(chkMiudos); }
void TF_REstoqueFisicoValorizadoTellari::chkSubProdutoClick(QObject*) { productTypeClicked(chkSubProduto); }

void TF_REstoqueFisicoValorizadoTellari::Chk_PeriodoClick(QObject*) {
    // The dates keep their values while disabled, so ticking the box again brings the same period
    // back.
    DT_Inicial->setEnabled(Chk_Periodo->isChecked());
    DT_Final->setEnabled(Chk_Periodo->isChecked());
}

void TF_REstoqueFisicoValorizadoTellari::ckbMixProdutoClick(QObject*) {
    const bool on = ckbMixProduto->isChecked();
    edtMixProduto->setReadOnly(!on);
    QPalette p = edtMixProduto->palette();
    // The normal colour is taken from the form's palette, because the field's own base colour may
    // be the grey set earlier.
    p.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    edtMixProduto->setPalette(p);
    // Cleared in both directions, so no mix code is left in the field while the box is clear.
    edtMixProduto->clear();
    txtMixProduto->clear();
    btnMixProduto->setEnabled(on);
    txtMixProduto->setVisible(on);
}

void TF_REstoqueFisicoValorizadoTellari::ckbDataBaseClick(QObject*) {
    if (ckbDataBase->isChecked()) {
        edtDataBase->setEnabled(true);
        // A base date also turns on the boxes with blocked production. Clearing the base date
        // later leaves that option ticked.
        ckbListarCaixasProducaoBloqueada->setChecked(true);
    } else {
        edtDataBase->setEnabled(false);
        // Unlike the production period, the base date is emptied when its box is cleared, so an
        // old date can't come back with the next tick.
        edtDataBase->clear();
    }
}
