// The EST026 form: the run behind "&Visualiza" and "&Imprime", the query's sections and the page header.
#include "TF_REstoqueFisicoValorizadoTellari.h"

#include "DbError.h"
#include "SharedRoutines.h"
#include "SqlSections.h"
#include "report/CheckBox.h"
#include "report/Image.h"
#include "report/Label.h"
#include "report/Memo.h"
#include "report/SystemVariable.h"
#include "ui/Conversions.h"
#include "ui/DateEdit.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Database alias that PreparaConsulta gives to its two helper queries, the mix's products and the
// exit-date check.
const QString kAlias = QStringLiteral("Data_Base");

// Finds a component the layout is known to carry; a missing one is a broken layout, not a user error.
template <class T> T& component(report::Report& r, const QString& name) {
    T* c = r.find<T>(name);
    if (!c) throw std::logic_error(("EST026 layout lacks " + name).toStdString());
    return *c;
}

void setCaption(report::Report& r, const QString& name, const QString& text) {
    component<report::Label>(r, name).setCaption(text);
}

// Goes through the untyped lookup because visibility belongs to every component, so one helper
// serves whatever kind of component the callers switch. A missing name raises std::logic_error, as
// in component().
void showComponent(report::Report& r, const QString& name, bool visible) {
    report::Component* c = r.findComponent(name);
    if (!c) throw std::logic_error(("EST026 layout lacks " + name).toStdString());
    c->setVisible(visible);
}

} // namespace

// Shows the message first and moves the focus once the dialog is closed, then leaves by the silent
// abort. It never returns, so the code after a failed check can rely on the condition having held.
// A null focus is allowed and leaves the focus alone.
void TF_REstoqueFisicoValorizadoTellari::stop(const QString& message, QWidget* focus, bool errorIcon) {
    ui::messageDlg(message, errorIcon ? ui::MessageIcon::Error : ui::MessageIcon::Warning, ui::MessageButton::Ok);
    // A disabled or hidden control is passed over; the message and the abort still happen.
    if (focus && focus->isEnabled() && focus->isVisible()) SetActiveControl(focus);
    ui::abort();
}

// A failed check leaves PreparaConsulta by exception, so neither output branch runs on a stopped
// run. Any sender other than B_Imprime gets the preview.
void TF_REstoqueFisicoValorizadoTellari::Imprime_Visualiza(QObject* Sender) {
    PreparaConsulta();

    // 13. Output
    if (Sender == B_Imprime) {
        // The report object is kept between runs, so each branch sets its own device; otherwise a
        // preview after a print would still carry "Printer".
        ppReport_Linha.DeviceType = QStringLiteral("Printer");
        ppReport_Linha.Print();
    } else {
        ppReport_Linha.DeviceType = QStringLiteral("Screen");
        ppReport_Linha.AllowPrintToFile = true;
        Preview(Sender, ppReport_Linha);
    }
}

