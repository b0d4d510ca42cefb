/*
 * Lists the company's payables, lets the user mark and correct them, and writes the marked ones to
 * a payment remittance file for the bank. Pesquisa opens the list and CalculaLinha derives payment
 * date, discount, increase and net value row by row; marking keeps quantidade_ and total_ in step;
 * Gera checks the inputs and hands over to Executa. AlteraDados opens a side path that ends in
 * Grava or Cancela, with the current row held in edit meanwhile. PanelSelecao, PanelDados and
 * PanelEdicao are enabled one at a time, and that is what enforces this order.
 */
#include "banking/FGeraRemessaPagtosCNAB.h"

#include "banking/FGeraRemessaCNAB.h"
#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "collection/CodigoPagamento.h"
#include "collection/LayoutRemessaCNAB.h"
#include "collection/RemessaPagamentosCNAB.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FeriadosServidor.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CvInterpretador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The mark is a value in the row's own CalcMarcado column, so it stays with its row and the grid,
// the totals and Executa read the same state.
const QString kMarcado = u"X"_s;
const QString kDesmarcado = u" "_s;

// Zero when no environment is loaded; the title query and the account lookup both take their
// company from here.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// For columns that must exist: callers use the result without testing it. ColunaConta takes
// FindField instead because there a missing column is tolerated.
TField* F(TClientDataSet& ds, const char16_t* nome) {
    return ds.FieldByName(QStringView(nome));
}

// A null column is read as DataVazia and DefineData turns DataVazia back into null, so a date that
// was never filled survives the trip through the edit panel unchanged.
TDateTime DataDe(TClientDataSet& ds, const char16_t* nome) {
    const TField* f = F(ds, nome);
    return f->IsNull() ? DataVazia : f->AsDateTime();
}

void DefineData(TField* f, TDateTime d) {
    if (d == DataVazia)
        f->Clear();
    else
        f->SetAsDateTime(d);
}

bool Marcada(TClientDataSet& ds) {
    return F(ds, u"CalcMarcado")->AsString() == kMarcado;
}

// Amounts as the messages show them: thousands dots and decimal comma.
QString Valor(Currency v) {
    // Rounds as Currency before going to double, so the two decimals shown come from decimal
    // rounding: 1234.5 reads 1.234,50.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.Rounded(2).ToDouble(), 'f', 2);
}

// Empty or unreadable text counts as zero, which RecalculaEdicao in turn takes as "no value yet"
// and fills without asking.
Currency LeValor(const QLineEdit* e) {
    return Currency::FromString(e->text()).value_or(Currency());
}

// A filter date left blank goes to the provider as 30/12/1899, day zero of the TDateTime count, so
// the parameter is filled either way.
QDate DataParametro(TDateTime d) {
    return d == DataVazia ? QDate(1899, 12, 30) : ToQDate(d);
}

// Without focus policy a click leaves the focus where it is: the grid keeps receiving the marking
// keys, and an edit being typed in has not run its leaving check. Grava and Gera therefore repeat
// the checks and the name calculation themselves.
QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit* Edit(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// The forecast of a due date: the next business day of the company (weekends are not).
TDateTime DiaUtil(TDateTime d) {
    return d == DataVazia ? d : CalendarioEmpresa().ProximoDiaUtilEmpresa(d);
}

} // namespace

