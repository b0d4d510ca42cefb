/*
 * Gathers the filters of the card control report: a range of card administrators, two date
 * periods, the kinds of card and whether settled items are included. In each period the final date
 * depends on the initial one and is locked, filled in or made mandatory by AjustaPeriodo. Printing
 * passes two validations, then turns the filters into name=value entries and runs the chosen
 * layout with them. The layout list is kept in a dataset owned by the form and is reloaded after
 * the layout editor closes.
 */
#include "banking/FSelRelControleCartao.h"

#include "banking/LibCartoes.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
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
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both ends of the administrator range use this same query, limited by the condition from
// CondicaoAdmCartaoEmpresa, and both must be filled.
TCvDbLookupComboBox* LookupAdm(QWidget* pai, const QString& nome) {
    auto* c = NovoLookupSelecao(pai, nome,
                                u"Select T.PK, T.CODADMCARTAO, T.NOME From ADMCARTAOCREDITO T Where "_s +
                                    CondicaoAdmCartaoEmpresa(u"T"_s) + u" and ClausulaLookup"_s,
                                u"CODADMCARTAO"_s, u"NOME"_s);
    c->Corvane()->Obrigatorio = true;
    return c;
}

// Boxes start ticked, so an untouched form asks for the widest selection.
QCheckBox* Caixa(QWidget* pai, const QString& nome, const QString& legenda) {
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
}

// Only adds the quotes and does not double any inside the value, so pass it plain text; its one
// caller gives S or N.
QString Aspas(const QString& v) {
    return u"'"_s + v + u"'"_s;
}

QString SimNao(const QCheckBox* c) {
    return Aspas(c->isChecked() ? u"S"_s : u"N"_s);
}

// The code of the administrator chosen in the combo, as a number (0 when none).
QString CodigoAdm(TCvDbLookupComboBox* c) {
    // The conversion also normalises the code: 0012 is sent as 12, while an empty or non-numeric
    // code such as A1 is sent as 0.
    bool ok = false;
    const qint64 n = CodigoEscolhido(c).toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

} // namespace

TSelRelControleCartao::TSelRelControleCartao(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelRelControleCartao"_s);
    setWindowTitle(u"Relatório Controle de Cartão"_s);
    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    DbLCBAdmInicial = LookupAdm(this, u"DbLCBAdmInicial"_s);
    DbLCBAdmFinal = LookupAdm(this, u"DbLCBAdmFinal"_s);
    f->addRow(u"Adm.Cartão Inicial"_s, DbLCBAdmInicial);
    f->addRow(u"Adm.Cartão Final"_s, DbLCBAdmFinal);
    corpo->addLayout(f);

    EdEmissaoInicial = NovoEditData(this, u"EdEmissaoInicial"_s);
    EdEmissaoFinal = NovoEditData(this, u"EdEmissaoFinal"_s);
    EdRepasseInicial = NovoEditData(this, u"EdRepasseInicial"_s);
    EdRepasseFinal = NovoEditData(this, u"EdRepasseFinal"_s);
    // Places two editors that already exist in a titled group and ties them together, so both
    // periods behave alike.
    auto periodo = [&](const QString& nome, const QString& titulo, TCvEditDate* inicial, TCvEditDate* final) {
        auto* g = new QGroupBox(titulo, this);
        g->setObjectName(nome);
        auto* l = new QFormLayout(g);
        l->addRow(u"Inicial"_s, inicial);
        l->addRow(u"Final"_s, final);
        // Matches the empty initial date of a new form; validating the initial date unlocks it.
        final->setEnabled(false);
        // The editors are captured by value because the parameters of periodo are gone when
        // validation runs. The form itself is not captured, so AjustaPeriodo has to remain
        // callable without an object.
        inicial->SetOnValida([inicial, final](QObject*, bool&) { AjustaPeriodo(inicial, final); });
        return g;
    };
    auto* periodos = new QHBoxLayout;
    periodos->addWidget(
        periodo(u"GBRecebimentoCliente"_s, u"Recebimento do Cliente"_s, EdEmissaoInicial, EdEmissaoFinal));
    periodos->addWidget(periodo(u"GBRecebimentoAdministradora"_s, u"Recebimento Administradora"_s,
                                EdRepasseInicial, EdRepasseFinal));
    corpo->addLayout(periodos);

    CkQuitados = Caixa(this, u"CkQuitados"_s, u"Quitados"_s);
    CkCartaoCredito = Caixa(this, u"CkCartaoCredito"_s, u"Cartão Crédito"_s);
    CkCartaoDebito = Caixa(this, u"CkCartaoDebito"_s, u"Cartão Débito"_s);
    CkEmAberto = Caixa(this, u"CkEmAberto"_s, u"Em aberto"_s);
    auto* caixas = new QHBoxLayout;
    // This list sets the order on screen, which differs from the order of creation above.
    for (QCheckBox* c : {CkQuitados, CkEmAberto, CkCartaoCredito, CkCartaoDebito})
        caixas->addWidget(c);
    corpo->addLayout(caixas);

    DbLCBLayout = new TCvDbLookupComboBox(this);
    // The object name differs from the member name, so a search by name must use this one.
    DbLCBLayout->setObjectName(u"DbLCBLayOutCustomizado"_s);
    // The choice is stored by PK while the user sees and types CODIGO; PkLayout returns the key,
    // not the code.
    DbLCBLayout->SetKeyField(u"PK"_s);
    DbLCBLayout->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBLayout->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBLayout->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCBLayout->ListFieldDisplay = u"Código;Descrição"_s;
    DbLCBLayout->Corvane()->Obrigatorio = true;
    auto* descricao = new QLineEdit(this);
    descricao->setObjectName(u"EdDescricaoLayout"_s);
    // The description only mirrors the chosen layout, so it is neither editable nor reachable by
    // keyboard or mouse focus.
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    DbLCBLayout->SetEditAssociado(descricao);
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    // Needs both the combo and the dataset created just above.
    CarregaLayouts();
    // "Cadastro": the layout editor on the chosen layout, whose key comes back
    DbLCBLayout->SetBotaoAdicional(true);
    DbLCBLayout->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        // Reloading comes first so that a layout just created in the editor is in the list when
        // its key is assigned. A returned 0 leaves the selection to the reload.
        CarregaLayouts();
        if (iPkRetorno != 0) DbLCBLayout->AtribuiChave(iPkRetorno);
    };
    auto* lf = new QFormLayout;
    auto* ll = new QHBoxLayout;
    ll->addWidget(DbLCBLayout);
    ll->addWidget(descricao, 1);
    lf->addRow(u"Configuração"_s, ll);
    corpo->addLayout(lf);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The combo outlives the member dataset during destruction, so the link between them is cut first.
