/*
 * Keeps the card sales of the company, each with the instalments the card administrator will pay
 * over. The instalments are never typed: when a field they depend on changes, CampoAlterado
 * refreshes the administrator's terms where needed and RegeraParcelasCartao rebuilds them all.
 * CalcDiasRepasse must therefore be set before a rebuild, which AplicaAdministradora does. The
 * flag reagindo_ is up while the code itself writes fields, so that those writes do not start
 * another reaction. Sales can also be imported from an MFD file, one record per sale, through the
 * same rebuild and saved together.
 */
#include "banking/FCadControleCartaoCredito.h"

#include "banking/ArquivoMFD.h"
#include "banking/LibCartoes.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/FeriadosServidor.h"
#include "payables/FuncoesParcelas.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The value is 0 when there is no Ambiente, and the queries then ask for company 0.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

} // namespace

TCadControleCartaoCredito::TCadControleCartaoCredito(QWidget* owner)
    : TCadastroBase(owner, u"CadControleCartaoCredito"_s, u"Controle de Cartão de Crédito e Débito"_s,
                    u"DmCadControleCartao"_s, u"dspCadControleCartao"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo          = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,          u"999999"_s, u"CODIGO"_s,              u"Código"_s);
    DbCBTipoCartao      = c.Campo<TCvDbComboBox>( u"DbCBTipoCartao"_s,      {},          u"CARTAODEBITOCREDITO"_s, u"Tipo de Cartão"_s, Obrigatorio);
    // clang-format on
    DbCBTipoCartao->SetItems({u"D - Débito"_s, u"C - Crédito"_s});

    // the administrators of the company or its group that take the record's kind of card, with the
    // credit fee for the record's number of instalments
    DbLCBAdmCartao = CriaLookupBancario(
        PanelDados,
        {u"DbLCBAdmCartao"_s,
         u"Select A.PK, A.CODADMCARTAO, A.NOME, A.QTDEDIASDEBITO, A.QTDEDIASCREDITO, A.PERCTAXADEBITO, "
         "T.NPERCTAXACREDITO as PERCTAXACREDITO From ADMCARTAOCREDITO A "
         "left join P_TAXAADMCARTAOCREDITO(A.PK, :iNumeroParcelas) T on 1 = 1 Where "_s +
             CondicaoAdmCartaoEmpresa(u"A"_s) +
             u" and :sDebitoCredito in (case when A.CARTAOCREDITO = 'S' then 'C' end, case when "
             "A.CARTAODEBITO = 'S' then 'D' end) and ClausulaLookup"_s,
         u"A"_s, u"PK"_s, u"CODADMCARTAO"_s, u"NOME"_s, u"A.CODADMCARTAO;A.NOME"_s, u"Código;Nome"_s},
        DataSource(), u"FK_ADMCARTAOCREDITO"_s);
    DbLCBAdmCartao->Corvane()->Obrigatorio = true;
    // The select needs a value for both parameters before a sale is open: one instalment and
    // debit. AjustaLookupAdm replaces them with those of the current record.
    DefineParametroSelecao(DbLCBAdmCartao, u"iNumeroParcelas"_s, 1);
    DefineTipoLookupAdm(u"D"_s);
    DbLCBAdmCartao->SetBotaoAdicional(true);
    // Opens the administrators' form on the one now chosen. The pk handed back is 0 when the form
    // returns nothing.
    DbLCBAdmCartao->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadAdmCartaoCredito"_s, this,
                                           {cds()->FieldByName(u"FK_ADMCARTAOCREDITO")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Adm.Cartão"_s, DbLCBAdmCartao);

    // clang-format off
    DbEDDataLancamento         = c.Campo<TCvDbEditDate>( u"DbEDDataLancamento"_s,         {},                   u"DATALANCAMENTO"_s,         u"Lançamento"_s,  Obrigatorio);
    DbENValorVenda             = c.Campo<TCvDbEditNum>(  u"DbENValorVenda"_s,             u"999.999.999,99"_s, u"VALORVENDA"_s,             u"Valor Venda"_s, Obrigatorio);
    DbENTaxaAdministrativa     = c.Campo<TCvDbEditNum>(  u"DbENTaxaAdministrativa"_s,     u"999,99"_s,         u"TAXAADMINISTRATIVA"_s,     u"% Taxa"_s);
    DbENNumeroParcelas         = c.Campo<TCvDbEditNum>(  u"DbENNumeroParcelas"_s,         u"99"_s,             u"NUMEROPARCELAS"_s,         u"Parc."_s,       Obrigatorio);
    DbCBParcPelaAdministradora = c.Campo<TCvDbCheckBox>( u"DbCBParcPelaAdministradora"_s, {},                  u"PARCPELAADMINISTRADORA"_s, u"Parcelado pela Administradora"_s);
    DbECAprovacao              = c.Campo<TCvDbEditChar>( u"DbECAprovacao"_s,              {},                  u"APROVACAO"_s,              u"Aprovação"_s);
    // clang-format on
    SemSinal({DbENValorVenda, DbENTaxaAdministrativa});
    DbECAprovacao->SetMaxLength(20);

    // the repasse instalments, browsed only: they are rebuilt from the sale
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasCartao"_s, this);
    auto* fonteParcelas = new TDataSource(this);
    fonteParcelas->SetDataSet(cdsParcelas_.get());
    GBParcelas = new QGroupBox(u"Parcelas"_s, PanelDados);
    GBParcelas->setObjectName(u"GBParcelas"_s);
    auto* gv = new QVBoxLayout(GBParcelas);
    TBarParcelas = new TCvToolBarDetalhe(GBParcelas);
    TBarParcelas->setObjectName(u"TBarParcelas"_s);
    CriaBotoesToolBarDetalhe(TBarParcelas);
    // Only the buttons that would change rows are hidden, since a hand-made change would be lost
    // at the next rebuild. Each pointer is tested before use.
    for (QWidget* b :
         {static_cast<QWidget*>(TBarParcelas->BotaoGrava), static_cast<QWidget*>(TBarParcelas->BotaoCancela),
          static_cast<QWidget*>(TBarParcelas->BotaoInclue), static_cast<QWidget*>(TBarParcelas->BotaoAltera),
          static_cast<QWidget*>(TBarParcelas->BotaoExclue)})
        if (b) b->hide();
    TBarParcelas->DataSet = cdsParcelas_.get();
    gv->addWidget(TBarParcelas);
    GridParcelas = new TCvDbGrid(GBParcelas);
    GridParcelas->setObjectName(u"GridParcelas"_s);
    GridParcelas->SetDataSource(fonteParcelas);
    GridParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"NUMEROPARCELA"_s, u"Nro.Parcela"_s},
                                                        {u"DATAREPASSE"_s, u"Data Repasse"_s},
                                                        {u"VALORPARCELA"_s, u"Valor Parcela"_s},
                                                        {u"VALORRECEBER"_s, u"Valor Receber"_s},
                                                        {u"VALOREMABERTO"_s, u"Valor em Aberto"_s}});
    TBarParcelas->Grid = GridParcelas;
    gv->addWidget(GridParcelas);
    LblTotalReceber = new QLabel(GBParcelas);
    LblTotalReceber->setObjectName(u"LblTotalReceber"_s);
    LblTotalReceber->setMinimumWidth(110);
    LblTotalReceber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(u"Total Receber"_s, GBParcelas));
    total->addWidget(LblTotalReceber);
    gv->addLayout(total);
    campos_->addRow(GBParcelas);
    // A rebuild, or a move to another sale, changes the rows of this dataset, and the total label
    // follows from here.
    connect(fonteParcelas, &TDataSource::DataSetChanged, this, [this] { AtualizaTotal(); });
    // A null field means that the record as a whole changed, for instance after a move to another
    // sale. Changes of a single field go to the other DataChange handler, which calls
    // CampoAlterado.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (f) return;
        AjustaLookupAdm();
        AtualizaTotal();
    });

    BtnLeArqMDF = new QPushButton(u"Le Arq.MDF"_s, this);
    BtnLeArqMDF->setObjectName(u"BtnLeArqMDF"_s);
    ToolBar->AdicionaBotao(BtnLeArqMDF);
    connect(BtnLeArqMDF, &QPushButton::clicked, this, [this] { EscolheArquivoMFD(); });

    // the code is unique within the company
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        const QString codigo = DbENCodigo->text().trimmed();
        // The sale's own PK is left out, so that saving an existing sale with its code unchanged
        // does not count as a duplicate. The same code in another company is allowed.
        const QString condicao =
            u"PK <> %1 and (FK_Empresas = %2)"_s.arg(cds()->PegaPk()).arg(EmpresaAtual());
        if (ExisteRegistro(u"CONTROLECARTAO"_s, u"Codigo"_s, codigo, condicao, QString(), nullptr, false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });

    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"NOMEADMCARTAO"_s, u"Nome Administradora"_s},
                                                {u"DATALANCAMENTO"_s, u"Lançamento"_s},
                                                {u"VALORVENDA"_s, u"Valor Venda"_s},
                                                {u"CARTAODEBITOCREDITO"_s, u"Tipo"_s}});
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s, u"FK_EMPRESAS"_s};
    ToolBar->CamposPesquisa =
        u"CODIGO|Código;DATALANCAMENTO|Lançamento;CARTAODEBITOCREDITO|Débito/Crédito;CODADMCARTAO|Código "
        "Afministradora;NOMEADMCARTAO|Nome Administradora;VALORVENDA|Valor Venda;APROVACAO|Aprovação;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->OtimizaSelect = true;
    ToolBar->InclusaoEmLote = true;
    ToolBar->SetTabelaNumeroAutomatica(u"CONTROLE CARTÃO CRÉDITO"_s);
    ToolBar->Generator = u"G_CONTROLECARTAO"_s;
    // The defaults are written with reagindo_ up; otherwise NUMEROPARCELAS and DATALANCAMENTO
    // would each rebuild the instalments of a sale that has no value yet. Nothing is done if the
    // dataset did not enter insert.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        reagindo_ = true;
        cds()->FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        cds()->FieldByName(u"DATALANCAMENTO")->SetAsDateTime(Date());
        cds()->FieldByName(u"EMCAIXA")->SetAsString(u"N"_s);
        cds()->FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
        cds()->FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
        reagindo_ = false;
        // The days left over from the sale shown before must not count for the new one; choosing
        // an administrator sets them.
        CalcDiasRepasse = 0;
        AjustaParcelado();
    };
    // a sale whose instalments were received stays as it is
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        // Leaving early lets the button do its work. With a receipt found, InterrompeProcesso
        // stops it after the message.
        if (!ExistemBaixasCartao()) return;
        MensagemComponente(u"Controle de Cartão não pode ser alterado pois existem baixas."_s, 1, 2);
        b->InterrompeProcesso();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        if (!ExistemBaixasCartao()) return;
        MensagemComponente(u"Controle de Cartão não pode ser excluido pois existem baixas."_s, 1, 2);
        b->InterrompeProcesso();
    };
    LigaImprimeLista(ToolBar, this, u"AbreSelRelControleCartao"_s);
    // The handler already installed is kept and called first, because the assignment below would
    // otherwise replace it.
    const auto consulta = ToolBar->OnAfterModoConsulta;
    ToolBar->OnAfterModoConsulta = [this, consulta](QObject* s) {
        if (consulta) consulta(s);
        AjustaLeitura();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        AjustaLeitura();
        AjustaParcelado();
        // the repasse days are the administrator's, not the sale's
        if (ToolBar->Estado == 2) AplicaAdministradora(false);
    };
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (f) CampoAlterado(f);
    });
    resize(640, 720);
}

