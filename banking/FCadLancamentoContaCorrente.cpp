/*
 * Builds the bank movement form over a single dataset, prefills new rows and keeps the
 * apportionment lists in step with the movement's date, value, text and side. The constructor
 * wires the toolbar and dataset events, and the field handlers follow once the dataset is open.
 * Entering edit mode takes a snapshot of the row, and the handlers compare against it to tell a
 * real change from a repeated value. preenchendo_ keeps the handlers quiet while the code itself
 * writes fields; apropriacaoEditavel_ tells the panel and the history logic whether the
 * apportionment is open to change. In statement mode the presets replace the remembered date and
 * account.
 */
#include "banking/FCadLancamentoContaCorrente.h"

#include "banking/LibChequesEmitidos.h"
#include "banking/LibMovimentosBancarios.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "components/LibLookupsRateio.h"
#include "payables/FApropriacoes.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {
// Gives 0 when there is no environment. The same number goes into new rows, the select's company
// parameter and the duplicate check, so the three agree on the company.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
TDateTime Hoje() {
    return FromQDate(QDate::currentDate());
}
// A configuration switch exactly 'N' (an absent configuration is not 'N').
bool ConfigFinanNao(const QString& Nome) {
    // A lookup that throws counts as not 'N', the same as a null field, so a missing configuration
    // cannot make ConfiguraForm hide the tabs and shrink the form.
    try {
        const TField* f = CampoConfigFinan(Nome);
        return f && f->AsString() == u"N"_s;
    } catch (const std::exception&) {
        return false;
    }
}
// Accepts null. The label is reached by a cross-cast to the control interface, so a plain widget
// without that interface just changes its own state.
void Habilita(QWidget* w, bool v) {
    if (!w) return;
    w->setEnabled(v);
    if (auto* c = dynamic_cast<ICvControleCorvane*>(w))
        if (QLabel* l = c->Corvane()->LabelAssociado()) l->setEnabled(v);
}
} // namespace

