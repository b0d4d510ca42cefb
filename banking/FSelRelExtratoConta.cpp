/*
 * Collects the filters of a printed account statement in a modal dialog and hands them, as a
 * parameter list, to the report layout the user picks. Account, account type and both dates live
 * in one appended row of an in-memory dataset that the controls are bound to through a data
 * source, while the two check boxes are read directly. Choosing an account refreshes the bank and
 * agency displays and switches the type lookup; printing validates the controls, then builds title
 * and parameters. The datasets must exist before the controls that use them.
 */
#include "banking/FSelRelExtratoConta.h"

#include "banking/LibChequesEmitidos.h"
#include "banking/LibMovimentosBancarios.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelRelExtratoConta::TSelRelExtratoConta(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelRelExtratoConta"_s);
    setWindowTitle(u"Seleção para Extrato Conta"_s);
    panel_ = std::make_unique<TClientDataSet>(u"cdsPanel"_s);
    // The four fields are defined here, CreateDataSet builds the empty table from them and Append
    // opens the single row that the bound controls edit. No Post follows: the methods below read
    // their values straight from the current row.
    panel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger), DefCampo(u"FK_TIPOCONTA", ftInteger),
                           DefCampo(u"DATAINICIAL", ftDate), DefCampo(u"DATAFINAL", ftDate)};
    panel_->CreateDataSet();
    panel_->Append();
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(panel_.get());

    auto* corpo = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    corpo->addLayout(form);
    // every account of the company, active or not
    DbLCBContaCorrente =
        CriaLookupContaCheque(this, u"DbLCBContaCorrente"_s, fonte_, u"FK_CONTACORRENTE"_s, false);
    // ContaEscolhida takes no argument and rereads FK_CONTACORRENTE from the row, so it relies on
    // the lookup having written the key there before this event runs.
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) { ContaEscolhida(); };
    form->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdBanco = CriaMostrador(this, u"EdBanco"_s);
    form->addRow(u"Banco"_s, EdBanco);
    EdAgencia = CriaMostrador(this, u"EdAgencia"_s);
    form->addRow(u"Agência"_s, EdAgencia);
    DbLCBTipoConta = CriaLookupBancario(this,
                                        {u"DbLCBTipoConta"_s,
                                         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCONTABANCARIA T Where "
                                         "ClausulaLookup"_s,
                                         u"T"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s,
                                         u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
                                        fonte_, u"FK_TIPOCONTA"_s);
    QWidget* linhaTipoConta = ComDescricao(this, DbLCBTipoConta);
    DbLCBTipoConta->EditAssociado()->setReadOnly(true);
    DbLCBTipoConta->EditAssociado()->setFocusPolicy(Qt::NoFocus);
    DbLCBTipoConta->EditAssociado()->setPlaceholderText(u"Todos os Tipos de Conta"_s);
    form->addRow(u"Tipo Conta"_s, linhaTipoConta);

    auto* periodo = new QGroupBox(u"Periodo"_s, this);
    periodo->setObjectName(u"GBPeriodo"_s);
    auto* fp = new QFormLayout(periodo);
    TCamposCadastro c(periodo, fp, fonte_);
    // Both dates are marked Obrigatorio; account and account type are not, because leaving them
    // empty stands for all of them.
    DbEDInicial = c.Campo<TCvDbEditDate>(u"DbEDInicial"_s, {}, u"DATAINICIAL"_s, u"Inicial"_s, Obrigatorio);
    DbEDFinal = c.Campo<TCvDbEditDate>(u"DbEDFinal"_s, {}, u"DATAFINAL"_s, u"Final"_s, Obrigatorio);
    corpo->addWidget(periodo);

    DbLCBLayout = new TCvDbLookupComboBox(this);
    DbLCBLayout->setObjectName(u"DbLCBLayOutCustomizado"_s);
    DbLCBLayout->SetKeyField(u"PK"_s);
    DbLCBLayout->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBLayout->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBLayout->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBLayout->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBLayout->Corvane()->Obrigatorio = true;
    auto* descricao = new QLineEdit(this);
    descricao->setObjectName(u"EdDescricaoLayout"_s);
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    DbLCBLayout->SetEditAssociado(descricao);
    // CarregaLayouts dereferences cdsLayouts_ and DbLCBLayout, so both have to be created before
    // the call.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    DbLCBLayout->SetBotaoAdicional(true);
    // iPkRetorno carries the key from the configuration form back to the lookup. The list is
    // reloaded before AtribuiChave, so that a layout created in that form is already in it when
    // its key is assigned; with 0 no key is assigned here.
    DbLCBLayout->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
        if (iPkRetorno != 0) DbLCBLayout->AtribuiChave(iPkRetorno);
    };
    auto* ll = new QHBoxLayout;
    ll->addWidget(DbLCBLayout);
    ll->addWidget(descricao, 1);
    auto* lf = new QFormLayout;
    lf->addRow(u"Configuração"_s, ll);
    corpo->addLayout(lf);

    CkExibeNaoCompensados = new QCheckBox(u"Exibe não compensados"_s, this);
    CkExibeNaoCompensados->setObjectName(u"CkExibeNaoCompensados"_s);
    CkExibeNaoCompensados->setChecked(true);
    CkExibeLctosFuturos = new QCheckBox(u"Exibe Lançamentos Futuros"_s, this);
    CkExibeLctosFuturos->setObjectName(u"CkExibeLctosFuturos"_s);
    corpo->addWidget(CkExibeNaoCompensados);
    corpo->addWidget(CkExibeLctosFuturos);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    // The result is dropped, so neither a failed nor a successful run closes the dialog from here,
    // and the user can change a filter and print again.
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    ContaEscolhida();
    resize(520, 380);
}

