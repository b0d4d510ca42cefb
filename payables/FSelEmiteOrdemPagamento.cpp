/*
 * Turns a range of payment orders, or a ready list of keys, into one job for the printed-form
 * engine, to be printed or e-mailed. Both action buttons end in Emite, which validates the
 * controls, resolves the keys through Chaves, fills the job from the chosen layout row and runs
 * it. Reading the keys and running the job each go through a replaceable function held here; while
 * none is set, the keys come from the server and the job goes to ImprimeFormularios. A given list
 * wins over the range, while a single order key only presets both ends of the range.
 */
#include "payables/FSelEmiteOrdemPagamento.h"

#include "framework/LibAberturas.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FCadConfigFormulariosGrafica.h"
#include "reports/FCadConfiguracaoFormularios.h"
#include "reports/FuncoesImpressaoFormulario.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The function-local static is built on first use, so the slot exists whichever code asks for it
// first. It starts empty, and an empty std::function tests false, which is how Emite picks the
// default engine.
TExecutorEmissaoOrdens& Executor() {
    static TExecutorEmissaoOrdens e;
    return e;
}
TLeitorOrdensSelecionadas& Leitor() {
    static TLeitorOrdensSelecionadas l;
    return l;
}

// Reads the keys through a child module of the shop connection and keeps the order in which the
// server returns the rows. A range without orders gives an empty list, not an error.
QList<int> LeOrdensServidor(int PkEmpresa, int CodigoInicial, int CodigoFinal) {
    TCvSharedConnection conexao;
    conexao.ParentConnection = DMClient ? DMClient->SCGeralLoja : nullptr;
    conexao.ChildName = u"DMImpressaoFormularios"_s;
    // Declared after the connection it uses, so it is destroyed before it, also when Open throws.
    TCvClientDataSet cds(u"cdsOrdemPagtoSelecionadas"_s);
    cds.SetRemoteServer(&conexao);
    cds.SetProviderName(u"dspOrdemPagtoSelecionadas"_s);
    cds.Params().CreateParam(ftInteger, u"FK_EMPRESAS"_s).SetAsInteger(PkEmpresa);
    cds.Params().CreateParam(ftInteger, u"CODIGOINICIAL"_s).SetAsInteger(CodigoInicial);
    cds.Params().CreateParam(ftInteger, u"CODIGOFINAL"_s).SetAsInteger(CodigoFinal);
    cds.Open();
    QList<int> r;
    for (cds.First(); !cds.Eof(); cds.Next())
        r.append(cds.FieldByName(u"PK")->AsInteger());
    cds.Close();
    return r;
}

// The left joins keep an order in the list even when its title or its entity is missing. The
// aliases T, X and E are repeated in the lookups' ListField, so renaming one here means renaming
// it there.
const QString kSqlOrdens =
    u"Select T.PK, T.CODIGO, X.DATAEMISSAO, E.NOME From ORDEMPAGAMENTO T Left Join TITULOPAGARRECEBER X On X.PK = "
    "T.FK_TITULOPAGARRECEBER Left Join ENTIDADES E On E.PK = X.FK_ENTIDADES Where T.FK_EMPRESAS = :FK_EMPRESAS and "
    "ClausulaLookup"_s;

} // namespace

// Replaces the function for the whole process, not for one dialog. Passing an empty function
// brings the default engine back.
void DefineExecutorEmissaoOrdens(TExecutorEmissaoOrdens Executor_) {
    Executor() = std::move(Executor_);
}

void DefineLeitorOrdensSelecionadas(TLeitorOrdensSelecionadas Leitor_) {
    Leitor() = std::move(Leitor_);
}