// presets_ is filled in the initializer list because the body already asks ModoExtrato() when it
// sets InclusaoEmLote; the lambdas capture this and ask again when they run.
TCadMovContaCorrente::TCadMovContaCorrente(QWidget* owner, TPresetsExtrato Presets)
    : TCadastroBase(owner, u"CadMovContaCorrente"_s, u"Lançamento Conta Corrente"_s,
                    u"DmCadMovtoContaCorrente"_s, u"dspCadMovtoContaCorrente"_s),
      presets_(std::move(Presets)) {
    ToolBar->setObjectName(u"TBarMovContaCorrente"_s);
    TCamposCadastro c = Campos();
    DbENLancamento = c.Campo<TCvDbEditNum>(u"DbENLancamento"_s, u"999999999"_s, u"LANCAMENTO"_s, u"Lcto"_s);
    DbLCBContaCorrente =
        CriaLookupContaCheque(PanelDados, u"DbLCBContaCorrente"_s, DataSource(), u"FK_CONTACORRENTE"_s, true);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    DbLCBContaCorrente->SetBotaoAdicional(true);
    // Opens the account form on the key now in the row and hands the chosen key back through pk.
    // An invalid result becomes 0. The history and document type lookups below follow the same
    // pattern.
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Conta Corrente"_s, DbLCBContaCorrente);
    TCamposCadastro d = Campos();
    // clang-format off
    DbECDocumento          = d.Campo<TCvDbEditChar>(u"DbECDocumento"_s,          {},                  u"DOCUMENTO"_s,          u"Documento"_s);
    DbCBDebitoCredito      = d.Campo<TCvDbComboBox>(u"DbCBDebitoCredito"_s,      {},                  u"DEBITOCREDITO"_s,      u"D/C"_s,          Obrigatorio);
    DbENValor              = d.Campo<TCvDbEditNum>( u"DbENValor"_s,              u"999.999.999,99"_s, u"VALOR"_s,              u"Valor"_s,        Obrigatorio);
    DbEDDataEmissao        = d.Campo<TCvDbEditDate>(u"DbEDDataEmissao"_s,        {},                  u"DATAEMISSAO"_s,        u"Data"_s,         Obrigatorio);
    DbEDDataCompensacao    = d.Campo<TCvDbEditDate>(u"DbEDDataCompensacao"_s,    {},                  u"DATACOMPENSACAO"_s,    u"Compensação"_s);
    DbCBVinculado          = d.Campo<TCvDbCheckBox>(u"DbCBVinculado"_s,          {},                  u"VINCULADO"_s,          u"Vinculado"_s);
    // clang-format on
    SemSinal({DbENValor});
    DbECDocumento->SetMaxLength(20);
    // The field holds the bare letter: the save check, the statement presets and EntraEdicao
    // compare it with exactly 'C' or 'D'. Changing a letter here means changing it there too.
    DbCBDebitoCredito->SetItems({u"C - Crédito"_s, u"D - Débito"_s});
    DbLCBHistorico =
        CriaLookupHistoricoCheque(PanelDados, u"DbLCBHistorico"_s, DataSource(), u"FK_HISTORICOS"_s);
    DbLCBHistorico->SetBotaoAdicional(true);
    DbLCBHistorico->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadHistorico"_s, this, {cds()->FieldByName(u"FK_HISTORICOS")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    // SaiHistorico does its own checks for an active dataset, edit state and programmatic filling,
    // so this hook can call it unconditionally.
    DbLCBHistorico->OnAfterDisplayEdits = [this](QObject*) { SaiHistorico(); };
    AdicionaCampo(u"Histórico"_s, DbLCBHistorico);
    TCamposCadastro h = Campos();
    DbECDescricaoHistorico = h.Campo<TCvDbEditChar>(u"DbECDescricaoHistorico"_s, {}, u"DESCRICAOHISTORICO"_s,
                                                    u"Texto"_s, Obrigatorio);
    DbECDescricaoHistorico->SetMaxLength(120);
    DbLCBTipoDocumento = CriaLookupBancario(
        PanelDados,
        {u"DbLCBTipoDocumento"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s, u"T"_s, u"PK"_s,
         u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_TIPODOCUMENTO"_s);
    DbLCBTipoDocumento->SetBotaoAdicional(true);
    DbLCBTipoDocumento->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadTipoDocumento"_s, this,
                                           {cds()->FieldByName(u"FK_TIPODOCUMENTO")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    AdicionaCampo(u"Tipo Documento"_s, DbLCBTipoDocumento);
    EdOrigem = CriaMostrador(PanelDados, u"Calc_Origem"_s);
    BtnIrOrigem = new QPushButton(u"Ir"_s, PanelDados);
    BtnIrOrigem->setObjectName(u"BtnIrOrigem"_s);
    AdicionaCampo(u"Origem"_s, EdOrigem);
    ColocaBotaoAoLado(campos_, EdOrigem, BtnIrOrigem);
    connect(BtnIrOrigem, &QPushButton::clicked, this, [this] { IrOrigem(); });

    // The check stands to the left of && so that it runs, and shows its message, even when valido
    // arrives false; an earlier refusal is still kept. The clearing date below is wired the same
    // way.
    DbENLancamento->SetOnValida([this](QObject*, bool& valido) { valido = ValidaLancamento() && valido; });
    DbEDDataCompensacao->SetOnValida(
        [this](QObject*, bool& valido) { valido = ValidaCompensacao() && valido; });

    PCApropriacoes = new QTabWidget(PanelDados);
    PCApropriacoes->setObjectName(u"PCApropriacoes"_s);
    campos_->addRow(PCApropriacoes);
    // What the apportionment panel needs to know of its host. Value, date, text and side are
    // passed as callbacks that read the row when called, so the panel works with the current
    // contents of the movement instead of a copy taken here.
    THospedeApropriacoes a;
    a.FocoInclueNasClasses = true;
    a.CampoOrigem = u"FK_MOVTOCONTACORRENTE"_s;
    a.MensagemTotalApropriado = u"O Lançamento já está totalmente Apropriado."_s;
    a.MensagemValorExcedido = u"Total das Apropriações é maior que o Valor do Lançamento"_s;
    a.DetalheCentros = u"QApropriacaoCentroCustos"_s;
    a.BloqueiaComRateio = false;
    a.ReaplicaHistoricoSoSeMudou = true;
    a.ValorTotal = [this] { return cds()->FieldByName(u"VALOR")->AsCurrency(); };
    // A null date is turned into DataVazia, the same empty value the snapshots and comparisons of
    // this form use.
    a.Data = [this] {
        const TField* f = cds()->FieldByName(u"DATAEMISSAO");
        return f->IsNull() ? DataVazia : f->AsDateTime();
    };
    a.Historico = [this] { return cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString(); };
    a.DebitoCreditoAtual = [this] { return cds()->FieldByName(u"DEBITOCREDITO")->AsString(); };
    a.ApropriacaoEditavel = [this] { return apropriacaoEditavel_; };
    // in statement mode the line's text stays, whatever history is chosen
    a.SubstituiTextoHistorico = [this] { return !ModoExtrato(); };
    Apropriacoes = std::make_unique<TPainelApropriacoes>(PCApropriacoes, ToolBar, cds(), DataSource(), a);
    // The captions are set after the panel has made its pages, and each page is found by its
    // widget, so the texts do not depend on the order of the tabs.
    PCApropriacoes->setTabText(PCApropriacoes->indexOf(Apropriacoes->Classes.Aba),
                               u"Apropriação por Classif.Financeira"_s);
    PCApropriacoes->setTabText(PCApropriacoes->indexOf(Apropriacoes->Centros.Aba),
                               u"Apropriação por Centro Custos"_s);
    PCApropriacoes->setTabText(PCApropriacoes->indexOf(Apropriacoes->Areas.Aba),
                               u"Apropriação por Áreas da Empresa"_s);

    Parametros = {u"TipoSelect"_s, u"PK"_s, u"FK_EMPRESAS"_s};
    cds()->SetIndexFieldNames(u"LANCAMENTO"_s);
    ToolBar->SetCampoChave(DbENLancamento);
    ToolBar->SetTabelaNumeroAutomatica(u"LANÇAMENTO BANCÁRIO"_s);
    ToolBar->Generator = u"G_MOVTOCONTACORRENTE"_s;
    // a statement line makes one movement and returns it
    ToolBar->InclusaoEmLote = !ModoExtrato();
    ToolBar->OtimizaSelect = true;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->CamposPesquisa =
        u"Lancamento|Lançamento;Documento|Documento;ContaCorrente|Conta Corrente;DataEmissao|Emissão;"
        "DataCompensacao|Compensação;Vinculado|Vinculado;Valor|Valor;DescricaoHistorico|Descrição Histórico;"_s;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"LANCAMENTO"_s, u"Lcto"_s},
                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                {u"DATACOMPENSACAO"_s, u"Compens."_s},
                                                {u"CONTACORRENTE"_s, u"Conta"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                {u"VINCULADO"_s, u"Vinc"_s},
                                                {u"DOCUMENTO"_s, u"Documento"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});

    cds()->AfterInsert = [this](TClientDataSet&) { NovoLancamento(); };
    cds()->AfterScroll = [this](TClientDataSet&) { MostraOrigem(); };
    // Both checks come before the account is remembered, so a refused save does not reach that
    // step. The side is tested first, and anything but exactly 'C' or 'D' is refused with the
    // focus moved to the combo. InterrompeProcesso is what stops the button's own work; returning
    // alone would let the save go on.
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // a movement without its side would move no balance the right way
        const QString lado = cds()->FieldByName(u"DEBITOCREDITO")->AsString();
        if (lado != u"C"_s && lado != u"D"_s) {
            Mensagem(u"Campo de preenchimento Obrigatório."_s, 1);
            DbCBDebitoCredito->setFocus();
            b->InterrompeProcesso();
            return;
        }
        if (!VerificaGravacao()) {
            b->InterrompeProcesso();
            return;
        }
        // a series of movements keeps the account of the previous one
        if (!ModoExtrato()) contaLembrada_ = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    };
    // Applies to statement mode alone. A dataset back in dsBrowse with a row means the save went
    // through; in any other state the user stays in the form. The process is interrupted before
    // the return button is clicked, and that button may be absent.
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton* b) {
        if (!ModoExtrato() || cds()->State() != dsBrowse || cds()->IsEmpty()) return;
        // the opener links the new movement to the statement line by this key
        b->InterrompeProcesso();
        if (ToolBar->BotaoRetornaRegistro) ToolBar->BotaoRetornaRegistro->Click();
    };
    // With both values reset, the next NovoLancamento starts from today's date and leaves the
    // account empty.
    ToolBar->BotaoCancela->OnAfterClick = [this](TCustomButton*) {
        dataLembrada_ = DataVazia;
        contaLembrada_ = 0;
    };
    // Without an origin the handler returns at once and the deletion takes its normal course; with
    // one, the user is told which process made the movement and the deletion is stopped.
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        QString origem;
        if (!Origem(origem)) return;
        Mensagem(u"Lançamento não pode ser excluído.\rGerado por: "_s + origem + u"."_s, 2);
        b->InterrompeProcesso();
    };
    // The account statement selection takes the place of the button's own printing, hence the
    // interruption afterwards.
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        ExecutaAbertura(u"AbreSelRelExtratoConta"_s, this);
        b->InterrompeProcesso();
    };
    // The init-capture copies the handler already installed before the assignment replaces it, so
    // both run. The earlier one goes first: the locks EntraEdicao puts on the controls must come
    // after whatever that handler does to them.
    ToolBar->OnAfterModoEdicao = [this, anterior = ToolBar->OnAfterModoEdicao](QObject* s) {
        if (anterior) anterior(s);
        EntraEdicao();
    };
    // Chained like the edit handler above: dropping the earlier handler would lose what it does on
    // the return to consultation.
    ToolBar->OnAfterModoConsulta = [this, anterior = ToolBar->OnAfterModoConsulta](QObject* s) {
        if (anterior) anterior(s);
        VoltaConsulta();
    };
    resize(820, 760);
}

