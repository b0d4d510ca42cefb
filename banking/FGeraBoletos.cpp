/*
 * Turns open receivable instalments into boletos, in two stages that share one dialog. Pesquisa
 * loads the instalments into cdsParcelas_ and swaps the enabled panel from filter to emission; the
 * user marks rows and picks an account and one of its wallets; Confirma checks these and hands
 * over to Gera. Gera writes each boleto with a history row and its instalment links through
 * cdsBoletos_, in one server transaction, and leaves the range of numbers drawn in primeiroNumero_
 * and ultimoNumero_ for Confirma to print and report. Cancela closes the datasets and returns to
 * the filter, after a successful run as well as on request.
 */
#include "banking/FGeraBoletos.h"

#include "components/LibEscFormulario.h"

#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "collection/CobrancaPorBanco.h"
#include "collection/RegrasCadastroBoletos.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFormatoExibicao.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The two values CalcMarcado takes. Marcada compares with kMarcado alone, so a row whose field
// holds anything else, even nothing, counts as unmarked.
const QString kMarcado = u"X"_s;
const QString kDesmarcado = u" "_s;
// The list's order: with grouping, the rows of one customer and due date follow one another.
const QString kOrdemAgrupada = u"DataVencimento;FK_Entidades;CodigoTipoDocumento;DocumentoParcela;"_s;
const QString kOrdemDocumento = u"DocumentoParcela"_s;

// Gives 0 when no environment is loaded, so the queries then run for company 0 instead of
// dereferencing a null pointer.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// Reads the current record, so callers position the dataset first, either by the cursor or from
// inside PercorreRegistros.
bool Marcada(TClientDataSet& ds) {
    return ds.FieldByName(u"CalcMarcado"_s)->AsString() == kMarcado;
}

// With NoFocus a click leaves the focus where it was, so Space and the keypad keys go on working
// on the list after a button is used. It also means a click on Confirma does not make the user
// leave the field being edited, which is one reason Confirma checks the lookups itself.
QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// An empty date box is sent as 30/12/1899, day zero of TDateTime, so the provider receives a real
// date for each of the four bounds.
QDate DataParametro(TDateTime d) {
    return d == DataVazia ? QDate(1899, 12, 30) : ToQDate(d);
}

} // namespace

