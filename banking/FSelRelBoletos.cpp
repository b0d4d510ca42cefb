/*
 * Collects the filters of the boleto report and runs it with the layout the user picks. The status
 * radio group is only a shortcut that ticks the six situation boxes; the report receives the
 * boxes, not the radio choice. The account narrows the carteira lookup, and a different account
 * empties it. On printing, the mandatory fields are validated, then the filters become name=value
 * entries that go to the report along with the layout key and a title describing the main dates.
 */
#include "banking/FSelRelBoletos.h"

#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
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
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The initial tick matters for the two due-date boxes; those of the situation group are
// overwritten by AplicaStatus.
QCheckBox* Caixa(QWidget* pai, const QString& nome, const QString& legenda, bool marcada) {
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(nome);
    c->setChecked(marcada);
    return c;
}

// Gives 'S' or 'N' with the quotes included, so the value reaches the report as quoted text.
QString SimNao(const QCheckBox* c) {
    return u"'"_s + (c->isChecked() ? u"S"_s : u"N"_s) + u"'"_s;
}

} // namespace

// Ends with AplicaStatus, which needs the radio group and all six boxes to exist.
TSelRelBoletos::TSelRelBoletos(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelRelBoletos"_s);
    setWindowTitle(u"Relatório de Boletos"_s);
    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    corpo->addLayout(f);
    DbLCBCliente = LookupSelecaoBoleto(this, f, u"Cliente"_s, u"DbLCBCliente"_s,
                                       u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where (T.FK_EMPRESAS = "
                                       ":FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
                                       u"CODIGO"_s, u"NOME"_s);
    // Fills the two parameters named in the customer query: a customer is listed when it belongs
    // to the current company or to its group. Both become 0 when no environment is loaded.
    DefineParametroSelecao(DbLCBCliente, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroSelecao(DbLCBCliente, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    EDDataBase = NovoEditData(this, u"EDDataBase"_s);
    EDDataBase->Corvane()->Obrigatorio = true;
    // Today is the default, and Titulo mentions the base date only when it differs from today.
    EDDataBase->SetAsDate(Date());
    f->addRow(u"Data Base"_s, EDDataBase);
    DbLCBContaCorrente = LookupContaBoleto(this, f, false);
    DbLCBContaCorrente->EditAssociado()->setPlaceholderText(u"Todas as Contas Correntes"_s);
    // The extra button appears only if the account form is registered as an opening, since this
    // dialog reaches it by name alone.
    DbLCBContaCorrente->SetBotaoAdicional(AberturaRegistrada(u"AbreCadContaCorrente"_s));
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        // The current account goes in and the returned key comes out as an integer; a result that
        // is no number becomes 0.
        iPkRetorno = ExecutaAbertura(u"AbreCadContaCorrente"_s, this, {ChaveLookupBoleto(DbLCBContaCorrente)}).toInt();
    };
    DbLCBCarteira = LookupCarteiraBoleto(this, f, false);
    DbLCBCarteira->EditAssociado()->setPlaceholderText(u"Todas as Carteiras"_s);

    // Creates the two editors of a period and stores them in the members passed by reference. The
    // suffix forms the object names: Emissao gives GBEmissao, EDEmissaoInicial and EDEmissaoFinal.
    const auto periodo = [&](const QString& titulo, TCvEditDate*& inicial, TCvEditDate*& final,
                             const QString& sufixo) {
        auto* g = new QGroupBox(titulo, this);
        g->setObjectName(u"GB"_s + sufixo);
        auto* h = new QHBoxLayout(g);
        inicial = NovoEditData(g, u"ED"_s + sufixo + u"Inicial"_s);
        final = NovoEditData(g, u"ED"_s + sufixo + u"Final"_s);
        h->addWidget(inicial);
        h->addWidget(new QLabel(u"a"_s, g));
        h->addWidget(final);
        return g;
    };
    auto* datas = new QHBoxLayout;
    datas->addWidget(periodo(u"Emissão"_s, EDEmissaoInicial, EDEmissaoFinal, u"Emissao"_s));
    datas->addWidget(periodo(u"Vencimento"_s, EDVencimentoInicial, EDVencimentoFinal, u"Vencimento"_s));
    corpo->addLayout(datas);

    auto* inclui = new QHBoxLayout;
    CBVencidos = Caixa(this, u"CBVencidos"_s, u"Inclui Vencidos"_s, true);
    CBVencer = Caixa(this, u"CBVencer"_s, u"Inclui A Vencer"_s, true);
    inclui->addWidget(CBVencidos);
    inclui->addWidget(CBVencer);
    inclui->addStretch();
    corpo->addLayout(inclui);

    auto* gs = new QGroupBox(u"Situação"_s, this);
    gs->setObjectName(u"GBSituacao"_s);
    auto* gl = new QGridLayout(gs);
    CBBoletoGerado = Caixa(gs, u"CBBoletoGerado"_s, u"Boleto Gerado"_s, false);
    CBArquivoGerado = Caixa(gs, u"CBArquivoGerado"_s, u"Arquivo Gerado"_s, false);
    CBEntradaConfirmada = Caixa(gs, u"CBEntradaConfirmada"_s, u"Entrada Confirmada"_s, false);
    CBEntradaRejeitada = Caixa(gs, u"CBEntradaRejeitada"_s, u"Entrada Rejeitada"_s, false);
    CBCancelado = Caixa(gs, u"CBCancelado"_s, u"Cancelado"_s, false);
    CBLiquidado = Caixa(gs, u"CBLiquidado"_s, u"Liquidado"_s, false);
    int n = 0;
    for (QCheckBox* c :
         {CBBoletoGerado, CBArquivoGerado, CBEntradaConfirmada, CBEntradaRejeitada, CBCancelado, CBLiquidado}) {
        // Three boxes per row: the fifth has n = 4, which gives row 1, column 1.
        gl->addWidget(c, n / 3, n % 3);
        ++n;
    }
    RGStatus = new QGroupBox(u"Status"_s, this);
    RGStatus->setObjectName(u"RGStatus"_s);
    auto* rl = new QVBoxLayout(RGStatus);
    status_ = new QButtonGroup(this);
    RBEmAberto = new QRadioButton(u"Em Aberto"_s, RGStatus);
    RBLiquidado = new QRadioButton(u"Liquidado"_s, RGStatus);
    RBTodas = new QRadioButton(u"Todas"_s, RGStatus);
    int id = 0;
    // The ids follow this order, 0 for open, 1 for settled and 2 for all, and AplicaStatus tests
    // those numbers. Reordering the list would change what each button ticks.
    for (QRadioButton* r : {RBEmAberto, RBLiquidado, RBTodas}) {
        rl->addWidget(r);
        status_->addButton(r, id++);
    }
    RBEmAberto->setChecked(true);
    auto* situacao = new QHBoxLayout;
    situacao->addWidget(gs, 1);
    situacao->addWidget(RGStatus);
    corpo->addLayout(situacao);
    // idClicked answers to clicks, not to setChecked, so the default choice above does not tick
    // the boxes by itself. Boxes changed by hand hold until the next click or show.
    connect(status_, &QButtonGroup::idClicked, this, [this] { AplicaStatus(); });

    auto* fl = new QFormLayout;
    DbLCBLayOutCustomizado = LookupLayoutBoleto(this, fl);
    DbLCBLayOutCustomizado->Corvane()->Obrigatorio = true;
    // Must exist before CarregaLayouts, which fills it.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    DbLCBLayOutCustomizado->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        // The editor may have added or changed layouts, so the list is reloaded before the
        // returned key is selected. Key 0 assigns nothing.
        CarregaLayouts();
        if (iPkRetorno != 0) DbLCBLayOutCustomizado->AtribuiChave(iPkRetorno);
    };
    corpo->addLayout(fl);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BBImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { ContaEscolhida(); });
    AplicaStatus();
}

