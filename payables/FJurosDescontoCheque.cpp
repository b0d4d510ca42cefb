/*
 * Edits the charges of the caller's current record and recalculates the related amounts after each
 * change. A bound control changes a field, DataChange leads to CampoMudou, the engine motor_
 * applies its rule to a copy of linha_, and Grava writes the whole line back. linha_ holds the
 * last accepted state, and rewriting it is how a refused value is undone. Inicia has to run before
 * the user types, because later changes are computed from the line it loads. Confirma posts the
 * record and reject cancels the edit.
 */
#include "payables/FJurosDescontoCheque.h"

#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibEditNum.h"
#include "components/LibFuncoesControls.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
#include "payables/CamposDataSet.h"
#include "payables/FuncoesBaixa.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The dialog works directly on the caller's dataset by reference and makes no copy, so Titulos
// must outlive it.
TJurosDescontoCheque::TJurosDescontoCheque(QWidget* owner, TClientDataSet& Titulos)
    : QDialog(owner), titulos_(Titulos) {
    setObjectName(u"JurosDescontoCheque"_s);
    setWindowTitle(u"Juros e Desconto Título"_s);
    DSTitulos = new TDataSource(this);
    DSTitulos->setObjectName(u"DSTitulos"_s);
    DSTitulos->SetDataSet(&titulos_);
    auto* v = new QVBoxLayout(this);
    auto* layout = new QFormLayout;
    v->addLayout(layout);
    TCamposCadastro c(this, layout, DSTitulos);
    const QString valor = u"9.999.999.999,99"_s;
    const QString taxa = u"999,99"_s;
    // clang-format off
    DBECNomeFornecedor     = c.Campo<TCvDbEditChar>( u"DBECNomeFornecedor"_s,     {},    u"NomeEntidade"_s,          u"Fornecedor"_s);
    DBECDocumento          = c.Campo<TCvDbEditChar>( u"DBECDocumento"_s,          {},    u"DOCUMENTOPARCELA"_s,      u"Documento"_s);
    DBENValor              = c.Campo<TCvDbEditNum>(  u"DBENValor"_s,              valor, u"VALOREMABERTOPARCELA"_s,  u"Valor Em Aberto"_s);
    DBEDDataVencimento     = c.Campo<TCvDbEditDate>( u"DBEDDataVencimento"_s,     {},    u"DATAVENCIMENTO"_s,        u"Vencimento"_s);
    DBEDEmissao            = c.Campo<TCvDbEditDate>( u"DBEDEmissao"_s,            {},    u"CalcDataEmissaoCheque"_s, u"Data Emissão "_s);
    // In this dialog VALORTOTAL carries the amount being paid: Le reads it into VALORBAIXA, while
    // the amount owed comes from VALOREMABERTOPARCELA.
    DbENValorPago          = c.Campo<TCvDbEditNum>(  u"DbENValorPago"_s,          valor, u"VALORTOTAL"_s,            u"Valor Pago"_s);
    DBEDPrazoMora          = c.Campo<TCvDbEditDate>( u"DBEDPrazoMora"_s,          {},    u"DATAPRAZOMULTA"_s,        u"Prazo Multa"_s);
    DbENPercentualMora     = c.Campo<TCvDbEditNum>(  u"DbENPercentualMora"_s,     taxa,  u"PERCENTUALMULTA"_s,       u"% Mora"_s);
    DbENValorMora          = c.Campo<TCvDbEditNum>(  u"DbENValorMora"_s,          u"999.999,99"_s, u"CalcValorMora"_s, u"Valor Mora"_s);
    DbENPercentualJuros    = c.Campo<TCvDbEditNum>(  u"DbENPercentualJuros"_s,    taxa,  u"PERCENTUALJUROS"_s,       u"% Juros"_s);
    DbENValorJuros         = c.Campo<TCvDbEditNum>(  u"DbENValorJuros"_s,         valor, u"CalcValorJuros"_s,        u"Valor Juros"_s);
    DBEDPrazoDesconto      = c.Campo<TCvDbEditDate>( u"DBEDPrazoDesconto"_s,      {},    u"DATAPRAZODESCONTO"_s,     u"Prazo Desc."_s);
    DbENPercentualDesconto = c.Campo<TCvDbEditNum>(  u"DbENPercentualDesconto"_s, taxa,  u"PERCENTUALDESCONTO"_s,    u"% Desc."_s);
    DbENValorDesconto      = c.Campo<TCvDbEditNum>(  u"DbENValorDesconto"_s,      valor, u"CalcValorDesconto"_s,     u"Valor Desconto"_s);
    DBENAbatimentos        = c.Campo<TCvDbEditNum>(  u"DBENAbatimentos"_s,        valor, u"CalcValorAbatimentos"_s,  u"Valor Abatimentos"_s);
    DBCBBaixaTotal         = c.Campo<TCvDbCheckBox>( u"DBCBBaixaTotal"_s,         {},    u"CalcBaixaTotal"_s,        u"Baixa Total"_s);
    DBENValorPagoParcela   = c.Campo<TCvDbEditNum>(  u"DBENValorPagoParcela"_s,   valor, u"CalcValorPagoParcela"_s,  u"Baixa sobre Residual"_s);
    // clang-format on
    for (QWidget* w : {static_cast<QWidget*>(DBECNomeFornecedor), static_cast<QWidget*>(DBECDocumento),
                       static_cast<QWidget*>(DBENValor), static_cast<QWidget*>(DBEDDataVencimento),
                       static_cast<QWidget*>(DBEDEmissao), static_cast<QWidget*>(DBENValorPagoParcela)})
        HabilitaEdicaoControle(w, false);
    // The residual balance has no field behind it. MostraSaldo fills it from linha_, which is why
    // it is read-only and out of the tab order.
    ENSaldoResidual = new TCvEditNum(this);
    ENSaldoResidual->setObjectName(u"ENSaldoResidual"_s);
    ENSaldoResidual->SetPicture(valor);
    ENSaldoResidual->setReadOnly(true);
    ENSaldoResidual->setFocusPolicy(Qt::NoFocus);
    layout->addRow(u"Saldo Residual a Pagar"_s, ENSaldoResidual);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
    connect(DSTitulos, &TDataSource::DataChange, this, [this](TField* f) { CampoMudou(f); });
}

