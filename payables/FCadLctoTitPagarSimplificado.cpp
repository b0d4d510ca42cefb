/*
 * Keeps a payable and its one instalment in step while the user types. Leaving the document or
 * original amount box with a new value regenerates the instalment, and leaving the account,
 * collection bank or payment kind lookup passes the new key on to it. Both paths compare with
 * values captured earlier. The issue date and account carry over from one insertion to the next
 * until a cancel, and a requested edit or delete runs once, after the form is first activated.
 */
#include "payables/FCadLctoTitPagarSimplificado.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibLookupsRateio.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/CamposDataSet.h"
#include "payables/FApropriacoes.h"
#include "payables/FeriadosServidor.h"
#include "payables/ParcelasTitulo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// The order is shared with entrada_ and with the combos array in eventFilter: index i must mean
// the same field in all three. Index 0 must stay the account, because TrocaCampoParcela compares
// with it to update UltimaContaCorrente.
const QString kCampos[3] = {u"FK_CONTACORRENTE"_s, u"FK_BANCOS"_s, u"FK_TIPOPAGAMENTORECEBIMENTO"_s};
}

TCadLctoTitPagarSimplificado::TCadLctoTitPagarSimplificado(QWidget* owner)
    : TCadTituloPagarBase(owner, u"CadLctoTitPagarSimplificado"_s, u"Títulos a Pagar Simplificado"_s,
                          u"DmCadTitulosPagar"_s, u"dspCadTitulosPagar"_s, true) {
    DBLCBContaCorrenteGeral = NovoLookup(
        TSTitulo, u"DBLCBContaCorrenteGeral"_s, u"FK_CONTACORRENTE"_s,
        u"Select C.PK, C.CONTACORRENTE, C.DIGITOVERIFICADOR From CONTACORRENTE C Where C.FK_EMPRESAS = "
        ":FK_EMPRESAS and C.ATIVO = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CONTACORRENTE"_s, u"C.CONTACORRENTE;C.DIGITOVERIFICADOR"_s, u"AbreCadContaCorrente"_s);
    DBLCBContaCorrenteGeral->KeyFieldAssociado = u"CONTACORRENTE"_s;
    DBLCBContaCorrenteGeral->Corvane()->Obrigatorio = true;
    auto* l = new QLabel(u"Conta Corrente"_s, TSTitulo);
    LayoutTitulo->addRow(l, DBLCBContaCorrenteGeral);
    DBLCBContaCorrenteGeral->Corvane()->SetLabelAssociado(l);
    for (TCvDbLookupComboBox* c :
         {DbLCBTipoDocumento, DbLCBHistorico, DBLCBBancoCobrancaGeral, DbLCBTipoPagamento, DbLCBNotaEmpenho})
        c->Corvane()->Obrigatorio = false;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTO"_s, u"Documento"_s},
                                                {u"TIPODOCUMENTO"_s, u"Tipo Documento"_s},
                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                {u"VALORTOTAL"_s, u"Valor"_s},
                                                {u"NOMEFORNECEDOR"_s, u"Fornecedor"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});

    TClientDataSet::TDataSetNotifyEvent anterior = cds()->AfterInsert;
    // The earlier handler runs first, so the values written here win over its own. Without a
    // remembered date, today is used and then remembered; a remembered account of 0 leaves the
    // field alone.
    cds()->AfterInsert = [this, anterior](TClientDataSet& ds) {
        if (anterior) anterior(ds);
        if (UltimaDataEmissao == DataVazia) UltimaDataEmissao = Date();
        ds.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(UltimaDataEmissao);
        if (UltimaContaCorrente != 0)
            ds.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(UltimaContaCorrente);
    };
    // a new título of a batch starts with the date and account of the one saved
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton*) {
        if (!cds()->Active() || cds()->IsEmpty()) return;
        UltimaDataEmissao = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
        UltimaContaCorrente = cds()->FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger();
    };
    ToolBar->BotaoCancela->OnClick = [this](TCustomButton*) {
        UltimaDataEmissao = DataVazia;
        UltimaContaCorrente = 0;
    };
    for (TCvDbLookupComboBox* c : {DBLCBContaCorrenteGeral, DBLCBBancoCobrancaGeral, DbLCBTipoPagamento})
        if (QWidget* j = c->JanelaTabStop()) j->installEventFilter(this);
    resize(900, 680);
}

TCadLctoTitPagarSimplificado::~TCadLctoTitPagarSimplificado() = default;

// Takes the three keys as they stand when editing begins, so a lookup that already has the focus,
// and gets no new focus-in, still has a starting value to compare with.
void TCadLctoTitPagarSimplificado::EntraEdicao() {
    TCadTituloPagarBase::EntraEdicao();
    for (int i = 0; i < 3; ++i)
        entrada_[i] = cds()->FieldByName(kCampos[i])->AsInteger();
}