// The order matters. Steps 1 to 5 check the input before step 6 clears anything, so a stop there
// keeps the IN-clause rows, the header captions and the open Q_Linha of the last run. From step 6
// on the previous run's lists are gone, and a stop in step 10 leaves only the new ones.
void TF_REstoqueFisicoValorizadoTellari::PreparaConsulta() {
    // 1. Mix chosen
    if (ckbMixProduto->isChecked() && edtMixProduto->text().isEmpty())
        stop(tr("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique."), edtMixProduto);

    // 2. A production period fixes the oldest stock age it can hold.
    if (Chk_Periodo->isChecked() && !DT_Inicial->date().isNull()) {
        // Counts from the server's date, not the workstation's, and overwrites what was typed. A
        // period starting on 1 March with the server at 31 March gives 30 days. Step 5 then checks
        // this figure: with 40 initial days, 30 < 40 stops the run.
        const QDate hoje = DataHoraServidor().date();
        EdtDiasEstoqueFim->setText(QString::number(DT_Inicial->date().daysTo(hoje)));
    }

    // 3. Internal number of the line
    const QString linha = edLinha->text().trimmed();
    // The field holds the line's code, while the query is bound to its SEQUENCIAL_LINHA, fetched
    // here. An empty field or "0" means no line and skips the lookup.
    if (!linha.isEmpty() && linha != QStringLiteral("0"))
        v_sequencialLinha = ui::strToFloat(ui::variantToText(BuscaValor(
            QStringLiteral("ZEPRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("CODIGO_LINHA"),
            QString(), edLinha->text())));
    else
        v_sequencialLinha = 0;

    // 4. Period; an empty date cannot bound a period either.
    if (Chk_Periodo->isChecked() &&
        (DT_Inicial->date().isNull() || DT_Final->date().isNull() || DT_Final->date() < DT_Inicial->date()))
        stop(tr("Período inválido!"), DT_Inicial->lineEdit(), true);

    // 5. Stock days
    if (EdtDiasEstoqueIni->text().trimmed().isEmpty())
        stop(tr("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor "
                            "verifique."),
             EdtDiasEstoqueIni);
    if (EdtDiasEstoqueFim->text().trimmed().isEmpty())
        stop(tr("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique."),
             EdtDiasEstoqueFim);
    // Compares as numbers, since as text "9" would sort after "10". Equal values pass, so 30 to 30
    // asks for a single age.
    if (ui::strToFloat(EdtDiasEstoqueFim->text()) < ui::strToFloat(EdtDiasEstoqueIni->text()))
        stop(tr("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de "
                            "Dias Estoque Inicial. Por favor verifique."),
             EdtDiasEstoqueFim);

    // 6. Reset
    vUtilizaFiltroSIF = 0;
    vUtilizaFiltroEspecieMovimento = 0;
    vUtilizaFiltroMixProduto = 0;
    // Must come before the inserts of steps 7 to 9, or a value taken off a list since the last run
    // would go on filtering. These rows then have to stay until the next run, because IdadeEstoque
    // reads the same filters again.
    for (int chave = 1; chave <= 4; ++chave)
        LimpaClausulaIn(chave);
    cabecalhoSIF.clear();
    cabecalhoEspecieMovimento.clear();
    cabecalhoMixProduto.clear();

    // 7. SIF numbers under key 2; a bad line is reported and skipped.
    if (MemoSIF->toPlainText().trimmed().isEmpty()) {
        // Only the caption changes here; the flag stays 0 from the reset, which is what tells the
        // query not to filter.
        cabecalhoSIF = tr("<Todos>");
    } else {
        const QStringList linhas = MemoSIF->toPlainText().split(u'\n');
        for (const QString& l : linhas) {
            if (l.trimmed().isEmpty()) continue;
            // Set before the conversion, so a memo with nothing but bad lines still counts as a
            // filter, with no rows under key 2. Blank lines do not set it.
            vUtilizaFiltroSIF = 1;
            try {
                InsereClausulaIn(2, ui::strToFloat(l));
                cabecalhoSIF += cabecalhoSIF.isEmpty() ? l : QStringLiteral(", ") + l.trimmed();
            } catch (const ui::ConvertError&) {
                // Unlike stop(), this message does not end the run; the loop goes on with the next
                // line. A value the database refuses is treated the same way below.
                ui::messageDlg(tr("Campo Inválido: ") + l, ui::MessageIcon::Warning, ui::MessageButton::Ok);
            } catch (const zdb::DbError&) {
                ui::messageDlg(tr("Campo Inválido: ") + l, ui::MessageIcon::Warning, ui::MessageButton::Ok);
            }
        }
    }

    // 8. Movement species under key 3, as typed
    if (edtEspecieMovimento->toPlainText().trimmed().isEmpty()) {
        cabecalhoEspecieMovimento = tr("<Todos>");
    } else {
        const QStringList linhas = edtEspecieMovimento->toPlainText().split(u'\n');
        for (const QString& l : linhas) {
            if (l.trimmed().isEmpty()) continue;
            vUtilizaFiltroEspecieMovimento = 1;
            try {
                // Species are sent as text without conversion, so a database error is the only
                // failure handled here.
                InsereClausulaIn(3, l);
                cabecalhoEspecieMovimento +=
                    cabecalhoEspecieMovimento.isEmpty() ? l : QStringLiteral(", ") + l.trimmed();
            } catch (const zdb::DbError&) {
                ui::messageDlg(tr("Campo Inválido: ") + l, ui::MessageIcon::Warning, ui::MessageButton::Ok);
            }
        }
    }

    // 9. The mix's products under key 4; mix 0 takes the products of every mix.
    if (ckbMixProduto->isChecked()) {
        // This flag, not the check box, is what Q_LinhaBeforeOpen reads to switch on
        // P_MIX_PRODUTO.
        vUtilizaFiltroMixProduto = 1;
        cabecalhoMixProduto = edtMixProduto->text() + QStringLiteral(" - ") + txtMixProduto->text();
        zdb::Query q(kAlias);
        // DECODE turns mix 0 into a comparison of the column with itself, which holds for every
        // row with a mix number; mix 7 compares with 7. Step 1 has already stopped an empty mix
        // field.
        q.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO"), QStringLiteral("FROM ZEPRA_VEN.PRODUTO_MIX_ITEM"),
                  QStringLiteral("WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)")});
        q.paramByName(QStringLiteral("ID_PRODUTO_MIX")).setAsFloat(ui::strToFloat(edtMixProduto->text()));
        q.open();
        // Nothing is caught here, unlike the typed lists: a failed insert ends the run, because a
        // mix with products left out would give a wrong report without notice.
        for (; !q.eof(); q.next())
            InsereClausulaIn(4, q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat());
    }

    if (ckbDataBase->isChecked()) {
        // 10. The base-date position is only sound when every shipped or cancelled lot has its exit date.
        if (Edt_Almoxarifado->text().trimmed().isEmpty()) Edt_Almoxarifado->setText(QStringLiteral("0"));
        {
            zdb::Query q(kAlias);
            // Looks for lots produced in the last 100 days that are marked shipped or cancelled
            // but have no exit date. NVL counts a null mark as 0, so one mark set is enough for
            // the sum to pass 0. Warehouse 0 checks every warehouse.
            q.setSql({QStringLiteral(" select 1 existe"), QStringLiteral("  from zepra_pcp.lote_entrada l"),
                      QStringLiteral("      ,zepra_mat.almoxarifado a"),
                      QStringLiteral(" where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0"),
                      QStringLiteral("   and l.data_movimentacao_saida is null"),
                      QStringLiteral("   and l.data_producao >= sysdate-100"),
                      QStringLiteral("   and a.codigo_almoxarifado = l.codigo_almoxarifado"),
                      QStringLiteral("   and a.codigo_almoxarifado = "
                                     "decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado)"),
                      QStringLiteral("   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida")});
            double almoxarifado = 0;
            // Text that is not a number becomes 0 in the field as well as in the variable, because
            // step 11 and Q_LinhaBeforeOpen read the field again.
            if (!ui::tryStrToFloat(Edt_Almoxarifado->text(), almoxarifado)) {
                almoxarifado = 0;
                Edt_Almoxarifado->setText(QStringLiteral("0"));
            }
            q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsFloat(almoxarifado);
            q.open();
            if (!q.isEmpty()) {
                // Closed by hand before stop(), which leaves by exception. One row is enough to
                // refuse the run, and no control gets the focus.
                q.close();
                stop(tr("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base "
                                    "existem etiquetas expedidas ou canceladas sem registro no campo data "
                                    "movimentação saída"),
                     nullptr);
            }
        }
        // 11. Stock at the base date
        zdb::Query gera(QStringLiteral("data_base"));
        // Has to finish before step 12 opens Q_Linha, so that the report finds the stock generated
        // for this warehouse and date.
        gera.setSql({QStringLiteral(" begin"),
                     QStringLiteral("    zepra_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(:p_codigo_almoxaifado, "),
                     QStringLiteral(":p_data_base);"), QStringLiteral(" end;")});
        gera.paramByName(QStringLiteral("p_codigo_almoxaifado")).setAsInteger(ui::strToInt64(Edt_Almoxarifado->text()));
        gera.paramByName(QStringLiteral("p_data_base")).setAsDateTime(edtDataBase->dateTime());
        gera.execSql();
    }

    // 12. Bind and open
    Q_Linha.close();
    // Numeric filters are all bound as floats, whatever the sections will be; Q_LinhaBeforeOpen
    // decides later which filters take part.
    auto bindFloat = [this](const char* name, double value) {
        Q_Linha.paramByName(QString::fromLatin1(name)).setAsFloat(value);
    };
    bindFloat("P_CODIGO_EMPRESA", ui::strToFloat(edt_empresa->text()));
    bindFloat("P_LINHA", v_sequencialLinha);
    bindFloat("P_CAMARA", ui::strToFloat(edCamara->text()));
    bindFloat("P_CONTRATO", ui::strToFloat(edContrato->text()));
    // Bound even when the period is not ticked; P_DATA is switched on only with the check box.
    Q_Linha.paramByName(QStringLiteral("P_DATA_INICIAL")).setAsDate(DT_Inicial->date());
    Q_Linha.paramByName(QStringLiteral("P_DATA_FINAL")).setAsDate(DT_Final->date());
    bindFloat("P_DIA_ESTOQUE_INI", ui::strToFloat(EdtDiasEstoqueIni->text()));
    bindFloat("P_DIA_ESTOQUE_FIM", ui::strToFloat(EdtDiasEstoqueFim->text()));
    bindFloat("P_TENDAL", chkTendal->isChecked() ? 1 : 0);
    bindFloat("P_DESOSSA", chkDesossa->isChecked() ? 1 : 0);
    bindFloat("P_MIUDO", chkMiudos->isChecked() ? 1 : 0);
    bindFloat("P_SUBPRODUTO", chkSubProduto->isChecked() ? 1 : 0);
    // The SIF filter has no section of its own: the query receives the flag as a value, unlike the
    // species and mix flags, which switch sections.
    bindFloat("FILTRA_SIF", vUtilizaFiltroSIF);
    // Falls back to the server's current moment when no date is set, so the parameter has a value
    // in runs without a base date too.
    Q_Linha.paramByName(QStringLiteral("DATA_BASE"))
        .setAsDateTime(edtDataBase->date().isNull() ? DataHoraServidor() : edtDataBase->dateTime());
    bindFloat("P_ID_TIPO_CONSERVACAO", ui::strToFloat(edtConservacao->text()));
    bindFloat("P_CODIGO_PRODUTO", ui::strToFloat(EdtProduto->text()));
    // Opening fires Q_LinhaBeforeOpen, which switches the sections and binds what is still missing
    // here, P_ALMOXARIFADO and litar_fornecedor.
    Q_Linha.open();
}