// The field handlers capture this, so they are detached from all fields before teardown goes on; a
// late field change then cannot call into a half-destroyed form. The panel is released here, while
// the tab widget, toolbar and dataset it was built with still exist.
TCadMovContaCorrente::~TCadMovContaCorrente() {
    if (cds()->Active())
        for (int i = 0; i < cds()->FieldCount(); ++i)
            cds()->Fields(i)->OnChange = nullptr;
    Apropriacoes.reset();
}

// The base prepares its parameters first, then the company is written over the one found by name,
// ignoring case. If the select has no such parameter, nothing happens.
void TCadMovContaCorrente::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    for (TParam& p : cds()->Params())
        if (p.Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0) p.SetAsInteger(Empresa());
}

// The details and field handlers are attached once directly for the present opening, then again by
// AfterOpen each time the dataset is reopened. Repeating it is harmless for the handlers, since
// each assignment replaces the previous one.
void TCadMovContaCorrente::AposAbrir() {
    ConfiguraForm();
    Apropriacoes->LigaDetalhes();
    LigaCampos();
    cds()->AfterOpen = [this](TClientDataSet&) {
        Apropriacoes->LigaDetalhes();
        LigaCampos();
    };
    MostraOrigem();
}

// The work after the base call is done on the first show only, guarded by mostrado_. The reduced
// height is applied again in case the form has grown since ConfiguraForm shrank it. In statement
// mode the insert button is clicked here, which leads through AfterInsert to NovoLancamento.
void TCadMovContaCorrente::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    ConfiguraForm();
    if (encolhido_ && height() > alturaSemAbas_) resize(width(), alturaSemAbas_);
    if (ModoExtrato() && ToolBar->BotaoInclue) ToolBar->BotaoInclue->Click();
}

