/*
 * Records one occurrence, such as a deposit or a return, on many cheques at once. The operation
 * chosen in the combo selects a row of kOperacoes, which gives the provider of the candidate
 * cheques, the status to store and the page to show. Pesquisa opens the candidates with all of
 * them marked, the user unmarks some, and Confirma adds one history row per marked cheque and
 * saves them together. The form alternates between two states, criteria enabled or selection
 * enabled; Pesquisa enters the second and Cancela restores the first, also after a successful
 * Confirma.
 */
#include "banking/FOperacoesCheques.h"

#include "banking/FCadHistoricoCheque.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCursorEspera.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/Currency.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// This field does not come from the server: Pesquisa adds it to the candidates before opening
// them. Code that looks it up must therefore first check that the dataset is active.
const QString CampoMarca = u"CalcMarcado"_s;
const QString Marcado = u"X"_s;
// The marking tests compare with Marcado, so whatever differs from "X" counts as unmarked, this
// blank included.
const QString Desmarcado = u" "_s;

// clang-format off
const TDefOperacaoCheque kOperacoes[] = {
    {u"Depósito",        8,  u"dspDepositos",        true},
    {u"1a Devolução",    9,  u"dsp1aDevolucao",      false},
    {u"Pagto Terceiros", 6,  u"dspPagtoTerceiros",   false},
    {u"Reapresentação",  10, u"dspReapresentacao",   true},
    {u"2a Devolução",    11, u"dsp2aDevolucao",      false},
    {u"Cobrança",        13, u"dspCobrancaProtesto", false},
    {u"Protesto",        15, u"dspCobrancaProtesto", false},
    {u"Compensação",     16, u"dspCompensacao",      false},
    {u"",                0,  nullptr,                false},
};
// clang-format on

QString Data(TDateTime d) {
    // An empty date is sent as 30.12.1899, day zero of TDateTime, so a blank end of the period
    // still reaches the SELECT as a valid date text. 5 March 2024 becomes "05.03.2024".
    return d == DataVazia ? u"30.12.1899"_s : ToQDate(d).toString(u"dd.MM.yyyy"_s);
}

// Builds a caption and a read-only field in the grid and returns the field, so that the
// constructor can pair it with the dataset column it shows. Without focus, the field is skipped by
// Tab and does not take the marking keys.
QLineEdit* Leitura(QWidget* pai, QGridLayout* g, int linha, int coluna, const QString& nome,
                   const QString& legenda) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // Each logical column takes two grid columns: column 2 puts its caption in 4 and its field in
    // 5.
    g->addWidget(new QLabel(legenda, pai), linha, coluna * 2);
    g->addWidget(e, linha, coluna * 2 + 1);
    return e;
}

} // namespace

// The enum value is the row number in kOperacoes, and also the combo's index and the position in
// candidatos_: 0 is "Depósito", 7 "Compensação", 8 the empty row without provider. A row inserted
// or moved in the table needs the same change in the enum.
const TDefOperacaoCheque& DefOperacaoCheque(TOperacaoCheque Operacao) {
    return kOperacoes[int(Operacao)];
}

