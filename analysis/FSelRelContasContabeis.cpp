/*
 * Shows a modal form in which the user picks a report layout and prints the list of accounting
 * accounts for the current company. The layouts permitted to the user are read into a dataset that
 * the form owns and the lookup borrows, so the two are detached around each reload and before
 * destruction. Printing passes the chosen layout, a fixed title and one parameter line to the
 * report generator.
 */
#include "analysis/FSelRelContasContabeis.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelRelContasContabeis::TSelRelContasContabeis(QWidget* Owner)
    : QDialog(Owner), cdsLayouts_(std::make_unique<TClientDataSet>()) {
    setObjectName(u"SelRelContasContabeis"_s);
    setWindowTitle(u"Relatório de Contas Contábeis"_s);
    DbLCBLayOutCustomizado =
        NovoLookupSelecao(this, u"DbLCBLayOutCustomizado"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    DbLCBLayOutCustomizado->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBLayOutCustomizado->Corvane()->Obrigatorio = true;
    DbLCBLayOutCustomizado->SetBotaoAdicional(true);
    // The second argument returns the key to the lookup. Reloading comes first so that a layout
    // just created is among the rows when its key is assigned; 0 leaves the choice alone.
    DbLCBLayOutCustomizado->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
        if (iPkRetorno != 0) DbLCBLayOutCustomizado->AtribuiChave(iPkRetorno);
    };
    CarregaLayouts();
    auto* linha = new QHBoxLayout;
    linha->addWidget(DbLCBLayOutCustomizado);
    linha->addWidget(DbLCBLayOutCustomizado->EditAssociado(), 1);
    auto* form = new QFormLayout;
    form->addRow(u"Configuração"_s, linha);
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(form);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TSelRelContasContabeis::~TSelRelContasContabeis() {
    // The dataset member dies before QDialog deletes its child widgets, so the lookup must let go
    // of it here.
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

void TSelRelContasContabeis::CarregaLayouts() {
    // Detached during the read and attached again only on success, so a failed read leaves the
    // lookup without rows.
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
    if (LeLayoutsPermitidos(kRelatorioContasContabeis, *cdsLayouts_))
        DbLCBLayOutCustomizado->SetCDSExplicito(cdsLayouts_.get());
}

int TSelRelContasContabeis::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

// Returns false without running anything when a mandatory control, here the layout, does not
// validate. The parameter is a name=value line, such as "iFk_Empresas=7" for company key 7, with 0
// when there is no Ambiente.
bool TSelRelContasContabeis::Imprime() {
    if (!ValidaControles(this)) return false;
    ExecutaRelatorioSelecao(this, PkLayout(), u"Relação de Contas Contábeis"_s,
                            {u"iFk_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0)});
    return true;
}

void AbreSelRelContasContabeis(QWidget* Owner) {
    // The right is checked before the form is built, since its constructor already reads the
    // layouts.
    if (!VerificaDireito(u"SelRelContasContabeis"_s, tdAcesso)) return;
    auto form = std::make_unique<TSelRelContasContabeis>(Owner);
    ShowFormModal(form.get());
}
