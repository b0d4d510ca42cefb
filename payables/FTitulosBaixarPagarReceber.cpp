/*
 * Lists the instalments that match a filter and lets the user settle the current one or delete its
 * latest settlement. Inicia must fill cdsTitulos_ before the form is shown. Baixar and ExcluiBaixa
 * work on the current row: AbreBaixas reopens cdsBaixas_ for that instalment, its first row
 * decides what can be done, and AtualizaLinha then rereads that one row through cdsRefresh_
 * instead of loading the list again.
 */
#include "payables/FTitulosBaixarPagarReceber.h"

#include "framework/LibAberturas.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/CamposDataSet.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTitulosBaixarPagarReceber::TTitulosBaixarPagarReceber(QWidget* owner, const TFiltroTitulosBaixar& Filtro)
    : QDialog(owner), filtro_(Filtro) {
    // Set in the form's own copy of the filter, so AbreTitulosBaixar gets false here whatever the
    // caller passed.
    filtro_.ExcluiDuplicatasDescontadas = false;
    setObjectName(u"TitulosBaixarPagarReceber"_s);
    setWindowTitle(u"Selecao de Títulos"_s);
    auto* v = new QVBoxLayout(this);
    DBGTitulos = new TCvDbGrid(this);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    v->addWidget(DBGTitulos, 1);
    auto* bs = new QHBoxLayout;
    const auto botao = [this, bs](const QString& nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // In a QDialog an auto-default button would be pressed by Enter; turning that off leaves
        // the key to keyPressEvent, which settles the current row.
        b->setAutoDefault(false);
        bs->addWidget(b);
        return b;
    };
    bs->addStretch(1);
    BtnBaixar = botao(u"BtnBaixar"_s, u"&Baixar"_s);
    BtnExcluiBaixa = botao(u"BtnExcluiBaixa"_s, u"&Exclui Baixa"_s);
    BtnSair = botao(u"BtnSair"_s, u"&Sair"_s);
    v->addLayout(bs);

    conexao_ = ConexaoModulo(u"DMCadBaixaTitulosPagar"_s);
    const auto dataset = [this](const QString& nome, const QString& provider) {
        auto ds = std::make_unique<TCvClientDataSet>(nome, this);
        // The three datasets are given a bare pointer to one connection. conexao_ is declared
        // before them in the class, so it is destroyed after them; keep that order.
        ds->SetRemoteServer(conexao_.get());
        ds->SetProviderName(provider);
        return ds;
    };
    cdsTitulos_ = dataset(u"cdsTitulos"_s, u"dspTitulosBaixar"_s);
    cdsBaixas_ = dataset(u"cdsBaixas"_s, u"dspBaixas"_s);
    cdsRefresh_ = dataset(u"cdsRefreshTitulo"_s, u"dspRefreshTitulo"_s);
    cdsTitulos_->AddCalculatedField(u"CalcPago"_s, ftString, 7);
    cdsTitulos_->OnCalcFields = [](TClientDataSet& ds) {
        const int status = InteiroCampo(ds, u"FK_STATUS");
        ds.FieldByName(u"CalcPago")
            ->SetAsString(status == 11   ? u"Pago"_s
                          : status == 10 ? u"Parcial"_s
                                         : QString());
    };
    dsTitulos_ = new TDataSource(this);
    dsTitulos_->SetDataSet(cdsTitulos_.get());
    DBGTitulos->SetDataSource(dsTitulos_);
    std::vector<TColunaDbGrid> colunas{{u"NOMEENTIDADE"_s, EntidadeLado(filtro_.PagarReceber)},
                                       {u"DESCRICAOHISTORICO"_s, u"Histórico"_s},
                                       {u"CODIGOTIPODOCUMENTO"_s, u"Doc"_s},
                                       {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                       {u"DATAEMISSAO"_s, u"Emissão"_s},
                                       {u"DATAVENCIMENTO"_s, u"Vcto"_s},
                                       {u"VALORTOTAL"_s, u"Valor Total"_s},
                                       {u"VALOREMABERTOPARCELA"_s, u"Em Aberto"_s},
                                       {u"CalcPago"_s, u"Pago"_s}};
    // Position 4 is counted in the list above: the extra column lands between "Documento" and
    // "Emissão". A column added or removed before it shifts this index.
    if (filtro_.PagarReceber != u'P')
        colunas.insert(colunas.begin() + 4, TColunaDbGrid{u"NUMERODOCUMENTO"_s, u"Nº Documento"_s});
    DBGTitulos->SetColunas(colunas);
    // rows not fully settled stand out
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        // The row being painted need not be the current record, so the status is read by row and
        // column index and not through the field's value.
        const int i = cdsTitulos_->FieldByName(u"FK_STATUS")->Index();
        lDestaca = cdsTitulos_->ValueAt(Linha, i).toInt() != 11;
    };
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { Baixar(); });
    connect(BtnExcluiBaixa, &QPushButton::clicked, this, [this] { ExcluiBaixa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGTitulos, &QAbstractItemView::doubleClicked, this, [this] { Baixar(); });
    resize(900, 560);
}

