/*
 * Shows a dialog with the entities that match a set of label criteria and sends the marked ones to
 * the label generator. Abre loads the rows from the server and marks them all; the buttons, the
 * double click and the keys then change the mark, which is a client-side column of the list. A
 * second, one-row dataset holds the layout and the number of positions to skip. Confirma validates
 * the controls, hands the layout, the skip count and the order to the generator, adds one label
 * per marked row and prints.
 */
#include "reports/FSelEtiquetasEntidades.h"

#include "framework/LibAberturas.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibGroupBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastroBase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/LibDMGeradorEtiquetas.h"
#include <QLabel>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The mark is a one-character text column. The tests compare with Marcado alone, so a row counts
// as unmarked whatever else the field holds, a blank included.
const QString CampoMarca = u"CalcMarcado"_s;
const QString Marcado = u"X"_s;
const QString Desmarcado = u" "_s;
} // namespace

TSelEtiquetasEntidades::TSelEtiquetasEntidades(QWidget* owner, const TCriteriosEtiquetasEntidades& Criterios)
    : QDialog(owner), criterios_(Criterios) {
    setObjectName(u"SelEtiquetasEntidades"_s);
    setWindowTitle(u"Seleção de Etiquetas de Entidades"_s);
    // The customers' module serves the selection.
    conexao_ = std::make_unique<TCvSharedConnection>();
    // Without DMClient the connection gets no parent, so the dialog can still be built up to the
    // point where Abre asks the server for data.
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DmCadClientes"_s;
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsEtiquetasEntidades"_s, this);
    // The dataset works through this connection, which is why conexao_ is declared before cds_ in
    // the class: members are destroyed in reverse order, so the connection outlives its user.
    cds_->SetRemoteServer(conexao_.get());
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());
    // The layout and the positions to skip.
    cdsOpcoes_ = std::make_unique<TClientDataSet>(u"cdsOpcoes"_s);
    TFieldDef pk;
    pk.Name = u"FK_CONFIGURACAOETIQUETAS"_s;
    pk.DataType = ftInteger;
    TFieldDef saltar;
    saltar.Name = u"ETIQUETASSALTAR"_s;
    saltar.DataType = ftInteger;
    cdsOpcoes_->FieldDefs() = {pk, saltar};
    cdsOpcoes_->CreateDataSet();
    // The row is left in insert state without a Post, so the bound controls can write to it at
    // once. Confirma relies on this and calls UpdateRecord before it reads the values.
    cdsOpcoes_->Append();
    cdsOpcoes_->FieldByName(u"ETIQUETASSALTAR")->SetAsInteger(0);
    fonteOpcoes_ = new TDataSource(this);
    fonteOpcoes_->SetDataSet(cdsOpcoes_.get());

    auto* v = new QVBoxLayout(this);
    GridEntidades = new TCvDbGrid(this);
    GridEntidades->setObjectName(u"GridEntidades"_s);
    GridEntidades->SetDataSource(fonte_);
    GridEntidades->SetColunas({{CampoMarca, u"X"_s},
                               {u"CODIGO"_s, u"Código"_s},
                               {u"NOME"_s, u"Nome"_s},
                               {u"NOMEREDUZIDO"_s, u"Nome Fantasia"_s},
                               {u"ENDERECOCOMPLETO"_s, u"Endereço"_s},
                               {u"BAIRRO"_s, u"Bairro"_s},
                               {u"CIDADE"_s, u"Cidade"_s},
                               {u"CEP"_s, u"Cep"_s},
                               {u"SIGLAESTADO"_s, u"UF"_s},
                               {u"NOMEREGIAO"_s, u"Região"_s}});
    // The grid asks this for each row by number, so the mark is read with DisplayTextAt for that
    // row and not from the current record. The Active test comes first because the field lookup
    // needs an open dataset.
    GridEntidades->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        lDestaca =
            cds_->Active() && cds_->DisplayTextAt(Linha, cds_->FieldByName(CampoMarca)->Index()) == Marcado;
    };
    // the list would take the space bar for itself (it starts editing the row): it marks here first
    GridEntidades->installEventFilter(this);
    v->addWidget(GridEntidades, 1);
    auto* marcas = new QHBoxLayout;
    BtnMarca = new QPushButton(u"[ Espaço ] Marca/Desmarca"_s, this);
    BtnMarca->setObjectName(u"BtnMarca"_s);
    BtnDesmarcaTodos = new QPushButton(u"[ - ] Desmarca Todos"_s, this);
    BtnDesmarcaTodos->setObjectName(u"BtnDesmarcaTodos"_s);
    BtnMarcaTodos = new QPushButton(u"[ + ] Marca Todos"_s, this);
    BtnMarcaTodos->setObjectName(u"BtnMarcaTodos"_s);
    for (QPushButton* b : {BtnMarca, BtnDesmarcaTodos, BtnMarcaTodos})
        marcas->addWidget(b);
    marcas->addStretch();
    v->addLayout(marcas);
    auto* f = new QFormLayout;
    v->addLayout(f);
    DbLCConfiguracao = new TCvDbLookupComboBox(this);
    DbLCConfiguracao->setObjectName(u"DbLCConfiguracao"_s);
    DbLCConfiguracao->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCConfiguracao->SetProviderName(NomeProviderGenerico);
    DbLCConfiguracao->SetSQL(
        u"Select T.PK, T.CODIGO, T.DESCRICAO, T.GRAFICA From CONFIGURACAOETIQUETAS T Where "
        u"T.Fk_TipoEtiqueta = 1 and ClausulaLookup"_s);
    DbLCConfiguracao->ListNomeTabelas = u"T"_s;
    DbLCConfiguracao->SetKeyField(u"PK"_s);
    DbLCConfiguracao->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCConfiguracao->ListField = u"T.CODIGO;T.DESCRICAO"_s;
    DbLCConfiguracao->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCConfiguracao->SetDataSource(fonteOpcoes_);
    DbLCConfiguracao->SetDataField(u"FK_CONFIGURACAOETIQUETAS"_s);
    DbLCConfiguracao->Corvane()->Obrigatorio = true;
    DbLCConfiguracao->SetBotaoAdicional(true);
    // Opens the registration screen of the chosen layout. The GRAFICA flag is read from the table
    // to pick between the two screens; with no layout chosen (pk 0) the query is skipped and the
    // non-graphic screen opens. The result of the screen goes back to the lookup as the key, and a
    // result that is not a number becomes 0.
    DbLCConfiguracao->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        const int pk = cdsOpcoes_->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->AsInteger();
        bool grafica = false;
        if (pk != 0) {
            auto t = CriaConsultaGenerica(u"select GRAFICA from CONFIGURACAOETIQUETAS where PK = :PK"_s,
                                          {{u"PK"_s, pk}});
            t->Open();
            grafica = !t->IsEmpty() && t->FieldByName(u"GRAFICA")->AsString() == u"S"_s;
        }
        iPkRetorno =
            ExecutaAbertura(grafica ? u"AbreLibCadConfigEtiquetasGrafica"_s : u"AbreLibCadConfigEtiquetas"_s,
                            this, {pk})
                .toInt();
    };
    f->addRow(u"Configuração"_s, DbLCConfiguracao);
    TCamposCadastro c(this, f, fonteOpcoes_);
    DbENEtiquetasSaltar = c.Campo<TCvDbEditNum>(u"DbENEtiquetasSaltar"_s, u"999"_s, u"ETIQUETASSALTAR"_s,
                                                u"Etiquetas a Saltar no Inicio"_s);
    DbENEtiquetasSaltar->SetAceitaNegativos(true);
    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnMarca, &QPushButton::clicked, this, [this] { MarcaAtual(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(GridEntidades, &QAbstractItemView::doubleClicked, this, [this] { MarcaAtual(); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 560);
    // Must stay last: Abre ends in MarcaTodos, which repaints GridEntidades, so the grid has to
    // exist by then.
    Abre();
}

// The data sources and the grid are children of the dialog and are deleted only by the base class
// destructor, after the datasets held by the members are gone. Detaching them here keeps them from
// pointing to destroyed datasets, and removing the filter stops the grid from calling back into a
// half-destroyed dialog.
TSelEtiquetasEntidades::~TSelEtiquetasEntidades() {
    GridEntidades->removeEventFilter(this);
    fonte_->SetDataSet(nullptr);
    fonteOpcoes_->SetDataSet(nullptr);
}

void TSelEtiquetasEntidades::Abre() {
    TCvClientDataSet& d = *cds_;
    d.Close();
    // The provider has to be named before PegaSql, which fills sql with the statement whose
    // markers are matched below.
    d.SetProviderName(u"dspSelEtiquetasEntidades"_s);
    const auto parametros = ParametrosEtiquetasEntidades(criterios_, Ambiente ? Ambiente->PkEmpresa : 0,
                                                         Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    // The server binds one value per marker of its SELECT, in the markers' order.
    d.Params().Clear();
    QString sql;
    d.PegaSql(sql);
    static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
    // Walks the markers from left to right and adds one parameter for each occurrence, so a name
    // used twice is added twice. For a statement with :A, :B and :A again, the list becomes A, B,
    // A. Names are compared without regard to case, and ParametrosEtiquetasEntidades has to supply
    // every marker, or the later values would move up one place.
    for (auto it = marcador.globalMatch(sql); it.hasNext();) {
        const QString marca = it.next().captured(1);
        for (const auto& [nome, valor] : parametros)
            if (marca.compare(nome, Qt::CaseInsensitive) == 0) {
                // Integers keep their type; every other kind of value is sent as text.
                if (valor.typeId() == QMetaType::Int)
                    d.Params().CreateParam(ftInteger, nome).SetAsInteger(valor.toInt());
                else
                    d.Params().CreateParam(ftString, nome).SetAsString(valor.toString());
            }
    }
    // Abre can run more than once, so the mark column of the previous run is dropped before it is
    // added again. Both steps come before Open, while the dataset is closed.
    d.RemoveCalculatedFields();
    d.AddCalculatedField(CampoMarca, ftString, 1, fkInternalCalc);
    d.Open();
    d.SetIndexFieldNames(u"NOME"_s);
    MarcaTodos(true);
}

// Passes on the opposite of the current row's mark. A closed or empty list has no current row, so
// nothing happens. The viewport is repainted because the highlight of the row depends on the mark.
void TSelEtiquetasEntidades::MarcaAtual() {
    if (!cds_->Active() || cds_->IsEmpty()) return;
    const bool marcado = cds_->FieldByName(CampoMarca)->AsString() == Marcado;
    cds_->MarcaLinha(!marcado, CampoMarca, Marcado, Desmarcado);
    GridEntidades->viewport()->update();
}

void TSelEtiquetasEntidades::MarcaTodos(bool Marca) {
    if (!cds_->Active()) return;
    cds_->MarcaTodasLinhas(Marca, CampoMarca, Marcado, Desmarcado);
    GridEntidades->viewport()->update();
}

// The space bar counts only when typed on the list, so that it keeps its normal use on buttons and
// in fields. Plus and minus need the keypad modifier; the same signs on the main keyboard are not
// taken.
bool TSelEtiquetasEntidades::TeclaMarca(QKeyEvent* e, bool NaLista) {
    const bool teclado = e->modifiers() & Qt::KeypadModifier;
    if (e->key() == Qt::Key_Space && NaLista) {
        MarcaAtual();
        return true;
    }
    if (teclado && e->key() == Qt::Key_Plus) {
        MarcaTodos(true);
        return true;
    }
    if (teclado && e->key() == Qt::Key_Minus) {
        MarcaTodos(false);
        return true;
    }
    return false;
}

// Receives the keys that the focused control did not accept, so the pad's plus and minus also work
// while, for example, a button has the focus.
void TSelEtiquetasEntidades::keyPressEvent(QKeyEvent* e) {
    if (TeclaMarca(e, GridEntidades->hasFocus())) return;
    QDialog::keyPressEvent(e);
}

bool TSelEtiquetasEntidades::eventFilter(QObject* Objeto, QEvent* Evento) {
    // a key that reaches the list is typed on the list
    if (Objeto == GridEntidades && Evento->type() == QEvent::KeyPress &&
        TeclaMarca(static_cast<QKeyEvent*>(Evento), true))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
}

void TSelEtiquetasEntidades::Confirma() {
    if (!ValidaControles(this)) return;
    // Moves a value still being edited in a control into the record. Without it the layout or the
    // skip count read below could be the previous one.
    if (cdsOpcoes_->State() == dsEdit || cdsOpcoes_->State() == dsInsert) cdsOpcoes_->UpdateRecord();
    // A failure in the generator is shown as a message and the dialog stays open. It also stays
    // open after a successful print, so the marks can be changed and another run made.
    try {
        TDMGeradorEtiquetas* g = DMGeradorEtiquetas();
        g->DefineConfiguracao(cdsOpcoes_->FieldByName(u"FK_CONFIGURACAOETIQUETAS")->AsInteger());
        g->EtiquetasSaltar = cdsOpcoes_->FieldByName(u"ETIQUETASSALTAR")->AsInteger();
        // The address type goes as name=value text: key 5 gives "iFK_TipoEndereco=5".
        g->Parametros = QStringList{u"iFK_TipoEndereco="_s + QString::number(criterios_.FkTipoEndereco)};
        // The labels come out in the order shown.
        const QString ordem = cds_->IndexFieldNames();
        // Abre orders the list by NOME. An order by the mark column is not passed on, since that
        // column exists only in this client dataset.
        if (ordem.compare(CampoMarca, Qt::CaseInsensitive) != 0) g->CamposOrdenacao = ordem;
        AguardeProcessando(this, u"Gerando Etiquetas"_s, [&] {
            TCvClientDataSet& d = *cds_;
            const TBookmark marca = d.GetBookmark();
            d.DisableControls();
            // Runs on every way out of the block, also when AdicionaEtiqueta throws. The cursor
            // returns to the row the user was on before the controls are enabled again, so the
            // grid does not show the scan.
            const auto reabilita = qScopeGuard([&] {
                if (d.BookmarkValid(marca)) d.GotoBookmark(marca);
                d.EnableControls();
            });
            for (d.First(); !d.Eof(); d.Next())
                if (d.FieldByName(CampoMarca)->AsString() == Marcado)
                    g->AdicionaEtiqueta(d.FieldByName(u"PK")->AsInteger(), 1);
        });
        g->Imprime(true);
    } catch (const std::exception& e) {
        ::Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
}