TSelRelControleCartao::~TSelRelControleCartao() {
    DbLCBLayout->SetCDSExplicito(nullptr);
}

// Runs when an initial date is validated. An empty start also empties, locks and releases the
// final date, because a locked field that stayed mandatory could never be filled in. A given start
// opens the final date and makes it mandatory.
void TSelRelControleCartao::AjustaPeriodo(TCvEditDate* Inicial, TCvEditDate* Final) {
    if (Inicial->AsDate() == DataVazia) {
        Final->SetAsDate(DataVazia);
        Final->setEnabled(false);
        Final->Corvane()->Obrigatorio = false;
        return;
    }
    Final->setEnabled(true);
    Final->Corvane()->Obrigatorio = true;
    // Suggests a one-day period: a start of 10 March with no end gives 10 March as the end. An end
    // already filled in is kept.
    if (Final->AsDate() == DataVazia) Final->SetAsDate(Inicial->AsDate());
}

// The combo must not read the dataset while it is refilled; it gets it back only when the layouts
// were read.
void TSelRelControleCartao::CarregaLayouts() {
    DbLCBLayout->SetCDSExplicito(nullptr);
    if (LeLayoutsPermitidos(RelatorioControleCartao, *cdsLayouts_))
        DbLCBLayout->SetCDSExplicito(cdsLayouts_.get());
}

// Depends on the list loaded by CarregaLayouts, in which the combo's choice is looked up.
int TSelRelControleCartao::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_);
}

// The entry names follow the report, not the form: the client receipt period travels as
// DataEmissao and the administrator's as DataDeposito. Codes go out as bare numbers, the boxes as
// quoted S or N.
QStringList TSelRelControleCartao::Variaveis() const {
    // each box travels under its own name, as the card receipts send them; "Em aberto" reaches
    // no variable
    return {u"FK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"ADMInicial="_s + CodigoAdm(DbLCBAdmInicial),
            u"ADMFinal="_s + CodigoAdm(DbLCBAdmFinal),
            u"DataEmissaoInicial="_s + DataLinhaRelatorio(EdEmissaoInicial->AsDate()),
            u"DataEmissaoFinal="_s + DataLinhaRelatorio(EdEmissaoFinal->AsDate()),
            u"DataDepositoInicial="_s + DataLinhaRelatorio(EdRepasseInicial->AsDate()),
            u"DataDepositoFinal="_s + DataLinhaRelatorio(EdRepasseFinal->AsDate()),
            u"CartaoDebito="_s + SimNao(CkCartaoDebito),
            u"CartaoCredito="_s + SimNao(CkCartaoCredito),
            u"cIncluiQuitados="_s + SimNao(CkQuitados)};
}

// Both periods are written into the title whether they were filled in or not.
QString TSelRelControleCartao::Titulo() const {
    return u"Relação de Controle Cartão - Venda de "_s + EdEmissaoInicial->text() + u" a "_s +
           EdEmissaoFinal->text() + u" Repasse de "_s + EdRepasseInicial->text() + u" a "_s +
           EdRepasseFinal->text();
}

bool TSelRelControleCartao::Imprime() {
    // The general validation runs first and the card-specific one only if it passes. Of the dates,
    // just the final ones are listed, since an initial date may stay empty and AjustaPeriodo ties
    // the final one to it.
    if (!ValidaControles(this) ||
        !ValidaCamposCartao({DbLCBAdmInicial, DbLCBAdmFinal, EdEmissaoFinal, EdRepasseFinal, DbLCBLayout}))
        return false;
    // Key, title and variables are worked out inside the lambda, so a failure in any of them is
    // also shown by ExecutaMostrandoErro, whose result is returned.
    return ExecutaMostrandoErro([&] {
        ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Variaveis());
    });
}

// Without the access right nothing is created. Otherwise the form lives until the modal run ends
// and is freed on return.
void AbreSelRelControleCartao(QWidget* Owner) {
    if (!VerificaDireito(u"SelRelControleCartao"_s, tdAcesso)) return;
    std::unique_ptr<TSelRelControleCartao> form(new TSelRelControleCartao(Owner));
    ShowFormModal(form.get());
}