TTitulosBaixarPagarReceber::~TTitulosBaixarPagarReceber() {
    // The grid is a child widget, deleted by the base class only after the member datasets are
    // gone, so it must let go of its data source here first.
    DBGTitulos->SetDataSource(nullptr);
    cdsTitulos_->Close();
}

// A failed read is shown to the user and gives false, so the form does not open. A read that finds
// no rows still leaves the dataset active and gives true.
bool TTitulosBaixarPagarReceber::Inicia() {
    try {
        AguardeProcessando(this, u"Verificando Títulos"_s,
                           [this] { AbreTitulosBaixar(*cdsTitulos_, filtro_); });
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    return cdsTitulos_->Active();
}

// Closes the dataset before setting the parameter, so that Open reads this instalment's
// settlements and not those of the one before. It ends on the first row, which both callers take
// as the latest settlement. Errors pass to the callers, which catch them and stop.
void TTitulosBaixarPagarReceber::AbreBaixas(int Parcela) {
    TCvClientDataSet& b = *cdsBaixas_;
    b.Close();
    PreparaParametros(b);
    DefineParametroCiclo(b, ftInteger, u"iFK_Parcela"_s, Parcela);
    b.Open();
    b.First();
}

void TTitulosBaixarPagarReceber::Baixar() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    const int parcela = cdsTitulos_->FieldByName(u"PK")->AsInteger();
    // 0 stands for a new settlement, another value is the key of the one to change. With status 10
    // and a latest settlement 57, answering yes passes {57, parcela} and any other answer {0,
    // parcela}. With status 11 the question is skipped and 57 is passed.
    int pkBaixa = 0;
    try {
        AbreBaixas(parcela);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return;
    }
    if (!cdsBaixas_->IsEmpty()) {
        // a settled instalment can only have its latest settlement changed
        const bool liquidada = InteiroCampo(*cdsTitulos_, u"FK_STATUS") == 11;
        if (liquidada || Mensagem(u"Deseja Alterar a última Baixa relazada para este Título ?"_s, 3, 1) == 6)
            pkBaixa = cdsBaixas_->FieldByName(u"PK")->AsInteger();
    }
    ExecutaAbertura(filtro_.PagarReceber == u'P' ? u"AbreBaixaTitPagarSimpl"_s
                                                 : u"AbreBaixaTitReceberSimpl"_s,
                    this, {pkBaixa, parcela});
    AtualizaLinha();
}

