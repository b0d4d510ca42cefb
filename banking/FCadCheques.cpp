/*
 * Runs the register form for issued cheques: it builds the controls in the constructor, hooks them
 * to the main dataset and tells standalone cheques from those created by a settlement.
 * FK_BAIXAPAGARRECEBER decides that split: non-zero blocks editing and deleting from the toolbar
 * and shows the settlement's títulos instead of the description. AtualizaCheque is the central
 * refresh, run after scrolling, mode changes and saves, and it opens or closes the payments
 * dataset that the print methods then hand on. While a cheque is being edited, ContaEscolhida
 * takes over the bank labels and proposes the number, using ultimaConta_ to tell a real change of
 * account from a mere redisplay.
 */
#include "banking/FCadCheques.h"

#include "banking/CLibCheques.h"
#include "banking/LibChequesEmitidos.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Gives 0 when there is no environment object, so callers can use the result without testing the
// pointer.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
const QString kChequeDeBaixa = u"Cheque gerado através de Baixa de Títulos."_s;
} // namespace

// The order matters here: the edits and tabs are created before the toolbar and dataset events at
// the end are assigned, because those events call AtualizaCheque, which dereferences nearly all of
// them.
TCadCheques::TCadCheques(QWidget* owner)
    : TCadastroBase(owner, u"CadCheques"_s, u"Cheques"_s, u"DmCadCheques"_s, u"dspCadCheques"_s) {
    ToolBar->setObjectName(u"TBarCheques"_s);
    DbLCBContaCorrente = CriaLookupContaCheque(PanelDados, u"DbLCBContaCorrente"_s, DataSource(),
                                               u"FK_CONTACORRENTE"_s, true);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    DbLCBContaCorrente->SetBotaoAdicional(true);
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        // An opening that returns no valid value becomes key 0 rather than an undefined key.
        pk = r.isValid() ? r.toInt() : 0;
    };
    // Runs on every redisplay of the account, not just when the user picks another one, which is
    // why ContaEscolhida compares with ultimaConta_.
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) { ContaEscolhida(); };
    // The account and the number share one check because a duplicate is judged on the pair:
    // changing either half can collide with a cheque already entered.
    DbLCBContaCorrente->Corvane()->OnValida = [this](QObject*, bool& valido) { valido = ValidaNumero(); };
    AdicionaCampo(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdAgencia = CriaMostrador(PanelDados, u"EdAgencia"_s);
    AdicionaCampo(u"Agência"_s, EdAgencia);
    EdBanco = CriaMostrador(PanelDados, u"EdBanco"_s);
    AdicionaCampo(u"Banco"_s, EdBanco);

    TCamposCadastro c = Campos();
    // clang-format off
    DbENNumeroCheque = c.Campo<TCvDbEditNum>(  u"DbENNumeroCheque"_s, u"999999"_s,         u"NUMEROCHEQUE"_s, u"Número"_s,     Obrigatorio);
    DbENValor        = c.Campo<TCvDbEditNum>(  u"DbENValor"_s,        u"999.999.999,99"_s, u"VALOR"_s,        u"Valor"_s,      Obrigatorio);
    DbEDDataEmissao  = c.Campo<TCvDbEditDate>( u"DbEDDataEmissao"_s,  {},                  u"DATAEMISSAO"_s,  u"Emissão"_s,    Obrigatorio);
    DbECFavorecido   = c.Campo<TCvDbEditChar>( u"DbECFavorecido"_s,   {},                  u"FAVORECIDO"_s,   u"Favorecido"_s);
    DbECLocalidade   = c.Campo<TCvDbEditChar>( u"DbECLocalidade"_s,   {},                  u"LOCALIDADE"_s,   u"Localidade"_s, Obrigatorio);
    // clang-format on
    SemSinal({DbENValor});
    DbECFavorecido->SetMaxLength(40);
    DbECLocalidade->SetMaxLength(30);
    DbENNumeroCheque->Corvane()->OnValida = [this](QObject*, bool& valido) { valido = ValidaNumero(); };

    EdCompensacao = CriaMostrador(PanelDados, u"EdCompensacao"_s);
    AdicionaCampo(u"Compensação"_s, EdCompensacao);
    EdVinculado = CriaMostrador(PanelDados, u"EdVinculado"_s);
    AdicionaCampo(u"Vinculado"_s, EdVinculado);
    EdOrigem = CriaMostrador(PanelDados, u"EdOrigem"_s);
    BtnIr = new QPushButton(u"Ir"_s, PanelDados);
    BtnIr->setObjectName(u"BtnIr"_s);
    AdicionaCampo(u"Origem"_s, EdOrigem);
    ColocaBotaoAoLado(campos_, EdOrigem, BtnIr);
    connect(BtnIr, &QPushButton::clicked, this, [this] { Ir(); });

    PgcCheque = new QTabWidget(PanelDados);
    PgcCheque->setObjectName(u"PgcCheque"_s);
    TbsDescricao = new QWidget;
    TbsDescricao->setObjectName(u"TbsDescricao"_s);
    auto* fd = new QFormLayout(TbsDescricao);
    DbLCBHistorico = CriaLookupHistoricoCheque(TbsDescricao, u"DbLCBHistorico"_s, DataSource(), u"FK_HISTORICO"_s);
    DbLCBHistorico->SetBotaoAdicional(true);
    DbLCBHistorico->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadHistorico"_s, this, {cds()->FieldByName(u"FK_HISTORICO")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    // the history's text proposes the description when the choice changes
    DbLCBHistorico->OnAfterDisplayEdits = [this](QObject*) {
        // A closed dataset counts as history 0, so this handler can run before the form has opened
        // its data.
        const int historico = cds()->Active() ? cds()->FieldByName(u"FK_HISTORICO")->AsInteger() : 0;
        const bool mudou = historico != ultimoHistorico_;
        // Stored before the early return so that it also follows changes seen while browsing.
        // Going from history 4 to 7 during an edit replaces the description; a redisplay of 7
        // finds no change and keeps what the user typed. Clearing to 0 is remembered too, so
        // choosing 7 again writes its text again.
        ultimoHistorico_ = historico;
        if (!mudou || historico == 0 || !cds()->EmEdicao()) return;
        auto h = CriaConsultaGenerica(u"select DESCRICAO from HISTORICO where PK = :PK"_s, {{u"PK"_s, historico}});
        h->Open();
        // A history key with no matching row leaves the current description as it is.
        if (!h->IsEmpty()) cds()->FieldByName(u"OBSERVACAO")->SetAsString(h->FieldByName(u"DESCRICAO")->AsString());
    };
    fd->addRow(u"Histórico"_s, DbLCBHistorico);
    TCamposCadastro d(TbsDescricao, fd, DataSource());
    DbMDescricao = d.Campo<TCvDbMemo>(u"DbMDescricao"_s, {}, u"OBSERVACAO"_s, u"Descrição"_s, Obrigatorio);
    PgcCheque->addTab(TbsDescricao, u"Descricao do Pagamento"_s);

    conexaoPagamentos_ = std::make_unique<TCvSharedConnection>();
    // Without DMClient the connection simply gets no parent; the pointer is tested so the
    // constructor does not dereference null.
    conexaoPagamentos_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexaoPagamentos_->ChildName = u"DmCadCheques"_s;
    pagamentos_ = std::make_unique<TCvClientDataSet>(u"cdsPagamentos"_s, this);
    // The payments are read through their own child connection to DmCadCheques, the same module
    // name the main dataset uses, but from a different provider.
    pagamentos_->SetRemoteServer(conexaoPagamentos_.get());
    pagamentos_->SetProviderName(u"dspPagamentos"_s);
    fontePagamentos_ = new TDataSource(this);
    fontePagamentos_->SetDataSet(pagamentos_.get());
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // and deletes it.
    TbsTitulos = new QWidget;
    TbsTitulos->setObjectName(u"TbsTitulos"_s);
    auto* vt = new QVBoxLayout(TbsTitulos);
    GrdTitulos = new TCvDbGrid(TbsTitulos);
    GrdTitulos->setObjectName(u"GrdTitulos"_s);
    GrdTitulos->SetDataSource(fontePagamentos_);
    GrdTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                     {u"VALORBAIXA"_s, u"Valor"_s},
                                                     {u"NOMEFORNECEDOR"_s, u"Descrição do Pagamento"_s},
                                                     {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    vt->addWidget(GrdTitulos);
    PgcCheque->addTab(TbsTitulos, u"Títulos"_s);
    campos_->addRow(PgcCheque);

    auto* botoes = new QHBoxLayout;
    BtnCheque = new QPushButton(u"Cheque"_s, PanelDados);
    BtnCheque->setObjectName(u"BtnCheque"_s);
    BtnVerso = new QPushButton(u"Verso"_s, PanelDados);
    BtnVerso->setObjectName(u"BtnVerso"_s);
    BtnCopia = new QPushButton(u"Cópia de Cheque"_s, PanelDados);
    BtnCopia->setObjectName(u"BtnCopia"_s);
    botoes->addStretch(1);
    for (QPushButton* b : {BtnCheque, BtnVerso, BtnCopia})
        botoes->addWidget(b);
    campos_->addRow(botoes);
    connect(BtnCheque, &QPushButton::clicked, this, [this] { ImprimeCheque(); });
    connect(BtnVerso, &QPushButton::clicked, this, [this] { ImprimeVersoCheque(); });
    connect(BtnCopia, &QPushButton::clicked, this, [this] { ImprimeCopiaCheque(); });

    Parametros = {u"TipoSelect"_s, u"PK"_s, u"FK_EMPRESAS"_s};
    cds()->SetIndexFieldNames(u"CodigoBanco;NumeroCheque"_s);
    // Pairs of field and caption, split by a bar and closed by a semicolon. The two literals are
    // joined by the compiler, so the trailing space after "Conta" is what keeps the caption "Conta
    // Corrente" in two words.
    ToolBar->CamposPesquisa = u"NumeroCheque|Número do Cheque;Valor|Valor;DataEmissao|Emissão;ContaCorrente|Conta "
                              "Corrente;Favorecido|Favorecido;Vinculado|Vinculado;DataCompensacao|Data Compensação;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_COPIACHEQUE"_s;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"DATAEMISSAO"_s, u"Emissão"_s},
                                               {u"NUMEROCHEQUE"_s, u"Num.Cheque"_s},
                                               {u"NOMEBANCO"_s, u"Banco"_s},
                                               {u"VALOR"_s, u"Valor"_s},
                                               {u"FAVORECIDO"_s, u"Favorecido"_s},
                                               {u"OBSERVACAO"_s, u"Descrição"_s},
                                               {u"CONTACORRENTE"_s, u"Cta Corrente"_s},
                                               {u"LOCALIDADE"_s, u"Localidade"_s}});

    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click may end without a new row; the defaults below must only be written to one
        // being inserted.
        if (cds()->State() != dsInsert) return;
        cds()->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
        cds()->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate::currentDate()));
        cds()->FieldByName(u"LOCALIDADE")->SetAsString(LocalidadePadrao);
        // Both trackers are cleared before the account is proposed, so the first account of a new
        // cheque counts as a change and brings its own next number.
        ultimaConta_ = 0;
        ultimoHistorico_ = 0;
        // Proposes the account of the last cheque saved in this form, which spares choosing it
        // again when several are entered in a row. It stays 0, and nothing is proposed, until a
        // first save.
        if (contaUltimoSalvo_ != 0) DbLCBContaCorrente->AtribuiChave(contaUltimoSalvo_);
        AtualizaCheque();
    };
    // a cheque paid through a settlement belongs to it
    const auto recusaDeBaixa = [this](TCustomButton* b) {
        // Attached to the click itself, ahead of the edit or delete, so interrupting the button
        // stops the operation before the row is touched.
        if (ChequeDeBaixa()) {
            Mensagem(kChequeDeBaixa, 1);
            b->InterrompeProcesso();
        }
    };
    ToolBar->BotaoAltera->OnClick = recusaDeBaixa;
    ToolBar->BotaoExclue->OnClick = recusaDeBaixa;
    ToolBar->BotaoAltera->OnAfterClick = [this](TCustomButton*) {
        // The trackers start from the stored values, so redisplaying the unchanged account does
        // not renumber the cheque and redisplaying the history does not overwrite its description.
        ultimaConta_ = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
        ultimoHistorico_ = cds()->FieldByName(u"FK_HISTORICO")->AsInteger();
        AtualizaCheque();
    };
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton*) {
        // Browse state means the save went through; if the dataset is still in edit or insert, the
        // remembered account is left alone.
        if (cds()->State() == dsBrowse && !cds()->IsEmpty())
            contaUltimoSalvo_ = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
        AtualizaCheque();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) { AtualizaCheque(); };
    ToolBar->OnAfterModoEdicao = [this](QObject*) { AtualizaCheque(); };
    // Each change of row refreshes the form, which includes reading the account and, for a cheque
    // of a settlement, reopening the payments. Long loops over this dataset pay that cost per row.
    cds()->AfterScroll = [this](TClientDataSet&) { AtualizaCheque(); };
    resize(720, 640);
}

