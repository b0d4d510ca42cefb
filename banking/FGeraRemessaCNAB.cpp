/*
 * Builds the dialog that turns a filtered list of boletos into a bank remittance file and records
 * the run as a batch. A search opens the list, works out each row's errors, proposes the layout,
 * file name and batch code, and marks the rows; generating then checks the screen and hands over
 * to the run itself. Whether the boleto list is open is the state everything shares: it decides
 * what Esc does and whether a changed wallet, layout or date proposes a new name. Batch and
 * history rows are built in memory and go to the server in one transaction, with the file put in
 * place between their acceptance and the commit.
 */
#include "banking/FGeraRemessaCNAB.h"

#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibEscFormulario.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CvInterpretador.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The two values written to CalcMarcado. Only kMarcado is ever tested for, so any other content,
// empty included, counts as not marked.
const QString kMarcado = u"X"_s;
const QString kDesmarcado = u" "_s;
// Goes into FK_STATUSBOLETO of the history row that each boleto gets in the run.
constexpr int kArquivoGerado = 2; // sbArquivoGerado

// Gives 0 while there is no environment, so callers can pass the result on as a parameter without
// testing the pointer.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// Looks at the row the cursor is on, so the caller must already stand on the right one, as inside
// PercorreRegistros.
bool Marcada(TClientDataSet& ds) {
    return ds.FieldByName(u"CalcMarcado"_s)->AsString() == kMarcado;
}

// The buttons refuse focus so that a click leaves it in the grid, where the marking keys are
// handled.
QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// An empty filter date is sent as 30/12/1899, day zero of TDateTime, so each bound of a period
// reaches the server as a real date.
QDate DataParametro(TDateTime d) {
    return d == DataVazia ? QDate(1899, 12, 30) : ToQDate(d);
}

QLineEdit* Edit(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// The account's columns the writer answers for (the beneficiary's from its own record).
const QStringList kColunasConta = {u"CONTACORRENTE"_s,
                                   u"DIGITOCONTA"_s,
                                   u"IDENTIFICACAOEMPRESA"_s,
                                   u"CODIGOBANCO"_s,
                                   u"CODIGOAGENCIA"_s,
                                   u"DIGITOAGENCIA"_s,
                                   u"NOMEAGENCIA"_s,
                                   u"NOMEBENEFICIARIO"_s,
                                   u"CNPJBENEFICIARIO"_s,
                                   u"ENDERECOBENEFICIARIO"_s,
                                   u"NUMEROBENEFICIARIO"_s,
                                   u"COMPLEMENTOBENEFICIARIO"_s,
                                   u"BAIRROBENEFICIARIO"_s,
                                   u"CIDADEBENEFICIARIO"_s,
                                   u"CEPBENEFICIARIO"_s,
                                   u"UFBENEFICIARIO"_s,
                                   u"IDENTIFICACAOBENEFICIARIO"_s};

} // namespace

// Pairs the two callbacks the generator needs: one evaluates a layout expression, asking p for the
// values it names, the other turns the result into plain text. The interpreter is held by
// reference, so it must outlive any generator that uses the pair.
TAvaliadorRemessaCNAB AvaliadorInterpretador(TCvInterpretador& Interpretador) {
    return {[&Interpretador](const QString& e, const TPegaValorRemessa& p) {
                QString r;
                Interpretador.Interpreta(e, r, p);
                return r;
            },
            // numbers and TRUE/FALSE are written as the interpreter renders them
            [](const QString& v) {
                // A result between quotes is a text literal and loses them before it goes into a
                // line; anything else passes unchanged.
                return TCvInterpretador::EhExpressaoCaractere(v) ? TCvInterpretador::RetiraAspas(v) : v;
            }};
}

