/*
 * Looks up the credits of one customer or supplier over a period, using two dialogs.
 * TSelConCreditos asks for the entity and the dates, validates them and opens TConCreditos on top
 * of itself, which runs its query the first time it is shown. From then on each move in the grid
 * goes through AtualizaLinha, which picks the origin and linked-record panels, fills them and
 * enables the buttons that lead to related forms. Destino maps each of those buttons to a form and
 * a key column, and both AtualizaLinha and IrPara rely on it. The side, "C" or "F", travels
 * through both dialogs and selects texts, query filter and target forms.
 */
#include "payables/FConCreditos.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An empty date gives empty text, so a period without dates reads just " a ". The time of day is
// ignored in the comparison.
QString TextoData(TDateTime d) {
    return DateOf(d) == DataVazia ? QString() : DataToStr(d, true);
}

// A field of an origin or linked-record panel: its caption, the column it shows and how.
enum class TFormatoCampo { Texto, Data, Valor };
// Coluna serves twice: as the dataset column to read and, after "Ed", as the object name by which
// PreenchePainel finds the edit again. The pointers are meant for string literals, which last for
// the whole run.
struct TCampoPainel {
    const char16_t* Titulo;
    const char16_t* Coluna;
    TFormatoCampo Formato = TFormatoCampo::Texto;
};

// Describes one page of a stacked widget; Nome becomes the object name of its box. With no Campos
// the page is an empty box, used when a credit has nothing to show there.
struct TPainelCredito {
    const char16_t* Nome;
    const char16_t* Titulo;
    std::vector<TCampoPainel> Campos;
};

// The origin panels in the order of TOrigemCredito, then the linked-record panels in the order of
// TVinculoCredito; the last of each group is the empty panel.
const std::vector<TPainelCredito>& PaineisOrigem() {
    // Built once, on the first call. The position in this list is also the page number in POrigem:
    // PBaixa is 0, PCupom is 2 and PSemOrigem is 4. A panel added or moved here needs the same
    // change in TOrigemCredito, or the wrong page is shown.
    static const std::vector<TPainelCredito> p{
        {u"PBaixa", u"Baixa", {{u"Número", u"NUMEROBAIXA"}}},
        {u"PTitulo",
         u"Título",
         {{u"Documento", u"DOCUMENTOTITULO"},
          {u"Emissão", u"DATAEMISSAOTITULO", TFormatoCampo::Data},
          {u"Valor", u"VALORTITULO", TFormatoCampo::Valor}}},
        {u"PCupom",
         u"Cupom Fiscal",
         {{u"Cupom", u"CODIGOCUPOM"},
          {u"Data", u"DATACUPOM", TFormatoCampo::Data},
          {u"Valor", u"VALORCUPOM", TFormatoCampo::Valor}}},
        {u"PDevolucao",
         u"Devolução de Venda",
         {{u"Devolução", u"CODDEVOLUCAOVENDA"}, {u"Data", u"DATADEVOLUCAOVENDA", TFormatoCampo::Data}}},
        {u"PSemOrigem", u"", {}},
    };
    return p;
}

const std::vector<TPainelCredito>& PaineisVinculo() {
    // The same rule ties this list to PVinculo and TVinculoCredito, with PSemVinculo at position
    // 3. The columns listed here are the ones displayed; AtualizaLinha chooses the page by other
    // columns, the PK ones.
    static const std::vector<TPainelCredito> p{
        {u"PLctContaCorrente",
         u"Lançamento Conta Corrente",
         {{u"Lançamento", u"CODLCTOCONTACORRENTE"},
          {u"Conta", u"CONTACORRENTE"},
          {u"Agência", u"CODIGOAGENCIA"},
          {u"Banco", u"NOMEBANCO"}}},
        {u"PControleCheque", u"Controle de Cheque", {{u"Lançamento", u"CODLANCTOCHEQUE"}}},
        {u"PControleCartao", u"Controle de Cartão", {{u"Código", u"CODCONTROLECARTAO"}}},
        {u"PSemVinculo", u"", {}},
    };
    return p;
}