TCadCheques::~TCadCheques() {
    // The payments dataset is a member and is destroyed before the child widgets, so the grid is
    // detached first; otherwise it would still be bound to a dataset that no longer exists.
    GrdTitulos->SetDataSource(nullptr);
}

void TCadCheques::PreparaParametros() {
    // The base fills the parameters first; the company is then set over whatever it left in
    // FK_EMPRESAS, matched without regard to case.
    TCadastroBase::PreparaParametros();
    for (TParam& p : cds()->Params())
        if (p.Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0) p.SetAsInteger(Empresa());
}

void TCadCheques::AposAbrir() {
    // Read once per opening and kept as the default locality of every cheque inserted afterwards.
    LocalidadePadrao = MunicipioEmpresa();
    AtualizaCheque();
}

bool TCadCheques::ChequeDeBaixa() const {
    // The open and non-empty tests come first, so this can be called in any state, even before the
    // data is opened.
    return cds()->Active() && !cds()->IsEmpty() && cds()->FieldByName(u"FK_BAIXAPAGARRECEBER")->AsInteger() != 0;
}

void TCadCheques::ContaEscolhida() {
    if (!cds()->Active()) return;
    const int conta = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    if (conta == 0) {
        EdAgencia->clear();
        EdBanco->clear();
        return;
    }
    const TContaCheque c = LeContaCheque(conta);
    EdAgencia->setText(c.Agencia + u" - "_s + c.NomeAgencia);
    EdBanco->setText(c.CodigoBanco + u" - "_s + c.NomeBanco);
    // The labels above follow the account in any state, but the row may only be written while it
    // is being edited or inserted.
    if (!cds()->EmEdicao()) return;
    const bool mudou = conta != ultimaConta_;
    ultimaConta_ = conta;
    // The bank code, account and bank name are copied into the cheque's own row; the sort order,
    // the search and the grid read them from there.
    cds()->FieldByName(u"CODIGOBANCO")->SetAsString(c.CodigoBanco);
    cds()->FieldByName(u"CONTACORRENTE")->SetAsString(c.ContaCorrente);
    cds()->FieldByName(u"NOMEBANCO")->SetAsString(c.NomeBanco);
    // With 120 as the account's last cheque, an empty number becomes 121. If the user types 500
    // and the same account is redisplayed, 500 stays; if another account is chosen, 500 is
    // replaced by that account's next number.
    if (cds()->FieldByName(u"NUMEROCHEQUE")->AsInteger() == 0 || mudou)
        cds()->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(c.UltimoCheque + 1);
}