bool TTitulosBaixarPagarReceber::ExcluiBaixa() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return false;
    const int parcela = cdsTitulos_->FieldByName(u"PK")->AsInteger();
    try {
        AbreBaixas(parcela);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    if (cdsBaixas_->IsEmpty()) return false;
    if (InteiroCampo(*cdsBaixas_, u"FK_LOTEBOLETOS") != 0) {
        Mensagem(u"Baixa não pode ser eliminada pois refere-se a um Lote de Boletos."_s, 1);
        return false;
    }
    // a batch settlement carries other instalments too: deleting it reopens them all
    const int baixa = cdsBaixas_->FieldByName(u"PK")->AsInteger();
    int outras = 0;
    // Counts the other instalments of the same settlement, each once. If settlement 57 covers
    // instalments 10, 11 and 12 and the current one is 10, the result is 2 and the question says
    // so.
    auto q = CriaConsultaGenerica(
        u"select count(distinct FK_PARCELAPAGARRECEBER) as QTDE from PARCELASPAGASBAIXA\n"
        "where FK_BAIXAPAGARRECEBER = :BAIXA and FK_PARCELAPAGARRECEBER <> :PARCELA"_s,
        {{u"BAIXA"_s, baixa}, {u"PARCELA"_s, parcela}});
    if (q->Abre() && !q->IsEmpty()) outras = q->FieldByName(u"QTDE")->AsInteger();
    const QString pergunta =
        outras == 0 ? u"Confirma exclusão da Baixa ?"_s
                    : u"A Baixa inclui também %1 outra(s) parcela(s), que voltarão a ficar em aberto.\n"
                      "Confirma exclusão da Baixa ?"_s.arg(outras);
    if (Mensagem(pergunta, 3, 1) != 6) return false;
    // Delete only removes the row from the local dataset; GravaDataSetTransacao sends the change
    // to the server. If that fails, CancelUpdates drops the pending deletion.
    cdsBaixas_->Delete();
    if (!GravaDataSetTransacao(*cdsBaixas_)) {
        cdsBaixas_->CancelUpdates();
        return false;
    }
    AtualizaLinha();
    return true;
}

void TTitulosBaixarPagarReceber::AtualizaLinha() {
    if (!cdsTitulos_->Active() || cdsTitulos_->IsEmpty()) return;
    TCvClientDataSet& r = *cdsRefresh_;
    try {
        r.Close();
        PreparaParametros(r);
        DefineParametroCiclo(r, ftInteger, u"iPk"_s, cdsTitulos_->FieldByName(u"PK")->AsInteger());
        r.Open();
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return;
    }
    // With no row returned there is nothing to copy, and the list keeps the values it had.
    if (r.IsEmpty()) return;
    TClientDataSet& t = *cdsTitulos_;
    t.Edit();
    t.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(ValorCampo(r, u"VALOREMABERTOPARCELA"));
    t.FieldByName(u"FK_STATUS")->SetAsInteger(InteiroCampo(r, u"FK_STATUS"));
    t.FieldByName(u"DESCRICAOSTATUS")->SetAsString(r.FieldByName(u"DESCRICAOSTATUS")->AsString());
    t.Post();
    // the list is never applied: its edits are only what the server said
    t.MergeChangeLog();
    r.Close();
    // The highlight depends on FK_STATUS, so a row that went from 10 to 11 must be painted again
    // to lose it.
    DBGTitulos->viewport()->update();
}

// Enter and Delete act on the current row unless a button has the focus; with no focus widget at
// all the cast gives null and the keys still count as the list's. Other keys go on to QDialog,
// where Esc closes the form.
void TTitulosBaixarPagarReceber::keyPressEvent(QKeyEvent* e) {
    // the list is the only input of the form: its keys are the list's
    const bool naGrade = !qobject_cast<QPushButton*>(focusWidget());
    if (naGrade && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        Baixar();
        return;
    }
    // Delete, and the grid's Ctrl+Delete too, remove only the latest settlement, with its checks
    if (naGrade && e->key() == Qt::Key_Delete) {
        ExcluiBaixa();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreTitulosBaixarPagarReceber(QWidget* Owner, const TFiltroTitulosBaixar& Filtro) {
    TTitulosBaixarPagarReceber f(Owner, Filtro);
    if (!f.Inicia()) return;
    ShowFormModal(&f);
}
