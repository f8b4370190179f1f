/*
 * Lists accounting inconsistencies in a grid and prints them, with one query feeding both. The
 * constructor lays out the window and report, opens the query and binds the columns; FormCreate
 * then prepares the company and period texts, which reach the report labels only when printing
 * starts. At the end, an adapter hides the form behind TF_Erro::Listagem, so the error dialog can
 * create, count, show and release it without knowing its class. The query must be open before
 * columns are bound, and they are bound again after every reopening.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "ToolIcons.h"

#include "SharedRoutines.h"
#include "TF_Erro.h"
#include "grid/QueryModel.h"
#include "grid/TableView.h"
#include "report/DBText.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/Memo.h"
#include "report/SystemVariable.h"
#include "ui/Conversions.h"
#include "ui/LibraryApplication.h"

#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>
#include <iterator>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Grid columns: caption, field, width (0: takes the rest of the view).
struct Coluna {
    const char* titulo;
    const char* campo;
    int largura;
};
// Drives the number, captions, widths and bindings of the grid columns. The macro only marks the
// captions for translation; tr() looks them up when the form is built, so the context given here
// must remain the class name. DESCRICAO is the statement's alias for the first 250 characters of
// descricao_erro.
const Coluna kColunas[] = {
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa"), "CODIGO_EMPRESA", 76}, {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data"), "DATA", 74},           {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave"), "CHAVE", 69},
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie"), "ESPECIE", 126},       {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento"), "DOCUMENTO", 146}, {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição"), "DESCRICAO", 0},
};

// Adds a caption to a band and returns a reference, so the caller can keep the address of a label
// whose text changes later. Positions use the same unit as the page size, millimetres for a page
// of 210.079 x 296.863.
report::Label& label(report::Band& band, const QString& name, const QString& caption, double left, double top,
                     double width, double height, const report::FontSpec& font,
                     Qt::Alignment align = Qt::AlignLeft) {
    auto& l = band.add<report::Label>(name, caption);
    l.setGeometry(left, top, width, height);
    l.setFont(font);
    l.setAlignment(align);
    return l;
}

// Adds a data field at the top of the band. The element name comes from the field, for instance
// "ppDBCHAVE", so using one field twice in a band would repeat a name. The height equals that of
// the detail band, 3.704.
report::DBText& campo(report::Band& band, const QString& field, double left, double width,
                      Qt::Alignment align = Qt::AlignLeft) {
    auto& t = band.add<report::DBText>(QStringLiteral("ppDB") + field, field);
    t.setGeometry(left, 0, width, 3.704);
    t.setFont(QStringLiteral("Arial"), 8);
    t.setAlignment(align);
    return t;
}

// Draws a rule from the band's left edge.
report::Line& linha(report::Band& band, const QString& name, double top, double width) {
    auto& l = band.add<report::Line>(name);
    l.setGeometry(0, top, width, 0.265);
    return l;
}

} // namespace

// Q_Relatorio is built on Q_Inconsistencia, and members are constructed in the order of their
// declaration, so the query must stay declared before the pipeline in the class.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner), Q_Inconsistencia(QStringLiteral("Data_Base")), Q_Relatorio(Q_Inconsistencia) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(tr("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = Band().AddDivider(QStringLiteral("ToolButton1"));
    B_Imprime = new TSpeedButton(QStringLiteral("B_Imprime"));
    B_Imprime->SetCaptionAndHint(tr("&Imprime"), tr("Imprimir o relatório"));
    B_Imprime->SetGlyph(PrintIcon());
    Band().Add(B_Imprime);
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };

    // The statement as the screen has always stored it, trailing blank line included.
    Q_Inconsistencia.setSql({QStringLiteral("select i.*,"),
                             QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                             QStringLiteral("  from zepra_fis.inconsistencia_contabilizacao i"),
                             QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                             QStringLiteral(" ")});

    DS_Inconsistencia = new grid::QueryModel(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setQuery(&Q_Inconsistencia);
    cxGrid1 = new grid::TableView(static_cast<int>(std::size(kColunas)), ClientArea);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setQueryModel(DS_Inconsistencia);
    cxGrid1->grid()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A width of 0 is never passed on, which leaves the last column to the view.
    for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c) {
        cxGrid1->setColumnCaption(c, tr(kColunas[c].titulo));
        if (kColunas[c].largura > 0) cxGrid1->setColumnWidth(c, kColunas[c].largura);
    }
    // The ",0" is kept outside tr(), so a translation can change the word but not the format.
    cxGrid1->setFooterFormat(tr("Total:") + QStringLiteral(",0"));
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    // Sets pplbEmpresa and pplbPeriodo, which RelatorioBeforePrint dereferences without a test.
    buildReport();

    // Opens with the form, as its design has it.
    DS_Inconsistencia->openQuery();
    // Needs the open result, because the field positions are looked up in it.
    bindColumns();
}

// The body runs before the members are destroyed, while the model is a child object that lives
// until the QObject base deletes its children. Without the detachment it would for a while point
// to a destroyed query.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The model reads the query; detach it before the query goes.
    DS_Inconsistencia->setQuery(nullptr);
}

// Finds each column's field by name, since the statement starts with i.* and the positions depend
// on the table. Case is ignored.
void TF_ProcessarContabilizacaoInconsistencia::bindColumns() {
    for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c) {
        // Stays -1 when the result has no such field, and is handed to the grid like that. The
        // search does not stop at the first hit, so of two fields with the same name the later one
        // is bound.
        int field = -1;
        for (int f = 0; f < Q_Inconsistencia.fieldCount(); ++f)
            if (Q_Inconsistencia.field(f).fieldName().compare(QLatin1String(kColunas[c].campo), Qt::CaseInsensitive) ==
                0)
                field = f;
        cxGrid1->bindColumn(c, field);
    }
    cxGrid1->refresh();
}

// The constructor has already opened the query, so the closing is what makes the statement run
// again and pick up the current rows. The error dialog shows the form only if the count returned
// here is above 0.
int TF_ProcessarContabilizacaoInconsistencia::ReabreInconsistencias() {
    DS_Inconsistencia->closeQuery();
    DS_Inconsistencia->openQuery();
    bindColumns();
    return Q_Inconsistencia.recordCount();
}

// Lays out the whole report once, from the constructor; it adds elements without removing old
// ones, so a second call would double them.
void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    Relatorio.setObjectName(QStringLiteral("Relatorio"));
    Relatorio.setPageSize(QSizeF(210.079, 296.863));
    Relatorio.setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    Relatorio.setPipeline(&Q_Relatorio);
    Relatorio.beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };

    const report::FontSpec cabecalho{QStringLiteral("Arial"), 9, false, true};
    const report::FontSpec titulos{QStringLiteral("Arial"), 8, false, false};
    const report::FontSpec rodape{QStringLiteral("Arial"), 9, false, false};

    report::Band& header = Relatorio.pageHeader();
    header.setHeight(38.1);
    // The width is written as right edge minus left edge: 196.85 - 99.748 = 97.102, so the
    // right-aligned title ends at 196.85.
    label(header, QStringLiteral("ppLabelTitulo"), tr("Relação Inconsistências Contabilização"), 99.748, 2.117,
          196.85 - 99.748, 5.821, report::FontSpec{QStringLiteral("Arial"), 14, true, false}, Qt::AlignRight);
    linha(header, QStringLiteral("ppLineTitulo"), 18.256, 202.142);
    label(header, QStringLiteral("ppLabelEmpresa"), tr("Empresa:"), 0.794, 20.638, 14.0, 3.969, cabecalho);
    // The dash is only a placeholder; RelatorioBeforePrint writes the company through this
    // pointer, and the period through the next one.
    pplbEmpresa = &label(header, QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 15.61, 20.638, 113.242, 3.969,
                         cabecalho);
    label(header, QStringLiteral("ppLabelPeriodo"), tr("Período:"), 2.117, 25.4, 13.0, 3.969, cabecalho);
    pplbPeriodo = &label(header, QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 15.61, 25.4, 67.733, 3.969,
                         cabecalho);
    // The column captions sit between this rule and the one at 37.306: they start at 33.338 and,
    // being 3.440 high, end at 36.778.
    linha(header, QStringLiteral("ppLineColunasTopo"), 32.808, 202.142);
    const struct {
        const char* nome;
        const char* titulo;
        double left;
    } colunas[] = {{"ppLabelColEmpresa", QT_TR_NOOP("Empresa"), 0.794},   {"ppLabelColData", QT_TR_NOOP("Data"), 13.229},
                   {"ppLabelColChave", QT_TR_NOOP("Chave"), 40.217},      {"ppLabelColEspecie", QT_TR_NOOP("Espécie"), 49.477},
                   {"ppLabelColDocumento", QT_TR_NOOP("Documento"), 86.519}, {"ppLabelColDescricao", QT_TR_NOOP("Descrição"), 107.95}};
    for (const auto& c : colunas)
        label(header, QString::fromUtf8(c.nome), tr(c.titulo), c.left, 33.338, 20.0, 3.440, titulos);
    linha(header, QStringLiteral("ppLineColunasBase"), 37.306, 202.142);

    // Each field must end before the next begins: CODIGO_EMPRESA ends at 0.529 + 11.113 = 11.642
    // and DATA starts at 13.229; CHAVE ends at 48.419 and ESPECIE starts at 49.213. Widening one
    // means moving its neighbours and their captions in the header.
    report::Band& detail = Relatorio.detail();
    detail.setHeight(3.704);
    campo(detail, QStringLiteral("CODIGO_EMPRESA"), 0.529, 11.113, Qt::AlignRight);
    campo(detail, QStringLiteral("DATA"), 13.229, 16.933).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    campo(detail, QStringLiteral("CHAVE"), 30.956, 17.463, Qt::AlignRight);
    campo(detail, QStringLiteral("ESPECIE"), 49.213, 35.983);
    campo(detail, QStringLiteral("DOCUMENTO"), 86.519, 20.638);
    // The whole description, not the grid's cut: the band grows with it.
    auto& descricao = detail.add<report::Memo>(QStringLiteral("ppDBMemoDESCRICAO_ERRO"));
    descricao.setGeometry(107.95, 0, 85.461, 3.704);
    descricao.setDataField(QStringLiteral("DESCRICAO_ERRO"));
    descricao.setFont(QStringLiteral("Arial"), 8);
    descricao.setStretch(true);

    report::Band& footer = Relatorio.pageFooter();
    footer.setHeight(5.027);
    linha(footer, QStringLiteral("ppLineRodape"), 0, 202.142);
    label(footer, QStringLiteral("ppLabelSistema"), QStringLiteral("Zepra - Sistemas Corporativos - RB"), 0, 0.794, 60.0,
          3.969, rodape);
    label(footer, QStringLiteral("ppLabelEmissao"), tr("Emissão:"), 138.377, 0.794, 14.0, 3.969, rodape);
    auto& emissao = footer.add<report::SystemVariable>(QStringLiteral("ppSystemVariableData"),
                                                        report::SystemVariable::Kind::PrintDateTime);
    emissao.setGeometry(153.723, 0.794, 20.0, 3.969);
    emissao.setFont(rodape);
    emissao.setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    label(footer, QStringLiteral("ppLabelPagina"), tr("Pag.:"), 178.859, 0.794, 9.0, 3.969, rodape);
    auto& pagina = footer.add<report::SystemVariable>(QStringLiteral("ppSystemVariablePagina"),
                                                       report::SystemVariable::Kind::PageNumber);
    // The width 202.142 - 194.998 = 7.144 makes the right-aligned number end exactly where the
    // footer rule ends.
    pagina.setGeometry(194.998, 0.794, 202.142 - 194.998, 3.969);
    pagina.setFont(rodape);
    pagina.setAlignment(Qt::AlignRight);
    pagina.setDisplayFormat(QStringLiteral("%1"));
}

// Only stores the texts; the labels are filled at print time, so a value assigned to either member
// before printing is the one that appears.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = NomeEmpresa(static_cast<double>(EmpresaAtual()));
    // Both ends of the period are the server's current date, not the workstation's, so the text
    // names a single day twice.
    const QString inicio = ui::dateToStr(DataHoraServidor().date());
    const QString fim = ui::dateToStr(DataHoraServidor().date());
    sPeriodoContabil = inicio + tr(" a ") + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // Set on every click, before Print, so a device chosen by an earlier run does not carry over.
    Relatorio.DeviceType = QStringLiteral("Printer");
    Relatorio.Print();
}

// Runs through the report's beforePrint hook, which buildReport installs.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    pplbEmpresa->setCaption(sEmpresaContabil);
    pplbPeriodo->setCaption(sPeriodoContabil);
}

namespace {

// The listing form behind the error dialog's interface: created through the application object
// into its global instance, released with the adapter.
class ListagemInconsistencias : public TF_Erro::Listagem {
public:
    // If creating the form throws, the global pointer is still unchanged, and the exception passes
    // through the factory to the error dialog, which clears the table and then rethrows it.
    ListagemInconsistencias() {
        form_ = TForm::Create<TF_ProcessarContabilizacaoInconsistencia>();
        if (auto* app = ui::LibraryApplication::instance()) app->adopt(form_);
        F_ProcessarContabilizacaoInconsistencia = form_;
    }
    ~ListagemInconsistencias() override {
        // Cleared only while it still points to this form, so an adapter that has since put its
        // own form there keeps it. This happens before Free, so the global never points to a
        // released form.
        if (F_ProcessarContabilizacaoInconsistencia == form_) F_ProcessarContabilizacaoInconsistencia = nullptr;
        form_->Free();
    }
    // A copy would hold the same form_ and Free it a second time.
    ListagemInconsistencias(const ListagemInconsistencias&) = delete;
    ListagemInconsistencias& operator=(const ListagemInconsistencias&) = delete;

    int reopenAndCount() override { return form_->ReabreInconsistencias(); }
    // The result of exec is dropped: it makes no difference how the user closes the listing.
    void showModal() override { form_->exec(); }

private:
    TF_ProcessarContabilizacaoInconsistencia* form_ = nullptr;
};

} // namespace

// Installing creates no form and touches no database; each call of the lambda builds a fresh
// adapter with its own form. The adapter is destroyed through a Listagem pointer, which relies on
// that class's virtual destructor.
void InstalaListagemInconsistencias() {
    TF_Erro::setListagemFactory([] { return std::make_unique<ListagemInconsistencias>(); });
}
