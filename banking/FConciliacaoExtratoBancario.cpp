/*
 * Reconciles a bank statement read from a file with the movements of one current account.
 * AbrirArquivo loads the lines into an in-memory dataset and takes account and period from the
 * file; VerificaSelecao then opens the matching movements and marks the lines they already carry.
 * The two sides are linked by IDLCTOBANCO: Associar writes a line's identifier into a movement,
 * CancelarAssociacao clears it, and the creating buttons pass it to other forms and reread the
 * movements afterwards. Moving in one grid positions the other through Sincroniza, and
 * sincronizando_ must be raised around any move made by the code so that it does not set this off.
 */
#include "banking/FConciliacaoExtratoBancario.h"

#include "banking/CvOFX.h"
#include "banking/LibChequesEmitidos.h"
#include "banking/RegrasConciliacao.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCores.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;
using namespace conciliacao;

namespace {

// The sort that defines the reading order: clearing date, then side, then bank identifier.
// FixaOrdemMovimentos applies it just long enough to number the rows.
const QString kIndice = u"DATACOMPENSACAO;DEBITOCREDITO;IDLCTOBANCO"_s;
// The order the movements were read in: an association changes the clearing date and the
// identifier the list is sorted by, and the rows must not move under the user's mouse.
const QString kOrdemLeitura = u"CalcOrdemLeitura"_s;
// These two names serve both to ask whether the opening is registered and to run it, so the
// buttons and their methods cannot disagree.
const QString kAdiantamento = u"AbreCadCreditosEntidades"_s;
const QString kRetornoCNAB = u"AbreRetornoCNAB"_s;

// A grid's own click on a cell (not the keyboard's moves). It acts when the button is released, as
// a cell click does: the press has already moved the grid's row, so the synchronisation that the
// move ran has set its flags, and the click's own choice of flags is the one that stays.
class FiltroClique : public QObject {
public:
    // The parent given here owns the filter, so the caller can create it with new and forget it.
    FiltroClique(QObject* pai, std::function<void()> acao) : QObject(pai), acao_(std::move(acao)) {}

protected:
    // The base call returns false, so the release still reaches the grid. The button is not looked
    // at: a right click counts as a click too.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) acao_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> acao_;
};

} // namespace

