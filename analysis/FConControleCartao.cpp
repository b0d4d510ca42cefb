/*
 * Runs the card instalment consultation in a modal window. The constructor only builds the widgets
 * and wiring; the first showing runs the member MontaConsultaCartao, which fills the provider's
 * parameters from the filter and reopens the query. The query's rows then go to the free function
 * of the same name, which builds the temporary dataset and returns the totals. Grid, cell colours
 * and the jump to the register work on that temporary dataset, not on the query, so the key opened
 * is the one of the row under the cursor.
 */
#include "analysis/FConControleCartao.h"

#include "framework/LibAberturas.h"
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
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns: field, title.
const std::pair<const char16_t*, const char16_t*> kColunasGrade[] = {
    {u"NOMEADMCARTAO", u"Administradora"}, {u"CARTAODEBITOCREDITO", u"Tp"}, {u"DATALANCAMENTO", u"Dt.Venda"},
    {u"CALCPARCELA", u"Parc"},             {u"DATAREPASSE", u"Repasse"},     {u"VALORPARCELA", u"Vl.Parcela"},
    {u"TAXAADMINISTRATIVA", u"% Adm"},     {u"VALORRECEBER", u"Vl.Receber"}, {u"DATARECEBIMENTO", u"Dt.Receb"},
    {u"VALORRECEBIDO", u"Vl.Recebido"},    {u"VALOREMABERTO", u"Vl. Aberto"}, {u"APROVACAO", u"Aprovação"},
    {u"PARCPELAADMINISTRADORA", u"Parc.Adm"}};

// "999.999.999,99"
QString Total(const Currency& c) {
    // The fixed Brazilian locale keeps the separators independent of the machine's settings:
    // 1234.5 becomes 1.234,50. The conversion to double serves the text only.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.ToDouble(), 'f', 2);
}

} // namespace