// Runs at least twice, after opening and on first show, so its steps must bear repetition. The
// shrinking would not: encolhido_ keeps 233 pixels from being taken off again. At the
// constructor's height of 760 the form ends at 527.
void TCadMovContaCorrente::ConfiguraForm() {
    try {
        AtualizaConfigFinan();
    } catch (const std::exception&) {
        // a company without its configuration row works with every switch off
    }
    Apropriacoes->MostraAbas();
    // All three switches must be exactly 'N'. One that is absent or has another value keeps the
    // tab widget and the full height.
    const bool semAbas = ConfigFinanNao(u"UtilizaClassFinanceira"_s) &&
                         ConfigFinanNao(u"UtilizaRateioCentroCusto"_s) &&
                         ConfigFinanNao(u"UtilizaRateioAreas"_s);
    if (semAbas && !encolhido_) {
        encolhido_ = true;
        PCApropriacoes->hide();
        alturaSemAbas_ = height() - 233;
        resize(width(), alturaSemAbas_);
    }
    const bool vinculado = ConfigFinanSim(u"UsaMovimentoVinculado"_s);
    DbCBVinculado->setVisible(vinculado);
    const QString picture = ConfigFinanTexto(u"MascaraClassFinanceira"_s);
    // An empty mask leaves the picture the edit already has.
    if (!picture.isEmpty()) Apropriacoes->Classes.Item->SetPicture(picture);
    DbLCBHistorico->Corvane()->Obrigatorio = ConfigFinanSim(u"IntegraComContabilidade"_s);
    // The field is locked rather than hidden, so a document type stored earlier can still be seen.
    if (!ConfigFinanSim(u"UsaTipoDocumento"_s)) DbLCBTipoDocumento->DefineSomenteLeitura(true);
}