// The order matters towards the end: the handlers that tie the grids together are attached after
// the datasets, grids and menus exist, and the form then starts in the file selection state.
TConciliacaoExtratoBancario::TConciliacaoExtratoBancario(QWidget* owner) : QDialog(owner) {
    setObjectName(u"ConciliacaoExtratoBancario"_s);
    setWindowTitle(u"Conciliação do Extrato Bancário"_s);

    // An in-memory dataset with one row and one field, there to give the account lookup a place to
    // write its key. ContaSelecionada reads the choice from it.
    painel_ = std::make_unique<TClientDataSet>(u"cdsPainel"_s);
    painel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger)};
    painel_->CreateDataSet();
    painel_->Append();
    dsPainel_ = new TDataSource(this);
    dsPainel_->SetDataSet(painel_.get());
    cdsExtrato_ = std::make_unique<TClientDataSet>(u"cdsExtrato"_s);
    dsExtrato_ = new TDataSource(this);
    dsExtrato_->SetDataSet(cdsExtrato_.get());
    conexao_ = ConexaoModulo(u"DmCadMovtoContaCorrente"_s);
    cdsMovimentos_ = std::make_unique<TCvClientDataSet>(u"cdsMovtoCCConciliacao"_s, this);
    cdsMovimentos_->SetRemoteServer(conexao_.get());
    cdsMovimentos_->SetProviderName(u"dspMovtoCCConciliacao"_s);
    CriaCamposMovimento(*cdsMovimentos_);
    cdsMovimentos_->AddCalculatedField(kOrdemLeitura, ftInteger);
    // CriaCamposMovimento may have installed its own handler. The capture copies it before the
    // assignment replaces it, and the new handler calls it first; without that chain the fields it
    // calculates would stay empty.
    cdsMovimentos_->OnCalcFields = [this, conciliado = cdsMovimentos_->OnCalcFields](TClientDataSet& ds) {
        if (conciliado) conciliado(ds);
        const int pk = ds.FieldByName(u"PK")->AsInteger();
        // A movement that was not numbered gets the largest integer and so sorts after the
        // numbered ones.
        ds.FieldByName(kOrdemLeitura)->SetAsInteger(ordemMovimentos_.value(pk, std::numeric_limits<int>::max()));
    };
    dsMovimentos_ = new TDataSource(this);
    dsMovimentos_->SetDataSet(cdsMovimentos_.get());

    auto* v = new QVBoxLayout(this);
    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* sel = new QHBoxLayout(PSelecao);
    sel->addWidget(new QLabel(u"Arquivo"_s, PSelecao));
    ECArquivo = new QLineEdit(PSelecao);
    ECArquivo->setObjectName(u"ECArquivo"_s);
    sel->addWidget(ECArquivo, 1);
    BtnLocalizaArquivo = NovoBotao(PSelecao, u"BtnLocalizaArquivo"_s, u"..."_s);
    sel->addWidget(BtnLocalizaArquivo);
    BtnAbrirArquivo = NovoBotao(PSelecao, u"BtnAbrirArquivo"_s, u"Abrir Arquivo"_s);
    sel->addWidget(BtnAbrirArquivo);
    v->addWidget(PSelecao);

    PDados = new QFrame(this);
    PDados->setObjectName(u"PDados"_s);
    auto* dados = new QVBoxLayout(PDados);
    auto* filtro = new QHBoxLayout;
    // the company's active current accounts (type 1)
    DbLCBContaCorrente = CriaLookupBancario(
        PDados,
        {u"DbLCBContaCorrente"_s,
         u"Select CC.PK, CC.CONTACORRENTE, B.DESCRICAO, A.NOMEAGENCIA From CONTACORRENTE CC left join AGENCIAS A on "
         "A.PK = CC.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS Where CC.FK_EMPRESAS = :FK_EMPRESAS and "
         "CC.ATIVO = 'S' and CC.FK_TIPOCONTA = 1 and ClausulaLookup"_s,
         u"CC;A;B"_s, u"PK"_s, u"CONTACORRENTE"_s, u"DESCRICAO"_s, u"CC.CONTACORRENTE;B.DESCRICAO;A.NOMEAGENCIA"_s,
         u"Conta;Banco;Agência"_s},
        dsPainel_, u"FK_CONTACORRENTE"_s);
    // The company is set again before the lookup runs its select, so the list follows the company
    // selected at that moment.
    DbLCBContaCorrente->OnBeforeAtivaSelect = [this](QObject*) {
        if (TParam* p = DbLCBContaCorrente->Params().FindParam(u"FK_EMPRESAS"))
            p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    };
    // Reloads the movements when the account really changed. Two cases are skipped: the trial
    // texts of EscolheConta, and a redisplay of the same account. The new account is remembered
    // before VerificaSelecao runs, so a further display event caused by it finds nothing changed.
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) {
        const int conta = ContaSelecionada();
        if (escolhendoConta_ || conta == contaAnterior_) return;
        contaAnterior_ = conta;
        VerificaSelecao();
    };
    filtro->addWidget(new QLabel(u"Conta Corrente"_s, PDados));
    filtro->addWidget(DbLCBContaCorrente, 1);
    EDDataInicial = new TCvEditDate(PDados);
    EDDataInicial->setObjectName(u"EDDataInicial"_s);
    EDDataFinal = new TCvEditDate(PDados);
    EDDataFinal->setObjectName(u"EDDataFinal"_s);
    // Both dates reload the list when validated, but only if the value differs from DataAnterior;
    // leaving the field untouched costs no query. The pointer d is captured by value because the
    // loop variable is gone when the handler runs.
    for (TCvEditDate* d : {EDDataInicial, EDDataFinal})
        d->SetOnValida([this, d](QObject*, bool&) {
            if (d->AsDate() != d->DataAnterior) VerificaSelecao();
        });
    filtro->addWidget(new QLabel(u"Data Inicial"_s, PDados));
    filtro->addWidget(EDDataInicial);
    filtro->addWidget(new QLabel(u"Data Final"_s, PDados));
    filtro->addWidget(EDDataFinal);
    dados->addLayout(filtro);

    auto* grades = new QGridLayout;
    grades->addWidget(new QLabel(u"Extrato Bancário"_s, PDados), 0, 0);
    grades->addWidget(new QLabel(u"Movimentos da Conta Corrente"_s, PDados), 0, 1);
    DBGExtrato = new TCvDbGrid(PDados);
    DBGExtrato->setObjectName(u"DBGExtrato"_s);
    // Neither grid is edited in place: changes go through the buttons, which keep the two sides
    // consistent.
    DBGExtrato->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGExtrato->SetDataSource(dsExtrato_);
    DBGExtrato->SetColunas(std::vector<TColunaDbGrid>{{u"DATACOMPENSACAO"_s, u"Data"_s},
                                                      {u"HISTORICO"_s, u"Histórico"_s},
                                                      {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                      {u"VALOR"_s, u"Valor"_s},
                                                      {u"DOCUMENTO"_s, u"Documento"_s},
                                                      {u"IDLCTOBANCO"_s, u"Id."_s}});
    DBGMovimentos = new TCvDbGrid(PDados);
    DBGMovimentos->setObjectName(u"DBGMovimentos"_s);
    DBGMovimentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGMovimentos->SetDataSource(dsMovimentos_);
    DBGMovimentos->SetColunas(std::vector<TColunaDbGrid>{{u"DATACOMPENSACAO"_s, u"Compensação"_s},
                                                         {u"DESCRICAOHISTORICO"_s, u"Histórico"_s},
                                                         {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                         {u"VALOR"_s, u"Valor"_s},
                                                         {u"VINCULADO"_s, u"Vinc."_s},
                                                         {u"DOCUMENTO"_s, u"Documento"_s},
                                                         {u"LANCAMENTO"_s, u"Lançamento"_s}});
    grades->addWidget(DBGExtrato, 1, 0);
    grades->addWidget(DBGMovimentos, 1, 1);
    dados->addLayout(grades, 1);

    // reconciled lines and movements carrying a line stand out; the pair of the other grid's
    // current row is painted when the last move found one
    const TColor kCorPar = TColor(0x0071B071);
    // ValueAt reads row l without making it current. Moving the dataset while painting would run
    // AfterScroll and with it the synchronisation.
    DBGExtrato->OnDestacaLinha = [this](TCvDbGrid*, int l, bool& d) {
        d = cdsExtrato_->ValueAt(l, cdsExtrato_->FieldByName(kConciliadoExtrato)->Index()).toString() == u"S"_s;
    };
    DBGMovimentos->OnDestacaLinha = [this](TCvDbGrid*, int l, bool& d) {
        d = !cdsMovimentos_->ValueAt(l, cdsMovimentos_->FieldByName(u"IDLCTOBANCO")->Index())
                 .toString()
                 .trimmed()
                 .isEmpty();
    };
    // Colours the rows of one grid whose identifier equals that of the other grid's current row.
    // With the current movement carrying "A17", a statement row with "A17" is filled and the rest
    // are not. An empty identifier paints nothing; otherwise a movement without a line would match
    // all the others without one.
    const auto fundoPar = [](TClientDataSet* proprio, TClientDataSet* outro, bool destaca, int l, QColor& f,
                             TColor cor) {
        if (!destaca || !proprio->Active() || !outro->Active() || outro->IsEmpty()) return;
        const QString id = outro->FieldByName(u"IDLCTOBANCO")->AsString().trimmed();
        if (!id.isEmpty() && proprio->ValueAt(l, proprio->FieldByName(u"IDLCTOBANCO")->Index()).toString().trimmed() == id)
            f = CorQt(cor);
    };
    DBGExtrato->OnCorFundoCelula = [this, fundoPar, kCorPar](TCvDbGrid*, int l, int, QColor& f) {
        fundoPar(cdsExtrato_.get(), cdsMovimentos_.get(), destacaExtrato_, l, f, kCorPar);
    };
    DBGMovimentos->OnCorFundoCelula = [this, fundoPar, kCorPar](TCvDbGrid*, int l, int, QColor& f) {
        fundoPar(cdsMovimentos_.get(), cdsExtrato_.get(), destacaMovimentos_, l, f, kCorPar);
    };
    // The handler receives a column number, so the field is looked up from it; that way the red
    // stays on VINCULADO if the columns are rearranged.
    DBGMovimentos->OnCorFonteCelula = [this](TCvDbGrid* g, int l, int c, QColor& f) {
        const TField* campo = g->CampoDaColuna(c);
        if (campo && campo->FieldName().compare(u"VINCULADO"_s, Qt::CaseInsensitive) == 0 &&
            cdsMovimentos_->ValueAt(l, campo->Index()).toString() == u"S"_s)
            f = CorQt(clRed);
    };

    auto* botoes = new QGridLayout;
    BtnCriaLancamento = NovoBotao(PDados, u"BtnCriaLancamento"_s, u"Cria Lançamento Conta"_s);
    BtnTransferencia = NovoBotao(PDados, u"BtnTransferencia"_s, u"Transferência Bancária"_s);
    BtnBaixaTitulos = NovoBotao(PDados, u"BtnBaixaTitulos"_s, u"Baixa de Títulos"_s);
    BtnAdiantamento = NovoBotao(PDados, u"BtnAdiantamento"_s, u"Lança Adiantamento"_s);
    BtnRetornoBoletos = NovoBotao(PDados, u"BtnRetornoBoletos"_s, u"Retorno de boletos"_s);
    BtnAssociar = NovoBotao(PDados, u"BtnAssociar"_s, u"Associar Movimentos"_s);
    BtnCancelarAssociacao = NovoBotao(PDados, u"BtnCancelarAssociacao"_s, u"Cancelar Associação"_s);
    BtnIrLancamento = NovoBotao(PDados, u"BtnIrLancamento"_s, u"Ir Lançamento"_s);
    int i = 0;
    for (QPushButton* b : {BtnCriaLancamento, BtnTransferencia, BtnBaixaTitulos, BtnAdiantamento, BtnRetornoBoletos,
                           BtnAssociar, BtnCancelarAssociacao, BtnIrLancamento}) {
        // Four buttons to a row: the sixth, with i = 5, lands in row 1, column 1.
        botoes->addWidget(b, i / 4, i % 4);
        ++i;
    }
    dados->addLayout(botoes);
    v->addWidget(PDados, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BtnNovaSelecao = NovoBotao(this, u"BtnNovaSelecao"_s, u"Nova Seleção"_s);
    BtnSair = NovoBotao(this, u"BtnSair"_s, u"&Sair"_s);
    rodape->addWidget(BtnNovaSelecao);
    rodape->addWidget(BtnSair);
    v->addLayout(rodape);

    // A menu item clicks its button instead of calling the method, so both share one path.
    // QPushButton::click does nothing on a disabled button, which keeps the menu under the same
    // restrictions.
    const auto item = [this](QMenu* menu, const QString& nome, const QString& texto, QPushButton* botao) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, botao, &QPushButton::click);
    };
    PMExtrato = new QMenu(this);
    PMExtrato->setObjectName(u"PMExtrato"_s);
    item(PMExtrato, u"MIBaixaTitulo"_s, u"Baixa de Título"_s, BtnBaixaTitulos);
    item(PMExtrato, u"MICriaLancamento"_s, u"Cria Lançamento"_s, BtnCriaLancamento);
    item(PMExtrato, u"MIAssociarExtrato"_s, u"Associar Movimentos"_s, BtnAssociar);
    item(PMExtrato, u"MIRetornoBoletos"_s, u"Retorno de Boletos"_s, BtnRetornoBoletos);
    item(PMExtrato, u"MITransferencia"_s, u"Transferência Bancária"_s, BtnTransferencia);
    item(PMExtrato, u"MIAdiantamento"_s, u"Lança Adiantamento"_s, BtnAdiantamento);
    item(PMExtrato, u"MICancelaAssociacaoExtrato"_s, u"Cancela Associacao"_s, BtnCancelarAssociacao);
    PMMovimentos = new QMenu(this);
    PMMovimentos->setObjectName(u"PMMovimentos"_s);
    item(PMMovimentos, u"MIIrLancamento"_s, u"Ir Lançamento"_s, BtnIrLancamento);
    item(PMMovimentos, u"MIAssociarMovimentos"_s, u"Associar Movimentos"_s, BtnAssociar);
    item(PMMovimentos, u"MICancelaAssociacaoMovimentos"_s, u"Cancela Associação"_s, BtnCancelarAssociacao);
    for (auto [grade, menu] : {std::pair{DBGExtrato, PMExtrato}, std::pair{DBGMovimentos, PMMovimentos}}) {
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the viewport, not of the grid with its
        // headers, so it is mapped from there.
        connect(grade, &QWidget::customContextMenuRequested, this,
                [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
    }

    connect(BtnLocalizaArquivo, &QPushButton::clicked, this, [this] { LocalizaArquivo(); });
    connect(BtnAbrirArquivo, &QPushButton::clicked, this, [this] { AbrirArquivo(); });
    connect(BtnCriaLancamento, &QPushButton::clicked, this, [this] { CriaLancamento(); });
    connect(BtnTransferencia, &QPushButton::clicked, this, [this] { Transferencia(); });
    connect(BtnBaixaTitulos, &QPushButton::clicked, this, [this] { BaixaTitulos(); });
    connect(BtnAdiantamento, &QPushButton::clicked, this, [this] { Adiantamento(); });
    connect(BtnRetornoBoletos, &QPushButton::clicked, this, [this] { RetornoBoletos(); });
    connect(BtnAssociar, &QPushButton::clicked, this, [this] { Associar(); });
    connect(BtnCancelarAssociacao, &QPushButton::clicked, this, [this] { CancelarAssociacao(); });
    connect(BtnIrLancamento, &QPushButton::clicked, this, [this] { IrLancamento(); });
    connect(BtnNovaSelecao, &QPushButton::clicked, this, [this] { NovaSelecao(); });
    // Calls the base version on purpose: the override of reject would only go back to the file
    // selection while a statement is open, whereas this button leaves the form.
    connect(BtnSair, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(DBGMovimentos, &QAbstractItemView::doubleClicked, this, [this] { IrLancamento(); });
    // In a scroll area the cells' mouse events go to the viewport, so a filter on the grid itself
    // would miss them.
    DBGExtrato->viewport()->installEventFilter(new FiltroClique(this, [this] { CliqueExtrato(); }));
    DBGMovimentos->viewport()->installEventFilter(new FiltroClique(this, [this] { CliqueMovimentos(); }));

    CriaDataSetExtrato(*cdsExtrato_);
    // Attached after the empty statement has been created, so building it does not call
    // Sincroniza. The argument tells which side moved: true for the statement, false for the
    // movements.
    cdsExtrato_->AfterScroll = [this](TClientDataSet&) { Sincroniza(true); };
    cdsMovimentos_->AfterScroll = [this](TClientDataSet&) { Sincroniza(false); };
    HabilitaSelecao(true);
    resize(1100, 640);
}

// The scroll handlers go first, because detaching and closing can still move the datasets and
// would call Sincroniza on a form being taken apart. Lookup and grids then let go of their data
// sources before the datasets close.
TConciliacaoExtratoBancario::~TConciliacaoExtratoBancario() {
    cdsExtrato_->AfterScroll = nullptr;
    cdsMovimentos_->AfterScroll = nullptr;
    DbLCBContaCorrente->FechaLista(false);
    DbLCBContaCorrente->SetDataSource(nullptr);
    DBGExtrato->SetDataSource(nullptr);
    DBGMovimentos->SetDataSource(nullptr);
    cdsMovimentos_->Close();
    cdsExtrato_->Close();
}

// Returns 0 when no account is chosen, and the callers rely on that value.
int TConciliacaoExtratoBancario::ContaSelecionada() const {
    return painel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
}

// The enabled state of PDados is the only record of this. AbrirArquivo enables it before reading,
// so the answer is true even when the file turned out to be unreadable.
bool TConciliacaoExtratoBancario::ExtratoCarregado() const {
    return PDados->isEnabled();
}

// The form is in one of two states, choosing a file or working on a statement, and this is where
// they are swapped. The openings are checked again at each change.
void TConciliacaoExtratoBancario::HabilitaSelecao(bool Selecao) {
    PSelecao->setEnabled(Selecao);
    PDados->setEnabled(!Selecao);
    BtnNovaSelecao->setEnabled(!Selecao);
    AtualizaBotoes();
}

void TConciliacaoExtratoBancario::AtualizaBotoes() {
    // the advance and the CNAB return belong to other parts of the system: offered while present
    BtnAdiantamento->setEnabled(AberturaRegistrada(kAdiantamento));
    BtnRetornoBoletos->setEnabled(AberturaRegistrada(kRetornoCNAB));
    // The menu items are recognised by the object names given in the constructor; renaming one
    // there without changing it here would leave it enabled.
    for (QAction* a : PMExtrato->actions()) {
        if (a->objectName() == u"MIAdiantamento"_s) a->setEnabled(BtnAdiantamento->isEnabled());
        if (a->objectName() == u"MIRetornoBoletos"_s) a->setEnabled(BtnRetornoBoletos->isEnabled());
    }
}

void TConciliacaoExtratoBancario::LocalizaArquivo() {
    const QString nome =
        AbreArquivoBancario(this, u"Extrato Bancário"_s, ECArquivo->text(),
                            u"Arquivos OFX|*.OFX|Arquivos OFC|*.OFC|Arquivos Texto|*.TXT|Todos os Arquivos|*.*"_s);
    // An empty name means nothing was picked, and the path already typed stays.
    if (!nome.isEmpty()) ECArquivo->setText(nome);
}

// Finds the registered account for the number in the file, in three stages: the spellings from
// TentativasConta, then a comparison without separators, and finally no account at all.
// tentativaConta_ records what worked: 0 for nothing, the position of the spelling counted from 1,
// or one more than their number. With three spellings, the second gives 2 and the comparison gives
// 4.
void TConciliacaoExtratoBancario::EscolheConta(const QString& Numero) {
    tentativaConta_ = 0;
    // Each trial text makes the lookup display again; this flag keeps its handler from loading
    // movements for accounts that are only being tried.
    escolhendoConta_ = true;
    const QStringList tentativas = TentativasConta(Numero);
    for (int i = 0; i < tentativas.size(); ++i) {
        // Success is judged by the key that reaches painel_, not by the text, so a spelling counts
        // only if the lookup found an account for it.
        DbLCBContaCorrente->AtribuiTexto(tentativas[i]);
        if (ContaSelecionada() != 0) {
            tentativaConta_ = i + 1;
            break;
        }
    }
    // the bank may write the number with or without the hyphen before the check digit, the
    // register the other way: the company's accounts compared without separators
    if (tentativaConta_ == 0) {
        QList<TContaCadastrada> contas;
        ExecutaMostrandoErro([&contas] {
            // The conditions repeat those of the lookup's own query: same company, active, type 1.
            // An account found here can therefore also be selected there, and the two queries
            // should change together.
            auto ds = CriaConsultaGenerica(
                u"Select PK, CONTACORRENTE From CONTACORRENTE Where FK_EMPRESAS = :FK_EMPRESAS and ATIVO = 'S' "
                "and FK_TIPOCONTA = 1"_s,
                {{u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0}});
            ds->Open();
            for (ds->First(); !ds->Eof(); ds->Next())
                contas << TContaCadastrada{ds->FieldByName(u"PK")->AsInteger(),
                                           ds->FieldByName(u"CONTACORRENTE")->AsString()};
        });
        if (const int pk = ContaPorNumeroSemSeparadores(Numero, contas)) {
            // typed as it is registered, as each guess above is
            for (const TContaCadastrada& c : contas)
                if (c.Pk == pk) DbLCBContaCorrente->AtribuiTexto(c.Numero);
            // Accepted only when the lookup really landed on the account that was matched.
            if (ContaSelecionada() == pk) tentativaConta_ = int(tentativas.size()) + 1;
        }
    }
    if (tentativaConta_ == 0) {
        // The account of a previous file must not survive, or its movements would be compared with
        // the wrong statement. The key is cleared in the row and in the lookup, and
        // VerificaSelecao then asks for an account.
        painel_->Edit();
        painel_->FieldByName(u"FK_CONTACORRENTE")->Clear();
        painel_->Post();
        DbLCBContaCorrente->AtribuiChave(QVariant());
    }
    // Recorded before the flag is lowered, so the next display of this same account is not taken
    // for a change.
    contaAnterior_ = ContaSelecionada();
    escolhendoConta_ = false;
}

// Empties both sides, reads the file, chooses account and period from it and ends by loading the
// movements. A path that is empty or not an existing file stops it before anything is touched.
void TConciliacaoExtratoBancario::AbrirArquivo() {
    const QString arquivo = ECArquivo->text().trimmed();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
        Mensagem(u"Arquivo não Localizado"_s, 1);
        return;
    }
    // From here on the form is in the working state, and stays there if the file is refused; Nova
    // Seleção or Escape leads back.
    HabilitaSelecao(false);
    cdsMovimentos_->Close();
    // Recreating the dataset is what discards the lines of the previous file.
    CriaDataSetExtrato(*cdsExtrato_);
    destacaExtrato_ = destacaMovimentos_ = false;
    // the reader takes either decimal mark by itself: nothing process-wide is changed here, and a
    // file it refuses leaves no half statement
    TCvOFX ofx;
    ofx.FileOFX = arquivo;
    bool lido = false;
    try {
        lido = ofx.ReadStatement();
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    if (lido) {
        EscolheConta(ofx.AccountNumber);
        EDDataInicial->SetAsDate(DataPeriodo(ofx.PeriodStart));
        EDDataFinal->SetAsDate(DataPeriodo(ofx.PeriodEnd));
        // The dates were set by code, so they are also recorded as the previous values. Otherwise
        // merely leaving a date field would look like a change and run the query again.
        EDDataInicial->DataAnterior = EDDataInicial->AsDate();
        EDDataFinal->DataAnterior = EDDataFinal->AsDate();
        // Each line added moves the dataset, and the flag keeps those moves from searching for a
        // pair.
        sincronizando_ = true;
        PreencheExtrato(*cdsExtrato_, ofx);
        sincronizando_ = false;
    }
    // Runs whether or not the file was read: it either loads the movements or asks for the first
    // item that is missing.
    VerificaSelecao();
}

// Checks account, start date and end date in that order, stopping at the first one missing with
// the focus on it. It then loads the movements, and returns true only when that worked. Changing
// the account or a date in the form also ends up here.
bool TConciliacaoExtratoBancario::VerificaSelecao() {
    if (ContaSelecionada() == 0) {
        Mensagem(u"Conta Corrente não Informada."_s, 1);
        DbLCBContaCorrente->SetFocus();
        return false;
    }
    if (EDDataInicial->AsDate() == DataVazia) {
        Mensagem(u"Data Inicial não Informada."_s, 1);
        EDDataInicial->SetFocus();
        return false;
    }
    if (EDDataFinal->AsDate() == DataVazia) {
        Mensagem(u"Data Final não Informada."_s, 1);
        EDDataFinal->SetFocus();
        return false;
    }
    const bool ok = ExecutaMostrandoErro([this] {
        sincronizando_ = true;
        // Lowers the flag however the block ends, an exception included. It has to be down before
        // Sincroniza is called below, which returns at once while it is raised.
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{sincronizando_};
        cdsMovimentos_->AbreComParametros({{u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                           {u"iFK_ContaCorrente"_s, ContaSelecionada()},
                                           {u"dInicial"_s, ToQDate(EDDataInicial->AsDate())},
                                           {u"dFinal"_s, ToQDate(EDDataFinal->AsDate())}});
        // The order is fixed before First, since it decides which row is the first one.
        FixaOrdemMovimentos();
        cdsMovimentos_->FieldByName(u"VALOR")->SetDisplayFormat(u"#,###0.00"_s);
        cdsMovimentos_->First();
        // Comes last because it compares the statement with the movements just read.
        MarcaConciliados(*cdsExtrato_, *cdsMovimentos_);
    });
    // Pairs the current line with its movement, which the raised flag prevented during the load.
    if (ok) Sincroniza(true);
    DBGExtrato->viewport()->update();
    return ok;
}

// Rereads the movements with the parameters already set and returns to the same movement by its
// key. If it is no longer in the list, the first row is taken. The marks on the statement lines
// are not touched: AposCriar looks after its own line.
void TConciliacaoExtratoBancario::AtualizaMovimentos() {
    if (!cdsMovimentos_->Active()) return;
    const int atual = cdsMovimentos_->IsEmpty() ? 0 : cdsMovimentos_->FieldByName(u"PK")->AsInteger();
    sincronizando_ = true;
    ExecutaMostrandoErro([this, atual] {
        cdsMovimentos_->Reabre();
        FixaOrdemMovimentos();
        cdsMovimentos_->FieldByName(u"VALOR")->SetDisplayFormat(u"#,###0.00"_s);
        if (atual == 0 || !cdsMovimentos_->Locate(u"PK"_s, atual)) cdsMovimentos_->First();
    });
    sincronizando_ = false;
    DBGMovimentos->viewport()->update();
}

// Sorts the rows once by date, side and identifier, notes each key's position and then sorts by
// that position. If movements 31 and 8 are read in this order they get 0 and 1, and 31 stays first
// even after an association gives it a later date. The map must be filled before the index is
// switched, because the calculated field reads from it.
void TConciliacaoExtratoBancario::FixaOrdemMovimentos() {
    TClientDataSet& m = *cdsMovimentos_;
    m.SetIndexFieldNames(kIndice);
    ordemMovimentos_.clear();
    const int pk = m.FieldByName(u"PK")->Index();
    // Rows are read by position, so the current record does not move while they are numbered.
    for (int i = 0, n = m.RecordCount(); i < n; ++i)
        ordemMovimentos_.insert(m.ValueAt(i, pk).toInt(), i);
    m.SetIndexFieldNames(kOrdemLeitura);
}

// Reads a field of the current statement line as text, giving an empty string when there is no
// line, so callers need no check of their own.
QString TConciliacaoExtratoBancario::LinhaTexto(const char16_t* Campo) const {
    if (!cdsExtrato_->Active() || cdsExtrato_->IsEmpty()) return {};
    return cdsExtrato_->FieldByName(Campo)->AsString();
}

// The condition shared by the actions that create something from a line. Without a line or without
// open movements it refuses silently; an already reconciled line or one without a side gets a
// message.
bool TConciliacaoExtratoBancario::LinhaPodeCriar() {
    if (!cdsExtrato_->Active() || cdsExtrato_->IsEmpty() || !cdsMovimentos_->Active()) return false;
    if (LinhaTexto(kConciliadoExtrato) == u"S"_s) {
        Mensagem(u"Lançamento já conciliado."_s, 2);
        return false;
    }
    // a line without a side (a positive cheque line, an unknown type) has no movement to become
    if (!LinhaComLado(LinhaTexto(u"DEBITOCREDITO"))) {
        Mensagem(u"Lançamento do extrato sem tipo Débito/Crédito."_s, 2);
        return false;
    }
    return true;
}

// Changes the mark in memory only; it is worked out again from the movements at each load. The
// method lowers sincronizando_ at its end whatever it was before, so call it after a guarded
// stretch, not inside one.
void TConciliacaoExtratoBancario::MarcaLinhaAtual(bool Conciliada) {
    if (!cdsExtrato_->Active() || cdsExtrato_->IsEmpty()) return;
    sincronizando_ = true;
    cdsExtrato_->Edit();
    cdsExtrato_->FieldByName(kConciliadoExtrato)->SetAsString(Conciliada ? u"S"_s : u"N"_s);
    cdsExtrato_->Post();
    sincronizando_ = false;
    DBGExtrato->viewport()->update();
}

// Common ending of the creating actions. The movements are reread first, because the test that
// follows looks for the line's identifier among them. A form closed without saving leaves no such
// movement, and the line stays open.
void TConciliacaoExtratoBancario::AposCriar() {
    AtualizaMovimentos();
    // the line is reconciled when a movement now carries it, whatever the opened form answered
    if (LinhaConciliada(LinhaTexto(u"IDLCTOBANCO"), *cdsMovimentos_)) MarcaLinhaAtual(true);
    Sincroniza(true);
}

// The values travel as a list read by position, so their order and types are a contract with the
// form being opened. The leading 0 stands where IrLancamento passes the key of an existing
// movement.
void TConciliacaoExtratoBancario::CriaLancamento() {
    if (!LinhaPodeCriar()) return;
    const TClientDataSet& e = *cdsExtrato_;
    ExecutaAbertura(u"AbreCadLancamentoContaCorrente"_s, this,
                    {0, e.FieldByName(u"IDLCTOBANCO")->AsString(), ContaSelecionada(),
                     e.FieldByName(u"DATACOMPENSACAO")->AsDateTime(), e.FieldByName(u"VALOR")->AsCurrency().ToDouble(),
                     e.FieldByName(u"DEBITOCREDITO")->AsString(), e.FieldByName(u"HISTORICO")->AsString()});
    AposCriar();
}

// Passes nearly the same values as CriaLancamento but in another order, with the side before the
// account and no history text.
void TConciliacaoExtratoBancario::Transferencia() {
    if (!LinhaPodeCriar()) return;
    const TClientDataSet& e = *cdsExtrato_;
    ExecutaAbertura(u"AbreCadTransferenciaContaCorrente"_s, this,
                    {0, e.FieldByName(u"IDLCTOBANCO")->AsString(), e.FieldByName(u"DEBITOCREDITO")->AsString(),
                     ContaSelecionada(), e.FieldByName(u"DATACOMPENSACAO")->AsDateTime(),
                     e.FieldByName(u"VALOR")->AsCurrency().ToDouble()});
    AposCriar();
}

// The side is translated by PagarReceberDaLinha instead of being passed as it stands, and the
// account comes last here.
void TConciliacaoExtratoBancario::BaixaTitulos() {
    if (!LinhaPodeCriar()) return;
    const TClientDataSet& e = *cdsExtrato_;
    ExecutaAbertura(u"AbreBaixaPagarReceberPorConciliacao"_s, this,
                    {e.FieldByName(u"IDLCTOBANCO")->AsString(),
                     QString(PagarReceberDaLinha(e.FieldByName(u"DEBITOCREDITO")->AsString())),
                     e.FieldByName(u"DATACOMPENSACAO")->AsDateTime(), e.FieldByName(u"VALOR")->AsCurrency().ToDouble(),
                     ContaSelecionada()});
    AposCriar();
}

// The registration is tested here as well as on the button, so a direct call does nothing when the
// opening is absent. The side goes twice: translated at the front and as read from the statement
// near the end.
void TConciliacaoExtratoBancario::Adiantamento() {
    if (!AberturaRegistrada(kAdiantamento) || !LinhaPodeCriar()) return;
    const TClientDataSet& e = *cdsExtrato_;
    const QString dc = e.FieldByName(u"DEBITOCREDITO")->AsString();
    ExecutaAbertura(kAdiantamento, this,
                    {QString(CreditoDaLinha(dc)), 0, e.FieldByName(u"IDLCTOBANCO")->AsString(), ContaSelecionada(),
                     e.FieldByName(u"DATACOMPENSACAO")->AsDateTime(), e.FieldByName(u"VALOR")->AsCurrency().ToDouble(),
                     dc, e.FieldByName(u"HISTORICO")->AsString()});
    AposCriar();
}

// Only the identifier and the account are passed; no date, value or side goes with them.
void TConciliacaoExtratoBancario::RetornoBoletos() {
    if (!AberturaRegistrada(kRetornoCNAB) || !LinhaPodeCriar()) return;
    ExecutaAbertura(kRetornoCNAB, this, {LinhaTexto(u"IDLCTOBANCO"), ContaSelecionada()});
    AposCriar();
}

// Links the current line with the current movement. Both are copied into plain structures,
// VerificaAssociacao returns the reason against the pair or an empty text, and after the user's
// confirmation the movement is saved. The line is marked only once the save has succeeded.
void TConciliacaoExtratoBancario::Associar() {
    TClientDataSet& e = *cdsExtrato_;
    TCvClientDataSet& m = *cdsMovimentos_;
    if (!e.Active() || e.IsEmpty() || !m.Active() || m.IsEmpty()) return;
    TLadoAssociacao linha;
    linha.Conciliado = e.FieldByName(kConciliadoExtrato)->AsString() == u"S"_s;
    linha.Valor = e.FieldByName(u"VALOR")->AsCurrency();
    linha.Data = e.FieldByName(u"DATACOMPENSACAO")->AsDateTime();
    linha.DebitoCredito = e.FieldByName(u"DEBITOCREDITO")->AsString();
    TLadoAssociacao mov;
    mov.Conciliado = m.FieldByName(kConciliadoMovimento)->AsString() == u"S"_s;
    mov.Valor = m.FieldByName(u"VALOR")->AsCurrency();
    // A movement without a clearing date is given DataVazia explicitly, the same value the rest of
    // the form uses for no date.
    mov.Data = m.FieldByName(u"DATACOMPENSACAO")->IsNull() ? DataVazia : m.FieldByName(u"DATACOMPENSACAO")->AsDateTime();
    mov.DebitoCredito = m.FieldByName(u"DEBITOCREDITO")->AsString();
    mov.Vinculado = m.FieldByName(u"VINCULADO")->AsString() == u"S"_s;
    const QString erro = VerificaAssociacao(linha, mov);
    if (!erro.isEmpty()) {
        Mensagem(erro, 1);
        return;
    }
    if (Mensagem(u"Deseja associar estes movimentos ?"_s, 3, 0) != mrYes) return;
    // Raised for the whole write, so that the edited row does not make the other grid move; both
    // ways out lower it again.
    sincronizando_ = true;
    bool ok = false;
    try {
        m.Edit();
        // The movement takes over the line's date and identifier and stops being linked.
        // CancelarAssociacao undoes these same fields.
        m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(linha.Data);
        m.FieldByName(u"IDLCTOBANCO")->SetAsString(e.FieldByName(u"IDLCTOBANCO")->AsString());
        m.Post();
        ok = m.ApplyUpdatesTransacao({});
    } catch (const std::exception&) {
        // Any failure becomes a plain false, so there is a single undo and a single message.
        ok = false;
    }
    if (!ok) {
        // A failure before Post leaves the row in edit, which Cancel ends. CancelUpdates then
        // drops a change that was posted locally but not accepted by the server.
        if (m.State() != dsBrowse) m.Cancel();
        m.CancelUpdates();
        sincronizando_ = false;
        Mensagem(u"Erro ao gravar dados."_s, 1);
        return;
    }
    sincronizando_ = false;
    MarcaLinhaAtual(true);
    DBGMovimentos->viewport()->update();
}

// Works from either side: the current movement is used if it is reconciled, otherwise the movement
// belonging to the current line is looked up. If neither row is reconciled nothing happens.
void TConciliacaoExtratoBancario::CancelarAssociacao() {
    TClientDataSet& e = *cdsExtrato_;
    TCvClientDataSet& m = *cdsMovimentos_;
    if (!e.Active() || e.IsEmpty() || !m.Active() || m.IsEmpty()) return;
    const bool linhaConciliada = e.FieldByName(kConciliadoExtrato)->AsString() == u"S"_s;
    bool movConciliado = m.FieldByName(kConciliadoMovimento)->AsString() == u"S"_s;
    if (!linhaConciliada && !movConciliado) return;
    // only a movement that carries a line can give it up: a reconciled line goes to its own movement
    if (!movConciliado) {
        // Without the flag, the jump to the movement would run the synchronisation and could move
        // the statement away from the chosen line.
        sincronizando_ = true;
        movConciliado = m.Locate(u"IDLCTOBANCO"_s, e.FieldByName(u"IDLCTOBANCO")->AsString());
        sincronizando_ = false;
        if (!movConciliado) return;
    }
    if (Mensagem(u"Deseja cancelar a associação destes movimentos ?"_s, 3, 1) != mrYes) return;
    // Kept before the field is cleared: afterwards it is the only way to find the line to unmark.
    const QString id = m.FieldByName(u"IDLCTOBANCO")->AsString().trimmed();
    bool vinculado = false;
    // The setting is refreshed before it is read. If that fails the error is shown and vinculado
    // stays false, so the cancellation goes on and clears only the identifier.
    ExecutaMostrandoErro([&vinculado] {
        AtualizaConfigFinan();
        const TField* f = CampoConfigFinan(u"UsaMovimentoVinculado"_s);
        vinculado = f && f->AsString() == u"S"_s;
    });
    sincronizando_ = true;
    bool ok = false;
    try {
        m.Edit();
        m.FieldByName(u"IDLCTOBANCO")->Clear();
        if (vinculado) {
            // a linked movement again, to be cleared when the bank shows it
            m.FieldByName(u"VINCULADO")->SetAsString(u"S"_s);
            // The clearing date came from the statement, so it falls back to the issue date: a
            // movement issued on the 3rd and cleared on the 5th returns to the 3rd. When the
            // setting is off the clearing date is left alone.
            m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(m.FieldByName(u"DATAEMISSAO")->AsDateTime());
        }
        m.Post();
        ok = m.ApplyUpdatesTransacao({});
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        if (m.State() != dsBrowse) m.Cancel();
        m.CancelUpdates();
        sincronizando_ = false;
        Mensagem(u"Erro ao gravar dados."_s, 1);
        return;
    }
    // the line that the movement carried is no longer reconciled
    if (e.FieldByName(u"IDLCTOBANCO")->AsString().trimmed() != id) e.Locate(u"IDLCTOBANCO"_s, id);
    sincronizando_ = false;
    // Checked again because the search can fail, for instance when that line is not in the open
    // file; unmarking whatever line is current would then be wrong.
    if (e.FieldByName(u"IDLCTOBANCO")->AsString().trimmed() == id) MarcaLinhaAtual(false);
    DBGMovimentos->viewport()->update();
}

// On an empty list the key is 0, the same value CriaLancamento sends. The list is reread
// afterwards because the form may have changed the movement.
void TConciliacaoExtratoBancario::IrLancamento() {
    if (!cdsMovimentos_->Active()) return;
    const int pk = cdsMovimentos_->IsEmpty() ? 0 : cdsMovimentos_->FieldByName(u"PK")->AsInteger();
    ExecutaAbertura(u"AbreCadLancamentoContaCorrente"_s, this, {pk});
    AtualizaMovimentos();
}

// Discards the movements and the lines and goes back to choosing a file. The path, the account and
// the dates are left in their fields.
void TConciliacaoExtratoBancario::NovaSelecao() {
    sincronizando_ = true;
    cdsMovimentos_->Close();
    // The statement is replaced by an empty dataset, not closed, so it remains open for the next
    // use.
    CriaDataSetExtrato(*cdsExtrato_);
    sincronizando_ = false;
    destacaExtrato_ = destacaMovimentos_ = false;
    HabilitaSelecao(true);
    ECArquivo->setFocus();
}

// Brings the other grid to the row that pairs with the one just reached; DoExtrato says that the
// move came from the statement. Moving the second dataset fires its own AfterScroll, and without
// the flag that would move the first one back in turn. It needs both datasets open.
void TConciliacaoExtratoBancario::Sincroniza(bool DoExtrato) {
    if (sincronizando_ || !cdsExtrato_->Active() || !cdsMovimentos_->Active()) return;
    sincronizando_ = true;
    // Painting is held back while rows and colour flags disagree, then both grids are redrawn
    // together.
    DBGExtrato->setUpdatesEnabled(false);
    DBGMovimentos->setUpdatesEnabled(false);
    // The field passed last is the reconciled mark of the dataset being moved, not of the one that
    // started it. The result sets the colour flag of the starting side; the other flag keeps its
    // value.
    const bool par = DoExtrato ? SincronizaPar(*cdsExtrato_, *cdsMovimentos_, kConciliadoMovimento)
                               : SincronizaPar(*cdsMovimentos_, *cdsExtrato_, kConciliadoExtrato);
    (DoExtrato ? destacaExtrato_ : destacaMovimentos_) = par;
    DBGExtrato->setUpdatesEnabled(true);
    DBGMovimentos->setUpdatesEnabled(true);
    DBGExtrato->viewport()->update();
    DBGMovimentos->viewport()->update();
    sincronizando_ = false;
}

// A click in the statement colours the movements carrying the current line's identifier and
// removes the colour in the statement itself. It runs on the button's release, after the press has
// moved the row, so these flags replace the ones Sincroniza chose.
void TConciliacaoExtratoBancario::CliqueExtrato() {
    if (sincronizando_) return;
    destacaMovimentos_ = true;
    destacaExtrato_ = false;
    DBGMovimentos->viewport()->update();
}

// The mirror case: a click on a movement colours its line in the statement and clears the
// movements' own colour.
void TConciliacaoExtratoBancario::CliqueMovimentos() {
    if (sincronizando_) return;
    destacaExtrato_ = true;
    destacaMovimentos_ = false;
    DBGExtrato->viewport()->update();
}

// With a statement open, leaving means going back to the file selection; a second call closes the
// form. QDialog sends the window's close button through here too, so it behaves the same way.
void TConciliacaoExtratoBancario::reject() {
    if (ExtratoCarregado()) {
        NovaSelecao();
        return;
    }
    QDialog::reject();
}

// Escape follows the two steps of reject, and the return keeps the base class from handling the
// same key again.
void TConciliacaoExtratoBancario::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreConciliacaoExtratoBancario(QWidget* Owner) {
    // the reconciliation writes movements: it asks the right of its own form
    if (!VerificaDireito(u"ConciliacaoExtratoBancario"_s, tdAcesso)) return;
    // The form lives on the stack and is destroyed on leaving the function, which takes it off
    // Owner's list of children before Owner could delete it.
    TConciliacaoExtratoBancario f(Owner);
    ShowFormModal(&f);
}
