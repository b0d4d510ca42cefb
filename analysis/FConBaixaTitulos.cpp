/*
 * Runs a query of settled títulos for a given filter and shows them in a grid, with a detail strip
 * for the current row and totals for the whole result. The constructor only wires dataset, data
 * source, grid and edits; the query itself waits for the first show event, which calls Consulta.
 * Consulta opens the dataset with the filter, sums it once and then places the cursor on the first
 * row. From then on the dataset's AfterScroll keeps the detail strip in step with the cursor
 * through AtualizaLinha. The two action buttons pass a key of the current row to openings looked
 * up by name, payable or receivable according to the filter.
 */
#include "analysis/FConBaixaTitulos.h"

#include "framework/LibAberturas.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Formats with Brazilian separators and two decimals, without a currency sign: 1234.5 becomes
// "1.234,50".
QString Dinheiro(Currency c) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.ToDouble(), 'f', 2);
}

// The edit belongs to pai, which deletes it. NoFocus keeps these display-only edits out of the tab
// order; numero only decides the right alignment.
QLineEdit* SoLeitura(QWidget* pai, const QString& nome, bool numero = true) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (numero) e->setAlignment(Qt::AlignRight);
    return e;
}

Currency Valor(TClientDataSet& d, const char16_t* campo) {
    return d.FieldByName(QStringView(campo))->AsCurrency();
}

} // namespace

// Sums every row by moving the dataset's own cursor, so controls are disabled during the walk and
// the position is restored afterwards. A closed dataset gives the default totals. Interest and
// late charge share one total, as do discount and rebate: a row with VALORJUROS 10 and VALORMORA 2
// adds 12 to Juros. Pago is summed from VALORBAIXA, not derived from the other three.
TTotaisBaixaTitulos TotalizaBaixaTitulos(TClientDataSet& d) {
    TTotaisBaixaTitulos t;
    if (!d.Active()) return t;
    const TBookmark posicao = d.GetBookmark();
    d.DisableControls();
    for (d.First(); !d.Eof(); d.Next()) {
        t.ParcelaPago += Valor(d, u"VALORPARCELAPAGO");
        t.Juros += Valor(d, u"VALORJUROS") + Valor(d, u"VALORMORA");
        t.Descontos += Valor(d, u"VALORDESCONTO") + Valor(d, u"VALORABATIMENTOS");
        t.Pago += Valor(d, u"VALORBAIXA");
    }
    // The bookmark is tested first because there may be no row to return to, as with an empty
    // result.
    if (d.BookmarkValid(posicao)) d.GotoBookmark(posicao);
    d.EnableControls();
    return t;
}

// Joins the parts with fixed separators, for example "123-4 - Ag: 0001 Centro - Banco". Empty
// parts are not skipped, so their separators still appear.
QString ContaCorrenteBaixa(const QString& Conta, const QString& CodigoAgencia, const QString& NomeAgencia,
                           const QString& Banco) {
    return Conta + u" - Ag: "_s + CodigoAgencia + u" "_s + NomeAgencia + u" - "_s + Banco;
}