// The read-only box of a panel; each field's edit is named "Ed" + its column.
QWidget* Painel(QWidget* Pai, const TPainelCredito& d) {
    // Box and edits get Qt parents, so nobody has to delete them.
    auto* g = new QGroupBox(QString::fromUtf16(d.Titulo), Pai);
    g->setObjectName(QString::fromUtf16(d.Nome));
    auto* f = new QFormLayout(g);
    for (const TCampoPainel& c : d.Campos) {
        auto* e = new QLineEdit(g);
        e->setObjectName(u"Ed"_s + QString::fromUtf16(c.Coluna));
        e->setReadOnly(true);
        if (c.Formato == TFormatoCampo::Valor) e->setAlignment(Qt::AlignRight);
        f->addRow(QString::fromUtf16(c.Titulo), e);
    }
    return g;
}

// A column the dataset does not have, or a null value, gives empty text rather than an error or a
// zero.
QString TextoCampo(const TField* f, TFormatoCampo formato) {
    if (!f || f->IsNull()) return {};
    switch (formato) {
    case TFormatoCampo::Data: return TextoData(f->AsDateTime());
    // The picture has a fixed width of 16 with 2 decimals; the padding is trimmed because the edit
    // itself aligns to the right.
    case TFormatoCampo::Valor: return StrPicture(f->AsCurrency().ToLongDouble(), 16, 2).trimmed();
    case TFormatoCampo::Texto: break;
    }
    return f->AsString();
}

// Shows the current row's values in the panel's edits (empty without a row).
void PreenchePainel(QWidget* painel, const TPainelCredito& d, const TClientDataSet* ds) {
    for (const TCampoPainel& c : d.Campos) {
        // The search starts at the panel, so the same column name may appear in another panel
        // without the two being confused.
        auto* e = painel->findChild<QLineEdit*>(u"Ed"_s + QString::fromUtf16(c.Coluna));
        if (!e) continue;
        // Without a dataset every edit is cleared, so nothing of an earlier row stays on screen.
        e->setText(ds ? TextoCampo(ds->FindField(QString::fromUtf16(c.Coluna)), c.Formato) : QString());
    }
}

} // namespace

// Returns the error text, or an empty string when the period is acceptable. Either end may be left
// open, and only whole days are compared: 10/05 at 14:00 to 10/05 at 08:00 passes, while 10/05 to
// 09/05 does not.
QString ValidaPeriodoCreditos(TDateTime Inicial, TDateTime Final) {
    if (DateOf(Inicial) != DataVazia && DateOf(Final) != DataVazia && DateOf(Final) < DateOf(Inicial))
        return u"Data Final menor que a Data Inicial"_s;
    return {};
}

