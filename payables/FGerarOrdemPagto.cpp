/*
 * Provides two dialogs: one gathers a supplier, an emission period and a flag, the other lists the
 * matching títulos and highlights those that have a payment order. The filter values travel
 * through AbreGerarOrdemPagto into the list's constructor, which only stores them. The first show
 * event runs Verifica(), which sends them as parameters and opens the dataset. A data source feeds
 * the grid from it, and a scroll handler keeps the history label on the current row. The filter
 * dialog stays open underneath, so another search can follow.
 */
#include "payables/FGerarOrdemPagto.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGerarOrdemPagto::TGerarOrdemPagto(QWidget* owner, int PkFornecedor, const QString& Gerados, double EmissaoInicial,
                                   double EmissaoFinal)
    : QDialog(owner), fornecedor_(PkFornecedor), gerados_(Gerados), inicial_(EmissaoInicial), final_(EmissaoFinal) {
    setObjectName(u"GerarOrdemPagto"_s);
    setWindowTitle(u"Selecao de Títulos"_s);
    auto* v = new QVBoxLayout(this);
    DBGTitulos = new TCvDbGrid(this);
    DBGTitulos->setObjectName(u"DBGTitulos"_s);
    // The grid only displays the títulos; no click or key opens a cell for editing.
    DBGTitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DBGTitulos, 1);
    LblHistorico = new QLabel(this);
    LblHistorico->setObjectName(u"LblHistorico"_s);
    v->addWidget(LblHistorico);
    auto* b = new QHBoxLayout;
    BtnGera = new QPushButton(u"Gera"_s, this);
    BtnGera->setObjectName(u"BtnGera"_s);
    BtnExcluiBaixa = new QPushButton(u"&Exclui Baixa"_s, this);
    BtnExcluiBaixa->setObjectName(u"BtnExcluiBaixa"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    // neither has anything behind it: the module offers no provider to refresh or create from
    BtnGera->hide();
    BtnExcluiBaixa->hide();
    // Hidden widgets take no room in the layout, so only BtnSair appears in the row.
    for (QPushButton* p : {BtnGera, BtnExcluiBaixa, BtnSair}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    // The connection and provider are set here, but nothing is read until Verifica() opens the
    // dataset.
    conexao_ = ConexaoModulo(u"DMCadOrdemPagamento"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsSelecaoTitulos"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspSelecaoTitulos"_s);
    // An empty result clears the label, since there is no row to take the text from.
    cds_->AfterScroll = [this](TClientDataSet& ds) {
        LblHistorico->setText(ds.IsEmpty() ? QString() : ds.FieldByName(u"DESCRICAOHISTORICO")->AsString());
    };
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());
    DBGTitulos->SetDataSource(fonte_);
    DBGTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"NOMEFORNECEDOR"_s, u"Fornecedor"_s},
                                                      {u"DESCRICAOHISTORICO"_s, u"Histórico"_s},
                                                      {u"CODIGOTIPODOCUMENTO"_s, u"Doc"_s},
                                                      {u"DOCUMENTO"_s, u"Documento"_s},
                                                      {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                      {u"VALORTOTAL"_s, u"Valor Total"_s},
                                                      {u"CODIGOORDEMPAGTO"_s, u"Ordem Pgto"_s}});
    // Linha is the row the grid asks about, which need not be the current record, so the value is
    // fetched by row and field index. A PKORDEMPAGTO of 57 highlights the row; 0 or an empty value
    // does not.
    DBGTitulos->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = cds_->FieldByName(u"PKORDEMPAGTO")->Index();
        lDestaca = cds_->ValueAt(Linha, i).toInt() != 0;
    };
    resize(860, 520);
}

TGerarOrdemPagto::~TGerarOrdemPagto() {
    // The grid is a Qt child, deleted by the base class only after the member cds_ is gone. It is
    // detached first so that it does not keep showing a dataset that is being closed and
    // destroyed.
    DBGTitulos->SetDataSource(nullptr);
    cds_->Close();
}