bool TCadCheques::ValidaNumero() {
    // Outside an edit there is nothing to check, so browsing neither queries for duplicates nor
    // shows the message.
    if (!cds()->EmEdicao()) return true;
    if (ChequeJaLancado(cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger(),
                        cds()->FieldByName(u"NUMEROCHEQUE")->AsInteger(),
                        cds()->FieldByName(u"PK")->AsInteger())) {
        Mensagem(u"Cheque já lançado."_s, 1);
        return false;
    }
    return true;
}

// Safe to call repeatedly and in any state: it works out everything from the dataset's current
// state and row, and keeps nothing between calls.
void TCadCheques::AtualizaCheque() {
    const bool ativo = cds()->Active() && !cds()->IsEmpty();
    const bool edicao = cds()->EmEdicao();
    const bool deBaixa = ChequeDeBaixa();
    // the history is required when the company integrates with accounting
    DbLCBHistorico->Corvane()->Obrigatorio = IntegraComContabilidade();
    // Editing is tested before the row itself, so the origin is blank during an edit and appears
    // again once the form returns to browsing.
    if (edicao)
        EdOrigem->clear();
    else if (ativo)
        EdOrigem->setText(deBaixa ? u"Baixa de Título a Pagar"_s : u"Avulso"_s);
    else
        EdOrigem->clear();
    // Needs a saved cheque of a settlement and a registered opening for the settlement form, so
    // the button is never enabled with nowhere to go.
    BtnIr->setEnabled(!edicao && ativo && deBaixa && AberturaRegistrada(u"AbreCadBaixaTitulosPagar"_s));
    for (QPushButton* b : {BtnCheque, BtnVerso, BtnCopia})
        b->setEnabled(!edicao && ativo);
    if (ativo) {
        // FindField may return null, so a dataset without this column shows an empty box; a null
        // date is shown the same way.
        const TField* comp = cds()->FindField(u"DATACOMPENSACAO");
        EdCompensacao->setText(comp && !comp->IsNull() ? comp->AsString() : QString());
        const TField* vinc = cds()->FindField(u"VINCULADO");
        EdVinculado->setText(vinc ? vinc->AsString() : QString());
    } else {
        EdCompensacao->clear();
        EdVinculado->clear();
    }
    // During an edit these two labels belong to ContaEscolhida, which follows the account being
    // chosen.
    if (!edicao && ativo) {
        const int conta = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
        const TContaCheque c = LeContaCheque(conta);
        EdAgencia->setText(conta ? c.Agencia + u" - "_s + c.NomeAgencia : QString());
        EdBanco->setText(conta ? c.CodigoBanco + u" - "_s + c.NomeBanco : QString());
    }
    // the títulos of the settlement, or the description of a cheque without one
    pagamentos_->Close();
    if (deBaixa) {
        DefineParametros(*pagamentos_,
                         {{u"FK_BAIXAPAGARRECEBER"_s, cds()->FieldByName(u"FK_BAIXAPAGARRECEBER")->AsInteger()}});
        pagamentos_->Abre();
    }
    PgcCheque->setTabVisible(PgcCheque->indexOf(TbsDescricao), !deBaixa);
    PgcCheque->setTabVisible(PgcCheque->indexOf(TbsTitulos), deBaixa);
    // Set after the visibility of both tabs, so the page brought forward is the one just shown.
    PgcCheque->setCurrentWidget(deBaixa ? TbsTitulos : TbsDescricao);
}

