/*
 * Collects the filter for one side, payable or receivable, and passes it to another window. The
 * constructor adapts the controls to the side and to the batch mode; Filtro reads them into a
 * TFiltroTitulosBaixar, and Pesquisa hands that either to the batch settlement or to the list of
 * títulos. The dialog does not fetch títulos itself and does not close after a search, so another
 * filter can follow.
 */
#include "payables/FSelTitulosBaixarPagarReceber.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibEditDate.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FBaixaPagarReceberEmLote.h"
#include "payables/FTitulosBaixarPagarReceber.h"
#include "payables/LibTitulosBaixar.h"
#include "payables/ListasCicloParcelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Any PagarReceber other than 'P' becomes 'R', so the rest of the class has two cases to deal
// with.
TSelTitulosBaixarPagarReceber::TSelTitulosBaixarPagarReceber(QWidget* owner, QChar PagarReceber, bool EmLote)
    : QDialog(owner), lado_(PagarReceber == u'P' ? u'P' : u'R'), emLote_(EmLote) {
    setObjectName(u"SelTitulosBaixarPagarReceber"_s);
    setWindowTitle(u"Seleção de Titulos a "_s + TextoLado(lado_));
    auto* f = new QFormLayout(this);
    const auto data = [this](const QString& nome) {
        auto* e = new TCvEditDate(this);
        e->setObjectName(nome);
        return e;
    };
    const auto combo = [this](const QString& nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(nome);
        return c;
    };
    EDEmissaoInicial = data(u"EDEmissaoInicial"_s);
    EDEmissaoFinal = data(u"EDEmissaoFinal"_s);
    EDVencimentoInicial = data(u"EDVencimentoInicial"_s);
    EDVencimentoFinal = data(u"EDVencimentoFinal"_s);
    // The due dates end today unless the user changes it; the other three dates are left as the
    // control creates them.
    EDVencimentoFinal->SetAsDate(Date());
    auto* emissao = new QHBoxLayout;
    emissao->addWidget(EDEmissaoInicial);
    emissao->addWidget(EDEmissaoFinal);
    f->addRow(u"Emissão"_s, emissao);
    auto* vencimento = new QHBoxLayout;
    vencimento->addWidget(EDVencimentoInicial);
    vencimento->addWidget(EDVencimentoFinal);
    f->addRow(u"Vencimento"_s, vencimento);
    DbLCBEntidade = combo(u"DbLCBEntidade"_s);
    f->addRow(EntidadeLado(lado_), DbLCBEntidade);
    DBLCBTipoPagamento = combo(u"DBLCBTipoPagamento"_s);
    f->addRow(u"Tipo de Pagamento"_s, DBLCBTipoPagamento);
    DBLCBTipoCobranca = combo(u"DBLCBTipoCobranca"_s);
    f->addRow(u"Tipo de Cobrança"_s, DBLCBTipoCobranca);
    DBLCBBancoCobranca = combo(u"DBLCBBancoCobranca"_s);
    LblBancoCobranca = new QLabel(u"Banco Cobrança"_s, this);
    LblBancoCobranca->setObjectName(u"LblBancoCobranca"_s);
    f->addRow(LblBancoCobranca, DBLCBBancoCobranca);
    DBLCBContaCorrente = combo(u"DBLCBContaCorrente"_s);
    f->addRow(u"Conta Corrente"_s, DBLCBContaCorrente);
    CBLiquidado = new QCheckBox(u"Inclui Liquidados"_s, this);
    CBLiquidado->setObjectName(u"CBLiquidado"_s);
    // The batch settlement has no use for this option, so the box is hidden there, and Filtro
    // ignores its state in that mode.
    CBLiquidado->setVisible(!emLote_);
    f->addRow(CBLiquidado);
    auto* bs = new QHBoxLayout;
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, this);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    bs->addStretch(1);
    bs->addWidget(BtnPesquisa);
    bs->addWidget(BtnCancela);
    f->addRow(bs);
    // receivables have no collection bank to filter by
    const bool pagar = lado_ == u'P';
    // The label is a member so that it can be hidden with its combo; hiding the combo alone would
    // leave the caption in the form.
    LblBancoCobranca->setVisible(pagar);
    DBLCBBancoCobranca->setVisible(pagar);

    PreencheEntidadesLado(DbLCBEntidade, lado_, u"Todos os "_s + (pagar ? u"Fornecedores"_s : u"Clientes"_s));
    PreencheTiposPagamento(DBLCBTipoPagamento, lado_, u"Todos os Tipos de Pagamento"_s);
    // Ordering by PK after the description keeps equal descriptions in a fixed order.
    PreencheCombo(DBLCBTipoCobranca, u"Todos os Tipos de Cobrança"_s,
                  u"select T.PK, T.DESCRICAO as TEXTO from TIPOCOBRANCA T order by T.DESCRICAO, T.PK"_s);
    // The banks are queried for payables alone. For receivables the combo stays empty and hidden,
    // and Filtro sends 0 in its place.
    if (pagar)
        PreencheCombo(
            DBLCBBancoCobranca, u"Todos os Bancos"_s,
            u"select B.PK, trim(B.CODIGOBANCO) || ' - ' || trim(B.DESCRICAO) as TEXTO from BANCOS B\n"
            "order by B.CODIGOBANCO, B.PK"_s);
    PreencheContasEmpresa(DBLCBContaCorrente, u"TODOS OS BANCOS"_s, true);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes a fresh copy of the controls at each call, so later edits do not reach a window already
// opened.
TFiltroTitulosBaixar TSelTitulosBaixarPagarReceber::Filtro() const {
    TFiltroTitulosBaixar f;
    f.PagarReceber = lado_;
    f.Entidade = ChaveCombo(DbLCBEntidade);
    f.ContaCorrente = ChaveCombo(DBLCBContaCorrente);
    f.BancoCobranca = lado_ == u'P' ? ChaveCombo(DBLCBBancoCobranca) : 0;
    f.TipoCobranca = ChaveCombo(DBLCBTipoCobranca);
    f.TipoPagamento = ChaveCombo(DBLCBTipoPagamento);
    f.VencimentoInicial = EDVencimentoInicial->AsDate();
    f.VencimentoFinal = EDVencimentoFinal->AsDate();
    f.EmissaoInicial = EDEmissaoInicial->AsDate();
    f.EmissaoFinal = EDEmissaoFinal->AsDate();
    // Tested on emLote_ as well as on the box, so a batch filter never asks for settled títulos.
    f.Liquidado = !emLote_ && CBLiquidado->isChecked();
    return f;
}

// The opened window gets this dialog as its owner.
void TSelTitulosBaixarPagarReceber::Pesquisa() {
    if (emLote_)
        AbreBaixaPagarReceberEmLote(this, Filtro());
    else
        AbreTitulosBaixarPagarReceber(this, Filtro());
}

// The right depends on the side and is checked before the form is built, so a refusal runs none of
// its queries. Like the constructor, it treats anything but 'P' as receivable. The dialog is a
// local and ends when ShowFormModal returns.
void AbreSelTitulosBaixarPagarReceber(QWidget* Owner, QChar PagarReceber, bool EmLote) {
    if (!VerificaDireito(PagarReceber == u'P' ? u"CadBaixaTitulosPagar"_s : u"CadBaixaTitulosReceber"_s,
                         tdAcesso))
        return;
    TSelTitulosBaixarPagarReceber f(Owner, PagarReceber, EmLote);
    ShowFormModal(&f);
}
