/*
 * Edits the single record that holds a company's default ledger accounts, with one lookup per
 * account, all built from the table kContas. AbreCadContasIntegracaoContabil checks the access
 * right, calls Abre to load the chart and the record, and only then shows the dialog. Abre must
 * come first because the validators depend on the table of synthetic accounts that LePlano fills,
 * and because the controls need a record in edit or insert. Confirma posts and sends the record,
 * while cancelling or pressing Escape discards it.
 */
#include "analysis/FCadContasIntegracaoContabil.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCursorEspera.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The accounts: tab, group (empty: none), caption, field.
struct TContaIntegracao {
    // Zero-based index into abas, paginas and corpos, so it must stay between 0 and 2.
    int Aba;
    // Title of the group box; an empty text puts the rows straight on the page, without a box.
    const char16_t* Grupo;
    const char16_t* Legenda;
    // Column of the record, and also the suffix of the control names: APAGARJUROS gives
    // DbLCBAPAGARJUROS and EdDescricaoAPAGARJUROS. Conta finds a lookup by that name.
    const char16_t* Campo;
};
// The order of the rows is the order on screen and in Contas. Rows of one group must stay
// together, since the constructor opens a new box whenever the title changes.
const TContaIntegracao kContas[] = {
    {0, u" Títulos a Pagar: ", u"Juros:", u"APAGARJUROS"},
    {0, u" Títulos a Pagar: ", u"Descontos:", u"APAGARDESCONTOS"},
    {0, u" Títulos a Pagar: ", u"Mora:", u"APAGARMORA"},
    {0, u" Títulos a Pagar: ", u"Abatimentos:", u"APAGARABATIMENTOS"},
    {0, u" Títulos a Receber: ", u"Juros:", u"ARECEBERJUROS"},
    {0, u" Títulos a Receber: ", u"Descontos:", u"ARECEBERDESCONTOS"},
    {0, u" Títulos a Receber: ", u"Mora:", u"ARECEBERMORA"},
    {0, u" Títulos a Receber: ", u"Abatimentos:", u"ARECEBERABATIMENTOS"},
    {1, u"", u"Clientes:", u"CLIENTESSINTETICO"},
    {1, u"", u"Adiantamento de Clientes:", u"ADTOCLIENTESSINTETICO"},
    {1, u"", u"Fornecedores:", u"FORNECEDORESSINTETICO"},
    {1, u"", u"Adiantamento de Fornecedores:", u"ADTOFORNECEDORESSINTETICO"},
    {1, u"", u"Administradora Financeira:", u"ADMINISTRADORAFINANCEIRA"},
    {2, u"", u"Recebidos:", u"CHEQUESRECEBIDOS"},
    {2, u"", u"Devolvidos:", u"CHEQUESDEVOLVIDOS"},
    {2, u"", u"Em Cobrança:", u"CHEQUESEMCOBRANCA"},
    {2, u"", u"Em Protesto:", u"CHEQUESEMPROTESTO"},
    {2, u"", u"Cheques Não Recebidos:", u"CHEQUESNAORECEBIDOS"},
    {2, u"", u"Conta Transitória para Pagamentos em Cheque", u"CONTATRANSITPAGTOCHEQUE"},
};

// Without a loaded environment the company is 0, so the queries still receive a value.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

} // namespace