// Returns 0 after telling the user that no model is configured; the three print methods stop on
// that value without a second message.
int TCadCheques::ModeloDaConta() {
    const int modelo = LeContaCheque(cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger()).PkModelo;
    if (modelo == 0) Mensagem(u"Configuração de Cheque não definida para esta banco."_s, 1);
    return modelo;
}

void TCadCheques::ImprimeCheque() {
    if (!cds()->Active() || cds()->IsEmpty()) return;
    const int modelo = ModeloDaConta();
    if (modelo == 0) return;
    TCvCheques c(this);
    c.SetModeloCheque(modelo);
    // Printing works on the current row of the main dataset plus, for a cheque of a settlement,
    // the títulos already loaded by AtualizaCheque.
    c.DefineDataSets(cds(), pagamentos_->Active() ? pagamentos_.get() : nullptr);
    c.ImprimeCheques(PortaImpressoraCheque());
}

void TCadCheques::ImprimeVersoCheque() {
    if (!cds()->Active() || cds()->IsEmpty()) return;
    const int modelo = ModeloDaConta();
    if (modelo == 0) return;
    TCvCheques c(this);
    c.SetModeloCheque(modelo);
    c.DefineDataSets(cds(), pagamentos_->Active() ? pagamentos_.get() : nullptr);
    c.ImprimeVerso(false, PortaImpressoraCheque());
}