// Detaches the data source from the dataset, which belongs to the caller and goes on living after
// the dialog.
TJurosDescontoCheque::~TJurosDescontoCheque() {
    DSTitulos->SetDataSet(nullptr);
}

// Builds the calculation line from the record. The open amount serves as VALORPARCELA, the base of
// the rates. The record does not store whether a charge was typed or computed, so the three flags
// at the end are deduced from the values.
TLinhaBaixa TJurosDescontoCheque::Le() const {
    TLinhaBaixa L;
    L.VALORPARCELA = ValorCampo(titulos_, u"VALOREMABERTOPARCELA"_s);
    L.VALORBAIXA = ValorCampo(titulos_, u"VALORTOTAL"_s);
    L.PERCENTUALJUROS = LeTaxa(titulos_.FindField(u"PERCENTUALJUROS"_s));
    L.VALORJUROS = ValorCampo(titulos_, u"CalcValorJuros"_s);
    L.PERCENTUALMORA = LeTaxa(titulos_.FindField(u"PERCENTUALMULTA"_s));
    L.VALORMORA = ValorCampo(titulos_, u"CalcValorMora"_s);
    L.PERCENTUALDESCONTO = LeTaxa(titulos_.FindField(u"PERCENTUALDESCONTO"_s));
    L.VALORDESCONTO = ValorCampo(titulos_, u"CalcValorDesconto"_s);
    L.VALORABATIMENTOS = ValorCampo(titulos_, u"CalcValorAbatimentos"_s);
    const TField* t = titulos_.FindField(u"CalcBaixaTotal"_s);
    L.BAIXATOTAL = t && t->AsString() == u"S"_s;
    L.VALORPARCELAPAGO = ValorCampo(titulos_, u"CalcValorPagoParcela"_s);
    L.DATAVENCIMENTO = DataCampo(titulos_, u"DATAVENCIMENTO"_s);
    L.DATAPRAZOMULTA = DataCampo(titulos_, u"DATAPRAZOMULTA"_s);
    L.DATAPRAZODESCONTO = DataCampo(titulos_, u"DATAPRAZODESCONTO"_s);
    // A charge counts as typed when it is not zero and differs from what its rate yields. If the
    // rate gives 20.00, a stored 20.00 is taken as computed and 25.00 as typed. The discount below
    // follows the same test.
    L.JurosDigitado = !L.VALORJUROS.IsZero() && L.VALORJUROS != ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALJUROS);
    L.DescontoDigitado =
        !L.VALORDESCONTO.IsZero() && L.VALORDESCONTO != ValorDaTaxa(L.VALORPARCELA, L.PERCENTUALDESCONTO);
    // The late fee is judged differently: it counts as typed when there is an amount and no rate.
    // A fee of 5.00 with rate 0 is typed, but with any other rate it is taken as coming from the
    // rate.
    L.MoraDigitada = !L.VALORMORA.IsZero() && L.PERCENTUALMORA == 0;
    return L;
}

