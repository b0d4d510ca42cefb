/*
 * Lists linked account codes in a read-only grid, repeats the current row in the edits below it
 * and opens the record the row came from. AbreAnaliseContasContabeis checks the access right,
 * loads the list behind a wait message and only then shows the dialog. Cursor moves reach the
 * edits through the data source's change signal, which calls MostraConta. The "Ir" button and a
 * double click share IrOrigem, which turns the row's origin type and key into the form to open.
 */
#include "analysis/FAnaliseContasContabeis.h"

#include "analysis/FCadContasIntegracaoContabil.h"
#include "analysis/LancamentosContabeis.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QLineEdit* SoLeitura(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}
} // namespace

TAnaliseContasContabeis::TAnaliseContasContabeis(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"AnaliseContasContabeis"_s);
    setWindowTitle(u"Análise das Contas Contábeis"_s);
    conexao_ = ConexaoModulo(u"DmConIntegracaoContabil"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsConIntegracaoContabil"_s, this);
    // The dataset borrows this connection. The class declares conexao_ before cds_, so the dataset
    // is destroyed first, while its connection still exists; keep that order.
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspConIntegracaoContabil"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());
    GridContas = new TCvDbGrid(this);
    GridContas->setObjectName(u"GridContas"_s);
    GridContas->SetDataSource(fonte_);
    GridContas->SetColunas(std::vector<TColunaDbGrid>{{u"SCONTACONTABIL"_s, u"Conta"_s},
                                                      {u"SDESCRICAOCONTABIL"_s, u"Descrição Plano Contas"_s},
                                                      {u"SORIGEM"_s, u"Origem Corvane"_s},
                                                      {u"SDESCRICAO"_s, u"Descrição Corvane"_s},
                                                      {u"SCODIGOREDUZIDO"_s, u"Cód.Reduz."_s},
                                                      {u"SSINTETICO"_s, u"Sint."_s}});
    GridContas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid asks for each line by number, so Riscado has to answer without relying on the
    // current record.
    GridContas->OnRiscaLinha = [this](TCvDbGrid*, int linha, bool& risca) { risca = Riscado(linha); };
    EdContaContabil = SoLeitura(this, u"EdContaContabil"_s);
    EdReduzido = SoLeitura(this, u"EdReduzido"_s);
    EdOrigem = SoLeitura(this, u"EdOrigem"_s);
    EdDescricaoCorvane = SoLeitura(this, u"EdDescricaoCorvane"_s);
    EdDescricaoPlano = SoLeitura(this, u"EdDescricaoPlano"_s);
    EdSintetica = SoLeitura(this, u"EdSintetica"_s);
    auto* campos = new QGridLayout;
    const std::pair<const char16_t*, QLineEdit*> linhas[] = {{u"Conta Contábil", EdContaContabil},
                                                             {u"Reduzido", EdReduzido},
                                                             {u"Origem Corvane", EdOrigem},
                                                             {u"Descricao Corvane", EdDescricaoCorvane},
                                                             {u"Descrição Plano de Contas", EdDescricaoPlano},
                                                             {u"Sintética", EdSintetica}};
    int i = 0;
    for (const auto& [rotulo, edit] : linhas) {
        // Two fields to a grid row, each taking a label column and an edit column: field 3,
        // "Descricao Corvane", goes to row 1 with its label in column 2 and its edit in column 3.
        campos->addWidget(new QLabel(QString::fromUtf16(rotulo), this), i / 2, (i % 2) * 2);
        campos->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    BtnIr = new QPushButton(u"Ir"_s, this);
    BtnIr->setObjectName(u"BtnIr"_s);
    BtnAtualiza = new QPushButton(u"Atualiza"_s, this);
    BtnAtualiza->setObjectName(u"BtnAtualiza"_s);
    BtnImprime = new QPushButton(u"Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnIr, BtnAtualiza, BtnImprime, BtnSair}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
        // one of them while the user is in the grid.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // Position 3 is just before the fourth button, so the stretch pushes "Sair" to the right edge.
    botoes->insertStretch(3);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(GridContas, 1);
    corpo->addLayout(campos);
    corpo->addLayout(botoes);
    // The edits are rewritten only when the signal names no field; a change to a single field is
    // ignored.
    connect(fonte_, &TDataSource::DataChange, this, [this](TField* campo) {
        if (!campo) MostraConta();
    });
    connect(BtnIr, &QPushButton::clicked, this, [this] { IrOrigem(); });
    connect(GridContas, &QAbstractItemView::doubleClicked, this, [this] { IrOrigem(); });
    connect(BtnAtualiza, &QPushButton::clicked, this,
            [this] { ExecutaMostrandoErro([this] { Atualiza(); }); });
    connect(BtnImprime, &QPushButton::clicked, this,
            [this] { ExecutaAbertura(u"AbreSelRelContasContabeis"_s, this); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    resize(960, 620);
}

TAnaliseContasContabeis::~TAnaliseContasContabeis() {
    // The grid is a child widget, destroyed by the base class after the members are gone. It is
    // detached here so that it does not outlive the dataset it shows.
    GridContas->SetDataSource(nullptr);
}

void TAnaliseContasContabeis::Atualiza() {
    // A closed dataset may not have its parameters yet, so they are fetched before the search for
    // Fk_Empresas; if the provider has no such parameter, the filter is simply not set.
    if (!cds_->Active()) cds_->FetchParams();
    if (TParam* p = cds_->Params().FindParam(u"Fk_Empresas"))
        p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    cds_->Reabre();
    cds_->First();
    // Called outright so that the edits and BtnIr match the new list without depending on a change
    // signal, also when the list comes back empty.
    MostraConta();
}

// Reads the cells by line number, leaving the cursor where it is: moving it while the grid paints
// would change the current account. Lines outside the loaded rows are never struck.
bool TAnaliseContasContabeis::Riscado(int Linha) const {
    if (!cds_->Active() || Linha < 0 || Linha >= cds_->RecordCount()) return false;
    const QString sintetico = cds_->DisplayTextAt(Linha, cds_->FieldByName(u"SSINTETICO")->Index());
    // Blank text converts to 0, so a row without a chart account reaches RiscaContaAnalise with
    // key 0.
    const int plano = cds_->DisplayTextAt(Linha, cds_->FieldByName(u"IPKPLANOCONTAS")->Index()).toInt();
    return RiscaContaAnalise(sintetico.trimmed(), plano);
}

void TAnaliseContasContabeis::MostraConta() {
    // Tested before any field is read, since there may be no open dataset or no current row; the
    // edits are then blanked and BtnIr disabled.
    const bool vazio = !cds_->Active() || cds_->IsEmpty();
    const auto texto = [this, vazio](const char16_t* c) {
        return vazio ? QString() : cds_->FieldByName(QStringView(c))->AsString();
    };
    EdContaContabil->setText(texto(u"SCONTACONTABIL"));
    EdReduzido->setText(texto(u"SCODIGOREDUZIDO"));
    EdOrigem->setText(texto(u"SORIGEM"));
    EdDescricaoCorvane->setText(texto(u"SDESCRICAO"));
    EdDescricaoPlano->setText(texto(u"SDESCRICAOCONTABIL"));
    EdSintetica->setText(texto(u"SSINTETICO"));
    BtnIr->setEnabled(!vazio);
}

void TAnaliseContasContabeis::IrOrigem() {
    // Repeats the test behind BtnIr's enabled state, because a double click on the grid arrives
    // here without passing through the button.
    if (!cds_->Active() || cds_->IsEmpty()) return;
    const TAberturaOrigem a = AberturaContaAnalise(cds_->FieldByName(u"IFK_TIPOCONTA")->AsInteger(),
                                                   cds_->FieldByName(u"IPKORIGEM")->AsInteger());
    // This form is called directly; the others go through the table of registered openings.
    if (a.Abertura == u"AbreCadContasIntegracaoContabil"_s) {
        AbreCadContasIntegracaoContabil(this);
        return;
    }
    // An origin whose opening is not registered does nothing, rather than failing on an unknown
    // name.
    if (AberturaRegistrada(a.Abertura)) ExecutaAbertura(a.Abertura, this, a.Argumentos);
}

void AbreAnaliseContasContabeis(QWidget* Owner) {
    if (!VerificaDireito(u"AnaliseContasContabeis"_s, tdAcesso)) return;
    auto form = std::make_unique<TAnaliseContasContabeis>(Owner);
    // When the load fails, the error is shown and the function returns; the dialog is freed
    // without ever appearing.
    if (!ExecutaMostrandoErro([&form] {
            AguardeProcessando(form.get(), u"Analisando as contas."_s, [&form] { form->Atualiza(); });
        }))
        return;
    form->setWindowState(Qt::WindowMaximized);
    form->GridContas->setFocus();
    ShowFormModal(form.get());
}
