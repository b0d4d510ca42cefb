/*
 * Builds the dialog that turns one period of a company's movements into accounting entries. The
 * export path validates the form, reloads the chart of accounts, generates into lista_, optionally
 * previews, then formats the lines through the chosen layout and writes them; the print path
 * streams the same generation straight to the printer and leaves lista_ alone. Both go through
 * Gera, which copies company and period into the shared source before the generator asks it for
 * datasets. The layout list is a cached dataset whose current record matters: PkLayout finds the
 * chosen layout by its code and leaves the cursor there for the methods that read its fields next.
 */
#include "analysis/FExportacaoContabil.h"

#include "analysis/ArquivoLancamentosContabeis.h"
#include "analysis/FCadConfigLancamentoContabil.h"
#include "analysis/FCadContasIntegracaoContabil.h"
#include "analysis/FConLancamentosContabeis.h"
#include "client/FLibDirectoryDialog.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditNum.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCursorEspera.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvInterpretador.h"
#include "reports/CvPrinter.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

// Every parameter of that name (a query may use one marker twice: the server binds by position).
static void DefineParametros(TParams& p, const QString& Nome, const QVariant& Valor, bool Data = false) {
    // The loop runs to the end instead of stopping at the first match, so each marker with the
    // same name gets the value. A name the query does not have sets nothing, which lets Abre offer
    // the company and period to providers that use only some of them. Dates go in as their numeric
    // value, a QVariant holding an int as an integer, and other values as text.
    for (int i = 0; i < p.Count(); ++i) {
        if (p[i].Name().compare(Nome, Qt::CaseInsensitive) != 0) continue;
        if (Data)
            p[i].SetAsDate(Valor.toDouble());
        else if (Valor.typeId() == QMetaType::Int)
            p[i].SetAsInteger(Valor.toInt());
        else
            p[i].SetAsString(Valor.toString());
    }
}

// The export providers of the company and the period, one client dataset per provider.
class TFonteRemotaLancamentos : public TFonteLancamentos {
public:
    // The connection is borrowed. In the form conexao_ is declared before fonte_, so members are
    // destroyed in the order that removes these datasets while their connection still exists; keep
    // that declaration order.
    TFonteRemotaLancamentos(TCvSharedConnection* Conexao, QObject* Dono) : conexao_(Conexao), dono_(Dono) {}
    int Empresa = 0;
    TDateTime Inicial = DataVazia;
    TDateTime Final = DataVazia;

    // The first request for a provider creates and configures its dataset; later requests reuse it
    // with new parameter values and reopen it. The result belongs to the map, so a second call for
    // the same provider changes the rows behind a reference obtained earlier.
    TClientDataSet& Abre(const QString& Provider, const TExtras& Extras) override {
        std::unique_ptr<TCvClientDataSet>& ds = datasets_[Provider];
        if (!ds) {
            // Drops the three-letter prefix of the provider name: "dspConfigLctoContabil" would
            // give a dataset called "cdsConfigLctoContabil". A provider name without such a prefix
            // would lose its first three letters.
            ds = std::make_unique<TCvClientDataSet>(u"cds"_s + Provider.mid(3), dono_);
            ds->SetRemoteServer(conexao_);
            ds->SetProviderName(Provider);
            // The parameter list is fetched once, when the dataset is created, and must be there
            // before the calls below, because DefineParametros can only fill parameters that
            // already exist.
            ds->FetchParams();
        }
        TParams& p = ds->Params();
        DefineParametros(p, u"iFk_Empresas"_s, Empresa);
        DefineParametros(p, u"dInicial"_s, Inicial, true);
        DefineParametros(p, u"dFinal"_s, Final, true);
        // Extras come last, so an extra named like the company or period parameter replaces that
        // value. A parameter that Extras does not name is not reset here.
        for (const auto& [nome, valor] : Extras)
            DefineParametros(p, nome, valor);
        ds->Reabre();
        return *ds;
    }

private:
    TCvSharedConnection* conexao_;
    QObject* dono_;
    std::map<QString, std::unique_ptr<TCvClientDataSet>> datasets_;
};

