/*
 * Lists received card batches by card administrator, period and current account, with the
 * instalments of the current batch in a second grid, and can delete a whole batch. Work alternates
 * between two panels: Pesquisa checks the filters, passes them as parameters, opens the batches
 * and hands over to PanelLista, while Cancela closes the data and gives PanelFiltros back. The
 * instalments have no query of their own: cdsParcelas_ reads a nested field of cdsLotes_, so it
 * has to be detached before the batches are closed or reopened, and attached again afterwards.
 */
#include "banking/FConEstornoBaixaControleCartao.h"

#include "banking/LibCartoes.h"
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
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FSelRelatorioCodigos.h"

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

// The parameters lista and titulos are parallel lists separated by semicolons: the first title
// heads the first field, so "Código;Nome" goes with "A.CODADMCARTAO;A.NOME". The key is fixed as
// PK, so each query passed in sql has to select that column; PkDoLookup reads it back.
TCvDbLookupComboBox* Lookup(QWidget* pai, const QString& nome, const QString& sql, const QString& alias,
                            const QString& codigo, const QString& descricao, const QString& lista,
                            const QString& titulos) {
    auto* c = new TCvDbLookupComboBox(pai);
    c->setObjectName(nome);
    // Without Ambiente the combo is still built, just with no server behind it.
    c->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    c->SetProviderName(NomeProviderGenerico);
    c->SetSQL(sql);
    c->ListNomeTabelas = alias;
    c->SetKeyField(u"PK"_s);
    c->SetKeyFieldDisplay(codigo);
    c->KeyFieldAssociado = descricao;
    c->ListField = lista;
    c->ListFieldDisplay = titulos;
    c->SetBotaoAdicional(false);
    return c;
}

