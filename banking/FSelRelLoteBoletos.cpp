/*
 * Gathers the filters of the boleto batch reports in a modal dialog and passes them as
 * "name=value" lines to the chosen layout. Unlike a data-bound form, it keeps no row: each filter
 * is read from its control when the report is run. The account drives the carteira lookup through
 * a query parameter, and the layout list is loaded during construction and again after the
 * configuration form has been used.
 */
#include "banking/FSelRelLoteBoletos.h"

#include "banking/LibBoletos.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelRelLoteBoletos::TSelRelLoteBoletos(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelRelLoteBoletos"_s);
    setWindowTitle(u"Relatório de Lotes de Boletos"_s);
    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    corpo->addLayout(f);
    DBLCBLote = LookupSelecaoBoleto(this, f, u"Lote"_s, u"DBLCBLote"_s,
                                    u"Select T.PK, T.CODIGO, T.DATAPROCESSAMENTO, T.ENVIORETORNO, T.ARQUIVO "
                                    "From LOTEBOLETOS T Where T.FK_EMPRESAS = :FK_Empresas and ClausulaLookup"_s,
                                    u"CODIGO"_s, u"ARQUIVO"_s);
    DBLCBLote->ListField = u"T.CODIGO;T.DATAPROCESSAMENTO;T.ENVIORETORNO;T.ARQUIVO"_s;
    DBLCBLote->ListFieldDisplay = u"Código;Processamento;Tipo;Arquivo"_s;
    // Supplies :FK_Empresas for the query above, which limits the list to batches of the current
    // company; without an Ambiente the parameter is 0.
    DefineParametroSelecao(DBLCBLote, u"FK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DbLCBContaCorrente = LookupContaBoleto(this, f, false);
    DbLCBCarteira = LookupCarteiraBoleto(this, f, false);

    RGTipoLote = new QGroupBox(u"Tipo Lote"_s, this);
    RGTipoLote->setObjectName(u"RGTipoLote"_s);
    auto* tl = new QHBoxLayout(RGTipoLote);
    RBTodos = new QRadioButton(u"Todos"_s, RGTipoLote);
    RBEnvio = new QRadioButton(u"Envio"_s, RGTipoLote);
    RBRetorno = new QRadioButton(u"Retorno"_s, RGTipoLote);
    for (QRadioButton* r : {RBTodos, RBEnvio, RBRetorno})
        tl->addWidget(r);
    // The three buttons share RGTipoLote as parent, which makes them mutually exclusive in Qt, so
    // checking one here means the group starts with a defined kind.
    RBTodos->setChecked(true);
    corpo->addWidget(RGTipoLote);

    auto* gp = new QGroupBox(u"Processamento"_s, this);
    gp->setObjectName(u"GBProcessamento"_s);
    auto* hp = new QHBoxLayout(gp);
    EDInicial = new TCvEditDate(gp);
    EDInicial->setObjectName(u"EDInicial"_s);
    EDFinal = new TCvEditDate(gp);
    EDFinal->setObjectName(u"EDFinal"_s);
    hp->addWidget(EDInicial);
    hp->addWidget(new QLabel(u"a"_s, gp));
    hp->addWidget(EDFinal);
    corpo->addWidget(gp);

    auto* fl = new QFormLayout;
    DbLCBLayOutCustomizado = LookupLayoutBoleto(this, fl);
    // without a layout the generator has nothing to open: the choice is required
    DbLCBLayOutCustomizado->Corvane()->Obrigatorio = true;
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    // The reload comes before AtribuiChave, so that a layout just created in the configuration
    // form is in the list when its key is assigned.
    DbLCBLayOutCustomizado->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
        if (iPkRetorno != 0) DbLCBLayOutCustomizado->AtribuiChave(iPkRetorno);
    };
    corpo->addLayout(fl);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // The handler leaves the bool argument untouched, so it reacts to the account without altering
    // the outcome of the validation.
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { ContaEscolhida(); });
}

// The lookup outlives cdsLayouts_, since child widgets are deleted by the base destructor after
// the members, so it is detached from the dataset first.
TSelRelLoteBoletos::~TSelRelLoteBoletos() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

// The carteira query gets the account on each call, but the chosen carteira is cleared only when
// the account differs from the previous one. Going from 0 to 5 clears it, validating 5 again keeps
// it, and going back to 0 clears it once more.
void TSelRelLoteBoletos::ContaEscolhida() {
    const int conta = ChaveLookupBoleto(DbLCBContaCorrente);
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, conta);
    if (conta == contaAnterior_) return;
    contaAnterior_ = conta;
    DbLCBCarteira->AtribuiTexto(QString());
}

// Detaches the lookup while the dataset is refilled; if LeLayoutsPermitidos returns false, it
// stays detached.
void TSelRelLoteBoletos::CarregaLayouts() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
    // the layouts of every report definition of the batch reports' group
    if (LeLayoutsPermitidos(DefinicoesGrupoRelatorio(GrupoRelatorioLoteBoletos), *cdsLayouts_))
        DbLCBLayOutCustomizado->SetCDSExplicito(cdsLayouts_.get());
}

int TSelRelLoteBoletos::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

// Produces lines such as iFK_Lote=12 and sTipo='E'. The kind is E or R for the matching button and
// T otherwise, and it is the one value wrapped in quotes here. Dates go through
// DataLinhaRelatorio.
QStringList TSelRelLoteBoletos::Variaveis() const {
    const auto data = [](const TCvEditDate* e) { return DataLinhaRelatorio(e->AsDate()); };
    const QString tipo = RBEnvio->isChecked() ? u"E"_s : RBRetorno->isChecked() ? u"R"_s : u"T"_s;
    return {u"iFK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"iFK_Lote="_s + QString::number(ChaveLookupBoleto(DBLCBLote)),
            u"iFK_Carteira="_s + QString::number(ChaveLookupBoleto(DbLCBCarteira)),
            u"iFK_ContaCorrente="_s + QString::number(ChaveLookupBoleto(DbLCBContaCorrente)),
            u"dInicial="_s + data(EDInicial),
            u"dFinal="_s + data(EDFinal),
            u"sTipo='"_s + tipo + u"'"_s};
}

bool TSelRelLoteBoletos::Imprime() {
    if (!ValidaControles(this)) return false;
    // Layout key and variables are evaluated inside the lambda, so an exception raised while
    // building them reaches ExecutaMostrandoErro just like one from the report itself.
    return ExecutaMostrandoErro(
        [&] { ExecutaRelatorioSelecao(this, PkLayout(), u"Lote de Boletos"_s, Variaveis()); });
}

void AbreSelRelLoteBoletos(QWidget* Owner, int Lote) {
    if (!VerificaDireito(u"SelRelLoteBoletos"_s, tdAcesso)) return;
    std::unique_ptr<TSelRelLoteBoletos> form(new TSelRelLoteBoletos(Owner));
    // A batch given by the caller is selected before the dialog is shown; 0 leaves the lookup
    // empty.
    if (Lote != 0) form->DBLCBLote->AtribuiChave(Lote);
    ShowFormModal(form.get());
}