// The instalments hang on a field of the sale's dataset. They are detached while both datasets
// still exist, since cdsParcelas_ is destroyed before the base class part of the form.
TCadControleCartaoCredito::~TCadControleCartaoCredito() {
    cdsParcelas_->SetDataSetField(nullptr);
}

void TCadControleCartaoCredito::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    // the sales are the selected company's
    if (TParam* p = cds()->Params().FindParam(u"FK_EMPRESAS"_s)) p->SetAsInteger(EmpresaAtual());
}

// The instalments are tied to the dataset just opened, so this must run again after each
// reopening, as the import does. The amounts are formatted only when the detail is active.
void TCadControleCartaoCredito::AposAbrir() {
    LigaDetalhe(*cdsParcelas_, *cds(), u"QParcelasControleCartao");
    if (cdsParcelas_->Active())
        MostraValoresCartao(*cdsParcelas_, {u"VALORPARCELA", u"VALORRECEBER", u"VALOREMABERTO"});
    AtualizaTotal();
}

void TCadControleCartaoCredito::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    AjustaLeitura();
}

// Sums VALORRECEBER, not VALORPARCELA. With the detail closed the result is zero.
Currency TCadControleCartaoCredito::CalcValorReceber() const {
    Currency soma;
    if (!cdsParcelas_->Active()) return soma;
    TField* receber = cdsParcelas_->FieldByName(u"VALORRECEBER"_s);
    cdsParcelas_->PercorreRegistros(true, [&](bool&) { soma += receber->AsCurrency(); });
    return soma;
}

