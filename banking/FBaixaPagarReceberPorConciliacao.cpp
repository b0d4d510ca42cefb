/*
 * Settles open payable or receivable instalments against one bank statement line. The filter
 * controls feed Filtro, Inicia opens the list with it, and every way of changing marks or charges
 * ends in AtualizaTotais, which keeps the count and amount that Confirma and reject rely on.
 * Confirma compares that amount with the statement line's, then builds one settlement header with
 * its paid instalments and a single bank movement, and sends them together. The header and its two
 * nested datasets are temporary: DescartaBaixa drops them before each build, after a failure and
 * after a save. The opening function runs the dialog modally and hands the settlement key to the
 * caller.
 */
#include "banking/FBaixaPagarReceberPorConciliacao.h"

#include "banking/LibChequesEmitidos.h"
#include "banking/RegrasConciliacao.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/CamposDataSet.h"
#include "payables/FJurosDescontoCheque.h"
#include "payables/LibListaBaixaLote.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto = {}) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

} // namespace

// Builds the controls and datasets but does not open the list of instalments: Inicia must run
// before the dialog is shown.
TBaixaPagarReceberPorConciliacao::TBaixaPagarReceberPorConciliacao(QWidget* owner, TLinhaBaixaConciliacao Linha)
    : QDialog(owner), linha_(std::move(Linha)) {
    // Whatever is not 'P' counts as 'R', and the result is written back to linha_, so the filter,
    // the header and the movement all see the same two possible sides.
    const QChar lado = linha_.PagarReceber == u'P' ? u'P' : u'R';
    linha_.PagarReceber = lado;
    setObjectName(u"BaixaPagarReceberPorConciliacao"_s);
    setWindowTitle(u"Baixa por conciliação de Títulos a "_s + (lado == u'P' ? u"Pagar"_s : u"Receber"_s));

    // The lookup needs a dataset field to write to, so a one-row dataset in memory holds the
    // chosen entity. Filtro reads the entity from this row, not from the control.
    painel_ = std::make_unique<TClientDataSet>(u"cdsPainel"_s);
    painel_->FieldDefs() = {DefCampo(u"FK_ENTIDADES", ftInteger)};
    painel_->CreateDataSet();
    painel_->Append();
    dsPainel_ = new TDataSource(this);
    dsPainel_->SetDataSet(painel_.get());

    auto* v = new QVBoxLayout(this);
    PFiltro = new QFrame(this);
    PFiltro->setObjectName(u"PFiltro"_s);
    auto* f = new QFormLayout(PFiltro);
    // the company's or group's entities of the side: suppliers, carriers and expense entities for
    // payables, customers for receivables
    DbLCBEntidade = CriaLookupBancario(
        PFiltro,
        {u"DbLCBEntidade"_s,
         u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
         "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ((:PagarReceber = 'P' and (E.FORNECEDOR = 'S' or "
         "E.TRANSPORTADORA = 'S' or E.DESPESA = 'S')) or (:PagarReceber = 'R' and E.CLIENTE = 'S')) and "
         "ClausulaLookup"_s,
         u"E"_s, u"PK"_s, u"CODIGO"_s, u"NOME"_s, u"E.CODIGO;E.NOME"_s, u"Código;Nome"_s},
        dsPainel_, u"FK_ENTIDADES"_s);
    DbLCBEntidade->RelacionamentoObrigatorio = true;
    // The parameters are filled just before each select of the lookup, so company and group are
    // those current at that moment. Without Ambiente the two company parameters are left as they
    // are.
    DbLCBEntidade->OnBeforeAtivaSelect = [this, lado](QObject*) {
        TParams& q = DbLCBEntidade->Params();
        if (Ambiente) Ambiente->SetParamEmpresa(q, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        // Walking the list by name gives the side to each parameter called PagarReceber, which the
        // select uses twice, and does nothing if there is none.
        for (TParam& p : q)
            if (p.Name().compare(u"PagarReceber"_s, Qt::CaseInsensitive) == 0) p.SetAsString(QString(lado));
    };
    // The event can come without a new choice, so the entity is compared with the last one seen.
    // It is remembered before the list reopens, so that a repeated event for the same entity
    // returns at once.
    DbLCBEntidade->OnAfterDisplayEdits = [this](QObject*) {
        const int e = painel_->FieldByName(u"FK_ENTIDADES")->AsInteger();
        if (e == entidadeAnterior_) return;
        entidadeAnterior_ = e;
        ReabreTitulos();
    };
    f->addRow(lado == u'P' ? u"Fornecedor"_s : u"Cliente"_s, DbLCBEntidade);
    auto* periodos = new QHBoxLayout;
    EDEmissaoInicial = NovoEditData(PFiltro, u"EDEmissaoInicial"_s);
    EDEmissaoFinal = NovoEditData(PFiltro, u"EDEmissaoFinal"_s);
    EDVencimentoInicial = NovoEditData(PFiltro, u"EDVencimentoInicial"_s);
    EDVencimentoFinal = NovoEditData(PFiltro, u"EDVencimentoFinal"_s);
    periodos->addWidget(new QLabel(u"Emissão"_s, PFiltro));
    periodos->addWidget(EDEmissaoInicial);
    periodos->addWidget(new QLabel(u"a"_s, PFiltro));
    periodos->addWidget(EDEmissaoFinal);
    periodos->addWidget(new QLabel(u"Vencimento"_s, PFiltro));
    periodos->addWidget(EDVencimentoInicial);
    periodos->addWidget(new QLabel(u"a"_s, PFiltro));
    periodos->addWidget(EDVencimentoFinal);
    periodos->addStretch(1);
    f->addRow(u"Períodos"_s, periodos);
    // leaving a date with another value reopens the list
    for (TCvEditDate* d : {EDEmissaoInicial, EDEmissaoFinal, EDVencimentoInicial, EDVencimentoFinal}) {
        d->SetOnValida([this, d](QObject*, bool&) {
            if (d->AsDate() != d->DataAnterior) ReabreTitulos();
        });
    }
    auto* valor = new QHBoxLayout;
    ENValorMovimentacao = new TCvEditNum(PFiltro);
    ENValorMovimentacao->setObjectName(u"ENValorMovimentacao"_s);
    ENValorMovimentacao->SetPicture(u"9.999.999.999,99"_s);
    // The amount comes from the statement line and is shown for reference; Confirma compares with
    // linha_.Valor, not with this control.
    ENValorMovimentacao->DefineSomenteLeitura(true);
    ENValorMovimentacao->setFocusPolicy(Qt::NoFocus);
    ENValorMovimentacao->SetAsCurrency(linha_.Valor);
    valor->addWidget(ENValorMovimentacao);
    CBSomenteValorIgual = new QCheckBox(u"Somente valor igual"_s, PFiltro);
    CBSomenteValorIgual->setObjectName(u"CBSomenteValorIgual"_s);
    // Starts checked, so the first list asks for instalments of the line's own amount. A line of
    // 300,00 that covers instalments of 100,00 and 200,00 needs the box unchecked.
    CBSomenteValorIgual->setChecked(true);
    valor->addWidget(CBSomenteValorIgual);
    valor->addStretch(1);
    f->addRow(u"Valor da Movimentação"_s, valor);
    v->addWidget(PFiltro);

    DBGTitulos = new TCvDbGrid(this);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    v->addWidget(DBGTitulos, 1);
    auto* info = new QHBoxLayout;
    LblHistorico = Rotulo(this, u"LblHistorico"_s);
    LblStatus = Rotulo(this, u"LblStatus"_s);
    LblNumeroDocumentoTitulo = Rotulo(this, u"LblNumeroDocumentoTitulo"_s, u"Número do Documento"_s);
    LblNumeroDocumento = Rotulo(this, u"LblNumeroDocumento"_s);
    // payables carry no bank document number of their own
    LblNumeroDocumentoTitulo->setVisible(lado != u'P');
    LblNumeroDocumento->setVisible(lado != u'P');
    info->addWidget(LblHistorico, 1);
    info->addWidget(LblStatus);
    info->addWidget(LblNumeroDocumentoTitulo);
    info->addWidget(LblNumeroDocumento);
    v->addLayout(info);
    auto* totais = new QHBoxLayout;
    totais->addWidget(new QLabel(u"Qtde Titulos"_s, this));
    LblQtdeTitulos = Rotulo(this, u"LblQtdeTitulos"_s, u"0"_s);
    totais->addWidget(LblQtdeTitulos);
    totais->addWidget(new QLabel(u"Valor"_s, this));
    ENValor = new TCvEditNum(this);
    ENValor->setObjectName(u"ENValor"_s);
    ENValor->SetPicture(u"9.999.999.999,99"_s);
    ENValor->DefineSomenteLeitura(true);
    ENValor->setFocusPolicy(Qt::NoFocus);
    totais->addWidget(ENValor);
    totais->addStretch(1);
    v->addLayout(totais);

    auto* bs = new QHBoxLayout;
    // The order of the names must follow the order in which CriaBotoesLote returns the buttons:
    // they are all push buttons, so a swap would compile and connect the wrong actions.
    std::tie(BtnMarca, BtnMarcaTodos, BtnDesmarcaTodos, BtnJurosDesconto, BtnConfirma, BtnCancela) =
        CriaBotoesLote(this, bs);
    v->addLayout(bs);

    // both sides are read and written through the payables settlement module
    conexao_ = ConexaoModulo(u"DMCadBaixaTitulosPagar"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspTitulosBaixar"_s);
    CriaCamposLote(*cdsTitulos_);
    cdsTitulos_->AfterScroll = [this](TClientDataSet&) { MostraLinha(); };
    cdsBaixa_ = std::make_unique<TCvClientDataSet>(u"cdsBaixa"_s, this);
    cdsBaixa_->SetRemoteServer(conexao_.get());
    cdsBaixa_->SetProviderName(u"dspCadBaixaTitulosPagar"_s);
    cdsBaixa_->IgnoraTipoSelect = true;
    // These two get no connection or provider: they are details of cdsBaixa_, attached in Confirma
    // to its nested dataset fields and saved along with it.
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasPagasBaixa"_s, this);
    cdsMovimentos_ = std::make_unique<TCvClientDataSet>(u"cdsMovtoContaCorrente"_s, this);
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    ConfiguraGradeLote(DBGTitulos, dsTitulos_, *cdsTitulos_);

    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnJurosDesconto, &QPushButton::clicked, this, [this] { JurosDesconto(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    // Cancel goes through the overridden reject, as do Escape and the window's close button, so
    // they all ask the same question.
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
    // The clicked signal answers to the user alone; setChecked in code does not reopen the list.
    connect(CBSomenteValorIgual, &QCheckBox::clicked, this, [this] { ReabreTitulos(); });
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    resize(960, 620);
}

// The datasets are members and die right after this body, while the child widgets live until the
// base class destructor. The lookup and the grid are therefore detached first, so that they do not
// point to destroyed datasets.
TBaixaPagarReceberPorConciliacao::~TBaixaPagarReceberPorConciliacao() {
    DbLCBEntidade->FechaLista(false);
    DbLCBEntidade->SetDataSource(nullptr);
    DBGTitulos->SetDataSource(nullptr);
    DescartaBaixa();
    cdsTitulos_->Close();
}

// Asks for instalments not yet settled and leaves out discounted duplicatas. The line's amount is
// always passed along; ValorIgual tells whether it is to restrict the list.
TFiltroTitulosBaixar TBaixaPagarReceberPorConciliacao::Filtro() const {
    TFiltroTitulosBaixar f;
    f.PagarReceber = linha_.PagarReceber;
    f.Entidade = painel_->FieldByName(u"FK_ENTIDADES")->AsInteger();
    f.EmissaoInicial = EDEmissaoInicial->AsDate();
    f.EmissaoFinal = EDEmissaoFinal->AsDate();
    f.VencimentoInicial = EDVencimentoInicial->AsDate();
    f.VencimentoFinal = EDVencimentoFinal->AsDate();
    f.Liquidado = false;
    f.ExcluiDuplicatasDescontadas = true;
    f.ValorIgual = CBSomenteValorIgual->isChecked();
    f.ValorParcela = linha_.Valor;
    return f;
}

// Opens the list with the current filter and prepares its rows. On failure the message is shown,
// false is returned and the steps after the opening are skipped.
bool TBaixaPagarReceberPorConciliacao::Inicia() {
    try {
        AbreTitulosBaixar(*cdsTitulos_, Filtro());
        // Ordered by due date, and by entity name among instalments due on the same day.
        cdsTitulos_->SetIndexFieldNames(u"DATAVENCIMENTO;NOMEENTIDADE"_s);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // each instalment is settled in full for its open amount unless the user says otherwise
    IniciaLinhasLote(*cdsTitulos_);
    AtualizaTotais();
    MostraLinha();
    return true;
}

// Remembers the current instalment by key, with 0 for none, and returns to it after reopening. If
// the new filter no longer brings it, the first row becomes current. Marks are not carried over
// here, since Inicia prepares the rows anew.
void TBaixaPagarReceberPorConciliacao::ReabreTitulos() {
    const int atual = cdsTitulos_->Active() && !cdsTitulos_->IsEmpty()
                          ? cdsTitulos_->FieldByName(u"PK")->AsInteger()
                          : 0;
    if (!Inicia()) return;
    if (atual != 0 && !cdsTitulos_->Locate(u"PK"_s, atual)) cdsTitulos_->First();
}

void TBaixaPagarReceberPorConciliacao::AlternaMarca() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    MarcaLinhaLote(*cdsTitulos_, !LinhaMarcada(*cdsTitulos_));
    AtualizaTotais();
}

void TBaixaPagarReceberPorConciliacao::MarcaTodos(bool Marcar) {
    if (!cdsTitulos_->Active()) return;
    MarcaTodasLinhasLote(*cdsTitulos_, Marcar);
    AtualizaTotais();
}

// Charges apply to a marked row only. The date is posted before the charges dialog opens, so that
// it works on a row already complete, and the totals are redone because the charges may change the
// amount.
void TBaixaPagarReceberPorConciliacao::JurosDesconto() {
    if (!LinhaMarcada(*cdsTitulos_)) return;
    cdsTitulos_->Edit();
    // the charges are those of the day the settlement will carry: the statement line's
    cdsTitulos_->FieldByName(u"CalcDataEmissaoCheque")->SetAsDateTime(linha_.DataCompensacao);
    cdsTitulos_->Post();
    AbreJurosDescontoCheque(this, *cdsTitulos_);
    AtualizaTotais();
}

// Keeps the count and the amount besides showing them. Code that changes a mark or a row's amount
// must call this afterwards, or reject would judge by old figures.
void TBaixaPagarReceberPorConciliacao::AtualizaTotais() {
    const TTotaisSelecao t = MostraTotaisLote(*cdsTitulos_, LblQtdeTitulos, ENValor, DBGTitulos);
    quantidade_ = t.Quantidade;
    valor_ = t.Valor;
}

void TBaixaPagarReceberPorConciliacao::MostraLinha() {
    MostraLinhaLote(*cdsTitulos_, LblHistorico, LblStatus, LblNumeroDocumento);
}

// The details are detached before the header closes, because they hang on its fields. It may be
// called with nothing open, as the first confirmation does.
void TBaixaPagarReceberPorConciliacao::DescartaBaixa() {
    cdsParcelas_->SetDataSetField(nullptr);
    cdsMovimentos_->SetDataSetField(nullptr);
    cdsBaixa_->Close();
}

bool TBaixaPagarReceberPorConciliacao::Confirma() {
    if (!ValidaControles(PFiltro)) return false;
    // Recalculated here so that the comparison uses the rows as they are now, not the last figures
    // shown.
    AtualizaTotais();
    if (!conciliacao::ValorConfere(valor_, linha_.Valor)) {
        Mensagem(u"Valor dos títulos selecionados difere do valor da movimentação."_s, 1);
        return false;
    }
    // Reached with nothing marked only when ValorConfere accepts an empty total; no settlement
    // without instalments is built.
    if (quantidade_ == 0) return false;
    const QChar lado = linha_.PagarReceber;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // every confirmation builds the settlement anew: nothing of a refused one is sent twice
    DescartaBaixa();
    TCvClientDataSet& b = *cdsBaixa_;
    TCvClientDataSet& p = *cdsParcelas_;
    TCvClientDataSet& m = *cdsMovimentos_;
    PreparaParametros(b);
    // The key -1 is there to bring no stored settlement: the loop below creates the header only
    // while this dataset is empty.
    DefineParametroCiclo(b, ftInteger, u"PK"_s, -1);
    DefineParametroCiclo(b, ftInteger, u"FK_EMPRESAS"_s, empresa);
    try {
        b.Open();
        p.SetDataSetField(b.FieldByName(u"QParcelasPagas"_s));
        m.SetDataSetField(b.FieldByName(u"QMovtoContaCorrente"_s));
        TClientDataSet& t = *cdsTitulos_;
        // The loop moves the cursor of the same dataset the grid shows, so the user's row is kept
        // and restored after it.
        const TBookmark marca = t.GetBookmark();
        QString historico = conciliacao::HistoricoBaixaInicial(lado);
        Currency total;
        for (t.First(); !t.Eof(); t.Next()) {
            if (!LinhaMarcada(t)) continue;
            // The first marked row creates the header and the later ones reuse it. It has to exist
            // before the instalment is added, which takes its key.
            if (b.IsEmpty()) {
                b.Append();
                b.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_BaixaPagarReceber"_s));
                b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
                if (Ambiente) b.FieldByName(u"FK_USUARIO")->SetAsInteger(Ambiente->PkUsuario);
                b.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(linha_.ContaCorrente);
                b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
                // the settlement's bank movement is the one written below, with the line's identifier
                b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"S"_s);
                b.FieldByName(u"PAGARRECEBER")->SetAsString(QString(lado));
                b.FieldByName(u"DATABAIXA")->SetAsDateTime(linha_.DataCompensacao);
                // Zero for now: the amount is known only after the loop, when the header is edited
                // again.
                b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Currency());
                b.Post();
            }
            const Currency valor = ValorCampo(t, u"VALORTOTAL");
            // Marked rows of 100,00 and 200,00 give 300,00, which goes both to the header and to
            // the bank movement.
            total += valor;
            conciliacao::AcrescentaDocumento(historico, t.FieldByName(u"DOCUMENTOPARCELA")->AsString());
            AcrescentaParcelaPaga(p, t, b.FieldByName(u"PK")->AsInteger());
        }
        if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
        b.Edit();
        b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(total);
        // The text grows with each document number, so it is cut to 120 characters here and again
        // in the movement, and both carry the same description.
        b.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(historico.left(120));
        b.Post();
        // One movement for the whole batch, however many instalments were marked, since the bank
        // shows a single line.
        m.Append();
        m.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_MovtoContaCorrente"_s));
        m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
        m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(linha_.ContaCorrente);
        m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(historico.left(120));
        // Paying takes money out of the account, a debit; receiving is a credit.
        m.FieldByName(u"DEBITOCREDITO")->SetAsString(lado == u'P' ? u"D"_s : u"C"_s);
        m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(linha_.DataCompensacao);
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(linha_.DataCompensacao);
        m.FieldByName(u"VALOR")->SetAsCurrency(total);
        m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
        // Ties the movement to the settlement, as the next field ties it to the statement line.
        m.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(b.FieldByName(u"PK")->AsInteger());
        m.FieldByName(u"IDLCTOBANCO")->SetAsString(linha_.IDLctoBanco);
        m.Post();
    } catch (const std::exception& e) {
        // Nothing has been applied yet at this point, so dropping the datasets is enough to undo
        // the build.
        DescartaBaixa();
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    bool ok = false;
    try {
        // Sends header, instalments and movement in one call. A false result and an exception are
        // treated alike below.
        ok = b.ApplyUpdatesTransacao({});
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        ok = false;
    }
    if (!ok) {
        // a refused save leaves nothing behind: a second confirm builds it again, and closing
        // returns no key
        DescartaBaixa();
        return false;
    }
    // The key must be read before DescartaBaixa closes the dataset that holds it.
    pkGravada_ = b.FieldByName(u"PK")->AsInteger();
    DescartaBaixa();
    quantidade_ = 0;
    fechando_ = true;
    accept();
    return true;
}

// Asks only while instalments are marked. Once closing has been decided, fechando_ keeps a further
// call from asking again.
void TBaixaPagarReceberPorConciliacao::reject() {
    if (!fechando_ && quantidade_ > 0 && Mensagem(u"Deseja cancelar Operação ?"_s, 3) != mrYes) return;
    fechando_ = true;
    QDialog::reject();
}

// The batch shortcuts work only with rows in the list. A key they handled stops here; the others
// go on to QDialog, where Escape leads to reject.
void TBaixaPagarReceberPorConciliacao::keyPressEvent(QKeyEvent* e) {
    const bool lista = cdsTitulos_->Active() && !cdsTitulos_->IsEmpty();
    const bool naGrade = focusWidget() == DBGTitulos;
    if (lista && TrataTeclaLote(
                     e, naGrade, [this] { AlternaMarca(); }, [this](bool m) { MarcaTodos(m); },
                     [this] { JurosDesconto(); }))
        return;
    QDialog::keyPressEvent(e);
}

// Returns 0 when access is denied or the list cannot be opened; otherwise the key is read after
// the modal run, while the dialog still exists.
int AbreBaixaPagarReceberPorConciliacao(QWidget* Owner, const QString& IDLctoBanco, QChar PagarReceber,
                                        TDateTime DataCompensacao, Currency Valor, int ContaCorrente) {
    // the settlement posts títulos and a bank movement: it asks the right of its own form
    if (!VerificaDireito(u"BaixaPagarReceberPorConciliacao"_s, tdAcesso)) return 0;
    TBaixaPagarReceberPorConciliacao f(Owner, {IDLctoBanco, PagarReceber, DataCompensacao, Valor, ContaCorrente});
    if (!f.Inicia()) return 0;
    ShowFormModal(&f);
    return f.PkBaixa();
}
