/*
 * Lets the user pick one entity and change its customer, supplier, expense and carrier flags. The
 * lookup's display event calls CarregaEntidade, which opens the entity's record and its customer
 * row by the same key and puts the entity in edit mode for the check boxes. Confirma posts the
 * flags, adds a customer row when the entity became a customer without having one, and applies
 * both datasets together. The dialog closes only when that succeeds; otherwise the record goes
 * back to edit mode for another try.
 */
#include "masterdata/FAtributosEntidades.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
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
#include "platform/remote/ConsultasProprias.h"
#include "platform/remote/RemoteServer.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAtributosEntidades::TAtributosEntidades(QWidget* owner) : QDialog(owner) {
    setObjectName(u"AtributosEntidades"_s);
    setWindowTitle(u"Atributos Entidades"_s);
    conexao_ = ConexaoModulo(u"DmCadFornecedores"_s);
    entidades_ = std::make_unique<TCvClientDataSet>(u"cdsEntidades"_s, this);
    entidades_->SetRemoteServer(conexao_.get());
    entidades_->SetProviderName(u"dspAtributosEntidade"_s);
    // Both datasets get their Pk parameter here because CarregaEntidade looks it up by name before
    // each opening.
    entidades_->Params().CreateParam(ftInteger, u"Pk"_s);
    clientes_ = std::make_unique<TCvClientDataSet>(u"cdsClientes"_s, this);
    clientes_->SetRemoteServer(conexao_.get());
    clientes_->SetProviderName(u"dspClientes"_s);
    clientes_->Params().CreateParam(ftInteger, u"Pk"_s);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(entidades_.get());

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    DbLCBEntidade = new TCvDbLookupComboBox(this);
    DbLCBEntidade->setObjectName(u"DbLCBEntidade"_s);
    DbLCBEntidade->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    DbLCBEntidade->SetProviderName(NomeProviderGenerico);
    DbLCBEntidade->SetSQL(
        u"Select E.PK, E.CODIGO, E.NOME, E.NOMEREDUZIDO, E.CNPJ, E.CPF From ENTIDADES E Where "
        "(E.FK_EMPRESAS = :FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "
        "ClausulaLookup"_s);
    DbLCBEntidade->ListNomeTabelas = u"E"_s;
    DbLCBEntidade->SetKeyField(u"PK"_s);
    DbLCBEntidade->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBEntidade->KeyFieldAssociado = u"NOME"_s;
    DbLCBEntidade->ListField = u"E.CODIGO;E.NOME;E.NOMEREDUZIDO"_s;
    DbLCBEntidade->ListFieldDisplay = u"Código;Nome;Nome Fantasia"_s;
    DbLCBEntidade->ListFieldAcesso = u"E.CNPJ;E.CPF"_s;
    DbLCBEntidade->SetMinimoParaSelect(3);
    DbLCBEntidade->Corvane()->Obrigatorio = true;
    DbLCBEntidade->Params().CreateParam(ftInteger, u"FK_EMPRESAS"_s);
    DbLCBEntidade->Params().CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);
    // Company and group are filled in when the lookup is about to select, so the search uses the
    // values Ambiente has at that moment.
    DbLCBEntidade->OnBeforeAtivaSelect = [this](QObject*) {
        if (Ambiente)
            Ambiente->SetParamEmpresa(DbLCBEntidade->Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    };
    auto* associado = new QLineEdit(this);
    associado->setObjectName(u"EdEntidade"_s);
    associado->setReadOnly(true);
    associado->setFocusPolicy(Qt::NoFocus);
    DbLCBEntidade->SetEditAssociado(associado);
    DbLCBEntidade->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* l = DbLCBEntidade->DataSetLookup();
        // A blank code or a lookup without a row counts as no choice; the 0 passed on then closes
        // both datasets, and flags of the previous entity cannot be confirmed.
        const bool escolhida =
            !DbLCBEntidade->GetAsTextSemLiterais().trimmed().isEmpty() && l && l->Active() && !l->IsEmpty();
        CarregaEntidade(escolhida ? l->FieldByName(u"PK")->AsInteger() : 0);
    };
    auto* h = new QHBoxLayout;
    h->addWidget(DbLCBEntidade);
    h->addWidget(associado, 1);
    f->addRow(u"Entidade"_s, h);
    // Every box is bound through fonte_ to a field of entidades_, so a tick goes into the record
    // and Confirma reads it from there, not from the control.
    const auto caixa = [&](const QString& nome, const QString& campo, const QString& legenda) {
        auto* c = new TCvDbCheckBox(this);
        c->setObjectName(nome);
        c->setText(legenda);
        c->SetDataSource(fonte_);
        c->SetDataField(campo);
        f->addRow(QString(), c);
        return c;
    };
    DbCBCliente = caixa(u"DbCBCliente"_s, u"CLIENTE"_s, u"Cliente"_s);
    DbCBFornecedor = caixa(u"DbCBFornecedor"_s, u"FORNECEDOR"_s, u"Fornecedor"_s);
    DbCBDespesa = caixa(u"DbCBDespesa"_s, u"DESPESA"_s, u"Despesa"_s);
    DbCBTransportadora = caixa(u"DbCBTransportadora"_s, u"TRANSPORTADORA"_s, u"Transportadora"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    // In a QDialog, Enter would otherwise press an auto-default button, and confirming a code
    // typed in the lookup could save or close the dialog.
    BtnConfirma->setAutoDefault(false);
    BtnCancela->setAutoDefault(false);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] {
        if (Confirma()) accept();
    });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TAtributosEntidades::~TAtributosEntidades() {
    // The source is a child of the dialog and is deleted after the dataset members; detaching it
    // first keeps it from pointing to a destroyed dataset.
    fonte_->SetDataSet(nullptr);
}