// The side is normalised here: "C" means customers and any other text becomes "F", so the rest of
// the class has two values to deal with.
TSelConCreditos::TSelConCreditos(QWidget* Owner, const QString& ClienteFornecedor)
    : QDialog(Owner), lado_(ClienteFornecedor == u"C"_s ? u"C"_s : u"F"_s) {
    const bool cliente = lado_ == u"C"_s;
    setObjectName(u"SelConCreditos"_s);
    setWindowTitle(u"Seleção para Consulta de Créditos de "_s +
                   (cliente ? u"Clientes"_s : u"Fornecedores"_s));
    auto* f = new QFormLayout;
    // A supplier is an entity with at least one of three roles. The parentheses keep the "or"
    // terms together once they are joined to the company filter with "and".
    const QString papel = cliente ? u"T.CLIENTE = 'S'"_s
                                  : u"(T.FORNECEDOR = 'S' or T.TRANSPORTADORA = 'S' or T.DESPESA = 'S')"_s;
    // Offers the entities of the company itself plus those of its group. A group key of 0 switches
    // the group branch off; without that test, every entity whose group is also 0 would match.
    DbLCBEntidade =
        NovoLookupFinanceiro(this, u"DbLCBEntidade"_s,
                             u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where "
                             "((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                             "T.FK_EMPRESAS = :FK_EMPRESAS) and "_s +
                                 papel + u" and ClausulaLookup"_s,
                             u"CODIGO"_s, u"NOME"_s);
    DbLCBEntidade->Corvane()->Obrigatorio = true;
    LbEntidade = new QLabel(cliente ? u"Clientes"_s : u"Fornecedores"_s, this);
    LbEntidade->setObjectName(u"LbEntidade"_s);
    auto* h = new QHBoxLayout;
    h->addWidget(DbLCBEntidade);
    h->addWidget(DbLCBEntidade->EditAssociado(), 1);
    f->addRow(LbEntidade, h);
    EdDataInicial = new TCvEditDate(this);
    EdDataInicial->setObjectName(u"EdDataInicial"_s);
    EdDataFinal = new TCvEditDate(this);
    EdDataFinal->setObjectName(u"EdDataFinal"_s);
    // Gives the message as soon as the final date is validated. Consulta checks the period again,
    // since the initial date can still be changed afterwards.
    EdDataFinal->SetOnValida([this](QObject*, bool& valido) {
        const QString erro = ValidaPeriodoCreditos(EdDataInicial->AsDate(), EdDataFinal->AsDate());
        if (erro.isEmpty()) return;
        Mensagem(erro, 1);
        valido = false;
    });
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdDataInicial);
    periodo->addWidget(new QLabel(u"a"_s, this));
    periodo->addWidget(EdDataFinal);
    periodo->addStretch();
    f->addRow(u"Periodo"_s, periodo);
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConsulta);
    botoes->addWidget(BtnCancela);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(botoes);
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSelConCreditos::Consulta() {
    if (!ValidaControles(this)) return false;
    const QString erro = ValidaPeriodoCreditos(EdDataInicial->AsDate(), EdDataFinal->AsDate());
    if (!erro.isEmpty()) {
        Mensagem(erro, 1);
        return false;
    }
    const int entidade = ChaveEscolhida(DbLCBEntidade);
    // A key of 0 means that no entity was chosen, and the query would have nobody to look for.
    if (entidade == 0) return false;
    // The name is passed along for display in the heading; the query itself uses the key.
    const QString nome = DbLCBEntidade->EditAssociado()->text();
    // The selection is not closed, so when the results are dismissed the user is back here with
    // the same filters and can try another period.
    AbreConCreditos(this, entidade, nome, EdDataInicial->AsDate(), EdDataFinal->AsDate(), lado_);
    return true;
}

