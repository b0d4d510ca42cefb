/*
 * Runs a dialog of two panels over one client dataset: PSelecao takes the filters,
 * PEmiteDuplicatas lists the rows found. Pesquisa copies the filters into the provider's
 * parameters, reopens the dataset and hands control to the lower panel. The marks live on the rows
 * themselves, in the added field CalcMarcado, which the grid reads to highlight lines. Confirma
 * gathers the keys of the marked rows and gives them to the report with the chosen layout; Cancela
 * closes the dataset and goes back to the filters. When a título key is given, the first showing
 * fills the filters, searches and marks the rows by itself.
 */
#include "payables/FSelRelatorioDuplicatas.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "reports/FSelRelatorioCodigos.h"
#include "payables/ParametrosRelatorios.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A row counts as marked when CalcMarcado equals this exact text; any other content, the blank
// below included, reads as unmarked.
const QString kMarcado = u"X"_s;
const QString kDesmarcado = u" "_s;

TCvEditDate* NovaData(QWidget* Pai, const QString& Nome) {
    auto* e = new TCvEditDate(Pai);
    e->setObjectName(Nome);
    e->SetAnoQuatroCasa(false);
    return e;
}

QPushButton* NovoBotao(QWidget* Pai, const QString& Nome, const QString& Caption) {
    auto* b = new QPushButton(Caption, Pai);
    b->setObjectName(Nome);
    return b;
}

} // namespace