void TCadCheques::ImprimeCopiaCheque() {
    if (!cds()->Active() || cds()->IsEmpty()) return;
    const int modelo = ModeloDaConta();
    if (modelo == 0) return;
    TCvCheques c(this);
    c.SetModeloCheque(modelo);
    c.DefineDataSets(cds(), pagamentos_->Active() ? pagamentos_.get() : nullptr);
    c.ImprimeCopias(false);
}

void TCadCheques::Ir() {
    // The row is reloaded before its link is trusted, since the settlement may have changed after
    // the button was enabled. That is why ChequeDeBaixa is asked again here even though the button
    // already required it.
    if (!ToolBar->RecarregaRegistroAtual()) return;
    if (!ChequeDeBaixa()) {
        Mensagem(u"Lançamento Avulso"_s, 2);
        return;
    }
    ExecutaAbertura(u"AbreCadBaixaTitulosPagar"_s, this, {cds()->FieldByName(u"FK_BAIXAPAGARRECEBER")->AsInteger()});
    // The settlement form may have altered this cheque, so the row is read once more and the
    // labels, tabs and títulos are rebuilt from it.
    ToolBar->RecarregaRegistroAtual();
    AtualizaCheque();
}

int AbreCadCheques(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadCheques(Owner), Pk);
}