// Builds datasets first, then the two panels, then the connections between them. The form ends up
// on its selection side, with the data panel disabled until a search succeeds.
TGeraRemessaCNAB::TGeraRemessaCNAB(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"GeraRemessaCNAB"_s);
    setWindowTitle(u"Gera Arquivo de Remessa CNAB"_s);
    conexaoCNAB_ = ConexaoModulo(u"DMConfigArquivosCNAB"_s);
    // The batch has its own connection: the transaction in Executa runs on this one, while boletos
    // and layouts are read through the other.
    conexaoBoletos_ = ConexaoModulo(u"DmCadBoletos"_s);
    interpretador_ = std::make_unique<TCvInterpretador>(this);
    cdsBoletos_ = std::make_unique<TCvClientDataSet>(u"cdsDadosTitulos"_s, this);
    cdsBoletos_->SetRemoteServer(conexaoCNAB_.get());
    cdsBoletos_->SetProviderName(u"dspDadosTitulos"_s);
    // Both fields are internal calculated ones: their values are kept in the client's rows and are
    // set with Edit and Post, so they stay as written while the user moves through the list.
    cdsBoletos_->AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    cdsBoletos_->AddCalculatedField(u"CalcMsgErro"_s, ftString, 2000, fkInternalCalc);
    // a row with errors cannot be marked: the mark is dropped without a word
    cdsBoletos_->OnBeforeMarcaLinha = [](TCvClientDataSet& ds, bool& marca) {
        // Taking a mark off is let through whatever the row's errors are.
        if (marca && !ds.FieldByName(u"CalcMsgErro"_s)->AsString().isEmpty()) marca = false;
    };
    cdsLayout_ = std::make_unique<TCvClientDataSet>(u"cdsConfigRemessaCNAB"_s, this);
    cdsLayout_->SetRemoteServer(conexaoCNAB_.get());
    cdsLayout_->SetProviderName(u"dspConfigRemessaCNAB"_s);
    cdsLote_ = std::make_unique<TCvClientDataSet>(u"cdsLoteBoletos"_s, this);
    cdsLote_->SetRemoteServer(conexaoBoletos_.get());
    cdsLote_->SetProviderName(u"dspLoteBoletos"_s);
    // It gets no provider of its own. Its rows live in a nested field of the batch dataset, which
    // Executa links, so they are applied together with the batch.
    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoBoleto"_s, this);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cdsBoletos_.get());

    // the selection panel
    PanelSelecao = new QFrame(this);
    PanelSelecao->setObjectName(u"PanelSelecao"_s);
    PanelSelecao->setFrameShape(QFrame::StyledPanel);
    auto* fs = new QFormLayout(PanelSelecao);
    // The query carries more than the lookup displays: folder, batch code, default layout and
    // beneficiary are later read from the chosen row by ColunaConta. Removing a column here makes
    // that value silently empty there. An account is listed only if it is active and has at least
    // one active wallet.
    DbLCBContaCorrente = NovoLookupBoleto(
        PanelSelecao, u"DbLCBContaCorrente"_s,
        u"Select C.PK, C.CONTACORRENTE, C.DIGITOVERIFICADOR as DIGITOCONTA, C.IDENTIFICACAOEMPRESA,\n"
        "  C.ULTIMOCODIGOLOTEREMESSA, C.GERACODIGOLOTEREMESSA, C.DIRREMESSACOBRANCA, A.CODIGOAGENCIA,\n"
        "  A.DIGITOVERIFICADOR as DIGITOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, "
        "B.FK_CONFIGURACAOREMESSACNAB,\n"
        "  F.NOME as NOMEBENEFICIARIO, F.CNPJ as CNPJBENEFICIARIO, F.ENDERECO as ENDERECOBENEFICIARIO,\n"
        "  F.NUMERO as NUMEROBENEFICIARIO, F.COMPLEMENTO as COMPLEMENTOBENEFICIARIO,\n"
        "  F.BAIRRO as BAIRROBENEFICIARIO, F.CIDADE as CIDADEBENEFICIARIO, F.CEP as CEPBENEFICIARIO,\n"
        "  F.UF as UFBENEFICIARIO, F.IDENTIFICACAO as IDENTIFICACAOBENEFICIARIO,\n"
        "  B.CODIGOBANCO || ' - ' || A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA as DESCRICAO\n"
        "From CONTACORRENTE C\n"
        "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
        "left join BANCOS B on B.PK = A.FK_BANCOS\n"
        "left join BENEFICIARIOCONTACORRENTE F on F.PK = C.FK_BENEFICIARIOCONTACORRENTE\n"
        "Where C.FK_EMPRESAS = :FK_EMPRESAS and C.ATIVO = 'S' and exists (select 1 from\n"
        "  CARTEIRASCONTACORRENTE W where W.FK_CONTACORRENTE = C.PK and W.ATIVO = 'S') and ClausulaLookup"_s,
        u"C;A;B;F"_s, u"CONTACORRENTE"_s, u"DESCRICAO"_s, u"C.CONTACORRENTE;B.CODIGOBANCO"_s,
        u"Conta;Banco"_s);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    DefineParametroSelecao(DbLCBContaCorrente, u"FK_EMPRESAS"_s, EmpresaAtual());
    auto* nomeConta = new QLineEdit(PanelSelecao);
    nomeConta->setReadOnly(true);
    DbLCBContaCorrente->SetEditAssociado(nomeConta);
    auto* conta = new QHBoxLayout;
    conta->addWidget(DbLCBContaCorrente);
    conta->addWidget(nomeConta, 1);
    fs->addRow(u"Conta Corrente"_s, conta);
    // Wallets are listed for one account at a time. Unlike the account, the wallet is not made
    // mandatory; with none chosen its key is 0 throughout.
    DbLCBCarteira = NovoLookupBoleto(
        PanelSelecao, u"DbLCBCarteira"_s,
        u"Select W.PK, W.CODIGO, W.FK_CONFIGURACAOREMESSACNAB, W.FORMAEMISSAOBOLETO, W.DIASPARAPROTESTO,\n"
        "  W.MENSAGEMBOLETO as MENSAGEMBOLETOCARTEIRA, "_s +
            DescricaoFormaEmissaoSql(u"W"_s) +
            u"\nFrom CARTEIRASCONTACORRENTE W\n"
            "Where W.FK_CONTACORRENTE = :iPkContaCorrente and W.ATIVO = 'S' and ClausulaLookup"_s,
        u"W"_s, u"CODIGO"_s, u"DESCRICAOFORMAEMISSAO"_s, u"W.CODIGO"_s, u"Carteira"_s);
    // 0 stands for no account yet; ContaEscolhida puts the chosen key here.
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, 0);
    fs->addRow(u"Carteira"_s, DbLCBCarteira);
    // Creates one pair of dates and stores them in the members passed by reference. The name is
    // built from the stem: "Emissao" gives EdEmissaoInicial and EdEmissaoFinal.
    const auto periodo = [&](const QString& legenda, TCvEditDate*& inicial, TCvEditDate*& final,
                             const QString& nome) {
        fs->addRow(legenda, LinhaPeriodo(PanelSelecao, u"Ed"_s + nome + u"Inicial"_s, u"Ed"_s + nome + u"Final"_s,
                                           inicial, final));
    };
    periodo(u"Emissão"_s, EdEmissaoInicial, EdEmissaoFinal, u"Emissao"_s);
    periodo(u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal, u"Vencimento"_s);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, PanelSelecao);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    fs->addRow(QString(), BtnPesquisa);

    // the data panel
    PanelDados = new QFrame(this);
    PanelDados->setObjectName(u"PanelDados"_s);
    PanelDados->setFrameShape(QFrame::StyledPanel);
    auto* vd = new QVBoxLayout(PanelDados);
    GridBoletos = new TCvDbGrid(PanelDados);
    GridBoletos->setObjectName(u"GridBoletos"_s);
    GridBoletos->SetDataSource(fonte_);
    GridBoletos->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                       {u"CODIGOCARTEIRA"_s, u"Carteira"_s},
                                                       {u"NOSSONUMERO"_s, u"Nosso Número"_s},
                                                       {u"NUMERODOCUMENTO"_s, u"Documento"_s},
                                                       {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                       {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                       {u"VALOR"_s, u"Valor"_s},
                                                       {u"NOMECLIENTE"_s, u"Cliente"_s}});
    // The grid asks about any row it paints, not just the current one, so the value is read by row
    // number with ValueAt and the cursor does not move.
    GridBoletos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        TClientDataSet& ds = *cdsBoletos_;
        lDestaca = ds.ValueAt(Linha, ds.FieldByName(u"CalcMarcado"_s)->Index()).toString() == kMarcado;
    };
    // Rows with errors are struck through; the text of the errors appears in the memo when the
    // cursor reaches the row.
    GridBoletos->OnRiscaLinha = [this](TCvDbGrid*, int Linha, bool& lRisca) {
        TClientDataSet& ds = *cdsBoletos_;
        lRisca = !ds.ValueAt(Linha, ds.FieldByName(u"CalcMsgErro"_s)->Index()).toString().isEmpty();
    };
    // The filter sees the keys before the grid does, which lets eventFilter take the marking keys
    // for itself.
    GridBoletos->installEventFilter(this);
    connect(GridBoletos, &QAbstractItemView::doubleClicked, this, [this] { MarcaDesmarca(); });
    vd->addWidget(GridBoletos, 1);
    MemoErros = new QPlainTextEdit(PanelDados);
    MemoErros->setObjectName(u"MemoErros"_s);
    MemoErros->setReadOnly(true);
    MemoErros->setMaximumHeight(70);
    vd->addWidget(MemoErros);
    auto* fd = new QFormLayout;
    // Only layouts flagged 'R' in PAGARRECEBER are offered.
    DbLCBConfigRemessa =
        NovoLookupBoleto(PanelDados, u"DbLCBConfigRemessa"_s,
                   u"Select R.PK, R.CODIGO, R.DESCRICAO From CONFIGURACAOREMESSACNAB R\n"
                   "Where R.PAGARRECEBER = 'R' and ClausulaLookup"_s,
                   u"R"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"Código;Descrição"_s);
    DbLCBConfigRemessa->Corvane()->Obrigatorio = true;
    // the add button opens the layout editor and takes the layout it closes on
    DbLCBConfigRemessa->SetBotaoAdicional(AberturaRegistrada(u"AbreCadConfigArqRemessaCNAB"_s));
    // The key now chosen is handed to the editor, and the key it returns comes back through pk. An
    // invalid answer gives 0, meaning no layout.
    DbLCBConfigRemessa->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadConfigArqRemessaCNAB"_s, this, {Chave(DbLCBConfigRemessa)});
        pk = r.isValid() ? r.toInt() : 0;
    };
    auto* nomeLayout = new QLineEdit(PanelDados);
    nomeLayout->setReadOnly(true);
    DbLCBConfigRemessa->SetEditAssociado(nomeLayout);
    auto* layout = new QHBoxLayout;
    layout->addWidget(DbLCBConfigRemessa);
    layout->addWidget(nomeLayout, 1);
    fd->addRow(u"Layout"_s, layout);
    EdDiretorio = Edit(PanelDados, u"EdDiretorio"_s);
    fd->addRow(u"Diretório"_s, EdDiretorio);
    EdNomeArquivo = Edit(PanelDados, u"EdNomeArquivo"_s);
    fd->addRow(u"Nome do Arquivo"_s, EdNomeArquivo);
    EdDataProcessamento = new TCvEditDate(PanelDados);
    EdDataProcessamento->setObjectName(u"EdDataProcessamento"_s);
    EdHoraProcessamento = Edit(PanelDados, u"EdHoraProcessamento"_s);
    // The mask fixes the shape, not the range: 25:00:00 can still be typed, which is why Gera
    // parses the time before going on.
    EdHoraProcessamento->setInputMask(u"99:99:99"_s);
    EdLoteRemessa = Edit(PanelDados, u"EdLoteRemessa"_s);
    auto* processamento = new QHBoxLayout;
    processamento->addWidget(EdDataProcessamento);
    processamento->addWidget(new QLabel(u"Hora"_s, PanelDados));
    processamento->addWidget(EdHoraProcessamento);
    processamento->addWidget(new QLabel(u"Lote Remessa"_s, PanelDados));
    processamento->addWidget(EdLoteRemessa);
    processamento->addStretch();
    fd->addRow(u"Data Processamento"_s, processamento);
    vd->addLayout(fd);
    BtnMarcaDesmarca = Botao(PanelDados, u"BtnMarcaDesmarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = Botao(PanelDados, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnDesmarcaTodos = Botao(PanelDados, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnBoleto = Botao(PanelDados, u"BtnBoleto"_s, u"Boleto"_s);
    BtnGerar = Botao(PanelDados, u"BtnGerar"_s, u"&Gerar"_s);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnMarcaDesmarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnBoleto})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnGerar);
    vd->addLayout(botoes);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PanelSelecao);
    corpo->addWidget(PanelDados, 1);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnMarcaDesmarca, &QPushButton::clicked, this, [this] { MarcaDesmarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnGerar, &QPushButton::clicked, this, [this] { Gera(); });
    // Esc is the form's, wherever the focus is: back to the selection, or out
    TrataEscNoFormulario(this, [this] {
        if (cdsBoletos_->Active())
            Volta();
        else
            reject();
    });
    // Opens the boleto under the cursor, whether it is marked or not.
    connect(BtnBoleto, &QPushButton::clicked, this, [this] {
        if (cdsBoletos_->Active() && !cdsBoletos_->IsEmpty())
            ExecutaAbertura(u"AbreCadBoletos"_s, this, {cdsBoletos_->FieldByName(u"PK"_s)->AsInteger()});
    });
    // Moving to another row fires DataChange, which keeps the memo on the errors of the current
    // row.
    connect(fonte_, &TDataSource::DataChange, this, [this] { MostraErros(); });
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { ContaEscolhida(); });
    // the name is proposed again when the wallet, the layout or the date changes, never when the
    // panel's validation merely passes over them (a typed name stays)
    DbLCBCarteira->SetOnValida([this](QObject*, bool&) {
        if (cdsBoletos_->Active() && Chave(DbLCBCarteira) != carteira_) PropoeNomeArquivo();
        // Remembered even while the list is closed, so that the next comparison is against the
        // last wallet validated.
        carteira_ = Chave(DbLCBCarteira);
    });
    DbLCBConfigRemessa->SetOnValida([this](QObject*, bool&) { LayoutEscolhido(); });
    EdDataProcessamento->SetOnValida([this](QObject*, bool&) {
        // data_ holds the date the errors were last worked out for. Leaving the field with the
        // same date stops here and spares a pass over the list.
        if (!cdsBoletos_->Active() || EdDataProcessamento->AsDate() == data_) return;
        data_ = EdDataProcessamento->AsDate();
        // The errors depend on the processing date. A row that now has some loses its mark; one
        // that no longer has any is not marked again by itself.
        CalculaErros(*cdsBoletos_);
        PropoeNomeArquivo();
    });
    EdDataProcessamento->SetAsDate(Date());
    PanelDados->setEnabled(false);
    BtnBoleto->setEnabled(AberturaRegistrada(u"AbreCadBoletos"_s));
    resize(980, 680);
}