// The lookups are children of the dialog and are deleted by its base destructor, after the
// unique_ptr members have already released the datasets. They are detached here, while both sides
// still exist.
TSelRelExtratoConta::~TSelRelExtratoConta() {
    DbLCBLayout->SetCDSExplicito(nullptr);
    DbLCBContaCorrente->SetDataSource(nullptr);
    DbLCBTipoConta->SetDataSource(nullptr);
}

// Key 0 means no account. With a key such as 7, the type lookup is disabled and LeContaCheque(7)
// supplies the texts, each joined as code, " - " and name.
void TSelRelExtratoConta::ContaEscolhida() {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    // the type keeps its value while an account is chosen, and is still sent
    DbLCBTipoConta->setEnabled(conta == 0);
    if (conta == 0) {
        EdBanco->setText(u"Todos os Bancos"_s);
        EdAgencia->setText(u"Todas as Agências"_s);
        return;
    }
    const TContaCheque c = LeContaCheque(conta);
    EdBanco->setText(c.CodigoBanco + u" - "_s + c.NomeBanco);
    EdAgencia->setText(c.Agencia + u" - "_s + c.NomeAgencia);
}

// The lookup is detached before the dataset is refilled and attached again only when
// LeLayoutsPermitidos returns true; otherwise it stays without an explicit list.
void TSelRelExtratoConta::CarregaLayouts() {
    DbLCBLayout->SetCDSExplicito(nullptr);
    if (LeLayoutsPermitidos(GrupoRelatorioExtrato, *cdsLayouts_))
        DbLCBLayout->SetCDSExplicito(cdsLayouts_.get());
}

int TSelRelExtratoConta::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_);
}

// Gathers the row and the check boxes into one filter, which ParametrosExtratoConta turns into the
// report's lines. Without an Ambiente the company is 0, and a null date is sent as DataVazia
// instead of being converted.
QStringList TSelRelExtratoConta::Parametros() const {
    TFiltroExtratoConta f;
    f.PkEmpresa = Ambiente ? Ambiente->PkEmpresa : 0;
    f.PkContaCorrente = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    f.PkTipoConta = panel_->FieldByName(u"FK_TIPOCONTA")->AsInteger();
    const TField* i = panel_->FieldByName(u"DATAINICIAL");
    const TField* fi = panel_->FieldByName(u"DATAFINAL");
    f.Inicial = i->IsNull() ? DataVazia : i->AsDateTime();
    f.Final = fi->IsNull() ? DataVazia : fi->AsDateTime();
    f.ExibeNaoCompensado = CkExibeNaoCompensados->isChecked();
    f.ExibeLctosFuturos = CkExibeLctosFuturos->isChecked();
    return ParametrosExtratoConta(f);
}

// Without an account nothing is read and both account and bank code go in blank. The dates are the
// text shown in the edits, not the row's values.
QString TSelRelExtratoConta::Titulo() const {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const TContaCheque c = conta ? LeContaCheque(conta) : TContaCheque{};
    return TituloExtratoConta(conta ? c.ContaCorrente : QString(), c.CodigoBanco, DbEDInicial->text(),
                              DbEDFinal->text());
}

// Returns true only when the report call finished without an exception. Exception is caught first
// so that its own Message() is shown; other standard exceptions have what() decoded as UTF-8.
bool TSelRelExtratoConta::Imprime() {
    if (!ValidaControles(this)) return false;
    try {
        ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Parametros());
        return true;
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1, 2);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    return false;
}

void AbreSelRelExtratoConta(QWidget* Owner) {
    if (!VerificaDireito(u"SelRelExtratoConta"_s, 2)) return;
    // The unique_ptr destroys the dialog as soon as ShowFormModal returns. Qt then removes it from
    // Owner's children, so the parent does not delete it a second time.
    std::unique_ptr<TSelRelExtratoConta> form(new TSelRelExtratoConta(Owner));
    ShowFormModal(form.get());
}