// Walking through the rows can itself signal a dataset change, which calls this method again. The
// flag ends that loop at the first nested call.
void TCadControleCartaoCredito::AtualizaTotal() {
    if (totalizando_) return;
    totalizando_ = true;
    LblTotalReceber->setText(FormataValor(CalcValorReceber()));
    totalizando_ = false;
}

// An instalment counts as received, even in part, when its open amount differs from the amount to
// receive. Example: 97,00 to receive with 47,00 open blocks the sale; 97,00 with 97,00 open does
// not. The walk stops at the first difference.
bool TCadControleCartaoCredito::ExistemBaixasCartao() const {
    if (!cdsParcelas_->Active()) return false;
    bool baixas = false;
    TField* aberto = cdsParcelas_->FieldByName(u"VALOREMABERTO"_s);
    TField* receber = cdsParcelas_->FieldByName(u"VALORRECEBER"_s);
    cdsParcelas_->PercorreRegistros(true, [&](bool& para) {
        baixas = aberto->AsCurrency() != receber->AsCurrency();
        para = baixas;
    });
    return baixas;
}

// Replaces all instalments with new ones worked out from the sale's current fields and from
// CalcDiasRepasse. It does not look for receipts itself: the handler of the alter button has to
// refuse such sales before an edit begins.
void TCadControleCartaoCredito::RegeraParcelasCartao() {
    TClientDataSet& v = *cds();
    if (!cdsParcelas_->Active()) return;
    TControleCartao c;
    c.PK = v.FieldByName(u"PK")->AsInteger();
    c.CalcDiasRepasse = CalcDiasRepasse;
    c.DataLancamento = v.FieldByName(u"DATALANCAMENTO")->AsDateTime();
    c.ValorVenda = v.FieldByName(u"VALORVENDA")->AsCurrency();
    // the check box writes its field: 'S' ticked, 'N' otherwise
    c.ParcPelaAdministradora =
        v.FieldByName(u"PARCPELAADMINISTRADORA")->AsString() == u"S"_s ? u"S"_s : u"N"_s;
    c.NumeroParcelas = v.FieldByName(u"NUMEROPARCELAS")->AsInteger();
    // The inverse of the step in AplicaAdministradora: a fee of 250 there is stored as raw 25000
    // and comes back here as 250.
    c.TaxaAdministrativa = v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency().Raw() / 100;
    std::vector<TParcelaRepasse> parcelas;
    // Calculated before the old rows are touched, so an error in the calculation leaves the
    // existing instalments in place.
    GeraParcelasRepasseCartao(c, parcelas, CalendarioEmpresa());
    // The grid is kept still during the deletes and appends; each DisableControls needs its
    // EnableControls below.
    cdsParcelas_->DisableControls();
    // First is repeated in each round because every Delete shortens the set, until it is empty.
    while (!cdsParcelas_->IsEmpty()) {
        cdsParcelas_->First();
        cdsParcelas_->Delete();
    }
    // One call reserves a key for each instalment. Three instalments take the number returned and
    // the two after it, through pk++. An empty list reserves nothing.
    int64_t pk = parcelas.empty() ? 0 : ReservaGenerator(u"G_PARCELASCONTROLECARTAO"_s, int(parcelas.size()));
    for (const TParcelaRepasse& p : parcelas) {
        cdsParcelas_->Append();
        cdsParcelas_->FieldByName(u"PK")->SetAsInteger(int(pk++));
        cdsParcelas_->FieldByName(u"FK_CONTROLECARTAO")->SetAsInteger(c.PK);
        cdsParcelas_->FieldByName(u"NUMEROPARCELA")->SetAsInteger(p.NumeroParcela);
        cdsParcelas_->FieldByName(u"DATAREPASSE")->SetAsDateTime(p.DataRepasse);
        cdsParcelas_->FieldByName(u"VALORPARCELA")->SetAsCurrency(p.ValorParcela);
        cdsParcelas_->FieldByName(u"VALORRECEBER")->SetAsCurrency(p.ValorReceber);
        cdsParcelas_->FieldByName(u"VALOREMABERTO")->SetAsCurrency(p.ValorEmAberto);
        cdsParcelas_->Post();
    }
    // Leaves the grid on the first instalment instead of the last one appended.
    cdsParcelas_->First();
    cdsParcelas_->EnableControls();
    AtualizaTotal();
}

