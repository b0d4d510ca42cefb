/*
 * Lets the user choose títulos for a batch and rebuilds the batch's detail rows from the choice.
 * Pesquisa opens the provider's list with the filters and marks the rows already present in the
 * detail dataset. AlternaMarca and MarcaTodos then change the marks, and both end in Totaliza,
 * which refreshes the count and the sum. Confirma empties the detail dataset and appends one row
 * for each marked título, with keys reserved according to that count. The detail dataset belongs
 * to the caller and has to outlive the dialog.
 */
#include "payables/FSelTitulosDescontoDuplicatas.h"

#include "components/CLibComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "payables/CamposDataSet.h"
#include "payables/LibTitulosBaixar.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* Botao(QWidget* pai, QBoxLayout* l, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Push buttons inside a QDialog are auto-default, so Enter in a filter could press one of
    // them; this turns that off.
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

// A display field: read-only, and out of the Tab order through NoFocus.
QLineEdit* Mostrador(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An empty date edit is taken to answer TDateTime(0), the same value HabilitaFinais writes to
// clear one.
bool Vazia(const TCvEditDate* e) {
    return e->AsDate() == TDateTime(0);
}

} // namespace

// Copies by field name between two datasets that need not have the same structure. A field the
// detail lacks is skipped; one the source lacks, or holds as null, is cleared in the detail so
// that no earlier value stays. The detail row must already be in insertion or edition, as it is
// between Append and Post in Confirma.
void CopiaDadosDuplicata(TClientDataSet& Detalhe, const TClientDataSet& Origem) {
    for (const char16_t* campo : {u"DOCUMENTOPARCELA", u"NUMERODOCUMENTO", u"DATAVENCIMENTO", u"VALORTOTAL",
                                  u"DATAEMISSAO", u"NOME", u"FK_TIPODOCUMENTO"}) {
        const QString nome = QString::fromUtf16(campo);
        const TField* de = Origem.FindField(nome);
        TField* para = Detalhe.FindField(nome);
        if (!para) continue;
        if (!de || de->IsNull())
            para->Clear();
        else
            para->SetValue(de->Value());
    }
    // The current status is not copied from the source: the text and its key 1 are written as a
    // pair, where the detail has those fields.
    if (TField* s = Detalhe.FindField(u"STATUSATUAL"_s)) s->SetAsString(u"Em Aberto"_s);
    if (TField* s = Detalhe.FindField(u"FK_STATUSATUAL"_s)) s->SetAsInteger(1);
}

// A PkLote or DataLote of 0 means "leave the field alone", while the status is written in either
// case. Called with 0 and 0, as Confirma does, it sets just the status. FieldByName is used here,
// so the detail is expected to have these fields.
void NovaLinhaDuplicata(TClientDataSet& Detalhe, int PkLote, TDateTime DataLote) {
    if (PkLote != 0) Detalhe.FieldByName(u"FK_DESCONTODUPLICATAS")->SetAsInteger(PkLote);
    Detalhe.FieldByName(u"FK_STATUSPARCPAGARRECEBER")->SetAsInteger(2);
    if (DataLote != TDateTime(0)) Detalhe.FieldByName(u"DATA")->SetAsDateTime(DataLote);
}

