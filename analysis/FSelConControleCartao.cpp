/*
 * Collects the criteria for the card control query and passes them on to AbreConControleCartao.
 * The form runs no card query itself: its fields are gathered by Filtro into one value, which
 * Consulta hands over once the controls validate. The administrator lookup does read from the
 * server, limited to the current group or company. The form stays open after a query, so the user
 * can adjust the criteria and run it again.
 */
#include "analysis/FSelConControleCartao.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "framework/LibDMClient.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Boxes start ticked, so an untouched form asks for settled and open entries, credit and debit
// alike.
QCheckBox* Caixa(QWidget* pai, const QString& nome, const QString& legenda) {
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
}

// Gives the "S" or "N" text used by three of the filter's fields; EmAberto is a bool and bypasses
// it.
QString SimNao(const QCheckBox* c) {
    return c->isChecked() ? u"S"_s : u"N"_s;
}

} // namespace

TSelConControleCartao::TSelConControleCartao(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelConControleCartao"_s);
    setWindowTitle(u"Consultas Controle de Cartão"_s);
    // the administrators of the company, or of its group when it has one
    DbLCAdmCartao = new TCvDbLookupComboBox(this);
    DbLCAdmCartao->setObjectName(u"DbLCAdmCartao"_s);
    DbLCAdmCartao->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCAdmCartao->SetProviderName(NomeProviderGenerico);
    // A group of 0 means the company has none. With group 3 and company 7 the first branch lists
    // the administrators of group 3, and the company is ignored; with group 0 the second branch
    // lists those of company 7.
    DbLCAdmCartao->SetSQL(u"Select T.PK, T.CODADMCARTAO, T.NOME From ADMCARTAOCREDITO T Where "
                          "((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                          "(:FK_GRUPOEMPRESAS = 0 and T.FK_EMPRESAS = :FK_EMPRESAS)) and ClausulaLookup"_s);
    DbLCAdmCartao->ListNomeTabelas = u"T"_s;
    DbLCAdmCartao->SetKeyField(u"PK"_s);
    DbLCAdmCartao->SetKeyFieldDisplay(u"CODADMCARTAO"_s);
    DbLCAdmCartao->KeyFieldAssociado = u"NOME"_s;
    DbLCAdmCartao->ListField = u"T.CODADMCARTAO;T.NOME"_s;
    DbLCAdmCartao->ListFieldDisplay = u"Código;Nome"_s;
    DbLCAdmCartao->SetBotaoAdicional(false);
    auto* nomeAdm = new QLineEdit(this);
    nomeAdm->setObjectName(u"EdNomeAdmCartao"_s);
    nomeAdm->setReadOnly(true);
    nomeAdm->setFocusPolicy(Qt::NoFocus);
    DbLCAdmCartao->SetEditAssociado(nomeAdm);
    // Fills the parameters named in the SQL above, so it comes after SetSQL. Without Ambiente both
    // are 0, which selects the company branch with company 0.
    DefineParametroSelecao(DbLCAdmCartao, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    DefineParametroSelecao(DbLCAdmCartao, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);

    EdEmissaoInicial = NovoEditData(this, u"EdEmissaoInicial"_s);
    EdEmissaoFinal = NovoEditData(this, u"EdEmissaoFinal"_s);
    EdRepasseInicial = NovoEditData(this, u"EdRepasseInicial"_s);
    EdRepasseFinal = NovoEditData(this, u"EdRepasseFinal"_s);
    CkQuitados = Caixa(this, u"CkQuitados"_s, u"Quitados"_s);
    CkCartaoCredito = Caixa(this, u"CkCartaoCredito"_s, u"Cartão Crédito"_s);
    CkCartaoDebito = Caixa(this, u"CkCartaoDebito"_s, u"Cartão Débito"_s);
    CkEmAberto = Caixa(this, u"CkEmAberto"_s, u"Em aberto"_s);
    RbVenda = new QRadioButton(u"Venda"_s, this);
    RbVenda->setObjectName(u"RbVenda"_s);
    RbVenda->setChecked(true);
    RbRepasse = new QRadioButton(u"Repasse"_s, this);
    RbRepasse->setObjectName(u"RbRepasse"_s);

    auto* corpo = new QVBoxLayout(this);
    auto* adm = new QHBoxLayout;
    adm->addWidget(DbLCAdmCartao);
    adm->addWidget(nomeAdm, 1);
    auto* f = new QFormLayout;
    f->addRow(u"Adm.Cartão"_s, adm);
    corpo->addLayout(f);
    // The date fields were created as children of the dialog; adding them to the group box's
    // layout makes the box their parent.
    auto periodo = [&](const QString& titulo, TCvEditDate* inicial, TCvEditDate* final) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QFormLayout(g);
        l->addRow(u"Inicial"_s, inicial);
        l->addRow(u"Final"_s, final);
        return g;
    };
    auto* periodos = new QHBoxLayout;
    periodos->addWidget(periodo(u"Recebimento do Cliente"_s, EdEmissaoInicial, EdEmissaoFinal));
    periodos->addWidget(periodo(u"Recebimento Administradora"_s, EdRepasseInicial, EdRepasseFinal));
    corpo->addLayout(periodos);
    auto* caixas = new QHBoxLayout;
    for (QCheckBox* c : {CkQuitados, CkEmAberto, CkCartaoCredito, CkCartaoDebito})
        caixas->addWidget(c);
    corpo->addLayout(caixas);
    auto* ordem = new QGroupBox(u"Ordenação por Data de:"_s, this);
    ordem->setObjectName(u"RgOrdenacao"_s);
    auto* lo = new QHBoxLayout(ordem);
    // Radio buttons exclude each other among siblings. Both move into this box through its layout,
    // so they must stay together for a single choice to hold.
    lo->addWidget(RbVenda);
    lo->addWidget(RbRepasse);
    corpo->addWidget(ordem);
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConsulta);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns a snapshot by value, so later changes in the form don't alter a filter already handed
// over.
TFiltroConControleCartao TSelConControleCartao::Filtro() const {
    TFiltroConControleCartao f;
    TClientDataSet* adm = DbLCAdmCartao->DataSetLookup();
    // PkAdm is assigned only when there is text and the lookup has a row; otherwise it keeps the
    // default of TFiltroConControleCartao. The text test matters because a cleared field can leave
    // the dataset on its former row.
    if (!DbLCAdmCartao->GetAsTextSemLiterais().trimmed().isEmpty() && adm && adm->Active() && !adm->IsEmpty())
        f.PkAdm = adm->FieldByName(u"PK"_s)->AsInteger();
    // One of two fixed words is passed on, so RbVenda needs no test of its own: anything but
    // RbRepasse gives "Venda".
    f.Ordenacao = RbRepasse->isChecked() ? u"Repasse"_s : u"Venda"_s;
    f.IncluiQuitados = SimNao(CkQuitados);
    f.CartaoDebito = SimNao(CkCartaoDebito);
    f.CartaoCredito = SimNao(CkCartaoCredito);
    f.EmAberto = CkEmAberto->isChecked();
    // The Emissao pair comes from the box titled "Recebimento do Cliente", and the Repasse pair
    // from "Recebimento Administradora".
    f.EmissaoInicial = EdEmissaoInicial->AsDate();
    f.EmissaoFinal = EdEmissaoFinal->AsDate();
    f.RepasseInicial = EdRepasseInicial->AsDate();
    f.RepasseFinal = EdRepasseFinal->AsDate();
    return f;
}

// Validation covers the controls of the whole dialog, and a failure leaves the user here with no
// query opened.
void TSelConControleCartao::Consulta() {
    if (!ValidaControles(this)) return;
    AbreConControleCartao(this, Filtro());
}

// Without the access right it returns before building the form, which spares the lookup's setup.
// The form lives until the modal call ends.
void AbreSelConControleCartao(QWidget* Owner) {
    if (!VerificaDireito(u"SelConControleCartao"_s, tdAcesso)) return;
    std::unique_ptr<TSelConControleCartao> form(new TSelConControleCartao(Owner));
    ShowFormModal(form.get());
}