// Brings the administrator's code, name and days into the form, and the fee only when ComTaxa asks
// for it. With no administrator found, the days become 0 and the sale's fields stay as they are.
void TCadControleCartaoCredito::AplicaAdministradora(bool ComTaxa) {
    TClientDataSet& v = *cds();
    const QString tipo = v.FieldByName(u"CARTAODEBITOCREDITO")->AsString();
    const auto adm = LeAdmCartao(v.FieldByName(u"FK_ADMCARTAOCREDITO")->AsInteger(),
                                 v.FieldByName(u"NUMEROPARCELAS")->AsInteger());
    CalcDiasRepasse = adm ? adm->DiasRepasse(tipo) : 0;
    if (!adm) return;
    // The flag is put back to its former value rather than to false: CampoAlterado calls this with
    // it already up and goes on writing afterwards.
    const bool antes = reagindo_;
    reagindo_ = true;
    v.FieldByName(u"CODADMCARTAO")->SetAsInteger(adm->Codigo);
    v.FieldByName(u"NOMEADMCARTAO")->SetAsString(adm->Nome);
    // The administrator's fee is a whole number in hundredths of the field's unit, hence the
    // factor 100 on the raw value: 250 gives raw 25000.
    if (ComTaxa)
        v.FieldByName(u"TAXAADMINISTRATIVA")->SetAsCurrency(Currency::FromRaw(adm->Taxa(tipo) * 100));
    reagindo_ = antes;
}