bool TGerarOrdemPagto::Verifica() {
    TCvClientDataSet& ds = *cds_;
    // Each read starts from a closed dataset with its parameters set anew from the stored filter,
    // so calling this again repeats the same search.
    ds.Close();
    PreparaParametros(ds);
    // Without an Ambiente the company goes as 0.
    DefineParametroCiclo(ds, ftInteger, u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroCiclo(ds, ftInteger, u"iFK_Entidades"_s, fornecedor_);
    DefineParametroData(ds, u"dEmissaoInicial"_s, inicial_);
    DefineParametroData(ds, u"dEmissaoFinal"_s, final_);
    DefineParametroCiclo(ds, ftString, u"sGerados"_s, gerados_);
    try {
        // An error in the open is expected back here as an exception; it is shown to the user and
        // the dialog stays open without a list.
        AguardeProcessando(this, u"Verificando Títulos"_s, [&ds] { ds.Open(); });
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
    ds.First();
    return true;
}

void TGerarOrdemPagto::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt also sends show events when a window is restored, and these must not read the list again.
    // The flag is set before the read, so a show event arriving while the wait form is up cannot
    // start a second one. A failed read is not retried either.
    if (lido_) return;
    lido_ = true;
    Verifica();
}

void TGerarOrdemPagto::keyPressEvent(QKeyEvent* e) {
    // Escape gives the same rejected result as BtnSair.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

TSelTitulosOrdemPagto::TSelTitulosOrdemPagto(QWidget* owner) : QDialog(owner) {
    setObjectName(u"SelTitulosOrdemPagto"_s);
    setWindowTitle(u"Seleção de Titulos a "_s);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // Entities of the company or of its group are offered if at least one of the three flags is
    // set, so a carrier that is not marked as supplier can be chosen too.
    DBLCBFornecedor = NovoLookupFinanceiro(
        this, u"DBLCBFornecedor"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where (T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = "
        ":FK_GRUPOEMPRESAS) and (T.FORNECEDOR = 'S' or T.TRANSPORTADORA = 'S' or T.DESPESA = 'S') and "
        "ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    DBLCBFornecedor->SetMinimoParaSelect(3);
    DBLCBFornecedor->ExibeMensagemSeVazio = true;
    DBLCBFornecedor->MensagemSeVazio = u"Nenhum registro encontrado."_s;
    f->addRow(u"Fornecedor"_s, DBLCBFornecedor);
    EDEmissaoInicial = new TCvEditDate(this);
    EDEmissaoInicial->setObjectName(u"EDEmissaoInicial"_s);
    EDEmissaoFinal = new TCvEditDate(this);
    EDEmissaoFinal->setObjectName(u"EDEmissaoFinal"_s);
    auto* h = new QHBoxLayout;
    h->addWidget(EDEmissaoInicial);
    h->addWidget(EDEmissaoFinal);
    f->addRow(u"Emissão"_s, h);
    // The box starts unchecked, which Pesquisa() sends as N.
    CBIncluiGerados = new QCheckBox(u"Inclue Gerados"_s, this);
    CBIncluiGerados->setObjectName(u"CBIncluiGerados"_s);
    v->addWidget(CBIncluiGerados);
    auto* b = new QHBoxLayout;
    BtnPesquisa = new QPushButton(u"&Pesquisa"_s, this);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* p : {BtnPesquisa, BtnCancela}) {
        // Otherwise Enter in one of the fields could press a button, because QDialog makes its
        // push buttons auto-default.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Nothing is validated or required here: the supplier and both dates go on as the controls return
// them. The list runs modally with this dialog as owner, so the call returns when it is closed,
// and the filter keeps its values for the next search.
void TSelTitulosOrdemPagto::Pesquisa() {
    AbreGerarOrdemPagto(this, ChaveEscolhida(DBLCBFornecedor), CBIncluiGerados->isChecked() ? u"S"_s : u"N"_s,
                        EDEmissaoInicial->AsDate(), EDEmissaoFinal->AsDate());
}

void TSelTitulosOrdemPagto::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreSelTitulosOrdemPagto(QWidget* Owner) {
    auto form = std::make_unique<TSelTitulosOrdemPagto>(Owner);
    // The access right is looked up under the object name set in the constructor, so the form has
    // to exist before the check. When the right is denied, it is destroyed without having been
    // shown.
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}

void AbreGerarOrdemPagto(QWidget* Owner, int PkFornecedor, const QString& Gerados, double EmissaoInicial,
                         double EmissaoFinal) {
    // Each call builds a new list with its own dataset and frees it on return, so no rows or
    // parameters carry over from one search to the next.
    auto form = std::make_unique<TGerarOrdemPagto>(Owner, PkFornecedor, Gerados, EmissaoInicial, EmissaoFinal);
    ShowFormModal(form.get());
}