void TF_REstoqueFisicoValorizadoTellari::Q_LinhaBeforeOpen(zdb::Query& DataSet) {
    // Q_Linha keeps its SQL between runs, so these sections are switched off first and then on
    // again one by one; otherwise a filter cleared since the last run would still apply.
    AlternaSecoesSQL(DataSet,
                     {QStringLiteral("P_LINHA"), QStringLiteral("P_CONTRATO"), QStringLiteral("SEM_CONTRATO"),
                      QStringLiteral("P_CAMARA"), QStringLiteral("P_SEM_CAMARA"), QStringLiteral("P_DATA"),
                      QStringLiteral("P_CODIGO_EMPRESA"), QStringLiteral("P_ALMOXARIFADO"),
                      QStringLiteral("P_ESPECIE_MOVIMENTO"), QStringLiteral("P_MIX_PRODUTO"),
                      QStringLiteral("P_DATA_BASE"), QStringLiteral("P_ID_TIPO_CONSERVACAO"),
                      QStringLiteral("P_DISPONIVEL_VENDA"), QStringLiteral("P_BLOQUEADO"), QStringLiteral("P_EXPEDIDO")},
                     false);
    auto on = [&DataSet](const char* section) {
        AlternaSecoesSQL(DataSet, {QString::fromLatin1(section)}, true);
    };
    if (ui::strToInt64(edt_empresa->text()) > 0) on("P_CODIGO_EMPRESA");
    if (ui::strToInt64(edLinha->text()) > 0) on("P_LINHA");
    const qint64 contrato = ui::strToInt64(edContrato->text());
    // A positive code selects one contract and -1 switches on SEM_CONTRATO instead; 0 leaves both
    // off, so the contract does not filter. The chamber below follows the same rule.
    if (contrato > 0)
        on("P_CONTRATO");
    else if (contrato == -1)
        on("SEM_CONTRATO");
    const qint64 camara = ui::strToInt64(edCamara->text());
    if (camara > 0)
        on("P_CAMARA");
    else if (camara == -1)
        on("P_SEM_CAMARA");
    if (Chk_Periodo->isChecked()) on("P_DATA");
    // Tests the flags of the run rather than the controls, in step with the rows written under
    // keys 3 and 4.
    if (vUtilizaFiltroEspecieMovimento == 1) on("P_ESPECIE_MOVIMENTO");
    if (vUtilizaFiltroMixProduto == 1) on("P_MIX_PRODUTO");
    if (ckbDataBase->isChecked()) {
        on("P_DATA_BASE");
    } else {
        on("P_CANCELADO");
        on("P_EXPEDIDO");
    }
    if (ui::strToInt64(Edt_Almoxarifado->text()) > 0) {
        on("P_ALMOXARIFADO");
        // Bound only here, since the parameter lives inside the section just switched on.
        DataSet.paramByName(QStringLiteral("P_ALMOXARIFADO")).setAsFloat(ui::strToFloat(Edt_Almoxarifado->text()));
    }
    if (ui::strToInt64(edtConservacao->text()) > 0) {
        on("P_ID_TIPO_CONSERVACAO");
        DataSet.paramByName(QStringLiteral("P_ID_TIPO_CONSERVACAO"))
            .setAsFloat(ui::strToFloat(edtConservacao->text()));
    }
    if (chkListarSomenteCaixasDisponivel->isChecked()) on("P_DISPONIVEL_VENDA");
    // The test is inverted: the section is in force while the box is clear, and ticking the box
    // leaves it out.
    if (!ckbListarCaixasProducaoBloqueada->isChecked()) on("P_BLOQUEADO");
    // Passes 0 for synthetic or 1 for analytic. The parameter name must keep the spelling used in
    // the SQL.
    DataSet.paramByName(QStringLiteral("litar_fornecedor")).setAsInteger(rdgItemIndex());
}