TConControleCartao::TConControleCartao(QWidget* Owner, const TFiltroConControleCartao& Filtro)
    : QDialog(Owner), filtro_(Filtro) {
    setObjectName(u"ConControleCartao"_s);
    setWindowTitle(u"Consulta Controle de Cartão"_s);
    resize(1000, 520);
    // The dataset receives a raw pointer to this connection. The connection is declared before the
    // datasets in the class, so it is destroyed after them; keep that order.
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cdsConCartao_ = std::make_unique<TCvClientDataSet>(u"cdsConCartao"_s, this);
    cdsConCartao_->SetRemoteServer(conexao_.get());
    cdsConCartao_->SetProviderName(u"dspControleCartao"_s);
    cdsTempCartoes_ = std::make_unique<TClientDataSet>(u"cdsTempCartoes"_s);
    dsTempCartoes_ = std::make_unique<TDataSource>(this);
    dsTempCartoes_->SetDataSet(cdsTempCartoes_.get());

    Grade = new TCvDbGrid(this);
    Grade->setObjectName(u"DBGConCartao"_s);
    Grade->SetDataSource(dsTempCartoes_.get());
    std::vector<TColunaDbGrid> colunas;
    for (const auto& [campo, titulo] : kColunasGrade)
        colunas.push_back({QString::fromUtf16(campo), QString::fromUtf16(titulo), 0, true});
    Grade->SetColunas(colunas);
    // the open amount in red while something is open; the receipts in blue
    Grade->OnCorFonteCelula = [this](TCvDbGrid* g, int linha, int coluna, QColor& fonte) {
        // The row comes from the grid, so the value is read with ValueAt for the cell being
        // painted instead of moving the dataset's cursor. Only an amount above zero turns red:
        // 150.00 is red, while 0.00 and a negative amount are black. Columns not named here keep
        // the colour they came with.
        TField* campo = g->CampoDaColuna(coluna);
        if (!campo) return;
        const QString nome = campo->FieldName();
        if (nome == QLatin1String("VALOREMABERTO"))
            fonte = cdsTempCartoes_->ValueAt(linha, campo->Index()).value<Currency>() > Currency() ? Qt::red
                                                                                               : Qt::black;
        else if (nome == QLatin1String("DATARECEBIMENTO") || nome == QLatin1String("VALORRECEBIDO"))
            fonte = Qt::blue;
    };
    connect(Grade, &QAbstractItemView::doubleClicked, this, [this] { AbreControleCartao(); });

    auto total = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    EdTotalVendas = total(u"EdTotalVendas"_s);
    EdTotalReceber = total(u"EdTotalReceber"_s);
    EdTotalRecebido = total(u"EdTotalRecebido"_s);
    EdTotalEmAberto = total(u"EdTotalEmAberto"_s);
    auto* totais = new QFormLayout;
    totais->addRow(u"Total Vendas"_s, EdTotalVendas);
    totais->addRow(u"Total Receber"_s, EdTotalReceber);
    totais->addRow(u"Total Recebido"_s, EdTotalRecebido);
    totais->addRow(u"Total Em Aberto"_s, EdTotalEmAberto);

    BtnControleCartao = new QPushButton(u"Controle Cartão"_s, this);
    BtnControleCartao->setObjectName(u"BtnControleCartao"_s);
    // Enabled once, from what is registered when the window is built. A double click on the grid
    // doesn't pass through this button, so AbreControleCartao repeats the test.
    BtnControleCartao->setEnabled(AberturaRegistrada(u"AbreCadControleCartaoCredito"_s));
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    auto* rodape = new QHBoxLayout;
    rodape->addLayout(totais);
    rodape->addStretch();
    rodape->addWidget(BtnControleCartao);
    rodape->addWidget(BtnSair);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(Grade, 1);
    corpo->addLayout(rodape);
    connect(BtnControleCartao, &QPushButton::clicked, this, [this] { AbreControleCartao(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TConControleCartao::~TConControleCartao() {
    // The grid is a child widget and is deleted by the base destructor, after the unique_ptr
    // members are gone. Detaching it here keeps it from holding a destroyed data source.
    Grade->SetDataSource(nullptr);
}

void TConControleCartao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time the window is shown, but the query should load by itself
    // just once. The flag is set before the work begins, so a show event arriving meanwhile
    // returns here.
    if (montada_) return;
    montada_ = true;
    AguardeProcessando(this, u"Processando Consulta!"_s, [this] { MontaConsultaCartao(); });
}

void TConControleCartao::MontaConsultaCartao() {
    // the provider's parameters in the order of its query's markers, each filled by its name
    TParams& p = cdsConCartao_->Params();
    // The parameter list is fetched only while empty; a later call reuses it and just overwrites
    // the values.
    if (p.Count() == 0) cdsConCartao_->FetchParams();
    for (int i = 0; i < p.Count(); ++i) {
        TParam& par = p[i];
        // Upper case makes the match independent of how the provider spells the names. A parameter
        // with no branch below keeps its value, so a new query parameter needs a branch here.
        const QString nome = par.Name().toUpper();
        if (nome == QLatin1String("IFK_EMPRESAS"))
            par.SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        else if (nome == QLatin1String("IFK_ADMCARTAO"))
            par.SetAsInteger(filtro_.PkAdm);
        else if (nome == QLatin1String("DEMISSAOINICIAL"))
            par.SetAsDate(filtro_.EmissaoInicial);
        else if (nome == QLatin1String("DEMISSAOFINAL"))
            par.SetAsDate(filtro_.EmissaoFinal);
        else if (nome == QLatin1String("DREPASSEINICIAL"))
            par.SetAsDate(filtro_.RepasseInicial);
        else if (nome == QLatin1String("DREPASSEFINAL"))
            par.SetAsDate(filtro_.RepasseFinal);
        else if (nome == QLatin1String("SCARTAODEBITO"))
            par.SetAsString(filtro_.CartaoDebito);
        else if (nome == QLatin1String("SCARTAOCREDITO"))
            par.SetAsString(filtro_.CartaoCredito);
        else if (nome == QLatin1String("CINCLUIQUITADOS"))
            par.SetAsString(filtro_.IncluiQuitados);
    }
    // The parameters must be filled before this point, and the order is set before the rows are
    // handed on to be copied.
    cdsConCartao_->Reabre();
    cdsConCartao_->SetIndexFieldNames(OrdemConsultaCartao(filtro_.Ordenacao));
    // The leading :: is required: without it the name would resolve to this member, which takes no
    // arguments. Only an exact "S" counts as including settled rows.
    totais_ = ::MontaConsultaCartao(*cdsConCartao_, *cdsTempCartoes_, filtro_.EmAberto,
                                    filtro_.IncluiQuitados == QLatin1String("S"));
    // The constructor defines no fields in the temporary dataset, so the formats can be set only
    // after the build above, and are set on every rebuild.
    for (const char16_t* data : {u"DATALANCAMENTO", u"DATAREPASSE", u"DATARECEBIMENTO"})
        cdsTempCartoes_->FieldByName(QString::fromUtf16(data))->SetDisplayFormat(u"dd/mm/yy"_s);
    for (const char16_t* valor : {u"VALORPARCELA", u"TAXAADMINISTRATIVA", u"VALORRECEBER", u"VALORRECEBIDO",
                                  u"VALOREMABERTO"})
        cdsTempCartoes_->FieldByName(QString::fromUtf16(valor))->SetDisplayFormat(u"#0.00"_s);
    EdTotalVendas->setText(Total(totais_.Vendas));
    EdTotalReceber->setText(Total(totais_.Receber));
    EdTotalRecebido->setText(Total(totais_.Recebido));
    EdTotalEmAberto->setText(Total(totais_.EmAberto));
    // Starting from the current palette changes the text colour alone. Any total other than zero
    // is red here, a negative one included, whereas the grid reddens only positive amounts.
    QPalette cor = EdTotalEmAberto->palette();
    cor.setColor(QPalette::Text, totais_.EmAberto.IsZero() ? Qt::black : Qt::red);
    EdTotalEmAberto->setPalette(cor);
}

void TConControleCartao::AbreControleCartao() {
    // Button and double click both end here, so the missing registration and the empty grid, which
    // has no PK to pass, are handled in one place.
    if (!AberturaRegistrada(u"AbreCadControleCartaoCredito"_s) || cdsTempCartoes_->IsEmpty()) return;
    ExecutaAbertura(u"AbreCadControleCartaoCredito"_s, this,
                    {cdsTempCartoes_->FieldByName(u"PK"_s)->AsInteger()});
}

void AbreConControleCartao(QWidget* Owner, const TFiltroConControleCartao& Filtro) {
    // The form belongs to this function and is destroyed when ShowFormModal returns; the owner is
    // only its parent widget.
    std::unique_ptr<TConControleCartao> form(new TConControleCartao(Owner, Filtro));
    ShowFormModal(form.get());
}