// Attaches the handlers that carry a change of the movement over to its apportionment. It needs an
// active dataset and returns quietly without one; AfterOpen calls it again later.
void TCadMovContaCorrente::LigaCampos() {
    if (!cds()->Active()) return;
    // the template choices come with the row but are the form's own
    for (const char16_t* campo : {u"FK_RATEIOCENTROCUSTO", u"FK_RATEIOAREASEMPRESA"})
        if (TField* f = cds()->FindField(QString::fromUtf16(campo))) f->SetReadOnly(false);
    // Common gate of the handlers: they act while the row is being edited, and not while this form
    // is filling fields itself.
    const auto editando = [this] { return !preenchendo_ && cds()->EmEdicao(); };
    // dataEntrada_ holds the date before this change. If the clearing date equals it, the two move
    // together: with both on the 10th, changing the date to the 12th moves the clearing date to
    // the 12th, while a clearing date of the 15th stays. Two empty dates count as equal.
    // preenchendo_ surrounds the write so that gated handlers ignore it, and dataEntrada_ is then
    // renewed so the next change compares with the right date.
    cds()->FieldByName(u"DATAEMISSAO")->OnChange = [this, editando](TField& f) {
        if (!editando()) return;
        const TDateTime nova = f.IsNull() ? DataVazia : f.AsDateTime();
        TField* compensacao = cds()->FieldByName(u"DATACOMPENSACAO");
        const TDateTime comp = compensacao->IsNull() ? DataVazia : compensacao->AsDateTime();
        // the clearing date was following the date: it keeps following
        if (comp == dataEntrada_) {
            preenchendo_ = true;
            if (nova == DataVazia)
                compensacao->Clear();
            else
                compensacao->SetAsDateTime(nova);
            preenchendo_ = false;
            Apropriacoes->AtualizaData(nova);
        }
        dataEntrada_ = nova;
        dataLembrada_ = nova;
    };
    // The account is remembered as soon as it is chosen, without waiting for the save. Clearing
    // the field does not erase the remembered one.
    cds()->FieldByName(u"FK_CONTACORRENTE")->OnChange = [this, editando](TField& f) {
        if (editando() && !ModoExtrato() && !f.IsNull()) contaLembrada_ = f.AsInteger();
    };
    // Compared at two decimals, as the snapshot is: going from 10.00 to 10.004 rounds back to
    // 10.00 and does not redistribute the apportionment.
    cds()->FieldByName(u"VALOR")->OnChange = [this, editando](TField& f) {
        if (!editando()) return;
        const Currency novo = f.AsCurrency().Rounded(2);
        if (novo == valorEntrada_) return;
        valorEntrada_ = novo;
        Apropriacoes->Redistribui();
    };
    // The snapshot is renewed before the panel is called, so if the same text comes round again
    // the comparison ends it there.
    cds()->FieldByName(u"DESCRICAOHISTORICO")->OnChange = [this, editando](TField& f) {
        if (!editando() || f.AsString() == textoEntrada_) return;
        textoEntrada_ = f.AsString();
        Apropriacoes->AtualizaHistorico(textoEntrada_);
    };
    // Same scheme as the text: an unchanged side stops at the comparison, and the snapshot is
    // renewed before the lists are updated.
    cds()->FieldByName(u"DEBITOCREDITO")->OnChange = [this, editando](TField& f) {
        if (!editando() || f.AsString() == debitoCreditoEntrada_) return;
        debitoCreditoEntrada_ = f.AsString();
        Apropriacoes->AtualizaDebitoCredito(debitoCreditoEntrada_);
    };
}