// A zero PkOrdemPagamento and a blank ListaPks both mean "nothing preset", which leaves the range
// for the user to choose.
TSelEmissaoOrdemPagamento::TSelEmissaoOrdemPagamento(QWidget* owner, int PkOrdemPagamento, const QString& ListaPks,
                                                     bool FechaAoImprimir)
    : QDialog(owner), pkOrdem_(PkOrdemPagamento), lista_(ListaPks), fecha_(FechaAoImprimir) {
    setObjectName(u"SelEmissaoOrdemPagamento"_s);
    setWindowTitle(u"Emissão de Ordem de Pagamento"_s);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    DbLCBOrdemPagtoInicial = NovoLookupFinanceiro(this, u"DbLCBOrdemPagtoInicial"_s, kSqlOrdens, u"CODIGO"_s, u"NOME"_s);
    DbLCBOrdemPagtoFinal = NovoLookupFinanceiro(this, u"DbLCBOrdemPagtoFinal"_s, kSqlOrdens, u"CODIGO"_s, u"NOME"_s);
    for (TCvDbLookupComboBox* c : {DbLCBOrdemPagtoInicial, DbLCBOrdemPagtoFinal}) {
        c->Corvane()->Obrigatorio = true;
        c->ListField = u"T.CODIGO;X.DATAEMISSAO;E.NOME"_s;
        c->ListFieldDisplay = u"Código;Emissão;Fornecedor"_s;
    }
    f->addRow(u"Ordem Inicial"_s, DbLCBOrdemPagtoInicial);
    f->addRow(u"Ordem Final"_s, DbLCBOrdemPagtoFinal);
    // The query filters on the purpose as stored, 14, while the designers opened below take the
    // code 13. NUMERODEVIAS is selected although the list does not show it, because Emite reads it
    // from the chosen row.
    DbLCBConfigOrdemPagamento = NovoLookupFinanceiro(
        this, u"DbLCBConfigOrdemPagamento"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO, T.GRAFICO, T.NUMERODEVIAS From CONFIGURACAOFORMULARIOS T Where "
        "T.FK_EMPRESAS = :FK_EMPRESAS and T.FK_FINALIDADEFORMULARIO = 14 and ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAO"_s);
    DbLCBConfigOrdemPagamento->RelacionamentoObrigatorio = false;
    DbLCBConfigOrdemPagamento->ListField = u"T.CODIGO;T.DESCRICAO;T.GRAFICO"_s;
    DbLCBConfigOrdemPagamento->ListFieldDisplay = u"Código;Descrição;Gráfico"_s;
    DbLCBConfigOrdemPagamento->SetBotaoAdicional(true);
    // The result goes back through the reference pk. The check box decides which designer opens,
    // and the designer receives the key of the layout currently chosen.
    DbLCBConfigOrdemPagamento->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const int atual = ChaveEscolhida(DbLCBConfigOrdemPagamento);
        pk = CBFormularioGrafico->isChecked()
                 ? AbreCadConfigFormulariosGrafica(this, kFinalidadeOrdemPagamento, atual)
                 : AbreCadConfigFormularios(this, kFinalidadeOrdemPagamento, atual);
    };
    // The handler writes to CBFormularioGrafico, which is created further down, so no key may be
    // assigned to this lookup before that check box exists.
    DbLCBConfigOrdemPagamento->OnAfterDisplayEdits = [this](QObject*) { MostraGrafico(); };
    f->addRow(u"Formulário"_s, DbLCBConfigOrdemPagamento);
    CBFormularioGrafico = new QCheckBox(u"Formulário Gráfico"_s, this);
    CBFormularioGrafico->setObjectName(u"CBFormularioGrafico"_s);
    // Disabled because it only mirrors the GRAFICO column of the chosen layout; MostraGrafico is
    // what changes it.
    CBFormularioGrafico->setEnabled(false);
    CBEmiteSequencia = new QCheckBox(u"Emite Sequencia de Formulários"_s, this);
    CBEmiteSequencia->setObjectName(u"CBEmiteSequencia"_s);
    CBEmiteSequencia->setChecked(true);
    v->addWidget(CBFormularioGrafico);
    v->addWidget(CBEmiteSequencia);
    auto* b = new QHBoxLayout;
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnEmail = new QPushButton(u"&e-mail"_s, this);
    BtnEmail->setObjectName(u"BtnEmail"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* p : {BtnImprime, BtnEmail, BtnCancela}) {
        // Without this, Enter in a field would press one of the buttons, as QDialog does with
        // auto-default buttons.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Emite(false); });
    connect(BtnEmail, &QPushButton::clicked, this, [this] { Emite(true); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // With a list given, Chaves does not read the range, so both ends are locked.
    if (!lista_.trimmed().isEmpty()) {
        DbLCBOrdemPagtoInicial->setEnabled(false);
        DbLCBOrdemPagtoFinal->setEnabled(false);
    }
    // The same key at both ends makes a range of one order. The lookups take the key, but Chaves
    // then reads the CODIGO of the chosen rows: an order with key 57 and code 12 is searched as 12
    // to 12.
    if (pkOrdem_ != 0) {
        DbLCBOrdemPagtoInicial->AtribuiChave(pkOrdem_);
        DbLCBOrdemPagtoFinal->AtribuiChave(pkOrdem_);
    }
}

// With the orders already settled, the layout is what remains to be chosen, so the focus goes
// there.
void TSelEmissaoOrdemPagamento::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (pkOrdem_ != 0 || !lista_.trimmed().isEmpty()) DbLCBConfigOrdemPagamento->setFocus();
}

void TSelEmissaoOrdemPagamento::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TSelEmissaoOrdemPagamento::MostraGrafico() {
    CBFormularioGrafico->setChecked(ColunaEscolhida(DbLCBConfigOrdemPagamento, u"GRAFICO"_s) == u"S"_s);
}

// Items of a given list are parsed by ChavesListaOrdens, whose exception on a bad item is left to
// the caller. Otherwise the range is searched by code within the current company, with company 0
// when there is no Ambiente.
QStringList TSelEmissaoOrdemPagamento::Chaves() const {
    QList<int> chaves;
    if (!lista_.trimmed().isEmpty()) {
        chaves = ChavesListaOrdens(lista_);
    } else {
        const int inicial = ColunaEscolhida(DbLCBOrdemPagtoInicial, u"CODIGO"_s).toInt();
        const int final_ = ColunaEscolhida(DbLCBOrdemPagtoFinal, u"CODIGO"_s).toInt();
        const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
        chaves = Leitor() ? Leitor()(empresa, inicial, final_) : LeOrdensServidor(empresa, inicial, final_);
    }
    QStringList r;
    for (int k : chaves) r << QString::number(k);
    return r;
}

// Takes the codes from the two lookups even when the keys come from the list. toInt turns an empty
// text into 0.
QString TSelEmissaoOrdemPagamento::Titulo() const {
    return TituloEmissaoOrdens(ColunaEscolhida(DbLCBOrdemPagtoInicial, u"CODIGO"_s).toInt(),
                               ColunaEscolhida(DbLCBOrdemPagtoFinal, u"CODIGO"_s).toInt());
}

// Validation comes first, so an incomplete form never reaches the server. Each failure shows its
// message and returns false before accept, which keeps the dialog open with the choices intact.
bool TSelEmissaoOrdemPagamento::Emite(bool Email) {
    if (!ValidaControles(this)) return false;
    TEmissaoOrdens job;
    try {
        job.Chaves = Chaves();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    job.Titulo = Titulo();
    job.PkConfiguracao = ChaveEscolhida(DbLCBConfigOrdemPagamento);
    job.NumeroVias = ColunaEscolhida(DbLCBConfigOrdemPagamento, u"NUMERODEVIAS"_s).toInt();
    job.EmiteSequencia = CBEmiteSequencia->isChecked();
    job.Email = Email;
    try {
        if (Executor()) {
            Executor()(this, job);
        } else {
            // the recipient is left to the engine's own question
            ImprimeFormularios(this, job.Titulo, job.Chaves, job.PkConfiguracao, job.NumeroVias, job.EmiteSequencia,
                               false, true, [](QString&, QString&, QString&) {}, job.Email, false);
        }
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // Reached only after the engine returned without an exception. When fecha_ is false the dialog
    // stays open for another emission, and the result is true either way.
    if (fecha_) accept();
    return true;
}

void AbreSelEmiteOrdemPagamento(QWidget* Owner, int PkOrdemPagamento, const QString& ListaPks, bool FechaAoImprimir) {
    TSelEmissaoOrdemPagamento form(Owner, PkOrdemPagamento, ListaPks, FechaAoImprimir);
    ShowFormModal(&form);
}