// Builds the whole window but asks the server for no rows; that waits for showEvent, so the window
// is already there when the waiting message appears.
TConCreditos::TConCreditos(QWidget* Owner, int PkEntidade, const QString& NomeEntidade, TDateTime DataInicial,
                           TDateTime DataFinal, const QString& ClienteFornecedor)
    : QDialog(Owner), entidade_(PkEntidade), inicial_(DataInicial), final_(DataFinal),
      lado_(ClienteFornecedor == u"C"_s ? u"C"_s : u"F"_s) {
    const bool cliente = lado_ == u"C"_s;
    setObjectName(u"ConCreditos"_s);
    setWindowTitle(u"Consulta de Créditos de "_s + (cliente ? u"Cliente"_s : u"Fornecedor"_s));
    resize(940, 560);
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsCreditos"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspConCreditos"_s);
    // The grid shows this value instead of the raw VALOR; ValorCredito works it out from the
    // amount and the row's debit or credit indicator.
    cds_->AddCalculatedField(u"CalcValor"_s, ftCurrency);
    cds_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcValor")
            ->SetAsCurrency(ValorCredito(ds.FieldByName(u"VALOR")->AsCurrency(),
                                         ds.FieldByName(u"DEBITOCREDITO")->AsString()));
    };
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());

    LbEntidade = new QLabel(cliente ? u"Cliente"_s : u"Fornecedor"_s, this);
    EdEntidade = new QLineEdit(NomeEntidade, this);
    EdEntidade->setObjectName(u"EdEntidade"_s);
    EdEntidade->setReadOnly(true);
    EdPeriodo = new QLineEdit(TextoData(DataInicial) + u" a "_s + TextoData(DataFinal), this);
    EdPeriodo->setObjectName(u"EdPeriodo"_s);
    EdPeriodo->setReadOnly(true);
    auto* topo = new QHBoxLayout;
    topo->addWidget(LbEntidade);
    topo->addWidget(EdEntidade, 1);
    topo->addWidget(new QLabel(u"Periodo"_s, this));
    topo->addWidget(EdPeriodo);

    DBGCreditos = new TCvDbGrid(this);
    DBGCreditos->setObjectName(u"DBGCreditos"_s);
    DBGCreditos->SetDataSource(ds_.get());
    DBGCreditos->SetColunas(std::vector<TColunaDbGrid>{{u"DATA"_s, u"Data"_s},
                                                       {u"TIPOOPERCREDITOENTIDADE"_s, u"Tipo de Operação"_s},
                                                       {u"DEBITOCREDITO"_s, u"Deb/Cre"_s},
                                                       {u"CalcValor"_s, u"Valor"_s},
                                                       {u"SALDO"_s, u"Saldo"_s},
                                                       {u"DESCRICAO"_s, u"Descrição"_s},
                                                       {u"TIPOPAGAMENTORECEBIMENTO"_s, u"Tipo Pagamento"_s}});
    DBGCreditos->OnCorFonteCelula = [this](TCvDbGrid*, int linha, int coluna, QColor& fonte) {
        const QColor c = CorCelula(linha, coluna);
        // An invalid colour means that the cell has no rule of its own, and the grid keeps the one
        // it had chosen.
        if (c.isValid()) fonte = c;
    };

    LbCodigoCredito = new QLabel(this);
    LbCodigoCredito->setObjectName(u"LbCodigoCredito"_s);
    POrigem = new QStackedWidget(this);
    POrigem->setObjectName(u"POrigem"_s);
    // Pages are added in list order, which is what makes the page number usable as an index into
    // the same list later.
    for (const TPainelCredito& d : PaineisOrigem()) POrigem->addWidget(Painel(POrigem, d));
    PVinculo = new QStackedWidget(this);
    PVinculo->setObjectName(u"PVinculo"_s);
    for (const TPainelCredito& d : PaineisVinculo()) PVinculo->addWidget(Painel(PVinculo, d));
    // The buttons share one handler and pass themselves to it. Destino recognises them by pointer,
    // so each result must be stored in its member before AtualizaLinha runs.
    const auto botao = [this](const QString& nome, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, [this, b] { IrPara(b); });
        return b;
    };
    BtnIrCredito = botao(u"BtnIrCredito"_s, u"Crédito"_s);
    BtnIrBaixa = botao(u"BtnIrBaixa"_s, u"Baixa"_s);
    BtnIrTitulo = botao(u"BtnIrTitulo"_s, u"Título"_s);
    BtnIrLctContaCorrente = botao(u"BtnIrLctContaCorrente"_s, u"Lançamento"_s);
    BtnIrControleCheque = botao(u"BtnIrControleCheque"_s, u"Cheque"_s);
    BtnIrControleCartao = botao(u"BtnIrControleCartao"_s, u"Cartão"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto* paineis = new QHBoxLayout;
    paineis->addWidget(LbCodigoCredito);
    paineis->addWidget(POrigem, 1);
    paineis->addWidget(PVinculo, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnIrCredito, BtnIrBaixa, BtnIrTitulo, BtnIrLctContaCorrente, BtnIrControleCheque,
                           BtnIrControleCartao})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnSair);
    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(DBGCreditos, 1);
    v->addLayout(paineis);
    v->addLayout(botoes);
    // Connected last because AtualizaLinha touches the buttons, both stacks and the code label.
    // The direct call that follows puts them in their state for no row: buttons disabled, empty
    // pages, blank code.
    cds_->AfterScroll = [this](TClientDataSet&) { AtualizaLinha(); };
    AtualizaLinha();
}

TConCreditos::~TConCreditos() {
    // The grid is a child widget and is deleted after the members that own its data source and
    // dataset, so the link is cut while both still exist.
    DBGCreditos->SetDataSource(nullptr);
}

void TConCreditos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    DBGCreditos->setFocus();
    // A dialog can receive more than one show event, and the query must run once. The flag is set
    // before the call, so a show event arriving during the wait does not start a second one.
    if (consultado_) return;
    consultado_ = true;
    AguardeProcessando(this, u"Localizando Dados."_s, [this] { Consulta(); });
}