// The whole fill runs under preenchendo_. Otherwise each assignment would look like user input to
// the LigaCampos handlers and set off redistribution and date following on a half-filled row.
void TCadMovContaCorrente::NovoLancamento() {
    preenchendo_ = true;
    TClientDataSet& m = *cds();
    m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
    m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    if (ModoExtrato()) {
        // Movement date and clearing date both receive the statement's clearing date, so
        // ValidaCompensacao finds them equal and its first comparison passes.
        m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(presets_.DataCompensacao);
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(presets_.DataCompensacao);
        m.FieldByName(u"IDLCTOBANCO")->SetAsString(presets_.IDLctoBanco);
        // Account 0 means none was given; the field is then left untouched instead of receiving a
        // key of 0.
        if (presets_.ContaCorrente != 0)
            m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(presets_.ContaCorrente);
        m.FieldByName(u"VALOR")->SetAsCurrency(presets_.Valor);
        // a side other than 'C' or 'D' is left for the user to choose
        if (presets_.DebitoCredito == u"C"_s || presets_.DebitoCredito == u"D"_s)
            m.FieldByName(u"DEBITOCREDITO")->SetAsString(presets_.DebitoCredito);
        m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(presets_.Historico);
    } else {
        // The first new movement starts from today. After that the last date entered is used: once
        // the 5th has been typed, the next movement opens on the 5th, until a cancel resets it.
        if (dataLembrada_ == DataVazia) dataLembrada_ = Hoje();
        m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(dataLembrada_);
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(dataLembrada_);
        if (contaLembrada_ != 0) m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(contaLembrada_);
    }
    preenchendo_ = false;
}

// Deletion, display, edit locks and IrOrigem all ask here, so they go by the same answer for a
// given row.
bool TCadMovContaCorrente::Origem(QString& Texto) const {
    return OrigemLancamento(*cds(), Texto);
}

// Called on scrolling, after opening, on the return to consultation and after IrOrigem. A closed
// or empty dataset gives a blank text and a disabled button; with a row, the button also requires
// the toolbar's Estado to be 0.
void TCadMovContaCorrente::MostraOrigem() {
    QString o;
    if (cds()->Active() && !cds()->IsEmpty()) Origem(o);
    EdOrigem->setText(cds()->Active() && !cds()->IsEmpty() ? o : QString());
    BtnIrOrigem->setEnabled(ToolBar->Estado == 0 && cds()->Active() && !cds()->IsEmpty());
}

// Takes the snapshots first, so the handlers compare later changes with the row as it was on
// entry. Then it resets the apportionment to editable and applies the locks by origin or by
// statement mode. An origin takes precedence: the statement branch is reached only without one.
void TCadMovContaCorrente::EntraEdicao() {
    TClientDataSet& m = *cds();
    const TField* data = m.FieldByName(u"DATAEMISSAO");
    dataEntrada_ = data->IsNull() ? DataVazia : data->AsDateTime();
    valorEntrada_ = m.FieldByName(u"VALOR")->AsCurrency().Rounded(2);
    textoEntrada_ = m.FieldByName(u"DESCRICAOHISTORICO")->AsString();
    debitoCreditoEntrada_ = m.FieldByName(u"DEBITOCREDITO")->AsString();
    historicoEntrada_ = m.FieldByName(u"FK_HISTORICOS")->AsInteger();
    // 1. no template chosen yet; the apportionment is editable
    preenchendo_ = true;
    // Fields that are already null are left alone, and a select without them is tolerated.
    // LigaCampos lifted the read-only mark that would stand in the way of this clearing.
    for (const char16_t* campo : {u"FK_RATEIOCENTROCUSTO", u"FK_RATEIOAREASEMPRESA"})
        if (TField* f = m.FindField(QString::fromUtf16(campo)); f && !f->IsNull()) f->Clear();
    preenchendo_ = false;
    // Reset on each entry, since the movement edited before may have left the flag false and the
    // template combos disabled. The lookups are refreshed at the same time, to offer the templates
    // as they are now.
    apropriacaoEditavel_ = true;
    for (TListaApropriacoes* l : {&Apropriacoes->Centros, &Apropriacoes->Areas})
        if (l->Rateio) {
            l->Rateio->AtualizaLookup();
            Habilita(l->Rateio, true);
        }
    QString origem;
    if (Origem(origem)) {
        // 2. the movement belongs to the process that made it
        if (!ApropriacaoEditavelPorOrigem(origem)) {
            for (TListaApropriacoes* l :
                 {&Apropriacoes->Classes, &Apropriacoes->Centros, &Apropriacoes->Areas}) {
                l->ToolBar->BloqueiaEdicao();
                if (l->Rateio) Habilita(l->Rateio, false);
            }
            apropriacaoEditavel_ = false;
        }
        // These fields are locked for any origin, even one that allows the apportionment to be
        // edited. The descriptive text and the document type are not in the list and keep their
        // state.
        for (QWidget* w :
             std::initializer_list<QWidget*>{DbENLancamento, DbLCBContaCorrente, DbECDocumento, DbENValor,
                                             DbEDDataEmissao, DbCBDebitoCredito, DbLCBHistorico})
            Habilita(w, false);
        // For this origin the clearing date and the linked mark stay as they are; for the others
        // both are disabled. The focus goes to a field that these locks leave alone.
        if (origem == u"Controle de Cheques"_s) {
            DbEDDataCompensacao->setFocus();
        } else {
            Habilita(DbEDDataCompensacao, false);
            Habilita(DbCBVinculado, false);
            DbECDescricaoHistorico->setFocus();
        }
    } else if (ModoExtrato()) {
        // 3. the statement line's values
        for (QWidget* w : std::initializer_list<QWidget*>{DbLCBContaCorrente, DbENValor, DbEDDataEmissao})
            Habilita(w, false);
        // a line without a known side leaves the side to be chosen
        Habilita(DbCBDebitoCredito, !(presets_.DebitoCredito == u"C"_s || presets_.DebitoCredito == u"D"_s));
    }
    // 4.
    BtnIrOrigem->setEnabled(false);
    // origem is still an empty string when the movement has no origin, so the display is cleared
    // in that case.
    EdOrigem->setText(cds()->Active() ? origem : QString());
}