TCadContasIntegracaoContabil::TCadContasIntegracaoContabil(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"CadContasIntegracaoContabil"_s);
    setWindowTitle(u"Configuração de Contas Contábeis Sintéticas para Intergração:"_s);
    conexao_ = ConexaoModulo(u"DmCadContasIntegracaoContabil"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsCadContasIntegracaoContabil"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspCadContasIntegracaoContabil"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"PageControl"_s);
    const QString abas[] = {u"Títulos Pagar / Receber"_s, u"Clientes / Fornecedores / Financeira"_s,
                            u"Cheques"_s};
    QWidget* paginas[3];
    QVBoxLayout* corpos[3];
    for (int i = 0; i < 3; ++i) {
        paginas[i] = new QWidget(Paginas);
        corpos[i] = new QVBoxLayout(paginas[i]);
        Paginas->addTab(paginas[i], abas[i]);
    }
    QString grupoAtual;
    QFormLayout* form = nullptr;
    // Offers the accounts of the company and those shared by its group. The SINTETICO column is
    // included so the user can see in the list which accounts will be refused.
    const QString sql = u"Select T.PK, T.CODIGOCONTA, T.CODIGOREDUZIDO, T.DESCRICAO, T.SINTETICO "
                        u"From PLANOCONTASCONTABIL T Where (T.FK_EMPRESAS = :FK_EMPRESAS or "
                        u"T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s;
    for (const TContaIntegracao& c : kContas) {
        const QString grupo = QString::fromUtf16(c.Grupo);
        // The first row has no form yet, hence the null test; after that a new form starts only
        // when the title differs from the previous row's.
        if (!form || grupo != grupoAtual) {
            grupoAtual = grupo;
            form = new QFormLayout;
            if (grupo.isEmpty()) {
                corpos[c.Aba]->addLayout(form);
            } else {
                auto* g = new QGroupBox(grupo, paginas[c.Aba]);
                g->setLayout(form);
                corpos[c.Aba]->addWidget(g);
            }
        }
        const QString campo = QString::fromUtf16(c.Campo);
        // The key and the displayed code are both CODIGOCONTA, so the record stores the account
        // code itself and not the PK of the chart.
        auto* l =
            CriaLookupBancario(paginas[c.Aba],
                               {u"DbLCB"_s + campo, sql, u"T"_s, u"CODIGOCONTA"_s, u"CODIGOCONTA"_s,
                                u"DESCRICAO"_s, u"T.CODIGOCONTA;T.CODIGOREDUZIDO;T.DESCRICAO;T.SINTETICO"_s,
                                u"Código;Reduzido;Descrição;Sintética"_s},
                               fonte_, campo);
        // Fills the two parameters named in the SQL above; they are fixed when the dialog is
        // built.
        DefineParametroSelecao(l, u"FK_EMPRESAS"_s, Empresa());
        DefineParametroSelecao(l, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
        // Shows the description of the chosen account. It takes no focus, so Tab goes from one
        // lookup straight to the next.
        auto* descricao = new QLineEdit(paginas[c.Aba]);
        descricao->setObjectName(u"EdDescricao"_s + campo);
        descricao->setReadOnly(true);
        descricao->setFocusPolicy(Qt::NoFocus);
        l->SetEditAssociado(descricao);
        // The lookup is captured by value because the loop variable changes on each turn. A valid
        // account leaves the flag alone, so a refusal made earlier is not undone.
        l->SetOnValida([this, l](QObject*, bool& valido) {
            if (!ValidaConta(l->GetAsTextSemLiterais().trimmed())) valido = false;
        });
        auto* linha = new QHBoxLayout;
        linha->addWidget(l);
        linha->addWidget(descricao, 1);
        form->addRow(QString::fromUtf16(c.Legenda), linha);
        Contas.push_back(l);
    }
    for (QVBoxLayout* c : corpos)
        c->addStretch();

    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(Paginas);
    corpo->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    // The pending changes are dropped from the dataset before the dialog closes. Cancel is called
    // only when the dataset is open.
    connect(BtnCancela, &QPushButton::clicked, this, [this] {
        if (cds_->Active()) cds_->Cancel();
        reject();
    });
    resize(640, 460);
}

TCadContasIntegracaoContabil::~TCadContasIntegracaoContabil() = default;