// The data source is a child of the form and is destroyed after the datasets held by the members,
// so it must let go of its dataset here. The history is unlinked before the batch whose field
// holds its rows is closed.
TGeraRemessaCNAB::~TGeraRemessaCNAB() {
    fonte_->SetDataSet(nullptr);
    cdsHistorico_->SetDataSetField(nullptr);
    cdsLote_->Close();
    cdsLayout_->Close();
    cdsBoletos_->Close();
}

// The time and the folder are proposed on each showing, not in the constructor, so the hour is
// that of the opening.
void TGeraRemessaCNAB::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    EdHoraProcessamento->setText(QTime::currentTime().toString(u"hh:mm:ss"_s));
    PropoeDiretorio();
}

// Empty text means no choice, even when the lookup's dataset still stands on a row; without that
// test a cleared box would keep returning the old key. 0 also covers a dataset that is missing,
// closed or empty.
int TGeraRemessaCNAB::Chave(TCvDbLookupComboBox* l) const {
    TClientDataSet* ds = l->DataSetLookup();
    if (l->GetAsTextSemLiterais().trimmed().isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    return ds->FieldByName(u"PK"_s)->AsInteger();
}

// Empty text answers both for no account chosen and for a column the query does not bring, so
// callers need no test of their own.
QString TGeraRemessaCNAB::ColunaConta(const QString& Nome) const {
    if (Chave(DbLCBContaCorrente) == 0) return {};
    const TField* f = DbLCBContaCorrente->DataSetLookup()->FindField(Nome);
    return f ? f->AsString() : QString();
}

// The wallet list is narrowed to the new account, and the folder is proposed again, replacing what
// the field held.
void TGeraRemessaCNAB::ContaEscolhida() {
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, Chave(DbLCBContaCorrente));
    PropoeDiretorio();
}