void TAtributosEntidades::CarregaEntidade(int Pk) {
    if (Pk == 0) {
        entidades_->Close();
        clientes_->Close();
        carregada_ = 0;
        return;
    }
    // The display event can come again for the same entity; reopening the datasets then would
    // throw away ticks not yet saved.
    if (Pk == carregada_ && entidades_->Active()) return;
    entidades_->Close();
    clientes_->Close();
    entidades_->Params().ParamByName(u"Pk"_s).SetAsInteger(Pk);
    clientes_->Params().ParamByName(u"Pk"_s).SetAsInteger(Pk);
    entidades_->Abre();
    clientes_->Abre();
    carregada_ = Pk;
    // A key that finds no record leaves the dataset empty, and Confirma then answers that no
    // entity was given.
    if (entidades_->Active() && !entidades_->IsEmpty()) entidades_->Edit();
}

bool TAtributosEntidades::Confirma() {
    if (!ValidaControles(this)) return false;
    if (!entidades_->Active() || entidades_->IsEmpty()) {
        Mensagem(u"Entidade não informada."_s, 1, 2);
        return false;
    }
    // The post has to come before the apply, which sends posted changes, and it leaves the dataset
    // browsing; the failure path at the end relies on that state.
    if (entidades_->State() == dsEdit) entidades_->Post();
    const bool cliente = entidades_->FieldByName(u"CLIENTE")->AsString() == u"S"_s;
    // Only an entity without a customer row gets one, and clearing the flag does not delete an
    // existing row here. While a row added by a failed attempt is still in the dataset, another
    // Confirma does not append a second.
    if (cliente && clientes_->Active() && clientes_->IsEmpty()) {
        clientes_->Append();
        // The key comes from the generator before the post, so the row is complete when it is sent
        // in the same transaction as the flags.
        clientes_->FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_CLIENTES"_s));
        clientes_->FieldByName(u"FK_ENTIDADES")->SetAsInteger(entidades_->FieldByName(u"PK")->AsInteger());
        clientes_->FieldByName(u"ISENTOIPI")->SetAsString(u"N"_s);
        clientes_->FieldByName(u"CONSUMIDORFINAL")->SetAsString(u"N"_s);
        clientes_->Post();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each one set needs one restore; the destructor does it on
    // every way out of the method.
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    bool ok = false;
    try {
        // One server transaction for both. When the customer row fails after the flags applied,
        // the rollback also brings the flags' changes back into the dataset, so that the next
        // "Confirma" sends them again instead of committing the customer row alone.
        ok = entidades_->ApplyUpdatesTransacao({clientes_.get()});
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
        ok = false;
    }
    // After a failure the check boxes need an editable record again, or the user could not correct
    // the flags before retrying.
    if (!ok && entidades_->Active() && !entidades_->IsEmpty() && entidades_->State() == dsBrowse)
        entidades_->Edit();
    return ok;
}

void AbreAtributosEntidades(QWidget* Owner, int PkEntidade) {
    // The right is checked before the dialog is built, so without it no connection or dataset is
    // opened.
    if (!VerificaDireito(u"AtributosEntidades"_s, 2)) return;
    TAtributosEntidades f(Owner);
    if (PkEntidade != 0) {
        f.DbLCBEntidade->AtribuiChave(PkEntidade);
        // Setting the key may already have loaded the entity through the display event; the second
        // call then returns at once, and otherwise it does the loading.
        f.CarregaEntidade(PkEntidade);
    }
    ShowFormModal(&f);
}