void TCadMovContaCorrente::VoltaConsulta() {
    MostraOrigem();
}

// Accepts the number outside editing and when the box is blank; the query runs for a typed number
// alone.
bool TCadMovContaCorrente::ValidaLancamento() {
    if (!cds()->EmEdicao()) return true;
    // The number as typed: the field takes it only once the edit is left, after this check.
    if (DbENLancamento->text().trimmed().isEmpty()) return true;
    // Leaves the row itself out, so saving it unchanged does not collide with its own number, and
    // limits the search to the company. For key 7 in company 1 the condition reads: PK <> 7 and
    // (FK_Empresas = 1).
    const QString condicao = u"PK <> "_s + QString::number(cds()->PegaPk()) + u" and (FK_Empresas = "_s +
                             QString::number(Empresa()) + u")"_s;
    if (ExisteRegistro(u"MovtoContaCorrente"_s, u"Lancamento"_s, QString::number(DbENLancamento->AsInteger()),
                       condicao, QString(), nullptr, false)) {
        Mensagem(u"Código já existe"_s, 1);
        return false;
    }
    return true;
}

// Two checks in order, with an empty clearing date passing both. The first compares with the
// movement's date, and equality is allowed: for a movement of the 10th, the 10th passes and the
// 9th is refused.
bool TCadMovContaCorrente::ValidaCompensacao() {
    if (!cds()->EmEdicao()) return true;
    const TClientDataSet& m = *cds();
    const TField* comp = m.FieldByName(u"DATACOMPENSACAO");
    if (comp->IsNull() || comp->AsDateTime() == DataVazia) return true;
    const TField* data = m.FieldByName(u"DATAEMISSAO");
    if (!data->IsNull() && comp->AsDateTime() < data->AsDateTime()) {
        Mensagem(u"Data de compensação não pode ser inferior à data do lançamento."_s, 1);
        return false;
    }
    // A linked movement skips the reconciliation check below, but has already been held to the
    // date check above.
    if (m.FieldByName(u"VINCULADO")->AsString() == u"S"_s) return true;
    const int conta = m.FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    if (conta == 0) return true;
    // Read from the database at each validation, so a reconciliation concluded while the form is
    // open counts. An unknown account or one without a concluded date passes. The limit day itself
    // is refused: with a conclusion on 31 March, 31 March fails and 1 April passes.
    auto q = CriaConsultaGenerica(u"select CONCILIACAOCONCLUIDA from CONTACORRENTE where PK = :PK"_s,
                                  {{u"PK"_s, conta}});
    q->Open();
    if (q->IsEmpty()) return true;
    const TField* concluida = q->FieldByName(u"CONCILIACAOCONCLUIDA");
    if (!concluida->IsNull() && concluida->AsDateTime() != DataVazia &&
        comp->AsDateTime() <= concluida->AsDateTime()) {
        Mensagem(u"Data inferior a conclusão da conciliação da Conta Corrente."_s, 1);
        return false;
    }
    return true;
}