// Compares object names without regard to case and returns null for a field that has no lookup, so
// callers must test the result.
TCvDbLookupComboBox* TCadContasIntegracaoContabil::Conta(const QString& Campo) const {
    for (TCvDbLookupComboBox* l : Contas)
        if (l->objectName().compare(u"DbLCB"_s + Campo, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

// Loads which accounts of the chart are synthetic, so ValidaConta can answer from memory instead
// of asking the server for each control.
void TCadContasIntegracaoContabil::LePlano() {
    // The connection is created on the first call and kept, while the dataset lives only until the
    // end of this method.
    if (!conexaoPlano_) conexaoPlano_ = ConexaoModulo(u"DmCadPlanoContasContabil"_s);
    TCvClientDataSet plano(u"cdsPlanoContasContabil"_s);
    plano.SetRemoteServer(conexaoPlano_.get());
    plano.SetProviderName(u"dspPlanoContasContabil"_s);
    plano.FetchParams();
    TParams& p = plano.Params();
    // Parameters are filled by name, whatever their order. PK gets 0, the group parameter gets the
    // group, and any other gets the company: with company 7 of group 2, PK, FK_EMPRESAS and
    // FK_GRUPOEMPRESAS become 0, 7 and 2.
    for (int i = 0; i < p.Count(); ++i) {
        const QString nome = p[i].Name().toUpper();
        p[i].SetAsInteger(nome == QLatin1String("PK") ? 0
                          : nome == QLatin1String("FK_GRUPOEMPRESAS")
                              ? (Ambiente ? Ambiente->PkGrupoEmpresas : 0)
                              : Empresa());
    }
    plano.Reabre();
    // Emptied first, so that accounts no longer in the chart do not survive a second load. If a
    // code came twice, the later row would win.
    sintetica_.clear();
    for (plano.First(); !plano.Eof(); plano.Next())
        sintetica_.insert(plano.FieldByName(u"CODIGOCONTA")->AsString(),
                          plano.FieldByName(u"SINTETICO")->AsString() == u"S"_s);
}

bool TCadContasIntegracaoContabil::ValidaConta(const QString& Codigo) {
    // An empty code is accepted, as an account may be left blank. A code absent from the chart
    // also passes here, because the lookup in the hash falls back to false; this method refuses
    // synthetic accounts and nothing else.
    if (Codigo.isEmpty() || !sintetica_.value(Codigo, false)) return true;
    Mensagem(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s, 1);
    return false;
}

// Leaves the dataset in insert or edit in both cases, which is what lets the lookups accept typing
// as soon as the dialog appears.
void TCadContasIntegracaoContabil::Abre() {
    LePlano();
    cds_->FetchParams();
    // The parameter is set only if the provider declares it; FindParam returns null otherwise.
    if (TParam* p = cds_->Params().FindParam(u"FK_EMPRESAS")) p->SetAsInteger(Empresa());
    cds_->Reabre();
    // First use by this company: the key is reserved from the generator right away and the company
    // is written here, since no control on the form supplies either.
    if (cds_->IsEmpty()) {
        cds_->Append();
        cds_->FieldByName(u"PK")->SetAsInteger(int(ReservaGenerator(u"G_CONTASINTEGRACAOCONTABIL"_s, 1)));
        cds_->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
    } else {
        cds_->Edit();
    }
}

// Control validation comes first, so nothing is posted while a field is refused.
bool TCadContasIntegracaoContabil::Confirma() {
    if (!ValidaControles(this)) return false;
    CursorEspera espera;
    try {
        // Post only closes the edit locally; the record reaches the server in the next call, and
        // the dialog is accepted only when that call succeeds.
        cds_->Post();
        if (GravaDataSetTransacao(*cds_)) {
            accept();
            return true;
        }
    } catch (const std::exception& e) {
        // The platform's own exceptions carry their text as a QString; others have only what(),
        // which is converted from the local 8-bit encoding.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        Mensagem(ex ? ex->Message() : QString::fromLocal8Bit(e.what()), 1);
    }
    // After a successful Post followed by a failed save the dataset is back in browse state, so it
    // is reopened for editing with the typed values. If Post itself failed, it is still in edit or
    // insert and is left as it is.
    if (cds_->State() != dsEdit && cds_->State() != dsInsert && !cds_->IsEmpty()) cds_->Edit();
    return false;
}

// QDialog would close on Escape by itself but without cancelling the dataset, so the key is
// handled here the same way as the cancel button.
void TCadContasIntegracaoContabil::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (cds_->Active()) cds_->Cancel();
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbreCadContasIntegracaoContabil(QWidget* Owner) {
    if (!VerificaDireito(u"CadContasIntegracaoContabil"_s, tdAcesso)) return;
    auto form = std::make_unique<TCadContasIntegracaoContabil>(Owner);
    // An error while loading is shown to the user and ends the call, so the dialog never appears
    // without its record.
    if (!ExecutaMostrandoErro([&form] { form->Abre(); })) return;
    ShowFormModal(form.get());
}