// Builds datasets, widgets and connections in that order, then applies the first operation and
// calls Cancela to reach the starting state. Those two last calls touch nearly every member, so
// they must stay after everything is created.
TOperacoesCheques::TOperacoesCheques(QWidget* owner) : QDialog(owner) {
    setObjectName(u"OperacoesCheques"_s);
    setWindowTitle(u"Operações com Cheques"_s);
    conexao_ = std::make_unique<TCvSharedConnection>();
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DmOperacoesCheques"_s;
    // one candidate dataset per provider (collection and protest share theirs)
    for (const TDefOperacaoCheque& o : kOperacoes) {
        // The empty operation still takes a position, a null one, so that candidatos_ keeps the
        // same numbering as the table. Rows 5 and 6 name the same provider but each gets a dataset
        // of its own.
        if (!o.Provider) {
            candidatos_.push_back(nullptr);
            continue;
        }
        // The "dsp" prefix is replaced: dspDepositos gives cdsDepositos.
        auto ds = std::make_unique<TCvClientDataSet>(u"cds"_s + QString::fromUtf16(o.Provider).mid(3), this);
        ds->SetRemoteServer(conexao_.get());
        ds->SetProviderName(QString::fromUtf16(o.Provider));
        candidatos_.push_back(std::move(ds));
    }
    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistorico"_s, this);
    cdsHistorico_->SetRemoteServer(conexao_.get());
    cdsHistorico_->SetProviderName(u"dspHistorico"_s);
    // A dataset in memory with a single row, there only to give the account lookup a field to be
    // bound to. It has no provider and is never sent to the server.
    cdsOpcoes_ = std::make_unique<TClientDataSet>(u"cdsOpcoes"_s);
    TFieldDef conta;
    conta.Name = u"FK_CONTACORRENTE"_s;
    conta.DataType = ftInteger;
    cdsOpcoes_->FieldDefs() = {conta};
    cdsOpcoes_->CreateDataSet();
    // The row stays in insert state so that the lookup can write to it at once; Cancela later
    // clears its field instead of adding another row.
    cdsOpcoes_->Append();
    // One source per page, so that SetOperacao can leave the hidden grid without a dataset.
    fonteDepositos_ = new TDataSource(this);
    fonteOutros_ = new TDataSource(this);
    fonteOpcoes_ = new TDataSource(this);
    fonteOpcoes_->SetDataSet(cdsOpcoes_.get());

    auto* v = new QVBoxLayout(this);
    // the operation and its date
    PanelDados = new QFrame(this);
    PanelDados->setObjectName(u"PanelDados"_s);
    PanelDados->setFrameShape(QFrame::StyledPanel);
    auto* fd = new QFormLayout(PanelDados);
    CBTipoOcorrencia = new QComboBox(PanelDados);
    CBTipoOcorrencia->setObjectName(u"CBTipoOcorrencia"_s);
    for (const TDefOperacaoCheque& o : kOperacoes)
        CBTipoOcorrencia->addItem(QString::fromUtf16(o.Nome));
    fd->addRow(u"Tipo Ocorrência"_s, CBTipoOcorrencia);
    auto* periodo = new QHBoxLayout;
    EDPeriodoInicial = new TCvEditDate(PanelDados);
    EDPeriodoInicial->setObjectName(u"EDPeriodoInicial"_s);
    EDPeriodoFinal = new TCvEditDate(PanelDados);
    EDPeriodoFinal->setObjectName(u"EDPeriodoFinal"_s);
    periodo->addWidget(EDPeriodoInicial);
    periodo->addWidget(new QLabel(u"a"_s, PanelDados));
    periodo->addWidget(EDPeriodoFinal);
    periodo->addStretch();
    fd->addRow(u"Período"_s, periodo);
    EDDataOcorrencia = new TCvEditDate(PanelDados);
    EDDataOcorrencia->setObjectName(u"EDDataOcorrencia"_s);
    EDDataOcorrencia->Corvane()->Obrigatorio = true;
    fd->addRow(u"Dt.Ocorrência"_s, EDDataOcorrencia);
    MObservacoes = new QPlainTextEdit(PanelDados);
    MObservacoes->setObjectName(u"MObservacoes"_s);
    MObservacoes->setMaximumHeight(60);
    fd->addRow(u"Observações"_s, MObservacoes);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, PanelDados);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    fd->addRow(QString(), BtnPesquisa);
    v->addWidget(PanelDados);

    // the candidates
    PanelSelecao = new QFrame(this);
    PanelSelecao->setObjectName(u"PanelSelecao"_s);
    auto* vs = new QVBoxLayout(PanelSelecao);
    Paineis = new QStackedWidget(PanelSelecao);
    Paineis->setObjectName(u"Paineis"_s);
    // Both grids share this function because it asks for the current candidates at each call. It
    // reads the mark by row position, since the row being painted is usually not the current
    // record.
    const auto destaque = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        TCvClientDataSet* ds = Candidatos();
        lDestaca =
            ds && ds->Active() && ds->DisplayTextAt(Linha, ds->FieldByName(CampoMarca)->Index()) == Marcado;
    };
    // deposit and re-presentation
    auto* pd = new QWidget(Paineis);
    pd->setObjectName(u"PanelDepositoReapresentacao"_s);
    auto* vd = new QVBoxLayout(pd);
    GridDepositos = new TCvDbGrid(pd);
    GridDepositos->setObjectName(u"GridDepositos"_s);
    GridDepositos->SetDataSource(fonteDepositos_);
    GridDepositos->SetColunas(std::vector<TColunaDbGrid>{{CampoMarca, u"X"_s},
                                                         {u"STATUSCHEQUE"_s, u"Status"_s},
                                                         {u"DATAPARADEPOSITO"_s, u"Data"_s},
                                                         {u"CHEQUE"_s, u"Cheque"_s},
                                                         {u"VALOR"_s, u"Valor"_s},
                                                         {u"EMITENTE"_s, u"Emitente"_s},
                                                         {u"DESCRICAOHISTORICO"_s, u"Descrição"_s}});
    GridDepositos->OnDestacaLinha = destaque;
    vd->addWidget(GridDepositos, 1);
    auto* gd = new QGridLayout;
    // Pairs of column and field, filled by MostraDetalhe. A column missing from the open dataset
    // only leaves its field blank.
    detalheDepositos_ = {
        {u"LANCAMENTO"_s, Leitura(pd, gd, 0, 0, u"ECLancamentoDep"_s, u"Lançamento"_s)},
        {u"AGENCIA"_s, Leitura(pd, gd, 0, 1, u"ECAgenciaDep"_s, u"Agência"_s)},
        {u"CONTA"_s, Leitura(pd, gd, 0, 2, u"ECContaDep"_s, u"Conta"_s)},
        {u"DATAEMISSAO"_s, Leitura(pd, gd, 1, 0, u"ECEmissaoDep"_s, u"Emissão"_s)},
        {u"NUMEROCONTROLE"_s, Leitura(pd, gd, 1, 1, u"ECControleDep"_s, u"Controle"_s)},
        {u"DESCRICAOHISTORICO"_s, Leitura(pd, gd, 1, 2, u"ECDescricaoDep"_s, u"Descrição"_s)}};
    vd->addLayout(gd);
    auto* fc = new QFormLayout;
    // the company's active accounts
    DbLCBContaCorrente = CriaLookupBancario(
        pd,
        {u"DbLCBContaCorrente"_s,
         u"Select C.PK, C.CONTACORRENTE, B.DESCRICAO as BANCO, A.NOMEAGENCIA From CONTACORRENTE C "
         "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         "Where C.ATIVO = 'S' and C.FK_EMPRESAS = :FK_EMPRESAS and ClausulaLookup"_s,
         u"C"_s,
         u"PK"_s,
         u"CONTACORRENTE"_s,
         {},
         u"C.CONTACORRENTE;BANCO;A.NOMEAGENCIA"_s,
         u"Conta;Banco;Agência"_s},
        fonteOpcoes_, u"FK_CONTACORRENTE"_s);
    // Confirma relies on this flag: it runs ValidaControles on the page to have the missing
    // account reported.
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    {
        TParams& p = DbLCBContaCorrente->Params();
        // The parameter is reused when the lookup already has it, so that :FK_EMPRESAS does not
        // end up in the list twice. Without an environment the company is 0.
        TParam* empresa = p.FindParam(u"FK_EMPRESAS");
        if (!empresa) empresa = &p.CreateParam(ftInteger, u"FK_EMPRESAS"_s);
        empresa->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    }
    fc->addRow(u"Conta Corrente para depósito dos cheques"_s, DbLCBContaCorrente);
    ECBancoConta = new QLineEdit(pd);
    ECBancoConta->setObjectName(u"ECBancoConta"_s);
    ECBancoConta->setReadOnly(true);
    ECAgenciaConta = new QLineEdit(pd);
    ECAgenciaConta->setObjectName(u"ECAgenciaConta"_s);
    ECAgenciaConta->setReadOnly(true);
    fc->addRow(u"Banco"_s, ECBancoConta);
    fc->addRow(u"Agência"_s, ECAgenciaConta);
    vd->addLayout(fc);
    Paineis->addWidget(pd);
    // the other operations
    auto* po = new QWidget(Paineis);
    po->setObjectName(u"PanelOutros"_s);
    auto* vo = new QVBoxLayout(po);
    GridOutros = new TCvDbGrid(po);
    GridOutros->setObjectName(u"GridOutros"_s);
    GridOutros->SetDataSource(fonteOutros_);
    GridOutros->SetColunas(std::vector<TColunaDbGrid>{{CampoMarca, u"X"_s},
                                                      {u"STATUSCHEQUE"_s, u"Status"_s},
                                                      {u"DATAOCORRENCIA"_s, u"Data"_s},
                                                      {u"DATAPARADEPOSITO"_s, u"Bom Para"_s},
                                                      {u"NOMEBANCO"_s, u"Banco"_s},
                                                      {u"CHEQUE"_s, u"Cheque"_s},
                                                      {u"VALOR"_s, u"Valor"_s},
                                                      {u"EMITENTE"_s, u"Emitente"_s}});
    GridOutros->OnDestacaLinha = destaque;
    vo->addWidget(GridOutros, 1);
    auto* go = new QGridLayout;
    detalheOutros_ = {{u"LANCAMENTO"_s, Leitura(po, go, 0, 0, u"ECLancamento"_s, u"Lançamento"_s)},
                      {u"NOMEBANCO"_s, Leitura(po, go, 0, 1, u"ECBanco"_s, u"Banco"_s)},
                      {u"AGENCIA"_s, Leitura(po, go, 0, 2, u"ECAgencia"_s, u"Agência"_s)},
                      {u"CONTA"_s, Leitura(po, go, 1, 0, u"ECConta"_s, u"Conta"_s)},
                      {u"NUMEROCONTROLE"_s, Leitura(po, go, 1, 1, u"ECControle"_s, u"Controle"_s)},
                      {u"DATAEMISSAO"_s, Leitura(po, go, 1, 2, u"ECEmissao"_s, u"Emissão"_s)},
                      {u"DATAPARADEPOSITO"_s, Leitura(po, go, 2, 0, u"ECBomPara"_s, u"Bom Para"_s)}};
    vo->addLayout(go);
    Paineis->addWidget(po);
    vs->addWidget(Paineis, 1);
    auto* marcas = new QHBoxLayout;
    BtnMarcaDesmarca = new QPushButton(u"[ Espaço ] Marca/Desmarca"_s, PanelSelecao);
    BtnMarcaDesmarca->setObjectName(u"BtnMarcaDesmarca"_s);
    BtnMarcaTodos = new QPushButton(u"[ + ] Marca Todos"_s, PanelSelecao);
    BtnMarcaTodos->setObjectName(u"BtnMarcaTodos"_s);
    BtnDesmarcaTodos = new QPushButton(u"[ - ] Desmarca Todos"_s, PanelSelecao);
    BtnDesmarcaTodos->setObjectName(u"BtnDesmarcaTodos"_s);
    BtnDetalhes = new QPushButton(u"Detalhes do Cheque"_s, PanelSelecao);
    BtnDetalhes->setObjectName(u"BtnDetalhes"_s);
    for (QPushButton* b : {BtnMarcaDesmarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnDetalhes})
        marcas->addWidget(b);
    marcas->addStretch();
    LblSelecionados = new QLabel(PanelSelecao);
    LblSelecionados->setObjectName(u"LblSelecionados"_s);
    LblValorTotal = new QLabel(PanelSelecao);
    LblValorTotal->setObjectName(u"LblValorTotal"_s);
    marcas->addWidget(new QLabel(u"Selecionados"_s, PanelSelecao));
    marcas->addWidget(LblSelecionados);
    marcas->addWidget(new QLabel(u"Valor Total"_s, PanelSelecao));
    marcas->addWidget(LblValorTotal);
    vs->addLayout(marcas);
    v->addWidget(PanelSelecao, 1);

    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    botoes->addStretch();
    for (QPushButton* b : {BtnConfirma, BtnCancela, BtnSair})
        botoes->addWidget(b);
    v->addLayout(botoes);

    // The combo reports -1 when nothing is selected; it is turned into Nenhuma, because -1 would
    // index outside the table and candidatos_.
    connect(CBTipoOcorrencia, &QComboBox::currentIndexChanged, this,
            [this](int i) { SetOperacao(TOperacaoCheque(i < 0 ? int(TOperacaoCheque::Nenhuma) : i)); });
    GridDepositos->installEventFilter(this);
    GridOutros->installEventFilter(this);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnMarcaDesmarca, &QPushButton::clicked, this, [this] { MarcaAtual(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(GridDepositos, &QAbstractItemView::doubleClicked, this, [this] { MarcaAtual(); });
    connect(GridOutros, &QAbstractItemView::doubleClicked, this, [this] { MarcaAtual(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Opens the history of the cheque on the current row, whether it is marked or not.
    connect(BtnDetalhes, &QPushButton::clicked, this, [this] {
        TCvClientDataSet* ds = Candidatos();
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        AbreCadHistoricoCheque(this, ds->FieldByName(u"PK")->AsInteger(),
                               ds->FieldByName(u"FK_EMPRESAS")->AsInteger(), true);
    });
    // A change without a field means that the record or the whole dataset changed. Changes to a
    // single field, such as a mark, do not alter the details and are ignored.
    for (TDataSource* f : {fonteDepositos_, fonteOutros_})
        connect(f, &TDataSource::DataChange, this, [this](TField* campo) {
            if (!campo) MostraDetalhe();
        });
    connect(fonteOpcoes_, &TDataSource::DataChange, this, [this](TField*) { MostraConta(); });
    // The combo was filled before its signal was connected, so the first operation has to be
    // applied by hand for its grid to get a dataset.
    SetOperacao(TOperacaoCheque::Deposito);
    Cancela();
    resize(900, 720);
}

// The sources are children of the form and are destroyed after the datasets, which are members.
// Detaching them here, while both still exist, keeps them from pointing at destroyed datasets.
TOperacoesCheques::~TOperacoesCheques() {
    fonteDepositos_->SetDataSet(nullptr);
    fonteOutros_->SetDataSet(nullptr);
    fonteOpcoes_->SetDataSet(nullptr);
}

// The combo's index is the only record of the chosen operation, so whoever changes it changes what
// Candidatos returns.
TOperacaoCheque TOperacoesCheques::Operacao() const {
    const int i = CBTipoOcorrencia->currentIndex();
    return i < 0 ? TOperacaoCheque::Nenhuma : TOperacaoCheque(i);
}

// Works in two passes when the operation is new. Going from row 0 to row 3, the first call only
// moves the combo and returns; the combo's signal calls again with 3, the indexes now match, and
// the page and the source are switched once. Called with the current operation, it goes straight
// to the second part, which Pesquisa uses to attach the grid again.
void TOperacoesCheques::SetOperacao(TOperacaoCheque Operacao) {
    if (CBTipoOcorrencia->currentIndex() != int(Operacao)) {
        CBTipoOcorrencia->setCurrentIndex(int(Operacao));
        return; // the combo's signal comes back here
    }
    const TDefOperacaoCheque& d = DefOperacaoCheque(Operacao);
    Paineis->setCurrentIndex(d.PainelDeposito ? 0 : 1);
    TDataSource* f = d.PainelDeposito ? fonteDepositos_ : fonteOutros_;
    // Both sources are released first, so the page left behind does not keep showing the previous
    // operation's cheques.
    fonteDepositos_->SetDataSet(nullptr);
    fonteOutros_->SetDataSet(nullptr);
    f->SetDataSet(Candidatos());
    MostraDetalhe();
}

// Null for the operation without provider, hence the test of the pointer in the methods that use
// it.
TCvClientDataSet* TOperacoesCheques::Candidatos() const {
    return candidatos_[std::size_t(Operacao())].get();
}

TClientDataSet* TOperacoesCheques::Historico() const {
    return cdsHistorico_.get();
}

// Checks the criteria, opens the candidates and switches the form to selection. Returns true only
// when there are cheques to choose from; a refused criterion or a server error leaves the panels
// as they were, ready for another try.
bool TOperacoesCheques::Pesquisa() {
    if (!ValidaControles(PanelDados)) return false;
    const TDateTime inicial = EDPeriodoInicial->AsDate();
    const TDateTime final_ = EDPeriodoFinal->AsDate();
    const TDateTime ocorrencia = EDDataOcorrencia->AsDate();
    // This date is both a search parameter and the date Confirma writes in each history row, so
    // nothing goes on without it.
    if (ocorrencia == DataVazia) {
        EDDataOcorrencia->setFocus();
        return false;
    }
    // Either end of the period may be blank; the order is checked only when both are filled.
    if (inicial != DataVazia && final_ != DataVazia && final_ < inicial) {
        Mensagem(u"Período Inicial maior que Período Final"_s, 1);
        EDPeriodoInicial->setFocus();
        return false;
    }
    // The same day is accepted: with a period ending on 10/05, an occurrence on 10/05 passes and
    // one on 09/05 is refused.
    if (final_ != DataVazia && ocorrencia < final_) {
        Mensagem(u"Ocorrencia não pode ser inferior a Período Final"_s, 1);
        EDDataOcorrencia->setFocus();
        return false;
    }
    TCvClientDataSet* ds = Candidatos();
    if (!ds) return false;
    {
        CursorEspera espera;
        try {
            // The dataset may still be open from an earlier search, and new parameters count only
            // for a new opening.
            ds->Close();
            // the server binds one value per marker of its SELECT, in the markers' order
            ds->Params().Clear();
            QString sql;
            ds->PegaSql(sql);
            // The parameters follow the SELECT's text, not a fixed list: a marker that appears
            // twice gets two parameters with the same value. As they are matched by position, a
            // SELECT that gains a marker with another name needs its own branch below.
            static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
            for (auto it = marcador.globalMatch(sql); it.hasNext();) {
                const QString nome = it.next().captured(1);
                // Names are compared without regard to case, so the SELECT may write its markers
                // in capitals.
                if (nome.compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0)
                    ds->Params()
                        .CreateParam(ftInteger, nome)
                        .SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
                else if (nome.compare(u"PeriodoInicial"_s, Qt::CaseInsensitive) == 0)
                    ds->Params().CreateParam(ftString, nome).SetAsString(Data(inicial));
                else if (nome.compare(u"PeriodoFinal"_s, Qt::CaseInsensitive) == 0)
                    ds->Params().CreateParam(ftString, nome).SetAsString(Data(final_));
                else if (nome.compare(u"DataOcorrencia"_s, Qt::CaseInsensitive) == 0)
                    ds->Params().CreateParam(ftString, nome).SetAsString(Data(ocorrencia));
            }
            // The mark field must be defined while the dataset is closed. The one from an earlier
            // search is removed first, otherwise a second search would add the same name again.
            ds->RemoveCalculatedFields();
            // An internally calculated field is stored with the row, so the form can write a mark
            // and find it there later. One character is enough for "X" or the blank.
            ds->AddCalculatedField(CampoMarca, ftString, 1, fkInternalCalc);
            ds->Open();
            // Confirma appends to this dataset, so it has to be open before the selection is
            // enabled.
            cdsHistorico_->Close();
            cdsHistorico_->Open();
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), 1);
            return false;
        }
    }
    // With no cheques found, Cancela closes the empty datasets and puts the user back on the
    // criteria.
    if (ds->IsEmpty()) {
        Mensagem(u"Não existem cheques nestas condições."_s, 2);
        Cancela();
        return false;
    }
    // The operation is unchanged; the call attaches the page's source to the dataset just opened
    // and shows the first cheque's details.
    SetOperacao(Operacao());
    // All cheques start marked, so the user only removes the exceptions.
    MarcaTodos(true);
    PanelSelecao->setEnabled(true);
    // The criteria are locked during selection because Candidatos and Confirma read the combo and
    // the occurrence date directly: changing the combo now would switch to another dataset. The
    // observations are in the same panel, so they have to be typed before the search.
    PanelDados->setEnabled(false);
    BtnConfirma->setEnabled(true);
    // Disabling this button also disables Escape, which keyPressEvent ties to it.
    BtnSair->setEnabled(false);
    (DefOperacaoCheque(Operacao()).PainelDeposito ? GridDepositos : GridOutros)->setFocus();
    return true;
}

// Inverts the mark of the current row. The button, the double click and the Space key all end
// here, so the totals are refreshed in one place.
void TOperacoesCheques::MarcaAtual() {
    TCvClientDataSet* ds = Candidatos();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const bool marcado = ds->FieldByName(CampoMarca)->AsString() == Marcado;
    ds->MarcaLinha(!marcado, CampoMarca, Marcado, Desmarcado);
    MostraTotais();
}

void TOperacoesCheques::MarcaTodos(bool Marca) {
    TCvClientDataSet* ds = Candidatos();
    if (!ds || !ds->Active()) return;
    ds->MarcaTodasLinhas(Marca, CampoMarca, Marcado, Desmarcado);
    MostraTotais();
}

// Counts the marks by row position, without moving the current record. Confirma reserves keys from
// this number, so the test must stay the same as the one in its loop.
int TOperacoesCheques::Selecionados() const {
    TCvClientDataSet* ds = Candidatos();
    if (!ds || !ds->Active()) return 0;
    int n = 0;
    for (int i = 0; i < ds->RecordCount(); ++i)
        if (ds->DisplayTextAt(i, ds->FieldByName(CampoMarca)->Index()) == Marcado) ++n;
    return n;
}

// Recomputes count and sum from the rows at each change instead of adjusting running totals, so
// the labels cannot drift from the marks. With the dataset closed or empty, both go to zero.
void TOperacoesCheques::MostraTotais() {
    TCvClientDataSet* ds = Candidatos();
    int quantidade = 0;
    Currency total;
    if (ds && ds->Active() && !ds->IsEmpty()) {
        ds->PercorreRegistros(true, [&](bool&) {
            if (ds->FieldByName(CampoMarca)->AsString() != Marcado) return;
            ++quantidade;
            total = total + ds->FieldByName(u"VALOR")->AsCurrency();
        });
    }
    LblSelecionados->setText(QString::number(quantidade));
    LblValorTotal->setText(total.ToString(u',', 2));
    // The highlight of a row depends on its mark, so the grids are repainted after each change of
    // marks.
    GridDepositos->viewport()->update();
    GridOutros->viewport()->update();
}

// Shows the current cheque in the read-only fields. Both lists are rewritten each time, so with no
// current row the details of the previous cheque do not linger on either page.
void TOperacoesCheques::MostraDetalhe() {
    TCvClientDataSet* ds = Candidatos();
    const bool linha = ds && ds->Active() && !ds->IsEmpty();
    for (auto* lista : {&detalheDepositos_, &detalheOutros_})
        for (const auto& [campo, edit] : *lista) {
            const TField* f = linha ? ds->FindField(campo) : nullptr;
            // This also covers columns the current provider does not return, for which FindField
            // gives null.
            if (!f || f->IsNull())
                edit->clear();
            else if (f->DataType() == ftDate || f->DataType() == ftDateTime)
                edit->setText(ToQDate(f->AsDateTime()).toString(u"dd/MM/yyyy"_s));
            else
                edit->setText(f->AsString());
        }
}

// Shows the bank and branch of the chosen account. It runs at each change of the options row,
// including when Cancela clears the account, which blanks both fields.
void TOperacoesCheques::MostraConta() {
    const TField* f = cdsOpcoes_->FieldByName(u"FK_CONTACORRENTE");
    // A key of 0 counts as no account, the same rule Confirma applies.
    if (f->IsNull() || f->AsInteger() == 0) {
        ECBancoConta->clear();
        ECAgenciaConta->clear();
        return;
    }
    try {
        auto ds = CriaConsultaGenerica(
            u"Select B.DESCRICAO, A.NOMEAGENCIA From CONTACORRENTE C left join AGENCIAS A "
            "on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS Where C.PK = :PK"_s,
            {{u"PK"_s, f->AsInteger()}});
        ds->Open();
        ECBancoConta->setText(ds->IsEmpty() ? QString() : ds->Fields(0)->AsString());
        ECAgenciaConta->setText(ds->IsEmpty() ? QString() : ds->Fields(1)->AsString());
    } catch (const std::exception&) {
        // These fields only inform the user, so a failed query leaves them blank without a message
        // and does not hold up the operation.
        ECBancoConta->clear();
        ECAgenciaConta->clear();
    }
}

// Turns the marked cheques into history rows and saves them. False means that the form stays in
// selection with its marks; true means that it went back to the criteria, either saved or with
// nothing marked.
bool TOperacoesCheques::Confirma() {
    TCvClientDataSet* ds = Candidatos();
    if (!ds || !ds->Active()) return false;
    const TDefOperacaoCheque& d = DefOperacaoCheque(Operacao());
    // Brings into the row what the lookup may still hold unsaved, so that the account read next is
    // the one on screen. This has to come before the test of the field.
    if (cdsOpcoes_->State() == dsEdit || cdsOpcoes_->State() == dsInsert) cdsOpcoes_->UpdateRecord();
    const TField* conta = cdsOpcoes_->FieldByName(u"FK_CONTACORRENTE");
    // deposit and re-presentation need the account (the lookup tells the user so)
    if (d.PainelDeposito && (conta->IsNull() || conta->AsInteger() == 0)) {
        // Called for its message and focus only; whatever it returns, the confirmation stops. It
        // looks just at the visible page.
        ValidaControles(Paineis->currentWidget());
        return false;
    }
    // Confirming with no marks is treated as giving up: nothing is reserved or saved.
    const int quantidade = Selecionados();
    if (quantidade == 0) {
        Cancela();
        return true;
    }
    try {
        // the keys of the new occurrences, reserved at once
        int64_t chave = ReservaGenerator(u"G_HISTORICOCHEQUE"_s, quantidade);
        // Date and observation are read once, so all the rows of the run carry the same values.
        const TDateTime data = EDDataOcorrencia->AsDate();
        const QString observacao = MObservacoes->toPlainText();
        ds->PercorreRegistros(true, [&](bool&) {
            // Each row that passes uses up one reserved key, so exactly the rows counted by
            // Selecionados must pass here.
            if (ds->FieldByName(CampoMarca)->AsString() != Marcado) return;
            cdsHistorico_->Append();
            // The keys are consecutive from the reserved one: if the reservation of three gives
            // 501, the rows take 501, 502 and 503.
            cdsHistorico_->FieldByName(u"PK")->SetAsInteger(int(chave++));
            cdsHistorico_->FieldByName(u"FK_CONTROLECHEQUE")
                ->SetAsInteger(ds->FieldByName(u"PK")->AsInteger());
            cdsHistorico_->FieldByName(u"DATAOCORRENCIA")->SetAsDateTime(data);
            // An empty text is not written, which leaves the column untouched in the new row.
            if (!observacao.isEmpty()) cdsHistorico_->FieldByName(u"OBSERVACAO")->SetAsString(observacao);
            // The new status comes from the table: 8 for "Depósito", 16 for "Compensação".
            cdsHistorico_->FieldByName(u"FK_STATUSCHEQUE")->SetAsInteger(d.Status);
            // Only deposit and re-presentation have the account on their page; in the others it is
            // not asked for and not stored.
            if (d.PainelDeposito)
                cdsHistorico_->FieldByName(u"FK_CONTACORRENTEDEPOSITO")->SetAsInteger(conta->AsInteger());
            cdsHistorico_->Post();
        });
    } catch (const std::exception& e) {
        // An error in the middle of the loop may leave some rows already added. They are dropped,
        // or the next try would send them along with the new ones.
        cdsHistorico_->CancelUpdates();
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // Until here the rows exist only in the client's memory; this call sends them.
    if (!GravaDataSetTransacao(*cdsHistorico_)) {
        // the rows of the failed transaction go; the selection stays for another try
        cdsHistorico_->CancelUpdates();
        return false;
    }
    // Closing the candidates also removes the cheques just processed from the screen, so they come
    // back only through a new search.
    Cancela();
    return true;
}

// Returns the form to the criteria, and also serves as the initial state and as the end of a
// successful Confirma. The occurrence date, period and observations are kept for the next search;
// the account is not.
void TOperacoesCheques::Cancela() {
    for (auto& ds : candidatos_)
        if (ds) ds->Close();
    cdsHistorico_->Close();
    // The field can be cleared only while the row is being edited or inserted, and the row may be
    // in neither state by now.
    if (cdsOpcoes_->State() != dsInsert && cdsOpcoes_->State() != dsEdit) cdsOpcoes_->Edit();
    cdsOpcoes_->FieldByName(u"FK_CONTACORRENTE")->Clear();
    // Must come before the focus is set at the end, since a date field in a disabled panel cannot
    // take it.
    PanelDados->setEnabled(true);
    PanelSelecao->setEnabled(false);
    BtnConfirma->setEnabled(false);
    BtnSair->setEnabled(true);
    // Comes after the datasets are closed, so the labels go to zero.
    MostraTotais();
    MostraDetalhe();
    EDDataOcorrencia->setFocus();
}

void TOperacoesCheques::showEvent(QShowEvent* e) {
    // Today is only proposed: a date already there survives the form being shown again.
    if (EDDataOcorrencia->AsDate() == DataVazia) EDDataOcorrencia->SetAsDate(Date());
    QDialog::showEvent(e);
}

// Handles the marking shortcuts for both the grids' filter and the form's own key event. Returns
// true when the key was used, and the caller must then not pass it on.
bool TOperacoesCheques::TeclaDeMarcacao(const QKeyEvent* e) {
    // Outside selection the keys keep their usual meaning, so a space can be typed in the
    // observations.
    if (!PanelSelecao->isEnabled()) return false;
    // Only the keypad's signs mark or unmark all; the plus and minus of the main keyboard go on to
    // the focused control.
    const bool teclado = e->modifiers() & Qt::KeypadModifier;
    // With the mark button focused, Space is left to it, whose click already toggles the row.
    if (e->key() == Qt::Key_Space && !BtnMarcaDesmarca->hasFocus()) {
        MarcaAtual();
        return true;
    }
    if (teclado && e->key() == Qt::Key_Plus) {
        MarcaTodos(true);
        return true;
    }
    if (teclado && e->key() == Qt::Key_Minus) {
        MarcaTodos(false);
        return true;
    }
    return false;
}

// The grids, where the search puts the focus, would take Space (and the keypad's signs) for
// their own selection and search: the marking keys are the form's there too.
bool TOperacoesCheques::eventFilter(QObject* Objeto, QEvent* Evento) {
    // The type is tested before the cast, as only a key press may be read as QKeyEvent. Returning
    // true keeps the grid from also receiving the key.
    if ((Objeto == GridDepositos || Objeto == GridOutros) && Evento->type() == QEvent::KeyPress &&
        TeclaDeMarcacao(static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
}

void TOperacoesCheques::keyPressEvent(QKeyEvent* e) {
    if (TeclaDeMarcacao(e)) return;
    // QDialog would close on Escape at once. Here it closes only while the exit button is enabled;
    // during selection the key is swallowed, so the marks are not lost by accident.
    if (e->key() == Qt::Key_Escape) {
        if (BtnSair->isEnabled()) reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Entry point of the form: without the access right nothing is created. The form is owned here and
// destroyed on return, even though it has Owner as its parent.
void AbreOperacoesCheques(QWidget* Owner) {
    if (!VerificaDireito(u"OperacoesCheques"_s, tdAcesso)) return;
    std::unique_ptr<TOperacoesCheques> form(new TOperacoesCheques(Owner));
    ShowFormModal(form.get());
}