// The layout dataset is a member and is destroyed before the combo, which is a child widget, so
// the combo has to let go of it here.
TSelRelBoletos::~TSelRelBoletos() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

// Brings the boxes back in line with the radio choice on each show event, overwriting ticks made
// by hand before it.
void TSelRelBoletos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    AplicaStatus();
}

// Option 2 satisfies both tests and ticks everything. Option 0 ticks the first four and clears
// cancelled and settled; option 1 does the reverse. With no button checked the id is -1 and all
// six are cleared.
void TSelRelBoletos::AplicaStatus() {
    const int s = status_->checkedId();
    const bool aberto = s == 0 || s == 2, liquidado = s == 1 || s == 2;
    for (QCheckBox* c : {CBBoletoGerado, CBArquivoGerado, CBEntradaConfirmada, CBEntradaRejeitada})
        c->setChecked(aberto);
    for (QCheckBox* c : {CBCancelado, CBLiquidado})
        c->setChecked(liquidado);
}

void TSelRelBoletos::ContaEscolhida() {
    const int conta = ChaveLookupBoleto(DbLCBContaCorrente);
    // The parameter is set even when the account is unchanged, so the carteira lookup always
    // matches the account on screen.
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, conta);
    // Validating the same account again keeps the carteira; going from account 3 to 4 empties it,
    // because the carteira may belong to the former one.
    if (conta == contaAnterior_) return;
    contaAnterior_ = conta;
    DbLCBCarteira->AtribuiTexto(QString());
}