// Takes the first folder that is not blank: the account's own, then the one saved by the last
// successful run on this configuration, then the user's documents folder.
void TGeraRemessaCNAB::PropoeDiretorio() {
    QString pasta = ColunaConta(u"DIRREMESSACOBRANCA"_s).trimmed();
    if (pasta.isEmpty()) pasta = LeIniString(u"Client"_s, u"DirEnvCNABCobr"_s, QString()).trimmed();
    if (pasta.isEmpty()) pasta = PastaMeusDocumentos();
    EdDiretorio->setText(pasta);
}

// The new key is compared with the last one before being stored; storing it first would make the
// two equal and the name would not be proposed.
void TGeraRemessaCNAB::LayoutEscolhido() {
    if (cdsBoletos_->Active() && Chave(DbLCBConfigRemessa) != layout_) PropoeNomeArquivo();
    layout_ = Chave(DbLCBConfigRemessa);
}

// A snapshot of the screen for the generator, as text: 5 March 2024 goes in as 05/03/24. Later
// edits on the screen do not reach it. The number of boletos is not set here; Executa fills it in
// after counting the marks.
TContextoRemessaCNAB TGeraRemessaCNAB::Contexto() const {
    TContextoRemessaCNAB c;
    c.Data = ToQDate(EdDataProcessamento->AsDate()).toString(u"dd/MM/yy"_s);
    c.Hora = EdHoraProcessamento->text();
    c.CodigoLoteRemessa = EdLoteRemessa->text().trimmed();
    for (const QString& n : kColunasConta)
        c.Conta.insert(n, ColunaConta(n));
    return c;
}