TConBaixaTitulos::TConBaixaTitulos(QWidget* Owner, const TFiltroConBaixaTitulos& Filtro)
    : QDialog(Owner), filtro_(Filtro) {
    setObjectName(u"ConBaixaTitulos"_s);
    setWindowTitle(u"Consulta de Títulos Baixados"_s);
    resize(1000, 560);
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsBaixaTitulos"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"DspConBaixaTitulos"_s);
    cds_->AddCalculatedField(u"CalcContaCorrente"_s, ftString, 120);
    // Builds the account text from four columns of the same row. AtualizaLinha later reads it like
    // an ordinary field, so the name here and there must match.
    cds_->OnCalcFields = [](TClientDataSet& d) {
        const auto t = [&d](const char16_t* c) { return d.FieldByName(QStringView(c))->AsString(); };
        d.FieldByName(u"CalcContaCorrente")
            ->SetAsString(ContaCorrenteBaixa(t(u"CONTACORRENTE"), t(u"CODIGOAGENCIA"), t(u"NOMEAGENCIA"),
                                             t(u"DESCRICAOBANCO")));
    };
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());

    DBGBaixas = new TCvDbGrid(this);
    DBGBaixas->setObjectName(u"DBGBaixas"_s);
    DBGBaixas->SetDataSource(ds_.get());
    DBGBaixas->SetColunas(std::vector<TColunaDbGrid>{{u"DATABAIXA"_s, u"Baixa"_s, 70},
                                                     {u"DATAVENCIMENTO"_s, u"Vcto."_s, 70},
                                                     {u"DOCUMENTOPARCELA"_s, u"Titulo"_s, 100},
                                                     {u"NOMEENTIDADE"_s, u"Cliente"_s, 250},
                                                     {u"VALORPARCELA"_s, u"Vlr. Parcela"_s, 100},
                                                     {u"VALORPARCELAPAGO"_s, u"Valor Pago"_s, 100},
                                                     {u"VALORBAIXA"_s, u"Total Baixa"_s, 100}});
    EdHistorico = SoLeitura(this, u"EdHistorico"_s, false);
    EdValorMora = SoLeitura(this, u"EdValorMora"_s);
    EdValorJuros = SoLeitura(this, u"EdValorJuros"_s);
    EdValorDesconto = SoLeitura(this, u"EdValorDesconto"_s);
    EdValorAbatimentos = SoLeitura(this, u"EdValorAbatimentos"_s);
    EdContaCorrente = SoLeitura(this, u"EdContaCorrente"_s, false);
    EdTotalParcelaPago = SoLeitura(this, u"EdTotalParcelaPago"_s);
    EdTotalJuros = SoLeitura(this, u"EdTotalJuros"_s);
    EdTotalDescontos = SoLeitura(this, u"EdTotalDescontos"_s);
    EdTotalPago = SoLeitura(this, u"EdTotalPago"_s);
    // Only "P" selects the payable side; any other value is treated as receivable, here and in
    // AbreBaixa and AbreTitulo.
    const bool pagar = filtro_.PagarReceber == u"P"_s;
    BtnBaixa = new QPushButton(u"&Baixa"_s, this);
    BtnBaixa->setObjectName(u"BtnBaixa"_s);
    // The button is enabled only if the opening for this side is registered when the form is
    // built; it is not re-evaluated later, which is why AbreBaixa checks again.
    BtnBaixa->setEnabled(
        AberturaRegistrada(pagar ? u"AbreCadBaixaTitulosPagar"_s : u"AbreCadBaixaTitulosReceber"_s));
    BtnTitulo = new QPushButton(u"&Título"_s, this);
    BtnTitulo->setObjectName(u"BtnTitulo"_s);
    BtnTitulo->setEnabled(AberturaRegistrada(pagar ? u"AbreCadTituloPagar"_s : u"AbreCadTituloReceber"_s));
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    // Assigned after the edits exist, because AtualizaLinha writes to them without a null check.
    cds_->AfterScroll = [this](TClientDataSet&) { AtualizaLinha(); };

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(DBGBaixas, 1);
    auto* linha = new QFormLayout;
    linha->addRow(u"Histórico"_s, EdHistorico);
    auto* valores = new QHBoxLayout;
    for (auto [rotulo, e] :
         {std::pair{u"Valor Mora"_s, EdValorMora}, std::pair{u"Valor Juros"_s, EdValorJuros},
          std::pair{u"Valor Desconto"_s, EdValorDesconto},
          std::pair{u"Valor Abatimentos"_s, EdValorAbatimentos}}) {
        auto* f = new QFormLayout;
        f->addRow(rotulo, e);
        valores->addLayout(f);
    }
    linha->addRow(valores);
    linha->addRow(u"Conta Corrente"_s, EdContaCorrente);
    corpo->addLayout(linha);
    auto* resumo = new QGroupBox(u"Resumo Geral"_s, this);
    resumo->setObjectName(u"GBResumoGeral"_s);
    auto* r = new QFormLayout(resumo);
    r->addRow(u"Total Valor Parcelas"_s, EdTotalParcelaPago);
    r->addRow(u"Juros e Mora"_s, EdTotalJuros);
    r->addRow(u"Desconto e Abatimentos"_s, EdTotalDescontos);
    r->addRow(u"Valor Total"_s, EdTotalPago);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(resumo);
    rodape->addStretch();
    rodape->addWidget(BtnBaixa);
    rodape->addWidget(BtnTitulo);
    rodape->addWidget(BtnSair);
    corpo->addLayout(rodape);
    connect(BtnBaixa, &QPushButton::clicked, this, [this] { AbreBaixa(); });
    connect(BtnTitulo, &QPushButton::clicked, this, [this] { AbreTitulo(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// The members holding the dataset and data source are destroyed before QWidget deletes the child
// widgets. The grid is therefore detached while its source still exists, and the callback that
// captures this is dropped so that closing the dataset cannot reach a half-destroyed form.
TConBaixaTitulos::~TConBaixaTitulos() {
    cds_->AfterScroll = nullptr;
    DBGBaixas->SetDataSource(nullptr);
}

// The query runs on the first show only. The flag is set before the query starts, so another show
// event arriving meanwhile does not launch a second one.
void TConBaixaTitulos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (consultado_) return;
    consultado_ = true;
    AguardeProcessando(this, u"Processando Consulta!"_s, [this] { Consulta(); });
}

void TConBaixaTitulos::Consulta() {
    const TFiltroConBaixaTitulos& f = filtro_;
    // Without an Ambiente both company keys go as 0. The names are the provider's parameter names
    // and do not share one prefix style, so they must be kept exactly as written.
    cds_->AbreComParametros({{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                             {u"iFK_GrupoEmpresas"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0},
                             {u"sTipo"_s, f.PagarReceber},
                             {u"sConsolidado"_s, f.Consolidado},
                             {u"iFK_TipoPgtoRecbto"_s, f.TipoPagamento},
                             {u"iFK_Conta"_s, f.ContaCorrente},
                             {u"iFK_Entidades"_s, f.Entidade},
                             {u"iFK_TipoCobranca"_s, f.TipoCobranca},
                             {u"iFK_Bancos"_s, f.BancoCobranca},
                             {u"iFK_CondicaoPagamento"_s, f.CondicaoPagamento},
                             {u"FK_TipoDocumento"_s, f.TipoDocumento},
                             {u"ApenasTpDocNaoDefinido"_s, f.ApenasTpDocNaoDefinido},
                             {u"dVencimentoInicial"_s, ToQDate(f.VencimentoInicial)},
                             {u"dVencimentoFinal"_s, ToQDate(f.VencimentoFinal)},
                             {u"dPagamentoInicial"_s, ToQDate(f.PagamentoInicial)},
                             {u"dPagamentoFinal"_s, ToQDate(f.PagamentoFinal)}});
    // The display formats are set after opening, on the fields of the opened result, and affect
    // only how the grid shows the values.
    for (const char16_t* d : {u"DATABAIXA", u"DATAVENCIMENTO"})
        cds_->FieldByName(QString::fromUtf16(d))->SetDisplayFormat(u"dd/mm/yy"_s);
    for (const char16_t* v : {u"VALORPARCELA", u"VALORPARCELAPAGO", u"VALORBAIXA"})
        cds_->FieldByName(QString::fromUtf16(v))->SetDisplayFormat(u"#,##0.00"_s);
    // The totals cover the whole result, so they are computed once per query and not on scrolling.
    totais_ = TotalizaBaixaTitulos(*cds_);
    EdTotalParcelaPago->setText(Dinheiro(totais_.ParcelaPago));
    EdTotalJuros->setText(Dinheiro(totais_.Juros));
    EdTotalDescontos->setText(Dinheiro(totais_.Descontos));
    EdTotalPago->setText(Dinheiro(totais_.Pago));
    // AtualizaLinha is called explicitly so the detail strip is also right when the result is
    // empty and there is no row to scroll to.
    cds_->First();
    AtualizaLinha();
    DBGBaixas->setFocus();
}

// Refills the detail strip from the current row. With a closed or empty dataset the edits are
// blanked, so "0,00" means a real zero and an empty edit means no row.
void TConBaixaTitulos::AtualizaLinha() {
    const bool linha = cds_->Active() && !cds_->IsEmpty();
    const auto texto = [&](const char16_t* c) {
        return linha ? cds_->FieldByName(QStringView(c))->AsString() : QString();
    };
    const auto valor = [&](const char16_t* c) {
        return linha ? Dinheiro(cds_->FieldByName(QStringView(c))->AsCurrency()) : QString();
    };
    EdHistorico->setText(texto(u"DESCRICAOHISTORICO"));
    EdValorMora->setText(valor(u"VALORMORA"));
    EdValorJuros->setText(valor(u"VALORJUROS"));
    EdValorDesconto->setText(valor(u"VALORDESCONTO"));
    EdValorAbatimentos->setText(valor(u"VALORABATIMENTOS"));
    EdContaCorrente->setText(texto(u"CalcContaCorrente"));
}

// Opens the settlement of the current row by its PK. Does nothing if the opening is not registered
// or there is no row, so a click on an empty result is harmless.
void TConBaixaTitulos::AbreBaixa() {
    const QString abertura =
        filtro_.PagarReceber == u"P"_s ? u"AbreCadBaixaTitulosPagar"_s : u"AbreCadBaixaTitulosReceber"_s;
    if (!AberturaRegistrada(abertura) || !cds_->Active() || cds_->IsEmpty()) return;
    ExecutaAbertura(abertura, this, {cds_->FieldByName(u"PK")->AsInteger()});
}

// Same guards as AbreBaixa, but the key passed is FK_TITULOPAGARRECEBER, the título the row refers
// to, not the row's own PK.
void TConBaixaTitulos::AbreTitulo() {
    const QString abertura =
        filtro_.PagarReceber == u"P"_s ? u"AbreCadTituloPagar"_s : u"AbreCadTituloReceber"_s;
    if (!AberturaRegistrada(abertura) || !cds_->Active() || cds_->IsEmpty()) return;
    ExecutaAbertura(abertura, this, {cds_->FieldByName(u"FK_TITULOPAGARRECEBER")->AsInteger()});
}

// The form is owned here and destroyed when ShowFormModal returns, even though it also has Owner
// as its Qt parent.
void AbreConBaixaTitulos(QWidget* Owner, const TFiltroConBaixaTitulos& Filtro) {
    auto form = std::make_unique<TConBaixaTitulos>(Owner, Filtro);
    ShowFormModal(form.get());
}