void TConCreditos::Consulta() {
    TParams& p = cds_->Params();
    // The parameter list is fetched from the server when still empty; later calls reuse it and
    // just assign new values.
    if (p.Count() == 0) cds_->FetchParams();
    for (int i = 0; i < p.Count(); ++i) {
        TParam& par = p[i];
        // Parameters are matched by name regardless of case and order, and a name not treated
        // below keeps its value. An open end of the period is passed on as the empty date.
        const QString n = par.Name().toUpper();
        if (n == u"IFK_EMPRESAS"_s)
            par.SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        else if (n == u"IFK_ENTIDADES"_s)
            par.SetAsInteger(entidade_);
        else if (n == u"DINICIAL"_s)
            par.SetAsDate(inicial_);
        else if (n == u"DFINAL"_s)
            par.SetAsDate(final_);
        else if (n == u"SCLIFOR"_s)
            par.SetAsString(lado_);
    }
    cds_->Reabre();
    // PK breaks the tie between entries with the same DATA, so their order does not vary from one
    // query to the next.
    cds_->SetIndexFieldNames(u"DATA;PK"_s);
    // Done after the open, when the columns are there to be found; one that is absent is skipped.
    for (const char16_t* c : {u"CalcValor", u"SALDO"})
        if (TField* f = cds_->FindField(QString::fromUtf16(c))) f->SetDisplayFormat(u"#,###0.00"_s);
    if (TField* f = cds_->FindField(u"DATA"_s)) f->SetDisplayFormat(u"dd/mm/yyyy"_s);
    cds_->First();
    // Called directly so that the panels are also right when the query brings no rows.
    AtualizaLinha();
}

// The grid paints rows other than the current one, so values are read by row number and the cursor
// is not moved. An invalid colour is returned for a closed dataset or a column with no rule.
QColor TConCreditos::CorCelula(int Linha, int Coluna) const {
    TField* campo = DBGCreditos->CampoDaColuna(Coluna);
    if (!campo || !cds_->Active()) return {};
    const QString nome = campo->FieldName().toUpper();
    // Both cells take their colour from the indicator of the row, so the value always matches the
    // debit or credit shown beside it.
    if (nome == u"DEBITOCREDITO"_s || nome == u"CALCVALOR"_s) {
        const TField* dc = cds_->FindField(u"DEBITOCREDITO"_s);
        return CorOperacaoCredito(dc ? cds_->ValueAt(Linha, dc->Index()).toString() : QString());
    }
    if (nome == u"SALDO"_s) {
        const QVariant v = cds_->ValueAt(Linha, campo->Index());
        // The balance may arrive as Currency or as another type that converts to a number; in the
        // second case a null counts as 0.
        const Currency saldo =
            v.typeId() == qMetaTypeId<Currency>() ? v.value<Currency>() : Currency::FromDouble(v.toDouble());
        return CorSaldoCredito(saldo);
    }
    return {};
}

// Brings everything outside the grid in line with the current row. It must cope with a closed or
// empty dataset, as the constructor calls it before there is any data.
void TConCreditos::AtualizaLinha() {
    const bool linha = cds_->Active() && !cds_->IsEmpty();
    // A link counts as present when its column exists, is not null and is not 0. With no current
    // row the answer is false for every column.
    const auto tem = [&](const char16_t* coluna) {
        if (!linha) return false;
        const TField* f = cds_->FindField(QString::fromUtf16(coluna));
        return f && !f->IsNull() && f->AsLargeInt() != 0;
    };
    for (QPushButton* b : {BtnIrCredito, BtnIrBaixa, BtnIrTitulo, BtnIrLctContaCorrente, BtnIrControleCheque,
                           BtnIrControleCartao}) {
        const TDestinoCredito d = Destino(b);
        // A button needs both a key to open and a form registered under that name, so a program
        // without that form shows it disabled. The credit button needs just a row, because the row
        // is the credit itself.
        b->setEnabled((b == BtnIrCredito ? linha : tem(d.Campo)) && AberturaRegistrada(d.Abertura));
    }
    // The page follows FK_PARCELASPAGASBAIXA, while the Baixa button depends on PKBAIXA, so the
    // two are decided separately. With none of the four links set, the page expected is the empty
    // one.
    POrigem->setCurrentIndex(int(OrigemCredito(tem(u"FK_PARCELASPAGASBAIXA"), tem(u"FK_TITULOPAGARRECEBER"),
                                               tem(u"FK_CUPOMFISCAL"), tem(u"CODDEVOLUCAOVENDA"))));
    PVinculo->setCurrentIndex(int(
        VinculoCredito(tem(u"PKMOVTOCONTACORRENTE"), tem(u"PKCONTROLECHEQUE"), tem(u"PKCONTROLECARTAO"))));
    // A null pointer tells PreenchePainel to clear the edits.
    const TClientDataSet* ds = linha ? cds_.get() : nullptr;
    // Just the visible page is filled. The hidden ones may hold values of earlier rows, which do
    // no harm since a page is refilled whenever it becomes current.
    PreenchePainel(POrigem->currentWidget(), PaineisOrigem()[size_t(POrigem->currentIndex())], ds);
    PreenchePainel(PVinculo->currentWidget(), PaineisVinculo()[size_t(PVinculo->currentIndex())], ds);
    if (linha) {
        const QString dc = cds_->FieldByName(u"DEBITOCREDITO")->AsString();
        LbCodigoCredito->setText(cds_->FieldByName(u"CODIGO")->AsString());
        QPalette cor = LbCodigoCredito->palette();
        // WindowText is the role a QLabel draws its text with. The palette is copied and set back
        // so that its other colours stay as they were.
        cor.setColor(QPalette::WindowText, CorOperacaoCredito(dc));
        LbCodigoCredito->setPalette(cor);
    } else {
        LbCodigoCredito->clear();
    }
}