// Sets the kind that the select compares with the two case expressions. One without a match yields
// null, so an administrator taking only credit gives ('C', null) and is not listed for 'D'. The
// parameter is created here if the lookup does not have it yet.
void TCadControleCartaoCredito::DefineTipoLookupAdm(const QString& Tipo) {
    TParams& p = DbLCBAdmCartao->Params();
    TParam* par = p.FindParam(u"sDebitoCredito"_s);
    if (!par) par = &p.CreateParam(ftString, u"sDebitoCredito"_s);
    par->SetAsString(Tipo);
}

void TCadControleCartaoCredito::AjustaLookupAdm() {
    // the administrators listed are those of the record's kind, with the fee of its instalments
    if (!cds()->Active()) return;
    const QString tipo = cds()->FieldByName(u"CARTAODEBITOCREDITO")->AsString();
    // A record without a kind lists the debit administrators, and an instalment count of 0 or
    // empty is asked for as 1.
    DefineTipoLookupAdm(tipo.isEmpty() ? u"D"_s : tipo);
    DefineParametroSelecao(DbLCBAdmCartao, u"iNumeroParcelas"_s,
                           std::max(cds()->FieldByName(u"NUMEROPARCELAS")->AsInteger(), 1));
}

void TCadControleCartaoCredito::AjustaParcelado() {
    // financing by the administrator only means something for more than one instalment
    const bool varias = cds()->Active() && cds()->FieldByName(u"NUMEROPARCELAS")->AsInteger() != 1;
    DbCBParcPelaAdministradora->setEnabled(varias && ToolBar->Estado != 0);
    // Going back from three instalments to one unticks the box, which is about to be disabled and
    // could no longer be cleared by hand. The write is kept silent, as the caller that changes the
    // number rebuilds the instalments itself.
    if (!varias && cds()->EmEdicao() && cds()->FieldByName(u"PARCPELAADMINISTRADORA")->AsString() == u"S"_s) {
        const bool antes = reagindo_;
        reagindo_ = true;
        cds()->FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
        reagindo_ = antes;
    }
}

// The import appends records of its own, so its button works only while no sale is being edited,
// the same condition EscolheArquivoMFD tests.
void TCadControleCartaoCredito::AjustaLeitura() {
    BtnLeArqMDF->setEnabled(ToolBar->Estado == 0);
}