// Leaves at once outside editing or during a programmatic fill. The history key is compared with
// the one last seen, which is then renewed, so leaving the combo again without a new choice gives
// mudou false.
void TCadMovContaCorrente::SaiHistorico() {
    if (!cds()->Active() || !cds()->EmEdicao() || preenchendo_) return;
    const int historico = cds()->FieldByName(u"FK_HISTORICOS")->AsInteger();
    const bool mudou = historico != historicoEntrada_;
    historicoEntrada_ = historico;
    // With the apportionment locked the panel is bypassed: a newly chosen history just brings its
    // description into the movement's text. In statement mode, or when the history was cleared,
    // the text stays.
    if (!apropriacaoEditavel_) {
        if (mudou && historico != 0 && !ModoExtrato()) {
            auto h = CriaConsultaGenerica(u"select DESCRICAO from HISTORICO where PK = :PK"_s,
                                          {{u"PK"_s, historico}});
            h->Open();
            if (!h->IsEmpty())
                cds()
                    ->FieldByName(u"DESCRICAOHISTORICO")
                    ->SetAsString(h->FieldByName(u"DESCRICAO")->AsString());
        }
        return;
    }
    // The panel is called even without a change and decides by mudou what to reapply. It may have
    // rewritten the movement's text, so the snapshot is read back from the field; otherwise the
    // next edit would be compared with an outdated text.
    Apropriacoes->AplicaHistorico(historico, mudou);
    textoEntrada_ = cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString();
}

bool TCadMovContaCorrente::VerificaGravacao() {
    return Apropriacoes->VerificaGravacao();
}

void TCadMovContaCorrente::IrOrigem() {
    // The row is read again first, so the destination is worked out from its present state; if it
    // cannot be reloaded, nothing is opened.
    if (!ToolBar->RecarregaRegistroAtual()) return;
    QString origem;
    // The result is not tested: an empty origin also goes to DestinoOrigem, whose answer says
    // whether there is a message to show and a form to open.
    Origem(origem);
    const TClientDataSet& m = *cds();
    TDadosOrigem d;
    d.Pk = m.FieldByName(u"PK")->AsInteger();
    d.Chaves = ChavesOrigem(m);
    // These three fields are looked up with FindField, so a select without them leaves the
    // defaults of TDadosOrigem in place, whereas PK is required.
    if (const TField* f = m.FindField(u"PAGARRECEBER")) d.PagarReceber = f->AsString();
    if (const TField* f = m.FindField(u"PKLCTOSIMPLIFICADO")) d.PkLctoSimplificado = f->AsInteger();
    if (const TField* f = m.FindField(u"CREDITOSCLIFOR")) d.CreditosCliFor = f->AsString();
    const TDestinoOrigem destino = DestinoOrigem(origem, d);
    // A message does not end the operation by itself; what ends it is an empty Abertura. Both a
    // notice and a form can therefore follow from one click.
    if (!destino.Mensagem.isEmpty()) Mensagem(destino.Mensagem, 2);
    if (destino.Abertura.isEmpty()) return;
    ExecutaAbertura(destino.Abertura, this, destino.Argumentos);
    // the other form may have changed or removed the movement
    if (destino.Recarrega) ToolBar->RecarregaRegistroAtual();
    MostraOrigem();
}

// Packs the arguments into the presets and leaves running the form to AbreCadastro. With an empty
// IDLctoBanco the form is not in statement mode, and the other preset values are then never read.
int AbreCadLancamentoContaCorrente(QWidget* Owner, int Pk, const QString& IDLctoBanco, int ContaCorrente,
                                   TDateTime DataCompensacao, Currency Valor, const QString& DebitoCredito,
                                   const QString& Historico) {
    TPresetsExtrato p;
    p.IDLctoBanco = IDLctoBanco;
    p.ContaCorrente = ContaCorrente;
    p.DataCompensacao = DataCompensacao;
    p.Valor = Valor;
    p.DebitoCredito = DebitoCredito;
    p.Historico = Historico;
    return AbreCadastro(new TCadMovContaCorrente(Owner, std::move(p)), Pk);
}