// An edit filled by code alone: NoFocus keeps it out of the tab order as well as out of reach of
// the mouse.
QLineEdit* SoLeitura(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// SomenteConsulta is not stored. It decides the title and the visibility of BtnExclue, and Exclue
// later reads that visibility to know whether deleting is allowed.
TConEstornoBaixaControleCartao::TConEstornoBaixaControleCartao(QWidget* Owner, bool SomenteConsulta,
                                                               int PkMovimento)
    : QDialog(Owner), pkMovimento_(PkMovimento) {
    setObjectName(u"ConEstornoBaixaControleCartao"_s);
    setWindowTitle(SomenteConsulta ? u"Consulta Lotes Recebidos (Controle Cartões)"_s
                                   : u"Exclusão Lotes Recebidos (Controle Cartões)"_s);
    // cdsLotes_ keeps a plain pointer to this connection. The header declares conexao_ before both
    // datasets, so it is destroyed after them; keep that order.
    conexao_ = ConexaoModulo(u"DmBaixaControleCartao"_s);
    cdsLotes_ = std::make_unique<TCvClientDataSet>(u"cdsMovtoCCBaixaControleCartao"_s, this);
    cdsLotes_->SetRemoteServer(conexao_.get());
    cdsLotes_->SetProviderName(u"dspMovtoCCBaixaControleCartao"_s);
    // No server or provider is set here, because the rows come from the nested field that Pesquisa
    // attaches.
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcContrCartaoMovCC"_s, this);
    cdsParcelas_->AddCalculatedField(u"CalcParcela"_s, ftString, 10);
    // Builds the instalment text from its two numbers: instalment 3 of 12 shows as "3/12".
    cdsParcelas_->OnCalcFields = [](TClientDataSet& ds) {
        ds.FieldByName(u"CalcParcela"_s)
            ->SetAsString(QString::number(ds.FieldByName(u"NUMEROPARCELA"_s)->AsInteger()) + u"/"_s +
                          QString::number(ds.FieldByName(u"NUMEROPARCELAS"_s)->AsInteger()));
    };
    dsLotes_ = new TDataSource(this);
    dsLotes_->SetDataSet(cdsLotes_.get());
    dsParcelas_ = new TDataSource(this);
    dsParcelas_->SetDataSet(cdsParcelas_.get());

    PanelFiltros = new QFrame(this);
    PanelFiltros->setObjectName(u"PanelFiltros"_s);
    auto* ff = new QFormLayout(PanelFiltros);
    // The condition is built for the alias A, which the query gives to ADMCARTAOCREDITO, so the
    // two must change together.
    DbLCBAdmCartao =
        Lookup(PanelFiltros, u"DbLCBAdmCartao"_s,
               u"Select A.PK, A.CODADMCARTAO, A.NOME From ADMCARTAOCREDITO A Where "_s +
                   CondicaoAdmCartaoEmpresa(u"A"_s) + u" and ClausulaLookup"_s,
               u"A"_s, u"CODADMCARTAO"_s, u"NOME"_s, u"A.CODADMCARTAO;A.NOME"_s, u"Código;Nome"_s);
    auto* nomeAdm = SoLeitura(PanelFiltros, u"EdNomeAdmCartao"_s);
    DbLCBAdmCartao->SetEditAssociado(nomeAdm);
    auto* adm = new QHBoxLayout;
    adm->addWidget(DbLCBAdmCartao);
    adm->addWidget(nomeAdm, 1);
    ff->addRow(u"Administradora"_s, adm);
    EdDataInicial = new TCvEditDate(PanelFiltros);
    EdDataInicial->setObjectName(u"EdDataInicial"_s);
    EdDataInicial->SetPicture(u"99/99/99"_s);
    EdDataFinal = new TCvEditDate(PanelFiltros);
    EdDataFinal->setObjectName(u"EdDataFinal"_s);
    EdDataFinal->SetPicture(u"99/99/99"_s);
    auto* datas = new QHBoxLayout;
    datas->addWidget(EdDataInicial);
    datas->addWidget(new QLabel(u"Data Final"_s, PanelFiltros));
    datas->addWidget(EdDataFinal);
    datas->addStretch();
    ff->addRow(u"Data Inicial"_s, datas);
    // The left joins keep an account in the list even when it has no branch or bank. MostraConta
    // reads the branch and bank columns from this same select, so they must stay in it although
    // the drop-down list shows only two fields.
    DbLCBContaCorrente =
        Lookup(PanelFiltros, u"DbLCBContaCorrente"_s,
               u"Select C.PK, C.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, "
               "B.NOMEREDUZIDO From CONTACORRENTE C left join AGENCIAS A on A.PK = C.FK_AGENCIAS "
               "left join BANCOS B on B.PK = A.FK_BANCOS Where C.ATIVO = 'S' and "
               "C.FK_EMPRESAS = :FK_EMPRESAS and ClausulaLookup"_s,
               u"C"_s, u"CONTACORRENTE"_s, QString(), u"C.CONTACORRENTE;A.NOMEAGENCIA"_s, u"Conta;Agência"_s);
    // The query has a FK_EMPRESAS parameter, bound here once, with 0 when there is no Ambiente.
    DefineParametroSelecao(DbLCBContaCorrente, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { MostraConta(); });
    EdAgencia = SoLeitura(PanelFiltros, u"EdAgencia"_s);
    EdBanco = SoLeitura(PanelFiltros, u"EdBanco"_s);
    auto* conta = new QHBoxLayout;
    conta->addWidget(DbLCBContaCorrente);
    conta->addWidget(EdAgencia, 1);
    conta->addWidget(EdBanco, 1);
    ff->addRow(u"Conta Corrente"_s, conta);
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, PanelFiltros);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    BtnSair = new QPushButton(u"&Sair"_s, PanelFiltros);
    BtnSair->setObjectName(u"BtnSair"_s);
    auto* bf = new QHBoxLayout;
    bf->addStretch();
    bf->addWidget(BtnPesquisa);
    bf->addWidget(BtnSair);
    ff->addRow(bf);

    PanelLista = new QFrame(this);
    PanelLista->setObjectName(u"PanelLista"_s);
    auto* vl = new QVBoxLayout(PanelLista);
    GridLotes = new TCvDbGrid(PanelLista);
    GridLotes->setObjectName(u"GridLotes"_s);
    GridLotes->SetDataSource(dsLotes_);
    GridLotes->SetColunas(std::vector<TColunaDbGrid>{{u"ADMINISTRADORACARTAO"_s, u"Administradora"_s},
                                                     {u"NOMEREDUZIDO"_s, u"Banco"_s},
                                                     {u"CODIGOAGENCIA"_s, u"Agência"_s},
                                                     {u"CONTACORRENTE"_s, u"Conta"_s},
                                                     {u"DATAEMISSAO"_s, u"Data"_s},
                                                     {u"VALOR"_s, u"Valor"_s},
                                                     {u"VINCULADO"_s, u"Vinculado"_s},
                                                     {u"DATACOMPENSACAO"_s, u"Compensação"_s}});
    vl->addWidget(GridLotes, 1);
    GridParcelas = new TCvDbGrid(PanelLista);
    GridParcelas->setObjectName(u"GridParcelas"_s);
    GridParcelas->SetDataSource(dsParcelas_);
    GridParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"DATALANCAMENTO"_s, u"Data Venda"_s},
                                                        {u"VALORVENDA"_s, u"Valor Venda"_s},
                                                        {u"CARTAODEBITOCREDITO"_s, u"Tipo"_s},
                                                        {u"CalcParcela"_s, u"Parcela"_s},
                                                        {u"PARCPELAADMINISTRADORA"_s, u"Admin"_s},
                                                        {u"VALORPARCELA"_s, u"Valor Parcela"_s},
                                                        {u"TAXAADMINISTRATIVA"_s, u"Taxa Adm"_s},
                                                        {u"VALORRECEBER"_s, u"Valor A Receber"_s},
                                                        {u"VALOREMABERTO"_s, u"Valor Em Aberto"_s}});
    vl->addWidget(GridParcelas, 1);
    BtnExclue = new QPushButton(u"&Exclue"_s, PanelLista);
    BtnExclue->setObjectName(u"BtnExclue"_s);
    // Hiding the button is also what blocks the deletion in a query: Exclue tests it before doing
    // anything.
    BtnExclue->setVisible(!SomenteConsulta);
    BtnCancela = new QPushButton(u"C&ancela"_s, PanelLista);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(BtnExclue);
    bl->addWidget(BtnCancela);
    vl->addLayout(bl);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PanelFiltros);
    corpo->addWidget(PanelLista, 1);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnExclue, &QPushButton::clicked, this, [this] { Exclue(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    // The form starts in the filter state, the same one Cancela returns to.
    PanelLista->setEnabled(false);
    // No account is chosen yet, so this writes the "Todas as Contas" text.
    MostraConta();
    resize(940, 600);
}

// The data sources are children of the dialog and are destroyed by the QObject base, after the
// unique_ptr members are gone. They are therefore detached here, while the datasets still exist.
// The nested field goes first because it belongs to cdsLotes_.
TConEstornoBaixaControleCartao::~TConEstornoBaixaControleCartao() {
    cdsParcelas_->SetDataSetField(nullptr);
    dsParcelas_->SetDataSet(nullptr);
    dsLotes_->SetDataSet(nullptr);
}

// Gives the key of the chosen row, or 0 for no choice, which Pesquisa sends on as the filter
// value. The text is tested as well as the dataset, so a box the user has emptied counts as no
// choice even if its lookup dataset still stands on a row.
int TConEstornoBaixaControleCartao::PkDoLookup(TCvDbLookupComboBox* Lookup) {
    TClientDataSet* ds = Lookup->DataSetLookup();
    if (Lookup->GetAsTextSemLiterais().trimmed().isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    return ds->FieldByName(u"PK"_s)->AsInteger();
}

// Runs on construction, when the account is validated and at the start of each search. The texts
// join code and name with a hyphen, so branch 1234 named Centro reads "1234-Centro".
void TConEstornoBaixaControleCartao::MostraConta() {
    TClientDataSet* ds = DbLCBContaCorrente->DataSetLookup();
    if (PkDoLookup(DbLCBContaCorrente) == 0 || !ds) {
        EdAgencia->setText(u"Todas as Contas"_s);
        EdBanco->clear();
        return;
    }
    EdAgencia->setText(ds->FieldByName(u"CODIGOAGENCIA"_s)->AsString() + u"-"_s +
                       ds->FieldByName(u"NOMEAGENCIA"_s)->AsString());
    EdBanco->setText(ds->FieldByName(u"CODIGOBANCO"_s)->AsString() + u"-"_s +
                     ds->FieldByName(u"NOMEREDUZIDO"_s)->AsString());
}

// Returns true once the batches are open, even if none matched; a refused filter or a server error
// returns false with the filters still active.
bool TConEstornoBaixaControleCartao::Pesquisa() {
    if (!ValidaControles(PanelFiltros)) return false;
    // both empty dates count as equal; a start with an empty end is a start after the end, also
    // when the end was never entered
    if (EdDataFinal->AsDate() < EdDataInicial->AsDate()) {
        Mensagem(u"Data Inicial maior que Data Final"_s, 1, 2);
        return false;
    }
    MostraConta();
    try {
        TParams& p = cdsLotes_->Params();
        // The parameter list is fetched while it is still empty; later searches reuse it and
        // overwrite the values.
        if (p.Count() == 0) cdsLotes_->FetchParams();
        for (int i = 0; i < p.Count(); ++i) {
            TParam& par = p[i];
            // The name is upper-cased before comparing, so the literals below must be written in
            // capitals to match. A parameter not named here keeps the value it had.
            const QString nome = par.Name().toUpper();
            // Sent on each search, not only the automatic one: a form opened on a movement stays
            // tied to it, and 0 means it was opened without one.
            if (nome == u"IPK"_s)
                par.SetAsInteger(pkMovimento_);
            else if (nome == u"IFK_EMPRESAS"_s)
                par.SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
            else if (nome == u"DEMISSAOINICIAL"_s)
                par.SetAsDate(EdDataInicial->AsDate());
            else if (nome == u"DEMISSAOFINAL"_s)
                par.SetAsDate(EdDataFinal->AsDate());
            else if (nome == u"IFK_ADMCARTAO"_s)
                par.SetAsInteger(PkDoLookup(DbLCBAdmCartao));
            else if (nome == u"IFK_CONTACORRENTE"_s)
                par.SetAsInteger(PkDoLookup(DbLCBContaCorrente));
        }
        // The nested field belongs to the batches about to be reopened, so the instalments let go
        // of it first and look it up again by name once the new rows are there.
        cdsParcelas_->SetDataSetField(nullptr);
        cdsLotes_->Reabre();
        cdsParcelas_->SetDataSetField(cdsLotes_->FieldByName(u"qParcContrCartaoMovCC"_s));
        MostraValoresCartao(*cdsLotes_, {u"VALOR"});
        MostraValoresCartao(*cdsParcelas_,
                            {u"VALORVENDA", u"VALORPARCELA", u"VALORRECEBER", u"VALOREMABERTO"});
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1, 2);
        return false;
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        return false;
    }
    // Reached only when both datasets opened. The filters are locked while the list is shown, so
    // they go on describing the rows in it. PanelLista has to be enabled before the grid is given
    // the focus, since a disabled widget cannot take it.
    PanelLista->setEnabled(true);
    PanelFiltros->setEnabled(false);
    GridLotes->setFocus();
    return true;
}

// Works on the current batch. With the button hidden, the data closed, no rows or a zero key it
// returns false without a message.
bool TConEstornoBaixaControleCartao::Exclue() {
    // isVisibleTo asks whether the button would show if the dialog did, so the answer depends on
    // SomenteConsulta and not on the dialog being on screen.
    if (!BtnExclue->isVisibleTo(this) || !cdsLotes_->Active() || cdsLotes_->IsEmpty() ||
        cdsLotes_->PegaPk() == 0)
        return false;
    // only a batch of the selected company is reversed here (the server lists no other; a row that
    // says otherwise is not deleted)
    const TField* empresa = cdsLotes_->FindField(u"FK_EMPRESAS"_s);
    // A missing FK_EMPRESAS field is treated like a foreign company: without proof of ownership
    // nothing is deleted.
    if (!empresa || empresa->AsInteger() != (Ambiente ? Ambiente->PkEmpresa : 0)) {
        Mensagem(u"Lote de outra empresa: não pode ser excluído com esta empresa selecionada."_s, 1, 2);
        return false;
    }
    // Nothing has been changed up to here, so any answer other than 6 leaves the batch as it was.
    if (Mensagem(u"Confirma Exclusão do Lote?"_s, 3, 2) != 6) return false;
    // only the movement goes; its receipts go with it in the database, which reopens the
    // instalments they received
    cdsLotes_->Delete();
    // Starts as false so that an exception and a plain false from the server both end in the same
    // undo below.
    bool gravou = false;
    try {
        gravou = cdsLotes_->ApplyUpdatesTransacao({});
    } catch (const Exception& e) {
        // refused by the database (a batch matched to a statement line or inside a concluded
        // reconciliation of its account): the batch stays listed, with the reason
        Mensagem(e.Message(), 1);
    }
    if (!gravou) {
        // Drops the pending deletion, which puts the row back in the grid.
        cdsLotes_->CancelUpdates();
        return false;
    }
    return true;
}

// The filters keep their values, so the next search can start from them. PanelFiltros is enabled
// before the focus moves into it, and the nested field is released before the batches that own it
// are closed.
void TConEstornoBaixaControleCartao::Cancela() {
    PanelFiltros->setEnabled(true);
    PanelLista->setEnabled(false);
    DbLCBAdmCartao->setFocus();
    cdsParcelas_->SetDataSetField(nullptr);
    cdsLotes_->Close();
}

// A dialog can be shown more than once, so a flag limits the automatic search to the first time.
// It is set before the search runs: a failed search is not repeated by a later show event.
void TConEstornoBaixaControleCartao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // opened on a movement: its batch is listed at once
    if (pkMovimento_ != 0 && !pesquisouAoMostrar_) {
        pesquisouAoMostrar_ = true;
        Pesquisa();
    }
}

// Escape goes back one step at a time: with batches open it returns to the filters, and only from
// there does it close the form. The early return matters because QDialog's own handling of Escape
// would close it at once.
void TConEstornoBaixaControleCartao::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (cdsLotes_->Active())
            Cancela();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The form is destroyed when this function returns, after ShowFormModal; without the access right
// it is not even built.
void AbreConEstornoBaixaControleCartao(QWidget* Owner, bool SomenteConsulta, int PkMovimento) {
    if (!VerificaDireito(u"ConEstornoBaixaControleCartao"_s, tdAcesso)) return;
    std::unique_ptr<TConEstornoBaixaControleCartao> form(
        new TConEstornoBaixaControleCartao(Owner, SomenteConsulta, PkMovimento));
    ShowFormModal(form.get());
}
