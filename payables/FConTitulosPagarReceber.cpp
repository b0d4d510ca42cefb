/*
 * Lists the instalments of one side, payable or receivable, colours them by status and sums six
 * totals. The opener checks the access right and shows the dialog; the first show event runs the
 * query, which copies the stored filters into the provider's parameters, reopens the dataset and
 * walks it for the totals. A calculated-fields handler splits each instalment's value, and the row
 * colours use the same rule for the current day, so colours and totals are judged alike. Scrolling
 * refreshes the history label, and buttons, double click or Enter open the record behind the
 * current row.
 */
#include "payables/FConTitulosPagarReceber.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// "1.234,56" whatever the machine's locale.
QString Total(const Currency& c) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.ToDouble(), 'f', 2);
}

// Reduces a variant to "S" or "N". Text is trimmed and upper-cased first, so " true " gives "S";
// whatever is not recognised, an invalid variant or the number 1 included, gives "N".
QString Flag(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? u"S"_s : u"N"_s;
    const QString t = v.toString().trimmed().toUpper();
    return t == u"S"_s || t == u"TRUE"_s ? u"S"_s : u"N"_s;
}

// Date and date-time variants are converted by their type; other valid variants are taken as a day
// number, so text that is not a number reads as 0. Only an invalid variant gives DataVazia.
TDateTime Data(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return FromQDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return FromQDateTime(v.toDateTime());
    return v.isValid() ? v.toDouble() : DataVazia;
}

// Paints the status colours of a row over the grid's own delegate: the normal colour for the
// text of a row that is not selected, the light one for the selected row.
class TDelegateStatus : public QStyledItemDelegate {
public:
    // The wrapper belongs to the form, while the grid's delegate is only borrowed and has to
    // outlive it. Only painting is forwarded; size hints and editors come from
    // QStyledItemDelegate.
    TDelegateStatus(TConTitulosPagarReceber* form, QAbstractItemDelegate* original)
        : QStyledItemDelegate(form), form_(form), original_(original) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The option arrives const, so the colours go into a copy. An invalid colour leaves the
        // palette entry as the grid set it.
        QStyleOptionViewItem opt(option);
        const TCoresLinha cores = form_->CoresDaLinha(index.row());
        if (cores.Normal.isValid()) opt.palette.setColor(QPalette::Text, cores.Normal);
        if (cores.Selecionada.isValid()) opt.palette.setColor(QPalette::HighlightedText, cores.Selecionada);
        original_->paint(p, opt, index);
    }

private:
    TConTitulosPagarReceber* form_;
    QAbstractItemDelegate* original_;
};

// The day a row is judged against: the database's, as the server's filters judged it; the
// station's clock may be a day off (another time zone, a wrong clock) and would then split the
// totals otherwise than the list was selected.
TDateTime DiaDaLinha(const QVariant& DataAtual, TDateTime HojeEstacao) {
    // A missing DATAATUAL column arrives here as an invalid variant, an empty cell as a null one;
    // both fall back to the station's day.
    return DataAtual.isNull() || !DataAtual.isValid() ? HojeEstacao : Data(DataAtual);
}

// The constructor creates these fields by name, CalculaLinha fills them and Consulta sums them, so
// a renamed entry has to change in all three places.
const char16_t* const kCalculados[] = {u"CalcValorAVencer", u"CalcValorEmAtraso", u"CalcValorCancelado",
                                       u"CalcValorLiquidado"};

} // namespace

TFiltroConTitulos FiltroConTitulos(const QVariantList& a) {
    // Reading past the end yields an invalid variant, so a short list does not fail: the missing
    // flags become "N", dates DataVazia and keys 0. These replace the struct's own defaults; with
    // only 8 arguments Vencidos ends as "N", not "S".
    const auto arg = [&a](int i) { return i < a.size() ? a[i] : QVariant(); };
    TFiltroConTitulos f;
    // Everything but an exact "R" counts as payable, so the rest of the form can test for "P"
    // alone.
    f.PagarReceber = arg(0).toString() == u"R"_s ? u"R"_s : u"P"_s;
    f.Consolidado = Flag(arg(1));
    f.DataInicial = Data(arg(2));
    f.DataFinal = Data(arg(3));
    f.DataLctoInicial = Data(arg(4));
    f.DataLctoFinal = Data(arg(5));
    f.DataVencimentoInicial = Data(arg(6));
    f.DataVencimentoFinal = Data(arg(7));
    f.Vencidos = Flag(arg(8));
    f.AVencer = Flag(arg(9));
    f.IncluiDescontadas = Flag(arg(10));
    f.Entidade = arg(11).toInt();
    f.TipoPagamentoRecebimento = arg(12).toInt();
    f.ContaCorrente = arg(13).toInt();
    f.Bancos = arg(14).toInt();
    f.TipoCobranca = arg(15).toInt();
    f.StatusParcela = arg(16).toInt();
    f.CondicaoPagamento = arg(17).toInt();
    f.Historico = arg(18).toInt();
    f.TipoDocumento = arg(19).toInt();
    f.ApenasTpDocNaoDefinido = Flag(arg(20)) == u"S"_s;
    return f;
}