// Writes the line to the record and makes it the accepted state. aplicando_ is raised during the
// writes because each one fires DataChange; without it CampoMudou would recalculate from a
// half-written line. The open amount and the dates are inputs and are not written back.
void TJurosDescontoCheque::Grava(const TLinhaBaixa& L) {
    aplicando_ = true;
    GravaValorCampo(titulos_, u"VALORTOTAL"_s, L.VALORBAIXA);
    GravaTaxaCampo(titulos_, u"PERCENTUALJUROS"_s, L.PERCENTUALJUROS);
    GravaValorCampo(titulos_, u"CalcValorJuros"_s, L.VALORJUROS);
    GravaTaxaCampo(titulos_, u"PERCENTUALMULTA"_s, L.PERCENTUALMORA);
    GravaValorCampo(titulos_, u"CalcValorMora"_s, L.VALORMORA);
    GravaTaxaCampo(titulos_, u"PERCENTUALDESCONTO"_s, L.PERCENTUALDESCONTO);
    GravaValorCampo(titulos_, u"CalcValorDesconto"_s, L.VALORDESCONTO);
    GravaValorCampo(titulos_, u"CalcValorAbatimentos"_s, L.VALORABATIMENTOS);
    GravaValorCampo(titulos_, u"CalcValorPagoParcela"_s, L.VALORPARCELAPAGO);
    // CalcValorBaixa is written just for a full settlement; otherwise it keeps the value it had.
    if (L.BAIXATOTAL) GravaValorCampo(titulos_, u"CalcValorBaixa"_s, TCalculoEncargos::TotalAPagar(L));
    if (TField* t = titulos_.FindField(u"CalcBaixaTotal"_s)) {
        const QString v = L.BAIXATOTAL ? u"S"_s : u"N"_s;
        if (t->AsString() != v) t->SetAsString(v);
    }
    aplicando_ = false;
    linha_ = L;
    MostraSaldo();
}

// Open amount minus the part of it being settled: 1000.00 with 300.00 paid shows 700.00.
void TJurosDescontoCheque::MostraSaldo() {
    ENSaldoResidual->SetAsCurrency(linha_.VALORPARCELA - linha_.VALORPARCELAPAGO);
}

// A record already being edited or inserted stays in that state. The line is read without being
// written back, so opening the dialog does not by itself alter any amount.
void TJurosDescontoCheque::Inicia() {
    if (titulos_.State() == dsBrowse) titulos_.Edit();
    motor_.DataBaixa = DataCampo(titulos_, u"CalcDataEmissaoCheque"_s);
    linha_ = Le();
    MostraSaldo();
}