// Reacts only to changes made during an edit. Writes made by the code, with reagindo_ up, and the
// loading of a record while browsing pass without effect.
void TCadControleCartaoCredito::CampoAlterado(TField* Campo) {
    if (reagindo_ || ToolBar->Estado == 0 || !cds()->EmEdicao()) return;
    const QString nome = Campo->FieldName().toUpper();
    reagindo_ = true;
    try {
        if (nome == u"CARTAODEBITOCREDITO"_s) {
            // the list of administrators depends on the kind: one that does not take the new kind
            // is no longer the sale's, and the required combo asks for another
            AjustaLookupAdm();
            TField* adm = cds()->FieldByName(u"FK_ADMCARTAOCREDITO"_s);
            if (!adm->IsNull()) {
                const auto lida =
                    LeAdmCartao(adm->AsInteger(), cds()->FieldByName(u"NUMEROPARCELAS")->AsInteger());
                // An administrator that can no longer be read is treated like one that does not
                // take the new kind: key, code and name are cleared together.
                if (!lida || !lida->AceitaTipo(Campo->AsString())) {
                    adm->Clear();
                    cds()->FieldByName(u"CODADMCARTAO"_s)->Clear();
                    cds()->FieldByName(u"NOMEADMCARTAO"_s)->Clear();
                }
            }
            // Terms first, rebuild second: the rebuild uses the fee and the days that this call
            // sets.
            AplicaAdministradora(true);
            RegeraParcelasCartao();
        } else if (nome == u"FK_ADMCARTAOCREDITO"_s) {
            AplicaAdministradora(true);
            RegeraParcelasCartao();
        } else if (nome == u"NUMEROPARCELAS"_s) {
            // the credit fee depends on the number of instalments
            AjustaLookupAdm();
            // Runs before the rebuild because it may turn PARCPELAADMINISTRADORA to 'N', and the
            // instalments are calculated with that value.
            AjustaParcelado();
            AplicaAdministradora(true);
            RegeraParcelasCartao();
        } else if (nome == u"DATALANCAMENTO"_s || nome == u"VALORVENDA"_s ||
                   nome == u"TAXAADMINISTRATIVA"_s || nome == u"PARCPELAADMINISTRADORA"_s) {
            // The administrator's terms are not applied here. Otherwise a fee typed by hand would
            // be overwritten at once by the registered one.
            RegeraParcelasCartao();
        }
    } catch (const Exception& e) {
        // Errors are shown here instead of being passed on, so the flag below is lowered again and
        // later changes still get a reaction.
        Mensagem(e.Message(), 1, 2);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    reagindo_ = false;
}

void TCadControleCartaoCredito::EscolheArquivoMFD() {
    if (ToolBar->Estado != 0) return;
    const QString pasta = LeIniString(u"Financeiro"_s, u"PastaArquivoMFD"_s, PastaMeusDocumentos());
    const QString arquivo =
        AbreArquivoBancario(this, u"Le Arq.MDF"_s, pasta, u"Arquivo Bematech MFD|BE*.*"_s);
    // An empty name means that no file was chosen.
    if (!arquivo.isEmpty()) ImportaArquivoMFD(arquivo);
}

// Appends and posts one imported sale with its instalments, in the local dataset only;
// ImportaArquivoMFD saves them. Returns false, with nothing appended, when no administrator is
// found by the name of the payment form.
bool TCadControleCartaoCredito::GravaVendaCartaoMFD(const QString& Aprovacao, const QString& FormaPagamento,
                                                    Currency Valor, TDateTime Data) {
    const QString tipo = TipoCartaoMFD(FormaPagamento);
    const auto adm = LeAdmCartaoPorNome(FormaPagamento);
    if (!adm) return false;
    TClientDataSet& v = *cds();
    const bool antes = reagindo_;
    // The fields are written without reactions, and the instalments are built once, further down,
    // when all the values are there.
    reagindo_ = true;
    v.Append();
    v.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_ControleCartao"_s)));
    v.FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
    v.FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"N"_s);
    v.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
    v.FieldByName(u"CARTAODEBITOCREDITO")->SetAsString(tipo);
    // Reads the kind and the number of instalments from the record, so both are set above, and the
    // lookup is ready before the administrator's key is written.
    AjustaLookupAdm();
    v.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(adm->Pk);
    v.FieldByName(u"CODADMCARTAO")->SetAsInteger(adm->Codigo);
    v.FieldByName(u"NOMEADMCARTAO")->SetAsString(adm->Nome);
    v.FieldByName(u"DATALANCAMENTO")->SetAsDateTime(Data);
    v.FieldByName(u"VALORVENDA")->SetAsCurrency(Valor);
    v.FieldByName(u"APROVACAO")->SetAsString(Aprovacao);
    v.FieldByName(u"EMCAIXA")->SetAsString(u"N"_s);
    v.FieldByName(u"TAXAADMINISTRATIVA")->SetAsCurrency(Currency::FromRaw(adm->Taxa(tipo) * 100));
    // The rebuild on the next line takes the days from here. It comes before Post, while the sale
    // is still in insert.
    CalcDiasRepasse = adm->DiasRepasse(tipo);
    RegeraParcelasCartao();
    v.Post();
    reagindo_ = antes;
    return true;
}