// Detaches the combo while the dataset is being refilled, and attaches it again only if the
// reading succeeded. After a failure the combo is left without this list.
void TSelRelBoletos::CarregaLayouts() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
    if (LeLayoutsPermitidos(RelatorioBoletos, *cdsLayouts_))
        DbLCBLayOutCustomizado->SetCDSExplicito(cdsLayouts_.get());
}

// Resolves the combo's choice against the loaded list, so it depends on CarregaLayouts having run.
int TSelRelBoletos::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

// The names before the equals sign are what the report layouts refer to; renaming one here breaks
// its link to them. Empty dates are sent too, in whatever form DataLinhaRelatorio gives them. A
// ticked CBVencidos, for example, travels as sVencidos='S'.
QStringList TSelRelBoletos::Variaveis() const {
    const auto data = [](const TCvEditDate* e) { return DataLinhaRelatorio(e->AsDate()); };
    return {u"iFK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"dEmissaoInicial="_s + data(EDEmissaoInicial),
            u"dEmissaoFinal="_s + data(EDEmissaoFinal),
            u"dVctoInicial="_s + data(EDVencimentoInicial),
            u"dVctoFinal="_s + data(EDVencimentoFinal),
            u"dDataBase="_s + data(EDDataBase),
            u"iFk_Entidades="_s + QString::number(ChaveLookupBoleto(DbLCBCliente)),
            u"iFK_ContaCorrente="_s + QString::number(ChaveLookupBoleto(DbLCBContaCorrente)),
            u"iFk_Carteiras="_s + QString::number(ChaveLookupBoleto(DbLCBCarteira)),
            u"sVencidos="_s + SimNao(CBVencidos),
            u"sAVencer="_s + SimNao(CBVencer),
            u"sBoletoGerado="_s + SimNao(CBBoletoGerado),
            u"sArquivoGerado="_s + SimNao(CBArquivoGerado),
            u"sEntradaConfirmada="_s + SimNao(CBEntradaConfirmada),
            u"sEntradaRejeitada="_s + SimNao(CBEntradaRejeitada),
            u"sCancelado="_s + SimNao(CBCancelado),
            u"sLiquidado="_s + SimNao(CBLiquidado)};
}

// Adds a period only when both of its ends are filled. With just an initial due date the title
// stays silent about it, although Variaveis still sends that date as a filter.
QString TSelRelBoletos::Titulo() const {
    QString t = u"Boletos"_s;
    if (EDDataBase->AsDate() != Date()) t += u" Base:"_s + EDDataBase->text();
    if (EDVencimentoInicial->AsDate() != DataVazia && EDVencimentoFinal->AsDate() != DataVazia)
        t += u" Vcto: "_s + EDVencimentoInicial->text() + u" a "_s + EDVencimentoFinal->text();
    if (EDEmissaoInicial->AsDate() != DataVazia && EDEmissaoFinal->AsDate() != DataVazia)
        t += u" Emissao: "_s + EDEmissaoInicial->text() + u" a "_s + EDEmissaoFinal->text();
    return t;
}

// False means either that validation refused the form or that ExecutaMostrandoErro reported no
// success. Title and variables are built inside the lambda, so an error raised while building them
// is handled like one from the report.
bool TSelRelBoletos::Imprime() {
    if (!ValidaControles(this)) return false;
    return ExecutaMostrandoErro([&] { ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Variaveis()); });
}

// The right is checked before the form is built, so a refused user costs no lookups. The literal
// matches the form's object name.
void AbreSelRelBoletos(QWidget* Owner) {
    if (!VerificaDireito(u"SelRelBoletos"_s, tdAcesso)) return;
    std::unique_ptr<TSelRelBoletos> form(new TSelRelBoletos(Owner));
    ShowFormModal(form.get());
}