// detalhe_ is borrowed and may be null: a search then marks nothing, and Confirma returns without
// acting.
TSelTitulosDescontoDuplicatas::TSelTitulosDescontoDuplicatas(QWidget* Owner, TClientDataSet* Detalhe)
    : QDialog(Owner), detalhe_(Detalhe) {
    setObjectName(u"SelTitulosDescontoDuplicatas"_s);
    setWindowTitle(u"Selecao de Títulos"_s);
    auto* v = new QVBoxLayout(this);

    PFiltros = new QFrame(this);
    PFiltros->setObjectName(u"PFiltros"_s);
    auto* f = new QFormLayout(PFiltros);
    // Takes the two member pointers by reference because LinhaPeriodo creates the edits and stores
    // them there. The connection must therefore come after addRow; before it, inicial would not
    // point to an edit.
    const auto periodo = [&](const QString& legenda, TCvEditDate*& inicial, TCvEditDate*& final_,
                             const QString& nomeInicial, const QString& nomeFinal) {
        f->addRow(legenda, LinhaPeriodo(PFiltros, nomeInicial, nomeFinal, inicial, final_));
        connect(inicial, &QLineEdit::textChanged, this, [this] { HabilitaFinais(); });
    };
    periodo(u"Emissão"_s, EdEmissaoInicial, EdEmissaoFinal, u"EdEmissaoInicial"_s, u"EdEmissaoFinal"_s);
    periodo(u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal, u"EdVencimentoInicial"_s,
            u"EdVencimentoFinal"_s);
    CBTipoCobranca = new TCvComboBox(PFiltros);
    CBTipoCobranca->setObjectName(u"CBTipoCobranca"_s);
    f->addRow(u"Tipo Cobrança"_s, CBTipoCobranca);
    CBContaCorrente = new TCvComboBox(PFiltros);
    CBContaCorrente->setObjectName(u"CBContaCorrente"_s);
    f->addRow(u"Conta Corrente"_s, CBContaCorrente);
    EdAgencia = Mostrador(PFiltros, u"EdAgencia"_s);
    f->addRow(u"Agência"_s, EdAgencia);
    EdBanco = Mostrador(PFiltros, u"EdBanco"_s);
    f->addRow(u"Banco"_s, EdBanco);
    auto* bp = new QHBoxLayout;
    bp->addStretch(1);
    BtnPesquisa = Botao(PFiltros, bp, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    f->addRow(bp);
    v->addWidget(PFiltros);

    PResultado = new QFrame(this);
    PResultado->setObjectName(u"PResultado"_s);
    auto* r = new QVBoxLayout(PResultado);
    DBGTitulos = new TCvDbGrid(PResultado);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    r->addWidget(DBGTitulos, 1);
    auto* totais = new QFormLayout;
    ENQuantidade = new TCvEditNum(PResultado);
    ENQuantidade->setObjectName(u"ENQuantidade"_s);
    ENQuantidade->SetPicture(u"9999"_s);
    ENValorMarcado = new TCvEditNum(PResultado);
    ENValorMarcado->setObjectName(u"ENValorMarcado"_s);
    ENValorMarcado->SetPicture(u"9.999.999.999,99"_s);
    for (TCvEditNum* e : {ENQuantidade, ENValorMarcado}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    totais->addRow(u"Títulos Marcados"_s, ENQuantidade);
    totais->addRow(u"Valor Marcado"_s, ENValorMarcado);
    r->addLayout(totais);
    auto* bm = new QHBoxLayout;
    BtnMarca = Botao(PResultado, bm, u"BtnMarca"_s, u"[ Espaço ] Marca/Desmarca"_s);
    BtnMarcaTodos = Botao(PResultado, bm, u"BtnMarcaTodos"_s, u"[ + ] Marca Todos"_s);
    BtnDesmarcaTodos = Botao(PResultado, bm, u"BtnDesmarcaTodos"_s, u"[ - ] Desmarca Todos"_s);
    r->addLayout(bm);
    v->addWidget(PResultado, 1);
    auto* bs = new QHBoxLayout;
    bs->addStretch(1);
    BtnConfirma = Botao(this, bs, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = Botao(this, bs, u"BtnCancela"_s, u"C&ancela"_s);
    v->addLayout(bs);
    // Nothing can be marked or confirmed until a search has succeeded; Pesquisa enables both.
    PResultado->setEnabled(false);
    BtnConfirma->setEnabled(false);

    conexao_ = ConexaoModulo(u"DMCadDescontoDuplicatas"_s);
    cdsTitulos_ = std::make_unique<TCvClientDataSet>(u"cdsSelecaoTitulos"_s, this);
    cdsTitulos_->SetRemoteServer(conexao_.get());
    cdsTitulos_->SetProviderName(u"dspSelecaoTitulos"_s);
    // Holds the mark, X or a blank, and does not come from the provider. It is added before the
    // dataset is first opened.
    cdsTitulos_->AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    DBGTitulos->SetDataSource(dsTitulos_);
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                      {u"DOCUMENTOPARCELA"_s, u"Titulo"_s},
                                                      {u"NUMERODOCUMENTO"_s, u"Número"_s},
                                                      {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                      {u"DATAVENCIMENTO"_s, u"Vcto."_s},
                                                      {u"VALORTOTAL"_s, u"Valor"_s},
                                                      {u"NOME"_s, u"Cliente"_s}});
    // Looks at the painted line by its number, leaving the current record where it is.
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = cdsTitulos_->FieldByName(u"CalcMarcado")->Index();
        lDestaca = cdsTitulos_->ValueAt(Linha, i).toString() == u"X"_s;
    };

    // Without a remote server the two combos stay unfilled, and the dialog can still be built.
    if (Ambiente && Ambiente->RemoteServer) {
        PreencheCombo(
            CBTipoCobranca, u"TODOS OS LOCAIS DE PAGAMENTO"_s,
            u"select T.PK, T.CODIGO || ' - ' || coalesce(T.DESCRICAO, '') as TEXTO from TIPOCOBRANCA T\n"
            "order by T.CODIGO, T.PK"_s);
        PreencheContasEmpresa(CBContaCorrente, u"TODAS AS CONTAS"_s, false);
    }
    // Connected after the combo is filled, so that filling it does not run the agency query.
    connect(CBContaCorrente, &QComboBox::currentIndexChanged, this, [this] { MostraConta(); });
    HabilitaFinais();

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnMarca, &QPushButton::clicked, this, [this] { AlternaMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { AlternaMarca(); });
    resize(820, 600);
}

// The grid is a Qt child and is deleted after this body has run, so it lets go of the dataset
// before the dataset closes and is destroyed.
TSelTitulosDescontoDuplicatas::~TSelTitulosDescontoDuplicatas() {
    DBGTitulos->SetDataSource(nullptr);
    cdsTitulos_->Close();
}

void TSelTitulosDescontoDuplicatas::HabilitaFinais() {
    // the end of a range only after its start; emptying the start empties the end
    for (auto [inicial, final_] :
         {std::pair{EdEmissaoInicial, EdEmissaoFinal}, std::pair{EdVencimentoInicial, EdVencimentoFinal}}) {
        const bool preenchida = !Vazia(inicial);
        // Tests the text rather than the date, so a half-typed end is wiped too, while an end
        // already empty is not written again.
        if (!preenchida && !final_->text().trimmed().isEmpty()) final_->SetAsDate(TDateTime(0));
        final_->setEnabled(preenchida);
    }
}

// Both displays are cleared first, so each early return leaves them blank instead of showing the
// previous account's data.
void TSelTitulosDescontoDuplicatas::MostraConta() {
    EdAgencia->clear();
    EdBanco->clear();
    const int conta = ChaveCombo(CBContaCorrente);
    if (conta == 0 || !Ambiente || !Ambiente->RemoteServer) return;
    // The left joins keep the account's row even when it has no agency, or its agency no bank.
    auto q = CriaConsultaGenerica(u"select A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA as AGENCIA,\n"
                                  "  B.CODIGOBANCO || ' - ' || B.DESCRICAO as BANCO\n"
                                  "from CONTACORRENTE C\n"
                                  "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
                                  "left join BANCOS B on B.PK = A.FK_BANCOS\n"
                                  "where C.PK = :PK"_s,
                                  {{u"PK"_s, conta}});
    q->Open();
    if (q->IsEmpty()) return;
    EdAgencia->setText(q->FieldByName(u"AGENCIA")->AsString().trimmed());
    EdBanco->setText(q->FieldByName(u"BANCO")->AsString().trimmed());
}

// Returns true once the list is open, marked and enabled. A failed validation or opening returns
// false before the panels change, so the filters stay available.
bool TSelTitulosDescontoDuplicatas::Pesquisa() {
    if (!ValidaControles(PFiltros)) return false;
    TCvClientDataSet& ds = *cdsTitulos_;
    // The parameters are set while the dataset is closed, and the opening below then runs with the
    // new values.
    ds.Close();
    PreparaParametros(ds);
    DefineParametroCiclo(ds, ftInteger, u"FK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroData(ds, u"EmissaoInicial"_s, EdEmissaoInicial->AsDate());
    DefineParametroData(ds, u"EmissaoFinal"_s, EdEmissaoFinal->AsDate());
    DefineParametroData(ds, u"VencimentoInicial"_s, EdVencimentoInicial->AsDate());
    DefineParametroData(ds, u"VencimentoFinal"_s, EdVencimentoFinal->AsDate());
    DefineParametroCiclo(ds, ftInteger, u"Fk_TipoCobranca"_s, ChaveCombo(CBTipoCobranca));
    DefineParametroCiclo(ds, ftInteger, u"Fk_Conta"_s, ChaveCombo(CBContaCorrente));
    DefineParametroCiclo(ds, ftString, u"cRequerAprovacao"_s,
                         ConfigFinanSim(u"AprovacaoTitulosReceber"_s) ? u"S"_s : u"N"_s);
    try {
        AguardeProcessando(this, u"Verificando títulos."_s, [&ds] { ds.Open(); });
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    // the instalments already in the batch arrive marked
    QList<int> doLote;
    if (detalhe_ && detalhe_->Active()) {
        // The detail dataset is the caller's, so its current row is remembered before the walk and
        // restored afterwards if the bookmark still holds.
        const TBookmark b = detalhe_->GetBookmark();
        for (detalhe_->First(); !detalhe_->Eof(); detalhe_->Next())
            doLote.append(InteiroCampo(*detalhe_, u"FK_PARCPAGARRECEBER"));
        if (detalhe_->BookmarkValid(b)) detalhe_->GotoBookmark(b);
    }
    // Compares the list's PK with the detail's FK_PARCPAGARRECEBER. If the batch holds 10 and 12,
    // row 10 gets X and row 11 gets a blank; the unmarked ones are written too, so the field has a
    // defined value in each row.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"CalcMarcado")
            ->SetAsString(doLote.contains(InteiroCampo(ds, u"PK")) ? u"X"_s : u" "_s);
        ds.Post();
    }
    ds.First();
    Totaliza();
    // The filters stay locked from here on, so the marks always belong to the search on screen.
    PFiltros->setEnabled(false);
    PResultado->setEnabled(true);
    BtnConfirma->setEnabled(true);
    // Has to come after PResultado is enabled, since a disabled grid would not take the focus.
    DBGTitulos->setFocus();
    return true;
}

// Inverts the current row: X becomes a blank, anything else becomes X. A closed or empty list is
// left alone.
void TSelTitulosDescontoDuplicatas::AlternaMarca() {
    TCvClientDataSet& ds = *cdsTitulos_;
    if (!ds.Active() || ds.IsEmpty()) return;
    const bool marcada = ds.FieldByName(u"CalcMarcado")->AsString() == u"X"_s;
    ds.Edit();
    ds.FieldByName(u"CalcMarcado")->SetAsString(marcada ? u" "_s : u"X"_s);
    ds.Post();
    Totaliza();
}

// Rewrites the mark row by row and totals once at the end, not after each row.
void TSelTitulosDescontoDuplicatas::MarcaTodos(bool Marca) {
    TCvClientDataSet& ds = *cdsTitulos_;
    if (!ds.Active()) return;
    ParaCadaLinha(ds, [&ds, Marca] {
        ds.Edit();
        ds.FieldByName(u"CalcMarcado")->SetAsString(Marca ? u"X"_s : u" "_s);
        ds.Post();
    });
    Totaliza();
}

// Recounts from the marks instead of adding and subtracting, so the totals cannot drift from the
// rows. quantidade_ is more than a display value: Confirma reserves that many keys.
void TSelTitulosDescontoDuplicatas::Totaliza() {
    const TTotaisSelecao t = TotalizaMarcados(*cdsTitulos_, u"VALORTOTAL"_s);
    quantidade_ = t.Quantidade;
    valor_ = t.Valor;
    ENQuantidade->SetAsInteger(t.Quantidade);
    ENValorMarcado->SetAsCurrency(t.Valor);
    DBGTitulos->viewport()->update();
}

void TSelTitulosDescontoDuplicatas::Confirma() {
    TCvClientDataSet& ds = *cdsTitulos_;
    if (!detalhe_ || !ds.Active()) return;
    // Counts again just before the keys are reserved, because the number reserved has to equal the
    // number of rows appended below.
    Totaliza();
    ExecutaMostrandoErro([&] {
        // The detail is rebuilt from the marks alone, so its old rows go first. Deleting the first
        // row until none is left avoids stepping through a dataset that shrinks.
        while (!detalhe_->IsEmpty()) {
            detalhe_->First();
            detalhe_->Delete();
        }
        // the keys of the new rows in one reading of the generator
        int64_t chave = quantidade_ > 0 ? ReservaGenerator(u"G_HISTORICOPARCPAGARRECEBER"_s, quantidade_) : 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName(u"CalcMarcado")->AsString() != u"X"_s) continue;
            detalhe_->Append();
            detalhe_->FieldByName(u"PK")->SetAsInteger(int(chave++));
            // the batch's own defaults come with the append where the batch form set them
            if (InteiroCampo(*detalhe_, u"FK_STATUSPARCPAGARRECEBER") == 0)
                NovaLinhaDuplicata(*detalhe_, 0, 0);
            detalhe_->FieldByName(u"FK_PARCPAGARRECEBER")->SetAsInteger(InteiroCampo(ds, u"PK"));
            // Comes after Append, which opens the new row, and before Post, which closes it.
            CopiaDadosDuplicata(*detalhe_, ds);
            detalhe_->Post();
        }
        detalhe_->First();
    });
    accept();
}

// The shortcuts need an open list and an enabled result panel; other keys, Escape included, go to
// QDialog. Unlike a test on the keypad modifier, plus and minus are accepted from either part of
// the keyboard.
void TSelTitulosDescontoDuplicatas::keyPressEvent(QKeyEvent* e) {
    const bool lista = cdsTitulos_->Active() && PResultado->isEnabled();
    // With BtnMarca focused the space bar already clicks it, and a second toggle here would undo
    // the first.
    if (lista && e->key() == Qt::Key_Space && focusWidget() != BtnMarca) {
        AlternaMarca();
        return;
    }
    if (lista && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        MarcaTodos(e->key() == Qt::Key_Plus);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Nothing is returned: the outcome is in Detalhe, which Confirma changes directly. Leaving by
// Cancela does not touch its rows.
void AbreSelTitulosDescontoDuplicatas(QWidget* Owner, TClientDataSet* Detalhe) {
    TSelTitulosDescontoDuplicatas f(Owner, Detalhe);
    ShowFormModal(&f);
}