// Gives the registered name of the form to open and the column holding its key. The side matters
// for two buttons: with "C", BtnIrTitulo leads to AbreCadTituloReceber, otherwise to
// AbreCadTituloPagar, with the same FK_TITULOPAGARRECEBER as key. An unknown button gives an empty
// name.
TConCreditos::TDestinoCredito TConCreditos::Destino(const QPushButton* b) const {
    const bool cliente = lado_ == u"C"_s;
    if (b == BtnIrCredito) return {u"AbreCadCreditosEntidades"_s, u"PK"};
    if (b == BtnIrBaixa)
        return {cliente ? u"AbreCadBaixaTitulosReceber"_s : u"AbreCadBaixaTitulosPagar"_s, u"PKBAIXA"};
    if (b == BtnIrTitulo)
        return {cliente ? u"AbreCadTituloReceber"_s : u"AbreCadTituloPagar"_s, u"FK_TITULOPAGARRECEBER"};
    if (b == BtnIrLctContaCorrente) return {u"AbreCadLancamentoContaCorrente"_s, u"PKMOVTOCONTACORRENTE"};
    if (b == BtnIrControleCheque) return {u"AbreCadControleCheque"_s, u"PKCONTROLECHEQUE"};
    if (b == BtnIrControleCartao) return {u"AbreCadControleCartaoCredito"_s, u"PKCONTROLECARTAO"};
    return {};
}

void TConCreditos::IrPara(QPushButton* b) {
    // Repeats the conditions behind the button state, so a direct call with no row or with a
    // disabled button does nothing.
    if (!cds_->Active() || cds_->IsEmpty() || !b->isEnabled()) return;
    const TDestinoCredito d = Destino(b);
    if (d.Abertura.isEmpty()) return;
    // An enabled button already had its key checked by AtualizaLinha, so a linked record's key is
    // not 0 here.
    const int chave = cds_->FieldByName(QString::fromUtf16(d.Campo))->AsInteger();
    // the credit's own form also takes the side
    ExecutaAbertura(d.Abertura, this, b == BtnIrCredito ? QVariantList{lado_, chave} : QVariantList{chave});
}

// Without the access right of the requested side nothing is opened. AplicaDireitos runs on the
// finished form before it is shown, so the user's rights are in effect from the start.
void AbreSelConCreditos(QWidget* Owner, const QString& ClienteFornecedor) {
    if (!VerificaDireito(ClienteFornecedor == u"F"_s ? u"SelConCreditosFornecedor"_s
                                                     : u"SelConCreditosCliente"_s,
                         tdAcesso))
        return;
    auto form = std::make_unique<TSelConCreditos>(Owner, ClienteFornecedor);
    TCvSeguranca(form.get()).AplicaDireitos();
    ShowFormModal(form.get());
}

// The form lives for as long as the modal call lasts. Creating it loads nothing; the query starts
// when it is shown.
void AbreConCreditos(QWidget* Owner, int PkEntidade, const QString& NomeEntidade, TDateTime DataInicial,
                     TDateTime DataFinal, const QString& ClienteFornecedor) {
    auto form = std::make_unique<TConCreditos>(Owner, PkEntidade, NomeEntidade, DataInicial, DataFinal,
                                               ClienteFornecedor);
    ShowFormModal(form.get());
}