// Chooses the engine rule by the name of the changed field. The name is upper-cased first, so new
// comparisons must be written in capitals. Rules run on a copy, which leaves linha_ intact until
// Grava accepts the result.
void TJurosDescontoCheque::CampoMudou(TField* f) {
    // Skips the dialog's own writes, notifications that name no field, and changes outside an
    // edit.
    if (aplicando_ || !f || titulos_.State() == dsBrowse) return;
    const QString nome = f->FieldName().toUpper();
    TLinhaBaixa L = linha_;
    const auto valor = [f] { return f->IsNull() ? Currency() : f->AsCurrency(); };
    if (nome == u"VALORTOTAL"_s) {
        // The new amount is tried on a separate copy before the rule runs.
        TLinhaBaixa teste = L;
        teste.VALORBAIXA = valor();
        const QString m = motor_.ValidaValorPago(teste);
        // Just the message that begins with this text refuses the amount; any other one is passed
        // over silently here. The test depends on the engine's wording, so the two texts must
        // change together.
        if (!m.isEmpty() && m.startsWith(u"O Valor Pago não pode ser maior"_s)) {
            Mensagem(m, 1);
            Grava(linha_); // the value is refused
            return;
        }
        motor_.DefineValorPago(L, valor());
    } else if (nome == u"PERCENTUALJUROS"_s) {
        motor_.DefinePercentualJuros(L, LeTaxa(f));
    } else if (nome == u"PERCENTUALMULTA"_s) {
        motor_.DefinePercentualMora(L, LeTaxa(f));
    } else if (nome == u"PERCENTUALDESCONTO"_s) {
        motor_.DefinePercentualDesconto(L, LeTaxa(f));
    } else if (nome == u"CALCVALORJUROS"_s) {
        motor_.DefineValorJuros(L, valor());
    } else if (nome == u"CALCVALORMORA"_s) {
        motor_.DefineValorMora(L, valor());
    } else if (nome == u"CALCVALORDESCONTO"_s) {
        motor_.DefineValorDesconto(L, valor());
    } else if (nome == u"CALCVALORABATIMENTOS"_s) {
        // Here any message from the check refuses the value. The previous line is restored and the
        // focus returns to the abatement field.
        TLinhaBaixa teste = L;
        teste.VALORABATIMENTOS = valor();
        const QString m = motor_.ValidaAbatimentoDialogo(teste);
        if (!m.isEmpty()) {
            Mensagem(m, 1);
            Grava(linha_);
            DBENAbatimentos->setFocus();
            return;
        }
        motor_.DefineAbatimentos(L, valor());
    } else if (nome == u"CALCBAIXATOTAL"_s) {
        motor_.ClicaBaixaTotal(L, f->AsString() == u"S"_s);
    } else {
        // A field without a rule ends here, with no recalculation and no rewrite.
        return;
    }
    // The whole line is written, not just the changed field, because one rule may alter several
    // amounts.
    Grava(L);
}

// Applies the two final adjustments to a copy, in this order, and writes it before posting so that
// the stored record matches the calculation. accept comes last and sets the result that
// AbreJurosDescontoCheque reads.
void TJurosDescontoCheque::Confirma() {
    TLinhaBaixa L = linha_;
    motor_.AjustaBaixaTotalDialogo(L);
    motor_.AtualizaValoresDialogo(L);
    Grava(L);
    if (titulos_.State() != dsBrowse) titulos_.Post();
    accept();
}

// The window's close button also arrives here, since QDialog turns it into a reject. Cancelling
// the dataset discards both what was typed and what the engine wrote.
void TJurosDescontoCheque::reject() {
    // Esc and "C&ancela": the caller's record as it was
    if (titulos_.State() != dsBrowse) titulos_.Cancel();
    QDialog::reject();
}

// The dialog lives on the stack, so its result is still readable after the modal run. Inicia is
// called before showing it, so the first change already has a line to start from.
bool AbreJurosDescontoCheque(QWidget* Owner, TClientDataSet& Titulos) {
    TJurosDescontoCheque f(Owner, Titulos);
    f.Inicia();
    ShowFormModal(&f);
    return f.result() == QDialog::Accepted;
}