// Builds the widgets in code and wires them. The datasets and their calculated columns come first
// because the grid columns, the paint callbacks and the DataChange handler refer to them by name.
TGeraRemessaPagtosCNAB::TGeraRemessaPagtosCNAB(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"GeraRemessaPagtosCNAB"_s);
    setWindowTitle(u"Gera Arquivo de Remessa Pagamentos CNAB"_s);
    conexao_ = ConexaoModulo(u"DMConfigArquivosCNAB"_s);
    interpretador_ = std::make_unique<TCvInterpretador>(this);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsDadosTitulosPagar"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspDadosTitulosPagar"_s);
    TCvClientDataSet& t = *cdsTitulos_;
    // These columns are filled by explicit writes in CalculaLinha, Inconsistencias and
    // DescarregaEdicao rather than by a calculation event, so the row has to be in edit when they
    // are set.
    t.AddCalculatedField(u"ICalcDataPagamento"_s, ftDate, 0, fkInternalCalc);
    t.AddCalculatedField(u"ICalcDesconto"_s, ftCurrency, 0, fkInternalCalc);
    t.AddCalculatedField(u"ICalcAcrescimo"_s, ftCurrency, 0, fkInternalCalc);
    t.AddCalculatedField(u"CalcValorPago"_s, ftCurrency, 0, fkInternalCalc);
    for (const QString& n :
         {u"CalcBanco"_s, u"CalcMoeda"_s, u"CalcDigito"_s, u"CalcFatorVencimento"_s, u"CalcCampoLivre"_s})
        t.AddCalculatedField(n, ftString, 30, fkInternalCalc);
    t.AddCalculatedField(u"CalcValor"_s, ftCurrency, 0, fkInternalCalc);
    t.AddCalculatedField(u"CalcInconsistencias"_s, ftString, 200, fkInternalCalc);
    t.AddCalculatedField(u"CalcRiscado"_s, ftString, 1, fkInternalCalc);
    t.AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    // Refuses the mark on a row struck through for inconsistencies; unmarking is let through.
    // MarcaTodos depends on this refusal and for that reason counts the rows afterwards.
    t.OnBeforeMarcaLinha = [](TCvClientDataSet& ds, bool& marca) {
        if (marca && F(ds, u"CalcRiscado")->AsString() == u"S"_s) marca = false;
    };
    cdsLayout_ = std::make_unique<TCvClientDataSet>(u"cdsConfigRemessaCNAB"_s, this);
    cdsLayout_->SetRemoteServer(conexao_.get());
    cdsLayout_->SetProviderName(u"dspConfigRemessaCNAB"_s);
    cdsBancos_ = std::make_unique<TCvClientDataSet>(u"cdsBancos"_s, this);
    cdsBancos_->SetRemoteServer(conexao_.get());
    cdsBancos_->SetProviderName(u"dspBancos"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cdsTitulos_.get());

    // selection
    PanelSelecao = new QFrame(this);
    PanelSelecao->setObjectName(u"PanelSelecao"_s);
    PanelSelecao->setFrameShape(QFrame::StyledPanel);
    auto* fs = new QFormLayout(PanelSelecao);
    const auto periodo = [&](const QString& legenda, TCvEditDate*& inicial, TCvEditDate*& final,
                             const QString& nome) {
        fs->addRow(legenda, LinhaPeriodo(PanelSelecao, u"Ed"_s + nome + u"Inicial"_s, u"Ed"_s + nome + u"Final"_s,
                                         inicial, final));
    };
    periodo(u"Previsão"_s, EdPrevisaoInicial, EdPrevisaoFinal, u"Previsao"_s);
    periodo(u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal, u"Vencimento"_s);
    CkInclueIdentificados = new QCheckBox(u"Inclue Identificados"_s, PanelSelecao);
    CkInclueIdentificados->setObjectName(u"CkInclueIdentificados"_s);
    fs->addRow(QString(), CkInclueIdentificados);
    CBDataPadrao = new QComboBox(PanelSelecao);
    CBDataPadrao->setObjectName(u"CBDataPadrao"_s);
    // The position matters: CalculaLinha takes index 1 as "pay today" and the other entry as "pay
    // on the forecast date". Inserting or reordering entries changes the payment dates.
    CBDataPadrao->addItems({u"Previsão"_s, u"Hoje - "_s + ToQDate(Date()).toString(u"dd/MM/yyyy"_s)});
    fs->addRow(u"Data Padrão para Pagamentos:"_s, CBDataPadrao);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, PanelSelecao);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    fs->addRow(QString(), BtnPesquisa);

    // data
    PanelDados = new QFrame(this);
    PanelDados->setObjectName(u"PanelDados"_s);
    PanelDados->setFrameShape(QFrame::StyledPanel);
    auto* vd = new QVBoxLayout(PanelDados);
    GridTitulos = new TCvDbGrid(PanelDados);
    GridTitulos->setObjectName(u"GridTitulos"_s);
    GridTitulos->SetDataSource(fonte_);
    GridTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                       {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                       {u"NOMEFORNECEDOR"_s, u"Fornecedor"_s},
                                                       {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                       {u"ICalcDataPagamento"_s, u"Pagamento"_s},
                                                       {u"VALORTOTALPARCELA"_s, u"Valor"_s},
                                                       {u"ICalcDesconto"_s, u"Desconto"_s},
                                                       {u"ICalcAcrescimo"_s, u"Acréscimo"_s},
                                                       {u"CalcValorPago"_s, u"Valor Pago"_s},
                                                       {u"IDENTIFICADORPAGAMENTO"_s, u"Identificador"_s}});
    // Both paint callbacks read by row number through ValueAt, since the grid draws rows other
    // than the current one and moving the cursor while painting would disturb the selection.
    GridTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        TClientDataSet& ds = *cdsTitulos_;
        lDestaca = ds.ValueAt(Linha, F(ds, u"CalcMarcado")->Index()).toString() == kMarcado;
    };
    GridTitulos->OnRiscaLinha = [this](TCvDbGrid*, int Linha, bool& lRisca) {
        TClientDataSet& ds = *cdsTitulos_;
        lRisca = ds.ValueAt(Linha, F(ds, u"CalcRiscado")->Index()).toString() == u"S"_s;
    };
    // Lets eventFilter see the grid's key presses first, so the marking keys work as commands on
    // the list.
    GridTitulos->installEventFilter(this);
    connect(GridTitulos, &QAbstractItemView::doubleClicked, this, [this] { MarcaDesmarca(); });
    vd->addWidget(GridTitulos, 1);
    EdInconsistencias = Edit(PanelDados, u"EdInconsistencias"_s);
    EdInconsistencias->setReadOnly(true);
    vd->addWidget(EdInconsistencias);
    auto* fd = new QFormLayout;
    DbLCBContaCorrente =
        NovoLookupBoleto(PanelDados, u"DbLCBContaCorrente"_s,
                   u"Select C.PK, C.CONTACORRENTE, C.IDENTIFICACAOEMPRESA, B.DESCRICAO as DESCRICAOBANCO, "
                   u"A.NOMEAGENCIA,\n"
                   "  A.CODIGOAGENCIA, B.FK_CONFIGURACAOREMESSACNAB\n"
                   "From CONTACORRENTE C\n"
                   "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
                   "left join BANCOS B on B.PK = A.FK_BANCOS\n"
                   "Where C.FK_EMPRESAS = :FK_EMPRESAS and C.ATIVO = 'S' and ClausulaLookup"_s,
                   u"C;A;B"_s, u"CONTACORRENTE"_s, u"DESCRICAOBANCO"_s, u"C.CONTACORRENTE;B.DESCRICAO"_s,
                   u"Conta;Banco"_s, true);
    // the company is given before each query: a value set once is lost when the lookup reads its
    // statement's parameters again, and the list then finds no account at all
    DbLCBContaCorrente->OnBeforeAtivaSelect = [this](QObject*) {
        TParams& p = DbLCBContaCorrente->Params();
        TParam* e = p.FindParam(u"FK_EMPRESAS");
        if (!e) e = &p.CreateParam(ftInteger, u"FK_EMPRESAS"_s);
        e->SetAsInteger(EmpresaAtual());
    };
    fd->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    DbLCBConfigRemessa =
        NovoLookupBoleto(PanelDados, u"DbLCBConfigRemessa"_s,
                   u"Select R.PK, R.CODIGO, R.DESCRICAO From CONFIGURACAOREMESSACNAB R\n"
                   "Where R.PAGARRECEBER = 'P' and ClausulaLookup"_s,
                   u"R"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"Código;Descrição"_s, true);
    // the add button opens the layout editor and takes the layout it closes on
    DbLCBConfigRemessa->SetBotaoAdicional(AberturaRegistrada(u"AbreCadConfigArqRemessaCNAB"_s));
    // The lookup's current key is handed to the layout editor, and the key it returns becomes the
    // selection. An invalid result, when nothing comes back, gives 0.
    DbLCBConfigRemessa->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r =
            ExecutaAbertura(u"AbreCadConfigArqRemessaCNAB"_s, this, {Chave(DbLCBConfigRemessa)});
        pk = r.isValid() ? r.toInt() : 0;
    };
    fd->addRow(u"Layout"_s, DbLCBConfigRemessa);
    EdDiretorio = Edit(PanelDados, u"EdDiretorio"_s);
    fd->addRow(u"Diretório"_s, EdDiretorio);
    EdNomeArquivo = Edit(PanelDados, u"EdNomeArquivo"_s);
    // Read-only because the name is derived from the recording date and the daily sequence;
    // PropoeNomeArquivo rewrites it whenever one of them is left.
    EdNomeArquivo->setReadOnly(true);
    fd->addRow(u"Nome do Arquivo"_s, EdNomeArquivo);
    EdDataGravacao = NovoEditData(PanelDados, u"EdDataGravacao"_s);
    EdHoraGravacao = Edit(PanelDados, u"EdHoraGravacao"_s);
    // The mask only forces digits, so 25:70:00 can still be typed; Gera parses the time before
    // using it.
    EdHoraGravacao->setInputMask(u"99:99:99"_s);
    EdSequencial = Edit(PanelDados, u"EdSequencial"_s);
    EdSequencial->setInputMask(u"99"_s);
    auto* gravacao = new QHBoxLayout;
    gravacao->addWidget(EdDataGravacao);
    gravacao->addWidget(new QLabel(u"Hora"_s, PanelDados));
    gravacao->addWidget(EdHoraGravacao);
    gravacao->addWidget(new QLabel(u"Código Sequencial no Dia:"_s, PanelDados));
    gravacao->addWidget(EdSequencial);
    gravacao->addStretch();
    fd->addRow(u"Data Gravação"_s, gravacao);
    LblQtde = new QLabel(PanelDados);
    LblQtde->setObjectName(u"LblQtde"_s);
    LblTotal = new QLabel(PanelDados);
    LblTotal->setObjectName(u"LblTotal"_s);
    auto* totais = new QHBoxLayout;
    totais->addWidget(LblQtde);
    totais->addWidget(LblTotal);
    totais->addStretch();
    fd->addRow(u"Selecionados"_s, totais);
    vd->addLayout(fd);
    BtnMarcaDesmarca = Botao(PanelDados, u"BtnMarcaDesmarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = Botao(PanelDados, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnDesmarcaTodos = Botao(PanelDados, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnAlteraDados = Botao(PanelDados, u"BtnAlteraDados"_s, u"Altera Dados &Parcela"_s);
    BtnGerar = Botao(PanelDados, u"BtnGerar"_s, u"&Gerar"_s);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnMarcaDesmarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnAlteraDados})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnGerar);
    vd->addLayout(botoes);

    // edit panel
    PanelEdicao = new QFrame(this);
    PanelEdicao->setObjectName(u"PanelEdicao"_s);
    PanelEdicao->setFrameShape(QFrame::StyledPanel);
    auto* fe = new QFormLayout(PanelEdicao);
    CkCodBarras = new QCheckBox(u"Cód.Barras"_s, PanelEdicao);
    CkCodBarras->setObjectName(u"CkCodBarras"_s);
    EdCodigoPagamento = Edit(PanelEdicao, u"EdCodigoPagamento"_s);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(CkCodBarras);
    codigo->addWidget(EdCodigoPagamento, 1);
    fe->addRow(u"Código do Pagamento"_s, codigo);
    EdVencimento = NovoEditData(PanelEdicao, u"EdVencimento"_s);
    EdPrevisao = NovoEditData(PanelEdicao, u"EdPrevisao"_s);
    EdDataPagamento = NovoEditData(PanelEdicao, u"EdDataPagamento"_s);
    auto* datas = new QHBoxLayout;
    for (auto [rotulo, w] : {std::pair<QString, QWidget*>{u"Vencimento"_s, EdVencimento},
                             {u"Previsão"_s, EdPrevisao},
                             {u"Pagamento"_s, EdDataPagamento}}) {
        datas->addWidget(new QLabel(rotulo, PanelEdicao));
        datas->addWidget(w);
    }
    fe->addRow(QString(), datas);
    EdPrazoDesconto = NovoEditData(PanelEdicao, u"EdPrazoDesconto"_s);
    EdPercDesconto = Edit(PanelEdicao, u"EdPercDesconto"_s);
    EdDesconto = new TCvEditChar(PanelEdicao);
    EdDesconto->setObjectName(u"EdDesconto"_s);
    auto* desconto = new QHBoxLayout;
    for (auto [rotulo, w] : {std::pair<QString, QWidget*>{u"Prazo Desconto"_s, EdPrazoDesconto},
                             {u"% Desc."_s, EdPercDesconto},
                             {u"Desconto"_s, EdDesconto}}) {
        desconto->addWidget(new QLabel(rotulo, PanelEdicao));
        desconto->addWidget(w);
    }
    fe->addRow(QString(), desconto);
    EdPrazoMulta = NovoEditData(PanelEdicao, u"EdPrazoMulta"_s);
    EdPercMulta = Edit(PanelEdicao, u"EdPercMulta"_s);
    EdPercJuros = Edit(PanelEdicao, u"EdPercJuros"_s);
    EdAcrescimo = new TCvEditChar(PanelEdicao);
    EdAcrescimo->setObjectName(u"EdAcrescimo"_s);
    auto* acrescimo = new QHBoxLayout;
    for (auto [rotulo, w] : {std::pair<QString, QWidget*>{u"Prazo Multa"_s, EdPrazoMulta},
                             {u"% Multa"_s, EdPercMulta},
                             {u"% Juros"_s, EdPercJuros},
                             {u"Acréscimo"_s, EdAcrescimo}}) {
        acrescimo->addWidget(new QLabel(rotulo, PanelEdicao));
        acrescimo->addWidget(w);
    }
    fe->addRow(QString(), acrescimo);
    BtnGrava = Botao(PanelEdicao, u"BtnGrava"_s, u"&Grava"_s);
    BtnCancela = Botao(PanelEdicao, u"BtnCancela"_s, u"C&ancela"_s);
    auto* be = new QHBoxLayout;
    be->addStretch();
    be->addWidget(BtnGrava);
    be->addWidget(BtnCancela);
    fe->addRow(QString(), be);

    BtnSalvarConfiguracao = Botao(this, u"BtnSalvarConfiguracao"_s, u"Sal&var Configurações Padrão"_s);
    BtnRestaurarConfiguracao = Botao(this, u"BtnRestaurarConfiguracao"_s, u"&Restaurar Configurações Padrão"_s);
    auto* padroes = new QHBoxLayout;
    padroes->addWidget(BtnSalvarConfiguracao);
    padroes->addWidget(BtnRestaurarConfiguracao);
    padroes->addStretch();

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PanelSelecao);
    corpo->addWidget(PanelDados, 1);
    corpo->addWidget(PanelEdicao);
    corpo->addLayout(padroes);
    connect(BtnSalvarConfiguracao, &QPushButton::clicked, this, [this] { SalvaConfiguracao(); });
    connect(BtnRestaurarConfiguracao, &QPushButton::clicked, this, [this] { RestauraConfiguracao(); });
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnMarcaDesmarca, &QPushButton::clicked, this, [this] { MarcaDesmarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnAlteraDados, &QPushButton::clicked, this, [this] { AlteraDados(); });
    connect(BtnGerar, &QPushButton::clicked, this, [this] { Gera(); });
    connect(BtnGrava, &QPushButton::clicked, this, [this] { Grava(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    // Shows the reasons for the current row under the grid as the cursor moves. The test for an
    // open, non-empty list is needed because the source also signals when the dataset closes.
    connect(fonte_, &TDataSource::DataChange, this, [this] {
        const bool linha = cdsTitulos_->Active() && !cdsTitulos_->IsEmpty();
        EdInconsistencias->setText(linha ? F(*cdsTitulos_, u"CalcInconsistencias")->AsString() : QString());
    });
    connect(EdSequencial, &QLineEdit::editingFinished, this, [this] { PropoeNomeArquivo(); });
    EdDataGravacao->SetOnValida([this](QObject*, bool&) { PropoeNomeArquivo(); });
    // The bar code and the typed line have different shapes, so switching discards what was
    // entered, after a question if there is text. On any answer but 6 the tick is put back with
    // signals blocked; otherwise restoring it would call this handler again and ask a second time.
    connect(CkCodBarras, &QCheckBox::toggled, this, [this](bool barras) {
        if (!EdCodigoPagamento->text().trimmed().isEmpty() &&
            Mensagem(u"Elimina o conteúdo do Código do Pagamento:"_s, 3) != 6) {
            const QSignalBlocker b(CkCodBarras);
            CkCodBarras->setChecked(!barras);
            return;
        }
        // Cleared before the mask changes, so the old digits are not poured into the new layout.
        // The dotted mask takes 5+5+5+6+5+6+1+14, that is 47 digits.
        EdCodigoPagamento->clear();
        EdCodigoPagamento->setInputMask(barras ? u"99999999999999999999999999999999999999999999"_s
                                               : u"99999.99999.99999.999999.99999.999999.9.99999999999999"_s);
    });
    connect(EdCodigoPagamento, &QLineEdit::editingFinished, this, [this] { ValidaCodigoPagamento(); });
    // leaving a value that feeds the charges recomputes them
    EdVencimento->SetOnValida(
        [this](QObject*, bool& valido) { valido = ValidaCampoEdicao(TCampoPagamento::Vencimento); });
    EdPrevisao->SetOnValida(
        [this](QObject*, bool& valido) { valido = ValidaCampoEdicao(TCampoPagamento::Previsao); });
    EdPrazoMulta->SetOnValida(
        [this](QObject*, bool& valido) { valido = ValidaCampoEdicao(TCampoPagamento::PrazoMulta); });
    // Runs in this order: check, stop if the date is the one last handled, move to a business day,
    // remember, recompute. What is remembered is the moved date, so a Saturday turned into Monday
    // is not processed again when the field is left a second time. Both charges depend on the
    // payment date, hence both flags.
    EdDataPagamento->SetOnValida([this](QObject*, bool& valido) {
        valido = ValidaCampoEdicao(TCampoPagamento::DataPagamento);
        if (!valido) return;
        const TDateTime d = EdDataPagamento->AsDate();
        if (d == dataPagamentoEdicao_) return;
        EdDataPagamento->SetAsDate(DiaUtil(d));
        dataPagamentoEdicao_ = EdDataPagamento->AsDate();
        RecalculaEdicao(true, true);
    });
    // The discount deadline affects only the discount, so the increase is left alone; the penalty
    // and interest percentages below do the reverse.
    EdPrazoDesconto->SetOnValida([this](QObject*, bool& valido) {
        valido = ValidaCampoEdicao(TCampoPagamento::PrazoDesconto);
        if (valido && Mudou(prazoDescontoEdicao_, EdPrazoDesconto->AsDate())) RecalculaEdicao(true, false);
    });
    // the discount and the increase are checked when left, as at "&Grava"
    EdDesconto->SetOnValida(
        [this](QObject*, bool& valido) { valido = ValidaCampoEdicao(TCampoPagamento::Desconto); });
    EdAcrescimo->SetOnValida(
        [this](QObject*, bool& valido) { valido = ValidaCampoEdicao(TCampoPagamento::Acrescimo); });
    connect(EdPercDesconto, &QLineEdit::editingFinished, this, [this] {
        if (Mudou(percDescontoEdicao_, LeValor(EdPercDesconto))) RecalculaEdicao(true, false);
    });
    connect(EdPercMulta, &QLineEdit::editingFinished, this, [this] {
        if (Mudou(percMultaEdicao_, LeValor(EdPercMulta))) RecalculaEdicao(false, true);
    });
    connect(EdPercJuros, &QLineEdit::editingFinished, this, [this] {
        if (Mudou(percJurosEdicao_, LeValor(EdPercJuros))) RecalculaEdicao(false, true);
    });

    PanelDados->setEnabled(false);
    PanelEdicao->setEnabled(false);
    EdSequencial->setText(u"01"_s);
    EdDataGravacao->SetAsDate(Date());
    EdHoraGravacao->setText(QTime::currentTime().toString(u"hh:mm:ss"_s));
    EdDiretorio->setText(PastaMeusDocumentos());
    configuracao_ = new TCvConfiguracaoPadraoForm(this);
    textoConta_ = std::make_unique<QLineEdit>();
    textoConta_->setObjectName(DbLCBContaCorrente->objectName());
    textoLayout_ = std::make_unique<QLineEdit>();
    textoLayout_->setObjectName(DbLCBConfigRemessa->objectName());
    try {
        RestauraDefaults();
    } catch (const std::exception&) {
        // no saved defaults to read: the form's own
    }
    AtualizaTotais();
    PropoeNomeArquivo();
    resize(1000, 760);
}

// Loads the saved values, then looks for lines of the form DbLCBContaCorrente|Text|value and gives
// the part after the prefix to the lookup of that name. A lookup without such a line keeps its
// present text.
void TGeraRemessaPagtosCNAB::RestauraDefaults() {
    configuracao_->CarregaConfiguracao();
    // the lookups take their saved text as if it were typed, so the account's columns follow
    for (TCvDbLookupComboBox* l : {DbLCBContaCorrente, DbLCBConfigRemessa}) {
        const QString prefixo = l->objectName() + u"|Text|"_s;
        for (const QString& linha : configuracao_->Linhas())
            if (linha.startsWith(prefixo, Qt::CaseInsensitive)) l->AtribuiTexto(linha.mid(prefixo.size()));
    }
}

void TGeraRemessaPagtosCNAB::SalvaConfiguracao() {
    if (Mensagem(u"Sobrepõe Configuração Anterior"_s, 3, 1) != 6) return;
    textoConta_->setText(DbLCBContaCorrente->GetAsTextSemLiterais().trimmed());
    textoLayout_->setText(DbLCBConfigRemessa->GetAsTextSemLiterais().trimmed());
    try {
        configuracao_->GravaConfiguracao({ComponentePropriedade(textoConta_.get(), u"Text"_s),
                                          ComponentePropriedade(textoLayout_.get(), u"Text"_s),
                                          ComponentePropriedade(EdDiretorio, u"Text"_s)});
    } catch (const std::exception& e) {
        MostraErroBoleto(e);
    }
}

void TGeraRemessaPagtosCNAB::RestauraConfiguracao() {
    try {
        RestauraDefaults();
    } catch (const std::exception& e) {
        MostraErroBoleto(e);
    }
}

// fonte_ is a child of the form and is deleted by the QObject base, after the unique_ptr members
// are gone. Detaching it first keeps it from pointing at a destroyed dataset, and keeps Close from
// signalling the form during teardown.
TGeraRemessaPagtosCNAB::~TGeraRemessaPagtosCNAB() {
    fonte_->SetDataSet(nullptr);
    cdsTitulos_->Close();
}

// Returns 0 for "nothing chosen". The text is tested as well as the dataset, because a list that
// is open and positioned on a row does not mean the user picked that row.
int TGeraRemessaPagtosCNAB::Chave(TCvDbLookupComboBox* l) const {
    TClientDataSet* ds = l->DataSetLookup();
    if (l->GetAsTextSemLiterais().trimmed().isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    return ds->FieldByName(u"PK"_s)->AsInteger();
}

// Gives an empty string both when no account is chosen and when the lookup lacks the column, so
// the caller cannot tell the two apart.
QString TGeraRemessaPagtosCNAB::ColunaConta(const QString& Nome) const {
    if (Chave(DbLCBContaCorrente) == 0) return {};
    const TField* f = DbLCBContaCorrente->DataSetLookup()->FindField(Nome);
    return f ? f->AsString() : QString();
}

void TGeraRemessaPagtosCNAB::PropoeNomeArquivo() {
    EdNomeArquivo->setText(
        NomeRemessaPagamentos(EdDataGravacao->AsDate(), EdSequencial->text().trimmed().toInt()));
}

// Only displays the running figures; whoever changes quantidade_ or total_ has to call it
// afterwards.
void TGeraRemessaPagtosCNAB::AtualizaTotais() {
    LblQtde->setText(QString::number(quantidade_));
    LblTotal->setText(Valor(total_));
}

// The row's inconsistencies; the decoder's messages are left to the edit panel.
void TGeraRemessaPagtosCNAB::Inconsistencias(TClientDataSet& ds) {
    TParcelaPagamento p;
    p.CodigoPagamento = F(ds, u"CODIGOPAGAMENTO")->AsString();
    p.CodigoDeBarras = F(ds, u"CODIGODEBARRAS")->AsString() == u"S"_s;
    p.Total = F(ds, u"VALORTOTALPARCELA")->AsCurrency();
    p.Vencimento = DataDe(ds, u"DATAVENCIMENTO");
    const int banco = F(ds, u"FK_BANCOS")->AsInteger();
    if (banco != 0 && cdsBancos_->Active() && cdsBancos_->Locate(u"PK"_s, banco))
        p.CodigoBanco = cdsBancos_->FieldByName(u"CODIGOBANCO"_s)->AsString();
    TCodigoPagamentoDecodificado d;
    const QString r = InconsistenciasPagamento(p, &d);
    F(ds, u"CalcBanco")->SetAsString(d.Banco);
    F(ds, u"CalcMoeda")->SetAsString(d.Moeda);
    F(ds, u"CalcDigito")->SetAsString(d.Digito);
    F(ds, u"CalcFatorVencimento")->SetAsString(d.FatorVencimento);
    F(ds, u"CalcValor")->SetAsCurrency(d.Valor);
    F(ds, u"CalcCampoLivre")->SetAsString(d.CampoLivre);
    F(ds, u"CalcInconsistencias")->SetAsString(r);
    F(ds, u"CalcRiscado")->SetAsString(r.isEmpty() ? u"N"_s : u"S"_s);
}

// Derives the row's payment date, then discount and increase, which depend on that date, then the
// net value and the inconsistencies. Pergunta decides whether a payment date already present is
// kept (true) or replaced (false); the questions about the amounts do not depend on it.
void TGeraRemessaPagtosCNAB::CalculaLinha(bool Pergunta) {
    TClientDataSet& ds = *cdsTitulos_;
    // If the caller already has the row in edit, posting is left to the caller. Pesquisa relies on
    // this to write the mark and the figures in a single Post.
    const bool editava = ds.State() != dsBrowse;
    if (!editava) ds.Edit();
    const TDateTime hoje = Date();
    TDateTime pagamento = DataDe(ds, u"ICalcDataPagamento");
    if (!Pergunta || pagamento == DataVazia) {
        pagamento =
            DataPagamentoRemessa(CBDataPadrao->currentIndex() == 1, DataDe(ds, u"DATAPREVISAO"), hoje);
        DefineData(F(ds, u"ICalcDataPagamento"), pagamento);
    }
    const Currency total = F(ds, u"VALORTOTALPARCELA")->AsCurrency();
    // An absent new value leaves the field as it is, a zero field is filled silently, and an
    // amount that differs is replaced only when the user answers 6. Equal amounts raise no
    // question.
    const auto aplica = [&](TField* f, std::optional<Currency> novo, const QString& pergunta) {
        if (!novo) return;
        const Currency atual = f->AsCurrency();
        if (atual.Raw() == 0)
            f->SetAsCurrency(*novo);
        else if (atual != *novo &&
                 Mensagem(pergunta + Valor(atual) + u"\r"_s + u"para:"_s + Valor(*novo), 3) == 6)
            f->SetAsCurrency(*novo);
    };
    aplica(F(ds, u"ICalcDesconto"),
           DescontoPagamento(total, F(ds, u"PERCENTUALDESCONTO")->AsCurrency(),
                             DataDe(ds, u"DATAPRAZODESCONTO"), pagamento),
           u"Recalcula valor do desconto\rde:"_s);
    aplica(F(ds, u"ICalcAcrescimo"),
           AcrescimoPagamento(total, F(ds, u"PERCENTUALMULTA")->AsCurrency(),
                              F(ds, u"PERCENTUALJUROS")->AsCurrency(), DataDe(ds, u"DATAPRAZOMULTA"),
                              DataDe(ds, u"DATAVENCIMENTO"), pagamento),
           u"Recalcula valor do Acrescimo\rde:"_s);
    // Reads the fields back rather than the computed amounts, since the user may have kept the old
    // ones. With a total of 1000.00, an increase of 0 and a discount of 20.00 the result is
    // 980.00.
    F(ds, u"CalcValorPago")
        ->SetAsCurrency(total + F(ds, u"ICalcAcrescimo")->AsCurrency() -
                        F(ds, u"ICalcDesconto")->AsCurrency());
    Inconsistencias(ds);
    if (!editava) ds.Post();
}

// Switches to the data panel, loads the titles and computes each row unmarked. If the query fails,
// Volta restores the selection panel and the result is false. An empty result still counts as
// success.
bool TGeraRemessaPagtosCNAB::Pesquisa() {
    PanelDados->setEnabled(true);
    PanelEdicao->setEnabled(false);
    PanelSelecao->setEnabled(false);
    bool aberto = false;
    AguardeProcessando(this, u"Verificando Títulos."_s, [&] {
        aberto = ExecutaMostrandoErro([&] {
            // The banks are reopened before the titles because Inconsistencias looks up each row's
            // bank in them during the processing pass.
            cdsBancos_->Close();
            cdsBancos_->Open();
            cdsTitulos_->Close();
            cdsTitulos_->AbreComParametros(
                {{u"iFK_Empresas"_s, EmpresaAtual()},
                 {u"dPrevisaoInicial"_s, DataParametro(EdPrevisaoInicial->AsDate())},
                 {u"dPrevisaoFinal"_s, DataParametro(EdPrevisaoFinal->AsDate())},
                 {u"dVencInicial"_s, DataParametro(EdVencimentoInicial->AsDate())},
                 {u"dVencFinal"_s, DataParametro(EdVencimentoFinal->AsDate())},
                 {u"sInclueIdentificados"_s, CkInclueIdentificados->isChecked() ? u"S"_s : u"N"_s}});
        });
    });
    if (!aberto) {
        Volta();
        return false;
    }
    AguardeProcessando(this, u"Processando Títulos a Pagar."_s, [&] {
        cdsTitulos_->PercorreRegistros(true, [&](bool&) {
            cdsTitulos_->Edit();
            F(*cdsTitulos_, u"CalcMarcado")->SetAsString(kDesmarcado);
            CalculaLinha(true);
            cdsTitulos_->Post();
        });
    });
    // the list's own marks and figures are never sent to the server
    cdsTitulos_->MergeChangeLog();
    quantidade_ = 0;
    total_ = Currency();
    AtualizaTotais();
    GridTitulos->setFocus();
    return true;
}

// Toggles the current row and adjusts the counters by that row alone, without walking the list.
void TGeraRemessaPagtosCNAB::MarcaDesmarca() {
    TClientDataSet& ds = *cdsTitulos_;
    if (!ds.Active() || ds.IsEmpty()) return;
    const bool marcada = Marcada(ds);
    // Repeats the test of OnBeforeMarcaLinha on purpose: the counters below move regardless of
    // what MarcaLinha did, so a refused mark would otherwise be counted.
    if (!marcada && F(ds, u"CalcRiscado")->AsString() == u"S"_s) return;
    cdsTitulos_->MarcaLinha(!marcada, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    // Rounded per row so that marking and unmarking cancel out exactly and the total equals the
    // sum of two-decimal values, which is also how MarcaTodos and Grava count.
    const Currency pago = F(ds, u"CalcValorPago")->AsCurrency().Rounded(2);
    quantidade_ += marcada ? -1 : 1;
    total_ += marcada ? -pago : pago;
    AtualizaTotais();
}

// Starts the counters from zero and, when marking, counts the rows that really hold the mark,
// because struck rows refuse it. When unmarking, zero is already the answer and no pass is needed.
void TGeraRemessaPagtosCNAB::MarcaTodos(bool Marca) {
    quantidade_ = 0;
    total_ = Currency();
    if (cdsTitulos_->Active() && !cdsTitulos_->IsEmpty()) {
        cdsTitulos_->MarcaTodasLinhas(Marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
        if (Marca)
            cdsTitulos_->PercorreRegistros(true, [&](bool&) {
                if (!Marcada(*cdsTitulos_)) return;
                ++quantidade_;
                total_ += F(*cdsTitulos_, u"CalcValorPago")->AsCurrency().Rounded(2);
            });
    }
    AtualizaTotais();
}

// A pending edit is cancelled before closing so that it is dropped instead of posted. The counters
// go with the list, since they describe rows that are no longer loaded.
void TGeraRemessaPagtosCNAB::Volta() {
    if (cdsTitulos_->Active() && cdsTitulos_->State() != dsBrowse) cdsTitulos_->Cancel();
    cdsTitulos_->Close();
    quantidade_ = 0;
    total_ = Currency();
    AtualizaTotais();
    PanelEdicao->setEnabled(false);
    PanelDados->setEnabled(false);
    PanelSelecao->setEnabled(true);
}

// Copies the current row into the edit panel and remembers the values that later decide whether a
// recalculation is due.
void TGeraRemessaPagtosCNAB::CarregaEdicao() {
    TClientDataSet& ds = *cdsTitulos_;
    {
        // Blocked because the toggled handler would ask about the code still in the field from the
        // previous title, and would clear it.
        const QSignalBlocker b(CkCodBarras);
        CkCodBarras->setChecked(F(ds, u"CODIGODEBARRAS")->AsString() == u"S"_s);
    }
    // The mask is removed so the stored code is loaded whole, whichever of the two forms it has
    // and however it is punctuated; a mask would drop characters that do not fit.
    EdCodigoPagamento->setInputMask(QString());
    EdCodigoPagamento->setText(F(ds, u"CODIGOPAGAMENTO")->AsString());
    EdVencimento->SetAsDate(DataDe(ds, u"DATAVENCIMENTO"));
    EdPrevisao->SetAsDate(DataDe(ds, u"DATAPREVISAO"));
    EdDataPagamento->SetAsDate(DataDe(ds, u"ICalcDataPagamento"));
    EdPrazoDesconto->SetAsDate(DataDe(ds, u"DATAPRAZODESCONTO"));
    EdPercDesconto->setText(F(ds, u"PERCENTUALDESCONTO")->AsCurrency().ToString(u','));
    EdDesconto->setText(F(ds, u"ICalcDesconto")->AsCurrency().ToString(u',', 2));
    EdPrazoMulta->SetAsDate(DataDe(ds, u"DATAPRAZOMULTA"));
    EdPercMulta->setText(F(ds, u"PERCENTUALMULTA")->AsCurrency().ToString(u','));
    EdPercJuros->setText(F(ds, u"PERCENTUALJUROS")->AsCurrency().ToString(u','));
    EdAcrescimo->setText(F(ds, u"ICalcAcrescimo")->AsCurrency().ToString(u',', 2));
    // Read back from the controls, not from the row, so later comparisons are between values that
    // went through the same formatting and parsing. Otherwise merely leaving an untouched field
    // could look like a change.
    dataPagamentoEdicao_ = EdDataPagamento->AsDate();
    prazoDescontoEdicao_ = EdPrazoDesconto->AsDate();
    percDescontoEdicao_ = LeValor(EdPercDesconto);
    percMultaEdicao_ = LeValor(EdPercMulta);
    percJurosEdicao_ = LeValor(EdPercJuros);
}

// The discount and the increase of the panel's values, asking before replacing one already there.
void TGeraRemessaPagtosCNAB::RecalculaEdicao(bool Desconto, bool Acrescimo) {
    // Edits can also report when focus leaves for reasons other than typing; with the panel
    // disabled there is no title being edited and nothing may be recomputed.
    if (!PanelEdicao->isEnabled()) return;
    const Currency total = F(*cdsTitulos_, u"VALORTOTALPARCELA")->AsCurrency();
    const TDateTime pagamento = EdDataPagamento->AsDate();
    const auto aplica = [](QLineEdit* e, std::optional<Currency> novo, const QString& pergunta) {
        if (!novo) return;
        const Currency atual = LeValor(e);
        if (atual.Raw() == 0 ||
            (atual != *novo &&
             Mensagem(pergunta + Valor(atual) + u"\r"_s + u"para:"_s + Valor(*novo), 3) == 6))
            e->setText(novo->ToString(u',', 2));
    };
    if (Desconto)
        aplica(EdDesconto,
               DescontoPagamento(total, LeValor(EdPercDesconto), EdPrazoDesconto->AsDate(), pagamento),
               u"Recalcula valor do desconto\rde:"_s);
    if (Acrescimo)
        aplica(EdAcrescimo,
               AcrescimoPagamento(total, LeValor(EdPercMulta), LeValor(EdPercJuros), EdPrazoMulta->AsDate(),
                                  EdVencimento->AsDate(), pagamento),
               u"Recalcula valor do Acrescimo\rde:"_s);
}

// pagoAntes_ is taken before anything changes, because Grava needs the old net value to correct
// the total of a marked row. The row stays in edit from here until Grava or Cancela.
void TGeraRemessaPagtosCNAB::AlteraDados() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    PanelDados->setEnabled(false);
    PanelEdicao->setEnabled(true);
    pagoAntes_ = F(*cdsTitulos_, u"CalcValorPago")->AsCurrency();
    cdsTitulos_->Edit();
    CarregaEdicao();
    CkCodBarras->setFocus();
}

// Checks the code against the due date, the amount and the bank, in that order, and may adopt the
// code's date and bank with the user's consent. It therefore changes the panel and FK_BANCOS of
// the row being edited, even if a later check refuses the save; Cancela discards those changes. An
// empty code passes, as there is nothing to compare.
bool TGeraRemessaPagtosCNAB::ValidaCodigoPagamento() {
    TClientDataSet& ds = *cdsTitulos_;
    QString codigo = EdCodigoPagamento->text();
    // Under an input mask the text keeps its separators even when no digit is typed, so dots and
    // blanks are removed before testing for emptiness.
    if (QString(codigo).remove(u'.').remove(u' ').trimmed().isEmpty()) return true;
    const bool barras = CkCodBarras->isChecked();
    if (!barras && codigo.size() > 40) {
        // a line typed without its value block: the value is zeros on the right
        QString resto = codigo.mid(40, 14).trimmed();
        codigo = codigo.left(40) + resto.leftJustified(14, u'0');
        EdCodigoPagamento->setText(codigo);
    }
    QString banco, moeda, dv, fator, valor, livre;
    // Shows the decoder's messages during this call only. The former handler is put back before
    // the result is tested, so a refused code restores it too.
    const auto exibe = DefineExibicaoMensagemCodigoPagamento([](const QString& m) { Mensagem(m, 1); });
    const bool ok = DecodificaCodigoPagamento(codigo, barras, banco, moeda, dv, fator, valor, livre, true);
    DefineExibicaoMensagemCodigoPagamento(exibe);
    if (!ok) return false;
    const TDateTime vencimento = EdVencimento->AsDate();
    // A zero factor carries no date, so the due date stays as typed. Otherwise the date is
    // computed with the panel's due date as reference, or today if that is empty.
    if (fator.toInt() != 0) {
        const TDateTime data =
            DataVencimentoPorFator(uint16_t(fator.toInt()), vencimento != DataVazia ? vencimento : Date());
        // With no due date there is nothing to override, so the code's date is taken without a
        // question. The forecast follows it, moved to a business day, as it also does when the
        // user accepts a different date below.
        if (vencimento == DataVazia) {
            EdVencimento->SetAsDate(data);
            EdPrevisao->SetAsDate(DiaUtil(data));
        } else if (data != vencimento) {
            if (Mensagem(u"Troca vencimento pelo do Código do Pagamento:"_s +
                             ToQDate(data).toString(u"dd/MM/yyyy"_s),
                         3) != 6) {
                Mensagem(u"Vencimento não confere com o do Código de Pagamento"_s, 1);
                return false;
            }
            EdVencimento->SetAsDate(data);
            EdPrevisao->SetAsDate(DiaUtil(data));
        }
    }
    // The decoded amount is in cents and the raw Currency counts ten-thousandths, hence the factor
    // 100: 0000015050 gives raw 1505000, that is 150.50. A zero amount means the code states none
    // and is not compared.
    const Currency decodificado = Currency::FromRaw(valor.toLongLong() * 100);
    if (decodificado.Raw() != 0 && decodificado != F(ds, u"VALORTOTALPARCELA")->AsCurrency().Rounded(2)) {
        Mensagem(u"Valor não confere com o do Código de Pagamento"_s, 1);
        return false;
    }
    // The bank digits are searched as a number, so 001 looks for 1. A bank missing from the
    // register refuses the code.
    if (!cdsBancos_->Locate(u"CODIGOBANCO"_s, banco.toInt())) {
        Mensagem(u"Banco de código:"_s + banco + u" não cadastrado no cadastro de Bancos."_s, 1);
        return false;
    }
    // Key and text are taken now because the search for the row's present bank further down moves
    // the same cursor.
    const int novo = cdsBancos_->FieldByName(u"PK"_s)->AsInteger();
    const QString novoTexto = cdsBancos_->FieldByName(u"CODIGOBANCO"_s)->AsString() + u"-"_s +
                              cdsBancos_->FieldByName(u"NOMEREDUZIDO"_s)->AsString();
    const int atual = F(ds, u"FK_BANCOS")->AsInteger();
    // A row without a bank takes the code's bank silently; a row that already has a different one
    // changes it only after a question naming both.
    if (atual == 0) {
        F(ds, u"FK_BANCOS")->SetAsInteger(novo);
    } else if (atual != novo) {
        if (!cdsBancos_->Locate(u"PK"_s, atual)) {
            Mensagem(u"Banco de Pk:"_s + QString::number(atual) + u" não localizado no cadastro de Bancos."_s,
                     1);
            return false;
        }
        const QString velho = cdsBancos_->FieldByName(u"CODIGOBANCO"_s)->AsString() + u"-"_s +
                              cdsBancos_->FieldByName(u"NOMEREDUZIDO"_s)->AsString();
        if (Mensagem(u"Troca Banco pelo do Código do Pagamento:\rDe:"_s + velho + u"\r"_s + u"Para:"_s +
                         novoTexto,
                     3) != 6) {
            Mensagem(u"Banco não confere com o do Código de Pagamento"_s, 1);
            return false;
        }
        F(ds, u"FK_BANCOS")->SetAsInteger(novo);
    }
    return true;
}

// Gathers what the rules need. Issue date and total come from the row because the panel does not
// edit them; the rest is what is typed at this moment, saved or not.
TDadosPagamentoParcela TGeraRemessaPagtosCNAB::DadosEdicao() const {
    TClientDataSet& ds = *cdsTitulos_;
    TDadosPagamentoParcela d;
    d.Emissao = DataDe(ds, u"DATAEMISSAO");
    d.Vencimento = EdVencimento->AsDate();
    d.Previsao = EdPrevisao->AsDate();
    d.DataPagamento = EdDataPagamento->AsDate();
    d.PrazoDesconto = EdPrazoDesconto->AsDate();
    d.PrazoMulta = EdPrazoMulta->AsDate();
    d.Desconto = LeValor(EdDesconto);
    d.Acrescimo = LeValor(EdAcrescimo);
    d.Total = F(ds, u"VALORTOTALPARCELA")->AsCurrency();
    return d;
}

// Leaving a field of the panel: its own check (kind Erro); refused, the field keeps the focus.
bool TGeraRemessaPagtosCNAB::ValidaCampoEdicao(TCampoPagamento Campo) {
    if (!PanelEdicao->isEnabled() || !cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return true;
    const QString erro = ValidaCampoPagamento(DadosEdicao(), Campo, Date());
    if (erro.isEmpty()) return true;
    Mensagem(erro, 1);
    return false;
}

// The panel's values back into the row, after its checks.
bool TGeraRemessaPagtosCNAB::DescarregaEdicao() {
    TClientDataSet& ds = *cdsTitulos_;
    // Has to come before DadosEdicao: accepting the code can replace the due date and the forecast
    // in the panel, and the values read next must be the new ones.
    if (!ValidaCodigoPagamento()) {
        EdCodigoPagamento->setFocus();
        return false;
    }
    const TDadosPagamentoParcela d = DadosEdicao();
    // Validates all the values together, as a field may have been changed without being left. The
    // failing field comes back with the message and receives the focus; until this point the typed
    // values have not been written to the row.
    if (const auto erro = ValidaDadosPagamento(d, Date())) {
        Mensagem(erro->second, 1);
        QWidget* campo = EdVencimento;
        switch (erro->first) {
        case TCampoPagamento::Vencimento:
            campo = EdVencimento;
            break;
        case TCampoPagamento::Previsao:
            campo = EdPrevisao;
            break;
        case TCampoPagamento::DataPagamento:
            campo = EdDataPagamento;
            break;
        case TCampoPagamento::PrazoDesconto:
            campo = EdPrazoDesconto;
            break;
        case TCampoPagamento::Desconto:
            campo = EdDesconto;
            break;
        case TCampoPagamento::PrazoMulta:
            campo = EdPrazoMulta;
            break;
        case TCampoPagamento::Acrescimo:
            campo = EdAcrescimo;
            break;
        }
        campo->setFocus();
        return false;
    }
    F(ds, u"CODIGODEBARRAS")->SetAsString(CkCodBarras->isChecked() ? u"S"_s : u"N"_s);
    F(ds, u"CODIGOPAGAMENTO")->SetAsString(EdCodigoPagamento->text().trimmed());
    DefineData(F(ds, u"DATAVENCIMENTO"), d.Vencimento);
    DefineData(F(ds, u"DATAPREVISAO"), d.Previsao);
    DefineData(F(ds, u"DATAPRAZODESCONTO"), d.PrazoDesconto);
    DefineData(F(ds, u"DATAPRAZOMULTA"), d.PrazoMulta);
    F(ds, u"PERCENTUALDESCONTO")->SetAsCurrency(LeValor(EdPercDesconto));
    F(ds, u"PERCENTUALMULTA")->SetAsCurrency(LeValor(EdPercMulta));
    F(ds, u"PERCENTUALJUROS")->SetAsCurrency(LeValor(EdPercJuros));
    DefineData(F(ds, u"ICalcDataPagamento"), d.DataPagamento);
    F(ds, u"ICalcDesconto")->SetAsCurrency(d.Desconto);
    F(ds, u"ICalcAcrescimo")->SetAsCurrency(d.Acrescimo);
    F(ds, u"CalcValorPago")->SetAsCurrency(d.Total + d.Acrescimo - d.Desconto);
    // Last, because it reads code, due date and bank from the row and so has to see the values
    // just written.
    Inconsistencias(ds);
    return true;
}

// Checks, posts and stores the edited title on the server, then returns to the list. A refused
// check or a failed save returns false with the panel still open.
bool TGeraRemessaPagtosCNAB::Grava() {
    if (!cdsTitulos_->Active() || cdsTitulos_->State() == dsBrowse) return false;
    if (!DescarregaEdicao()) return false;
    cdsTitulos_->Post();
    if (!GravaDataSetTransacao(*cdsTitulos_)) {
        // Post has already ended the edit; it is reopened so the panel, which stays enabled, has a
        // row to work on and the user can try again.
        cdsTitulos_->Edit();
        return false;
    }
    // The change is on the server now, so it leaves the change log and is not sent again by a
    // later save.
    cdsTitulos_->MergeChangeLog();
    if (Marcada(*cdsTitulos_)) {
        // A marked row is already in the total with its old net value, so only the difference is
        // added: 100.00 corrected to 102.50 adds 2.50. The count does not change.
        total_ += F(*cdsTitulos_, u"CalcValorPago")->AsCurrency().Rounded(2) - pagoAntes_.Rounded(2);
        AtualizaTotais();
    }
    PanelEdicao->setEnabled(false);
    PanelDados->setEnabled(true);
    return true;
}

void TGeraRemessaPagtosCNAB::Cancela() {
    if (cdsTitulos_->Active() && cdsTitulos_->State() != dsBrowse) cdsTitulos_->Cancel();
    PanelEdicao->setEnabled(false);
    PanelDados->setEnabled(true);
}

// Checks that the list is ready and the inputs are usable, asks before overwriting, runs Executa
// and reports. A failed check or a failed run returns false and leaves the list and its marks in
// place for another attempt.
bool TGeraRemessaPagtosCNAB::Gera() {
    if (!cdsTitulos_->Active() || PanelEdicao->isEnabled()) return false;
    if (!ValidaControles(PanelDados)) return false;
    const QString pasta = EdDiretorio->text().trimmed();
    // The folder must already exist; it is not created here.
    if (pasta.isEmpty() || !QDir(pasta).exists()) {
        Mensagem(u"Diretorio não existe."_s, 1);
        EdDiretorio->setFocus();
        return false;
    }
    if (!QTime::fromString(EdHoraGravacao->text(), u"hh:mm:ss"_s).isValid()) {
        Mensagem(u"Hora inválida."_s, 1);
        EdHoraGravacao->setFocus();
        return false;
    }
    if (quantidade_ == 0) {
        Mensagem(u"Nenhum título selecionado"_s, 1);
        return false;
    }
    // Computed again because the button does not take the focus: a date or sequence just typed may
    // not have updated the proposed name yet.
    PropoeNomeArquivo();
    const QString nome = EdNomeArquivo->text();
    const QString caminho = QDir(pasta).filePath(nome);
    if (QFile::exists(caminho) && Mensagem(u"Arquivo:"_s + caminho + u" já existe.\r"_s +
                                               u"Verifique se é necessário gerar um arquivo com "_s +
                                               u"nova numeração sequencial para este dia.\r"_s + u"\r"_s +
                                               u"Sobrepõe o arquivo existente?"_s,
                                           3) != 6)
        return false;
    bool gerou = false;
    AguardeProcessando(this, u"Gerando Arquivo de Remessa."_s,
                       [&] { gerou = ExecutaMostrandoErro([&] { Executa(caminho); }); });
    if (!gerou) return false;
    // Shown before Volta, which resets the counters the message displays.
    Mensagem(u"Operação Concluída.\rQtide Titulos: "_s + QString::number(quantidade_) + u"\r"_s +
                 u"Total a Pagar: "_s + Valor(total_),
             2);
    Volta();
    return true;
}

// Identifiers for the marked rows, the lines in memory, a temporary file, the identifiers stored in
// one transaction, the file in place: a failure anywhere leaves neither file nor identifiers.
void TGeraRemessaPagtosCNAB::Executa(const QString& Caminho) {
    TClientDataSet& ds = *cdsTitulos_;
    // Empties the change log of marks and figures first, so that what is applied later, or undone
    // on failure, is just the identifiers set in this run.
    cdsTitulos_->MergeChangeLog();
    try {
        cdsTitulos_->PercorreRegistros(true, [&](bool&) {
            // A title that already has an identifier keeps it, so generating a file for it again
            // does not change its number. New ones are padded to eight digits: 123 becomes
            // 00000123.
            if (!Marcada(ds) || !F(ds, u"IDENTIFICADORPAGAMENTO")->AsString().trimmed().isEmpty()) return;
            ds.Edit();
            F(ds, u"IDENTIFICADORPAGAMENTO")
                ->SetAsString(
                    u"%1"_s.arg(LeGenerator(u"G_IdentificadorPagamento"_s), 8, 10, QLatin1Char('0')));
            ds.Post();
        });
        cdsLayout_->Close();
        cdsLayout_->AbreComParametros({{u"PK"_s, Chave(DbLCBConfigRemessa)}});
        TLayoutRemessaCNAB layout = LeLayoutRemessaCNAB(*cdsLayout_);
        cdsLayout_->Close();
        // The values shared by the whole file. The recording date has a two-digit year, so 5 March
        // 2024 is 05/03/24; count and total are the running figures of the marked rows.
        TContextoRemessaCNAB c;
        c.Data = ToQDate(EdDataGravacao->AsDate()).toString(u"dd/MM/yy"_s);
        c.Hora = EdHoraGravacao->text();
        c.SequencialDia = EdSequencial->text().trimmed().toInt();
        c.Conta.insert(u"IDENTIFICACAOEMPRESA"_s, ColunaConta(u"IDENTIFICACAOEMPRESA"_s));
        c.QtdTitulos = quantidade_;
        c.TotalPago = total_;
        TGeradorRemessaCNAB g(std::move(layout), AvaliadorInterpretador(*interpretador_), c,
                              TModoRemessaCNAB::Pagamentos);
        // The generator needs this order: data, start, headers with the dataset on its first row,
        // one call for each marked row, then footers. The lines stay in memory, so an error up to
        // here has touched neither disk nor database.
        g.DefineDados(cdsTitulos_.get());
        g.Inicia();
        cdsTitulos_->First();
        g.EscreveCabecalhos();
        cdsTitulos_->PercorreRegistros(true, [&](bool&) {
            if (Marcada(ds)) g.EscreveDetalhes();
        });
        g.EscreveRodapes();
        // a line of another length would make the bank refuse the whole file
        g.VerificaTamanhoLinhas();
        TArquivoRemessa arquivo(Caminho);
        // Prepares the content before the transaction begins, so a disk problem at this step shows
        // up while nothing is pending on the server.
        arquivo.Prepara(ConteudoRemessa(g.Linhas()));
        EnviaInicioTransacao(ds);
        try {
            // No error is tolerated: one rejected row raises the exception, and the identifiers
            // already applied are rolled back with it.
            if (ds.ApplyUpdates(0) != 0)
                throw Exception(u"Não foi possível gravar os Identificadores gerados."_s);
            // Inside the transaction on purpose: if the file cannot be put in place, the
            // identifiers are rolled back.
            arquivo.Confirma();
        } catch (...) {
            try {
                EnviaRollBack(ds);
            } catch (const std::exception&) {
                // the first error is the one to show
            }
            throw;
        }
        EnviaCommit(ds);
        ds.MergeChangeLog();
    } catch (...) {
        // the identifiers drawn stay off the rows: nothing of the run was stored
        if (ds.State() != dsBrowse) ds.Cancel();
        ds.CancelUpdates();
        throw;
    }
}

// Escape goes back one stage at a time: from the edit panel to the list, from the list to the
// selection, and only from there out of the dialog. QDialog alone would close it at once and lose
// the marks.
void TGeraRemessaPagtosCNAB::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (PanelEdicao->isEnabled())
            Cancela();
        else if (cdsTitulos_->Active())
            Volta();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Keys handled as marking commands are swallowed here so the grid does not also act on them, for
// example by scrolling or searching; other keys go through unchanged.
bool TGeraRemessaPagtosCNAB::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == GridTitulos && Evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Evento);
        if (TrataTeclaMarcacao(k, [this] { MarcaDesmarca(); }, [this](bool m) { MarcaTodos(m); })) return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// The form edits payables and orders payments: it is opened only with the access right.
void AbreGeraRemessaPagtosCNAB(QWidget* Owner) {
    if (!VerificaDireito(u"GeraRemessaPagtosCNAB"_s, tdAcesso)) return;
    std::unique_ptr<TGeraRemessaPagtosCNAB> form(new TGeraRemessaPagtosCNAB(Owner));
    ShowFormModal(form.get());
}