// Imports all the sales of a file or none: they are posted locally one by one and applied in a
// single transaction at the end.
void TCadControleCartaoCredito::ImportaArquivoMFD(const QString& Arquivo) {
    QString texto;
    try {
        LeArquivoTexto(Arquivo, texto);
    } catch (const std::exception&) {
        return; // an unreadable file is no import
    }
    int gravadas = 0;
    try {
        const TArquivoMFD arquivo = LeArquivoMFD(texto);
        if (!arquivo.TemRegistros) return;
        // The day comes from the file's extension, not from its content, so a renamed file can no
        // longer be imported or changes its day.
        const TDateTime data = DataArquivoMFD(QFileInfo(Arquivo).suffix());
        // the date of the sales is the file's: without one they would be recorded on no day
        if (data == DataVazia) {
            Mensagem(u"A extensão do arquivo \"%1\" não traz a data do movimento (dia, mês e ano): nada "
                     "foi importado."_s.arg(QFileInfo(Arquivo).fileName()),
                     1, 2);
            return;
        }
        // One look-up covers the whole file: if a sale of this company and day already has the
        // file's first identifier as its approval, the file counts as imported and nothing is
        // added.
        auto existe = CriaConsultaGenerica(
            u"Select Pk from ControleCartao where Fk_Empresas = :FK_EMPRESAS and DataLancamento = "
            "cast(:DATA as date) and Aprovacao = :APROVACAO"_s,
            {{u"FK_EMPRESAS"_s, EmpresaAtual()},
             {u"DATA"_s, ToQDate(data).toString(u"dd.MM.yyyy"_s)},
             {u"APROVACAO"_s, arquivo.PrimeiroIdentificador}});
        existe->Open();
        if (!existe->IsEmpty()) {
            Mensagem(u"Movimento de Cartão desta ECF já cadastrado nesta data."_s, 2, 2);
            return;
        }
        // Sales whose payment form has no administrator are skipped and not counted. Of five sales
        // with two such, three are recorded and gravadas is 3; with 0 there is nothing to save.
        for (const TVendaMFD& venda : arquivo.Vendas)
            if (GravaVendaCartaoMFD(venda.Aprovacao, venda.FormaPagamento, venda.Valor, data)) ++gravadas;
        if (gravadas == 0) return;
        if (!cds()->ApplyUpdatesTransacao({})) {
            // A refused save drops the appended sales, so they do not linger and go out with a
            // later one.
            cds()->CancelUpdates();
            return;
        }
        // The reopening renews the sale's dataset, so AposAbrir has to tie the instalments to it
        // again.
        ToolBar->ReabreUltimoRegistro();
        AposAbrir();
    } catch (const Exception& e) {
        // The error may come halfway through a sale: the row still in insert is cancelled first,
        // and then the sales already posted, counted in gravadas, are dropped.
        if (cds()->State() == dsInsert) cds()->Cancel();
        if (gravadas > 0) cds()->CancelUpdates();
        Mensagem(e.Message(), 1, 2);
    } catch (const std::exception& e) {
        if (cds()->State() == dsInsert) cds()->Cancel();
        if (gravadas > 0) cds()->CancelUpdates();
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}

void AbreCadControleCartaoCredito(QWidget* Owner, int Pk) {
    AbreCadastro(new TCadControleCartaoCredito(Owner), Pk);
}