// Reads the layout from the server on each call, so changes saved in the layout editor are taken
// up by the next name or run.
TLayoutRemessaCNAB TGeraRemessaCNAB::LeLayout(int Pk) {
    cdsLayout_->Close();
    cdsLayout_->AbreComParametros({{u"PK"_s, Pk}});
    TLayoutRemessaCNAB l = LeLayoutRemessaCNAB(*cdsLayout_);
    cdsLayout_->Close();
    return l;
}

// Builds the standard name from bank, wallet, date and time, then lets the chosen layout turn it
// into its own. Whatever was in the field is replaced.
void TGeraRemessaCNAB::PropoeNomeArquivo() {
    const QString carteira = Chave(DbLCBCarteira)
                                 ? DbLCBCarteira->DataSetLookup()->FieldByName(u"CODIGO"_s)->AsString()
                                 : QString();
    const QString padrao = NomePadraoRemessa(ColunaConta(u"CODIGOBANCO"_s), carteira,
                                             EdDataProcessamento->AsDate(), EdHoraProcessamento->text());
    const int layout = Chave(DbLCBConfigRemessa);
    // Without a layout there are no expressions to evaluate and the standard name is used as it
    // is.
    if (layout == 0) {
        EdNomeArquivo->setText(padrao);
        return;
    }
    // An error while reading the layout or evaluating the name is shown, and the field keeps its
    // previous text.
    ExecutaMostrandoErro([&] {
        TGeradorRemessaCNAB g(LeLayout(layout), AvaliadorInterpretador(*interpretador_), Contexto());
        // With no current row the generator gets no dataset at all, rather than one whose fields
        // cannot be read.
        g.DefineDados(cdsBoletos_->Active() && !cdsBoletos_->IsEmpty() ? cdsBoletos_.get() : nullptr);
        EdNomeArquivo->setText(g.NomeArquivo(padrao));
    });
}

// Works out each row's errors for the processing date and stores them in CalcMsgErro, one per
// line. The argument must really be a TCvClientDataSet, as the cast below does not check it.
void TGeraRemessaCNAB::CalculaErros(TClientDataSet& ds) {
    const TDateTime data = EdDataProcessamento->AsDate();
    auto& cds = static_cast<TCvClientDataSet&>(ds);
    cds.PercorreRegistros(true, [&](bool&) {
        const QString erros = ErrosBoletoRemessa(ds, data).join(u"\n"_s);
        const bool desmarca = !erros.isEmpty() && Marcada(ds);
        // A row whose text is the same and whose mark may stay is left alone, avoiding a pointless
        // Edit and Post.
        if (ds.FieldByName(u"CalcMsgErro"_s)->AsString() == erros && !desmarca) return;
        ds.Edit();
        ds.FieldByName(u"CalcMsgErro"_s)->SetAsString(erros);
        // Keeps the rule that a row with errors carries no mark, also for rows marked before the
        // date was changed.
        if (desmarca) ds.FieldByName(u"CalcMarcado"_s)->SetAsString(kDesmarcado);
        ds.Post();
    });
    // The row under the cursor may have new errors without the cursor having moved.
    MostraErros();
}