// Works from the header down: total and count are written and the apportionments redistributed
// before LeTituloParcelas reads the dataset, so the instalment is generated from the new figures.
void TCadLctoTitPagarSimplificado::RegeneraParcela() {
    if (!Editando()) return;
    TClientDataSet& t = *cds();
    // With 1000.00 original, 50.00 discount and 20.00 credit, the total is 930.00.
    const Currency total =
        Arredonda2(Campo(u"VALORORIGINAL") - Campo(u"VALORDESCONTO") - Campo(u"VALORCREDITO"));
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(total);
    t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(1);
    Apropriacoes->Redistribui();
    std::vector<TParcela> linhas;
    try {
        GeraParcelasTitulo(1, LeTituloParcelas(t), linhas, u"", u"N", Currency(), u"N", Currency(),
                           THabitosCliente{}, CalendarioEmpresa());
    } catch (const Exception& e) {
        // When generation is refused, the instalment rows stay as they were.
        Mensagem(e.Message(), 1);
        return;
    }
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    // Rewriting in place needs one generated row and one existing row numbered 1. Anything else,
    // such as an empty dataset or several instalments, is replaced as a whole.
    if (linhas.size() != 1 || p.RecordCount() != 1 || InteiroCampo(p, u"NUMERODAPARCELA") != 1) {
        SubstituiParcelasDataSet(p, linhas, u"G_PARCPAGARRECEBER"_s);
        return;
    }
    // The one instalment is rewritten in its own row: a paid entry's instalment carries its
    // payment, which the database moves with the new amount; deleting and inserting it would
    // take the payment's history away. What is left open of a paid instalment is the database's.
    TParcela nova = linhas.front();
    const int pk = InteiroCampo(p, u"PK");
    if (ParcelaPossuiBaixas(pk)) nova.ValorEmAbertoParcela = ValorCampo(p, u"VALOREMABERTOPARCELA");
    // the approval follows the amount, the due date and the account as in every título form
    GravaParcelasDataSet(p, {nova});
}

// For example, when the header's bank moves from 5 to 8, an instalment with bank 5 gets 8, while
// one set to 7 keeps it.
void TCadLctoTitPagarSimplificado::TrocaCampoParcela(const QString& Campo, int Anterior) {
    if (!Editando()) return;
    const int novo = cds()->FieldByName(Campo)->AsInteger();
    // Done before the zero test, so clearing the account also clears the remembered one.
    if (Campo == kCampos[0]) UltimaContaCorrente = novo;
    if (novo == 0 || novo == Anterior) return;
    cdsParcTitulosPagarReceber()->TrocaValorCampo(Campo, Anterior, novo);
}

void TCadLctoTitPagarSimplificado::ExecutaAcao() {
    if (acaoExecutada_) return;
    // Set before the click, so an activation that arrives while the button's action is running
    // cannot start it again. The flag is spent even when Acao is 0.
    acaoExecutada_ = true;
    if (Acao == 2)
        ToolBar->BotaoAltera->Click();
    else if (Acao == 3)
        ToolBar->BotaoExclue->Click();
}

void TCadLctoTitPagarSimplificado::changeEvent(QEvent* Evento) {
    TCadTituloPagarBase::changeEvent(Evento);
    // only the first activation: coming back from a child form must not edit or delete again
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow() && !acaoExecutada_)
        QTimer::singleShot(0, this, [this] { ExecutaAcao(); });
}

bool TCadLctoTitPagarSimplificado::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() == QEvent::FocusIn || Evento->type() == QEvent::FocusOut) {
        const bool entra = Evento->type() == QEvent::FocusIn;
        TCvDbLookupComboBox* const combos[3] = {DBLCBContaCorrenteGeral, DBLCBBancoCobrancaGeral,
                                                DbLCBTipoPagamento};
        for (int i = 0; i < 3; ++i) {
            if (Objeto != combos[i]->JanelaTabStop()) continue;
            // These focus changes neither capture nor compare, so entrada_ keeps the key from the
            // real entry into the lookup.
            if (FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) return false;
            if (entra) {
                if (cds()->Active()) entrada_[i] = cds()->FieldByName(kCampos[i])->AsInteger();
            } else {
                // Deferred so that the field is read after this focus-out has been handled. The
                // old key is copied into the lambda because a new focus-in could overwrite
                // entrada_ before it runs.
                QTimer::singleShot(0, this, [this, i, a = entrada_[i]] { TrocaCampoParcela(kCampos[i], a); });
            }
            return false;
        }
    }
    const bool saida = Evento->type() == QEvent::FocusOut && Editando() &&
                       !FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason());
    // The entry values are copied before the base eventFilter runs, so the comparisons below do
    // not depend on what it does to them.
    const QString documento = saida && cds()->Active() ? documentoEntrada_ : QString();
    const Currency valor = valoresEntrada_[0];
    const TDateTime data = dataEntrada_;
    const bool r = TCadTituloPagarBase::eventFilter(Objeto, Evento);
    if (!saida) return r;
    if (Objeto == DbECNumeroTitulo) {
        if (cds()->FieldByName(u"DOCUMENTO"_s)->AsString() != documento ||
            cdsParcTitulosPagarReceber()->IsEmpty())
            RegeneraParcela();
    } else if (Objeto == DBENValorOriginal) {
        if (Campo(u"VALORORIGINAL") != valor || cdsParcTitulosPagarReceber()->IsEmpty()) RegeneraParcela();
    } else if (Objeto == DbEDDataEmissao || Objeto == DBEDLancamento) {
        if (cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime() != data)
            UltimaDataEmissao = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
    }
    return r;
}

int AbreCadLctoTitPagarSimplificado(QWidget* Owner, int Pk, int Acao) {
    auto* f = new TCadLctoTitPagarSimplificado(Owner);
    // Must be set before the form opens: the first activation uses up the action.
    f->Acao = Acao;
    return AbreCadastro(f, Pk);
}