// Builds the whole form with the emission panel disabled. TituloReceber is 0 for a free search;
// another value limits the search to that título, runs it when the form is first shown and closes
// the form after a successful run.
TGeraBoletos::TGeraBoletos(QWidget* Owner, int TituloReceber)
    : QDialog(Owner), tituloReceber_(TituloReceber) {
    setObjectName(u"GeraBoletos"_s);
    setWindowTitle(u"Seleção para Gerar Boletos"_s);
    conexao_ = ConexaoModulo(u"DmCadBoletos"_s);
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcPagarReceber"_s, this);
    cdsParcelas_->SetRemoteServer(conexao_.get());
    cdsParcelas_->SetProviderName(u"dspParcPagarReceber"_s);
    // The mark is an internal calculated field, held in the client's rows and not fetched from the
    // provider. It can be written freely because this form applies updates on cdsBoletos_ and not
    // on the list.
    cdsParcelas_->AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    cdsBoletos_ = std::make_unique<TCvClientDataSet>(u"cdsCadBoletos"_s, this);
    cdsBoletos_->SetRemoteServer(conexao_.get());
    cdsBoletos_->SetProviderName(u"dspCadBoletos"_s);
    // These two get no server or provider: Gera attaches them to dataset fields of cdsBoletos_, so
    // their rows travel inside the boleto they belong to.
    cdsLinks_ = std::make_unique<TCvClientDataSet>(u"cdsBoletoParcPagarReceber"_s, this);
    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoBoleto"_s, this);
    cdsProxNumBoleto_ = std::make_unique<TCvClientDataSet>(u"cdsProxNumBoleto"_s, this);
    cdsProxNumBoleto_->SetRemoteServer(conexao_.get());
    cdsProxNumBoleto_->SetProviderName(u"dspProxNumBoleto"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cdsParcelas_.get());

    // the filter panel
    PanelFiltro = new QFrame(this);
    PanelFiltro->setObjectName(u"PanelFiltro"_s);
    PanelFiltro->setFrameShape(QFrame::StyledPanel);
    auto* ff = new QFormLayout(PanelFiltro);
    // Offers customers that belong either to the current company or to its group of companies.
    // Left blank, the lookup makes Chave return 0, which the search receives as its customer key.
    DbLCBCliente = NovoLookupBoleto(PanelFiltro, u"DbLCBCliente"_s,
                              u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where E.CLIENTE = 'S' and "
                              "(E.FK_EMPRESAS = :FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "
                              "ClausulaLookup"_s,
                              u"E"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s);
    DefineParametroSelecao(DbLCBCliente, u"FK_EMPRESAS"_s, EmpresaAtual());
    DefineParametroSelecao(DbLCBCliente, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    auto* nomeCliente = new QLineEdit(PanelFiltro);
    nomeCliente->setReadOnly(true);
    nomeCliente->setPlaceholderText(u"Todos os Clientes"_s);
    DbLCBCliente->SetEditAssociado(nomeCliente);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(DbLCBCliente);
    cliente->addWidget(nomeCliente, 1);
    ff->addRow(u"Cliente"_s, cliente);
    DbLCBGrupoClientes = NovoLookupBoleto(
        PanelFiltro, u"DbLCBGrupoClientes"_s,
        u"Select G.PK, G.CODIGOGRUPO, G.DESCRICAO From GRUPOENTIDADES G Where "
        "G.UTILIZACLIENTES = 'S' and (G.FK_EMPRESAS = :FK_EMPRESAS or G.FK_GRUPOEMPRESAS = "
        ":FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
        u"G"_s, u"CODIGOGRUPO"_s, u"DESCRICAO"_s, u"G.CODIGOGRUPO;G.DESCRICAO"_s, u"Código;Descrição"_s);
    DefineParametroSelecao(DbLCBGrupoClientes, u"FK_EMPRESAS"_s, EmpresaAtual());
    DefineParametroSelecao(DbLCBGrupoClientes, u"FK_GRUPOEMPRESAS"_s,
                           Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    auto* nomeGrupo = new QLineEdit(PanelFiltro);
    nomeGrupo->setReadOnly(true);
    nomeGrupo->setPlaceholderText(u"Todos os Grupos"_s);
    DbLCBGrupoClientes->SetEditAssociado(nomeGrupo);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(DbLCBGrupoClientes);
    grupo->addWidget(nomeGrupo, 1);
    ff->addRow(u"Grupo de Clientes"_s, grupo);
    // The references let one call fill both members of a pair: with the name Emissao it creates
    // EdEmissaoInicial and EdEmissaoFinal as the object names and stores the two editors in the
    // members passed in.
    const auto periodo = [&](const QString& legenda, TCvEditDate*& inicial, TCvEditDate*& final,
                             const QString& nome) {
        ff->addRow(legenda, LinhaPeriodo(PanelFiltro, u"Ed"_s + nome + u"Inicial"_s, u"Ed"_s + nome + u"Final"_s,
                                           inicial, final));
    };
    periodo(u"Emissão"_s, EdEmissaoInicial, EdEmissaoFinal, u"Emissao"_s);
    periodo(u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal, u"Vencimento"_s);
    BtnPesquisa = new QPushButton(u"Pesquisa"_s, PanelFiltro);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    ff->addRow(QString(), BtnPesquisa);

    // the emission panel
    PanelEmissao = new QFrame(this);
    PanelEmissao->setObjectName(u"PanelEmissao"_s);
    PanelEmissao->setFrameShape(QFrame::StyledPanel);
    auto* ve = new QVBoxLayout(PanelEmissao);
    GridParcelas = new TCvDbGrid(PanelEmissao);
    GridParcelas->setObjectName(u"GridParcelas"_s);
    GridParcelas->SetDataSource(fonte_);
    GridParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                        {u"CODIGOTIPODOCUMENTO"_s, u"Tipo"_s},
                                                        {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                        {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                        {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                        {u"VALORTOTAL"_s, u"Valor"_s},
                                                        {u"NOMECLIENTE"_s, u"Cliente"_s},
                                                        {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    // Takes the value from the row being painted, by its index. Marcada would be wrong here, since
    // it reads the current record and would give each painted row the same answer.
    GridParcelas->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        TClientDataSet& ds = *cdsParcelas_;
        lDestaca = ds.ValueAt(Linha, ds.FieldByName(u"CalcMarcado"_s)->Index()).toString() == kMarcado;
    };
    // Lets the form see Space before the grid does; eventFilter handles it.
    GridParcelas->installEventFilter(this);
    connect(GridParcelas, &QAbstractItemView::doubleClicked, this, [this] { MarcaDesmarca(); });
    ve->addWidget(GridParcelas, 1);
    LblMarcados = new QLabel(PanelEmissao);
    LblMarcados->setObjectName(u"LblMarcados"_s);
    ve->addWidget(LblMarcados);
    auto* fe = new QFormLayout;
    // Lists the company's active accounts that have at least one active wallet, so an account
    // without one cannot lead to an empty wallet list.
    DbLCBContaCorrente = NovoLookupBoleto(
        PanelEmissao, u"DbLCBContaCorrente"_s,
        u"Select C.PK, C.CONTACORRENTE, B.CODIGOBANCO || ' - ' || A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA "
        u"as "
        "DESCRICAO From CONTACORRENTE C left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on "
        "B.PK "
        "= A.FK_BANCOS Where C.FK_EMPRESAS = :FK_EMPRESAS and C.ATIVO = 'S' and exists (select 1 from "
        "CARTEIRASCONTACORRENTE W where W.FK_CONTACORRENTE = C.PK and W.ATIVO = 'S') and ClausulaLookup"_s,
        u"C;A;B"_s, u"CONTACORRENTE"_s, u"DESCRICAO"_s, u"C.CONTACORRENTE;B.CODIGOBANCO"_s, u"Conta;Banco"_s);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    DefineParametroSelecao(DbLCBContaCorrente, u"FK_EMPRESAS"_s, EmpresaAtual());
    auto* nomeConta = new QLineEdit(PanelEmissao);
    nomeConta->setReadOnly(true);
    DbLCBContaCorrente->SetEditAssociado(nomeConta);
    auto* conta = new QHBoxLayout;
    conta->addWidget(DbLCBContaCorrente);
    conta->addWidget(nomeConta, 1);
    fe->addRow(u"Conta Corrente"_s, conta);
    DbLCBCarteira = NovoLookupBoleto(
        PanelEmissao, u"DbLCBCarteira"_s,
        u"Select W.PK, W.CODIGO, W.FORMAEMISSAOBOLETO, "_s + DescricaoFormaEmissaoSql(u"W"_s) +
            u" From CARTEIRASCONTACORRENTE W Where "
            "W.FK_CONTACORRENTE = :iPkContaCorrente and W.ATIVO = 'S' and ClausulaLookup"_s,
        u"W"_s, u"CODIGO"_s, u"DESCRICAOFORMAEMISSAO"_s, u"W.CODIGO"_s, u"Carteira"_s);
    DbLCBCarteira->Corvane()->Obrigatorio = true;
    // Key 0 is the starting value while no account is chosen; ContaEscolhida puts the real key in
    // its place.
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, 0);
    fe->addRow(u"Carteira"_s, DbLCBCarteira);
    CkAgrupaPorCliente = new QCheckBox(u"Agrupa por Cliente"_s, PanelEmissao);
    CkAgrupaPorCliente->setObjectName(u"CkAgrupaPorCliente"_s);
    fe->addRow(QString(), CkAgrupaPorCliente);
    ve->addLayout(fe);
    BtnMarcaDesmarca = Botao(PanelEmissao, u"BtnMarcaDesmarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = Botao(PanelEmissao, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnDesmarcaTodos = Botao(PanelEmissao, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnConfirma = Botao(PanelEmissao, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnConfirmaImprime = Botao(PanelEmissao, u"BtnConfirmaImprime"_s, u"Confirma e &Imprime"_s);
    BtnCancela = Botao(PanelEmissao, u"BtnCancela"_s, u"C&ancela"_s);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnMarcaDesmarca, BtnMarcaTodos, BtnDesmarcaTodos})
        botoes->addWidget(b);
    botoes->addStretch();
    for (QPushButton* b : {BtnConfirma, BtnConfirmaImprime, BtnCancela})
        botoes->addWidget(b);
    ve->addLayout(botoes);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PanelFiltro);
    corpo->addWidget(PanelEmissao, 1);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    // Esc is the form's, wherever the focus is: back to the filter, or out
    TrataEscNoFormulario(this, [this] {
        if (cdsParcelas_->Active())
            Cancela();
        else
            reject();
    });
    connect(BtnMarcaDesmarca, &QPushButton::clicked, this, [this] { MarcaDesmarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(false); });
    connect(BtnConfirmaImprime, &QPushButton::clicked, this, [this] { Confirma(true); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    // The setChecked at the end of the constructor can also fire this, before any list is open;
    // AplicaOrdem returns at once in that case.
    connect(CkAgrupaPorCliente, &QCheckBox::toggled, this, [this] { AplicaOrdem(); });
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { ContaEscolhida(); });
    // an account chosen in its list with the mouse or Return is never left with Tab: the wallets
    // are those of the account shown whenever their list is read
    DbLCBCarteira->OnBeforeAtivaSelect = [this](QObject*) { ContaEscolhida(); };
    // Refuses a wallet whose boletos could not be composed, showing the reason, and otherwise
    // decides whether printing is offered. Printing also needs the report's opening to be
    // registered, as Confirma calls it by name.
    DbLCBCarteira->SetOnValida([this](QObject*, bool& v) {
        const TDadosCarteira w = LeCarteiraBoleto(Chave(DbLCBCarteira));
        if (const QString erro = MotivoCarteiraNaoComponivel(w); !erro.isEmpty()) {
            Mensagem(erro, 1, 2);
            v = false;
            return;
        }
        // a wallet whose bank prints and sends the boletos has nothing to print here
        const bool banco = w.FormaEmissao == u"B"_s;
        BtnConfirmaImprime->setEnabled(!banco && AberturaRegistrada(u"AbreSelEmissaoBoletos"_s));
    });
    PanelEmissao->setEnabled(false);
    CkAgrupaPorCliente->setChecked(ConfigFinanBoleto(u"AgrupaBoletoPorCliente"_s) == u"S"_s);
    resize(980, 640);
}

// The data source is a child of the dialog and is destroyed by the base class, after the datasets
// held by the members are gone, so it must let go of the list here. The nested datasets are
// likewise detached before the boletos that contain them are closed.
TGeraBoletos::~TGeraBoletos() {
    fonte_->SetDataSet(nullptr);
    cdsLinks_->SetDataSetField(nullptr);
    cdsHistorico_->SetDataSetField(nullptr);
    cdsBoletos_->Close();
    cdsParcelas_->Close();
}

// The key of the record the lookup stands on, or 0 for "nothing chosen". The text is tested first
// because the lookup's dataset may still stand on a record after the text is cleared, and that
// record must not count as a choice.
int TGeraBoletos::Chave(TCvDbLookupComboBox* l) const {
    TClientDataSet* ds = l->DataSetLookup();
    if (l->GetAsTextSemLiterais().trimmed().isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    return ds->FieldByName(u"PK"_s)->AsInteger();
}

// Points the wallet query at the account now shown. A blank account gives key 0. It runs both when
// the account is validated and just before the wallet list is read.
void TGeraBoletos::ContaEscolhida() {
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, Chave(DbLCBContaCorrente));
}

// Sorts the open list to suit the grouping choice. With grouping, customers 7 and 9 that both have
// instalments due on the 10th and the 20th are listed as 10/7, 10/9, 20/7, 20/9; without it, the
// document number decides.
void TGeraBoletos::AplicaOrdem() {
    if (!cdsParcelas_->Active()) return;
    cdsParcelas_->SetIndexFieldNames(CkAgrupaPorCliente->isChecked() ? kOrdemAgrupada : kOrdemDocumento);
}

// Opens the list for the filter and moves the form to its second stage. It returns False with the
// filter still enabled when a filter field is invalid or the server call fails, so the user can
// correct it and try again.
bool TGeraBoletos::Pesquisa() {
    if (!ValidaControles(PanelFiltro)) return false;
    try {
        cdsParcelas_->AbreComParametros({{u"iFK_Empresas"_s, EmpresaAtual()},
                                         {u"iFK_TituloReceber"_s, tituloReceber_},
                                         {u"iFK_Entidades"_s, Chave(DbLCBCliente)},
                                         {u"iFK_GrupoClientes"_s, Chave(DbLCBGrupoClientes)},
                                         {u"dEmissaoInicial"_s, DataParametro(EdEmissaoInicial->AsDate())},
                                         {u"dEmissaoFinal"_s, DataParametro(EdEmissaoFinal->AsDate())},
                                         {u"dVctoInicial"_s, DataParametro(EdVencimentoInicial->AsDate())},
                                         {u"dVctoFinal"_s, DataParametro(EdVencimentoFinal->AsDate())}});
        // Gives each loaded row the explicit unmarked value, so a new search starts with no marks.
        cdsParcelas_->MarcaTodasLinhas(false, u"CalcMarcado"_s, kMarcado, kDesmarcado);
        AplicaOrdem();
        cdsParcelas_->First();
    } catch (const std::exception& e) {
        MostraErroBoleto(e);
        return false;
    }
    // The panels are swapped only here, once the list has been opened without an exception.
    PanelFiltro->setEnabled(false);
    PanelEmissao->setEnabled(true);
    // Confirma disables several of these one by one, and in Qt enabling the panel does not undo a
    // child's own setEnabled(false). Without this loop the list would stay locked after a run.
    for (QWidget* w :
         std::initializer_list<QWidget*>{GridParcelas, DbLCBContaCorrente, DbLCBCarteira, CkAgrupaPorCliente,
                                         BtnMarcaDesmarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnConfirma})
        w->setEnabled(true);
    // The same rule as in the wallet's validation, applied again because that handler runs only
    // when a wallet is validated.
    const bool banco = LeCarteiraBoleto(Chave(DbLCBCarteira)).FormaEmissao == u"B"_s;
    BtnConfirmaImprime->setEnabled(!banco && AberturaRegistrada(u"AbreSelEmissaoBoletos"_s));
    AtualizaMarcados();
    GridParcelas->setFocus();
    return true;
}

// Flips the mark of the current row and refreshes the totals. The date test applies to marking
// only, so a row can be unmarked whatever its issue date.
void TGeraBoletos::MarcaDesmarca() {
    if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) return;
    const bool marca = !Marcada(*cdsParcelas_);
    // boletos are created today: a título issued later cannot have one yet
    if (marca && cdsParcelas_->FieldByName(u"DATAEMISSAO"_s)->AsDateTime() > Date()) {
        Mensagem(u"Data de Emissão não pode ser maior que a data de criação dos boletos."_s, 1, 2);
        return;
    }
    cdsParcelas_->MarcaLinha(marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    AtualizaMarcados();
}

// Marks or unmarks the whole list. Marking is all or nothing: one title issued after today stops
// it before a single row changes, and marks set earlier stay as they were.
void TGeraBoletos::MarcaTodos(bool Marca) {
    if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) return;
    if (Marca) {
        bool futura = false;
        // Setting para ends the walk at the first future date, since one is enough to refuse.
        cdsParcelas_->PercorreRegistros(true, [&](bool& para) {
            if (cdsParcelas_->FieldByName(u"DATAEMISSAO"_s)->AsDateTime() > Date()) para = futura = true;
        });
        if (futura) {
            Mensagem(u"Data de Emissão não pode ser maior que a data de criação dos boletos."_s, 1, 2);
            return;
        }
    }
    cdsParcelas_->MarcaTodasLinhas(Marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    AtualizaMarcados();
}

// Counts and sums the marked rows afresh on each call instead of keeping a running total, so it
// stays right whichever way the marks were changed. With the list closed it shows zero.
void TGeraBoletos::AtualizaMarcados() {
    int n = 0;
    Currency soma;
    if (cdsParcelas_->Active())
        cdsParcelas_->PercorreRegistros(true, [&](bool&) {
            if (!Marcada(*cdsParcelas_)) return;
            ++n;
            soma += cdsParcelas_->FieldByName(u"VALORTOTAL"_s)->AsCurrency();
        });
    LblMarcados->setText(
        u"Marcados: %1   Total: %2"_s.arg(n).arg(FormataNumeroExibicao(soma, QString::fromUtf16(kFormatoDinheiro))));
}

// Drops the list with its marks and any boletos still in memory, then gives the filter back. The
// nested datasets are detached before their parent closes. The account stays chosen, but the
// wallet is cleared and must be picked again.
void TGeraBoletos::Cancela() {
    cdsParcelas_->Close();
    cdsLinks_->SetDataSetField(nullptr);
    cdsHistorico_->SetDataSetField(nullptr);
    cdsBoletos_->Close();
    DbLCBCarteira->AtribuiTexto(QString());
    PanelEmissao->setEnabled(false);
    PanelFiltro->setEnabled(true);
    BtnPesquisa->setFocus();
}

// Checks the choices, runs Gera, optionally opens printing, and returns to the filter. It returns
// True only when the boletos were saved; the checks come before any control is locked, so a
// refused run can be corrected on the spot.
bool TGeraBoletos::Confirma(bool Imprime) {
    if (!cdsParcelas_->Active() || !ValidaControles(PanelEmissao)) return false;
    // a run that cannot start says why, and leaves the list as it was
    if (Chave(DbLCBContaCorrente) == 0) {
        Mensagem(u"Conta Corrente não encontrada: escolha uma conta ativa com carteira de cobrança."_s, 1);
        DbLCBContaCorrente->SetFocus();
        return false;
    }
    if (Chave(DbLCBCarteira) == 0) {
        Mensagem(u"Carteira não encontrada para esta Conta Corrente."_s, 1);
        DbLCBCarteira->SetFocus();
        return false;
    }
    {
        const TDadosCarteira w = LeCarteiraBoleto(Chave(DbLCBCarteira));
        // no number is drawn for boletos the bank's rules would refuse to compose at printing
        if (const QString erro = MotivoCarteiraNaoComponivel(w); !erro.isEmpty()) {
            Mensagem(erro, 1, 2);
            DbLCBCarteira->setFocus();
            return false;
        }
    }
    // One marked row is enough, so the walk stops at the first.
    bool marcada = false;
    cdsParcelas_->PercorreRegistros(true, [&](bool& para) {
        if (Marcada(*cdsParcelas_)) para = marcada = true;
    });
    if (!marcada) {
        Mensagem(u"Nenhuma parcela marcada: marque as parcelas com [Espaço] ou [ + ] antes de confirmar."_s, 2);
        GridParcelas->setFocus();
        return false;
    }
    // Holds the marks, the wallet and the grouping still while Gera uses them. If Gera fails they
    // remain locked, with Confirma and Cancela still enabled: the user can try the same selection
    // again, or cancel and search anew.
    for (QWidget* w : std::initializer_list<QWidget*>{GridParcelas, BtnMarcaDesmarca, BtnMarcaTodos,
                                                      BtnDesmarcaTodos, DbLCBCarteira, CkAgrupaPorCliente})
        w->setEnabled(false);
    if (!Gera()) return false;
    // The printing call must come before Cancela, which clears the wallet that Chave reads. The
    // number range outlives Cancela, so the message below can still use it.
    const int gerados = geradosNaExecucao_;
    if (Imprime && AberturaRegistrada(u"AbreSelEmissaoBoletos"_s))
        ExecutaAbertura(u"AbreSelEmissaoBoletos"_s, this,
                        {Chave(DbLCBContaCorrente), Chave(DbLCBCarteira), primeiroNumero_, ultimoNumero_});
    Cancela();
    // Written after Cancela so that the result is the last text on the label. For numbers 501 to
    // 503 it reports three boletos and the range; when the wallet does not draw numbers here, the
    // first number is 0 and the range is left out.
    LblMarcados->setText(u"Boletos gerados: %1"_s.arg(gerados) +
                         (primeiroNumero_ != 0 ? u" (Nosso Número %1 a %2)"_s.arg(primeiroNumero_).arg(ultimoNumero_)
                                               : QString()));
    if (tituloReceber_ != 0) accept();
    return true;
}

// Groups the marked instalments into boletos, fills the three datasets in memory and saves them
// with one ApplyUpdates. On any failure it rolls back, sets the number range to 0 and returns
// False, so callers never see numbers from a run that was not saved.
bool TGeraBoletos::Gera() {
    primeiroNumero_ = ultimoNumero_ = 0;
    // Copies every row, marked or not, with its Marcada flag, so the grouping works on plain
    // values and the dataset's cursor plays no part in it.
    std::vector<TParcelaGeracao> parcelas;
    cdsParcelas_->PercorreRegistros(true, [&](bool&) {
        TClientDataSet& p = *cdsParcelas_;
        TParcelaGeracao r;
        r.Pk = p.FieldByName(u"PK"_s)->AsInteger();
        r.Entidade = p.FieldByName(u"FK_ENTIDADES"_s)->AsInteger();
        r.Vencimento = p.FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime();
        r.Emissao = p.FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
        r.Documento = p.FieldByName(u"DOCUMENTOPARCELA"_s)->AsString();
        r.Valor = p.FieldByName(u"VALORTOTAL"_s)->AsCurrency();
        r.Marcada = Marcada(p);
        parcelas.push_back(r);
    });
    const std::vector<TBoletoGerado> boletos =
        AgrupaParcelasBoletos(parcelas, CkAgrupaPorCliente->isChecked(), 25);
    // Nothing to issue: leaves before a transaction is opened or a number drawn.
    if (boletos.empty()) return false;

    const int carteira = Chave(DbLCBCarteira);
    // the boletos' discount, fine and interest as the configuration stands now, whoever changed
    // it since this station first read it
    if (DMLumetra) AtualizaConfigFinan();
    // A missing or unreadable percentage counts as zero, and toInt does the same for the days
    // below, so a bad setting does not stop the run.
    const auto percentual = [](const char16_t* chave) {
        return Currency::FromString(ConfigFinanBoleto(QString::fromUtf16(chave))).value_or(Currency());
    };
    const auto dias = [](const char16_t* chave) {
        return ConfigFinanBoleto(QString::fromUtf16(chave)).toInt();
    };
    const Currency percDesconto = percentual(u"PercDescontoBoletos");
    const Currency percMulta = percentual(u"PercMultaBoletos");
    const Currency percMora = percentual(u"PercMoraBoletos");
    const int diasDesconto = dias(u"DiasLimiteDescontoBoletos");
    const int diasMulta = dias(u"DiasMultaBoletos");
    const int diasMora = dias(u"DiasMoraBoletos");
    const TDateTime hoje = Date();
    // Set once the transaction has really begun, so the handler does not try to roll back one that
    // was never started, for example when opening cdsBoletos_ fails.
    bool transacao = false;
    try {
        const TDadosCarteira w = LeCarteiraBoleto(carteira);
        // The nested datasets must be released before the parent is reopened, and can be attached
        // again only afterwards, as the dataset fields belong to the open parent.
        cdsLinks_->SetDataSetField(nullptr);
        cdsHistorico_->SetDataSetField(nullptr);
        cdsBoletos_->AbreComParametros(
            {{u"TipoSelect"_s, 3}, {u"PK"_s, -1}, {u"FK_EMPRESAS"_s, EmpresaAtual()}});
        cdsLinks_->SetDataSetField(cdsBoletos_->FieldByName(u"QBoletoParcPagarReceber"_s));
        cdsHistorico_->SetDataSetField(cdsBoletos_->FieldByName(u"QHistoricoBoleto"_s));
        // the numbers are drawn in the run's own transaction: a run that is not saved gives them back
        cdsBoletos_->IniciaTransacao();
        transacao = true;
        QString ultimo;
        for (const TBoletoGerado& b : boletos) {
            // The key is fetched before the row is added because the history and link rows below
            // need it as their FK_BOLETOS.
            const int pk = int(LeGenerator(u"G_BOLETOS"_s));
            QString numero, digito;
            // Each boleto draws its own number, so the query is opened and closed again on every
            // pass to get a new value. The first number is kept as the start of the range. A
            // wallet without GeraNumero leaves both the number and its check digit unset.
            if (w.GeraNumero) {
                cdsProxNumBoleto_->AbreComParametros({{u"iPkCarteirasContaCorrente"_s, carteira}});
                const qint64 n = cdsProxNumBoleto_->FieldByName(u"IRESULT"_s)->AsLargeInt();
                cdsProxNumBoleto_->Close();
                if (primeiroNumero_ == 0) primeiroNumero_ = n;
                numero = QString::number(n);
                digito = DigitoNossoNumero(w, n, b.Emissao, b.Vencimento);
            }
            ultimo = numero;
            TClientDataSet& d = *cdsBoletos_;
            d.Append();
            d.FieldByName(u"PK"_s)->SetAsInteger(pk);
            d.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(EmpresaAtual());
            d.FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(carteira);
            d.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(b.Entidade);
            d.FieldByName(u"NUMERODOCUMENTO"_s)->SetAsString(b.Documento);
            if (!numero.isEmpty()) {
                d.FieldByName(u"NOSSONUMERO"_s)->SetAsString(numero);
                d.FieldByName(u"DIGITOVERIFICADOR"_s)->SetAsString(digito);
            }
            // The four instruction slots map to fields numbered from 1: slot 0 goes to
            // FK_INSTRUCOESCNAB1 and slot 3 to FK_INSTRUCOESCNAB4. An empty slot leaves its field
            // unset, so no reference to key 0 is stored.
            for (int i = 0; i < 4; ++i)
                if (w.Instrucoes[i] != 0)
                    d.FieldByName(u"FK_INSTRUCOESCNAB%1"_s.arg(i + 1))->SetAsInteger(w.Instrucoes[i]);
            d.FieldByName(u"VALOR"_s)->SetAsCurrency(b.Valor);
            d.FieldByName(u"EMISSAO"_s)->SetAsDateTime(b.Emissao);
            d.FieldByName(u"VENCIMENTO"_s)->SetAsDateTime(b.Vencimento);
            d.FieldByName(u"PERCDESCONTO"_s)->SetAsCurrency(percDesconto);
            d.FieldByName(u"VALORDESCONTO"_s)->SetAsCurrency(PercentualBoleto(b.Valor, percDesconto));
            // The days are added to the due date: due on the 10th, a setting of 5 gives the 15th
            // and one of -5 gives the 5th. Zero leaves the date empty instead of repeating the due
            // date; the fine and interest dates follow the same rule.
            if (diasDesconto != 0)
                d.FieldByName(u"LIMITEDESCONTO"_s)->SetAsDateTime(b.Vencimento + diasDesconto);
            d.FieldByName(u"PERCMULTA"_s)->SetAsCurrency(percMulta);
            if (diasMulta != 0) d.FieldByName(u"DATAMULTA"_s)->SetAsDateTime(b.Vencimento + diasMulta);
            d.FieldByName(u"PERCMORA"_s)->SetAsCurrency(percMora);
            if (diasMora != 0) d.FieldByName(u"DATAMORA"_s)->SetAsDateTime(b.Vencimento + diasMora);
            // The boleto is posted before its history and links are added, because nested rows are
            // attached to the parent's current record. It must stay current until the last link is
            // posted.
            d.Post();
            TClientDataSet& h = *cdsHistorico_;
            h.Append();
            h.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_HISTORICOBOLETO"_s)));
            h.FieldByName(u"FK_BOLETOS"_s)->SetAsInteger(pk);
            h.FieldByName(u"DATA"_s)->SetAsDateTime(hoje);
            h.FieldByName(u"FK_STATUSBOLETO"_s)->SetAsInteger(sbBoletoGerado);
            h.Post();
            TClientDataSet& l = *cdsLinks_;
            // One link per instalment covered: a boleto grouping three instalments gets three rows
            // with the same FK_BOLETOS.
            for (int parcela : b.Parcelas) {
                l.Append();
                l.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_BOLETOPARCPAGARRECEBER"_s)));
                l.FieldByName(u"FK_BOLETOS"_s)->SetAsInteger(pk);
                l.FieldByName(u"FK_PARCPAGARRECEBER"_s)->SetAsInteger(parcela);
                // the due date as listed: the server refuses the link if another station moved it
                if (TField* v = l.FindField(u"DATAVENCIMENTO"_s)) {
                    // The field may be read-only on the client, so the flag is lifted for this one
                    // assignment and then put back as it was found.
                    const bool leitura = v->ReadOnly();
                    v->SetReadOnly(false);
                    v->SetAsDateTime(b.Vencimento);
                    v->SetReadOnly(leitura);
                }
                l.Post();
            }
        }
        // Holds the last number drawn. With no number the text is empty and converts to 0,
        // matching primeiroNumero_.
        ultimoNumero_ = ultimo.toLongLong();
        // Sends boletos, history and links together and tolerates no errors. A result other than
        // zero means some record was refused, so the whole run is undone.
        if (cdsBoletos_->ApplyUpdates(0) != 0) {
            cdsBoletos_->RollBackTransacao();
            primeiroNumero_ = ultimoNumero_ = 0;
            return false;
        }
        cdsBoletos_->CommitTransacao();
        geradosNaExecucao_ = int(boletos.size());
        return true;
    } catch (const std::exception& e) {
        if (transacao) {
            try {
                cdsBoletos_->RollBackTransacao();
            } catch (const std::exception&) {
                // the first error is the one to show
            }
        }
        primeiroNumero_ = ultimoNumero_ = 0;
        MostraErroBoleto(e);
        return false;
    }
}

void TGeraBoletos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // opened for one título: its instalments at once, all marked
    if (tituloReceber_ != 0 && !pesquisou_) {
        // Set before the search, so the automatic search is tried once even if it fails or the
        // dialog is shown again. If one instalment has a future issue date, MarcaTodos leaves them
        // all unmarked.
        pesquisou_ = true;
        if (Pesquisa()) MarcaTodos(true);
    }
}

// Consumes Space pressed in the grid by returning True, so neither the grid nor keyPressEvent acts
// on it and the row is not toggled twice.
bool TGeraBoletos::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == GridParcelas && Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        if (k->key() == Qt::Key_Space) {
            MarcaDesmarca();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// Shortcuts for keys the focused control did not consume. Plus and minus count only from the
// numeric keypad, and the marking keys work only while a list is open.
void TGeraBoletos::keyPressEvent(QKeyEvent* e) {
    const bool lista = cdsParcelas_->Active();
    if (lista && e->modifiers().testFlag(Qt::KeypadModifier) && e->key() == Qt::Key_Plus) {
        MarcaTodos(true);
        return;
    }
    if (lista && e->modifiers().testFlag(Qt::KeypadModifier) && e->key() == Qt::Key_Minus) {
        MarcaTodos(false);
        return;
    }
    if (lista && e->key() == Qt::Key_Space && !BtnMarcaDesmarca->hasFocus()) {
        MarcaDesmarca();
        return;
    }
    // Handled here so that QDialog does not reject the form while a list is open: Esc first goes
    // back to the filter, and closes the form only from there.
    if (e->key() == Qt::Key_Escape) {
        if (lista)
            Cancela();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Does nothing for a user without access rights to this form. The dialog runs modally and is
// destroyed on return, so its result is not passed on to the caller.
void AbreGeraBoletos(QWidget* Owner, int TituloReceber) {
    if (!VerificaDireito(u"GeraBoletos"_s, tdAcesso)) return;
    std::unique_ptr<TGeraBoletos> form(new TGeraBoletos(Owner, TituloReceber));
    ShowFormModal(form.get());
}