void TGeraRemessaCNAB::MostraErros() {
    const bool linha = cdsBoletos_->Active() && !cdsBoletos_->IsEmpty();
    MemoErros->setPlainText(linha ? cdsBoletos_->FieldByName(u"CalcMsgErro"_s)->AsString() : QString());
}

// Goes from the selection to the data panel. It returns false with the selection open again if the
// query fails, and otherwise leaves the list open with its proposals filled in.
bool TGeraRemessaCNAB::Pesquisa() {
    if (!ValidaControles(PanelSelecao)) return false;
    PanelDados->setEnabled(true);
    PanelSelecao->setEnabled(false);
    bool aberto = false;
    AguardeProcessando(this, u"Verificando Títulos."_s, [&] {
        aberto = ExecutaMostrandoErro([&] {
            cdsBoletos_->Close();
            // A wallet not chosen goes as 0 and empty dates go as day zero, so the provider
            // receives all seven parameters in each search.
            cdsBoletos_->AbreComParametros({{u"iFK_Empresas"_s, EmpresaAtual()},
                                            {u"iFK_CarteirasContaCorrente"_s, Chave(DbLCBCarteira)},
                                            {u"iFK_ContaCorrente"_s, Chave(DbLCBContaCorrente)},
                                            {u"dEmissaoInicial"_s, DataParametro(EdEmissaoInicial->AsDate())},
                                            {u"dEmissaoFinal"_s, DataParametro(EdEmissaoFinal->AsDate())},
                                            {u"dVencInicial"_s, DataParametro(EdVencimentoInicial->AsDate())},
                                            {u"dVencFinal"_s, DataParametro(EdVencimentoFinal->AsDate())}});
        });
    });
    if (!aberto) {
        Volta();
        return false;
    }
    // The calculated column starts without a value; this gives each row the explicit unmarked one.
    cdsBoletos_->MarcaTodasLinhas(false, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    // the account as it is now: another station's remittance may have taken the next batch code
    // since the account was chosen
    DbLCBContaCorrente->AtualizaLookup();
    // Must come before the marking at the end, because the handler that refuses a mark reads the
    // errors stored here.
    CalculaErros(*cdsBoletos_);
    // the wallet's layout, else the bank's, else the one already chosen
    int layout = 0;
    if (Chave(DbLCBCarteira))
        layout = DbLCBCarteira->DataSetLookup()->FieldByName(u"FK_CONFIGURACAOREMESSACNAB"_s)->AsInteger();
    // For example, a wallet without a layout gives 0, and if its bank has layout 7 then 7 is
    // chosen. If both give 0, the box keeps what it had.
    if (layout == 0) layout = ColunaConta(u"FK_CONFIGURACAOREMESSACNAB"_s).toInt();
    if (layout != 0) DbLCBConfigRemessa->AtribuiChave(layout);
    // The three remembered values are brought up to date before the name is proposed, so that
    // merely passing through those fields afterwards does not count as a change and overwrite a
    // typed name.
    layout_ = Chave(DbLCBConfigRemessa);
    carteira_ = Chave(DbLCBCarteira);
    data_ = EdDataProcessamento->AsDate();
    PropoeNomeArquivo();
    // An account that numbers its batches gets the last code plus one, open to editing: 41
    // proposes 42, and an account with none yet proposes 1. Other accounts get a fixed 0, and the
    // disabled field is what tells Gera not to demand a code.
    if (ColunaConta(u"GERACODIGOLOTEREMESSA"_s) == u"S"_s) {
        EdLoteRemessa->setText(QString::number(ColunaConta(u"ULTIMOCODIGOLOTEREMESSA"_s).toInt() + 1));
        EdLoteRemessa->setEnabled(true);
    } else {
        EdLoteRemessa->setText(u"0"_s);
        EdLoteRemessa->setEnabled(false);
    }
    MarcaTodos(true);
    GridBoletos->setFocus();
    return true;
}

// Inverts the mark of the current row. The request goes through MarcaLinha, so a row with errors
// stays unmarked.
void TGeraRemessaCNAB::MarcaDesmarca() {
    if (!cdsBoletos_->Active() || cdsBoletos_->IsEmpty()) return;
    cdsBoletos_->MarcaLinha(!Marcada(*cdsBoletos_), u"CalcMarcado"_s, kMarcado, kDesmarcado);
}

void TGeraRemessaCNAB::MarcaTodos(bool Marca) {
    if (!cdsBoletos_->Active() || cdsBoletos_->IsEmpty()) return;
    cdsBoletos_->MarcaTodasLinhas(Marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
}

// Closing the list is what puts the form back in its selection state, since Esc and the validation
// handlers all test whether it is active. Pesquisa also uses this to undo the switch of panels
// after a failed query.
void TGeraRemessaCNAB::Volta() {
    cdsBoletos_->Close();
    MemoErros->clear();
    PanelDados->setEnabled(false);
    PanelSelecao->setEnabled(true);
}

// Checks the screen from cheap to costly and stops at the first problem, with the focus on the
// field when there is one to correct. Nothing is written before all the checks have passed; false
// leaves the list and its marks as they were.
bool TGeraRemessaCNAB::Gera() {
    if (!cdsBoletos_->Active()) return false;
    if (!ValidaControles(PanelDados)) return false;
    if (EdDataProcessamento->AsDate() == DataVazia) {
        EdDataProcessamento->setFocus();
        return false;
    }
    // A time that is incomplete or out of range, such as 25:00:00, does not parse and sends the
    // user back to the field.
    if (!QTime::fromString(EdHoraProcessamento->text(), u"hh:mm:ss"_s).isValid()) {
        EdHoraProcessamento->setFocus();
        return false;
    }
    // Only an enabled field can be left blank by the user; the disabled one already holds 0.
    if (EdLoteRemessa->isEnabled() && EdLoteRemessa->text().trimmed().isEmpty()) {
        EdLoteRemessa->setFocus();
        return false;
    }
    const QString pasta = EdDiretorio->text().trimmed();
    // The folder must exist already; it is not created here.
    if (pasta.isEmpty() || !QDir(pasta).exists()) {
        Mensagem(u"Diretorio não existe."_s, 1);
        EdDiretorio->setFocus();
        return false;
    }
    // the name is a name: a path or a character a file name may not hold would write elsewhere
    const QString nome = EdNomeArquivo->text().trimmed();
    if (!NomeArquivoRemessaValido(nome)) {
        Mensagem(QString::fromUtf8(MsgNomeArquivoInvalido), 1);
        EdNomeArquivo->setFocus();
        return false;
    }
    // Counted over the whole list, and kept because the closing message needs the number after the
    // list has been closed.
    int marcados = 0;
    cdsBoletos_->PercorreRegistros(true, [&](bool&) {
        if (Marcada(*cdsBoletos_)) ++marcados;
    });
    const bool algum = marcados > 0;
    if (!algum) {
        Mensagem(u"Não existem boletos selecionados."_s, 1);
        return false;
    }
    const QString caminho = QDir(pasta).filePath(nome);
    // Only the answer 6 goes on to overwrite; any other returns to the name with the existing file
    // untouched.
    if (QFile::exists(caminho) &&
        Mensagem(u"Já existe um arquivo de remessa com este nome. Deseja sobrepor o arquivo ?"_s, 3) != 6) {
        EdNomeArquivo->setFocus();
        return false;
    }
    // Stays false when Executa throws: the error is shown, and the list remains open for another
    // try.
    bool gerou = false;
    AguardeProcessando(this, u"Gerando Arquivo de Remessa."_s,
                       [&] { gerou = ExecutaMostrandoErro([&] { Executa(caminho); }); });
    if (!gerou) return false;
    // the run is done: a configuration file that cannot be written only loses the folder
    ExecutaMostrandoErro([&] { GravaIniString(u"Client"_s, u"DirEnvCNABCobr"_s, pasta); });
    // The list is closed after a successful run, so generating again requires a new search.
    Volta();
    DbLCBCarteira->AtualizaLookup();
    // the batch code of the next run comes from the account as the run left it
    DbLCBContaCorrente->AtualizaLookup();
    // the user takes the file to the bank: where it went and what it holds
    Mensagem(u"Arquivo de remessa gerado:\r"_s + QDir::toNativeSeparators(caminho) + u"\r"_s +
                 (marcados == 1 ? u"1 boleto."_s : QString::number(marcados) + u" boletos."_s),
             2);
    return true;
}

// The run, all or nothing: lines in memory, a temporary file beside the target, the batch and its
// history in one transaction, the file put in place before the transaction is committed.
void TGeraRemessaCNAB::Executa(const QString& Caminho) {
    // The layout is read again at this point and the context taken from the screen, so the run
    // uses what the user confirmed and not what the name was proposed with.
    TGeradorRemessaCNAB g(LeLayout(Chave(DbLCBConfigRemessa)), AvaliadorInterpretador(*interpretador_),
                          Contexto());
    const TDateTime data = EdDataProcessamento->AsDate();
    const int carteira = Chave(DbLCBCarteira);
    // The history hangs on a field of the open batch dataset, so it is unlinked before the close
    // and linked again after the reopening.
    cdsHistorico_->SetDataSetField(nullptr);
    cdsLote_->Close();
    cdsLote_->AbreComParametros({{u"TipoSelect"_s, 3}, {u"PK"_s, -1}, {u"FK_EMPRESAS"_s, EmpresaAtual()}});
    cdsHistorico_->SetDataSetField(cdsLote_->FieldByName(u"QHistoricoBoletoLote"_s));
    // The key is drawn now because each history row below must point to its batch before anything
    // has been saved.
    const int lote = int(LeGenerator(u"G_LoteBoletos"_s));
    TClientDataSet& l = *cdsLote_;
    l.Append();
    l.FieldByName(u"PK"_s)->SetAsInteger(lote);
    l.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(EmpresaAtual());
    l.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(Chave(DbLCBContaCorrente));
    // Without a wallet the column is left unset instead of receiving a 0 that would be taken for a
    // key.
    if (carteira) l.FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(carteira);
    l.FieldByName(u"ARQUIVO"_s)->SetAsString(Caminho);
    l.FieldByName(u"DATAPROCESSAMENTO"_s)->SetAsDateTime(data);
    l.FieldByName(u"HORAPROCESSAMENTO"_s)->SetAsString(EdHoraProcessamento->text());
    l.FieldByName(u"ENVIORETORNO"_s)->SetAsString(u"E"_s);
    l.FieldByName(u"CODIGOREMESSA"_s)->SetAsInteger(EdLoteRemessa->text().trimmed().toInt());
    // Posts to client memory only; the server sees nothing until ApplyUpdates.
    l.Post();

    g.DefineDados(cdsBoletos_.get());
    g.Inicia();
    // the marked boletos, for a header that counts the file's records before they are written
    int marcados = 0;
    cdsBoletos_->PercorreRegistros(true, [&](bool&) {
        if (Marcada(*cdsBoletos_)) ++marcados;
    });
    // Must be set before the headers are written, since they may print it. Three marked rows out
    // of ten give 3.
    g.Contexto().QtdTitulos = marcados;
    // The count has moved the cursor. Header expressions that read boleto fields are evaluated on
    // the first row of the list, marked or not.
    cdsBoletos_->First();
    g.EscreveCabecalhos();
    cdsBoletos_->PercorreRegistros(true, [&](bool&) {
        if (!Marcada(*cdsBoletos_)) return;
        g.EscreveDetalhes();
        // the boleto went in the run even when the layout wrote no line for it
        TClientDataSet& h = *cdsHistorico_;
        h.Append();
        h.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_HISTORICOBOLETO"_s)));
        h.FieldByName(u"FK_LOTEBOLETOS"_s)->SetAsInteger(lote);
        h.FieldByName(u"FK_BOLETOS"_s)->SetAsInteger(cdsBoletos_->FieldByName(u"PK"_s)->AsInteger());
        h.FieldByName(u"FK_STATUSBOLETO"_s)->SetAsInteger(kArquivoGerado);
        h.FieldByName(u"DATA"_s)->SetAsDateTime(data);
        h.Post();
    });
    // The footers come after the last detail, when the totals of the file are known.
    g.EscreveRodapes();

    // a line of another length would make the bank refuse the whole file
    g.VerificaTamanhoLinhas();
    std::optional<TArquivoRemessa> arquivo;
    // A layout that produced no lines creates no file, yet the batch and its history are still
    // saved.
    if (!g.Linhas().isEmpty()) {
        arquivo.emplace(Caminho);
        // The content is written to the temporary file before the transaction starts, so a full
        // disk or a folder without write permission stops the run with the database untouched.
        arquivo->Prepara(ConteudoRemessa(g.Linhas()));
    }
    cdsLote_->IniciaTransacao();
    try {
        // No error is tolerated: a single refused row, in the batch or in its nested history,
        // gives a count other than 0 and undoes everything.
        if (cdsLote_->ApplyUpdates(0) != 0)
            throw Exception(u"O lote de remessa não foi gravado; o arquivo não foi gerado."_s);
        // Placed after the rows are accepted and before the commit: if the file cannot be put in
        // place, the exception rolls the batch back.
        if (arquivo) arquivo->Confirma();
    } catch (...) {
        try {
            cdsLote_->RollBackTransacao();
        } catch (const std::exception&) {
            // the first error is the one to show
        }
        // Rethrown as it came, so Gera shows the original error and treats the run as failed.
        throw;
    }
    // By now the file is already under its final name. A refused commit means no batch exists for
    // it, so it is removed and must not be sent to the bank.
    if (!cdsLote_->CommitTransacao()) {
        if (arquivo) QFile::remove(Caminho);
        throw Exception(u"O lote de remessa não foi gravado; o arquivo não foi gerado."_s);
    }
}

// QDialog closes on Esc by itself; handling the key here and returning early makes the first Esc
// only leave the list, and a second one close the form.
void TGeraRemessaCNAB::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (cdsBoletos_->Active())
            Volta();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Handles marking keys only while the grid has them. Returning true consumes the key, so the grid
// does not also react to it; other keys follow their normal path.
bool TGeraRemessaCNAB::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == GridBoletos && Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        if (TrataTeclaMarcacao(k, [this] { MarcaDesmarca(); }, [this](bool m) { MarcaTodos(m); })) return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// The access right is checked before the form exists, so a user without it causes no connection or
// query.
void AbreGeraRemessaCNAB(QWidget* Owner) {
    if (!VerificaDireito(u"GeraRemessaCNAB"_s, tdAcesso)) return;
    // The pointer destroys the form as soon as the modal call returns, instead of leaving it to
    // live as long as its owner.
    std::unique_ptr<TGeraRemessaCNAB> form(new TGeraRemessaCNAB(Owner));
    ShowFormModal(form.get());
}
