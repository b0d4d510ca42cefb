/*
 * Lets the user filter received cheques and then either lists them on screen or prints a report.
 * One selection dialog serves both uses: a constructor flag decides which controls exist, and
 * Executa turns their contents into a filter structure for the query form or into name=value lines
 * for the report. The query form matches that structure to the parameter markers of the provider's
 * SELECT, opens the cheques, totals them and reloads the history when the current cheque changes.
 * Both dialogs detach their datasets from the controls in their destructors, because the datasets
 * are destroyed before the child widgets.
 */
#include "banking/FSelControleCheques.h"

#include "banking/FCadControleCheque.h"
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
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Currency.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The report definitions whose layouts the cheque report offers.
constexpr int kSelectsRelatorio[] = {50, 80};

// Held as a local static, so it exists from the first call on and is shared by every selection
// dialog. It stays empty until DefineExecutorRelControleCheques sets it, and Executa tests for
// that.
TExecutorRelControleCheques& Executor() {
    static TExecutorRelControleCheques e;
    return e;
}

// Dates travel as text: 5 March 2024 becomes "05.03.2024" and the empty date becomes "30.12.1899".
// The query form and the report both use this, so an unfilled bound looks the same to either.
QString DataParametro(TDateTime d) {
    return d == DataVazia ? u"30.12.1899"_s : ToQDate(d).toString(u"dd.MM.yyyy"_s);
}

// A code lookup of the selection with its own list columns.
TCvDbLookupComboBox* NovoLookup(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Codigo,
                                const QString& Descricao, const QString& Lista, const QString& Titulos) {
    TCvDbLookupComboBox* c = NovoLookupSelecao(Pai, Nome, Sql, Codigo, Descricao);
    // The two lists pair up by position: in the cheque lookups the third field, T.CHEQUE, stands
    // under the third title, Cheque. A column added to one list needs its title at the same place
    // in the other.
    c->ListField = Lista;
    c->ListFieldDisplay = Titulos;
    return c;
}

// Narrows to int because the code fields of TFiltroControleCheques are int; codes are expected to
// fit that range.
int Inteiro(TCvDbLookupComboBox* c) {
    return int(c->TextoComoInteiro());
}

} // namespace

// Replaces the runner for the whole process. Passing an empty function brings back the built-in
// run, since Executa then finds nothing to call.
void DefineExecutorRelControleCheques(TExecutorRelControleCheques e) {
    Executor() = std::move(e);
}