namespace {

// The kind switches: name, caption and group (0 " Títulos: ", 1 " Outros Lançamentos: ",
// 2 " Operações com Cheques: "), in the order of TTipoLancamento.
struct TChave {
    const char16_t* Nome;
    const char16_t* Legenda;
    // Indexes the grupos and colunas arrays of the constructor, so it must stay between 0 and 2.
    int Grupo;
};
// Position is the link between a row and its kind: row i creates CBTipos[i], and Opcoes copies
// that tick to Tipos[i]. A row moved without the enum would make a caption switch another kind.
// The group only picks the column on screen: rows 0 to 9 fall in group 0, 10 to 19 in group 1 and
// 20 to 25 in group 2.
const TChave kChaves[kTiposLancamento] = {
    {u"CBProvisoesTitulosPagar", u"Provisões Pagamentos", 0},
    {u"CBPagamentos", u"Pagamentos", 0},
    {u"CBPagamentosComAdiantamentos", u"Pagamentos c/ Adiantamentos", 0},
    {u"CBProvisoesTitulosReceber", u"Provisões Recebimentos", 0},
    {u"CBRecebimentosDinDepCtDebAut", u"Recebimentos Dinheiro / Depós.Conta / Débito Automático", 0},
    {u"CBRecebimentosCheques", u"Recebimentos Cheques", 0},
    {u"CBRecebimentosCartoes", u"Recebimentos Cartões Crédito / Débito", 0},
    {u"CBRecebimentosFinanceira", u"Recebimentos Financeira", 0},
    {u"CBRecebimentosComAdiantamentos", u"Recebimentos c/ Adiantamentos", 0},
    {u"CBBaixaTitDuplDesc", u"Baixas de Títulos com Duplicatas Descontadas", 0},
    {u"CBMovimentacaoBancariaAvulsa", u"Movimentação Bancária Avulsa", 1},
    {u"cbTransferenciaEntreContas", u"Transferência entre Contas", 1},
    {u"CBDescontoDuplicatas", u"Desconto Duplicatas", 1},
    {u"CBDevolucaoDescontoDuplicata", u"Devolução de Duplicata Descontada ", 1},
    {u"CBBaixasCartoesDebitoCredito", u"Baixas Cartões Crédito / Débito", 1},
    {u"CBAdiantamentosEfetuados", u"Adiantamentos Efetuados a Fornecedores ", 1},
    {u"CBDevolAdiantamentosEfetuados", u"Devol.de Adiantamentos Efetuados a Fornecedores ", 1},
    {u"CBAdiantamentosRecebidos", u"Adiantamentos Recebidos de Clientes", 1},
    {u"CBDevolAdiantamentosRecebidos", u"Devol.de Adiantamentos Recebidos de Clientes", 1},
    {u"CBChequesEmitidosAvulsos", u"Cheques Emitidos Avulsos", 1},
    {u"CBDepositosCheques", u"Depósitos", 2},
    {u"CBDevolucoesCheques", u"Devoluções", 2},
    {u"CBCobrancaCheques", u"Cobrança", 2},
    {u"CBDevCobrancaCheques", u"Devolução de Cobrança", 2},
    {u"CBProtestoCheques", u"Protesto", 2},
    {u"CBPerdaPrejuizoCheques", u"Perda / Prejuízo", 2},
};

// The saved defaults' order of the switches.
const TTipoLancamento kOrdemPadrao[kTiposLancamento] = {
    TTipoLancamento::ProvisoesPagar,
    TTipoLancamento::Pagamentos,
    TTipoLancamento::PagamentosAdiantamentos,
    TTipoLancamento::ProvisoesReceber,
    TTipoLancamento::RecebimentosDinheiro,
    TTipoLancamento::RecebimentosCheques,
    TTipoLancamento::RecebimentosCartoes,
    TTipoLancamento::RecebimentosFinanceira,
    TTipoLancamento::RecebimentosAdiantamentos,
    TTipoLancamento::BaixaDuplDesc,
    TTipoLancamento::DepositosCheques,
    TTipoLancamento::DevolucoesCheques,
    TTipoLancamento::CobrancaCheques,
    TTipoLancamento::DevCobrancaCheques,
    TTipoLancamento::ProtestoCheques,
    TTipoLancamento::PerdaPrejuizoCheques,
    TTipoLancamento::MovimentacaoAvulsa,
    TTipoLancamento::Transferencias,
    TTipoLancamento::DescontoDuplicatas,
    TTipoLancamento::DevolucaoDescontoDuplicata,
    TTipoLancamento::BaixasCartoes,
    TTipoLancamento::AdiantamentosEfetuados,
    TTipoLancamento::DevolAdiantamentosEfetuados,
    TTipoLancamento::AdiantamentosRecebidos,
    TTipoLancamento::DevolAdiantamentosRecebidos,
    TTipoLancamento::ChequesAvulsos,
};

TCvRadioGroup* Radio(QWidget* pai, const QString& nome, const QString& titulo, const QStringList& itens,
                     int indice) {
    auto* r = new TCvRadioGroup(pai);
    r->setObjectName(nome);
    r->setTitle(titulo);
    r->SetItems(itens);
    r->SetItemIndex(indice);
    return r;
}

// The project's Exception carries its text as a QString, so it is taken directly; other exceptions
// only offer what(), which is read in the local 8-bit encoding. When depois is given it follows
// the error on a line of its own.
void MostraErro(const std::exception& e, const QString& depois = {}) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    const QString texto = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
    Mensagem(depois.isEmpty() ? texto : texto + u"\r"_s + depois, 1);
}

QString PastaPadrao() {
    return QDir::home().filePath(u"Corvane"_s);
}

} // namespace

std::function<bool(QWidget*, const TListaLancamentos&, int)> TExportacaoContabil::AbrePrevia =
    [](QWidget* o, const TListaLancamentos& l, int empresa) {
        return AbreConLancamentosContabeis(o, l, empresa);
    };

// The routine is handed to the report object and not called here; Executa decides whether it runs.
// The report is local to this call, so the routine may capture the caller's locals by reference,
// as ImprimeLancamentos does.
std::function<bool(QWidget*, const std::function<void()>&)> TExportacaoContabil::ExecutaImpressao =
    [](QWidget* o, const std::function<void()>& rotina) {
        TCvRelatorio r(o);
        r.NomeFilaImpressao = u"Lançamentos Contábeis"_s;
        r.CabecalhoPadrao = false;
        r.RodapePadrao = false;
        r.PermiteIntervalo = true;
        r.PermiteCopias = true;
        r.PermiteCompactar = true;
        r.Copias = 1;
        r.Compacta = true;
        r.Relatorio132Colunas = true;
        r.LinhaInicialCabecalho = 1;
        r.LinhaRodape = 64;
        r.UsaTelaConfiguracao = true;
        r.ForcaEjectFimRelatorio = true;
        r.RotinaImpressao = rotina;
        return r.Executa();
    };