// Builds the controls and wires them, then sets the starting state in the last two calls. No
// search happens here: showEvent starts the automatic one.
TSelRelatorioDuplicatas::TSelRelatorioDuplicatas(QWidget* Owner, int TipoDocumento, int PkTitulo)
    : QDialog(Owner), tipoDocumento_(TipoDocumento), pkTitulo_(PkTitulo) {
    setObjectName(u"SelRelatorioDuplicatas"_s);
    setWindowTitle(u"Seleção para Impressão de Duplicatas"_s);
    resize(860, 560);
    conexao_ = ConexaoModulo(u"dmSelDuplicatas"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsSelecaoDuplicatas"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspSelDuplicatas"_s);
    // The provider does not supply this field. It has to be added before the first opening,
    // because marking, highlighting and key gathering look it up by name.
    cds_->AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());

    PSelecao = new QWidget(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    auto* g = new QGridLayout(PSelecao);
    int linha = 0;
    // Puts a legend in column 0, the control in column 1 and the optional companion edit across
    // columns 2 to 4. It advances linha by reference, so the rows added by hand further down
    // continue from the same counter and span the same 5 columns.
    const auto poe = [&](const QString& legenda, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(legenda, PSelecao), linha, 0);
        g->addWidget(w, linha, 1);
        if (extra) g->addWidget(extra, linha, 2, 1, 3);
        ++linha;
    };
    // With FK_GRUPOEMPRESAS = 0 the first branch is false and just the company's own customers
    // remain; with 3, the customers of group 3 are offered as well.
    DbLCBCliente =
        NovoLookupFinanceiro(PSelecao, u"DbLCBCliente"_s,
                             u"Select T.PK, T.CODIGO, T.NOME, T.NOMEREDUZIDO From ENTIDADES T Where "
                             "((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                             "T.FK_EMPRESAS = :FK_EMPRESAS) and T.CLIENTE = 'S' and ClausulaLookup"_s,
                             u"CODIGO"_s, u"NOME"_s);
    poe(u"Cliente"_s, DbLCBCliente, DbLCBCliente->EditAssociado());
    EdEmisInicial = NovaData(PSelecao, u"EdEmisInicial"_s);
    EdEmisFinal = NovaData(PSelecao, u"EdEmisFinal"_s);
    EdVctoInicial = NovaData(PSelecao, u"EdVctoInicial"_s);
    EdVctoFinal = NovaData(PSelecao, u"EdVctoFinal"_s);
    auto* datas = new QHBoxLayout;
    for (auto [legenda, e] : {std::pair{u"Emis. Inicial"_s, EdEmisInicial},
                              {u"Emis. Final"_s, EdEmisFinal},
                              {u"Vcto Inicial"_s, EdVctoInicial},
                              {u"Vcto Final"_s, EdVctoFinal}}) {
        datas->addWidget(new QLabel(legenda, PSelecao));
        datas->addWidget(e);
    }
    datas->addStretch();
    g->addLayout(datas, linha++, 0, 1, 5);
    DbLCBTipoDocumento = NovoLookupFinanceiro(
        PSelecao, u"DbLCBTipoDocumento"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s, u"CODIGO"_s,
        u"DESCRICAO"_s);
    poe(u"Tipo Documento"_s, DbLCBTipoDocumento, DbLCBTipoDocumento->EditAssociado());
    // Type 0 does not mean "any type" here: it lists the títulos whose FK_TIPODOCUMENTO is null.
    // That needs its own branch because in SQL a null never equals a value, so comparing with 0
    // would find none of them.
    DBLCBTitulo =
        NovoLookupFinanceiro(PSelecao, u"DBLCBTitulo"_s,
                             u"Select T.PK, T.DOCUMENTO, E.NOME, D.DESCRICAO From TITULOPAGARRECEBER T "
                             "Left Join ENTIDADES E On E.PK = T.FK_ENTIDADES Left Join TIPODOCUMENTO D On "
                             "D.PK = T.FK_TIPODOCUMENTO "
                             "Where T.PAGARRECEBER = 'R' and T.FK_EMPRESAS = :FK_EMPRESAS and "
                             "((:FK_TIPODOCUMENTO <> 0 and T.FK_TIPODOCUMENTO = :FK_TIPODOCUMENTO) or "
                             "(:FK_TIPODOCUMENTO = 0 and T.FK_TIPODOCUMENTO is null)) and ClausulaLookup"_s,
                             u"DOCUMENTO"_s, u"NOME"_s);
    // The two lists pair up by position, field against caption, so a column added to one must be
    // added to the other at the same place. The prefixes are the table aliases of the query above.
    DBLCBTitulo->ListField = u"T.DOCUMENTO;E.NOME;D.DESCRICAO"_s;
    DBLCBTitulo->ListFieldDisplay = u"Documento;Nome;Tipo Documento"_s;
    // Starts at 0 so that the list has a value before a type is chosen. The text handler below and
    // showEvent find this parameter by its name.
    DBLCBTitulo->Params().CreateParam(ftInteger, u"FK_TIPODOCUMENTO"_s).SetAsInteger(0);
    poe(u"Titulo"_s, DBLCBTitulo, DBLCBTitulo->EditAssociado());
    BtnPesquisa = NovoBotao(PSelecao, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    BtnSair = NovoBotao(PSelecao, u"BtnSair"_s, u"&Sair"_s);
    auto* bs = new QHBoxLayout;
    bs->addStretch();
    bs->addWidget(BtnPesquisa);
    bs->addWidget(BtnSair);
    g->addLayout(bs, linha++, 0, 1, 5);

    PEmiteDuplicatas = new QWidget(this);
    PEmiteDuplicatas->setObjectName(u"PEmiteDuplicatas"_s);
    auto* v = new QVBoxLayout(PEmiteDuplicatas);
    DBGSelecaoDuplicatas = new TCvDbGrid(PEmiteDuplicatas);
    DBGSelecaoDuplicatas->setObjectName(u"DBGSelecaoDuplicatas"_s);
    DBGSelecaoDuplicatas->SetDataSource(ds_.get());
    DBGSelecaoDuplicatas->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                                {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                                {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                                {u"VALORTOTAL"_s, u"Valor"_s},
                                                                {u"CODIGOCLIENTE"_s, u"Código"_s},
                                                                {u"NOMECLIENTE"_s, u"Nome Cliente"_s}});
    // Reads the mark of the line being painted through ValueAt, so painting does not move the
    // dataset's current record. The test on f covers a dataset that has no such field yet.
    DBGSelecaoDuplicatas->OnDestacaLinha = [this](TCvDbGrid*, int linha, bool& destaca) {
        const TField* f = cds_->FindField(u"CalcMarcado"_s);
        destaca = f && cds_->ValueAt(linha, f->Index()).toString() == kMarcado;
    };
    connect(DBGSelecaoDuplicatas, &QAbstractItemView::doubleClicked, this, [this] { InverteMarca(); });
    v->addWidget(DBGSelecaoDuplicatas, 1);
    BtnMarca = NovoBotao(PEmiteDuplicatas, u"BtnMarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnDesmarcaTodos = NovoBotao(PEmiteDuplicatas, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnMarcaTodos = NovoBotao(PEmiteDuplicatas, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnAlteraParcela = NovoBotao(PEmiteDuplicatas, u"BtnAlteraParcela"_s, u"Altera Dados &Parcela"_s);
    auto* marcas = new QHBoxLayout;
    for (QPushButton* b : {BtnMarca, BtnDesmarcaTodos, BtnMarcaTodos, BtnAlteraParcela})
        marcas->addWidget(b);
    marcas->addStretch();
    v->addLayout(marcas);
    // The combo works on this dataset without owning it, and PkLayout needs the same one to read
    // the choice. It therefore has to stay alive as long as the combo uses it.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    DbLCBLayOutCustomizado = NovoLookupLayout(PEmiteDuplicatas, *cdsLayouts_, {60});
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(u"Configuração"_s, PEmiteDuplicatas));
    rodape->addWidget(DbLCBLayOutCustomizado);
    rodape->addWidget(DbLCBLayOutCustomizado->EditAssociado(), 1);
    BtnConfirma = NovoBotao(PEmiteDuplicatas, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = NovoBotao(PEmiteDuplicatas, u"BtnCancela"_s, u"C&ancela"_s);
    rodape->addWidget(BtnConfirma);
    rodape->addWidget(BtnCancela);
    v->addLayout(rodape);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PSelecao);
    corpo->addWidget(PEmiteDuplicatas, 1);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { InverteMarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnAlteraParcela, &QPushButton::clicked, this, [this] { AlteraParcela(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    // Unlike BtnSair, which rejects the dialog, this drops the result and leaves the dialog open
    // for another search.
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    // the título list follows the chosen document type; another type clears the título
    connect(DbLCBTipoDocumento->EditAssociado(), &QLineEdit::textChanged, this, [this] {
        const int tipo = ChaveEscolhida(DbLCBTipoDocumento);
        TParam* p = DBLCBTitulo->Params().FindParam(u"FK_TIPODOCUMENTO"_s);
        // The text can change while the key stays the same, and then the título is kept. Going
        // from type 5 to none sets the parameter to the new key and clears the título, which
        // belonged to type 5.
        if (p && p->AsInteger() != tipo) {
            p->SetAsInteger(tipo);
            DBLCBTitulo->AtribuiChave(QVariant());
        }
    });
    for (TCvEditDate* e : {EdEmisInicial, EdVctoInicial})
        connect(e, &TCvEditDate::textChanged, this, [this] { HabilitaFinais(); });
    // No date has changed yet, so the handler above has not run and the end dates need their first
    // state set here.
    HabilitaFinais();
    EstadoPaineis(false);
}

// The grid and the combo are Qt children, deleted by the base class after the unique_ptr members
// are gone. Detaching them here keeps them from pointing at destroyed datasets. The members
// themselves die in reverse order of declaration: ds_ before cds_, and cds_ before conexao_.
TSelRelatorioDuplicatas::~TSelRelatorioDuplicatas() {
    DBGSelecaoDuplicatas->SetDataSource(nullptr);
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

void TSelRelatorioDuplicatas::HabilitaFinais() {
    // An end date is usable only once its start is filled. If the start is cleared while the end
    // holds 31/12, the end is emptied and disabled, so the search does not receive an end without
    // a start. DateOf drops the time part before the comparison.
    const auto ajusta = [](TCvEditDate* inicial, TCvEditDate* final) {
        const bool preenchida = DateOf(inicial->AsDate()) != DataVazia;
        if (!preenchida) final->SetAsDate(DataVazia);
        final->setEnabled(preenchida);
    };
    ajusta(EdEmisInicial, EdEmisFinal);
    ajusta(EdVctoInicial, EdVctoFinal);
}

// Exactly one of the two panels is enabled at a time, which keeps the filters from changing under
// a list already fetched. The instalment button also depends on its opening being registered, so
// it can stay disabled inside an enabled panel.
void TSelRelatorioDuplicatas::EstadoPaineis(bool Pesquisando) {
    PSelecao->setEnabled(!Pesquisando);
    PEmiteDuplicatas->setEnabled(Pesquisando);
    BtnAlteraParcela->setEnabled(Pesquisando && AberturaRegistrada(u"AbreManParcPagarReceber"_s));
}

// Qt sends this event on each showing, also after a hide, so mostrado_ limits the automatic search
// to the first. A pkTitulo_ of 0 leaves the filters to the user.
void TSelRelatorioDuplicatas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    if (pkTitulo_ == 0) return;
    // The type goes before the título because a change of type runs the handler that clears the
    // título. A type of 0 is assigned as a null key.
    DbLCBTipoDocumento->AtribuiChave(tipoDocumento_ != 0 ? QVariant(tipoDocumento_) : QVariant());
    // Set directly too, so that the título is looked up under the right type even if the
    // assignment above did not change the text.
    if (TParam* p = DBLCBTitulo->Params().FindParam(u"FK_TIPODOCUMENTO"_s)) p->SetAsInteger(tipoDocumento_);
    DBLCBTitulo->AtribuiChave(pkTitulo_);
    // Pesquisa leaves the rows unmarked, so marking has to follow it, and only when the search
    // succeeded.
    if (Pesquisa()) MarcaTodos(true);
}

// The shortcuts work while a result is open. Escape then goes back to the filters; with the
// dataset closed it reaches QDialog, which rejects the dialog.
void TSelRelatorioDuplicatas::keyPressEvent(QKeyEvent* e) {
    const bool aberta = cds_->Active();
    if (aberta) {
        switch (e->key()) {
        case Qt::Key_Escape:
            Cancela();
            return;
        case Qt::Key_Space:
            // A focused button already reacts to the space bar with a click. Inverting here as
            // well would toggle the row twice and leave it as it was.
            if (focusWidget() != BtnMarca) InverteMarca();
            return;
        case Qt::Key_Plus:
            // Just the keypad's plus and minus mark and unmark; the same signs on the main keys go
            // on to QDialog.
            if (e->modifiers() & Qt::KeypadModifier) {
                MarcaTodos(true);
                return;
            }
            break;
        case Qt::Key_Minus:
            if (e->modifiers() & Qt::KeypadModifier) {
                MarcaTodos(false);
                return;
            }
            break;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

// Returns true only with the dataset open and the lower panel enabled. When validation or opening
// fails, the panels are not switched, so the filters can be corrected and tried again.
bool TSelRelatorioDuplicatas::Pesquisa() {
    if (!ValidaControles(PSelecao)) return false;
    TParams& p = cds_->Params();
    // The parameter list is fetched from the provider once; later searches overwrite the values in
    // the same list.
    if (p.Count() == 0) cds_->FetchParams();
    for (int i = 0; i < p.Count(); ++i) {
        TParam& par = p[i];
        // Parameters are matched by upper-cased name, so neither their order nor their case
        // matters. One that matches no branch keeps the value it has.
        const QString n = par.Name().toUpper();
        if (n == u"FK_EMPRESAS"_s)
            par.SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        else if (n == u"IFK_ENTIDADES"_s)
            par.SetAsInteger(ChaveEscolhida(DbLCBCliente));
        else if (n == u"IFK_TITULO"_s)
            par.SetAsInteger(ChaveEscolhida(DBLCBTitulo));
        else if (n == u"DEMISSAOINICIAL"_s)
            par.SetAsDate(EdEmisInicial->AsDate());
        else if (n == u"DEMISSAOFINAL"_s)
            par.SetAsDate(EdEmisFinal->AsDate());
        else if (n == u"DVENCIMENTOINICIAL"_s)
            par.SetAsDate(EdVctoInicial->AsDate());
        else if (n == u"DVENCIMENTOFINAL"_s)
            par.SetAsDate(EdVctoFinal->AsDate());
    }
    try {
        cds_->Reabre();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    // Gives CalcMarcado a defined blank in the fetched rows. First comes afterwards to leave the
    // cursor on the top row.
    MarcaTodos(false);
    cds_->First();
    EstadoPaineis(true);
    // A disabled widget cannot take the focus, so this has to follow EstadoPaineis(true).
    DBGSelecaoDuplicatas->setFocus();
    return true;
}

// Does nothing on a closed dataset. The repaint is asked for explicitly because the highlight
// covers the lines and is worked out while painting.
void TSelRelatorioDuplicatas::MarcaTodos(bool Marca) {
    if (!cds_->Active()) return;
    cds_->MarcaTodasLinhas(Marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    DBGSelecaoDuplicatas->viewport()->update();
}

// Acts on the current row, for the button, the double click and the space bar alike. A row holding
// X receives the blank, and one holding anything else receives X.
void TSelRelatorioDuplicatas::InverteMarca() {
    if (!cds_->Active() || cds_->IsEmpty()) return;
    const bool marcada = cds_->FieldByName(u"CalcMarcado")->AsString() == kMarcado;
    cds_->MarcaLinha(!marcada, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    DBGSelecaoDuplicatas->viewport()->update();
}

// Visits the records and keeps the PK of those marked: with rows 10, 11 and 12 and marks on 10 and
// 12, the result is 10, 12. A closed dataset gives an empty list.
QList<qint64> TSelRelatorioDuplicatas::ChavesMarcadas() const {
    QList<qint64> chaves;
    if (!cds_->Active()) return chaves;
    cds_->PercorreRegistros(true, [&](bool&) {
        if (cds_->FieldByName(u"CalcMarcado")->AsString() == kMarcado)
            chaves << cds_->FieldByName(u"PK")->AsLargeInt();
    });
    return chaves;
}

int TSelRelatorioDuplicatas::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

// An empty choice is thrown as an exception so that it takes the same path to the user as a
// failure of the report. The dataset and its marks are left as they are, so the same rows can be
// printed again.
bool TSelRelatorioDuplicatas::Confirma() {
    if (!ValidaControles(PEmiteDuplicatas)) return false;
    return ExecutaMostrandoErro([&] {
        const QList<qint64> chaves = ChavesMarcadas();
        if (chaves.isEmpty()) throw Exception(u"Não há parcelas selecionadas."_s);
        // the keys go as one list that the generator writes for the database to split
        ExecutaRelFinanceiro(this, PkLayout(), u"Duplicatas"_s, {ParametroPksParcelas(chaves)},
                             {{u"PksParcelas"_s, TTipoValorSql::ListaChaves}}, true);
    });
}

// Opens the maintenance for the current instalment and copies the new value back into the row,
// which spares a new search and the loss of the marks. The conditions of the button are tested
// again because the method is public.
void TSelRelatorioDuplicatas::AlteraParcela() {
    if (!cds_->Active() || cds_->IsEmpty() || !AberturaRegistrada(u"AbreManParcPagarReceber"_s)) return;
    cds_->Edit();
    const QVariant valor =
        ExecutaAbertura(u"AbreManParcPagarReceber"_s, this, {u"R"_s, cds_->FieldByName(u"PK")->AsInteger()});
    // the maintenance answers 0 when it was refused or its instalment did not load: the row keeps
    // the value it had (an instalment is never worth 0)
    if (valor.isValid()) {
        // The answer may come as Currency or as something readable as text. Text that does not
        // convert leaves c empty, and VALORTOTAL is then untouched.
        std::optional<Currency> c;
        if (valor.typeId() == qMetaTypeId<Currency>())
            c = valor.value<Currency>();
        else
            c = Currency::FromString(valor.toString());
        if (c && *c > Currency()) cds_->FieldByName(u"VALORTOTAL")->SetAsCurrency(*c);
    }
    // Edit was called whatever the answer, so the row is posted even when no value came back.
    cds_->Post();
}

// The filters keep what was typed. Closing the dataset discards the marks and also turns off the
// keyboard shortcuts, so a second Escape closes the dialog.
void TSelRelatorioDuplicatas::Cancela() {
    EstadoPaineis(false);
    cds_->Close();
    HabilitaFinais();
}

// The form is built before the check because the right is looked up by the object name its
// constructor sets. The unique_ptr frees it on a refusal as well as after the showing.
void AbreSelRelatorioDuplicatas(QWidget* Owner, int TipoDocumento, int PkTitulo) {
    auto form = std::make_unique<TSelRelatorioDuplicatas>(Owner, TipoDocumento, PkTitulo);
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}