// Builds the dataset, the grid and the buttons without fetching anything; the query waits for the
// first show. The side in the filter decides the captions here and, later, which openers are
// called.
TConTitulosPagarReceber::TConTitulosPagarReceber(QWidget* Owner, const TFiltroConTitulos& Filtro)
    : QDialog(Owner), Hoje(Date()), filtro_(Filtro) {
    const bool pagar = filtro_.PagarReceber == u"P"_s;
    setObjectName(u"ConTitulosPagarReceber"_s);
    setWindowTitle(u"Consulta de Titulos a "_s + (pagar ? u"Pagar"_s : u"Receber"_s));
    resize(1000, 560);
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspConParcPagarReceber"_s);
    // The calculated fields are declared before the dataset is first opened, because CalculaLinha
    // looks them up by name for the records it computes.
    cdsTitulos_->AddCalculatedField(u"CalcDataStatus"_s, ftDate);
    for (const char16_t* c : kCalculados)
        cdsTitulos_->AddCalculatedField(QString::fromUtf16(c), ftCurrency);
    cdsTitulos_->OnCalcFields = [this](TClientDataSet&) { CalculaLinha(); };
    dsTitulos_ = std::make_unique<TDataSource>(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());

    DBGTitulos = new TCvDbGrid(this);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    DBGTitulos->SetDataSource(dsTitulos_.get());
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{
        {u"DATAEMISSAOTITULO"_s, u"Emissão"_s},
        {u"TIPODOCUMENTO"_s, u"Doc."_s},
        {u"DOCUMENTOPARCELA"_s, u"Titulo"_s},
        {u"NOMEENTIDADE"_s, pagar ? u"Fornecedor"_s : u"Cliente"_s},
        {u"DATAVENCIMENTO"_s, u"Vcto."_s},
        {u"DATAPREVISAO"_s, u"Previsão"_s},
        {u"VALORTOTALPARCELA"_s, u"Valor"_s},
        {u"VALOREMABERTOPARCELA"_s, u"Em Aberto"_s},
        {u"STATUSATUAL"_s, u"Status"_s},
        {u"CalcDataStatus"_s, u"Dt.Status"_s},
    });
    // itemDelegate() is evaluated before the new delegate replaces it, so the wrapper receives the
    // grid's original. The view does not take ownership of a delegate, hence the form as parent.
    DBGTitulos->setItemDelegate(new TDelegateStatus(this, DBGTitulos->itemDelegate()));
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AbreTitulo(); });

    LbHistorico = new QLabel(this);
    LbHistorico->setObjectName(u"LbHistorico"_s);
    auto total = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        // Without focus the totals stay out of the tab order, which leaves the grid and the
        // buttons.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    EdTotal = total(u"EdTotal"_s);
    EdTotalLiquidado = total(u"EdTotalLiquidado"_s);
    EdOutros = total(u"EdOutros"_s);
    EdTotalEmAberto = total(u"EdTotalEmAberto"_s);
    EdTotalEmAtraso = total(u"EdTotalEmAtraso"_s);
    EdTotalAVencer = total(u"EdTotalAVencer"_s);
    auto* esquerda = new QFormLayout;
    esquerda->addRow(u"Total"_s, EdTotal);
    esquerda->addRow(u"Total Liquidado"_s, EdTotalLiquidado);
    esquerda->addRow(u"Outros"_s, EdOutros);
    auto* direita = new QFormLayout;
    direita->addRow(u"Total A Vencer"_s, EdTotalAVencer);
    direita->addRow(u"Total Em Atraso"_s, EdTotalEmAtraso);
    direita->addRow(u"Total Em Aberto"_s, EdTotalEmAberto);

    const QString aberturaTitulo = pagar ? u"AbreCadTituloPagar"_s : u"AbreCadTituloReceber"_s;
    const QString aberturaEntidade = pagar ? u"AbreCadFornecedores"_s : u"AbreCadClientes"_s;
    BtnTitulo = new QPushButton(u"Título"_s, this);
    BtnTitulo->setObjectName(u"BtnTitulo"_s);
    // A button is enabled only if its opener is registered. AbreTitulo repeats the check, since a
    // double click and Enter reach it without passing through the button.
    BtnTitulo->setEnabled(AberturaRegistrada(aberturaTitulo));
    BtnEntidade = new QPushButton(pagar ? u"Fornec."_s : u"Cliente"_s, this);
    BtnEntidade->setObjectName(u"BtnEntidade"_s);
    BtnEntidade->setEnabled(AberturaRegistrada(aberturaEntidade));
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(BtnTitulo);
    botoes->addWidget(BtnEntidade);
    botoes->addWidget(BtnSair);
    auto* rodape = new QHBoxLayout;
    rodape->addLayout(esquerda);
    rodape->addLayout(direita);
    rodape->addStretch();
    rodape->addLayout(botoes);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(DBGTitulos, 1);
    corpo->addWidget(LbHistorico);
    corpo->addLayout(rodape);
    connect(BtnTitulo, &QPushButton::clicked, this, [this] { AbreTitulo(); });
    connect(BtnEntidade, &QPushButton::clicked, this, [this] { AbreEntidade(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    cdsTitulos_->AfterScroll = [this](TClientDataSet&) { AtualizaLinha(); };
}

// The grid is a child widget and is destroyed after the smart pointers of this class. Detaching
// the source first keeps it from reaching a dataset that is already gone.
TConTitulosPagarReceber::~TConTitulosPagarReceber() {
    DBGTitulos->SetDataSource(nullptr);
}

// The query runs on the first show only. The flag is set before the call, so a further show event,
// even one arriving while the query runs, does not start a second one.
void TConTitulosPagarReceber::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    DBGTitulos->setFocus();
    if (consultado_) return;
    consultado_ = true;
    AguardeProcessando(this, u"Processando Consulta!"_s, [this] { Consulta(); });
}

// Enter opens the título of the current row instead of going to QDialog, which would click the
// default button.
void TConTitulosPagarReceber::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        AbreTitulo();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Runs for a record whenever the dataset calculates its fields. ValoresParcela splits the
// instalment into the four portions, which are stored on the row so that the totals can be summed
// without judging it again.
void TConTitulosPagarReceber::CalculaLinha() {
    TClientDataSet& ds = *cdsTitulos_;
    const int status = ds.FieldByName(u"FK_STATUS")->AsInteger();
    TField* dataStatus = ds.FieldByName(u"CalcDataStatus");
    // The status date stays empty for status 1, whatever DATASTATUSATUAL holds, and for rows where
    // that column is null.
    if (status != 1 && !ds.FieldByName(u"DATASTATUSATUAL")->IsNull())
        dataStatus->SetAsDateTime(ds.FieldByName(u"DATASTATUSATUAL")->AsDateTime());
    // FindField is used because the column may be absent; the other fields are required and go
    // through FieldByName.
    const TField* dataAtual = ds.FindField(u"DATAATUAL"_s);
    const TDateTime hoje = DiaDaLinha(dataAtual ? dataAtual->Value() : QVariant(), Hoje);
    const TValoresParcela v = ValoresParcela(status, ds.FieldByName(u"VALORTOTALPARCELA")->AsCurrency(),
                                             ds.FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency(),
                                             ds.FieldByName(u"DATAVENCIMENTO")->AsDateTime(), hoje);
    ds.FieldByName(u"CalcValorAVencer")->SetAsCurrency(v.AVencer);
    ds.FieldByName(u"CalcValorEmAtraso")->SetAsCurrency(v.EmAtraso);
    ds.FieldByName(u"CalcValorCancelado")->SetAsCurrency(v.Cancelado);
    ds.FieldByName(u"CalcValorLiquidado")->SetAsCurrency(v.Liquidado);
}

void TConTitulosPagarReceber::Consulta() {
    TParams& p = cdsTitulos_->Params();
    // The parameter list is fetched from the provider once; a later run finds it filled and only
    // overwrites the values.
    if (p.Count() == 0) cdsTitulos_->FetchParams();
    const TFiltroConTitulos& f = filtro_;
    // The loop follows the parameters the provider declares, not the filter's fields. Each helper
    // writes only when its name equals the current parameter's upper-cased name, so "iFK_Bancos"
    // matches IFK_BANCOS. A filter the provider does not declare is passed over, and a parameter
    // not listed here keeps its value.
    for (int i = 0; i < p.Count(); ++i) {
        TParam& par = p[i];
        const QString n = par.Name().toUpper();
        const auto inteiro = [&](const char16_t* nome, int valor) {
            if (n == QStringView(nome)) par.SetAsInteger(valor);
        };
        const auto texto = [&](const char16_t* nome, const QString& valor) {
            if (n == QStringView(nome)) par.SetAsString(valor);
        };
        const auto data = [&](const char16_t* nome, TDateTime valor) {
            if (n == QStringView(nome)) par.SetAsDate(valor);
        };
        // Without an environment the company and the group are sent as 0.
        inteiro(u"IFK_EMPRESAS", Ambiente ? Ambiente->PkEmpresa : 0);
        inteiro(u"IFK_GRUPOEMPRESAS", Ambiente ? Ambiente->PkGrupoEmpresas : 0);
        texto(u"SCONSOLIDADO", f.Consolidado);
        texto(u"STIPO", f.PagarReceber);
        inteiro(u"IFK_ENTIDADES", f.Entidade);
        inteiro(u"IFK_HISTORICO", f.Historico);
        inteiro(u"IFK_CONDICAOPAGAMENTO", f.CondicaoPagamento);
        inteiro(u"IFK_TIPOPAGAMENTORECEBIMENTO", f.TipoPagamentoRecebimento);
        inteiro(u"IFK_BANCOS", f.Bancos);
        inteiro(u"IFK_TIPOCOBRANCA", f.TipoCobranca);
        inteiro(u"IFK_CONTACORRENTE", f.ContaCorrente);
        data(u"DDATAINICIAL", f.DataInicial);
        data(u"DDATAFINAL", f.DataFinal);
        data(u"DDATALCTOINICIAL", f.DataLctoInicial);
        data(u"DDATALCTOFINAL", f.DataLctoFinal);
        data(u"DDATAVENCIMENTOINICIAL", f.DataVencimentoInicial);
        data(u"DDATAVENCIMENTOFINAL", f.DataVencimentoFinal);
        inteiro(u"IFK_STATUSPARCPAGARRECEBER", f.StatusParcela);
        texto(u"SINCLUIDESCONTADAS", f.IncluiDescontadas);
        texto(u"SVENCIDOS", f.Vencidos);
        texto(u"SAVENCER", f.AVencer);
        inteiro(u"IFK_TIPODOCUMENTO", f.TipoDocumento);
        texto(u"SAPENASTPDOCNAODEFINIDO", f.ApenasTpDocNaoDefinido ? u"S"_s : u"N"_s);
    }
    cdsTitulos_->Reabre();
    // Formats are applied after the reopening, when the provider's fields exist; a column it did
    // not send is skipped.
    for (const char16_t* d : {u"DATAEMISSAOTITULO", u"DATAVENCIMENTO", u"DATAPREVISAO", u"CalcDataStatus"})
        if (TField* c = cdsTitulos_->FindField(QString::fromUtf16(d))) c->SetDisplayFormat(u"dd/mm/yy"_s);
    for (const char16_t* v : {u"VALORTOTALPARCELA", u"VALOREMABERTOPARCELA"})
        if (TField* c = cdsTitulos_->FindField(QString::fromUtf16(v))) c->SetDisplayFormat(u"#,###0.00"_s);
    // Cleared before the walk, otherwise a second query would add to the sums of the first.
    totais_ = {};
    // The portions come from the calculated fields rather than from a new call to ValoresParcela,
    // so the totals rest on the values each row carries.
    cdsTitulos_->PercorreRegistros(true, [this](bool&) {
        TClientDataSet& ds = *cdsTitulos_;
        TValoresParcela v;
        v.AVencer = ds.FieldByName(u"CalcValorAVencer")->AsCurrency();
        v.EmAtraso = ds.FieldByName(u"CalcValorEmAtraso")->AsCurrency();
        v.Cancelado = ds.FieldByName(u"CalcValorCancelado")->AsCurrency();
        v.Liquidado = ds.FieldByName(u"CalcValorLiquidado")->AsCurrency();
        totais_.Soma(ds.FieldByName(u"VALORTOTALPARCELA")->AsCurrency(), v);
    });
    // The walk moves the cursor, so the list is put back on its first row before the history label
    // is refreshed below.
    cdsTitulos_->First();
    EdTotal->setText(Total(totais_.Total));
    EdTotalLiquidado->setText(Total(totais_.Liquidado));
    EdOutros->setText(Total(totais_.Outros));
    EdTotalEmAberto->setText(Total(totais_.EmAberto));
    EdTotalEmAtraso->setText(Total(totais_.EmAtraso));
    EdTotalAVencer->setText(Total(totais_.AVencer));
    AtualizaLinha();
}

// Called by the delegate for each painted cell. It reads values by row number instead of through
// the current record, because most painted rows are not the current one. An empty result leaves
// the grid's colours alone.
TCoresLinha TConTitulosPagarReceber::CoresDaLinha(int Linha) const {
    TClientDataSet& ds = *cdsTitulos_;
    // The grid may paint while the dataset is closed or its rows are changing, so the row number
    // is checked before a value is read.
    if (!ds.Active() || Linha < 0 || Linha >= ds.RecordCount()) return {};
    const TField* status = ds.FindField(u"FK_STATUS"_s);
    const TField* vencimento = ds.FindField(u"DATAVENCIMENTO"_s);
    if (!status || !vencimento) return {};
    const QVariant s = ds.ValueAt(Linha, status->Index());
    const QVariant v = ds.ValueAt(Linha, vencimento->Index());
    const TField* dataAtual = ds.FindField(u"DATAATUAL"_s);
    const TDateTime hoje = DiaDaLinha(dataAtual ? ds.ValueAt(Linha, dataAtual->Index()) : QVariant(), Hoje);
    return CoresParcela(s.toInt(), Data(v), hoje);
}

// A closed or empty dataset clears the label; DESCRICAOHISTORICO is read only when there is a
// current row.
void TConTitulosPagarReceber::AtualizaLinha() {
    TClientDataSet& ds = *cdsTitulos_;
    LbHistorico->setText(ds.Active() && !ds.IsEmpty() ? ds.FieldByName(u"DESCRICAOHISTORICO")->AsString()
                                                      : QString());
}

// Shared by the button, the double click and Enter, so it checks for itself that the opener is
// registered and that there is a current row.
void TConTitulosPagarReceber::AbreTitulo() {
    const QString abertura =
        filtro_.PagarReceber == u"P"_s ? u"AbreCadTituloPagar"_s : u"AbreCadTituloReceber"_s;
    TClientDataSet& ds = *cdsTitulos_;
    if (!AberturaRegistrada(abertura) || !ds.Active() || ds.IsEmpty()) return;
    // PK is the instalment's; the título is the one it belongs to
    const int pk = ds.FieldByName(u"FK_TITULOPAGARRECEBER")->AsInteger();
    // Key 0 means the row has no título to open, and nothing happens.
    if (pk != 0) ExecutaAbertura(abertura, this, {pk});
}

// Works like AbreTitulo, but with the entity's key: the same FK_ENTIDADES opens the supplier form
// on the payable side and the customer form on the receivable one.
void TConTitulosPagarReceber::AbreEntidade() {
    const QString abertura = filtro_.PagarReceber == u"P"_s ? u"AbreCadFornecedores"_s : u"AbreCadClientes"_s;
    TClientDataSet& ds = *cdsTitulos_;
    if (!AberturaRegistrada(abertura) || !ds.Active() || ds.IsEmpty()) return;
    const int pk = ds.FieldByName(u"FK_ENTIDADES")->AsInteger();
    if (pk != 0) ExecutaAbertura(abertura, this, {pk});
}

void AbreConTitulosPagarReceber(QWidget* Owner, const TFiltroConTitulos& Filtro) {
    // the query shows títulos of one side: the user needs that side's right
    if (!VerificaDireito(Filtro.PagarReceber == u"P"_s ? u"ConTitulosPagar"_s : u"ConTitulosReceber"_s,
                         tdAcesso))
        return;
    // The form also has Owner as parent, but the smart pointer destroys it as soon as the modal
    // call returns, so closed queries do not pile up under the owner.
    std::unique_ptr<TConTitulosPagarReceber> form(new TConTitulosPagarReceber(Owner, Filtro));
    ShowFormModal(form.get());
}
