#include "masterdata/FCadLookups.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCadLookups::TCadLookups(QWidget* owner) : QDialog(owner) {
    setObjectName(u"CadLookups"_s);
    setWindowTitle(u"Cadastro de Lookups - Tipos de Cadastro"_s);
    // the framework module of the environment
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsLookups"_s, this);
    cds_->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    cds_->SetProviderName(u"dspLookups"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());
    auto* v = new QVBoxLayout(this);
    auto* botoes = new QHBoxLayout;
    BtnAltera = new QPushButton(u"&Altera"_s, this);
    BtnAltera->setObjectName(u"BtnAltera"_s);
    BtnGrava = new QPushButton(u"&Grava"_s, this);
    BtnGrava->setObjectName(u"BtnGrava"_s);
    BtnCancela = new QPushButton(u"&Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnAltera);
    botoes->addWidget(BtnGrava);
    botoes->addWidget(BtnCancela);
    botoes->addStretch();
    v->addLayout(botoes);
    auto* linha = new QFormLayout;
    TCamposCadastro c(this, linha, fonte_);
    DbECNomeCadastro = c.Campo<TCvDbEditChar>(u"DbECNomeCadastro"_s, {}, u"NOMECADASTRO"_s,
                                              u"Lookup - Tipo Cadastro"_s);
    DbENMinimoSelect = c.Campo<TCvDbEditNum>(u"DbENMinimoSelect"_s, u"99"_s, u"MINIMOSELECT"_s,
                                             u"Mínimo p/ Select"_s);
    DbECNomeCadastro->setReadOnly(true);
    DbECNomeCadastro->setFocusPolicy(Qt::NoFocus);
    v->addLayout(linha);
    Grid = new TCvDbGrid(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->SetDataSource(fonte_);
    Grid->SetColunas({u"NOMECADASTRO"_s, u"MINIMOSELECT"_s});
    v->addWidget(Grid, 1);
    connect(BtnAltera, &QPushButton::clicked, this, [this] { Altera(); });
    connect(BtnGrava, &QPushButton::clicked, this, [this] { Grava(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    resize(480, 420);
}

TCadLookups::~TCadLookups() {
    fonte_->SetDataSet(nullptr);
    cds_->Close();
}

void TCadLookups::Abre() {
    cds_->Reabre();
    Bloqueia(true);
}

void TCadLookups::Bloqueia(bool lBloqueia) {
    editando_ = !lBloqueia;
    DbENMinimoSelect->setReadOnly(lBloqueia);
    BtnAltera->setEnabled(lBloqueia);
    BtnGrava->setEnabled(!lBloqueia);
    BtnCancela->setEnabled(!lBloqueia);
}

void TCadLookups::Altera() {
    if (!cds_->Active()) return;
    Bloqueia(false);
    DbENMinimoSelect->setFocus();
}

bool TCadLookups::Grava() {
    if (!editando_) return false;
    if (cds_->EmEdicao()) cds_->Post();
    if (!GravaDataSetTransacao(*cds_)) return false;
    Bloqueia(true);
    return true;
}

void TCadLookups::Cancela() {
    if (cds_->EmEdicao()) cds_->Cancel();
    cds_->CancelUpdates();
    Bloqueia(true);
}

void TCadLookups::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && editando_) {
        // a pending change is resolved first
        const bool pendente = cds_->EmEdicao() || cds_->ChangeCount() > 0;
        if (pendente && Mensagem(u"As informações  não foram salvas. Deseja salvá-las ?"_s, 3) == 6)
            Grava();
        else
            Cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreCadLookups(QWidget* Owner) {
    if (!VerificaDireito(u"CadLookups"_s, tdAcesso)) return;
    std::unique_ptr<TCadLookups> form(new TCadLookups(Owner));
    form->Abre();
    ShowFormModal(form.get());
}