// Builds the common controls first and the report-only ones after them. In query mode the
// occurrence dates and the layout lookup keep the null given in the class declaration, and the
// other methods rely on that null to tell the modes apart.
TSelControleCheques::TSelControleCheques(QWidget* owner, bool Relatorio)
    : QDialog(owner), relatorio_(Relatorio) {
    // The same two names are the access rights that the Abre functions check before building the
    // form.
    setObjectName(Relatorio ? u"SelRelControleCheques"_s : u"SelConControleCheques"_s);
    setWindowTitle(Relatorio ? u"Relatório Controle de Cheques"_s : u"Consultas Controle de Cheques"_s);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    // The associated edit gets the stretch, so it takes the spare width of the row while the
    // lookup keeps its own size.
    const auto linha = [&](const QString& Legenda, QWidget* c, QWidget* associado = nullptr) {
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        if (associado) h->addWidget(associado, 1);
        f->addRow(Legenda, h);
    };
    // the company's cheques
    const QString sqlCheques =
        u"Select T.PK, T.LANCAMENTO, T.AGENCIA, T.CHEQUE, T.CONTA, T.NUMEROCONTROLE, T.VALOR, B.CODIGOBANCO "
        "From CONTROLECHEQUE T left join BANCOS B on B.PK = T.FK_BANCOS Where T.FK_EMPRESAS = :FK_EMPRESAS "
        "and "
        "ClausulaLookup"_s;
    DbLCBLancamentoInicial =
        NovoLookup(this, u"DbLCBLancamentoInicial"_s, sqlCheques, u"LANCAMENTO"_s, u"CHEQUE"_s,
                   u"T.LANCAMENTO;T.AGENCIA;T.CHEQUE;T.CONTA;T.NUMEROCONTROLE;T.VALOR;B.CODIGOBANCO"_s,
                   u"Lançamento;Agência;Cheque;Conta;Controle;Valor;Banco"_s);
    // Takes its columns from the initial lookup, which therefore has to be built before this one.
    DbLCBLancamentoFinal =
        NovoLookup(this, u"DbLCBLancamentoFinal"_s, sqlCheques, u"LANCAMENTO"_s, u"CHEQUE"_s,
                   DbLCBLancamentoInicial->ListField, DbLCBLancamentoInicial->ListFieldDisplay);
    const QString sqlBancos = u"Select T.PK, T.CODIGOBANCO, T.DESCRICAO From BANCOS T Where ClausulaLookup"_s;
    DbLCBBancoInicial = NovoLookup(this, u"DbLCBBancoInicial"_s, sqlBancos, u"CODIGOBANCO"_s, u"DESCRICAO"_s,
                                   u"T.CODIGOBANCO;T.DESCRICAO"_s, u"Código;Descrição"_s);
    DbLCBBancoFinal = NovoLookup(this, u"DbLCBBancoFinal"_s, sqlBancos, u"CODIGOBANCO"_s, u"DESCRICAO"_s,
                                 u"T.CODIGOBANCO;T.DESCRICAO"_s, u"Código;Descrição"_s);
    // The status lookups get no SELECT of their own; their rows come from the shared status
    // dataset attached further down.
    DbLCBOcorrenciaInicial = NovoLookup(this, u"DbLCBOcorrenciaInicial"_s, QString(), u"CODIGO"_s,
                                        u"DESCRICAO"_s, u"CODIGO;DESCRICAO"_s, u"Código;Descrição"_s);
    DbLCBOcorrenciaFinal = NovoLookup(this, u"DbLCBOcorrenciaFinal"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s,
                                      u"CODIGO;DESCRICAO"_s, u"Código;Descrição"_s);
    DbLCBCliente =
        NovoLookup(this, u"DbLCBCliente"_s,
                   u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where (T.FK_EMPRESAS = :FK_EMPRESAS or "
                   "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
                   u"CODIGO"_s, u"NOME"_s, u"T.CODIGO;T.NOME"_s, u"Código;Nome"_s);
    // These three SELECTs contain the :FK_EMPRESAS marker. The bank SELECT has none, so its
    // lookups are left out.
    for (auto* c : {DbLCBLancamentoInicial, DbLCBLancamentoFinal, DbLCBCliente})
        DefineParametroSelecao(c, u"FK_EMPRESAS"_s, empresa);
    // Only the customer SELECT also looks at the company group: a customer registered for the
    // company or for its group is offered.
    DefineParametroSelecao(DbLCBCliente, u"FK_GRUPOEMPRESAS"_s, grupo);
    // The bounds of the three code ranges are required. The customer is not in this list because
    // the filter takes code 0 there as all customers.
    for (auto* c : {DbLCBLancamentoInicial, DbLCBLancamentoFinal, DbLCBBancoInicial, DbLCBBancoFinal,
                    DbLCBOcorrenciaInicial, DbLCBOcorrenciaFinal})
        c->Corvane()->Obrigatorio = true;
    // A failure to open the statuses is shown and the dialog is still built, but its two status
    // lookups then have no dataset attached here.
    if (DMLumetra && DMLumetra->cdsStatusCheque) {
        try {
            DMLumetra->cdsStatusCheque->Abre();
            // Both lookups read the one dataset held by DMLumetra, not a copy, so this dialog only
            // borrows it and lets go of it in the destructor.
            DbLCBOcorrenciaInicial->SetCDSExplicito(DMLumetra->cdsStatusCheque);
            DbLCBOcorrenciaFinal->SetCDSExplicito(DMLumetra->cdsStatusCheque);
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    }
    linha(u"Lançamento Inicial"_s, DbLCBLancamentoInicial, DbLCBLancamentoInicial->EditAssociado());
    linha(u"Lançamento Final"_s, DbLCBLancamentoFinal, DbLCBLancamentoFinal->EditAssociado());
    linha(u"Banco Inicial"_s, DbLCBBancoInicial, DbLCBBancoInicial->EditAssociado());
    linha(u"Banco Final"_s, DbLCBBancoFinal, DbLCBBancoFinal->EditAssociado());
    linha(u"Ocorrência Inicial"_s, DbLCBOcorrenciaInicial, DbLCBOcorrenciaInicial->EditAssociado());
    linha(u"Ocorrência Final"_s, DbLCBOcorrenciaFinal, DbLCBOcorrenciaFinal->EditAssociado());
    linha(u"Cliente"_s, DbLCBCliente, DbLCBCliente->EditAssociado());
    // The edits come in as references to pointers, so creating them here also fills the dialog's
    // members. The Nome part gives the object names: "Emissao" yields EDEmissaoInicial and
    // EDEmissaoFinal.
    const auto par = [&](const QString& Legenda, const QString& Nome, TCvEditDate*& ini, TCvEditDate*& fim) {
        ini = new TCvEditDate(this);
        ini->setObjectName(u"ED"_s + Nome + u"Inicial"_s);
        fim = new TCvEditDate(this);
        fim->setObjectName(u"ED"_s + Nome + u"Final"_s);
        auto* h = new QHBoxLayout;
        h->addWidget(ini);
        h->addWidget(new QLabel(u"a"_s, this));
        h->addWidget(fim);
        h->addStretch();
        f->addRow(Legenda, h);
        // Only the initial date triggers the adjustment, by its validation hook and by the end of
        // editing. Both may run for one entry without harm, since a second pass over unchanged
        // dates gives the same result.
        ini->SetOnValida([this](QObject*, bool&) { AjustaDatas(); });
        connect(ini, &QLineEdit::editingFinished, this, [this] { AjustaDatas(); });
    };
    par(u"Emissão"_s, u"Emissao"_s, EDEmissaoInicial, EDEmissaoFinal);
    par(u"Bom Para"_s, u"BomPara"_s, EDBomParaInicial, EDBomParaFinal);
    if (Relatorio) {
        par(u"Ocorrência"_s, u"Ocorrencia"_s, EDOcorrenciaInicial, EDOcorrenciaFinal);
        DbLCBLayout = NovoLookup(this, u"DbLCBLayOutCustomizado"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s,
                                 u"CODIGO;DESCRICAO"_s, u"Código;Descrição"_s);
        DbLCBLayout->Corvane()->Obrigatorio = true;
        // The lookup and this dataset must both exist before CarregaLayouts: it returns at once
        // without the lookup and dereferences the dataset.
        cdsLayouts_ = std::make_unique<TClientDataSet>();
        CarregaLayouts();
        DbLCBLayout->SetBotaoAdicional(true);
        // Opens the layout registration at the chosen layout. The list is reloaded before the
        // returned key is assigned, so that a layout just created is already among the rows; a
        // returned 0 assigns nothing.
        DbLCBLayout->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
            iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
            CarregaLayouts();
            if (iPkRetorno != 0) DbLCBLayout->AtribuiChave(iPkRetorno);
        };
        linha(u"Configuração"_s, DbLCBLayout, DbLCBLayout->EditAssociado());
    }
    // Sets the starting state: while an initial date is empty, its final date is disabled.
    AjustaDatas();
    auto* botoes = new QHBoxLayout;
    BtnExecuta = new QPushButton(Relatorio ? u"&Imprime"_s : u"C&onsulta"_s, this);
    BtnExecuta->setObjectName(Relatorio ? u"BtnImprime"_s : u"BtnConsulta"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnExecuta);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    // The result is ignored and the dialog is not closed by it, so the user can change a filter
    // and run again.
    connect(BtnExecuta, &QPushButton::clicked, this, [this] { Executa(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, Relatorio ? 520 : 440);
}

// The members are destroyed after this body but before QDialog deletes the child widgets, so the
// layout lookup would outlive cdsLayouts_ while still pointing to it. The status dataset belongs
// to DMLumetra and lives on; here the lookups only let go of it.
TSelControleCheques::~TSelControleCheques() {
    if (DbLCBLayout) DbLCBLayout->SetCDSExplicito(nullptr);
    DbLCBOcorrenciaInicial->SetCDSExplicito(nullptr);
    DbLCBOcorrenciaFinal->SetCDSExplicito(nullptr);
}

void TSelControleCheques::AjustaDatas() {
    for (auto [ini, fim] :
         {std::pair{EDEmissaoInicial, EDEmissaoFinal}, std::pair{EDBomParaInicial, EDBomParaFinal},
          std::pair{EDOcorrenciaInicial, EDOcorrenciaFinal}}) {
        // The occurrence pair is null in query mode and is skipped.
        if (!ini) continue;
        const bool preenchida = ini->AsDate() != DataVazia;
        // An initial date of 10 March with an empty final one becomes the range 10 March to 10
        // March. A final date already filled in is kept.
        if (preenchida && fim->AsDate() == DataVazia) fim->SetAsDate(ini->AsDate());
        // Clearing the initial date clears the final one too, so a range never keeps only its
        // upper bound.
        if (!preenchida) fim->SetAsDate(DataVazia);
        fim->setEnabled(preenchida);
    }
}

// The occurrence dates are not carried over, as the filter structure has no fields for them; they
// reach the report through Parametros. The "BomPara" edits feed the deposit dates and the
// "Ocorrencia" lookups feed the status codes.
TFiltroControleCheques TSelControleCheques::Filtro() const {
    TFiltroControleCheques f;
    f.Entidade = Inteiro(DbLCBCliente);
    f.LancamentoInicial = Inteiro(DbLCBLancamentoInicial);
    f.LancamentoFinal = Inteiro(DbLCBLancamentoFinal);
    f.BancoInicial = Inteiro(DbLCBBancoInicial);
    f.BancoFinal = Inteiro(DbLCBBancoFinal);
    f.StatusInicial = Inteiro(DbLCBOcorrenciaInicial);
    f.StatusFinal = Inteiro(DbLCBOcorrenciaFinal);
    f.EmissaoInicial = EDEmissaoInicial->AsDate();
    f.EmissaoFinal = EDEmissaoFinal->AsDate();
    f.DepositoInicial = EDBomParaInicial->AsDate();
    f.DepositoFinal = EDBomParaFinal->AsDate();
    return f;
}

QStringList TSelControleCheques::Parametros() const {
    // Codes of the ranges go as trimmed text passed through CodigoEntreAspas, without a conversion
    // to a number.
    const auto texto = [](TCvDbLookupComboBox* c) {
        return CodigoEntreAspas(c->GetAsTextSemLiterais().trimmed());
    };
    // an empty date goes as the empty date, the open bound of the report's SQL
    const auto data = [](TCvEditDate* e) {
        // The null test covers the occurrence edits, which do not exist in query mode; they then
        // give the empty date.
        return CodigoEntreAspas(DataParametro(e ? e->AsDate() : DataVazia));
    };
    QStringList l;
    // Company and customer go as bare numbers, while the other values pass through
    // CodigoEntreAspas. The names on the left are what ties a line to its value, so renaming one
    // changes what the report receives.
    l << u"FK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0)
      << u"CodigoEntidade="_s + QString::number(Inteiro(DbLCBCliente))
      << u"LancamentoInicial="_s + texto(DbLCBLancamentoInicial)
      << u"LancamentoFinal="_s + texto(DbLCBLancamentoFinal) << u"BancoInicial="_s + texto(DbLCBBancoInicial)
      << u"BancoFinal="_s + texto(DbLCBBancoFinal) << u"StatusInicial="_s + texto(DbLCBOcorrenciaInicial)
      << u"StatusFinal="_s + texto(DbLCBOcorrenciaFinal) << u"DataEmissaoInicial="_s + data(EDEmissaoInicial)
      << u"DataEmissaoFinal="_s + data(EDEmissaoFinal) << u"DataDepositoInicial="_s + data(EDBomParaInicial)
      << u"DataDepositoFinal="_s + data(EDBomParaFinal) << u"OcorrenciaInicial="_s + data(EDOcorrenciaInicial)
      << u"OcorrenciaFinal="_s + data(EDOcorrenciaFinal);
    return l;
}

void TSelControleCheques::CarregaLayouts() {
    if (!DbLCBLayout) return;
    // The list is detached while its dataset is refilled. If the reading fails, the method returns
    // with the lookup still detached, so it offers none of the old rows.
    DbLCBLayout->SetCDSExplicito(nullptr);
    // the layouts of both cheque reports in one list
    if (!LeLayoutsPermitidos(std::vector<int>(std::begin(kSelectsRelatorio), std::end(kSelectsRelatorio)),
                             *cdsLayouts_))
        return;
    DbLCBLayout->SetCDSExplicito(cdsLayouts_.get());
}

int TSelControleCheques::PkLayout() const {
    // Gives 0 in query mode, where there is no layout lookup. Executa stops on 0 in report mode.
    return DbLCBLayout ? PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_) : 0;
}

bool TSelControleCheques::Executa() {
    // Runs before the validation so that a final date the user emptied is filled again from its
    // initial date, and both the checks and the parameters see the completed range.
    AjustaDatas();
    if (!ValidaControles(this)) return false;
    // The query branch returns true once the query form call is over, even if the query failed:
    // AbreConControleCheques returns nothing and the error was already shown there.
    if (!relatorio_) {
        AbreConControleCheques(this, Filtro());
        return true;
    }
    const int layout = PkLayout();
    if (layout == 0) return false;
    // An installed runner replaces the built-in report entirely. It is called outside the try
    // block, so what it throws goes on to the caller.
    if (Executor()) {
        Executor()(this, layout, u"Relação de Cheques"_s, Parametros());
        return true;
    }
    try {
        ExecutaRelatorioCustomizado(this, layout, u"Relação de Cheques"_s, Parametros(), false, false);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    return true;
}

// Only wires datasets, grids and buttons; no data is read until Consulta runs, so a form that is
// shown without it stays empty.
TConControleCheques::TConControleCheques(QWidget* owner, const TFiltroControleCheques& Filtro)
    : QDialog(owner), filtro_(Filtro) {
    setObjectName(u"ConControleCheques"_s);
    setWindowTitle(u"Consulta Controle Cheques"_s);
    // Both datasets share this one connection by plain pointer. It is declared before them in the
    // class, so it is destroyed after them.
    conexao_ = std::make_unique<TCvSharedConnection>();
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DmConsultaFinan"_s;
    cdsCheques_ = std::make_unique<TCvClientDataSet>(u"cdsConControleCheques"_s, this);
    cdsCheques_->SetRemoteServer(conexao_.get());
    cdsCheques_->SetProviderName(u"dspConControleCheques"_s);
    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoCheque"_s, this);
    cdsHistorico_->SetRemoteServer(conexao_.get());
    cdsHistorico_->SetProviderName(u"dspHistoricoCheque"_s);
    fonteCheques_ = new TDataSource(this);
    fonteCheques_->SetDataSet(cdsCheques_.get());
    fonteHistorico_ = new TDataSource(this);
    fonteHistorico_->SetDataSet(cdsHistorico_.get());
    auto* v = new QVBoxLayout(this);
    GridCheques = new TCvDbGrid(this);
    GridCheques->setObjectName(u"GridCheques"_s);
    GridCheques->SetDataSource(fonteCheques_);
    GridCheques->SetColunas(std::vector<TColunaDbGrid>{{u"DATAEMISSAO"_s, u"Emissão"_s},
                                                       {u"NUMEROCONTROLE"_s, u"Nº Controle"_s},
                                                       {u"CODIGOBANCO"_s, u"Banco"_s},
                                                       {u"CHEQUE"_s, u"Nº Cheque"_s},
                                                       {u"DATAPARADEPOSITO"_s, u"Bom para"_s},
                                                       {u"VALOR"_s, u"Valor"_s},
                                                       {u"EMITENTE"_s, u"Emitente"_s},
                                                       {u"NOME"_s, u"Cliente"_s},
                                                       {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    v->addWidget(GridCheques, 2);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(u"Total dos Cheques"_s, this));
    LblTotalCheques = new QLabel(this);
    LblTotalCheques->setObjectName(u"LblTotalCheques"_s);
    total->addWidget(LblTotalCheques);
    v->addLayout(total);
    GridHistorico = new TCvDbGrid(this);
    GridHistorico->setObjectName(u"GridHistorico"_s);
    GridHistorico->SetDataSource(fonteHistorico_);
    GridHistorico->SetColunas(std::vector<TColunaDbGrid>{{u"DATAOCORRENCIA"_s, u"Data"_s},
                                                         {u"DESCRICAO"_s, u"Ocorrência"_s},
                                                         {u"CONTACORRENTE"_s, u"Conta"_s},
                                                         {u"CODIGOBANCO"_s, u"Banco"_s},
                                                         {u"CODIGOAGENCIA"_s, u"Agência"_s},
                                                         {u"OBSERVACAO"_s, u"Observação"_s}});
    v->addWidget(GridHistorico, 1);
    MObservacao = new QPlainTextEdit(this);
    MObservacao->setObjectName(u"MObservacao"_s);
    MObservacao->setReadOnly(true);
    MObservacao->setMaximumHeight(60);
    v->addWidget(MObservacao);
    auto* botoes = new QHBoxLayout;
    BtnCheque = new QPushButton(u"C&heque"_s, this);
    BtnCheque->setObjectName(u"BtnCheque"_s);
    BtnCliente = new QPushButton(u"C&liente"_s, this);
    BtnCliente->setObjectName(u"BtnCliente"_s);
    BtnFechar = new QPushButton(u"&Fechar"_s, this);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    botoes->addWidget(BtnCheque);
    botoes->addWidget(BtnCliente);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    v->addLayout(botoes);
    // Shared by the button and the double click. Without a current row there is no key to pass on,
    // so nothing opens.
    const auto abreCheque = [this] {
        if (!cdsCheques_->Active() || cdsCheques_->IsEmpty()) return;
        AbreCadControleCheque(this, cdsCheques_->FieldByName(u"PK")->AsInteger());
    };
    connect(BtnCheque, &QPushButton::clicked, this, abreCheque);
    connect(GridCheques, &QAbstractItemView::doubleClicked, this, abreCheque);
    connect(BtnCliente, &QPushButton::clicked, this, [this] {
        if (!cdsCheques_->Active() || cdsCheques_->IsEmpty()) return;
        // A cheque may have no customer linked to it; then the button does nothing.
        const TField* e = cdsCheques_->FieldByName(u"FK_ENTIDADES");
        if (!e->IsNull()) ExecutaAbertura(u"AbreCadClientes"_s, this, {e->AsInteger()});
    });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // A null field means the change is not about one single column, as when another row becomes
    // current. Edits of a single field do not reload the history.
    connect(fonteCheques_, &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) CarregaHistorico();
    });
    // The note box follows the current history row in the same way, and is emptied when there is
    // no row so that the text of another cheque does not linger.
    connect(fonteHistorico_, &TDataSource::DataChange, this, [this](TField* f) {
        if (f) return;
        const TField* o = cdsHistorico_->Active() && !cdsHistorico_->IsEmpty()
                              ? cdsHistorico_->FindField(u"OBSERVACAO")
                              : nullptr;
        MObservacao->setPlainText(o ? o->AsString() : QString());
    });
    resize(980, 640);
}

// The data sources are children of the dialog and go after the datasets, which are members. They
// are cleared here so that they do not point to destroyed datasets in between.
TConControleCheques::~TConControleCheques() {
    fonteCheques_->SetDataSet(nullptr);
    fonteHistorico_->SetDataSet(nullptr);
}

bool TConControleCheques::Consulta() {
    // The lambda below writes to this by reference, so the result is right only because
    // AguardeProcessando finishes the work before it returns.
    bool ok = true;
    AguardeProcessando(this, u"Processando Consulta!"_s, [&] {
        try {
            TCvClientDataSet& d = *cdsCheques_;
            // Closing and clearing first lets the method run again without piling up a second set
            // of parameters.
            d.Close();
            d.Params().Clear();
            QString sql;
            // The SELECT text comes from the provider and decides which parameters are created
            // below.
            d.PegaSql(sql);
            // Looked up by name, so the order of this list does not matter. Codes stay integers
            // and dates are already text, which later decides the type of each parameter.
            const QList<std::pair<QString, QVariant>> valores = {
                {u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                {u"LancamentoInicial"_s, filtro_.LancamentoInicial},
                {u"LancamentoFinal"_s, filtro_.LancamentoFinal},
                {u"DataEmissaoInicial"_s, DataParametro(filtro_.EmissaoInicial)},
                {u"DataEmissaoFinal"_s, DataParametro(filtro_.EmissaoFinal)},
                {u"DataDepositoInicial"_s, DataParametro(filtro_.DepositoInicial)},
                {u"DataDepositoFinal"_s, DataParametro(filtro_.DepositoFinal)},
                {u"CodigoEntidade"_s, filtro_.Entidade},
                {u"BancoInicial"_s, filtro_.BancoInicial},
                {u"BancoFinal"_s, filtro_.BancoFinal},
                {u"StatusInicial"_s, filtro_.StatusInicial},
                {u"StatusFinal"_s, filtro_.StatusFinal}};
            // one value per marker of the provider's SELECT, in the markers' order
            static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
            // A SELECT with ":BancoInicial" followed by ":BancoFinal" yields two parameters in
            // that order, and a marker used twice yields two. Names are compared without regard to
            // case and keep the spelling of the SELECT. A marker absent from the list gets no
            // parameter, so a new filter needs an entry above.
            for (auto it = marcador.globalMatch(sql); it.hasNext();) {
                const QString nome = it.next().captured(1);
                for (const auto& [n, valor] : valores)
                    if (n.compare(nome, Qt::CaseInsensitive) == 0) {
                        if (valor.typeId() == QMetaType::Int)
                            d.Params().CreateParam(ftInteger, nome).SetAsInteger(valor.toInt());
                        else
                            d.Params().CreateParam(ftString, nome).SetAsString(valor.toString());
                        break;
                    }
            }
            d.Open();
        } catch (const std::exception& e) {
            // The error is caught inside the lambda, so it never passes through the wait box; it
            // only turns the result to false.
            Mensagem(QString::fromUtf8(e.what()), 1, 2);
            ok = false;
        }
    });
    Currency total;
    // The sum walks the same cursor the grid shows, hence the return to the first row afterwards.
    // After a failed open the dataset is inactive and the total stays at zero.
    if (cdsCheques_->Active()) {
        for (cdsCheques_->First(); !cdsCheques_->Eof(); cdsCheques_->Next())
            total = total + cdsCheques_->FieldByName(u"VALOR")->AsCurrency();
        cdsCheques_->First();
    }
    LblTotalCheques->setText(total.ToString(u',', 2));
    // Covers a result without rows, where the key is 0. If a change signal has already loaded this
    // cheque, the call returns at once.
    CarregaHistorico();
    return ok;
}

void TConControleCheques::CarregaHistorico() {
    const int pk =
        cdsCheques_->Active() && !cdsCheques_->IsEmpty() ? cdsCheques_->FieldByName(u"PK")->AsInteger() : 0;
    // The field starts at -1, so even key 0 loads once and leaves an open, empty-keyed history.
    // After that, keys 15, 15, 18 cause two loads, not three.
    if (pk == pkHistorico_) return;
    // Recorded before the load, so that a load that fails is not tried again, message included, on
    // each further signal from the same row.
    pkHistorico_ = pk;
    try {
        cdsHistorico_->Close();
        // The parameter is created on the first load and only gets a new value afterwards.
        if (cdsHistorico_->Params().IsEmpty())
            cdsHistorico_->Params().CreateParam(ftInteger, u"PkControleCheque"_s);
        cdsHistorico_->Params().FindParam(u"PkControleCheque")->SetAsInteger(pk);
        cdsHistorico_->Open();
        // Starts on the last history row, whose note the box below then shows.
        cdsHistorico_->Last();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}

void AbreSelConControleCheques(QWidget* Owner) {
    // The right is checked before the form is built, so a user without it causes no lookups or
    // datasets to be set up.
    if (!VerificaDireito(u"SelConControleCheques"_s, tdAcesso)) return;
    TSelConControleCheques f(Owner);
    ShowFormModal(&f);
}

void AbreSelRelControleCheques(QWidget* Owner) {
    if (!VerificaDireito(u"SelRelControleCheques"_s, tdAcesso)) return;
    TSelRelControleCheques f(Owner);
    ShowFormModal(&f);
}

void AbreConControleCheques(QWidget* Owner, const TFiltroControleCheques& Filtro) {
    TConControleCheques f(Owner, Filtro);
    // The query runs before the form is shown. A failure leaves only its message on screen, while
    // a query that finds no cheques still shows the form.
    if (!f.Consulta()) return;
    ShowFormModal(&f);
}