void TF_REstoqueFisicoValorizadoTellari::ppReport_LinhaBeforePrint(report::Report& Report) {
    const bool analitico = rdgItemIndex() == 1;
    // Visibility is set in both directions, as the components outlive a run and would otherwise
    // keep the state of the previous mode.
    showComponent(Report, QStringLiteral("ppLabelDocumento"), analitico);
    showComponent(Report, QStringLiteral("ppLabelDataEntrada"), analitico);
}

// Draws on two sources: most captions come straight from the controls, while the SIF, species and
// mix captions are those PreparaConsulta built along with the rows it inserted.
void TF_REstoqueFisicoValorizadoTellari::ppHeaderBand2BeforePrint(report::Band&) {
    report::Report& r = ppReport_Linha;
    component<report::Image>(r, QStringLiteral("ppImage2")).setPicture(LogotipoEmpresa());

    // Joins code and description, so code 12 with an empty description prints as "12 - ".
    auto filtro = [](const QLineEdit* campo, const QLabel* descricao) {
        return campo->text() + QStringLiteral(" - ") + descricao->text();
    };
    setCaption(r, QStringLiteral("pplabelCamara"), filtro(edCamara, lblCamara));
    setCaption(r, QStringLiteral("pplabelContrato"), filtro(edContrato, lblContrato));
    setCaption(r, QStringLiteral("txtTipoConservacaoLinha"), filtro(edtConservacao, txtConservacao));
    setCaption(r, QStringLiteral("ppLabelProduto"), filtro(EdtProduto, Label8));
    setCaption(r, QStringLiteral("ppLabelLinha"), filtro(edLinha, lblLinha));
    setCaption(r, QStringLiteral("ppLblAlmoxarifadoLinha"), filtro(Edt_Almoxarifado, lbl_AlmoxarifadoDescricao));
    setCaption(r, QStringLiteral("ppLblDiasEstoqueLinha"),
               EdtDiasEstoqueIni->text() + tr(" à ") + EdtDiasEstoqueFim->text());

    component<report::Memo>(r, QStringLiteral("MemoSIF1")).setText(cabecalhoSIF);
    component<report::Memo>(r, QStringLiteral("ppEspecieMovimento2")).setText(cabecalhoEspecieMovimento);

    // Title and value are hidden together without a mix; the caption set below is then the empty
    // text left by the reset.
    const bool mix = ckbMixProduto->isChecked();
    showComponent(r, QStringLiteral("pplblMixProduto2"), mix);
    showComponent(r, QStringLiteral("ppMixProduto2"), mix);
    setCaption(r, QStringLiteral("ppMixProduto2"), cabecalhoMixProduto);

    const bool dataBase = ckbDataBase->isChecked();
    showComponent(r, QStringLiteral("pplblDataBase2"), dataBase);
    showComponent(r, QStringLiteral("ppDataBase2"), dataBase);
    setCaption(r, QStringLiteral("ppDataBase2"), edtDataBase->text());

    component<report::CheckBox>(r, QStringLiteral("ppchlListarCaixaDisponivelLinha"))
        .setChecked(chkListarSomenteCaixasDisponivel->isChecked());
    component<report::CheckBox>(r, QStringLiteral("ppCkbListarCaixasBloqueadasLinha"))
        .setChecked(ckbListarCaixasProducaoBloqueada->isChecked());

    const bool periodo = Chk_Periodo->isChecked();
    showComponent(r, QStringLiteral("ppLabel132"), periodo);
    showComponent(r, QStringLiteral("ppLabelperiodo"), periodo);
    setCaption(r, QStringLiteral("ppLabelperiodo"), DT_Inicial->text() + tr(" a ") + DT_Final->text());
    // This pair shows only when neither a period nor a base date is chosen. With both ticked, the
    // period and the base date are printed and the pair stays hidden.
    showComponent(r, QStringLiteral("ppLabel27"), !periodo && !dataBase);
    showComponent(r, QStringLiteral("ppSystemVariable4"), !periodo && !dataBase);

    // Index 0 gives the synthetic title and any other index the analytic one.
    setCaption(r, QStringLiteral("ppLabel1"), rdgItemIndex() != 0
                                                  ? tr("Estoque Físico Valorizado Analítico (por Fornecedor)")
                                                  : tr("Estoque Físico Valorizado Sintético"));
}