// lista_ is declared before plano_, so the map's address is passed here before the map is
// constructed, and the map is destroyed before the list. The list's constructor and destructor
// must therefore not read through that pointer. Later LePlanoContas refills the same map in place,
// so the address stays good for each run.
TExportacaoContabil::TExportacaoContabil(QWidget* Owner)
    : QDialog(Owner), lista_(std::make_unique<TListaLancamentos>(&plano_)) {
    setObjectName(u"ExportacaoContabil"_s);
    setWindowTitle(u"Exportação de Lançamentos para o Sistema Contábil"_s);
    conexao_ = ConexaoModulo(u"DMExportacaoContabil"_s);
    conexaoPlano_ = ConexaoModulo(u"DmCadPlanoContasContabil"_s);
    conexaoContas_ = ConexaoModulo(u"DmCadContasIntegracaoContabil"_s);
    fonte_ = std::make_unique<TFonteRemotaLancamentos>(conexao_.get(), this);
    // Only binds a dataset to its connection and provider. Nothing is opened in the constructor;
    // the methods that need the data fetch the parameters and open it on first use.
    const auto cds = [this](const QString& nome, const QString& provider, TCvSharedConnection* c) {
        auto d = std::make_unique<TCvClientDataSet>(nome, this);
        d->SetRemoteServer(c);
        d->SetProviderName(provider);
        return d;
    };
    cdsLayouts_ = cds(u"cdsConfigLctoContabil"_s, u"dspConfigLctoContabil"_s, conexao_.get());
    cdsPlanoContas_ = cds(u"cdsPlanoContas"_s, u"dspPlanoContasContabil"_s, conexaoPlano_.get());
    cdsContasIntegracao_ =
        cds(u"cdsContasIntegracaoContabil"_s, u"dspCadContasIntegracaoContabil"_s, conexaoContas_.get());
    configuracao_ = new TCvConfiguracaoPadraoForm(this);
    textoLayout_ = std::make_unique<QLineEdit>();
    textoLayout_->setObjectName(u"DBLCBConfigLctoContabil"_s);

    // layout, folder, file, batch and period
    DBLCBConfigLctoContabil = NovoLookupSelecao(
        this, u"DBLCBConfigLctoContabil"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From CONFIGLANCAMENTOCONTABIL T Where ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAO"_s);
    DBLCBConfigLctoContabil->Corvane()->Obrigatorio = true;
    DBLCBConfigLctoContabil->SetBotaoAdicional(true);
    // pk is an in-out argument that carries the registration form's result back to the lookup.
    // Closing the cached list first matters: PkLayout reopens it only when it is inactive, so
    // without the Close a layout just created or edited would not be seen.
    DBLCBConfigLctoContabil->OnClickBtnAdicional = [this](QObject*, int& pk) {
        pk = AbreCadConfigLancamentoContabil(this, PkLayout());
        cdsLayouts_->Close();
        DefineArquivoExportacao();
    };
    ECDiretorio = new TCvEditChar(this);
    ECDiretorio->setObjectName(u"ECDiretorio"_s);
    ECDiretorio->SetMaxLength(200);
    ECDiretorio->setText(PastaPadrao());
    BtnDiretorio = new QToolButton(this);
    BtnDiretorio->setObjectName(u"BtnDiretorio"_s);
    BtnDiretorio->setText(u"..."_s);
    ECArquivo = new TCvEditChar(this);
    ECArquivo->setObjectName(u"ECArquivo"_s);
    ECArquivo->SetMaxLength(200);
    ECArquivo->setText(u"LctoContabeis.txt"_s);
    ECArquivo->Corvane()->Obrigatorio = true;
    ENLote = new TCvEditNum(this);
    ENLote->setObjectName(u"ENLote"_s);
    ENLote->SetPicture(u"999999"_s);
    ENLote->SetAceitaNegativos(false);
    EDMesAnoMovimento = new TCvEditChar(this);
    EDMesAnoMovimento->setObjectName(u"EDMesAnoMovimento"_s);
    EDMesAnoMovimento->SetMaxLength(5);
    EDMesAnoMovimento->Corvane()->Obrigatorio = true;
    ENDiaInicial = new TCvEditNum(this);
    ENDiaInicial->setObjectName(u"ENDiaInicial"_s);
    ENDiaInicial->SetPicture(u"99"_s);
    ENDiaFinal = new TCvEditNum(this);
    ENDiaFinal->setObjectName(u"ENDiaFinal"_s);
    ENDiaFinal->SetPicture(u"99"_s);
    // The default period is the whole previous month. Opened on 15 March of a leap year, the form
    // shows month 02 with days 1 to 29. addMonths keeps the date valid at month ends, so 31 March
    // also leads to February.
    const QDate anterior = QDate::currentDate().addMonths(-1);
    EDMesAnoMovimento->setText(anterior.toString(u"MM/yy"_s));
    ENDiaInicial->SetAsInteger(1);
    ENDiaFinal->SetAsInteger(anterior.daysInMonth());
    // The lookup is a composite control and the focus can land on one of its inner widgets, so the
    // filter is installed on the children too; eventFilter recognises them by their parent.
    for (QWidget* w :
         {static_cast<QWidget*>(DBLCBConfigLctoContabil), static_cast<QWidget*>(EDMesAnoMovimento)}) {
        w->installEventFilter(this);
        for (QWidget* filho : w->findChildren<QWidget*>())
            filho->installEventFilter(this);
    }
    // A day is judged together with the month field, so day 30 is refused for 02 and a valid day
    // is also refused while the month text is unreadable.
    ENDiaInicial->SetOnValida([this](QObject*, bool& valido) {
        if (!DataInicial().isValid()) {
            Mensagem(u"Data inválida."_s, 1);
            valido = false;
        }
    });
    // The order of the two days is checked on this field only. A start day beyond the old end day
    // is accepted while the user is still editing, and is caught here or by ValidaPeriodo.
    ENDiaFinal->SetOnValida([this](QObject*, bool& valido) {
        if (!DataFinal().isValid()) {
            Mensagem(u"Data inválida."_s, 1);
            valido = false;
        } else if (DataInicial().isValid() && DataInicial() > DataFinal()) {
            Mensagem(u"Dia Inicial maior que o Dia Final."_s, 1);
            valido = false;
        }
    });

    auto* dados = new QFormLayout;
    auto* layout = new QHBoxLayout;
    layout->addWidget(DBLCBConfigLctoContabil);
    layout->addWidget(DBLCBConfigLctoContabil->EditAssociado(), 1);
    dados->addRow(u"Configuração:"_s, layout);
    auto* pasta = new QHBoxLayout;
    pasta->addWidget(ECDiretorio, 1);
    pasta->addWidget(BtnDiretorio);
    dados->addRow(u"Diretório:"_s, pasta);
    dados->addRow(u"Arquivo:"_s, ECArquivo);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(u"Lote:"_s, this));
    periodo->addWidget(ENLote);
    periodo->addWidget(new QLabel(u"Mês/Ano:"_s, this));
    periodo->addWidget(EDMesAnoMovimento);
    periodo->addWidget(new QLabel(u"Dia Inicial:"_s, this));
    periodo->addWidget(ENDiaInicial);
    periodo->addWidget(new QLabel(u"Dia Final:"_s, this));
    periodo->addWidget(ENDiaFinal);
    periodo->addStretch();
    dados->addRow(periodo);

    // the kind switches, all ticked
    QGroupBox* grupos[3] = {new QGroupBox(u" Títulos: "_s, this),
                            new QGroupBox(u" Outros Lançamentos: "_s, this),
                            new QGroupBox(u" Operações com Cheques: "_s, this)};
    grupos[0]->setObjectName(u"GBTitulos"_s);
    grupos[1]->setObjectName(u"GBOutrosLancamentos"_s);
    grupos[2]->setObjectName(u"GBOperacoesCheques"_s);
    QVBoxLayout* colunas[3];
    for (int g = 0; g < 3; ++g)
        colunas[g] = new QVBoxLayout(grupos[g]);
    for (int i = 0; i < kTiposLancamento; ++i) {
        auto* c = new QCheckBox(QString::fromUtf16(kChaves[i].Legenda), grupos[kChaves[i].Grupo]);
        c->setObjectName(QString::fromUtf16(kChaves[i].Nome));
        c->setChecked(true);
        colunas[kChaves[i].Grupo]->addWidget(c);
        // The array keeps the table's order whatever column the box was placed in, which is what
        // lets other methods index it by kind.
        CBTipos[size_t(i)] = c;
    }
    for (QVBoxLayout* c : colunas)
        c->addStretch();
    auto* chaves = new QHBoxLayout;
    for (QGroupBox* g : grupos)
        chaves->addWidget(g);

    // Index 1 selects the checking sheet, so without saved defaults the form opens with printing
    // enabled and the preview button disabled.
    RGTipoDestino = Radio(this, u"RGTipoDestino"_s, u" Gerar: "_s,
                          {u"Arquivo Exportação"_s, u"Planilha Conferência"_s}, 1);
    RGFiltrarLancamentos = Radio(this, u"RGFiltrarLancamentos"_s, u" Filtrar Lançamentos: "_s,
                                 {u"Com Contas Definidas"_s, u"Sem Contas Definidas"_s, u"Todos"_s}, 2);
    RGCabecalhosGrupos = Radio(this, u"RGCabecalhosGrupos"_s, u" Cabeçalhos de Grupos: "_s,
                               {u"Todos"_s, u"Com Itens"_s, u"Nenhum"_s}, 1);
    auto* radios = new QHBoxLayout;
    for (TCvRadioGroup* r : {RGTipoDestino, RGFiltrarLancamentos, RGCabecalhosGrupos}) {
        radios->addWidget(r);
        // Connected after Radio has set the starting index, because the handler reaches buttons
        // that are created only further down. The enabling for the starting state is done by the
        // explicit AjustaBotoes call at the end of the constructor.
        connect(r, &TCvCustomRadioGroup1::Click, this, [this] { AjustaBotoes(); });
    }

    BtnGerarLctos = NovoBotao(this, u"BtnGerarLctos"_s, u"&Gerar Lctos"_s);
    BtnVizualizarLctos = NovoBotao(this, u"BtnVizualizarLctos"_s, u"&Vizualizar Lctos"_s);
    BtnImprimirLctos = NovoBotao(this, u"BtnImprimirLctos"_s, u"&Imprimir Lctos"_s);
    BtnSalvarConfiguracao = NovoBotao(this, u"BtnSalvarConfiguracao"_s, u"Sal&var Configurações Padrão"_s);
    BtnRestaurarConfiguracao =
        NovoBotao(this, u"BtnRestaurarConfiguracao"_s, u"&Restaurar Configurações Padrão"_s);
    BtnContasSinteticas = NovoBotao(this, u"BtnContasSinteticas"_s, u"Visualizar &Contas Sintéticas"_s);
    BtnSair = NovoBotao(this, u"BtnSair"_s, u"&Sair"_s);
    auto* botoes = new QGridLayout;
    botoes->addWidget(BtnGerarLctos, 0, 0);
    botoes->addWidget(BtnVizualizarLctos, 0, 1);
    botoes->addWidget(BtnImprimirLctos, 0, 2);
    botoes->addWidget(BtnSair, 0, 3);
    botoes->addWidget(BtnSalvarConfiguracao, 1, 0);
    botoes->addWidget(BtnRestaurarConfiguracao, 1, 1);
    botoes->addWidget(BtnContasSinteticas, 1, 2);

    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(dados);
    corpo->addLayout(chaves);
    corpo->addLayout(radios);
    corpo->addLayout(botoes);

    connect(BtnDiretorio, &QToolButton::clicked, this, [this] {
        QString escolhido;
        SelecionaDiretorio(ECDiretorio->text(), escolhido);
        // An empty result keeps the folder already in the field.
        if (!escolhido.isEmpty()) ECDiretorio->setText(escolhido);
    });
    connect(BtnGerarLctos, &QPushButton::clicked, this, [this] { ProcessaExportacaoContabil(false); });
    connect(BtnVizualizarLctos, &QPushButton::clicked, this, [this] { ProcessaExportacaoContabil(true); });
    connect(BtnImprimirLctos, &QPushButton::clicked, this, [this] { ImprimeLancamentos(); });
    connect(BtnSalvarConfiguracao, &QPushButton::clicked, this, [this] { SalvaConfiguracao(); });
    connect(BtnRestaurarConfiguracao, &QPushButton::clicked, this, [this] { RestauraConfiguracao(); });
    connect(BtnContasSinteticas, &QPushButton::clicked, this,
            [this] { AbreCadContasIntegracaoContabil(this); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    AjustaBotoes();
}

// Defined here because the header only forward-declares the classes held by its unique_ptr
// members, and destroying them needs their full definitions. Defaulting it inside the class would
// not compile for the files that include the header.
TExportacaoContabil::~TExportacaoContabil() = default;

// The defaults are loaded on the first show only; a later show would otherwise overwrite what the
// user has chosen since. The order counts: the layout must be restored before
// DefineArquivoExportacao looks it up, and the destination before AjustaBotoes reads it.
void TExportacaoContabil::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    try {
        configuracao_->CarregaConfiguracao();
        AplicaLayoutSalvo();
    } catch (const std::exception&) {
        // no saved defaults: the form's own
    }
    DefineArquivoExportacao();
    AjustaBotoes();
}

// Text is remembered on entry and compared on exit, so merely tabbing through a field changes
// nothing. This matters because the reactions overwrite fields: a new layout replaces folder and
// file name, and a new month replaces the end day. Updating the remembered text before reacting
// stops a second focus-out from repeating the work. The event always continues to the base class.
bool TExportacaoContabil::eventFilter(QObject* o, QEvent* e) {
    const bool layout = o == DBLCBConfigLctoContabil || o->parent() == DBLCBConfigLctoContabil;
    const bool mes = o == EDMesAnoMovimento;
    if (e->type() == QEvent::FocusIn) {
        if (layout) layoutAoEntrar_ = DBLCBConfigLctoContabil->GetAsTextSemLiterais();
        if (mes) mesAoEntrar_ = EDMesAnoMovimento->text();
    } else if (e->type() == QEvent::FocusOut) {
        if (layout && DBLCBConfigLctoContabil->GetAsTextSemLiterais() != layoutAoEntrar_) {
            layoutAoEntrar_ = DBLCBConfigLctoContabil->GetAsTextSemLiterais();
            DefineArquivoExportacao();
        }
        if (mes && EDMesAnoMovimento->text() != mesAoEntrar_) {
            mesAoEntrar_ = EDMesAnoMovimento->text();
            MesMudou();
        }
    }
    return QDialog::eventFilter(o, e);
}

// Accepts month, slash and a year of exactly two characters: "02/24" gives month 2 and year 24,
// which is expanded to a full year, with day 1. "2/24" also passes, while "02/4" and "0224" return
// an invalid date. A month such as 13 needs no check of its own, since QDate is then invalid.
QDate TExportacaoContabil::MesAno() const {
    const QStringList partes = EDMesAnoMovimento->text().trimmed().split(u'/');
    if (partes.size() != 2) return {};
    bool okMes = false, okAno = false;
    const int mes = partes[0].trimmed().toInt(&okMes);
    const int ano = partes[1].trimmed().toInt(&okAno);
    if (!okMes || !okAno || partes[1].trimmed().size() != 2) return {};
    return QDate(ExpandeAnoDoisDigitos(ano), mes, 1);
}

// Day 0 or a day past the end of the month yields an invalid QDate and is not adjusted. Callers
// must test isValid before comparing or using the result.
QDate TExportacaoContabil::DataInicial() const {
    const QDate m = MesAno();
    return m.isValid() ? QDate(m.year(), m.month(), int(ENDiaInicial->AsInteger())) : QDate();
}

QDate TExportacaoContabil::DataFinal() const {
    const QDate m = MesAno();
    return m.isValid() ? QDate(m.year(), m.month(), int(ENDiaFinal->AsInteger())) : QDate();
}

// Only the end day follows the month: typing "04/24" sets it to 30. The start day stays as typed,
// and an unreadable month leaves both days alone.
void TExportacaoContabil::MesMudou() {
    const QDate m = MesAno();
    if (m.isValid()) ENDiaFinal->SetAsInteger(m.daysInMonth());
}

// Repeats the field checks because a day can become wrong without being edited. With start day 30
// in month 01, changing the month to 02 resets the end day but leaves 30, which is refused here.
// Validity is tested before order, so the comparison only sees real dates.
bool TExportacaoContabil::ValidaPeriodo() {
    if (!DataInicial().isValid()) {
        Mensagem(u"Data inválida."_s, 1);
        ENDiaInicial->SetFocus();
        return false;
    }
    if (!DataFinal().isValid()) {
        Mensagem(u"Data inválida."_s, 1);
        ENDiaFinal->SetFocus();
        return false;
    }
    if (DataInicial() > DataFinal()) {
        Mensagem(u"Dia Inicial maior que o Dia Final."_s, 1);
        ENDiaFinal->SetFocus();
        return false;
    }
    return true;
}

// Translates the code shown in the lookup into a key by scanning the layout list. The list is
// opened once, with Pk 0, and stays open until the lookup's extra button closes it. An empty text,
// an unknown code and a failure to open the list all return 0.
int TExportacaoContabil::PkLayout() const {
    const QString codigo = DBLCBConfigLctoContabil->GetAsTextSemLiterais().trimmed();
    if (codigo.isEmpty()) return 0;
    try {
        if (!cdsLayouts_->Active()) {
            cdsLayouts_->FetchParams();
            DefineParametros(cdsLayouts_->Params(), u"Pk"_s, 0);
            cdsLayouts_->Reabre();
        }
    } catch (const std::exception&) {
        return 0;
    }
    for (cdsLayouts_->First(); !cdsLayouts_->Eof(); cdsLayouts_->Next())
        if (cdsLayouts_->FieldByName(u"CODIGO")->AsString().trimmed() == codigo)
            return cdsLayouts_->FieldByName(u"PK")->AsInteger();
    return 0;
}

// Uses a dataset of its own, opened for one key, so the cached list keeps its parameters and
// cursor, and the export works with the layout as it is stored now. Layout is left untouched when
// false is returned; read errors pass to the caller.
bool TExportacaoContabil::LeLayout(int Pk, TLayoutLancamento& Layout) {
    if (Pk == 0) return false;
    TCvClientDataSet cds(u"cdsConfigLctoContabil"_s);
    cds.SetRemoteServer(conexao_.get());
    cds.SetProviderName(u"dspConfigLctoContabil"_s);
    cds.FetchParams();
    DefineParametros(cds.Params(), u"Pk"_s, Pk);
    cds.Reabre();
    if (cds.IsEmpty()) return false;
    Layout = LeLayoutLancamento(cds);
    return true;
}

// The field's enabled state records whether the previous layout asked for a batch. Going from a
// layout that does not ask to one that does proposes 1; if the user types 7 and picks another
// layout that asks, 7 stays. A layout that does not ask, or no layout, sets 0 and disables the
// field.
void TExportacaoContabil::AtualizaLote() {
    TLayoutLancamento l;
    const int pk = PkLayout();
    bool solicita = false;
    if (pk != 0 && cdsLayouts_->Active() && cdsLayouts_->FieldByName(u"PK")->AsInteger() == pk)
        solicita = cdsLayouts_->FieldByName(u"SOLICITALOTE")->AsString() == u"S"_s;
    if (solicita) {
        if (!ENLote->isEnabled()) ENLote->SetAsInteger(1);
        ENLote->setEnabled(true);
    } else {
        ENLote->SetAsInteger(0);
        ENLote->setEnabled(false);
    }
}

// PkLayout runs first to place the cursor, and AtualizaLote leaves it on the same record, so the
// FieldByName calls below read the chosen layout. Without a layout, folder and file name stay as
// they are; a layout with a blank path replaces only the file name.
void TExportacaoContabil::DefineArquivoExportacao() {
    const int pk = PkLayout();
    AtualizaLote();
    if (pk == 0) return;
    const QString caminho = cdsLayouts_->FieldByName(u"CAMINHOARQUIVO")->AsString();
    if (!caminho.trimmed().isEmpty()) ECDiretorio->setText(caminho);
    TLayoutLancamento layout;
    layout.NomeArquivo = cdsLayouts_->FieldByName(u"NOMEARQUIVO")->AsString();
    // An invalid day falls back to the first of the month, so the name can still be built while
    // the days are being edited. If the month is unreadable too, the date passed on is invalid.
    const QDate inicial = DataInicial().isValid() ? DataInicial() : MesAno();
    const QDate final = DataFinal().isValid() ? DataFinal() : MesAno();
    TCvInterpretador interpretador;
    // The last entry of the latest generation, or null while the list is empty, as it is before
    // the first run.
    const TLancamentoContabil* atual = lista_->Lancamentos.empty() ? nullptr : &lista_->Lancamentos.back();
    try {
        // If building the name fails, setText is never reached and the previous file name remains
        // after the message.
        ECArquivo->setText(NomeArquivoLancamentos(layout, atual, inicial, final, interpretador));
    } catch (const std::exception& e) {
        MostraErro(e);
    }
}

// The generate button stays enabled even for the checking sheet, because
// ProcessaExportacaoContabil answers that case with an explanation.
void TExportacaoContabil::AjustaBotoes() {
    const bool planilha = RGTipoDestino->ItemIndex() == 1;
    BtnVizualizarLctos->setEnabled(!planilha);
    BtnImprimirLctos->setEnabled(planilha);
    BtnGerarLctos->setEnabled(true);
}

TOpcoesLancamentos TExportacaoContabil::Opcoes() const {
    TOpcoesLancamentos o;
    o.Lote = int(ENLote->AsInteger());
    for (int i = 0; i < kTiposLancamento; ++i)
        o.Tipos[size_t(i)] = CBTipos[size_t(i)]->isChecked();
    // The clamp keeps an index outside the list from becoming an invalid enum value: -1 becomes 0,
    // the first option. The captions given to the radio groups must keep the order of these enums,
    // since only the index is carried over.
    o.Filtro = TFiltroContas(std::clamp(RGFiltrarLancamentos->ItemIndex(), 0, 2));
    o.Cabecalhos = TCabecalhosGrupos(std::clamp(RGCabecalhosGrupos->ItemIndex(), 0, 2));
    o.CnpjEmpresa = Ambiente ? Ambiente->CnpjEmpresa : QString();
    return o;
}

// Reopened for each generation, so accounts changed between two runs are picked up. The parameters
// are fetched only while the dataset is closed, and the company key is 0 when there is no
// Ambiente.
TContasIntegracao TExportacaoContabil::LeContasIntegracao() {
    if (!cdsContasIntegracao_->Active()) cdsContasIntegracao_->FetchParams();
    DefineParametros(cdsContasIntegracao_->Params(), u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    cdsContasIntegracao_->Reabre();
    return TContasIntegracao::DoRegistro(*cdsContasIntegracao_);
}

// Fills the map from account code to reduced code that lista_ points to, so it must run before the
// entries are generated. The map is cleared first, which drops accounts removed since the last
// run; if a code appears twice, the last row wins.
void TExportacaoContabil::LePlanoContas() {
    if (!cdsPlanoContas_->Active()) cdsPlanoContas_->FetchParams();
    TParams& p = cdsPlanoContas_->Params();
    for (int i = 0; i < p.Count(); ++i) {
        const QString nome = p[i].Name().toUpper();
        // Each parameter other than PK and FK_GRUPOEMPRESAS receives the company key, whatever its
        // name. A new parameter on this provider would need its own case here.
        p[i].SetAsInteger(nome == QLatin1String("PK") ? 0
                          : nome == QLatin1String("FK_GRUPOEMPRESAS")
                              ? (Ambiente ? Ambiente->PkGrupoEmpresas : 0)
                              : (Ambiente ? Ambiente->PkEmpresa : 0));
    }
    cdsPlanoContas_->Reabre();
    plano_.clear();
    plano_.reserve(cdsPlanoContas_->RecordCount());
    // The field objects are looked up once, after reopening, and give the current row's value as
    // the cursor moves.
    const TField* codigo = cdsPlanoContas_->FieldByName(u"CODIGOCONTA");
    const TField* reduzido = cdsPlanoContas_->FieldByName(u"CODIGOREDUZIDO");
    for (cdsPlanoContas_->First(); !cdsPlanoContas_->Eof(); cdsPlanoContas_->Next())
        plano_.insert(codigo->AsString(), reduzido->AsString());
}

// Period and company are copied to the source on each call, because Abre reads them whenever the
// generator opens a provider. Exceptions end here, so they do not cross the waiting window or the
// print job that runs this. After a false result the destination may already hold some entries,
// and the caller has to discard them.
bool TExportacaoContabil::Gera(TDestinoLancamentos& Destino) {
    try {
        CursorEspera espera;
        fonte_->Empresa = Ambiente ? Ambiente->PkEmpresa : 0;
        fonte_->Inicial = FromQDate(DataInicial());
        fonte_->Final = FromQDate(DataFinal());
        const TContasIntegracao contas = LeContasIntegracao();
        GeraLancamentosContabeis(Opcoes(), contas, *fonte_, Destino);
        return true;
    } catch (const std::exception& e) {
        // a partial list is never exported as if it were the whole period
        MostraErro(e, u"A exportação não foi gerada."_s);
        return false;
    }
}

// Each stage stops the run on failure, and nothing is written until all the entries exist. False
// therefore covers refused fields, a failed generation, a preview the user did not confirm and a
// file that was not written.
bool TExportacaoContabil::ProcessaExportacaoContabil(bool Visualizar) {
    // without any layout there is nothing to choose: the user is told where one is made
    if (DBLCBConfigLctoContabil->GetAsTextSemLiterais().trimmed().isEmpty() && !ExisteLayout()) {
        Mensagem(u"Não há configuração de exportação contábil cadastrada. Cadastre uma pelo botão "
                 u"\"+\" de \"Configuração:\" (ou em Configuração de Lançamentos Contábeis) e escolha-a."_s,
                 1);
        DBLCBConfigLctoContabil->SetFocus();
        return false;
    }
    // Short-circuit order: the period is examined only after the required fields, including month
    // and layout, have passed.
    if (!ValidaControles(this) || !ValidaPeriodo()) return false;
    imprimindo_ = false;
    // With the checking sheet chosen, "Gerar Lctos" has nothing for a file: the user is told.
    if (!Visualizar && RGTipoDestino->ItemIndex() == 1) {
        Mensagem(u"Com \"Planilha Conferência\" escolhida em \"Gerar:\" os lançamentos não vão para o "
                 u"arquivo. Escolha \"Arquivo Exportação\" para gerar o arquivo, ou use \"Imprimir Lctos\" "
                 u"para a planilha."_s,
                 2);
        return false;
    }
    // Starts from an empty list so the file cannot mix this period with the entries of an earlier
    // run.
    lista_->Lancamentos.clear();
    // Stays false unless Gera completes, so a routine that never ran counts as a failure. Gera
    // reports its own errors; the catch below serves LePlanoContas and the waiting window.
    bool gerou = false;
    try {
        LePlanoContas();
        ExecutaAguardeProcessando(
            this, u"Gerando Lançamentos."_s, nullptr, [this, &gerou] { gerou = Gera(*lista_); }, nullptr);
    } catch (const std::exception& e) {
        MostraErro(e, u"A exportação não foi gerada."_s);
        return false;
    }
    if (!gerou) {
        // Entries left by a failed run would otherwise remain visible through Lancamentos() and
        // would feed the next file name in DefineArquivoExportacao.
        lista_->Lancamentos.clear();
        return false;
    }
    // The preview is consulted only in the viewing mode. Declining it writes no file but keeps the
    // generated list.
    if (Visualizar && !AbrePrevia(this, *lista_, Ambiente ? Ambiente->PkEmpresa : 0)) return false;
    bool gravou = false;
    try {
        TLayoutLancamento layout;
        if (!LeLayout(PkLayout(), layout)) return false;
        ExecutaAguardeProcessando(
            this, u"Gerando Arquivo dos Lançamentos."_s, nullptr,
            [this, &layout, &gravou] {
                TCvInterpretador interpretador;
                // All lines are formatted in memory before the writing call, so an error in the
                // layout's formatting leaves the target file untouched.
                const QStringList linhas = LinhasArquivoLancamentos(layout, *lista_, interpretador);
                // The folder and name are trimmed and cleaned exactly as in ArquivoGerado, which
                // supplies the path for the final message. Change both together, or the message
                // will name another file.
                gravou = GravaArquivoLancamentos(ECDiretorio->text().trimmed(),
                                                 LimpaNomeArquivo(ECArquivo->text().trimmed()), linhas);
            },
            nullptr);
    } catch (const std::exception& e) {
        MostraErro(e);
        return false;
    }
    if (gravou)
        Mensagem(u"Arquivo gerado: %1 (%2 lançamento(s))."_s.arg(QDir::toNativeSeparators(ArquivoGerado()))
                     .arg(lista_->Lancamentos.size()),
                 0);
    return gravou;
}

// Opens the same cached list as PkLayout, with the same Pk 0, so whichever runs first loads it for
// both.
bool TExportacaoContabil::ExisteLayout() const {
    try {
        if (!cdsLayouts_->Active()) {
            cdsLayouts_->FetchParams();
            DefineParametros(cdsLayouts_->Params(), u"Pk"_s, 0);
            cdsLayouts_->Reabre();
        }
        return !cdsLayouts_->IsEmpty();
    } catch (const std::exception&) {
        // the list cannot be read: the required field says the rest
        return true;
    }
}

QString TExportacaoContabil::ArquivoGerado() const {
    return QDir(ECDiretorio->text().trimmed()).filePath(LimpaNomeArquivo(ECArquivo->text().trimmed()));
}

// Generates directly into the checking sheet, which passes each line to the printer, so neither
// lista_ nor the file fields are filled. The routine runs inside the print job, after the period
// has been validated.
bool TExportacaoContabil::ImprimeLancamentos() {
    if (!ValidaControles(this) || !ValidaPeriodo()) return false;
    imprimindo_ = true;
    // Starts true because the job may end without running the routine; the result of
    // ExecutaImpressao then decides alone.
    bool gerou = true;
    const auto rotina = [this, &gerou] {
        TCvPrinter* p = CvPrinter();
        TPlanilhaConferencia planilha({QDateTime::currentDateTime(), DataInicial(), DataFinal(),
                                       TFiltroContas(RGFiltrarLancamentos->ItemIndex())},
                                      [p](const QString& linha) {
                                          // Prints at the printer's current line and then advances
                                          // by one, so successive lines do not overprint each
                                          // other.
                                          p->Imprime(p->LinhaAtual(), 0, false, linha);
                                          p->SaltaLinhas(1, false);
                                      });
        gerou = Gera(planilha);
    };
    try {
        // The print call must stay on the left: gerou gets its real value while the job runs, and
        // read earlier it would still be true.
        return ExecutaImpressao(this, rotina) && gerou;
    } catch (const std::exception& e) {
        MostraErro(e);
        return false;
    }
}

void TExportacaoContabil::SalvaConfiguracao() {
    if (Mensagem(u"Sobrepõe Configuração Anterior"_s, 3, 1) != 6) return;
    std::vector<tComponentePropriedade> c;
    // The saved order differs from the screen and enum order: the six cheque kinds come right
    // after the titles, so DepositosCheques is at position 10 here but row 20 of kChaves. CBTipos
    // is indexed by kind, which keeps each entry tied to the right box.
    for (TTipoLancamento t : kOrdemPadrao)
        c.push_back(ComponentePropriedade(CBTipos[size_t(t)], u"Checked"_s));
    for (TCvRadioGroup* r : {RGTipoDestino, RGFiltrarLancamentos, RGCabecalhosGrupos})
        c.push_back(ComponentePropriedade(r, u"ItemIndex"_s));
    // The lookup's text is copied to the helper edit just before saving, since nothing else keeps
    // the two in step.
    textoLayout_->setText(DBLCBConfigLctoContabil->GetAsTextSemLiterais());
    c.push_back(ComponentePropriedade(textoLayout_.get(), u"Text"_s));
    try {
        configuracao_->GravaConfiguracao(c);
    } catch (const std::exception& e) {
        MostraErro(e);
    }
}

// Looks for the saved line that starts with the lookup's name and "|Text|" and takes everything
// after it: "DBLCBConfigLctoContabil|Text|005" restores "005". Should several lines match, the
// last one stays. Folder, file and batch are not touched here, so callers follow up with
// DefineArquivoExportacao.
void TExportacaoContabil::AplicaLayoutSalvo() {
    const QString prefixo = DBLCBConfigLctoContabil->objectName() + u"|Text|"_s;
    for (const QString& l : configuracao_->Linhas())
        if (l.startsWith(prefixo, Qt::CaseInsensitive)) {
            DBLCBConfigLctoContabil->SetText(l.mid(prefixo.size()));
            // Records the restored text as the known one, so leaving the lookup afterwards is not
            // mistaken for a change of layout.
            layoutAoEntrar_ = DBLCBConfigLctoContabil->GetAsTextSemLiterais();
        }
}

// Takes the same steps as the first show, but reports an error, since here the user asked for the
// defaults. The refresh runs even after a failure, because some controls may already have been
// restored.
void TExportacaoContabil::RestauraConfiguracao() {
    try {
        configuracao_->CarregaConfiguracao();
        AplicaLayoutSalvo();
    } catch (const std::exception& e) {
        MostraErro(e);
    }
    DefineArquivoExportacao();
    AjustaBotoes();
}

void AbreExportacaoContabil(QWidget* Owner) {
    if (!VerificaDireito(u"ExportacaoContabil"_s, tdAcesso)) return;
    // The unique_ptr destroys the form when the modal loop returns, although it also has a parent;
    // a QObject deleted first removes itself from its parent, so it is not deleted twice.
    std::unique_ptr<TExportacaoContabil> form(new TExportacaoContabil(Owner));
    ShowFormModal(form.get());
}
