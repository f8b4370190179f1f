#include "TF_Consult_Form5.h"
#include "ToolIcons.h"

#include <QApplication>
#include <QStyle>

#include "OrderByClause.h"
#include "Query.h"

namespace {

// The hourglass for the lifetime of the object.
class HourglassCursor {
public:
    HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

TSpeedButton* consultButton(const QString& name, const QString& caption, const QString& hint, const QIcon& glyph)
{
    auto* b = new TSpeedButton(name);
    b->SetCaptionAndHint(caption, hint);
    b->SetGlyph(glyph);
    return b;
}

}  // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    QStyle* s = style();
    ToolButton1 = Band().AddDivider(QStringLiteral("ToolButton1"));
    B_Localiza = consultButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    b_detalhe = consultButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"),
                              s->standardIcon(QStyle::SP_FileDialogInfoView));
    b_imprime = consultButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"), PrintIcon());
    b_grafico = consultButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"), s->standardIcon(QStyle::SP_ComputerIcon));
    for (TSpeedButton* b : {B_Localiza, b_detalhe, b_imprime, b_grafico})
        Band().Add(b);
    b_grafico->hide();
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };

    PrintDialog1 = new TPrintDialog(QStringLiteral("PrintDialog1"), this);
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(zdb::Query& query, const QString& fieldName)
{
    HourglassCursor hourglass;
    QStringList lines = query.sql();
    ReplaceOrderBy(lines, fieldName);
    query.setSql(lines);
    query.open();
}
